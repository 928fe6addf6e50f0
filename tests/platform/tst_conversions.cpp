// Number and time conversions and checked 16-bit addition.

#include "conversions.h"
#include "runtimeerror.h"
#include "testhelpers.h"

#include <QLocale>
#include <QtTest>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using platform::RuntimeError;
namespace err = platform::err;
using fake::errorOf;

namespace {


// True when the format still holds a time-zone letter outside quotes.
bool hasZoneField(const QString &format)
{
    // Each quote flips the state, so a doubled quote leaves it as it was. "'at' HH:mm:ss" gives
    // false because its t falls between quotes, while "HH:mm:ss t" gives true.
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u't')
            return true;
    }
    return false;
}

}  // namespace

// QtTest runs the slots in order. Where a slot has a partner of the same name ending in _data, it
// calls that first and then runs the slot once for each row, so the two names must stay in step.
// QFETCH looks columns up by name and type, so a renamed or retyped column must change on both
// sides.
class TestConversions : public QObject {
    Q_OBJECT

private slots:
    void numberText_data();
    void numberText();
    void decimalText_data();
    void decimalText();
    void textToNumber_data();
    void textToNumber();
    void textToNumberRejects_data();
    void textToNumberRejects();
    void addInt16_data();
    void addInt16();
    void timeTextFixed_data();
    void timeTextFixed();
    void timeFormatWithoutZone_data();
    void timeFormatWithoutZone();
    void everyLocaleLosesItsZone();
    void timeTextRegional_data();
    void timeTextRegional();
};

// A number that is not negative gets a blank where the minus sign would stand: 5 gives " 5" and -5
// gives "-5". The column is int but the test narrows it to 16 bits, so rows must stay within
// -32768 to 32767.
void TestConversions::numberText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << " 0";
    QTest::newRow("five") << 5 << " 5";
    QTest::newRow("maximum score") << 125 << " 125";
    QTest::newRow("negative") << -5 << "-5";
    QTest::newRow("largest") << 32767 << " 32767";
    QTest::newRow("smallest") << -32768 << "-32768";
}

void TestConversions::numberText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(platform::numberText(static_cast<std::int16_t>(value)), text);
}

// Unlike numberText, this conversion puts no blank in front, so 5 gives "5". The 70000 row does
// not fit 16 bits and shows that the value is not narrowed on the way.
void TestConversions::decimalText_data()
{
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0LL << "0";
    QTest::newRow("five") << 5LL << "5";
    QTest::newRow("hint step") << 12LL << "12";
    QTest::newRow("negative") << -5LL << "-5";
    QTest::newRow("beyond 16 bits") << 70000LL << "70000";
}

void TestConversions::decimalText()
{
    QFETCH(qlonglong, value);
    QFETCH(QString, text);
    QCOMPARE(platform::decimalText(value), text);
}

