#pragma once

#include <QString>

class CIniSnapshot;

// One network video recorder of the simulated site ([Recorder...] sections
// of the site file; keys named like the fields). Its cameras have PTZ heads
// that the recorder library steers.
struct SimRecorderConfig {
    QString name;
    QString address;
    int port = 8000;
    QString user = QStringLiteral("admin");
    QString password;
    int channels = 1;     // cameras, at most 64
    int startChannel = 1; // number of the first camera
    QString serial;       // serial number, at most 48 bytes

    static SimRecorderConfig Read(const CIniSnapshot& ini, const QString& section);
};
