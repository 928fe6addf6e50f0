#pragma once
// Design units: positions in twips, colours as 0x00BBGGRR, fonts by the
// names the windows were designed with.

#include <QColor>
#include <QFont>
#include <QRect>

#include <cstdint>

namespace platform {

// Twips to pixels at the screen's logical DPI (15 twips a pixel at 96 DPI).
// The DPI is read once, at the first conversion.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
QRect twipsRect(int left, int top, int width, int height);

// 24-bit colour, red in the low byte.
QColor vbColor(std::uint32_t bgr);
std::uint32_t toVbColor(const QColor &colour);

// A design font; the family keeps its design name, and Qt substitutes an
// installed look-alike (see installFontSubstitutes).
QFont designFont(const QString &family, double points, bool bold = false, bool italic = false,
                 bool underline = false);

// Maps "Times New Roman", "MS Sans Serif", "Comic Sans MS" and "Algerian" to
// fonts from Debian's packages that also show Cyrillic.
void installFontSubstitutes();

}  // namespace platform
