// Graphical buttons: pictures centred and cut to the button, the mask
// colour's exact pixels showing the back colour, the pressed picture while
// held; labels' lines, their step and alignment, and the oval as drawn.

#include "controls.h"
#include "units.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPainter>
#include <QtTest>

namespace {

constexpr std::uint32_t kBlueMask = 0xFF0000;   // RGB 0, 0, 255
constexpr std::uint32_t kBackGreen = 0x00FF00;  // RGB 0, 255, 0

// A picture larger than the button: red, with a square of the mask colour in
// its very centre.
QImage faceWithMaskedCentre(QColor fill)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(fill);
    QPainter p(&image);
    p.fillRect(QRect(190, 140, 20, 20), platform::vbColor(kBlueMask));
    return image;
}

// A shown button, graphical or standard, on a panel of its own, that counts
// the runs of its click handler.
struct ClickProbe {
    explicit ClickProbe(bool graphic = true)
    {
        panel->setGeometry(0, 0, 200, 100);
        if (graphic)
            button = new platform::GraphicButton(panel, QStringLiteral("b"));
        else
            button = new platform::PushButton(panel, QStringLiteral("b"));
        button->setText(QStringLiteral("&Press"));
        button->setGeometry(0, 0, 100, 60);
        platform::onClick(button, [this] { ++clicks; });
        host.resize(200, 100);
        host.show();
    }
    QWidget host;
    QWidget *panel = new QWidget(&host);
    QPushButton *button = nullptr;
    int clicks = 0;
};

QColor pixelAt(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixelColor(at);
}

QFont labelFont()
{
    return platform::designFont(QStringLiteral("Times New Roman"), 15.75);
}

// A shown, opaque label: white text on black.
struct LabelProbe {
    LabelProbe(const QString &caption, QSize size, Qt::Alignment horizontal = Qt::AlignLeft)
    {
        label->setFont(labelFont());
        label->setForeColor(0xFFFFFF);
        label->setBackColor(0x000000);
        label->setAlignment(horizontal | Qt::AlignTop);
        label->setCaption(caption);
        label->setGeometry(QRect(QPoint(0, 0), size));
        host.resize(size + QSize(20, 20));
        host.show();
    }
    QImage image() { return label->grab().toImage(); }
    QWidget host;
    platform::Label *label = new platform::Label(&host, QStringLiteral("l"));
};

bool hasInk(const QImage &image, int y)
{
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) > 128)
            return true;
    }
    return false;
}

