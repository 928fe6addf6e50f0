// The sequential reader of comma-separated items: how a file's bytes split
// into items, how they are decoded, and how opening and reading fail.

#include "runtimeerror.h"
#include "seqinput.h"
#include "specialfile.h"
#include "testhelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using platform::RuntimeError;
using platform::SequentialFile;
namespace err = platform::err;
using fake::errorOf;

namespace {


// Opening with WriteOnly empties an existing file, so data rows that reuse one path never see
// bytes of the row before. The QFile closes on return, which puts the bytes on disk before the
// caller opens a reader on the path. A short write returns false.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Counts this process's descriptors by listing /proc/self/fd. The listing needs a descriptor of
// its own, so a single count means little; callers take one before and one after and compare the
// two. QDir::System is needed because entries for pipes and sockets are links to no real path,
// which QDir would otherwise leave out.
int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                .size());
}

// n items "i0".."i{n-1}", six to a line, CRLF line ends.
QByteArray numberedItems(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i) {
        bytes += "i" + QByteArray::number(i);
        // The last item always gets a line end and never a comma, so the file holds exactly n
        // complete items. For n = 8 the bytes are "i0,i1,i2,i3,i4,i5", CRLF, "i6,i7", CRLF; for n
        // = 0 the file is empty.
        bytes += (i % 6 == 5 || i == n - 1) ? "\r\n" : ",";
    }
    return bytes;
}

