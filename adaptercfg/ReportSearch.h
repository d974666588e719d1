#pragma once
#include <string>
#include <string_view>

namespace adaptercfg {

enum class SearchOutcome { Found, Stopped, NotFound };

// Finds a connection name in an address report. Stopped when stop (may be
// null) occurs anywhere in the report. Otherwise the first match must occur
// after the report's start; the name is the text from the end of the last key
// in front of it (or, with none, from the key's length) up to the next ":".
// A text with a line break or longer than an interface name (15 bytes) is no
// connection name: NotFound.
// Byte searches: the report is ASCII or UTF-8, whose characters never start
// inside another character.
SearchOutcome SearchConnectionName(std::string_view report, std::string_view match,
                                   std::string_view key, const char* stop, std::string& name);

}  // namespace adaptercfg
