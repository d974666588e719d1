#pragma once

#include <QString>

// The programs beside Zandrel in its folder: the address tool addrwizard,
// run and awaited at every start, and the watchdog wardkeep, started when
// it does not run and registered for the session's autostart. Each starts
// from the program folder with an argument list, as it is (no shell, no
// elevation); a missing program is not an error.
namespace SiblingPrograms {

// After the address tool has ended the start waits this long more.
constexpr int kAddressToolGraceMs = 1000;

// <program folder>/addrwizard/addrwizard.
QString AddressToolPath();
// <program folder>/wardkeep.
QString WatchdogPath();

// Runs the address tool and waits for its end and the grace time; false at
// once when it cannot be started.
bool RunAddressTool();

// The autostart entry of the watchdog (it starts the program from the
// folder it is given) and start.ini [PROGRAMNAME]: the executable, the
// program folder and the window name. Then starts the watchdog unless its
// socket is listening. False when the watchdog was not started.
bool RegisterAutostart(const QString& applicationName, const QString& executable);

// $XDG_CONFIG_HOME/autostart/OstrelClient.desktop.
QString AutostartFile();

} // namespace SiblingPrograms
