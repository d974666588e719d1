#pragma once
// adaptercfg: helps a program configure the computer's network adapters.
// Four C functions, no state kept between calls. Texts are narrow, in the
// process's locale (interface names and tool output are ASCII).

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#define ADAPTERCFG_EXPORT __attribute__((visibility("default")))

// Lists the adapters (loopback left out) with their IPv4 addresses and
// first gateway; prints the list to standard output when print is true.
// Appends the query result to er.log in the current folder.
// 0 listed, -1 the adapter query failed, -2 no memory.
ADAPTERCFG_EXPORT int CheckNetCard(bool print);

// Writes the system's address report ("ip address show" then "ip route show",
// adapter names without the "@<link>" of linked adapters) to ipcf.in in the
// calling program's folder and searches it: when stop (may be null) occurs in
// it, returns 0 without touching out; otherwise copies the text between the
// last key before the first match and the next ":" into out, which must hold
// 16 bytes (IFNAMSIZ). 0 copied or stopped; -1 otherwise, also when the report
// could not be written or the text is no connection name (a line break, or
// longer than 15 bytes).
ADAPTERCFG_EXPORT int GetLanAdapterName(const char* match, const char* key, char* out,
                                        const char* stop);

// Copies the name of the first adapter whose description begins with
// description into out (16 bytes, IFNAMSIZ). When address (may be null) is
// already an IPv4 address of that adapter, returns -105 and leaves out alone.
// 0 copied, -1 bad arguments or no such adapter, -2 no memory, -3 the query failed.
ADAPTERCFG_EXPORT int GetNetCardFriendlyName(const char* description, char* out,
                                             const char* address);

// Gives the adapter the static IPv4 address with its mask in place of its
// IPv4 addresses, and the default gateway (metric 1) in place of its default
// routes, through the kernel's routing socket. The arguments are checked
// first: a unicast host address of its prefix (not 0/8, 127/8 or 224/3, not
// the network or broadcast address of a prefix up to /30) and a gateway of
// the same kind inside the prefix, other than the address. The new address and
// route are set before the old ones are removed; a failed step undoes the
// earlier ones. Without the right to change addresses it prints "elevation of
// administrator rights is denied!" and returns 0. 0 done, -1 bad arguments, no
// such adapter (a loopback adapter counts as none) or the change failed (the
// adapter as it was).
ADAPTERCFG_EXPORT int SetIP(const char* adapterName, const char* address, const char* mask,
                            const char* gateway);

#ifdef __cplusplus
}
#endif
