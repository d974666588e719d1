/*
 * Compares offered logins with configured pairs and composes the matching log lines, keeping no
 * state between calls.
 */
#include "app/services/ServiceLogin.h"

#include "common/Lang.h"

namespace {

bool Matches(const ServiceLogin::Pair& pair, const QString& user, const QString& password) {
    return pair.user == user && pair.password == password;
}

} // namespace

namespace ServiceLogin {

int RelayLevel(const RelayPairs& pairs, const QString& user, const QString& password) {
    // The order decides when one login is configured twice: the same pair as administrator and
    // operator_ gives 1, not 3.
    if (Matches(pairs.administrator, user, password))
        return 1;
    if (Matches(pairs.senior, user, password))
        return 2;
    if (Matches(pairs.operator_, user, password))
        return 3;
    return 0;
}

bool FileServiceAccepts(const Pair& configured, const QString& user, const QString& password) {
    // Two empty names are equal, so without the first test an unset pair would accept a client
    // that sends no name and password.
    return !configured.user.isEmpty() && Matches(configured, user, password);
}

QString RelayLogName(const QString& serverName) {
    return FormatLangString(427, serverName);
}

QString RelayLogText(const QString& client, bool connected, const QString& user) {
    const QString prefix = client + u' ';
    if (!connected)
        return prefix + GetLangString(412);
    // The user name appears only in the connect line.
    return prefix + GetLangString(428) + u' ' + GetLangString(410) + user;
}

QString FileServiceLogText(const QString& client, bool accepted) {
    return client + u' ' + GetLangString(accepted ? 267 : 408);
}

} // namespace ServiceLogin
