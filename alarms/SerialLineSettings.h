#pragma once

#include <termios.h>

// Line settings of a serial port and their termios form. Parity is a letter
// of "NOEMS" (none, odd, even, mark, space), compared in upper case, any
// other letter is none; the stop-bits code is 0 one, 1 one and a half, 2 two,
// any other code is one. One and a half stop bits have no termios form: they
// take the two-stop-bit flag, which the UART sends as 1.5 with 5 data bits.
struct SerialLineSettings {
    int baudRate = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 0;

    // The letter of a parity index 0-4 ("NOEMS"); 'N' for any other index.
    static char ParityLetterFromIndex(int index);

    // Raw 8-bit line (no echo, no translation, no flow control) with these
    // settings. False, with tio unchanged, for a rate or data-bit count the
    // line cannot take.
    bool ApplyTo(termios& tio) const;
};