// Texts that must be accepted, with the value each gives: decimal forms first, then the
// hexadecimal and octal ones. QCOMPARE on doubles allows a tiny relative difference, but a row
// that expects 0.0 passes only for an exact zero.
void TestConversions::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("digit") << "3" << 3.0;
    QTest::newRow("leading zero") << "03" << 3.0;
    QTest::newRow("blanks around") << " 3 " << 3.0;
    QTest::newRow("tabs around") << "\t3\t" << 3.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("minus sign") << "-3" << -3.0;
    QTest::newRow("point zero") << "3.0" << 3.0;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("signed leading point") << "-.5" << -0.5;
    QTest::newRow("zeros after the point") << "0.005" << 0.005;
    QTest::newRow("exponent zero") << "1e0" << 1.0;
    QTest::newRow("exponent E") << "1E3" << 1000.0;
    // D marks an exponent just as E does, in either case: 1D-2 is 1 times ten to the power -2, or
    // 0.01.
    QTest::newRow("exponent D") << "1d3" << 1000.0;
    QTest::newRow("negative exponent D") << "1D-2" << 0.01;
    QTest::newRow("signed exponent") << "2.5e+1" << 25.0;
    QTest::newRow("many digits") << "12345678901234567890" << 12345678901234567890.0;
    // The upper edge of the range is still accepted; 1.8e308, a little above it, stands among the
    // rejected texts.
    QTest::newRow("largest double") << "1.7976931348623157e308"
                                    << std::numeric_limits<double>::max();
    // A one with 400 zeros is too large for a double, but the exponent brings it back to 1. The
    // range must therefore be judged on the whole number, not on the digits before the exponent is
    // applied.
    QTest::newRow("many digits with an exponent far down")
        << "1" + QString(400, u'0') + "e-400" << 1.0;
    // Running out of range downwards is no error: a value too small for a double becomes zero,
    // whereas 1e400 is refused.
    QTest::newRow("too small reads as zero") << "1e-400" << 0.0;
    // The exponent does not fit a 32-bit integer, yet zero times any power of ten is zero, so its
    // size alone must not cause a rejection.
    QTest::newRow("huge exponent of zero") << "0e999999999999" << 0.0;
    // Zero and minus zero compare equal, so this row holds for either sign of the result.
    QTest::newRow("negative zero") << " -0 " << 0.0;

    QTest::newRow("hex") << "&H10" << 16.0;
    QTest::newRow("hex lower case") << "&hff" << 255.0;
    QTest::newRow("hex blanks around") << " &H1F " << 31.0;
    QTest::newRow("hex 16-bit largest") << "&H7FFF" << 32767.0;
    // A value that fits 16 bits is read as a signed 16-bit number: &H8000 is 32768, and 32768 -
    // 65536 = -32768.
    QTest::newRow("hex 16-bit sign") << "&H8000" << -32768.0;
    QTest::newRow("hex 16-bit minus one") << "&HFFFF" << -1.0;
    // The value decides the width, not the count of digits. Eight digits are written here, but
    // FFFF still fits 16 bits and so gives -1.
    QTest::newRow("hex leading zeros do not widen") << "&H0000FFFF" << -1.0;
    // The first value beyond 16 bits is read as a signed 32-bit number, so it stays positive; the
    // sign returns at &H80000000.
    QTest::newRow("hex 32-bit") << "&H10000" << 65536.0;
    QTest::newRow("hex 32-bit sign") << "&H80000000" << -2147483648.0;
    QTest::newRow("hex 32-bit minus one") << "&HFFFFFFFF" << -1.0;
    QTest::newRow("octal O") << "&O17" << 15.0;
    QTest::newRow("octal o") << "&o17" << 15.0;
    // An ampersand with no letter after it means octal: 1 * 8 + 7 = 15.
    QTest::newRow("octal bare ampersand") << "&17" << 15.0;
    // Octal follows the same width rule as hexadecimal: 177777 is 65535, which as a signed 16-bit
    // number is -1.
    QTest::newRow("octal 16-bit minus one") << "&O177777" << -1.0;
    QTest::newRow("octal 32-bit minus one") << "&O37777777777" << -1.0;
}

void TestConversions::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    // The error is checked before the value. If the conversion throws, got keeps its 0, and
    // comparing that first would report a wrong number instead of the reason for the refusal.
    double got = 0;
    const auto error = errorOf([&] { got = platform::textToNumber(text); });
    QVERIFY2(!error, qPrintable(error ? error->description() : QString()));
    QCOMPARE(got, number);
}

