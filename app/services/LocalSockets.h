#pragma once

#include <QString>

// Names of the local sockets the program meets its neighbours on. They lie
// in the user's runtime folder, which only the user can enter.
namespace LocalSockets {

// The watchdog wardkeep listens here; its presence means it runs.
QString WatchdogPath();
// The program listens here for the quiet-exit request.
QString QuietExitPath();

// Something accepts connections at the path.
bool IsListening(const QString& path);

} // namespace LocalSockets
