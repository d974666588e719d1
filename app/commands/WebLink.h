#pragma once

#include <QString>
#include <QUrl>

// The web address of command 464: weblink.ini of the program folder,
// [WEBLINK] "address", read into 100 bytes; a built-in address when the key
// is missing. Only an http or https address is ever opened.
class CWebLink {
public:
    static inline const QString kDefaultAddress = QStringLiteral("http://localhost/");

    static QString Address();
    // The address as a URL to open; an empty URL for any other scheme.
    static QUrl OpenableUrl(const QString& address);
};
