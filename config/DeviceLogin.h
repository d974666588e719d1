#pragma once

#include <QString>

// The login a device found or typed in starts with, from DefaultParam.ini
// [DEVICELOGIN] (USER, PASSWORD; both 613027 when missing).
struct DEVICE_LOGIN {
    QString strUser;
    QString strPassword;

    static DEVICE_LOGIN Read();
};
