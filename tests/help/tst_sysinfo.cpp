// The system information launcher: reading one registry value into a text,
// and the roads from the two registry values to a started tool or the
// message.

#include "fakeservices.h"
#include "registry.h"
#include "shell.h"
#include "sysinfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace platform;

Q_DECLARE_METATYPE(platform::DWORD)

namespace {

const QByteArray kFirstKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QByteArray kSecondKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const QString kMessage = QStringLiteral("System Information Is Unavailable At This Time");

QByteArray sz(const char *text)
{
    return QByteArray(text) + '\0';
}

// No value at all, as opposed to an empty one.
const QByteArray kAbsent;

bool writeScript(const QString &path, const QString &marker)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString windowsPath(const QString &localPath)
{
    return QStringLiteral("C:") + QString(localPath).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

}  // namespace

class TestSysInfo : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fakes = std::make_unique<fake::FakeServices>();
        store = std::make_unique<Registry>();
        services().registry = store.get();
    }
    void cleanup()
    {
        fakes.reset();
        store.reset();
    }

    void getKeyValue_data()
    {
        QTest::addColumn<DWORD>("type");
        QTest::addColumn<QByteArray>("data");   // kAbsent: no such value
        QTest::addColumn<QByteArray>("keyAsked");
        QTest::addColumn<DWORD>("granted");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("keyVal");

        const QString before = QStringLiteral("before");
        QTest::newRow("text with its terminating zero")
            << REG_SZ << sz("C:\\Tools") << kFirstKey << KEY_READ << false << true
            << QStringLiteral("C:\\Tools");
        QTest::newRow("text without a terminating zero")
            << REG_SZ << QByteArray("C:\\Tools") << kFirstKey << KEY_READ << false << true
            << QStringLiteral("C:\\Tools");
        QTest::newRow("text with two zero bytes at its end keeps one")
            << REG_SZ << QByteArray("abc\0\0", 5) << kFirstKey << KEY_READ << false << true
            << QString(QStringLiteral("abc") + QChar(0));
        QTest::newRow("Windows-1251 text")
            << REG_SZ << registryBytes(QStringLiteral("Знамерия")) + '\0' << kFirstKey
            << KEY_READ << false << true << QStringLiteral("Знамерия");
        QTest::newRow("exactly 1,024 bytes")
            << REG_SZ << QByteArray(1024, 'x') << kFirstKey << KEY_READ << false << true
            << QString(1024, QLatin1Char('x'));
        QTest::newRow("1,025 bytes do not fit")
            << REG_SZ << QByteArray(1025, 'x') << kFirstKey << KEY_READ << false << false
            << QString();
        QTest::newRow("data length 0") << REG_SZ << QByteArray("") << kFirstKey << KEY_READ
                                       << true << false << before;
        QTest::newRow("double word 0x105 loses its zero last byte")
            << REG_DWORD << QByteArray("\x05\x01\x00\x00", 4) << kFirstKey << KEY_READ << false
            << true << QStringLiteral("&h000105");
        QTest::newRow("double word 0") << REG_DWORD << QByteArray(4, '\0') << kFirstKey
                                       << KEY_READ << false << true << QStringLiteral("&h000000");
        QTest::newRow("double word 0x12345678, digits in upper case")
            << REG_DWORD << QByteArray("\x78\x56\x34\x12", 4) << kFirstKey << KEY_READ << false
            << true << QStringLiteral("&h12345678");
        QTest::newRow("double word 0xABCDEF01")
            << REG_DWORD << QByteArray("\x01\xEF\xCD\xAB", 4) << kFirstKey << KEY_READ << false
            << true << QStringLiteral("&hABCDEF01");
        QTest::newRow("expandable text keeps the value on entry")
            << REG_EXPAND_SZ << sz("%SystemRoot%\\msinfo32.exe") << kFirstKey << KEY_READ
            << false << true << before;
        QTest::newRow("binary keeps the value on entry")
            << REG_BINARY << QByteArray("\x01\x02", 2) << kFirstKey << KEY_READ << false << true
            << before;
        QTest::newRow("missing key") << REG_SZ << sz("x") << QByteArray("SOFTWARE\\Nowhere")
                                     << KEY_READ << false << false << QString();
        QTest::newRow("missing value") << REG_SZ << kAbsent << kFirstKey << KEY_READ << false
                                       << false << QString();
        QTest::newRow("no rights at all") << REG_SZ << sz("x") << kFirstKey << DWORD(0) << false
                                          << false << QString();
    }
    void getKeyValue()
    {
        QFETCH(DWORD, type);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, keyAsked);
        QFETCH(DWORD, granted);
        QFETCH(bool, raises);
        QFETCH(bool, result);
        QFETCH(QString, keyVal);

        store->addKey(kFirstKey);
        if (!data.isNull())
            store->setValue(kFirstKey, "PATH", type, data);
        store->setGrantedAccess(granted);

        QString value = QStringLiteral("before");
        bool got = !result;
        bool raised = false;
        try {
            got = GetKeyValue(HKEY_LOCAL_MACHINE, QString::fromLatin1(keyAsked),
                              QStringLiteral("PATH"), value);
        } catch (const RuntimeError &e) {
            raised = true;
            QCOMPARE(e.number(), err::InvalidCall);
        }
        QCOMPARE(raised, raises);
        if (!raises)
            QCOMPARE(got, result);
        QCOMPARE(value, keyVal);
        // Every way out closes the key.
        QCOMPARE(store->openHandleCount(), 0);
    }

    // Each row sets up the two values (kAbsent for none), the files that
    // exist and whether starting fails, and gives what must follow.
    void startSysInfo_data()
    {
        QTest::addColumn<DWORD>("firstType");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<DWORD>("secondType");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<DWORD>("granted");
        QTest::addColumn<QStringList>("started");  // command lines, each with style 1
        QTest::addColumn<QStringList>("asked");    // file lookups made
        QTest::addColumn<bool>("message");

        const QString exe = QStringLiteral("C:\\Tools\\msinfo32.exe");
        const QString folderExe = QStringLiteral("C:\\Program Files\\MSInfo\\MSINFO32.EXE");
        // The checked file is started as one quoted program name.
        const QString quotedFolderExe = u'"' + folderExe + u'"';
        const QByteArray folder = sz("C:\\Program Files\\MSInfo");
        const QString quoteExe = QStringLiteral("C:\\a\"b\\MSINFO32.EXE");
        const QString zeroExe =
            QStringLiteral("C:\\Tools") + QChar(0) + QStringLiteral("\\MSINFO32.EXE");

        // The second value would fail the launcher if it were read.
        QTest::newRow("first value present: started, second never read")
            << REG_SZ << sz("C:\\Tools\\msinfo32.exe") << REG_SZ << QByteArray("")
            << QStringList() << false << KEY_READ << QStringList{exe} << QStringList() << false;
        QTest::newRow("first missing, folder holds the file")
            << REG_SZ << kAbsent << REG_SZ << folder << QStringList{folderExe} << false
            << KEY_READ << QStringList{quotedFolderExe} << QStringList{folderExe} << false;
        QTest::newRow("folder holding a quote cannot be passed whole")
            << REG_SZ << kAbsent << REG_SZ << sz("C:\\a\"b") << QStringList{quoteExe} << false
            << KEY_READ << QStringList() << QStringList{quoteExe} << true;
        QTest::newRow("folder text keeping a zero cannot be passed whole")
            << REG_SZ << kAbsent << REG_SZ << QByteArray("C:\\Tools\0\0", 10)
            << QStringList{zeroExe} << false << KEY_READ << QStringList()
            << QStringList{zeroExe} << true;
        QTest::newRow("first missing, folder without the file")
            << REG_SZ << kAbsent << REG_SZ << folder << QStringList() << false << KEY_READ
            << QStringList() << QStringList{folderExe} << true;
        QTest::newRow("neither value") << REG_SZ << kAbsent << REG_SZ << kAbsent << QStringList()
                                       << false << KEY_READ << QStringList() << QStringList()
                                       << true;
        QTest::newRow("first names nothing startable")
            << REG_SZ << sz("C:\\Nothing\\here.exe") << REG_SZ << folder
            << QStringList{folderExe} << true << KEY_READ
            << QStringList{QStringLiteral("C:\\Nothing\\here.exe")} << QStringList() << true;
        QTest::newRow("first of zero length: message at once")
            << REG_SZ << QByteArray("") << REG_SZ << folder << QStringList{folderExe} << false
            << KEY_READ << QStringList() << QStringList() << true;
        QTest::newRow("second of zero length")
            << REG_SZ << kAbsent << REG_SZ << QByteArray("") << QStringList{folderExe} << false
            << KEY_READ << QStringList() << QStringList() << true;
        QTest::newRow("first of another type: empty command line")
            << REG_EXPAND_SZ << sz("%SystemRoot%\\msinfo32.exe") << REG_SZ << folder
            << QStringList{folderExe} << false << KEY_READ << QStringList{QString()}
            << QStringList() << true;
        QTest::newRow("second of another type, file in the drive's root")
            << REG_SZ << kAbsent << REG_BINARY << QByteArray("\x01", 1)
            << QStringList{QStringLiteral("\\MSINFO32.EXE")} << false << KEY_READ
            << QStringList{QStringLiteral("\"\\MSINFO32.EXE\"")}
            << QStringList{QStringLiteral("\\MSINFO32.EXE")} << false;
        QTest::newRow("second of another type, no file in the root")
            << REG_SZ << kAbsent << REG_BINARY << QByteArray("\x01", 1) << QStringList() << false
            << KEY_READ << QStringList() << QStringList{QStringLiteral("\\MSINFO32.EXE")} << true;
        QTest::newRow("first too long for the buffer: second road")
            << REG_SZ << QByteArray(1025, 'x') << REG_SZ << folder << QStringList{folderExe}
            << false << KEY_READ << QStringList{quotedFolderExe} << QStringList{folderExe}
            << false;
        QTest::newRow("read-only store still starts the tool")
            << REG_SZ << sz("C:\\Tools\\msinfo32.exe") << REG_SZ << folder
            << QStringList{folderExe} << false << KEY_READ << QStringList{exe} << QStringList()
            << false;
        QTest::newRow("store refusing every right")
            << REG_SZ << sz("C:\\Tools\\msinfo32.exe") << REG_SZ << folder
            << QStringList{folderExe} << false << DWORD(0) << QStringList() << QStringList()
            << true;
    }
    void startSysInfo()
    {
        QFETCH(DWORD, firstType);
        QFETCH(QByteArray, first);
        QFETCH(DWORD, secondType);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, existing);
        QFETCH(bool, startFails);
        QFETCH(DWORD, granted);
        QFETCH(QStringList, started);
        QFETCH(QStringList, asked);
        QFETCH(bool, message);

        if (!first.isNull())
            store->setValue(kFirstKey, "PATH", firstType, first);
        if (!second.isNull())
            store->setValue(kSecondKey, "MSINFO", secondType, second);
        store->setGrantedAccess(granted);
        fakes->files.existing = existing;
        fakes->programs.fail = startFails;

        StartSysInfo();

        QStringList lines;
        for (const fake::StartCall &call : fakes->programs.calls) {
            lines.append(call.commandLine);
            QCOMPARE(call.windowStyle, 1);
        }
        QCOMPARE(lines, started);
        QCOMPARE(fakes->files.asked, asked);
        QCOMPARE(fakes->boxes.calls.size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(fakes->boxes.calls[0].text, kMessage);
            QCOMPARE(fakes->boxes.calls[0].style, MsgStyle::OkOnly);
            QCOMPARE(fakes->boxes.calls[0].title, QStringLiteral("Знамерия"));
        }
        QVERIFY(fakes->errors.errors.isEmpty());
        QCOMPARE(store->openHandleCount(), 0);
    }

    // The whole way with the real starter and file lookup: the second value
    // names a folder whose tool file is in lower case, as Windows would
    // still find it.
    void startsTheRealToolThroughTheSecondValue()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Shared/MSInfo")));
        const QString marker = dir.filePath(QStringLiteral("ran"));
        QVERIFY(writeScript(dir.filePath(QStringLiteral("Shared/MSInfo/msinfo32.exe")), marker));

        services().programs = &realProgramStarter();
        services().files = &realFileSystem();
        store->setValue(kSecondKey, "MSINFO", REG_SZ,
                        registryBytes(windowsPath(dir.filePath(QStringLiteral("SHARED/msinfo"))))
                            + '\0');

        StartSysInfo();

        QVERIFY(fakes->boxes.calls.isEmpty());
        QTRY_VERIFY(QFile::exists(marker));
    }

    // A folder "tool dir" beside a program "tool": the file checked in the
    // folder is the one started, not the program its path begins with.
    void startsTheCheckedFileThoughItsFolderHoldsABlank()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("tool dir")));
        const QString marker = dir.filePath(QStringLiteral("ran"));
        const QString wrong = dir.filePath(QStringLiteral("prefix ran"));
        QVERIFY(writeScript(dir.filePath(QStringLiteral("tool dir/MSINFO32.EXE")), marker));
        QVERIFY(writeScript(dir.filePath(QStringLiteral("tool")), wrong));

        services().programs = &realProgramStarter();
        services().files = &realFileSystem();
        const QString folder = windowsPath(dir.filePath(QStringLiteral("tool dir")));
        store->setValue(kSecondKey, "MSINFO", REG_SZ, registryBytes(folder) + '\0');

        StartSysInfo();

        QVERIFY(fakes->boxes.calls.isEmpty());
        QTRY_VERIFY(QFile::exists(marker));
        QVERIFY(!QFile::exists(wrong));
    }

    // The first value's text keeps one of its two terminating zeros; the
    // command line still ends there.
    void startsTheToolNamedByTextWithTwoTerminatingZeros()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath(QStringLiteral("ran"));
        const QString tool = dir.filePath(QStringLiteral("msinfo32.exe"));
        QVERIFY(writeScript(tool, marker));

        services().programs = &realProgramStarter();
        store->setValue(kFirstKey, "PATH", REG_SZ,
                        registryBytes(windowsPath(tool)) + QByteArray("\0\0", 2));

        StartSysInfo();

        QVERIFY(fakes->boxes.calls.isEmpty());
        QTRY_VERIFY(QFile::exists(marker));
    }

    void realStarterRefusesAnEmptyFirstValueOfAnotherType()
    {
        services().programs = &realProgramStarter();
        store->setValue(kFirstKey, "PATH", REG_EXPAND_SZ, sz("%SystemRoot%\\msinfo32.exe"));
        StartSysInfo();
        QCOMPARE(fakes->boxes.calls.size(), 1);
        QCOMPARE(fakes->boxes.calls[0].text, kMessage);
    }

private:
    std::unique_ptr<fake::FakeServices> fakes;
    std::unique_ptr<Registry> store;
};

QTEST_GUILESS_MAIN(TestSysInfo)
#include "tst_sysinfo.moc"
