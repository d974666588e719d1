#pragma once

#include "model/CameraDefaultParams.h"

#include <QString>
#include <memory>

// What a new server or camera starts with besides its constant defaults:
// the camera settings of DefaultParam.ini and the texts of the current
// interface language. Every new object reads them anew, except while a Pin
// holds one reading for a whole tree load on its thread.
class CTreeDefaults {
public:
    static constexpr int kRoutes = 10;
    static constexpr int kInputs = 16;

    CAMERA_DEFAULT_PARAMS camera;
    QString strSmsTemplate;              // "#1:#2#3" 在#5时 发生了 #4 报警
    QString strRouteNames[kRoutes];      // 巡航1 .. 巡航10
    QString strInputNames[kInputs];      // 报警输入1 .. 报警输入16
    QString strBoxInputNames[kInputs];   // 外部报警输入1 .. 外部报警输入16

    // Reads DefaultParam.ini in the program folder and the language texts.
    static CTreeDefaults Read();
    // The pinned values of this thread, else a new reading.
    static std::shared_ptr<const CTreeDefaults> Current();

    // Holds one reading for this thread while it lives (nested pins share it).
    class Pin {
    public:
        Pin();
        ~Pin();
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

    private:
        bool m_bOwner;
    };
};
