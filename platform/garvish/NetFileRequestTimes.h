#pragma once

#include "platform/garvish/Garvish.h"

#include <QDateTime>

// Writes the local times of a timed download's range into its request.
void SetRequestTimes(_NETFILE_REQUEST& request, const QDateTime& from, const QDateTime& to);
