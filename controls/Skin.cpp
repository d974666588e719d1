#include "controls/Skin.h"

#include "common/PathMapper.h"
#include "common/ProgramFolder.h"

#include "controls/SkinBitmap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <mutex>

namespace {
std::mutex g_skinMutex;
QString g_skinName = CSkin::kDefaultName;

// The entries of the current skin folder by their lower-case names, listed
// once per skin and program folder.
struct FolderIndex {
    QString folder;
    QHash<QString, QString> entries;
};
FolderIndex g_index;

QString SkinFolderOf(const QString& name) { return CProgramFolder::File(QStringLiteral("skin/") + name); }

// The file of the skin folder named without regard to case; empty when the
// folder holds no such entry.
QString IndexedSkinFile(const QString& folder, const QString& fileName) {
    std::lock_guard lock(g_skinMutex);
    if (g_index.folder != folder) {
        g_index.folder = folder;
        g_index.entries.clear();
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names)
            g_index.entries.insert(name.toLower(), name);
    }
    const auto it = g_index.entries.constFind(fileName.toLower());
    return it == g_index.entries.constEnd() ? QString() : folder + QLatin1Char('/') + *it;
}

// "skin/<current skin>/<file>" relative to the program folder, looked up in
// the index; empty for any other path or a file the index lacks.
QString SkinFileOf(const QString& relative) {
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0].compare(QLatin1String("skin"), Qt::CaseInsensitive) != 0 ||
        parts[1].compare(CSkin::Name(), Qt::CaseInsensitive) != 0)
        return QString();
    return IndexedSkinFile(CSkin::Folder(), parts[2]);
}
} // namespace

QString CSkin::Name() {
    std::lock_guard lock(g_skinMutex);
    return g_skinName;
}

void CSkin::SetName(const QString& name) {
    const bool exists = !name.isEmpty() && QFileInfo(SkinFolderOf(name)).isDir();
    {
        std::lock_guard lock(g_skinMutex);
        g_skinName = exists ? name : kDefaultName;
        g_index = FolderIndex();
    }
    CSkinBitmap::ClearCache();
}

QString CSkin::Folder() { return SkinFolderOf(Name()); }

QString CSkin::File(const QString& fileName) {
    return CProgramFolder::File(QStringLiteral("skin/") + Name() + QLatin1Char('/') + fileName);
}

QString CSkin::LayoutFile() { return File(QStringLiteral("facepic_pana.ini")); }

QString CSkin::ResolvePath(const QString& path) {
    const QString local = CPathMapper::ToLocal(path);
    const QString programFolder = CProgramFolder::Path() + QLatin1Char('/');
    const QString relative = QDir::isRelativePath(local) ? local
                             : local.startsWith(programFolder) ? local.mid(programFolder.size())
                                                               : QString();
    if (const QString skinFile = SkinFileOf(relative); !skinFile.isEmpty())
        return skinFile;
    if (QDir::isRelativePath(local))
        return CProgramFolder::File(local);
    return CPathMapper::ResolveCaseInsensitive(QStringLiteral("/"), local);
}