// Makes the same check at run time as decoderIsAvailable(), so the row "byte 0x98" in items_data()
// holds with either decoder.
QString cp1251Replacement()
{
    // What the reader's decoder makes of 0x98, the byte Windows-1251 leaves
    // undefined: Qt's codec (ICU) keeps it as the C1 control U+0098; the
    // iconv fallback gives the replacement character.
    return QStringDecoder("windows-1251").isValid() ? QString(QChar(0x0098))
                                                    : QString(QChar(0xFFFD));
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data is
// not a test: it fills the rows for the slot of the same name, which then runs once per row.
class TestSeqInput : public QObject {
    Q_OBJECT

private slots:
    void items_data();
    void items();
    void questionFile();
    void itemsPastTheEnd_data();
    void itemsPastTheEnd();
    void sparseTailIsNeverRead();
    void readsOnlyTheBlocksItNeeds();
    void longItems_data();
    void longItems();
    void longItemInFrontOfHugeTailStopsEarly();
    void decoderIsAvailable();
    void iconvFallbackAgreesWithQt();
    void missingFile();
    void directory();
    void notARegularFile_data();
    void notARegularFile();
    void unreadableFile();
    void readError();
    void closeLetsGoOfTheFile();
    void readAfterClose();

private:
    // One directory serves the whole run, as all tests run on the same object; it is removed with
    // the object. Each test that uses it has its own file name there, so tests don't disturb one
    // another.
    QTemporaryDir dir_;
};

// Each row gives a file's bytes and the complete list of its items. Completeness matters, because
// items() also demands that the read after the last listed item fails.
void TestSeqInput::items_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("one line") << QByteArray("a,b,c\n") << QStringList{"a", "b", "c"};
    QTest::newRow("no line end at the end") << QByteArray("a,b,c") << QStringList{"a", "b", "c"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // Blanks and line ends alone make no item, so the very first read must already report the end
    // of the file.
    QTest::newRow("blank lines only") << QByteArray("  \r\n\t\n\r") << QStringList{};

    QTest::newRow("quoted comma") << QByteArray("\"Hello, world\",x\n")
                                  << QStringList{"Hello, world", "x"};
    // Blanks and tabs are dropped at both ends of an unquoted item but kept within it: " c d "
    // gives "c d".
    QTest::newRow("blanks around") << QByteArray("  a  ,\tb\t, c d \n")
                                   << QStringList{"a", "b", "c d"};
    QTest::newRow("blanks kept inside quotes") << QByteArray("  \"  a  \"  ,b")
                                               << QStringList{"  a  ", "b"};

    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\nc\r\n") << QStringList{"a", "b", "c"};
    QTest::newRow("LF") << QByteArray("a\nb\nc\n") << QStringList{"a", "b", "c"};
    QTest::newRow("CR") << QByteArray("a\rb\rc\r") << QStringList{"a", "b", "c"};
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd")
                                     << QStringList{"a", "b", "c", "d"};
    // Only CR followed by LF is a pair. LF then CR leaves an empty line between the two items, and
    // empty lines give nothing.
    QTest::newRow("LF CR is two line ends, no item between") << QByteArray("a\n\rb")
                                                             << QStringList{"a", "b"};

    // A line end separates items just as a comma does, so records have no fixed relation to lines;
    // this row and the next show both directions.
    QTest::newRow("record over two lines")
        << QByteArray("Q,A1,A2\r\nA3,A4,2\r\n") << QStringList{"Q", "A1", "A2", "A3", "A4", "2"};
    QTest::newRow("two records on one line")
        << QByteArray("Q1,a,b,c,d,1,Q2,e,f,g,h,2\r\n")
        << QStringList{"Q1", "a", "b", "c", "d", "1", "Q2", "e", "f", "g", "h", "2"};

    QTest::newRow("empty lines between items are skipped")
        << QByteArray("a\n\n\r\n  \n\t\nb\n") << QStringList{"a", "b"};
    QTest::newRow("empty lines before the first item") << QByteArray("\r\n\r\na")
                                                       << QStringList{"a"};
    QTest::newRow("empty field between commas") << QByteArray("a,,b\n")
                                                << QStringList{"a", "", "b"};
    QTest::newRow("blank field between commas") << QByteArray("a, \t ,b\n")
                                                << QStringList{"a", "", "b"};
    // After a comma an item is due, and the line end closes it as empty. Without the comma, the
    // same line end would only finish "a".
    QTest::newRow("comma before LF is an empty item") << QByteArray("a,\nb\n")
                                                      << QStringList{"a", "", "b"};
    QTest::newRow("comma before CRLF is one empty item") << QByteArray("a,\r\nb")
                                                         << QStringList{"a", "", "b"};
    // The first LF closes the empty item due after the comma; the other two are then plain empty
    // lines and are skipped.
    QTest::newRow("comma then empty lines: one empty item")
        << QByteArray("a,\n\n\nb") << QStringList{"a", "", "b"};
    QTest::newRow("leading comma") << QByteArray(",a") << QStringList{"", "a"};
    // The end of the file, unlike a line end, doesn't close an empty item after a comma: "a,b,"
    // has two items, while "a,b," followed by LF and more text has an empty one in between.
    QTest::newRow("comma at the end of the file gives no item") << QByteArray("a,b,")
                                                                << QStringList{"a", "b"};
    QTest::newRow("comma and blanks at the end of the file") << QByteArray("a, \t")
                                                             << QStringList{"a"};
    QTest::newRow("quoted empty item") << QByteArray("\"\",x") << QStringList{"", "x"};

    // An opening quote starts an item even if nothing follows, so this gives one empty item where
    // a trailing comma would give none.
    QTest::newRow("lone double quote") << QByteArray("\"") << QStringList{""};
    QTest::newRow("lone double quote on its line")
        << QByteArray("\"\r\na,b") << QStringList{"", "a", "b"};
    // A quote opens a quoted item only as its first character after blanks; further in, it is
    // ordinary text and is kept.
    QTest::newRow("double quote inside an unquoted item")
        << QByteArray("say \"hi\" now,x") << QStringList{"say \"hi\" now", "x"};
    // The quote after "ab" ends the item's text, and "cd" is passed over up to the comma. Reading
    // then goes on with " ef", whose blank is dropped.
    QTest::newRow("text after the closing quote is skipped")
        << QByteArray("\"ab\"cd, ef,g") << QStringList{"ab", "ef", "g"};
    // The line end after the closing quote finishes "ab". The comma that opens the next line is
    // therefore a leading comma, with an empty item in front of it.
    QTest::newRow("closing quote, then the line end")
        << QByteArray("\"ab\"  \r\n,e") << QStringList{"ab", "", "e"};
    // Quotes protect commas but not line ends. The rest of the text starts a new, unquoted item,
    // so its closing quote stays as part of "second\"".
    QTest::newRow("quoted item ends at a line end")
        << QByteArray("\"first line\nsecond\",x\n")
        << QStringList{"first line", "second\"", "x"};
    QTest::newRow("quoted item without closing quote ends at the end of the file")
        << QByteArray("a,\"open, still") << QStringList{"a", "open, still"};

    // The explicit length 5 is needed: without it QByteArray would stop at the first NUL and the
    // row would test only "a".
    QTest::newRow("NUL byte") << QByteArray("a\0b,\0", 5)
                              << QStringList{u"a"_s + QChar(0) + u"b"_s, QString(QChar(0))};
    // 0x1A is among them, so it must not be taken as an end-of-file mark.
    QTest::newRow("control bytes are ordinary")
        << QByteArray("\x01\x1a\x0c,\x7f") << QStringList{"\x01\x1a\x0c", "\x7f"};
    QTest::newRow("byte 0x98") << QByteArray("x\x98y,\x98")
                               << QStringList{"x" + cp1251Replacement() + "y", cp1251Replacement()};
    QTest::newRow("Cyrillic")
        << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2,\xa8\xb8\xb9") << QStringList{u"Привет"_s, u"Ёё№"_s};
    QTest::newRow("quoted Cyrillic with a comma")
        << QByteArray("\"\xc4\xe0, \xea\xee\xed\xe5\xf7\xed\xee\",1")
        << QStringList{u"Да, конечно"_s, "1"};
}

void TestSeqInput::items()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const QString path = dir_.filePath(QStringLiteral("items"));
    QVERIFY(writeBytes(path, bytes));

    SequentialFile file(path);
    QStringList got;
    std::optional<RuntimeError> error;
    // Stops at the first failure, so that got holds just the items read before it and the message
    // below shows where reading broke off.
    for (qsizetype i = 0; i < expected.size() && !error; ++i)
        error = errorOf([&] { got << file.readItem(); });
    if (error)
        QFAIL(qPrintable(QStringLiteral("after %1: %2").arg(got.join(u'|'), error->description())));
    QCOMPARE(got, expected);

    // Catches surplus items, which comparing got with expected can't show, since the loop never
    // asks for more than expected.size().
    const auto past = errorOf([&] { file.readItem(); });
    QVERIFY2(past, "a further item was read");
    QCOMPARE(past->number(), err::InputPastEnd);
    QCOMPARE(past->description(), QStringLiteral("Input past end of file: '%1'").arg(path));
}

