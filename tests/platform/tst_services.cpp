// The real services' own rules: the font list's names, and Qt's texts in
// the program's language.

#include "language.h"
#include "services.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

class TestServices : public QObject {
    Q_OBJECT

private slots:
    void plainFamilyNames_data()
    {
        QTest::addColumn<QStringList>("qt");
        QTest::addColumn<QStringList>("plain");
        QTest::newRow("no fonts") << QStringList{} << QStringList{};
        QTest::newRow("one foundry each")
            << QStringList{"Andika", "DejaVu Sans", "DejaVu Sans Mono"}
            << QStringList{"Andika", "DejaVu Sans", "DejaVu Sans Mono"};
        QTest::newRow("one family from two foundries")
            << QStringList{"Andika", "C059 [UKWN]", "C059 [urw]", "DejaVu Sans"}
            << QStringList{"Andika", "C059", "DejaVu Sans"};
        QTest::newRow("foundry names with blanks")
            << QStringList{"Nimbus Mono PS [urw]", "Nimbus Mono PS [URW ]", "Nimbus Sans [UKWN]"}
            << QStringList{"Nimbus Mono PS", "Nimbus Sans"};
        QTest::newRow("a family whose name starts like another's")
            << QStringList{"Nimbus Sans [urw]", "Nimbus Sans [UKWN]", "Nimbus Sans Narrow [urw]",
                           "Nimbus Sans Narrow [UKWN]"}
            << QStringList{"Nimbus Sans", "Nimbus Sans Narrow"};
        QTest::newRow("brackets that are no foundry stay")
            << QStringList{"Odd [Name] Sans", "[Bracketed]"}
            << QStringList{"Odd [Name] Sans", "[Bracketed]"};
    }

    // Each family once, by its own name, in Qt's order.
    void plainFamilyNames()
    {
        QFETCH(QStringList, qt);
        QFETCH(QStringList, plain);
        QCOMPARE(platform::plainFamilyNames(qt), plain);
    }

    void machineFontListNamesEachFamilyOnce()
    {
        const platform::FontList *fonts = platform::realServices().fonts;
        QVERIFY(fonts->count() > 0);
        QSet<QString> seen;
        for (int i = 0; i < fonts->count(); ++i) {
            const QString name = fonts->name(i);
            QVERIFY2(!name.isEmpty(), qPrintable(QString::number(i)));
            QVERIFY2(!name.contains(QStringLiteral(" [")), qPrintable(name));
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
        }
        QCOMPARE(fonts->name(fonts->count()), QString());
    }

    void standardButtonsSpeakRussian_data()
    {
        QTest::addColumn<bool>("translationThere");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("ok");
        // Qt's Russian translation keeps OK as it is.
        QTest::newRow("Qt's translation, C locale")
            << true << "C" << "&Да" << "&Нет" << "OK";
        QTest::newRow("Qt's translation, English locale")
            << true << "en_GB" << "&Да" << "&Нет" << "OK";
        QTest::newRow("no translation file: Qt's own texts")
            << false << "C" << "&Yes" << "&No" << "OK";
    }

    void standardButtonsSpeakRussian()
    {
        QFETCH(bool, translationThere);
        QFETCH(QString, locale);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, ok);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QCOMPARE(platform::installTranslations(translationThere ? QString() : empty.path()),
                 translationThere);
        QLocale::setDefault(before);

        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
        QCOMPARE(box.button(QMessageBox::No)->text(), no);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), ok);
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
