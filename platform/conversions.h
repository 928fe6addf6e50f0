#pragma once
// Conversions between numbers and text, as the windows' classic runtime
// made them, and checked 16-bit arithmetic.

#include <QLocale>
#include <QString>
#include <QTime>

#include <cstdint>

namespace platform {

// A number as text with a blank before it when it is not negative:
// 5 -> " 5", 0 -> " 0", -5 -> "-5".
QString numberText(std::int16_t value);

// A whole number in plain decimal digits, no blank: 5 -> "5".
QString decimalText(long long value);

// The implicit text-to-number conversion. Accepts any text that reads as a
// number: blanks around it, a sign, a decimal point, an exponent, and the
// &H (hexadecimal) and &O (octal) prefixes. Anything else raises the
// type-mismatch error (err::TypeMismatch).
//
// In detail:
// - blanks are spaces and tabs, allowed before and after the number only;
// - decimal: [+|-] digits [. [digits]] or [+|-] . digits, then an optional
//   exponent E, e, D or d with an optional sign and at least one digit
//   ("5.", ".5", "1D3" read; ".", "1e", "- 5", "1,5" do not). The point is
//   always a point, whatever the locale; there are no thousands separators;
// - &H (or &h) with hexadecimal digits, &O (or &o) or a bare & with octal
//   digits: the value is taken as a signed 16-bit number when it fits in 16
//   bits (&HFFFF is -1, &H8000 is -32768), else as a signed 32-bit number
//   when it fits in 32 bits (&H10000 is 65536, &HFFFFFFFF is -1); longer
//   values, a sign before the &, or no digits after the prefix are no number;
// - a number too large for a double is no number; one too small reads as 0.
double textToNumber(const QString &text);

// a + b in signed 16 bits; raises err::Overflow instead of wrapping.
std::int16_t addInt16(std::int16_t a, std::int16_t b);

// The time as "hh:mm:ss" on the 24-hour clock, always with colons.
QString timeTextFixed(const QTime &time);

// The time alone, in the user's regional time format (Qt's system locale),
// with hours, minutes and seconds and without a time zone.
QString timeTextRegional(const QTime &time);

// The same in the long time format of the given locale.
QString timeTextRegional(const QTime &time, const QLocale &locale);

// A QLocale time format without its time-zone field (a run of t's outside
// quotes), the brackets that hold only that field and the blanks or comma
// that part it from the rest: "h:mm:ss AP t" -> "h:mm:ss AP",
// "HH:mm:ss (t)" -> "HH:mm:ss", "t HH:mm:ss" -> "HH:mm:ss".
QString timeFormatWithoutZone(const QString &format);

}  // namespace platform
