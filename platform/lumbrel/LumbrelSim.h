#pragma once

#include <QByteArray>
#include <QList>

// Control of the simulated stream-camera discovery (tests): devices that
// are not URL cameras of the site, hostile ones included. A device with a
// user answers with its URLs only to that user and password.
namespace LumbrelSim {

struct DEVICE {
    QByteArray address; // copied into the 16-byte field as it is, cut, not terminated when 16 long
    QByteArray name;    // the same, 20 bytes
    QList<QByteArray> urls;
    QByteArray user;
    QByteArray password;
};

void AddDevice(const DEVICE& device);
void ClearDevices();
// Lists handed out and not yet released.
int OpenLists();

} // namespace LumbrelSim
