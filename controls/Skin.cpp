#include "controls/Skin.h"

#include "common/PathMapper.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace {
std::mutex g_skinMutex;
QString g_skinName = CSkin::kDefaultName;

QString SkinFolderOf(const QString& name) { return CProgramFolder::File(QStringLiteral("skin/") + name); }
} // namespace

QString CSkin::Name() {
    std::lock_guard lock(g_skinMutex);
    return g_skinName;
}

void CSkin::SetName(const QString& name) {
    const bool exists = !name.isEmpty() && QFileInfo(SkinFolderOf(name)).isDir();
    std::lock_guard lock(g_skinMutex);
    g_skinName = exists ? name : kDefaultName;
}

QString CSkin::Folder() { return SkinFolderOf(Name()); }

QString CSkin::File(const QString& fileName) {
    return CProgramFolder::File(QStringLiteral("skin/") + Name() + QLatin1Char('/') + fileName);
}

QString CSkin::LayoutFile() { return File(QStringLiteral("facepic_pana.ini")); }

QString CSkin::ResolvePath(const QString& path) {
    const QString local = CPathMapper::ToLocal(path);
    if (QDir::isRelativePath(local))
        return CProgramFolder::File(local);
    return CPathMapper::ResolveCaseInsensitive(QStringLiteral("/"), local);
}
