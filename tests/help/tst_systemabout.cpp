// The stand-in for the system's about box: what it shows, that it is modal
// and owned by the window passed, and that show() returns once it is closed.

#include "systemabout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

struct Seen {
    bool found = false;
    QString appName, otherText;
    QImage icon;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    bool returnedEarly = false;
    bool closedByTest = false;
};

QIcon redIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

}  // namespace

class TestSystemAbout : public QObject {
    Q_OBJECT

    // Waits for the box to open, reads it and presses its OK button.
    void watch(Seen &seen, const bool &returned, int triesLeft = 500)
    {
        QTimer::singleShot(triesLeft == 500 ? 0 : 10, this, [this, &seen, &returned, triesLeft] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QLatin1String("systemAbout")) {
                if (triesLeft > 0 && !returned)
                    watch(seen, returned, triesLeft - 1);
                return;
            }
            seen.found = true;
            seen.returnedEarly = returned;
            if (auto *l = box->findChild<QLabel *>(QStringLiteral("appName")))
                seen.appName = l->text();
            if (auto *l = box->findChild<QLabel *>(QStringLiteral("otherText")))
                seen.otherText = l->text();
            if (auto *l = box->findChild<QLabel *>(QStringLiteral("icon")))
                seen.icon = l->pixmap().toImage();
            seen.modality = box->windowModality();
            seen.parent = box->parentWidget();
            seen.closedByTest = true;
            auto *buttons = box->findChild<QDialogButtonBox *>();
            if (buttons && buttons->button(QDialogButtonBox::Ok))
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            else
                box->reject();
        });
    }

private slots:
    void showsWhatItIsGiven_data()
    {
        QTest::addColumn<int>("owner");  // 0 none, 1 a window, 2 a control in a window
        QTest::newRow("owned by a window") << 1;
        QTest::newRow("owner given as a control") << 2;
        QTest::newRow("no owner") << 0;
    }

    void showsWhatItIsGiven()
    {
        QFETCH(int, owner);
        QWidget window;
        auto *control = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *given = owner == 0 ? nullptr : owner == 1 ? &window : control;

        Seen seen;
        bool returned = false;
        watch(seen, returned);
        platform::realSystemAbout().show(given, QStringLiteral("Знамерия"),
                                         QStringLiteral("Дервинов тарвил"), redIcon());
        returned = true;

        QVERIFY(seen.found);
        QVERIFY(seen.closedByTest);
        QVERIFY(!seen.returnedEarly);
        QCOMPARE(seen.appName, QStringLiteral("Знамерия"));
        QCOMPARE(seen.otherText, QStringLiteral("Дервинов тарвил"));
        QVERIFY(!seen.icon.isNull());
        QCOMPARE(seen.icon.pixelColor(seen.icon.rect().center()), QColor(Qt::red));
        if (owner == 0) {
            QCOMPARE(seen.parent, nullptr);
            QCOMPARE(seen.modality, Qt::ApplicationModal);
        } else {
            QCOMPARE(seen.parent, &window);
            QCOMPARE(seen.modality, Qt::WindowModal);
        }
        // The box is gone once show() has returned.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(!window.findChild<QDialog *>());
    }
};

QTEST_MAIN(TestSystemAbout)
#include "tst_systemabout.moc"
