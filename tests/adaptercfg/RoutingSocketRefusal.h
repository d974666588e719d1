#pragma once

// From here on, opening a routing (netlink) socket in this process fails with
// EACCES (13). Throws when the filter cannot be installed.
void RefuseRoutingSockets();
