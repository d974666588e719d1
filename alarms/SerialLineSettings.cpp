/*
 * Translates line settings into termios flags: ApplyTo looks up rate and data bits first, then
 * builds a raw mode and adds size, parity and stop bits to it.
 */
#include "alarms/SerialLineSettings.h"

#include <cctype>
#include <utility>

namespace {

// termios takes rate codes, not plain numbers, so a rate outside this table is refused.
constexpr std::pair<int, speed_t> kRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool RateFor(int baudRate, speed_t& speed) {
    for (const auto& [rate, code] : kRates) {
        if (rate == baudRate) {
            speed = code;
            return true;
        }
    }
    return false;
}

bool SizeFor(int dataBits, tcflag_t& size) {
    switch (dataBits) {
    case 5: size = CS5; return true;
    case 6: size = CS6; return true;
    case 7: size = CS7; return true;
    case 8: size = CS8; return true;
    default: return false;
    }
}

tcflag_t ParityFlags(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'O': return PARENB | PARODD;
    case 'E': return PARENB;
    // CMSPAR makes the parity bit constant: 1 with PARODD, 0 without.
    case 'M': return PARENB | PARODD | CMSPAR;
    case 'S': return PARENB | CMSPAR;
    default: return 0;
    }
}

} // namespace

char SerialLineSettings::ParityLetterFromIndex(int index) {
    constexpr char kLetters[] = "NOEMS";
    return index >= 0 && index < 5 ? kLetters[index] : 'N';
}

bool SerialLineSettings::ApplyTo(termios& tio) const {
    speed_t speed{};
    tcflag_t size{};
    // Both lookups come before the first change to tio, which keeps it untouched on failure.
    if (!RateFor(baudRate, speed) || !SizeFor(dataBits, size))
        return false;
    cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    // cfmakeraw leaves CS8 set, and the size bits are one field: adding CS7 to CS8 would still
    // give CS8, so the field is cleared first.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // Parity 'E' with 7 data bits gives CS7 and PARENB, and INPCK below. CLOCAL makes the line
    // ignore the carrier signal.
    tio.c_cflag |= size | CREAD | CLOCAL | ParityFlags(parity);
    if (ParityFlags(parity) != 0)
        tio.c_iflag |= INPCK;
    if (stopBits == 1 || stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 1; // reads never wait (the device is non-blocking); 0 bytes means hang-up
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return true;
}
