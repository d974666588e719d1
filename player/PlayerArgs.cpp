/*
 * Recognises the three ways of starting the player by argument count and marker, testing the time
 * form first, then the remote file, then a plain path. The kind stays kInvalid until a form has
 * matched, so callers must look at it before using other fields, which may be partly filled.
 */
#include "player/PlayerArgs.h"

#include <QFile>

namespace {

QString ReadPassword(const QString& reference) {
    if (!reference.startsWith(QLatin1Char('@')))
        return reference;
    QFile file(reference.mid(1));
    // A file that cannot be opened yields an empty password, not a parse failure.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString password = QString::fromLocal8Bit(file.readAll());
    file.close();
    // The file is gone after this, so a second Parse of the same arguments would get no password.
    file.remove();
    return password;
}

QString Unquoted(const QString& text) {
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

PlayerArgs PlayerArgs::Parse(const QStringList& args) {
    PlayerArgs parsed;
    if (args.size() == 1 && args[0].startsWith(QLatin1String("*nfstime+-+"))) {
        const QStringList fields = args[0].split(QStringLiteral("+-+"));
        // The marker plus eight fields; any other count is invalid and does not fall through to be
        // taken as a local path.
        if (fields.size() != 9)
            return parsed;
        const QString format = QStringLiteral("yyyyMMddHHmmss");
        parsed.server = fields[1];
        parsed.address = fields[2];
        parsed.port = fields[3].toInt();
        parsed.user = fields[4];
        parsed.password = ReadPassword(fields[5]);
        parsed.channel = fields[6].toInt();
        parsed.start = QDateTime::fromString(fields[7], format);
        parsed.end = QDateTime::fromString(fields[8], format);
        // fromString gives an invalid QDateTime for text that does not fit the format.
        if (parsed.start.isValid() && parsed.end.isValid())
            parsed.kind = kRemoteTime;
        return parsed;
    }
    if (args.size() == 7 && args[1] == QLatin1String("*far")) {
        parsed.kind = kRemoteFile;
        parsed.path = args[0];
        parsed.address = args[2];
        parsed.port = args[3].toInt();
        parsed.user = args[4];
        parsed.password = ReadPassword(args[5]);
        parsed.server = Unquoted(args[6]);
        return parsed;
    }
    if (args.size() == 1 && !args[0].isEmpty()) {
        parsed.kind = kLocal;
        parsed.path = args[0];
    }
    return parsed;
}
