/*
 * Converts the windows' design units to Qt's and back: twips through one cached DPI value, colours
 * by shifting bytes, fonts by family and point size. The first conversion fixes the DPI for the
 * whole run, so it must come after the application object exists to see the screen's value;
 * without a screen 96 is used.
 */
#include "units.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {
namespace {

double logicalDpi()
{
    static const double dpi = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double d = screen ? screen->logicalDotsPerInchY() : 96.0;
        // The value is a divisor in pixelsToTwips, so zero must not get through.
        return d > 0 ? d : 96.0;
    }();
    return dpi;
}

}  // namespace

int twipsToPixels(int twips)
{
    // An inch has 1440 twips. At 96 DPI 100 twips are 6.67 and so 7 pixels, which convert back to
    // 105 twips: a round trip can shift a value.
    return static_cast<int>(std::lround(twips * logicalDpi() / 1440.0));
}

int pixelsToTwips(int pixels)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / logicalDpi()));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

QColor vbColor(std::uint32_t bgr)
{
    // 0x80FF gives red 255, green 128 and blue 0; the top byte is ignored.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t toVbColor(const QColor &colour)
{
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

QFont designFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

void installFontSubstitutes()
{
    // Liberation is metric-compatible with Times New Roman and Arial; Andika
    // is a friendly hand-like face with Cyrillic; URW Bookman stands in for
    // the decorative Algerian, which only ever shows English.
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    // Qt tries the listed families in order when the design family is not installed.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"),
                               {QStringLiteral("Andika"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Algerian"),
                               {QStringLiteral("URW Bookman"), QStringLiteral("Liberation Serif")});
}

}  // namespace platform
