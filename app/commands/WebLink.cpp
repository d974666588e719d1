/*
 * Reads the web link address from an ini file and passes on only http or https URLs that name a
 * host.
 */
#include "app/commands/WebLink.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"

QString CWebLink::Address()
{
    const CIniFile ini(CProgramFolder::File(QStringLiteral("weblink.ini")));
    return ini.GetString(QStringLiteral("WEBLINK"), QStringLiteral("address"), kDefaultAddress, 100);
}

QUrl CWebLink::OpenableUrl(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare host name without a scheme parses as a path, so its host is empty and it is refused.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}