// Texts that must raise a type mismatch. Besides the refusal itself, the rows fix how the message
// quotes the text: printable characters as they are, others as escapes, and long texts cut short.
void TestConversions::textToNumberRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");  // how the message shows the text

    // For texts that the message repeats unchanged; rows whose text is escaped or cut give both
    // columns themselves.
    const auto row = [](const char *name, const QString &text) {
        QTest::newRow(name) << text << text;
    };
    row("empty", "");
    row("blanks only", "  ");
    row("letters", "abc");
    row("trailing letter", "3a");
    row("two numbers", "1 2");
    row("lone plus", "+");
    row("lone minus", "-");
    row("lone point", ".");
    row("two points", "1.2.3");
    row("two signs", "--1");
    // Blanks are skipped around a number but not inside it, so " 3 " is accepted and this is not.
    row("blank after the sign", "- 5");
    row("exponent without digits", "1e");
    row("exponent sign without digits", "1e+");
    row("exponent alone", "e5");
    // The comma is neither a decimal sign nor a group separator, whatever the regional settings
    // say.
    row("decimal comma", "1,5");
    row("thousands separator", "1,000");
    row("overflows a double", "1e400");
    row("just past the largest double", "1.8e308");
    // These 401 digits stand for a number too large for a double. The message keeps the first 60
    // characters, the 1 and 59 zeros, and adds three points.
    QTest::newRow("overflows a double by its digits")
        << "1" + QString(400, u'0') << "1" + QString(59, u'0') + "...";
    row("C hex", "0x10");
    row("infinity", "inf");
    row("not a number", "nan");
    // Only the ASCII digits count as digits. This one is printable, so the message shows it
    // unescaped.
    row("full-width digit", u"\uFF15"_s);
    row("Arabic-Indic digit", u"\u0663"_s);
    row("ampersand alone", "&");
    row("hex without digits", "&H");
    row("hex bad digit", "&HG");
    row("octal bad digit", "&O8");
    row("bare ampersand bad digit", "&8");
    row("sign before hex", "-&H10");
    // This is two to the power 32, the first value that needs a 33rd bit.
    row("hex beyond 32 bits", "&H100000000");
    // Unprintable characters below U+0100 appear as \x and two hexadecimal digits, so an invisible
    // cause of a refusal can be read in the message.
    QTest::newRow("NUL") << QString(QChar(0)) << "\\x00";
    QTest::newRow("digit and NUL") << u"3"_s + QChar(0) << "3\\x00";
    // Tabs around a number are skipped, but carriage return and line feed are not.
    QTest::newRow("line end is no blank") << "3\r\n" << "3\\x0d\\x0a";
    QTest::newRow("long text is cut in the message")
        << QString(100, u'x') << QString(60, u'x') + "...";
    QTest::newRow("DEL") << u"1\x7f"_s << "1\\x7f";
    QTest::newRow("C1 controls") << u"\u0080\u0085" "1\u009f"_s << "\\x80\\x851\\x9f";
    QTest::newRow("no-break space before a digit") << u"\u00a02"_s << "\\xa02";
    QTest::newRow("en quad") << u"\u20002"_s << "\\u20002";
    QTest::newRow("hair space") << u"1\u200a2"_s << "1\\u200a2";
    QTest::newRow("narrow no-break space") << u"1\u202f000"_s << "1\\u202f000";
    QTest::newRow("medium mathematical space") << u"\u205f2"_s << "\\u205f2";
    QTest::newRow("ideographic space") << u"\u30002"_s << "\\u30002";
    QTest::newRow("ogham space mark") << u"\u16802"_s << "\\u16802";
    QTest::newRow("soft hyphen") << u"1\u00ad2"_s << "1\\xad2";
    QTest::newRow("zero-width space") << u"\u200b2"_s << "\\u200b2";
    QTest::newRow("left-to-right mark") << u"\u200e2"_s << "\\u200e2";
    QTest::newRow("byte order mark") << u"\ufeff2"_s << "\\ufeff2";
    QTest::newRow("word joiner") << u"1\u20602"_s << "1\\u20602";
    QTest::newRow("line separator") << u"2\u2028"_s << "2\\u2028";
    QTest::newRow("paragraph separator") << u"2\u2029"_s << "2\\u2029";
    QTest::newRow("unassigned") << u"\u03782"_s << "\\u03782";
    QTest::newRow("noncharacter") << u"2\uffff"_s << "2\\uffff";
    QTest::newRow("private use") << u"\ue0002"_s << "\\ue0002";
    // Beyond U+FFFF the escape is \U with eight digits, again followed by the plain 2.
    QTest::newRow("private use beyond the basic plane")
        << u"\U000f00002"_s << "\\U000f00002";
    QTest::newRow("lone high surrogate") << QChar(0xd800) + u"2"_s << "\\ud8002";
    QTest::newRow("lone low surrogate") << u"2"_s + QChar(0xdc00) << "2\\udc00";
    QTest::newRow("surrogates in the wrong order")
        << QChar(0xdc00) + QString(QChar(0xd800)) << "\\udc00\\ud800";
    row("Cyrillic letters", u"пять"_s);
    row("Cyrillic after a digit, with a plain space", u"5 штук"_s);
    row("printable character beyond the basic plane", u"2\U0001f600"_s);
    // The text has 62 UTF-16 units, and units 60 and 61 form one character. A plain cut after unit
    // 60 would leave half a surrogate pair, so the expected text keeps the pair whole.
    QTest::newRow("a character beyond the basic plane is not cut at the end")
        << QString(59, u'x') + u"\U0001f600x"_s << QString(59, u'x') + u"\U0001f600..."_s;
}

