// Graphical buttons: pictures centred and cut to the button, the mask
// colour's exact pixels showing the back colour, the pressed picture while
// held; labels and the oval as drawn.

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
