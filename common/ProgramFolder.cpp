/*
 * Settles which folder the program's own files are looked up in: the override if one is set,
 * otherwise the executable's folder. Both are read under one mutex, so that the override can
 * change while other threads ask.
 */
#include "common/ProgramFolder.h"

#include "common/PathMapper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <mutex>

namespace {
std::mutex g_folderMutex;
QString g_overridePath;

QString ExecutableFolder() {
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.canonicalFilePath().isEmpty() ? QStringLiteral(".") : QFileInfo(exe.canonicalFilePath()).path();
}
} // namespace

QString CProgramFolder::Path() {
    std::lock_guard lock(g_folderMutex);
    if (!g_overridePath.isEmpty())
        return g_overridePath;
    // Worked out once, on the first call without an override.
    static const QString folder = ExecutableFolder();
    return folder;
}

void CProgramFolder::SetPath(const QString& path) {
    std::lock_guard lock(g_folderMutex);
    g_overridePath = path;
    // The size check keeps the root "/" whole.
    while (g_overridePath.size() > 1 && g_overridePath.endsWith(QLatin1Char('/')))
        g_overridePath.chop(1);
}

QString CProgramFolder::File(const QString& relative) {
    return CPathMapper::ResolveCaseInsensitive(Path(), relative);
}
