#pragma once

#include <QString>
#include <cstdint>

// One listed system-log file: its path and the name the log viewer shows.
class CSysLogFile {
public:
    // Stores the path and the display name (the 15 characters before the
    // ".log" of the file name, "2020_03_25_0000" for a regular file; empty
    // when the name has no ".log" after at least 15 characters). True when
    // one whole record can be read from the start of the file.
    bool Open(const QString& path);

    const QString& Path() const { return m_strPath; }
    const QString& Name() const { return m_strName; }

    // Rewrites the file without the records of that type; deletes it when
    // none is left.
    void RemoveType(int type) const;

    // Writes the selected records to dest (replacing it) and returns how many
    // were written: filter <= 0 the whole file, otherwise the records whose
    // type + 1 equals filter, and for filter 2 the records of type 5 as well.
    int ExtractRecords(const QString& dest, int filter) const;
    // Whether filter takes a record of that type, as ExtractRecords does.
    static bool Selects(uint8_t type, int filter);

private:
    QString m_strPath;
    QString m_strName;
};
