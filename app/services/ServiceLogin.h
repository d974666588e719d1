#pragma once

#include <QString>

// The login checks of the two network services this client offers: the
// stream relay grants levels 1-3 by three configured pairs, the file
// service one pair. A pair matches only when both name and password are
// equal, letter case included; so an empty configured name never matches a
// client that gives a name.
namespace ServiceLogin {

struct Pair {
    QString user;
    QString password;
};

struct RelayPairs {
    Pair administrator; // level 1
    Pair senior;        // level 2
    Pair operator_;     // level 3
};

// The level of the first matching pair in the order above; 0 refuses.
int RelayLevel(const RelayPairs& pairs, const QString& user, const QString& password);
// An empty configured user accepts nobody.
bool FileServiceAccepts(const Pair& configured, const QString& user, const QString& password);

// The log texts of the relay's connections (never the password) and of the
// file service's logins.
QString RelayLogName(const QString& serverName);
QString RelayLogText(const QString& client, bool connected, const QString& user);
QString FileServiceLogText(const QString& client, bool accepted);

} // namespace ServiceLogin