// A question file as it is prepared: Windows-1251, CRLF, quoted commas,
// records over two lines and two records on one line.
void TestSeqInput::questionFile()
{
    QFile expectedFile(QStringLiteral(FIXTURES_DIR "/seqinput/questions156.items"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(u'\n');
    // The expected items stand one per line in UTF-8. The line end after the last one makes
    // split() add an empty string, which is removed here; the size check below then guards against
    // a damaged fixture.
    expected.removeLast();
    QCOMPARE(expected.size(), 156);

    SequentialFile file(QStringLiteral(FIXTURES_DIR "/seqinput/questions156.txt"));
    QStringList got;
    for (int i = 0; i < 156; ++i)
        got << file.readItem();
    QCOMPARE(got, expected);
    // Literal values pin down a few items apart from the fixture pair. The first two contain
    // commas, so they come out whole only if the quotes were honoured.
    QCOMPARE(got.at(0), u"Как переводится, cat?"_s);
    QCOMPARE(got.at(1), u"кошка, собака"_s);
    QCOMPARE(got.at(24), u"Как переводится book?"_s);

    const auto past = errorOf([&] { file.readItem(); });
    QVERIFY(past);
    QCOMPARE(past->number(), err::InputPastEnd);
}

void TestSeqInput::itemsPastTheEnd_data()
{
    QTest::addColumn<int>("itemsInFile");
    QTest::addColumn<int>("failingRead");  // 0: the first 156 reads all succeed

    QTest::newRow("exactly 156, the 157th fails") << 156 << 157;
    QTest::newRow("155 fail at the 156th") << 155 << 156;
    QTest::newRow("157, 156 read") << 157 << 0;
    // An empty file still opens without error; it is the first read that fails.
    QTest::newRow("none") << 0 << 1;
}

void TestSeqInput::itemsPastTheEnd()
{
    QFETCH(int, itemsInFile);
    QFETCH(int, failingRead);
    const QString path = dir_.filePath(QStringLiteral("vopros"));
    QVERIFY(writeBytes(path, numberedItems(itemsInFile)));

    SequentialFile file(path);
    // With 155 items, reads 1 to 155 must succeed and read 156 must fail. With 157 items
    // failingRead is 0, so 156 reads are made and the last item is never asked for.
    const int reads = failingRead ? failingRead : 156;
    for (int i = 1; i <= reads; ++i) {
        QString item;
        const auto error = errorOf([&] { item = file.readItem(); });
        if (i == failingRead) {
            QVERIFY2(error, "the read past the last item succeeded");
            QCOMPARE(error->number(), err::InputPastEnd);
        } else {
            QVERIFY2(!error, qPrintable(error ? error->description() : QString()));
            // Reads count from 1 and item names from 0, so read 1 gives "i0".
            QCOMPARE(item, "i" + QString::number(i - 1));
        }
    }
}

void TestSeqInput::sparseTailIsNeverRead()
{
    const QString path = dir_.filePath(QStringLiteral("sparse"));
    const QByteArray head = numberedItems(156);
    QVERIFY(writeBytes(path, head));
    // Growing the file with truncate() adds a gigabyte that reads as NUL bytes but takes up no
    // disk space. The head ends in CRLF, so the 156th item is complete before the NULs begin.
    QVERIFY(::truncate(QFile::encodeName(path).constData(), head.size() + (1LL << 30)) == 0);
    QCOMPARE(QFileInfo(path).size(), head.size() + (1LL << 30));

    SequentialFile file(path);
    for (int i = 0; i < 156; ++i)
        QCOMPARE(file.readItem(), "i" + QString::number(i));
    // The head is only 696 bytes, so a reader that fetches small blocks on demand stays far below
    // this bound, while one that loads the file or looks ahead to its end exceeds it.
    QVERIFY2(file.bytesRead() < 16 * 1024, qPrintable(QString::number(file.bytesRead())));
}

void TestSeqInput::readsOnlyTheBlocksItNeeds()
{
    const QString path = dir_.filePath(QStringLiteral("many"));
    QVERIFY(writeBytes(path, numberedItems(20000)));

    SequentialFile file(path);
    // Opening alone must read nothing. The first item then costs exactly one block of 4096 bytes,
    // although the file is many blocks long.
    QCOMPARE(file.bytesRead(), 0LL);
    QCOMPARE(file.readItem(), QStringLiteral("i0"));
    QCOMPARE(file.bytesRead(), 4096LL);
}

void TestSeqInput::longItems_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("keptSize");  // -1: the item is refused

    // The limit counts bytes in the file, not characters of the result. It is 65536, as the
    // message checked in longItems() also says.
    const int limit = static_cast<int>(SequentialFile::kMaxItemBytes);
    const QByteArray atLimit(limit, 'x');
    // Blanks in front of an item don't count towards its size; the two here would otherwise push
    // it over the limit.
    QTest::newRow("unquoted at the limit") << QByteArray("  " + atLimit + ",y") << limit;
    QTest::newRow("unquoted over the limit") << QByteArray(atLimit + "x,y") << -1;
    // Blanks after the first character do count, even though they would be trimmed from the end: 1
    // + 65536 bytes is one too many.
    QTest::newRow("blanks count inside an item")
        << QByteArray("x" + QByteArray(limit, ' ') + ",y") << -1;
    // Both quotes count: 65534 characters and 2 quotes make 65536 bytes, just allowed. In the next
    // row, 65536 characters and 2 quotes are refused.
    QTest::newRow("quoted at the limit, quotes included")
        << QByteArray("\"" + QByteArray(limit - 2, 'x') + "\",y") << limit - 2;
    QTest::newRow("quoted over the limit") << QByteArray("\"" + atLimit + "\",y") << -1;
    // The text skipped after a closing quote counts as well, so a one-character item is refused
    // for its tail.
    QTest::newRow("long tail after the closing quote")
        << QByteArray("\"x\"" + atLimit + ",y") << -1;
}

void TestSeqInput::longItems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, keptSize);
    const QString path = dir_.filePath(QStringLiteral("long"));
    QVERIFY(writeBytes(path, bytes));

    SequentialFile file(path);
    QString item;
    const auto error = errorOf([&] { item = file.readItem(); });
    if (keptSize >= 0) {
        QVERIFY2(!error, qPrintable(error ? error->description() : QString()));
        QCOMPARE(item, QString(keptSize, u'x'));
        // Reading "y" shows that an item at the limit leaves the reader at the start of the next
        // one, with nothing lost or left over.
        QCOMPARE(file.readItem(), QStringLiteral("y"));
    } else {
        QVERIFY(error);
        QCOMPARE(error->number(), err::DeviceIO);
        QCOMPARE(error->description(),
                 QStringLiteral("Device I/O error: item 1 of '%1' is longer than 65536 bytes")
                     .arg(path));
    }
}

