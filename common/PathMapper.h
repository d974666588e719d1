#pragma once

#include <QString>

// Maps paths stored in their Windows form ("D:\\Record\\x.mp4") to local
// paths. A drive letter maps to a folder through drives.ini in the program
// folder ([DRIVES] D=/srv/record); a letter without an entry maps to
// <program folder>/drives/<letter>, created on first use. Backslashes become
// '/'. A mapped path never leaves the folder it starts in: ".." stops at the
// drive folder (as it stops at a drive's root), a path rooted without a drive
// letter is on drive C, and a network share ("\\\\server\\share") maps to
// nothing. Relative paths stay relative, without "." and leading ".."; an
// absolute local path inside the program folder or a drives.ini folder is
// taken as it is.
class CPathMapper {
public:
    // The local path; empty for a network share.
    static QString ToLocal(const QString& storedPath);
    // The folder a drive letter maps to ("D" or "D:").
    static QString DriveFolder(const QString& drive);

    // <base>/<relative>, each existing component matched case-insensitively;
    // missing components are kept as given.
    static QString ResolveCaseInsensitive(const QString& base, const QString& relative);

    // Makes a text from a device or the network safe as one path component:
    // separators, drive colons, control characters and ".." are replaced.
    static QString CleanComponent(const QString& text);

private:
    static bool IsInsideMappedFolder(const QString& localPath);
    // A folder as drives.ini gives it, relative ones below the program folder.
    static QString ConfiguredFolder(const QString& configured);
};
