#pragma once

#include "common/SafeFile.h"

#include <QString>
#include <vector>

class QWidget;

// The one start-up message about stored files: which were found damaged
// (and where their copies are), which could not be opened, which could not
// be saved.
namespace StoredFileReport {

// Empty when there is nothing to report.
QString Text(const std::vector<SafeFile::Problem>& problems);

// Shows the problems noted so far in a box over parent (not waiting for it)
// and forgets them; nothing when there are none.
void ShowPending(QWidget& parent);

} // namespace StoredFileReport
