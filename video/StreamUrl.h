#pragma once

#include <QString>

// The URL a URL camera plays: the device's URL with its user and password
// put in after "://", each percent-encoded (RFC 3986: every byte of its UTF-8
// form except letters, digits and "-._~"). A URL without "://", or an empty
// user or password, is used unchanged. The result holds the password: it is
// never logged or shown.
QString BuildStreamUrl(const QString& url, const QString& user, const QString& password);
