#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <array>

// Readers of a skin's layout file (facepic.ini and its kin). Geometry is
// written for a design screen of 1024 x 768 and scaled to the real screen.

// The first count numbers of a layout value "a,b,c,d": each field is the
// text before the next comma (at most 9 characters), read like atoi; the last
// one is the text before a further comma or the whole rest. Fields after the
// last are ignored, missing ones read 0.
std::array<int, 4> ParseSkinNumbers(const QString& value, int count);

// Scales a design rectangle {x, y, w, h} to a screen: x and w by width / 1024,
// y and h by height / 768, in single precision, adding 0.5 and truncating.
std::array<int, 4> ScaleSkinRect(const std::array<int, 4>& design, QSize screen);

// Reads "x,y,w,h" of the key (default "0,0,0,0") from the section (empty:
// "BUTTONINFO") and scales it to the primary screen as it is now.
void ReadSkinRect(const QString& file, const QString& key, int* x, int* y, int* w, int* h,
                  const QString& section = QString());

// Reads "r,g,b" of the key (default "0,0,0,0"), not scaled.
void ReadSkinColor(const QString& file, const QString& key, int* r, int* g, int* b,
                   const QString& section = QString());

// A [TEXTCOLOR] colour: the value (or defaultValue) read as "%d,%d,%d", each
// component taking its lowest 8 bits; components that do not read are 0.
QColor ReadSkinTextColor(const QString& file, const QString& key, const QString& defaultValue);
