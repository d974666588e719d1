#pragma once

#include <QString>
#include <optional>

// Addresses typed for a decoder: four dot-separated decimal parts of one to
// three digits, each at most 255; leading zeros are decimal
// ("192.168.001.010" is 192.168.1.10).
namespace DecoderAddress {

// The address in canonical dotted form, or none.
std::optional<QString> Canonical(const QString& text);
// A host: parses, and neither the first part is 0 nor the last 0 or 255.
bool IsHost(const QString& canonical);
// A mask: parses, and its 32 bits are ones followed only by zeros.
bool IsMask(const QString& canonical);

} // namespace DecoderAddress
