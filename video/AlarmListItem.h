#pragma once

#include <QString>

// An item of the real-time alarm list; travels with WM_ALARM_LIST_ADD.
struct ALARM_LIST_ITEM {
    QString source;      // camera full name, possibly with "->" and an input name
    QString description; // alarm text
};
