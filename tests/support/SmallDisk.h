#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

// Runs code in a forked child that sees a fresh tmpfs of the given size
// mounted on folder (inside user and mount namespaces of its own, so no
// root rights are needed and nothing outside the child changes), and
// returns what the code returned. Nothing when such a mount is not allowed
// here; a text that begins with "failed:" when the child did not finish.
std::optional<std::string> RunOnSmallDisk(const QString& folder, unsigned kilobytes,
                                          const std::function<std::string()>& code);
