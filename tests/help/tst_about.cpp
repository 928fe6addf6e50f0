// The about box: its texts, its keys, its single instance and its link.

#include "appinfo.h"
#include "controls.h"
#include "fakeservices.h"
#include "testhelpers.h"
#include "form.h"
#include "form2.h"
#include "frmabout.h"
#include "line.h"
#include "picturebox.h"
#include "registry.h"
#include "services.h"
#include "units.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The full text the box shows when no system information tool is registered. Three tests compare
// it whole with the recorded message, so a change of one letter's case fails them.
const QString kSysInfoMessage = QStringLiteral("System Information Is Unavailable At This Time");


// Counts by object name and visibility over the application's real top-level widgets, not through
// frmAbout::instance(), so a second box made some other way would be counted too. A hidden box is
// left out.
int visibleAboutBoxes()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAbout") && w->isVisible())
            ++n;
    return n;
}

}  // namespace

// Each test drives the real box through frmAbout::instance() and then reads what the program asked
// of the fakes: message boxes, started programs, exit statuses and unhandled errors. No real
// program starts and the test process does not end, because these requests are only recorded.
// existing() is the way to ask whether the box is still there; instance() hands out a box even
// after the last one was closed.
class TestAbout : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::FakeServices> fakes;

    // Opens the box as the help menu does and waits until it has the focus.
    bool open()
    {
        // Callers wrap open() in QVERIFY, which ends the test in the caller when the window does
        // not become active in time. A check placed in here would only leave this helper.
        frmAbout::instance().Show();
        return QTest::qWaitForWindowActive(&frmAbout::instance());
    }

    // Searches the whole child tree by object name and gives null when nothing matches. Most
    // callers use the result directly, so a renamed control must be renamed in the tests as well.
    QWidget *control(const QString &name)
    {
        return frmAbout::instance().findChild<QWidget *>(name);
    }

