/*
 * Builds folder and file names as plain text; only UniqueFileName looks at the disk, to step past
 * names already taken. Device and server texts go through CPathMapper::CleanComponent, so that a
 * separator in them cannot add a folder level.
 */
#include "common/RecordNames.h"

#include "common/PathMapper.h"

#include <QFileInfo>

QString CRecordNames::DayFolder(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

bool CRecordNames::IsDateFolderName(const QString& name) {
    if (name.size() != 8)
        return false;
    // Compared by range because QChar::isDigit would also accept the digits of other scripts.
    for (QChar c : name)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString CRecordNames::ServerFolder(const QString& deviceText, const QString& serverName) {
    // Device text "X12" with server "Gate" gives "P12_Gate".
    return CPathMapper::CleanComponent(QStringLiteral("P") + deviceText.mid(1) + QLatin1Char('_') + serverName);
}

QString CRecordNames::UniqueFileName(const QString& folder, const QString& serverName, int channel,
                                     const QDateTime& time, const QString& extension) {
    // arg works on the literal alone, so a "%1" inside the server name is not filled in.
    const QString stem = CPathMapper::CleanComponent(serverName) +
                         QStringLiteral("_%1_").arg(channel + 1, 2, 10, QLatin1Char('0')) +
                         time.toString(QStringLiteral("yyyyMMdd_hhmmss_"));
    int millisecond = time.time().msec();
    for (int tries = 0; tries < 1000; ++tries) {
        const QString name = stem + QStringLiteral("%1").arg(millisecond, 3, 10, QLatin1Char('0')) + extension;
        if (!QFileInfo::exists(folder + QLatin1Char('/') + name))
            return name;
        millisecond = (millisecond + 1) % 1000;
    }
    return QString();
}

QString CRecordNames::FrameIndexName(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts: "a.b.mp4" gives "a.b.idx", and a name without a dot just gets the
    // ending added.
    return (dot < 0 ? fileName : fileName.left(dot)) + QStringLiteral(".idx");
}

bool CRecordNames::IsPlainName(const QString& name) {
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}
