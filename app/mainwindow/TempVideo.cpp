/*
 * Lists the folder's files once, hidden and system ones included, then removes them by name,
 * ignoring failures.
 */
#include "app/mainwindow/TempVideo.h"

#include "common/ProgramFolder.h"

#include <QDir>

namespace TempVideo {

void Clear() {
    QDir folder(CProgramFolder::File(QStringLiteral("Temp Video")));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

} // namespace TempVideo
