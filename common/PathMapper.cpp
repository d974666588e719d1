#include "common/PathMapper.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString Slashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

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

QString CPathMapper::ToLocal(const QString& storedPath) {
    const QString path = Slashes(storedPath);
    if (!StartsWithDrive(path))
        return path;
    const QString folder = DriveFolder(path.left(1));
    QString rest = path.mid(2);
    if (rest.isEmpty())
        return folder;
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return folder == QLatin1String("/") ? rest : folder + rest;
}

QString CPathMapper::DriveFolder(const QString& drive) {
    const QString letter = drive.left(1).toUpper();
    const QString configured =
        Slashes(CIniFile(CProgramFolder::File(QStringLiteral("drives.ini"))).GetString(QStringLiteral("DRIVES"), letter));
    if (!configured.isEmpty()) {
        return QDir::cleanPath(QDir(CProgramFolder::Path()).absoluteFilePath(configured));
    }
    const QString folder = CProgramFolder::Path() + QStringLiteral("/drives/") + letter;
    QDir().mkpath(folder);
    return folder;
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