// A short file followed by a gigabyte of NUL bytes: the 156th item would run
// into the NULs; the reader gives up at the item limit, not at the end.
void TestSeqInput::longItemInFrontOfHugeTailStopsEarly()
{
    const QString path = dir_.filePath(QStringLiteral("short-sparse"));
    const QByteArray head = numberedItems(155);
    QVERIFY(writeBytes(path, head));
    // The head ends in a line end, so the NULs start an item of their own. As NUL is an ordinary
    // byte, that item has no separator to end it before the limit.
    QVERIFY(::truncate(QFile::encodeName(path).constData(), head.size() + (1LL << 30)) == 0);

    SequentialFile file(path);
    for (int i = 0; i < 155; ++i)
        file.readItem();
    const auto error = errorOf([&] { file.readItem(); });
    QVERIFY(error);
    QCOMPARE(error->number(), err::DeviceIO);
    QVERIFY(error->description().contains(QStringLiteral("item 156")));
    // Allows for the head, one item of full length and three blocks of slack, which is tiny beside
    // the gigabyte behind them.
    QVERIFY(file.bytesRead() < qint64(SequentialFile::kMaxItemBytes) + 3 * 4096 + head.size());
}

void TestSeqInput::decoderIsAvailable()
{
    // Not a requirement (there is an iconv fallback), but the Qt build this
    // program is made with has the codec; a change here changes what 0x98
    // becomes.
    QVERIFY(QStringDecoder("windows-1251").isValid());
}

