#pragma once
// Shared pieces of the quiz window's tests: question files written as the
// program finds them (Windows-1251 bytes in the current directory), a fresh
// Form1 per test on fake services, and scripted draws.

#include "controls.h"
#include "fakeservices.h"
#include "testhelpers.h"
#include "form.h"
#include "form1.h"
#include "module1.h"
#include "runtimeerror.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace quiztest {

struct Record {
    QString question;
    QString answers[4];
    QString right;
};

// Record k of a plain test file: "Q<k>", answers "A<k>.1" to "A<k>.4", and
// the right answer cycling through 1 to 4.
inline Record plainRecord(int k)
{
    Record r;
    r.question = QStringLiteral("Q%1").arg(k);
    for (int i = 0; i < 4; ++i)
        r.answers[i] = QStringLiteral("A%1.%2").arg(k).arg(i + 1);
    r.right = QString::number(k % 4 + 1);
    return r;
}

inline QList<Record> plainRecords(int count = 26)
{
    QList<Record> records;
    for (int k = 0; k < count; ++k)
        records.append(plainRecord(k));
    return records;
}

inline QByteArray cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder(text);
    Q_ASSERT(!encoder.hasError());
    return bytes;
}

// One record a line, every text item in double quotes, CRLF line ends.
inline QByteArray fileBytes(const QList<Record> &records)
{
    QByteArray bytes;
    for (const Record &r : records) {
        QString line = QLatin1Char('"') + r.question + QLatin1Char('"');
        for (const QString &a : r.answers)
            line += QStringLiteral(",\"") + a + QLatin1Char('"');
        line += QLatin1Char(',') + r.right + QStringLiteral("\r\n");
        bytes += cp1251(line);
    }
    return bytes;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The random number that draws row r.
inline double drawOf(int row)
{
    return (row + 0.5) / 25.0;
}

// Everything a quiz test needs afresh: fake services, and a temporary
// working directory that becomes the current one.
class Bench {
public:
    Bench() : previousDir_(QDir::currentPath())
    {
        fakes = std::make_unique<fake::FakeServices>();
        QVERIFY(dir_.isValid());
        QVERIFY(QDir::setCurrent(dir_.path()));
    }
    ~Bench()
    {
        fake::destroyAllForms();
        QDir::setCurrent(previousDir_);
        fakes.reset();
    }
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    QString path(const QString &name) const { return dir_.filePath(name); }
    bool writeQuestions(const QList<Record> &records) const
    {
        return writeFile(path(QStringLiteral("vopros")), fileBytes(records));
    }
    bool copyQuestions(const QString &fixture) const
    {
        QFile::remove(path(QStringLiteral("vopros")));
        return QFile::copy(fixture, path(QStringLiteral("vopros")));
    }

    // Draws the given rows, one number each, in order.
    void scriptDraws(std::initializer_list<int> rows)
    {
        for (int row : rows)
            fakes->random.numbers.enqueue(drawOf(row));
    }

    // Loads and shows Form1 as the hand-over does, through a guard. The
    // first draw goes to row `hiddenRow`.
    Form1 &showForm(int hiddenRow = 0)
    {
        scriptDraws({hiddenRow});
        platform::guard([] { Form1::instance().Show(); });
        return Form1::instance();
    }

    std::unique_ptr<fake::FakeServices> fakes;

private:
    QTemporaryDir dir_;
    QString previousDir_;
};

// The record of a plain file that stands on the window now.
inline int shownRecord(const Form1 &form)
{
    const QString q = form.Label1->Caption();
    bool ok = false;
    const int k = q.mid(1).toInt(&ok);
    return q.startsWith(QLatin1Char('Q')) && ok ? k : -1;
}

inline void click(platform::GraphicButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void startGame(Form1 &form)
{
    form.mnuNashat->trigger();
}

// Ends the hint animation at once, so that it writes into no label.
inline void stopHint(Form1 &form)
{
    form.Timer3->fire();
}

}  // namespace quiztest
