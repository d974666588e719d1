#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Names of the recording folders and files:
//   <root>/<yyyyMMdd>/P<device text without its first character>_<server>/
//     <server>_<channel + 1, 2 digits>_<yyyyMMdd>_<hhmmss>_<zzz><extension>
//   BMP snapshots: <root>/<server>/<yyyyMMdd>/ with the same file names.
// Texts from devices are cleaned before they become path components.
class CRecordNames {
public:
    static QString DayFolder(const QDate& date);
    // Exactly eight decimal digits.
    static bool IsDateFolderName(const QString& name);
    static QString ServerFolder(const QString& deviceText, const QString& serverName);
    // The first free name of the folder for the time; an existing name takes
    // the next millisecond (999 wraps to 000 without carrying into the
    // seconds). Empty when all thousand are taken.
    static QString UniqueFileName(const QString& folder, const QString& serverName, int channel,
                                  const QDateTime& time, const QString& extension);
    // A name read from an index names a file of its own folder: no
    // separator, not "." or "..". An empty name passes (no frame index).
    static bool IsPlainName(const QString& name);
    // The name with its extension replaced by ".idx".
    static QString FrameIndexName(const QString& fileName);
};
