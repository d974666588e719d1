#pragma once

#include <QString>

// Maps paths stored in their Windows form ("D:\\Record\\x.mp4") to local
// paths. A drive letter maps to a folder through drives.ini in the program
// folder ([DRIVES] D=/srv/record); a letter without an entry maps to
// <program folder>/drives/<letter>, created on first use. Backslashes become
// '/'. Relative and already local paths pass through unchanged.
class CPathMapper {
public:
    static QString ToLocal(const QString& storedPath);
    // The folder a drive letter maps to ("D" or "D:").
    static QString DriveFolder(const QString& drive);

    // <base>/<relative>, each existing component matched case-insensitively;
    // missing components are kept as given.
    static QString ResolveCaseInsensitive(const QString& base, const QString& relative);

    // Makes a text from a device or the network safe as one path component:
    // separators, drive colons, control characters and ".." are replaced.
    static QString CleanComponent(const QString& text);
};