void TestSeqInput::iconvFallbackAgreesWithQt()
{
    QStringDecoder qt("windows-1251", QStringConverter::Flag::Stateless);
    if (!qt.isValid())
        QSKIP("Qt has no Windows-1251 codec here; nothing to compare with");
    QByteArray all;
    // 0x98 is left out because the two decoders treat it differently; the next check covers it for
    // iconv alone.
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            all.append(static_cast<char>(b));
    QCOMPARE(platform::detail::decodeCp1251WithIconv(all), qt.decode(all));
    // The literal is split because "b" is a hex digit and would otherwise become part of the \x98
    // escape. The "b" in the result shows that decoding carries on after the undefined byte.
    QCOMPARE(platform::detail::decodeCp1251WithIconv(QByteArray("a\x98" "b")),
             u"a"_s + QChar(0xFFFD) + u"b"_s);
    QCOMPARE(platform::detail::decodeCp1251WithIconv(QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")),
             u"Привет"_s);
}

void TestSeqInput::missingFile()
{
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(here.path()));
    const auto error = errorOf([] { SequentialFile file(QStringLiteral("vopros")); });
    // Goes back before any check, because a failing QVERIFY returns at once and would leave later
    // tests in a directory that is about to be deleted.
    QDir::setCurrent(previous);

    QVERIFY(error);
    QCOMPARE(error->number(), err::FileNotFound);
    // The message gives the name as it was passed and, in brackets, the absolute path, which shows
    // where a relative name was looked up.
    QCOMPARE(error->description(), QStringLiteral("File not found: 'vopros' (%1)")
                                        .arg(QDir(here.path()).absoluteFilePath("vopros")));
}

void TestSeqInput::directory()
{
    const QString path = dir_.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(path));
    const int before = openDescriptors();
    const auto error = errorOf([&] { SequentialFile file(path); });
    QVERIFY(error);
    QCOMPARE(error->number(), err::PathFileAccess);
    QCOMPARE(error->description(),
             QStringLiteral("Path/File access error: '%1' is a directory").arg(path));
    // The system lets a directory be opened for reading, so a refusal may come after a descriptor
    // was obtained; the equal count shows that none is left behind.
    QCOMPARE(openDescriptors(), before);
}

// Only a regular file is read, or a link to one; anything else is refused
// when it is opened, before a read could wait on it.
void TestSeqInput::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");  // what the path is; empty: read
    QTest::newRow("a named pipe held open by a writer") << "pipe" << "a named pipe";
    QTest::newRow("a link to a named pipe") << "link to a pipe" << "a named pipe";
    QTest::newRow("/dev/null") << "/dev/null" << "a device";
    QTest::newRow("a link to /dev/zero") << "link to /dev/zero" << "a device";
    QTest::newRow("a socket") << "socket" << "a socket";
    QTest::newRow("a link to a folder") << "link to a folder" << "a directory";
    QTest::newRow("a link to a regular file") << "link to a file" << QString();
}

