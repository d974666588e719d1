#include "common/PathMapper.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kDrivesSection = QStringLiteral("DRIVES");
// The drive of a stored path that is rooted without a drive letter.
const QString kCurrentDrive = QStringLiteral("C");

QString Slashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// The components of a path, with "." and empty ones dropped and each ".."
// taking back the one before it; a ".." with nothing before it is dropped, so
// the result never climbs above where the path starts.
QStringList InsideComponents(const QString& path) {
    QStringList components;
    for (const QString& component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("..")) {
            if (!components.isEmpty())
                components.removeLast();
        } else if (component != QLatin1String(".")) {
            components.append(component);
        }
    }
    return components;
}

// rest below folder; rest cannot leave it.
QString Below(const QString& folder, const QString& rest) {
    const QStringList components = InsideComponents(rest);
    if (components.isEmpty())
        return folder;
    const QString joined = components.join(QLatin1Char('/'));
    return folder == QLatin1String("/") ? QLatin1Char('/') + joined : folder + QLatin1Char('/') + joined;
}

bool IsWithin(const QString& path, const QString& folder) {
    return folder == QLatin1String("/") || path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool StartsWithDrive(const QString& path) {
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].unicode() < 128 && path[0].isLetter();
}

// The entry of folder named name, ignoring case; an exact match comes first.
QString MatchEntry(const QString& folder, const QString& name) {
    if (QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}
} // namespace

// An absolute local path is taken as it is only inside the program folder
// (where the default drive folders are) or a folder of drives.ini.
bool CPathMapper::IsInsideMappedFolder(const QString& localPath) {
    if (IsWithin(localPath, QDir::cleanPath(CProgramFolder::Path())))
        return true;
    const auto drives = CIniFile(CProgramFolder::File(QStringLiteral("drives.ini"))).Entries(kDrivesSection);
    for (const auto& entry : drives)
        if (!entry.second.isEmpty() && IsWithin(localPath, ConfiguredFolder(entry.second)))
            return true;
    return false;
}

QString CPathMapper::ToLocal(const QString& storedPath) {
    const QString path = Slashes(storedPath);
    if (path.startsWith(QLatin1String("//")))
        return QString(); // a network share has no local folder
    if (StartsWithDrive(path))
        return Below(DriveFolder(path.left(1)), path.mid(2));
    if (!path.startsWith(QLatin1Char('/')))
        return InsideComponents(path).join(QLatin1Char('/'));
    const QString local = QDir::cleanPath(path);
    if (IsInsideMappedFolder(local))
        return local;
    return Below(DriveFolder(kCurrentDrive), path); // rooted on the current drive
}

QString CPathMapper::DriveFolder(const QString& drive) {
    const QString letter = drive.left(1).toUpper();
    const QString configured =
        CIniFile(CProgramFolder::File(QStringLiteral("drives.ini"))).GetString(kDrivesSection, letter);
    if (!configured.isEmpty())
        return ConfiguredFolder(configured);
    const QString folder = CProgramFolder::Path() + QStringLiteral("/drives/") + letter;
    QDir().mkpath(folder);
    return folder;
}

QString CPathMapper::ConfiguredFolder(const QString& configured) {
    return QDir::cleanPath(QDir(CProgramFolder::Path()).absoluteFilePath(Slashes(configured)));
}

QString CPathMapper::ResolveCaseInsensitive(const QString& base, const QString& relative) {
    QString path = base;
    bool lookUp = true;
    for (const QString& component : Slashes(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString name = component;
        if (lookUp && component != QLatin1String(".") && component != QLatin1String("..")) {
            const QString match = MatchEntry(path, component);
            lookUp = !match.isEmpty();
            if (lookUp)
                name = match;
        }
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += name;
    }
    return path;
}

QString CPathMapper::CleanComponent(const QString& text) {
    QString clean = text;
    for (QChar& c : clean)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            c = QLatin1Char('_');
    if (clean == QLatin1String(".") || clean == QLatin1String(".."))
        clean.fill(QLatin1Char('_'));
    return clean;
}