private slots:
    // Qt Test calls this before every test and every data row, so the recorded lists start empty
    // and a test can compare their sizes with exact numbers.
    void init() { fakes = std::make_unique<fake::FakeServices>(); }
    void cleanup()
    {
        // The forms go first, while the fakes are still in place, so that anything a form asks for
        // while it is being destroyed still finds them.
        fake::destroyAllForms();
        fakes.reset();
    }

    void textsAfterLoad()
    {
        QVERIFY(open());
        frmAbout &box = frmAbout::instance();
        QCOMPARE(box.windowTitle(), QStringLiteral("Знамерия"));
        // Reads the caption through the platform::Label type, because a plain QWidget has none. A
        // control of that name but another type would come back as null.
        auto text = [&](const char *name) {
            return box.findChild<platform::Label *>(QLatin1String(name))->Caption();
        };
        QCOMPARE(text("lblTitle"), QStringLiteral("Знамерия"));
        QCOMPARE(text("lblVersion"), QStringLiteral("Version 1.0.1"));
        // The caption is two spaces and then the address. The address comes from the program's own
        // function, so this check follows it when it changes.
        QCOMPARE(text("Label1"), QStringLiteral("  ") + platform::authorWebAddress());
        QCOMPARE(text("lblDescription"),
                 QStringLiteral("Учитель немецкого языка Дервинова Ливрана Кродиновна"));
        QCOMPARE(text("lblDisclaimer"), QStringLiteral("Сделал Дервинов Тарвил"));
        // The link keeps the ordinary pointer.
        QCOMPARE(control(QStringLiteral("Label1"))->cursor().shape(), Qt::ArrowCursor);
    }

    void windowAndLayout()
    {
        QVERIFY(open());
        frmAbout &box = frmAbout::instance();
        // No owner, no system menu, no close or size buttons, off the task bar.
        QCOMPARE(box.parentWidget(), nullptr);
        const Qt::WindowFlags flags = box.windowFlags();
        // windowType() cuts out just the type bits. Masking the flags with Qt::Tool would prove
        // nothing, since that constant contains the Qt::Window bit and the result is nonzero for
        // every window.
        QCOMPARE(box.windowType(), Qt::Tool);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        // The constant joins the minimise and maximise bits, so this demands that neither is set.
        QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
        // Nothing would bring it back from a minimise.
        QVERIFY(box.refusesMinimise());
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(box.minimumSize(), box.maximumSize());
        // Measured on the client area, not the outer window. There are 1440 twips to the inch, so
        // at 96 DPI a pixel is 15 twips and the size is 5730 / 15 = 382 by 3555 / 15 = 237 pixels.
        QCOMPARE(box.client()->size(),
                 QSize(platform::twipsToPixels(5730), platform::twipsToPixels(3555)));
        // geometry() leaves out the window frame, unlike pos(). At 96 DPI the expected corner is
        // 2340 / 15 = 156 across and 1935 / 15 = 129 down.
        QCOMPARE(box.geometry().topLeft(),
                 QPoint(platform::twipsToPixels(2340), platform::twipsToPixels(1935)));
        QVERIFY(!box.windowIcon().isNull());

        // The photograph box takes its picture's size inside its border.
        auto *pic = box.findChild<platform::PictureBox *>(QStringLiteral("picIcon"));
        QVERIFY(pic);
        QVERIFY(!pic->Picture().isNull());
        // The frame lies on both sides, hence twice its width in each direction: a 100 by 80
        // picture in a frame 2 pixels wide makes a box of 104 by 84.
        QCOMPARE(pic->size(), pic->Picture().size() + QSize(2, 2) * pic->frameWidth());
        QCOMPARE(pic->pos(), QPoint(platform::twipsToPixels(240), platform::twipsToPixels(240)));

        // The white rule lies just below the grey one.
        auto *white = box.findChild<platform::Line *>(QStringLiteral("Line1_0"));
        auto *grey = box.findChild<platform::Line *>(QStringLiteral("Line1_1"));
        QVERIFY(white && grey);
        // White and the grey below have three equal bytes, so these checks hold whichever way
        // round red and blue are stored.
        QCOMPARE(white->BorderColor(), 0xFFFFFFu);
        QCOMPARE(white->BorderWidth(), 2);
        QCOMPARE(grey->BorderColor(), 0x808080u);
        QCOMPARE(grey->BorderWidth(), 1);
        // y grows downwards in Qt, so the larger value is the lower line.
        QVERIFY(white->p1().y() > grey->p1().y());
        QVERIFY(white->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Focus starts on OK and moves OK, photograph, System Info.
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("cmdOK")));
        // Checks the chain itself before any key is sent, so a wrong tab order can be told apart
        // from a control that refuses the focus.
        QCOMPARE(control(QStringLiteral("cmdOK"))->nextInFocusChain(),
                 control(QStringLiteral("picIcon")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("picIcon")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("cmdSysInfo")));
        // The third Tab comes back to OK, which also shows that the link label is not a tab stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("cmdOK")));
    }

    // Escape closes the box from each of the three controls. Enter presses System Info only when
    // that button has the focus; on the photograph it counts as OK. The main and keypad Enter keys
    // have different Qt codes, so each gets its own rows.
    void keys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("sysInfo");  // pressed System Info rather than OK

        // Values must match the column types exactly. Qt Test turns the plain string into a
        // QString, but the key needs its cast, since the column is an int and not a Qt::Key.
        QTest::newRow("Esc on OK") << "cmdOK" << int(Qt::Key_Escape) << false;
        QTest::newRow("Esc on photo") << "picIcon" << int(Qt::Key_Escape) << false;
        QTest::newRow("Esc on System Info") << "cmdSysInfo" << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter on OK") << "cmdOK" << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter on OK") << "cmdOK" << int(Qt::Key_Enter) << false;
        QTest::newRow("Enter on photo") << "picIcon" << int(Qt::Key_Return) << false;
        QTest::newRow("Enter on System Info") << "cmdSysInfo" << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter on System Info")
            << "cmdSysInfo" << int(Qt::Key_Enter) << true;
    }

    void keys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, sysInfo);

        QVERIFY(open());
        // Sets the focus directly instead of tabbing, so these rows do not depend on the tab
        // order. The next check stops the test if the control did not take it.
        control(focus)->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control(focus));
        // The result is checked straight afterwards without waiting, so the key has to do its work
        // before keyClick returns.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        if (sysInfo) {
            // The launcher ran (no tool registered here) and the box stays.
            QCOMPARE(fakes->boxes.calls.size(), 1);
            QCOMPARE(fakes->boxes.calls[0].text, kSysInfoMessage);
            QVERIFY(frmAbout::existing() && frmAbout::existing()->isLoaded());
            QVERIFY(frmAbout::existing()->isVisible());
            QVERIFY(fakes->exit.statuses.isEmpty());
        } else {
            // The box closed without a message, and closing it also took it out of the list of
            // loaded forms.
            QVERIFY(fakes->boxes.calls.isEmpty());
            QVERIFY(!frmAbout::existing());
            QVERIFY(platform::Form::loadedForms().isEmpty());
            // It was the last window loaded.
            QCOMPARE(fakes->exit.statuses, QList<int>{0});
        }
        QVERIFY(fakes->errors.errors.isEmpty());
    }

    void screenReaderPresses_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("OK") << "cmdOK";
        QTest::newRow("System Info") << "cmdSysInfo";
        // The link is the row with the opposite expectation: it must offer no press action.
        QTest::newRow("link") << "Label1";
    }

    // A screen reader presses the shown buttons as a click does; the link
    // offers no press at all, so it opens only from the mouse.
    void screenReaderPresses()
    {
        QFETCH(QString, control);
        QVERIFY(open());
        // The test's variable "control" hides the member function of the same name, hence this->.
        // Qt keeps ownership of the returned interface, so it must not be deleted here.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(this->control(control));
        QVERIFY(iface);
        QAccessibleActionInterface *actions = iface->actionInterface();
        // A widget without actions may have no action interface at all, so the pointer is tested
        // before its names are read.
        const bool pressable =
            actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressable, control != QLatin1String("Label1"));
        // For the link the test ends here, after making sure that merely asking for its actions
        // started no program.
        if (!pressable) {
            QVERIFY(fakes->programs.calls.isEmpty());
            return;
        }
        actions->doAction(QAccessibleActionInterface::pressAction());
        if (control == QLatin1String("cmdOK")) {
            // Qt carries out this press as an animated click that finishes on a timer, after
            // doAction has returned. The box is therefore polled for, not checked at once.
            QTRY_VERIFY(!frmAbout::existing());
            QCOMPARE(fakes->exit.statuses, QList<int>{0});
        } else {
            QTRY_COMPARE(fakes->boxes.calls.size(), 1);
            QCOMPARE(fakes->boxes.calls[0].text, kSysInfoMessage);
            QVERIFY(frmAbout::existing() && frmAbout::existing()->isVisible());
        }
        QVERIFY(fakes->errors.errors.isEmpty());
    }

    // Covers each pairing of the two ways to press the button with a registered and an
    // unregistered tool.
    void systemInfoButton_data()
    {
        QTest::addColumn<bool>("byAltS");
        QTest::addColumn<bool>("toolRegistered");
        QTest::newRow("mouse click, no tool") << false << false;
        QTest::newRow("Alt+S, no tool") << true << false;
        QTest::newRow("mouse click, tool registered") << false << true;
        QTest::newRow("Alt+S, tool registered") << true << true;
    }

    // The box stays open whether the tool starts or the message shows.
    void systemInfoButton()
    {
        QFETCH(bool, byAltS);
        QFETCH(bool, toolRegistered);
        const QString tool = QStringLiteral("C:\\Tools\\msinfo32.exe");
        // Declared before the guard below, so it is destroyed after it: the services stop pointing
        // at the store before the store goes away.
        platform::Registry store;
        if (toolRegistered)
            store.setValue("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", platform::REG_SZ,
                           platform::registryBytes(tool) + '\0');
        platform::services().registry = &store;
        // A failed QVERIFY or QCOMPARE returns from the middle of the test. The destructor takes
        // the registry out again on those paths too, so the next row does not see this one's
        // store.
        struct Uninstall {
            ~Uninstall() { platform::services().registry = nullptr; }
        } uninstall;

        QVERIFY(open());
        if (byAltS)
            QTest::keyClick(&frmAbout::instance(), Qt::Key_S, Qt::AltModifier);
        else
            QTest::mouseClick(control(QStringLiteral("cmdSysInfo")), Qt::LeftButton);
        // An access key presses its button with a short visible push.
        if (toolRegistered) {
            // Polls, because the Alt+S press is still under way when keyClick returns.
            QTRY_COMPARE(fakes->programs.calls.size(), 1);
            QCOMPARE(fakes->programs.calls[0].commandLine, tool);
            // Differs from the link, which starts its program with style 2.
            QCOMPARE(fakes->programs.calls[0].windowStyle, 1);
            QVERIFY(fakes->boxes.calls.isEmpty());
        } else {
            QTRY_COMPARE(fakes->boxes.calls.size(), 1);
            QCOMPARE(fakes->boxes.calls[0].text, kSysInfoMessage);
            QCOMPARE(fakes->boxes.calls[0].title, platform::appTitle());
            QVERIFY(fakes->programs.calls.isEmpty());
        }
        // Holds for all four rows: the box is still shown, and neither an error nor an exit was
        // recorded.
        QVERIFY(frmAbout::existing() && frmAbout::existing()->isVisible());
        QVERIFY(fakes->errors.errors.isEmpty());
        QVERIFY(fakes->exit.statuses.isEmpty());
    }

    // The bordered line's text starts right inside its border, as on the
    // designed box, so that both of its lines fit in the border.
    void borderedTextStartsAtTheTop()
    {
        QVERIFY(open());
        frmAbout &box = frmAbout::instance();
        auto *label = box.findChild<platform::Label *>(QStringLiteral("lblDisclaimer"));
        QVERIFY(label);
        // Grabs only the label's rectangle out of the client area, so row 0 of the image is the
        // label's own top row and can be compared with its contentsRect().
        const QImage image = box.client()->grab(label->geometry()).toImage();
        // The first row, inside the border, with the green of the text.
        int firstInk = -1;
        // Leaves out two rows and three columns at each edge to keep the border out of the search.
        // The inner break leaves just the row; the test on firstInk in this loop's head ends the
        // search.
        for (int y = 2; y < image.height() - 2 && firstInk < 0; ++y) {
            for (int x = 3; x < image.width() - 3; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Green must stand out from both other colours. Pure green (0, 255, 0) counts,
                // while white (255, 255, 255) and mid grey (128, 128, 128) do not.
                if (c.green() > 160 && c.red() < 120 && c.blue() < 120) {
                    firstInk = y;
                    break;
                }
            }
        }
        // The search starts at row 2, so any row found passes and only the initial -1, no green
        // pixel at all, fails.
        QVERIFY(firstInk > 0);
        const QFontMetrics metrics(label->font());
        // The baseline lies one ascent below the top of the contents, and the glyph's top is
        // measured from the baseline, negative when above it. With a contents top of 1, an ascent
        // of 12 and a glyph top of -9, ink is expected at row 1 + 12 - 9 = 4.
        const int expected = label->contentsRect().top() + metrics.ascent() +
                             metrics.boundingRect(label->Caption().at(0)).top();
        QVERIFY2(qAbs(firstInk - expected) <= 2,
                 qPrintable(QStringLiteral("text starts at row %1, expected %2")
                                .arg(firstInk)
                                .arg(expected)));
    }

    // At their design sizes the wrapped texts break where the designed box
    // shows them, and the last line's baseline lies inside the label.
    void textsBreakIntoTheirDesignedLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("description")
            << QStringLiteral("lblDescription")
            << QStringList{QStringLiteral("Учитель немецкого языка"),
                           QStringLiteral("Дервинова Ливрана"), QStringLiteral("Кродиновна")};
        QTest::newRow("bordered line")
            << QStringLiteral("lblDisclaimer")
            << QStringList{QStringLiteral("Сделал Дервинов"), QStringLiteral("Тарвил")};
        // The address has to stay on one line, with its two leading spaces kept.
        QTest::newRow("link") << QStringLiteral("Label1")
                              << QStringList{QStringLiteral("  ") + platform::authorWebAddress()};
    }

    void textsBreakIntoTheirDesignedLines()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QVERIFY(open());
        auto *label = frmAbout::instance().findChild<platform::Label *>(name);
        QVERIFY(label);
        const QFontMetrics metrics(label->font());
        const QRect area = label->contentsRect();
        // Wraps with the label's own font and inner width, so a change to either shows up here as
        // different line breaks.
        QCOMPARE(platform::labelLines(label->Caption(), metrics, area.width()), lines);
        // Lines follow each other at ascent plus descent, without extra leading. Three lines with
        // an ascent of 12 and a descent of 3 put the last baseline at 2 * 15 + 12 = 42. The last
        // line's descent is not counted.
        const int lastBaseline =
            int(lines.size() - 1) * (metrics.ascent() + metrics.descent()) + metrics.ascent();
        QVERIFY2(lastBaseline <= area.height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(lastBaseline).arg(area.height())));
    }

    void showTwiceKeepsOne()
    {
        QVERIFY(open());
        frmAbout *first = &frmAbout::instance();
        // Showing it again neither makes a second box nor runs Load again.
        auto *title = first->findChild<platform::Label *>(QStringLiteral("lblTitle"));
        // Loading sets this caption, so the marker survives only if the second Show does not load
        // again.
        title->setCaption(QStringLiteral("marker"));
        frmAbout::instance().Show();
        QCOMPARE(&frmAbout::instance(), first);
        // Two separate counts: this one looks at the widgets on screen, the next at the program's
        // own list of loaded forms.
        QCOMPARE(visibleAboutBoxes(), 1);
        QCOMPARE(platform::Form::loadedForms().size(), 1);
        QCOMPARE(title->Caption(), QStringLiteral("marker"));
    }

    void reopenLoadsAfresh()
    {
        QVERIFY(open());
        auto *version = frmAbout::instance().findChild<platform::Label *>(QStringLiteral("lblVersion"));
        version->setCaption(QStringLiteral("stale"));
        QTest::mouseClick(control(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(!frmAbout::existing());
        // Carries out the pending deletions before the box is opened again. The version pointer
        // belongs to the old box and must not be used from here on, which is why the labels are
        // looked up afresh below.
        fake::flushDeletes();

        QVERIFY(open());
        frmAbout &again = frmAbout::instance();
        QCOMPARE(again.findChild<platform::Label *>(QStringLiteral("lblVersion"))->Caption(),
                 QStringLiteral("Version 1.0.1"));
        QCOMPARE(again.findChild<platform::Label *>(QStringLiteral("lblTitle"))->Caption(),
                 QStringLiteral("Знамерия"));
        QCOMPARE(again.windowTitle(), QStringLiteral("Знамерия"));
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("cmdOK")));
    }

    void linkStartsBrowserEveryClick()
    {
        QVERIFY(open());
        auto *link = control(QStringLiteral("Label1"));
        // This equals "Explorer.exe" followed directly by the label's whole caption, whose two
        // leading spaces separate program and address.
        const QString expected = QStringLiteral("Explorer.exe  ") + platform::authorWebAddress();
        for (int click = 1; click <= 3; ++click) {
            QTest::mouseClick(link, Qt::LeftButton);
            // The count must follow the clicks exactly: no click is swallowed because the link was
            // opened before, and none starts two programs.
            QCOMPARE(fakes->programs.calls.size(), click);
            QCOMPARE(fakes->programs.calls.last().commandLine, expected);
            QCOMPARE(fakes->programs.calls.last().windowStyle, 2);
        }
        QVERIFY(frmAbout::existing() && frmAbout::existing()->isVisible());
        QVERIFY(fakes->boxes.calls.isEmpty());
    }

    void messagesBelongToTheBox_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("System Info without a tool") << "cmdSysInfo";
        QTest::newRow("link that cannot be opened") << "Label1";
    }

    // Clicked while another window is active: the message is still the
    // box's, so that the keys come back to the box when it closes.
    void messagesBelongToTheBox()
    {
        QFETCH(QString, clicked);
        QVERIFY(open());
        Form2::instance().Show();
        QVERIFY(QTest::qWaitForWindowActive(&Form2::instance()));
        // Only the link row needs this. System Info has no registered tool here, so it shows its
        // message without trying to start a program.
        fakes->programs.fail = true;
        // The event goes straight to the control, so the other window can stay the active one. An
        // owner picked from the active window would then be the wrong one.
        QTest::mouseClick(control(clicked), Qt::LeftButton);
        QTRY_COMPARE(fakes->boxes.calls.size(), 1);
        QCOMPARE(fakes->boxes.calls[0].owner, static_cast<QWidget *>(&frmAbout::instance()));
    }

    void linkFailureIsReported()
    {
        QVERIFY(open());
        fakes->programs.fail = true;
        QTest::mouseClick(control(QStringLiteral("Label1")), Qt::LeftButton);

        // The fake records the attempt even though it fails, so this shows that the link tried
        // once and did not retry.
        QCOMPARE(fakes->programs.calls.size(), 1);
        QCOMPARE(fakes->boxes.calls.size(), 1);
        const fake::MessageBoxCall &call = fakes->boxes.calls[0];
        QCOMPARE(call.text,
                 QStringLiteral("Не удалось открыть веб-страницу:\r") + platform::authorWebAddress());
        QCOMPARE(call.style, platform::MsgStyle::OkOnly);
        QCOMPARE(call.title, platform::appTitle());
        // Nothing reached the default handler; the box and the program go on.
        QVERIFY(fakes->errors.errors.isEmpty());
        QVERIFY(fakes->exit.statuses.isEmpty());
        QVERIFY(frmAbout::existing() && frmAbout::existing()->isVisible());
    }
};

// Writes the main function, which creates the application object and runs the private slots. The
// moc output is included below it because a Q_OBJECT class defined in a .cpp file needs that.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