void TestSeqInput::notARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QTemporaryDir here;
    QVERIFY(here.isValid());
    QString path = here.filePath(QStringLiteral("vopros"));
    const QString other = here.filePath(QStringLiteral("elsewhere"));
    fake::SpecialFile held;
    // The outer optional tells whether place() deals with this kind at all, the bool inside
    // whether it succeeded. Kinds it doesn't deal with are a link to a file, made below, or a path
    // used as it stands, such as /dev/null.
    if (const std::optional<bool> made = held.place(kind, path, other)) {
        QVERIFY(*made);
    } else if (kind == "link to a file") {
        QVERIFY(writeBytes(other, "a,b\n"));
        QVERIFY(QFile::link(other, path));
    } else {
        path = kind;
    }

    // Counted after the special file is set up, so that descriptors kept by held appear in both
    // counts.
    const int before = openDescriptors();
    // The reader is built inside the lambda but must outlive it, since the accepted row goes on to
    // read from it.
    std::optional<SequentialFile> file;
    const auto error = errorOf([&] { file.emplace(path); });
    if (refusal.isEmpty()) {
        QVERIFY2(!error, qPrintable(error ? error->description() : QString()));
        QCOMPARE(file->readItem(), QStringLiteral("a"));
        QCOMPARE(file->readItem(), QStringLiteral("b"));
        // The accepted row ends here, with the reader still open; the descriptor count below
        // applies to refusals only.
        return;
    }
    QVERIFY(error);
    QCOMPARE(error->number(), err::PathFileAccess);
    QCOMPARE(error->description(),
             QStringLiteral("Path/File access error: '%1' is %2").arg(path, refusal));
    QCOMPARE(openDescriptors(), before);
}

void TestSeqInput::unreadableFile()
{
    // Permission bits don't stop root, so the open would succeed and there would be no error to
    // check.
    if (::geteuid() == 0)
        QSKIP("running as root, which may read any file");
    const QString path = dir_.filePath(QStringLiteral("secret"));
    QVERIFY(writeBytes(path, "a,b\n"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    const auto error = errorOf([&] { SequentialFile file(path); });
    QVERIFY(error);
    QCOMPARE(error->number(), err::PermissionDenied);
    QCOMPARE(error->description(), QStringLiteral("Permission denied: '%1'").arg(path));
}

void TestSeqInput::readError()
{
    // Reading the start of one's own address space fails with EIO.
    std::optional<SequentialFile> file;
    // The open has to succeed here, so that the error below can only come from the first read.
    if (errorOf([&] { file.emplace(QStringLiteral("/proc/self/mem")); }))
        QSKIP("/proc/self/mem cannot be opened here");
    const auto error = errorOf([&] { file->readItem(); });
    QVERIFY(error);
    QCOMPARE(error->number(), err::DeviceIO);
    QVERIFY2(error->description().startsWith(QStringLiteral("Device I/O error: '/proc/self/mem': ")),
             qPrintable(error->description()));
}

void TestSeqInput::closeLetsGoOfTheFile()
{
    const QString path = dir_.filePath(QStringLiteral("held"));
    QVERIFY(writeBytes(path, "a,b\n"));
    const int before = openDescriptors();
    {
        SequentialFile file(path);
        QCOMPARE(openDescriptors(), before + 1);
        QCOMPARE(file.readItem(), QStringLiteral("a"));
        file.close();
        QCOMPARE(openDescriptors(), before);
        // A second close() must do no harm, and neither must the destructor that follows it; the
        // count after the block checks both.
        file.close();
    }
    QCOMPARE(openDescriptors(), before);
    {
        // This time close() is never called, so the destructor alone has to give the descriptor
        // back.
        SequentialFile file(path);
        QCOMPARE(openDescriptors(), before + 1);
    }
    QCOMPARE(openDescriptors(), before);
}

void TestSeqInput::readAfterClose()
{
    const QString path = dir_.filePath(QStringLiteral("closed"));
    QVERIFY(writeBytes(path, "a,b\n"));
    SequentialFile file(path);
    file.close();
    // Both items are still unread, and the error must be BadFileName rather than InputPastEnd: a
    // closed reader is not the same as one at its end.
    const auto error = errorOf([&] { file.readItem(); });
    QVERIFY(error);
    QCOMPARE(error->number(), err::BadFileName);
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The .moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSeqInput)
#include "tst_seqinput.moc"