void TestConversions::textToNumberRejects()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const auto error = errorOf([&] { platform::textToNumber(text); });
    QVERIFY2(error, "accepted");
    // The literal pins the number itself; the next comparison ties the named constant to it. With
    // only the constant, a change of its value would go unnoticed.
    QCOMPARE(error->number(), 13);
    QCOMPARE(error->number(), err::TypeMismatch);
    QCOMPARE(error->description(), QStringLiteral("Type mismatch: \"%1\" is not a number").arg(shown));
}

// The rows lie close to both ends of the 16-bit range: 32762 + 5 = 32767 still fits, and 32763 + 5
// = 32768 is one too many. The sum of an overflow row is never compared.
void TestConversions::addInt16_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("sum");  // 0 with overflow set
    QTest::addColumn<bool>("overflow");

    QTest::newRow("score step") << 120 << 5 << 125 << false;
    QTest::newRow("up to the largest") << 32762 << 5 << 32767 << false;
    QTest::newRow("past the largest") << 32763 << 5 << 0 << true;
    QTest::newRow("largest plus one") << 32767 << 1 << 0 << true;
    QTest::newRow("smallest plus zero") << -32768 << 0 << -32768 << false;
    QTest::newRow("below the smallest") << -32768 << -1 << 0 << true;
    QTest::newRow("signs cancel") << -32768 << 32767 << -1 << false;
}

void TestConversions::addInt16()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, sum);
    QFETCH(bool, overflow);
    std::int16_t got = 0;
    const auto error = errorOf([&] {
        got = platform::addInt16(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
    });
    if (overflow) {
        // If no error came, the failure message shows the value that was returned instead.
        QVERIFY2(error, qPrintable(QString::number(got)));
        QCOMPARE(error->number(), err::Overflow);
        QCOMPARE(error->description(), QStringLiteral("Overflow"));
    } else {
        QVERIFY(!error);
        QCOMPARE(int{got}, sum);
    }
}

// Hours, minutes and seconds have two digits each, and 18:00:00.999 gives 18:00:00: the fraction
// is cut off, not rounded up.
void TestConversions::timeTextFixed_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << QTime(0, 0, 0) << "00:00:00";
    QTest::newRow("six in the morning") << QTime(6, 0, 0) << "06:00:00";
    QTest::newRow("just after noon") << QTime(12, 5, 9) << "12:05:09";
    QTest::newRow("evening, milliseconds dropped") << QTime(18, 0, 0, 999) << "18:00:00";
    QTest::newRow("last second") << QTime(23, 59, 59) << "23:59:59";
}

