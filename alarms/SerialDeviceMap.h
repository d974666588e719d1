#pragma once

#include <QString>

// Where a COM port number lives on this machine: serial.ini in the program
// folder maps it ([SERIAL] COM3=/dev/ttyUSB0); a port without an entry is
// /dev/ttyS(n-1). Port numbers below 1 map to nothing.
class CSerialDeviceMap {
public:
    // The device path of "COM<port>"; empty for a port number below 1.
    static QString DevicePath(int port);
};
