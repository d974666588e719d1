#pragma once

#include <QString>

// The last login of a record search by address: PlayUsrParam.ini in the
// program folder, [USERINFO] ADDRESS, USERNAME, PSW, PORT. The password is
// kept in the file cipher's form ("enc:" and hex digits) and the file is
// readable by the owner only; a plain password of an older file is read as
// it stands and replaced at the next write.
struct PlayUserParam {
    QString address;
    QString user;
    QString password;
    int port = 3000;

    // Missing values take the defaults: DefaultParam.ini [PLAYUSERPARAM]
    // ADDRESS, USERNAME, PSW (192.168.1.100, 613027, 613027), port 3000.
    static PlayUserParam Read(const QString& path);
    bool Write(const QString& path) const;
};
