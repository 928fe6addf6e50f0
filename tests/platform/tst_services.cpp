// The real services' own rules: the font list's names.

#include "services.h"

#include <QSet>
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
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
