#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CSysParam;

// The local linkage page without its window: the alarm-output port and its
// protocol file, the control keyboard, the external-alarm port and the
// door-control port, as combo indexes where the page offers lists.
struct LocalLinkageForm {
    enum : int {
        kLinkagePortCombo = 1170, kAddressEdit = 1081, kProtocolNameEdit = 1172, kControlFileEdit = 1018,
        kChooseFileButton = 1173, kUpgradeButton = 1087,
        kKeyboardPortCombo = 1171, kKeyboardBaudCombo = 1174, kKeyboardDataCombo = 1176, kKeyboardStopCombo = 1175,
        kKeyboardParityCombo = 1177, kKeyboardProtocolCombo = 1183,
        kAlarmPortCombo = 1178, kAlarmBaudCombo = 1179, kAlarmStopCombo = 1180, kAlarmDataCombo = 1181,
        kAlarmParityCombo = 1182,
        kDoorPortCombo = 1184, kDoorBaudCombo = 1185, kDoorDataCombo = 1187, kDoorStopCombo = 1186,
        kDoorParityCombo = 1188,
    };
    enum : unsigned { kOpenFailedText = 385, kUpgradedText = 386 };
    static constexpr int kLinkagePorts = 6;
    static constexpr int kKeyboardPorts = 18;

    // Index of a stored value in the lists: baud 2400, 4800, else 9600; data
    // bits 5-8, else 8; stop bits 1, else 2.
    static int BaudIndex(int baud);
    static int DataBitsIndex(int bits);
    static int StopBitsIndex(int bits);

    static LocalLinkageForm Load(const CSysParam& params);
    std::optional<FIELD_ERROR> Check() const;
    // Checks, then stores with the inverse mappings.
    std::optional<FIELD_ERROR> ApplyTo(CSysParam& params) const;

    int linkagePort = 0;
    QString strAddress;
    QString strControlFile;
    int keyboardPort = 0, keyboardBaud = 2, keyboardData = 3, keyboardStop = 0, keyboardParity = 0, keyboardProtocol = 0;
    int alarmPort = 0, alarmBaud = 2, alarmStop = 0, alarmData = 3; // the parity list is empty: kept as stored
    int doorPort = 0; // index: COM1 = 0
    QString strDoorBaud;
    int doorData = -1, doorStop = -1, doorParity = -1; // -1: stored value not in the list
};
