#pragma once

#include <QString>

// A phone-book entry of the SMS alarms as the channel reads it.
struct SMS_PHONE_USER {
    QString name;  // "#1" of the SMS templates
    QString phone;
};
