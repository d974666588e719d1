/*
 * Finds, starts and registers the two helper programs, with every path derived from the program
 * folder. The address tool is run synchronously, while the watchdog is started detached and
 * outlives this process. Registration writes start.ini first, then the autostart entry, and only
 * then decides whether a watchdog has to be started.
 */
#include "app/startup/SiblingPrograms.h"

#include "app/services/LocalSockets.h"
#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

bool IsProgram(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

// A desktop-entry argument: quoted, with the characters that need it escaped.
QString DesktopQuoted(const QString& argument) {
    QString quoted = argument;
    // The backslash must come first: a"b becomes a\"b, whereas a later backslash pass would also
    // double the one just added before the quote.
    for (const char* special : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    return u'"' + quoted + u'"';
}

bool WriteAutostartEntry() {
    QDir().mkpath(QFileInfo(SiblingPrograms::AutostartFile()).path());
    // Both texts go into one arg() call, so a %1 or %2 inside a path is not taken for a
    // placeholder.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=OstrelClient\nExec=%1 %2\n")
                              .arg(DesktopQuoted(SiblingPrograms::WatchdogPath()),
                                   DesktopQuoted(CProgramFolder::Path()));
    return SafeFile::SaveBytes(SiblingPrograms::AutostartFile(), entry.toUtf8());
}

void WriteStartIni(const QString& applicationName, const QString& executable) {
    const CIniFile ini(CProgramFolder::File(QStringLiteral("start.ini")));
    const QString section = QStringLiteral("PROGRAMNAME");
    ini.WriteString(section, QStringLiteral("NAME"), executable);
    ini.WriteString(section, QStringLiteral("CURDIRECTORY"), CProgramFolder::Path());
    ini.WriteString(section, QStringLiteral("WINDOWNAME"), applicationName);
}

} // namespace

namespace SiblingPrograms {

QString AddressToolPath() {
    return CProgramFolder::File(QStringLiteral("addrwizard/addrwizard"));
}

QString WatchdogPath() {
    return CProgramFolder::File(QStringLiteral("wardkeep"));
}

QString AutostartFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/OstrelClient.desktop");
}

bool RunAddressTool() {
    if (!IsProgram(AddressToolPath()))
        return false;
    QProcess tool;
    tool.setWorkingDirectory(CProgramFolder::Path());
    tool.start(AddressToolPath(), {});
    if (!tool.waitForStarted())
        return false;
    // -1 means no time limit: the calling thread stays here until the user closes the tool.
    tool.waitForFinished(-1);
    QThread::msleep(kAddressToolGraceMs);
    return true;
}

bool RegisterAutostart(const QString& applicationName, const QString& executable) {
    // Written before the program check, so start.ini is up to date even when there is no watchdog
    // to start.
    WriteStartIni(applicationName, executable);
    if (!IsProgram(WatchdogPath()))
        return false;
    WriteAutostartEntry();
    // A listening socket means that a watchdog already runs; starting another is skipped, which
    // the caller sees as false.
    if (LocalSockets::IsListening(LocalSockets::WatchdogPath()))
        return false;
    return QProcess::startDetached(WatchdogPath(), {}, CProgramFolder::Path());
}

} // namespace SiblingPrograms