// The first and last columns holding text, or -1, -1 with none.
std::pair<int, int> inkColumns(const QImage &image)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) > 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

}  // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void maskedPixelsShowTheBackColour_data()
    {
        QTest::addColumn<bool>("useMask");
        QTest::addColumn<QColor>("centre");
        QTest::newRow("mask colour set") << true << platform::vbColor(kBackGreen);
        QTest::newRow("no mask colour") << false << platform::vbColor(kBlueMask);
    }

    void maskedPixelsShowTheBackColour()
    {
        QFETCH(bool, useMask);
        QFETCH(QColor, centre);
        QWidget host;
        host.resize(200, 100);
        auto *button = new platform::GraphicButton(&host, QStringLiteral("b"));
        button->setGeometry(0, 0, 100, 60);
        button->setBackColor(kBackGreen);
        button->setPictures(faceWithMaskedCentre(Qt::red), QImage(),
                            useMask ? std::optional<std::uint32_t>(kBlueMask) : std::nullopt);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // The centre of the picture lands on the centre of the button.
        QCOMPARE(pixelAt(button, QPoint(50, 30)), centre);
        // Away from the square the picture itself shows, not the back colour.
        QCOMPARE(pixelAt(button, QPoint(20, 30)), QColor(Qt::red));
        QCOMPARE(button->facePixmap().size(), QSize(100, 60));
    }

    void pressedPictureWhileHeld()
    {
        QWidget host;
        host.resize(200, 100);
        auto *button = new platform::GraphicButton(&host, QStringLiteral("b"));
        button->setGeometry(0, 0, 100, 60);
        button->setPictures(faceWithMaskedCentre(Qt::red), faceWithMaskedCentre(Qt::yellow),
                            kBlueMask);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        QCOMPARE(pixelAt(button, QPoint(20, 20)), QColor(Qt::red));
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 30));
        QVERIFY(button->isDown());
        QCOMPARE(pixelAt(button, QPoint(20, 20)), QColor(Qt::yellow));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 30));
        QCOMPARE(pixelAt(button, QPoint(20, 20)), QColor(Qt::red));
    }

    void onlyTheLeftButtonClicks_data()
    {
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<int>("clicks");
        QTest::newRow("left") << int(Qt::LeftButton) << 1;
        QTest::newRow("right") << int(Qt::RightButton) << 0;
        QTest::newRow("middle") << int(Qt::MiddleButton) << 0;
    }

    void onlyTheLeftButtonClicks()
    {
        QFETCH(int, mouseButton);
        QFETCH(int, clicks);
        ClickProbe probe;
        QVERIFY(QTest::qWaitForWindowExposed(&probe.host));
        QPushButton *button = probe.button;
        const int &clicked = probe.clicks;
        QTest::mouseClick(button, Qt::MouseButton(mouseButton), {}, QPoint(50, 30));
        QCOMPARE(clicked, clicks);
    }

    void keysPressTheFocusedButton_data()
    {
        QTest::addColumn<bool>("graphic");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        for (const bool graphic : {true, false}) {
            const char *kind = graphic ? "graphical" : "standard";
            QTest::addRow("%s, space", kind) << graphic << int(Qt::Key_Space) << 0 << 1;
            QTest::addRow("%s, Return", kind) << graphic << int(Qt::Key_Return) << 0 << 1;
            QTest::addRow("%s, keypad Enter", kind)
                << graphic << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
            QTest::addRow("%s, letter", kind) << graphic << int(Qt::Key_A) << 0 << 0;
        }
    }

    void keysPressTheFocusedButton()
    {
        QFETCH(bool, graphic);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        ClickProbe probe(graphic);
        QVERIFY(QTest::qWaitForWindowExposed(&probe.host));
        probe.button->setFocus();
        QTest::keyClick(probe.button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(probe.clicks, clicks);
    }

    // A hidden or disabled button runs no handler, whichever way it is
    // pressed; a shown, enabled one runs it once.
    void onlyAClickableButtonClicks_data()
    {
        QTest::addColumn<bool>("graphic");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("clicks");
        const char *states[] = {"shown", "hidden", "on a hidden panel", "disabled",
                                "on a disabled panel"};
        const char *routes[] = {"screen reader's press", "click()", "animateClick()",
                                "access key"};
        for (const bool graphic : {true, false}) {
            for (const char *state : states) {
                for (const char *route : routes) {
                    QTest::addRow("%s, %s, %s", graphic ? "graphical" : "standard", state, route)
                        << graphic << QString::fromLatin1(state) << QString::fromLatin1(route)
                        << (qstrcmp(state, "shown") == 0 ? 1 : 0);
                }
            }
        }
    }

    void onlyAClickableButtonClicks()
    {
        QFETCH(bool, graphic);
        QFETCH(QString, state);
        QFETCH(QString, route);
        QFETCH(int, clicks);
        ClickProbe probe(graphic);
        QVERIFY(QTest::qWaitForWindowActive(&probe.host));
        QPushButton *button = probe.button;
        if (state == QLatin1String("hidden"))
            button->hide();
        else if (state == QLatin1String("on a hidden panel"))
            probe.panel->hide();
        else if (state == QLatin1String("disabled"))
            button->setEnabled(false);
        else if (state == QLatin1String("on a disabled panel"))
            probe.panel->setEnabled(false);

        if (route == QLatin1String("screen reader's press")) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
            QVERIFY(iface && iface->actionInterface());
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else if (route == QLatin1String("click()")) {
            button->click();
        } else if (route == QLatin1String("animateClick()")) {
            button->animateClick();
        } else {
            QTest::keyClick(&probe.host, Qt::Key_P, Qt::AltModifier);
        }
        // A press shown on the button ends with its click.
        QTRY_VERIFY(!button->isDown());
        QCOMPARE(probe.clicks, clicks);
    }

    void twipsAtTheScreensDpi()
    {
        // Offscreen screens report 96 DPI: 15 twips a pixel.
        QCOMPARE(platform::twipsToPixels(15240), 1016);
        QCOMPARE(platform::twipsToPixels(-480), -32);
        QCOMPARE(platform::twipsRect(360, 4680, 5175, 735), QRect(24, 312, 345, 49));
    }

    void coloursHaveRedInTheLowByte_data()
    {
        QTest::addColumn<uint>("bgr");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << 0xFFu << QColor(255, 0, 0);
        QTest::newRow("yellow") << 0xFFFFu << QColor(255, 255, 0);
        QTest::newRow("orange") << 0x80FFu << QColor(255, 128, 0);
        QTest::newRow("light blue") << 0xFF8080u << QColor(128, 128, 255);
        QTest::newRow("magenta") << 0xFF00FFu << QColor(255, 0, 255);
    }

    void coloursHaveRedInTheLowByte()
    {
        QFETCH(uint, bgr);
        QFETCH(QColor, colour);
        QCOMPARE(platform::vbColor(bgr), colour);
        QCOMPARE(platform::toVbColor(colour), std::uint32_t(bgr));
    }

    // Widths are taken from the font at hand, so that each row breaks where
    // it says whatever face stands in for the design font.
    void labelLinesBreakAsTheClassicDesktop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widthOf");
        QTest::addColumn<QStringList>("lines");
        const QString description =
            QStringLiteral("Учитель немецкого языка Дервинова Ливрана Кродиновна");
        QTest::newRow("breaks at blanks")
            << description << QStringLiteral("Учитель немецкого языка")
            << QStringList{QStringLiteral("Учитель немецкого языка"),
                           QStringLiteral("Дервинова Ливрана"), QStringLiteral("Кродиновна")};
        QTest::newRow("no break after a hyphen")
            << QStringLiteral("Как по-английски") << QStringLiteral("по-английски")
            << QStringList{QStringLiteral("Как"), QStringLiteral("по-английски")};
        QTest::newRow("blanks at a break vanish")
            << QStringLiteral("один    два") << QStringLiteral("один")
            << QStringList{QStringLiteral("один"), QStringLiteral("два")};
        QTest::newRow("leading blanks stay")
            << QStringLiteral("  https://example.org") << QStringLiteral("  https://example.org")
            << QStringList{QStringLiteral("  https://example.org")};
        QTest::newRow("trailing blanks dropped")
            << QStringLiteral("слово   ") << QStringLiteral("слово")
            << QStringList{QStringLiteral("слово")};
        QTest::newRow("CR") << QStringLiteral("один\rдва") << QStringLiteral("один два три")
                            << QStringList{QStringLiteral("один"), QStringLiteral("два")};
        QTest::newRow("LF") << QStringLiteral("один\nдва") << QStringLiteral("один два три")
                            << QStringList{QStringLiteral("один"), QStringLiteral("два")};
        QTest::newRow("CRLF is one break")
            << QStringLiteral("один\r\nдва") << QStringLiteral("один два три")
            << QStringList{QStringLiteral("один"), QStringLiteral("два")};
        QTest::newRow("LF CR are two breaks")
            << QStringLiteral("один\n\rдва") << QStringLiteral("один два три")
            << QStringList{QStringLiteral("один"), QString(), QStringLiteral("два")};
        QTest::newRow("break then wrap")
            << QStringLiteral("а\r\nДервинова Ливрана") << QStringLiteral("Дервинова")
            << QStringList{QStringLiteral("а"), QStringLiteral("Дервинова"),
                           QStringLiteral("Ливрана")};
        QTest::newRow("a word wider than the line")
            << QStringLiteral("Кродиновна") << QStringLiteral("Кродин")
            << QStringList{QStringLiteral("Кродин"), QStringLiteral("овна")};
        QTest::newRow("a wide word starts a line of its own")
            << QStringLiteral("я Кродиновна") << QStringLiteral("Кродин")
            << QStringList{QStringLiteral("я"), QStringLiteral("Кродин"), QStringLiteral("овна")};
        QTest::newRow("words follow a broken word's end")
            << QStringLiteral("шшшшшшшшш и") << QStringLiteral("шшшшшш")
            << QStringList{QStringLiteral("шшшшшш"), QStringLiteral("шшш и")};
        QTest::newRow("empty") << QString() << QStringLiteral("слово") << QStringList{};
    }

    void labelLinesBreakAsTheClassicDesktop()
    {
        QFETCH(QString, text);
        QFETCH(QString, widthOf);
        QFETCH(QStringList, lines);
        const QFontMetrics metrics(labelFont());
        QCOMPARE(platform::labelLines(text, metrics, metrics.horizontalAdvance(widthOf)), lines);
    }

    // Lines follow each other at the font's height, with no leading: the
    // third line of a label three such steps high is drawn whole, exactly
    // as it looks as a first line. A label cut short shows the part of its
    // last line that lies inside it.
    void lastLineShowsItsVisibleRows_data()
    {
        QTest::addColumn<int>("shortBy");
        QTest::newRow("three steps high") << 0;
        QTest::newRow("one pixel short") << 1;
        QTest::newRow("half a line short") << QFontMetrics(labelFont()).ascent() / 2;
    }

    void lastLineShowsItsVisibleRows()
    {
        QFETCH(int, shortBy);
        const QFontMetrics metrics(labelFont());
        const int step = metrics.ascent() + metrics.descent();
        const int width = 200;
        LabelProbe three(QStringLiteral("Один\nДва\nТри дуб"), QSize(width, 3 * step - shortBy));
        LabelProbe one(QStringLiteral("Три дуб"), QSize(width, step));
        QVERIFY(QTest::qWaitForWindowExposed(&three.host));
        QVERIFY(QTest::qWaitForWindowExposed(&one.host));
        const QImage drawn = three.image();
        const QImage alone = one.image();

        int inkRows = 0;
        for (int y = 0; 2 * step + y < drawn.height(); ++y) {
            for (int x = 0; x < width; ++x) {
                QCOMPARE(drawn.pixel(x, 2 * step + y), alone.pixel(x, y));
            }
            inkRows += hasInk(alone, y) ? 1 : 0;
        }
        QVERIFY(inkRows > 0);
    }

    void labelKeepsItsAlignment_data()
    {
        QTest::addColumn<int>("horizontal");
        QTest::newRow("left") << int(Qt::AlignLeft);
        QTest::newRow("centred") << int(Qt::AlignHCenter);
        QTest::newRow("right") << int(Qt::AlignRight);
    }

    void labelKeepsItsAlignment()
    {
        QFETCH(int, horizontal);
        const QFontMetrics metrics(labelFont());
        const int step = metrics.ascent() + metrics.descent();
        // Two lines of different lengths, each placed on its own.
        LabelProbe probe(QStringLiteral("Ливрана\nя"), QSize(300, 2 * step),
                         Qt::Alignment(horizontal));
        QVERIFY(QTest::qWaitForWindowExposed(&probe.host));
        const QImage image = probe.image();
        for (int line = 0; line < 2; ++line) {
            const auto [first, last] = inkColumns(image.copy(0, line * step, 300, step));
            QVERIFY(first >= 0);
            const int leftGap = first;
            const int rightGap = 299 - last;
            if (horizontal == Qt::AlignLeft)
                QVERIFY2(leftGap <= 3, qPrintable(QString::number(leftGap)));
            else if (horizontal == Qt::AlignRight)
                QVERIFY2(rightGap <= 3, qPrintable(QString::number(rightGap)));
            else
                QVERIFY2(qAbs(leftGap - rightGap) <= 3,
                         qPrintable(QStringLiteral("%1 %2").arg(leftGap).arg(rightGap)));
        }
    }

    // Layouts get the height the label draws.
    void heightForWidthCountsTheDrawnLines()
    {
        const QString caption =
            QStringLiteral("Учитель немецкого языка Дервинова Ливрана Кродиновна");
        LabelProbe probe(caption, QSize(100, 100));
        probe.label->setSingleBorder(true);
        const QFontMetrics metrics(labelFont());
        const int step = metrics.ascent() + metrics.descent();
        // The border takes a pixel on each side.
        const int width = metrics.horizontalAdvance(QStringLiteral("Учитель немецкого языка")) + 2;
        QCOMPARE(probe.label->heightForWidth(width), 3 * step + 2);
        QCOMPARE(probe.label->sizeHint(), QSize(metrics.horizontalAdvance(caption) + 2, step + 2));
        // Captions stay the text set, line breaks and all.
        probe.label->setCaption(QStringLiteral("а\r\nб"));
        QCOMPARE(probe.label->Caption(), QStringLiteral("а\r\nб"));
        QCOMPARE(probe.label->heightForWidth(width), 2 * step + 2);
    }

    void ovalIsAnOutlineOnly()
    {
        QWidget host;
        host.resize(200, 200);
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, Qt::black);
        host.setPalette(pal);
        auto *shape = new platform::Shape(&host, QStringLiteral("s"));
        shape->setGeometry(10, 10, 100, 60);
        shape->setBorderColor(0xFFFF);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage image = host.grab().toImage();
        // Inside: what lies behind shows; on the outline's left end: yellow.
        QCOMPARE(image.pixelColor(60, 40), QColor(Qt::black));
        const QColor edge = image.pixelColor(10, 40);
        QVERIFY2(edge.red() > 100 && edge.green() > 100 && edge.blue() < 60,
                 qPrintable(edge.name()));
        QVERIFY(shape->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
