#pragma once

#include <QString>
#include <memory>

// Shared helpers without state of their own; callable from any thread.

// Single-precision conversions; temperatures are held in Celsius everywhere.
float CelsiusToFahrenheit(float celsius);
float FahrenheitToCelsius(float fahrenheit);

// Code-page text to a NUL-terminated wide text; null for a null argument.
std::unique_ptr<wchar_t[]> AnsiToWide(const char* text);

// The host of "scheme://host[:port]/path"; empty when no "/" follows the
// host or the URL has no "//".
QString GetUrlHost(const QString& url);

enum IpAddressMode { kHostAddress = 0, kNetmask = 1 };

// The text must be a dotted IPv4 address in its canonical form (no leading
// zeros, no spaces) other than 255.255.255.255. kHostAddress also refuses a
// first octet 0 and a last octet 0 or 255; kNetmask needs ones followed only
// by zeros; any other mode checks the form only.
bool IsValidIpAddress(const QString& text, int mode);

// A plausible dotted IPv4 address: 7 to 15 characters, four non-empty digit
// parts of 0 to 255 (leading zeros allowed), first and last not 0.
bool CheckIpFormat(const QString& text);

// rights[n] of the current user for n from 1 to 13; 0 for any other n.
int GetUserRight(int n);
