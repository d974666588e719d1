#pragma once

#include "video/AlarmPictureSlot.h"

#include <QString>

class CVideoChannel;

// The record of an alarm pop-up; travels with WM_ALARM_POPUP to the main
// window, which then owns it.
struct ALARM_POPUP_MSG {
    int nPictures = -1; // 1, or 2 for a server of two channels
    int nType = 0;      // event type
    int nValue = 0;     // event value
    QString strText;
    QString strTime;    // "YYYY-MM-DD hh:mm:ss:mmm"
    QString strServer;
    QString strAddress;
    CVideoChannel* pChannel = nullptr;
    ALARM_PICTURE_SLOT pictures[2]; // this camera, the server's camera 0
};