void TestConversions::timeTextFixed()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(platform::timeTextFixed(time), text);
}

// The zone goes together with what ties it to the rest, such as a blank, comma or brackets, while
// other separators and quoted text stay.
void TestConversions::timeFormatWithoutZone_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("stripped");
    // Formats as Qt's locales give them.
    QTest::newRow("after a blank") << "HH:mm:ss t" << "HH:mm:ss";
    QTest::newRow("after AM/PM") << "h:mm:ss AP t" << "h:mm:ss AP";
    QTest::newRow("after a comma") << "h:mm:ss AP, t" << "h:mm:ss AP";
    QTest::newRow("in parentheses") << "HH:mm:ss (t)" << "HH:mm:ss";
    QTest::newRow("in brackets") << "APh:mm:ss [t]" << "APh:mm:ss";
    // With the zone in front it is the blank after it that must go.
    QTest::newRow("in front") << "t HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("after a quoted word") << "H 'h' mm 'min' ss 's' t" << "H 'h' mm 'min' ss 's'";
    // The t of 'at' is literal text and stays; only the one outside the quotes is a zone field.
    QTest::newRow("quoted t is text") << "'at' HH:mm:ss t" << "'at' HH:mm:ss";
    QTest::newRow("long zone name") << "HH:mm:ss tttt" << "HH:mm:ss";
    // The no-break space before the zone goes with it, but the narrow one between the time and
    // AM/PM belongs to the time and stays.
    QTest::newRow("non-breaking space") << u"h:mm:ss\u202FAP\u00A0t"_s << u"h:mm:ss\u202FAP"_s;
    QTest::newRow("no zone") << "HH:mm:ss" << "HH:mm:ss";
}

void TestConversions::timeFormatWithoutZone()
{
    QFETCH(QString, format);
    QFETCH(QString, stripped);
    QCOMPARE(platform::timeFormatWithoutZone(format), stripped);
}

// Runs through the locales known to the Qt in use, so formats that the table above does not list
// are covered as well.
void TestConversions::everyLocaleLosesItsZone()
{
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                  QLocale::AnyTerritory);
    // With an empty list the loop below would check nothing and the test would pass.
    QVERIFY(!locales.isEmpty());
    for (const QLocale &locale : locales) {
        const QString format = locale.timeFormat(QLocale::LongFormat);
        const QString stripped = platform::timeFormatWithoutZone(format);
        QVERIFY2(!hasZoneField(stripped), qPrintable(locale.name() + ": " + stripped));
        // Guards against removing too much: an empty result has no zone field either and would
        // pass the check above.
        QVERIFY2(stripped.contains(u's'), qPrintable(locale.name() + ": " + stripped));
        QVERIFY2(stripped == stripped.trimmed(), qPrintable(locale.name() + ": " + stripped));
    }
}

// Each row names its locale, so the results do not depend on the settings of the machine. On the
// 12-hour clock 14 becomes 2 PM without a leading zero, and hour 0 becomes 12 AM.
void TestConversions::timeTextRegional_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    QTest::newRow("24-hour afternoon") << russian << QTime(14, 5, 9) << "14:05:09";
    QTest::newRow("24-hour morning") << russian << QTime(6, 0, 0) << "06:00:00";
    QTest::newRow("12-hour afternoon") << american << QTime(14, 5, 9) << "2:05:09 PM";
    QTest::newRow("12-hour morning") << american << QTime(9, 0, 30) << "9:00:30 AM";
    QTest::newRow("12-hour midnight") << american << QTime(0, 0, 0) << "12:00:00 AM";
    QTest::newRow("24-hour with points") << danish << QTime(14, 5, 9) << "14.05.09";
}

void TestConversions::timeTextRegional()
{
    QFETCH(QLocale, locale);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(platform::timeTextRegional(time, locale), text);
}

// No window system is needed, as these tests create no widgets. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
