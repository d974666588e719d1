/*
 * Turns a port number into a device path: 3 looks up COM3 and falls back to /dev/ttyS2 when the
 * entry is empty.
 */
#include "alarms/SerialDeviceMap.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"

QString CSerialDeviceMap::DevicePath(int port) {
    if (port < 1)
        return QString();
    const QString fallback = QStringLiteral("/dev/ttyS%1").arg(port - 1);
    const CIniFile ini(CProgramFolder::File(QStringLiteral("serial.ini")));
    const QString configured = ini.GetString(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(port));
    return configured.isEmpty() ? fallback : configured;
}
