#include "conversions.h"

#include "runtimeerror.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace platform {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Characters that would not show as themselves in the message: controls,
// every blank but the plain space, invisible format characters, line and
// paragraph separators, and code points with no character of their own.
bool shownAsIs(char32_t c)
{
    if (c == U' ')
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// \xNN up to 0xFF, \uNNNN in the rest of the basic plane, \UNNNNNNNN beyond.
QString escaped(char32_t c)
{
    const auto hex = [c](const char *prefix, int width) {
        return QLatin1String(prefix)
            + QStringLiteral("%1").arg(static_cast<unsigned>(c), width, 16, QLatin1Char('0'));
    };
    if (c <= 0xFF)
        return hex("\\x", 2);
    if (c <= 0xFFFF)
        return hex("\\u", 4);
    return hex("\\U", 8);
}

// The text as the error message shows it: short, with every character that
// is not visibly itself escaped, so that a stray NUL, line end or odd blank
// cannot pass for part of a number.
QString shownText(const QString &text)
{
    constexpr qsizetype kShown = 60;
    QString shown;
    qsizetype i = 0;
    while (i < text.size() && i < kShown) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        qsizetype units = 1;
        // A surrogate pair is one character, never cut in two.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            units = 2;
        }
        if (shownAsIs(c))
            shown += text.mid(i, units);
        else
            shown += escaped(c);
        i += units;
    }
    if (i < text.size())
        shown += QStringLiteral("...");
    return shown;
}

[[noreturn]] void notANumber(const QString &text)
{
    raise(err::TypeMismatch,
          QStringLiteral("Type mismatch: \"%1\" is not a number").arg(shownText(text)));
}

// &H... and &O... (or plain &...): a whole number that fits in 16 bits is
// read as a signed 16-bit value, one that fits in 32 bits as a signed 32-bit
// value; anything longer is no number.
bool readRadixNumber(QStringView body, double &result)
{
    if (body.size() < 2 || body.front() != u'&')
        return false;
    body = body.mid(1);
    unsigned radix = 8;
    if (body.front() == u'H' || body.front() == u'h') {
        radix = 16;
        body = body.mid(1);
    } else if (body.front() == u'O' || body.front() == u'o') {
        body = body.mid(1);
    }
    if (body.isEmpty())
        return false;
    std::uint64_t value = 0;
    for (QChar c : body) {
        unsigned digit = 0;
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digit = static_cast<unsigned>(u - u'0');
        else if (radix == 16 && u >= u'a' && u <= u'f')
            digit = static_cast<unsigned>(u - u'a' + 10);
        else if (radix == 16 && u >= u'A' && u <= u'F')
            digit = static_cast<unsigned>(u - u'A' + 10);
        else
            return false;
        if (digit >= radix)
            return false;
        value = value * radix + digit;
        if (value > 0xFFFFFFFFu)
            return false;
    }
    if (value <= 0xFFFFu)
        result = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    else
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return true;
}

// [+-] digits [. digits] [E|e|D|d [+-] digits], with at least one digit
// before the exponent. Decoded without the C locale functions, so that the
// decimal point is always a point.
bool readDecimalNumber(QStringView body, double &result)
{
    qsizetype i = 0;
    const qsizetype n = body.size();
    bool negative = false;
    if (i < n && (body[i] == u'+' || body[i] == u'-')) {
        negative = body[i] == u'-';
        ++i;
    }

    std::string digits;          // significant digits, leading zeros dropped
    long long fractionDigits = 0;  // digits written after the point
    bool anyDigit = false;
    for (; i < n && isDigit(body[i]); ++i) {
        anyDigit = true;
        if (digits.empty() && body[i] == u'0')
            continue;
        digits += static_cast<char>(body[i].unicode());
    }
    if (i < n && body[i] == u'.') {
        ++i;
        for (; i < n && isDigit(body[i]); ++i) {
            anyDigit = true;
            ++fractionDigits;
            if (digits.empty() && body[i] == u'0')
                continue;
            digits += static_cast<char>(body[i].unicode());
        }
    }
    if (!anyDigit)
        return false;

    long long exponent = 0;
    if (i < n && (body[i] == u'E' || body[i] == u'e' || body[i] == u'D' || body[i] == u'd')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (body[i] == u'+' || body[i] == u'-')) {
            negativeExponent = body[i] == u'-';
            ++i;
        }
        if (i >= n || !isDigit(body[i]))
            return false;
        for (; i < n && isDigit(body[i]); ++i) {
            if (exponent < 1000000000)  // far past any double; saturate
                exponent = exponent * 10 + (body[i].unicode() - u'0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;

    if (digits.empty()) {
        result = 0;
        return true;
    }
    // The decimal exponent of the leading digit, to tell an overflow from an
    // underflow before handing the digits over.
    const long long scale = exponent - fractionDigits;
    const long long magnitude = scale + static_cast<long long>(digits.size()) - 1;
    if (magnitude > 400)
        return false;  // beyond any double
    if (magnitude < -400) {
        result = 0;  // too small for a double: reads as 0
        return true;
    }
    std::string normal = digits + 'e' + std::to_string(scale);
    double value = 0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0)
            return false;
        value = 0;
    } else if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) {
        return false;
    }
    result = value == 0 ? 0.0 : (negative ? -value : value);
    return true;
}

}  // namespace

QString numberText(std::int16_t value)
{
    const QString digits = QString::number(value);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

QString decimalText(long long value)
{
    return QString::number(value);
}

double textToNumber(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    const QStringView body = QStringView(text).mid(begin, end - begin);
    double result = 0;
    if (body.isEmpty())
        notANumber(text);
    if (body.front() == u'&') {
        if (!readRadixNumber(body, result))
            notANumber(text);
    } else if (!readDecimalNumber(body, result)) {
        notANumber(text);
    }
    return result;
}

std::int16_t addInt16(std::int16_t a, std::int16_t b)
{
    const int sum = int{a} + int{b};
    if (sum > std::numeric_limits<std::int16_t>::max()
        || sum < std::numeric_limits<std::int16_t>::min())
        raise(err::Overflow, QStringLiteral("Overflow"));
    return static_cast<std::int16_t>(sum);
}

QString timeTextFixed(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString timeFormatWithoutZone(const QString &format)
{
    const auto isGap = [](QChar c) {
        return c == u' ' || c == u'\t' || c == QChar(0x00A0) || c == QChar(0x202F);
    };
    QString out;
    out.reserve(format.size());
    bool quoted = false;
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted || c != u't') {
            out += c;
            ++i;
            continue;
        }
        // A time-zone field: the run of t's, with brackets that hold it alone.
        qsizetype runEnd = i;
        while (runEnd < n && format.at(runEnd) == u't')
            ++runEnd;
        if (!out.isEmpty() && runEnd < n
            && ((out.back() == u'(' && format.at(runEnd) == u')')
                || (out.back() == u'[' && format.at(runEnd) == u']'))) {
            out.chop(1);
            ++runEnd;
        }
        // ... and the gap (blanks, a comma) that parts it from the rest.
        const qsizetype before = out.size();
        while (!out.isEmpty() && (isGap(out.back()) || out.back() == u','))
            out.chop(1);
        if (out.size() == before || out.isEmpty()) {
            while (runEnd < n && (isGap(format.at(runEnd)) || format.at(runEnd) == u','))
                ++runEnd;
        }
        i = runEnd;
    }
    return out;
}

QString timeTextRegional(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString timeTextRegional(const QTime &time)
{
    return timeTextRegional(time, QLocale::system());
}

}  // namespace platform
