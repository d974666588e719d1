#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

// Checks of typed texts that are stored in the system code page: lengths
// are counted in encoded bytes, as the stored field holds them.
namespace FieldBytes {

// Bytes of the text in the system code page.
int EncodedLength(const QString& text);
// At most maxBytes encoded bytes (a field of n bytes holds n - 1 and its end).
std::optional<FIELD_ERROR> CheckBytes(const QString& text, int maxBytes, int control);
// A port number 1-65535.
std::optional<FIELD_ERROR> CheckPort(const QString& text, int control, int* port = nullptr);
// A name that may become part of a path: none of \ / : * ? " < > | and no
// control character.
bool IsCleanName(const QString& name);

} // namespace FieldBytes
