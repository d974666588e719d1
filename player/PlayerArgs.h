#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the player was started with: a local file; a file of a remote server
// (path, "*far", address, port, user, password reference, 'server'); or a
// channel of a remote server by time (one argument, "*nfstime" and the
// fields joined by "+-+"). A password reference "@file" names a file that
// holds the password; it is read once and deleted.
struct PlayerArgs {
    enum Kind { kInvalid, kLocal, kRemoteFile, kRemoteTime };
    Kind kind = kInvalid;
    QString path;
    QString server;
    QString address;
    int port = 0;
    QString user;
    QString password;
    int channel = 0;
    QDateTime start;
    QDateTime end;

    static PlayerArgs Parse(const QStringList& args);
};
