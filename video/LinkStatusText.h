#pragma once

#include <QString>

// The status text of a link result; empty for result 1 (closed on
// request), which is never shown or logged.
QString LinkStatusText(int result);
