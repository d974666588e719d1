/*
 * Inserts the login right behind "://", encoding each part first so that a ":" or "@" inside it
 * (p:1 becomes p%3A1) is not read as a separator.
 */
#include "video/StreamUrl.h"

#include <QUrl>

QString BuildStreamUrl(const QString& url, const QString& user, const QString& password) {
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0 || user.isEmpty() || password.isEmpty())
        return url;
    const QString credentials = QString::fromLatin1(QUrl::toPercentEncoding(user) + ':' +
                                                    QUrl::toPercentEncoding(password) + '@');
    QString result = url;
    result.insert(scheme + 3, credentials);
    return result;
}
