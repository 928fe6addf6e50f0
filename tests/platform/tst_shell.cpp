// Starting programs and looking up files the Windows way on this desktop:
// path matching, command-line splitting, the mapping of Windows programs,
// and real starts of harmless scripts made in a temporary folder.

#include "runtimeerror.h"
#include "shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// Makes a file (and its folders) under root; executable when asked.
bool makeFile(const QString &root, const QString &relative, const QByteArray &content,
              bool executable)
{
    const QString path = QDir(root).filePath(relative);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(content);
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        p |= QFile::ExeOwner;
    return f.setPermissions(p);
}

// A script that writes each of its arguments on a line of the marker file.
QByteArray recorder(const QString &marker)
{
    return QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && /bin/mv '%1.tmp' '%1'\n")
        .arg(marker)
        .toUtf8();
}

QString windowsPath(const QString &localPath)
{
    return QStringLiteral("C:") + QString(localPath).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QStringList markerLines(const QString &marker)
{
    QFile f(marker);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no marker>")};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// PATH for one test only.
class PathOverride {
public:
    explicit PathOverride(const QString &path) : saved_(qgetenv("PATH"))
    {
        qputenv("PATH", path.toLocal8Bit());
    }
    ~PathOverride() { qputenv("PATH", saved_); }
    PathOverride(const PathOverride &) = delete;
    PathOverride &operator=(const PathOverride &) = delete;

private:
    QByteArray saved_;
};

}  // namespace

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        tree = std::make_unique<QTemporaryDir>();
        QVERIFY(tree->isValid());
        root = tree->path();
        QVERIFY(makeFile(root, QStringLiteral(
                                   "Program Files/Common Files/Microsoft Shared/MSInfo/msinfo32.exe"),
                         "x", true));
        QVERIFY(QDir(root).mkpath(QStringLiteral("Docs/Folder.exe")));
        QVERIFY(makeFile(root, QStringLiteral("Zn/Знамерия.txt"), "x", false));
        QVERIFY(makeFile(root, QStringLiteral("Twins/Same"), "x", false));
        QVERIFY(makeFile(root, QStringLiteral("Twins/same"), "x", false));
        // A program whose name is a prefix of a folder's name beside it.
        QVERIFY(makeFile(root, QStringLiteral("Tools/tool"), "#!/bin/sh\n", true));
        QVERIFY(makeFile(root, QStringLiteral("Tools/tool dir/MSINFO32.EXE"), "#!/bin/sh\n", true));
    }
    void cleanup() { tree.reset(); }

    void resolvePath_data()
    {
        QTest::addColumn<QString>("path");     // "@" stands for the tree's root
        QTest::addColumn<QString>("expected"); // below the root; "-" for nothing
        const QString tool = QStringLiteral(
            "Program Files/Common Files/Microsoft Shared/MSInfo/msinfo32.exe");

        QTest::newRow("exact, drive and backslashes")
            << "C:@\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe" << tool;
        QTest::newRow("every component in another case")
            << "c:@\\PROGRAM FILES\\common files\\MICROSOFT shared\\msinfo\\MSINFO32.EXE" << tool;
        QTest::newRow("forward slashes, no drive")
            << "@/program files/Common Files/microsoft Shared/MSINFO/MsInfo32.exe" << tool;
        QTest::newRow("mixed separators and doubled ones")
            << "@\\\\program files/common files\\\\microsoft shared\\msinfo/msinfo32.EXE" << tool;
        QTest::newRow("relative to the current folder")
            << "program files\\COMMON FILES" << QStringLiteral("Program Files/Common Files");
        QTest::newRow("drive-relative") << "C:docs\\FOLDER.EXE"
                                        << QStringLiteral("Docs/Folder.exe");
        QTest::newRow("dot and dot-dot") << "@\\DOCS\\.\\..\\zn" << QStringLiteral("Zn");
        QTest::newRow("Cyrillic name in another case") << "@\\ZN\\ЗНАМЕРИЯ.TXT"
                                                       << QStringLiteral("Zn/Знамерия.txt");
        QTest::newRow("exact match wins among twins") << "@\\twins\\same"
                                                      << QStringLiteral("Twins/same");
        QTest::newRow("first twin in name order") << "@\\twins\\SAME"
                                                  << QStringLiteral("Twins/Same");
        QTest::newRow("missing component") << "@\\Program Files\\Nothing\\msinfo32.exe" << "-";
        QTest::newRow("a file taken for a folder") << "@\\Zn\\Знамерия.txt\\more" << "-";
        QTest::newRow("network path") << "\\\\server\\share\\msinfo32.exe" << "-";
        QTest::newRow("empty") << "" << "-";
    }
    void resolvePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        path.replace(QLatin1Char('@'), root);
        const QString found = resolveWindowsPath(path, root);
        if (expected == QLatin1String("-"))
            QCOMPARE(found, QString());
        else
            QCOMPARE(found, QDir(root).filePath(expected));
    }

    void fileExists_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file in another case")
            << "PROGRAM FILES\\Common Files\\Microsoft Shared\\MSInfo\\MSINFO32.EXE" << true;
        QTest::newRow("folder does not count") << "Docs\\Folder.exe" << false;
        QTest::newRow("folder with a trailing backslash") << "Docs\\" << false;
        QTest::newRow("missing") << "Docs\\nothing.exe" << false;
    }
    void fileExists()
    {
        QFETCH(QString, relative);
        QFETCH(bool, exists);
        const QString path = windowsPath(root) + QLatin1Char('\\') + relative;
        QCOMPARE(realFileSystem().fileExists(path), exists);
    }

    void splitCommandLine_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("explorer and an address after two blanks")
            << "Explorer.exe  https://x" << QStringList{"Explorer.exe", "https://x"};
        QTest::newRow("bare program") << "Calc.exe" << QStringList{"Calc.exe"};
        QTest::newRow("leading blanks") << "   Calc.exe" << QStringList{"Calc.exe"};
        QTest::newRow("quoted program with blanks")
            << "\"C:\\Program Files\\a.exe\" -x" << QStringList{"C:\\Program Files\\a.exe", "-x"};
        QTest::newRow("argument straight after the quoted program")
            << "\"C:\\a b\\x.exe\"arg" << QStringList{"C:\\a b\\x.exe", "arg"};
        QTest::newRow("backslashes in the program stay")
            << "C:\\Tools\\x.exe a\\b" << QStringList{"C:\\Tools\\x.exe", "a\\b"};
        QTest::newRow("quoted argument") << "a \"b c\" d" << QStringList{"a", "b c", "d"};
        QTest::newRow("escaped quote and a lone backslash")
            << "a \"ab\\\"c\" \"\\\\\" d" << QStringList{"a", "ab\"c", "\\", "d"};
        QTest::newRow("backslashes not before a quote")
            << "a a\\\\\\b d\"e f\"g h" << QStringList{"a", "a\\\\\\b", "de fg", "h"};
        QTest::newRow("odd backslashes before a quote")
            << "a a\\\\\\\"b c d" << QStringList{"a", "a\\\"b", "c", "d"};
        QTest::newRow("even backslashes before a quote")
            << "a a\\\\\\\\\"b c\" d e" << QStringList{"a", "a\\\\b c", "d", "e"};
        QTest::newRow("doubled quote inside quotes")
            << "a a\"b\"\" c d" << QStringList{"a", "ab\" c d"};
        QTest::newRow("empty quoted argument") << "prog \"\"" << QStringList{"prog", ""};
        QTest::newRow("tabs separate") << "prog\ta\tb" << QStringList{"prog", "a", "b"};
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blanks only") << "   " << QStringList();
        QTest::newRow("a zero ends the line")
            << u"prog a"_s + QChar(0) + u" b"_s << QStringList{"prog", "a"};
    }
    void splitCommandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, expected);
        QCOMPARE(splitWindowsCommandLine(commandLine), expected);
    }

    void resolveCommand_data()
    {
        QTest::addColumn<QStringList>("onPath");  // names made in bin; "name!" not executable
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("program");     // below the root; "-" none; "" for xdg-open
        QTest::addColumn<QStringList>("arguments");

        const QStringList calcs{"galculator", "xcalc", "xdg-open"};
        const QString tool = QStringLiteral(
            "Program Files/Common Files/Microsoft Shared/MSInfo/msinfo32.exe");
        const QString winTool =
            QStringLiteral("@\\program files\\COMMON FILES\\microsoft shared\\MSInfo\\MSINFO32.EXE");

        QTest::newRow("Calc.exe: first calculator in order") << calcs << "Calc.exe"
                                                             << "bin/galculator" << QStringList();
        QTest::newRow("calc") << calcs << "calc" << "bin/galculator" << QStringList();
        QTest::newRow("CALC.EXE") << calcs << "CALC.EXE" << "bin/galculator" << QStringList();
        QTest::newRow("calc with a Windows path")
            << calcs << "C:\\WINDOWS\\system32\\calc.exe" << "bin/galculator" << QStringList();
        QTest::newRow("the only calculator there") << QStringList{"xcalc"} << "Calc.exe"
                                                   << "bin/xcalc" << QStringList();
        QTest::newRow("gnome-calculator comes first")
            << QStringList{"xcalc", "gnome-calculator", "kcalc"} << "Calc.exe"
            << "bin/gnome-calculator" << QStringList();
        QTest::newRow("a calculator that cannot run is passed over")
            << QStringList{"gnome-calculator!", "kcalc"} << "Calc.exe" << "bin/kcalc"
            << QStringList();
        QTest::newRow("no calculator") << QStringList{"xdg-open"} << "Calc.exe" << "-"
                                       << QStringList();
        QTest::newRow("calculator not a prefix match") << calcs << "Calculator.exe" << "-"
                                                       << QStringList();
        QTest::newRow("explorer with an address")
            << calcs << "Explorer.exe  https://leksikor.example.org/avtor" << "bin/xdg-open"
            << QStringList{"https://leksikor.example.org/avtor"};
        QTest::newRow("explorer with blanks in its argument")
            << calcs << "explorer https://example.org/a b" << "bin/xdg-open"
            << QStringList{"https://example.org/a b"};
        QTest::newRow("explorer with a quoted argument")
            << calcs << "EXPLORER.EXE \"https://example.org/x\"" << "bin/xdg-open"
            << QStringList{"https://example.org/x"};
        QTest::newRow("explorer with a Windows folder")
            << calcs << "Explorer.exe @\\DOCS" << "bin/xdg-open" << QStringList{"@/Docs"};
        QTest::newRow("explorer without xdg-open") << QStringList{"xcalc"}
                                                   << "Explorer.exe  https://x" << "-"
                                                   << QStringList();
        QTest::newRow("Windows path with blanks, unquoted")
            << calcs << winTool << tool << QStringList();
        QTest::newRow("Windows path with blanks, unquoted, with arguments")
            << calcs << winTool + " /report \"out file\"" << tool
            << QStringList{"/report", "out file"};
        QTest::newRow("Windows path, quoted, with an argument")
            << calcs << "\"" + winTool + "\" -x" << tool << QStringList{"-x"};
        QTest::newRow("bare name on the search path")
            << calcs << "galculator --mode basic" << "bin/galculator"
            << QStringList{"--mode", "basic"};
        QTest::newRow("bare name not on the search path") << calcs << "msinfo32.exe" << "-"
                                                          << QStringList();
        QTest::newRow("folder is no program") << calcs << "@\\Docs\\Folder.exe" << "-"
                                              << QStringList();
        QTest::newRow("missing file") << calcs << "@\\Program Files\\nothing.exe" << "-"
                                      << QStringList();
        QTest::newRow("empty command line") << calcs << "" << "-" << QStringList();
        QTest::newRow("quoted path with a blank is that file, not the prefix")
            << calcs << "\"@\\Tools\\tool dir\\MSINFO32.EXE\"" << "Tools/tool dir/MSINFO32.EXE"
            << QStringList();
        QTest::newRow("unquoted path with a blank starts the prefix")
            << calcs << "@\\Tools\\tool dir\\MSINFO32.EXE" << "Tools/tool"
            << QStringList{"dir\\MSINFO32.EXE"};
        QTest::newRow("zero at the end") << calcs << winTool + QChar(0) << tool << QStringList();
        QTest::newRow("zero in the middle cuts off the arguments")
            << calcs << u"galculator --mode"_s + QChar(0) + u" basic"_s << "bin/galculator"
            << QStringList{"--mode"};
        QTest::newRow("zero after the calculator's name")
            << calcs << u"Calc.exe"_s + QChar(0) << "bin/galculator" << QStringList();
        QTest::newRow("zero after the web address")
            << calcs << u"Explorer.exe  https://x"_s + QChar(0) << "bin/xdg-open"
            << QStringList{"https://x"};
        QTest::newRow("only a zero is an empty command line")
            << calcs << QString(QChar(0)) << "-" << QStringList();
        QTest::newRow("zero before the program") << calcs << QChar(0) + u"galculator"_s << "-"
                                                 << QStringList();
    }
    void resolveCommand()
    {
        QFETCH(QStringList, onPath);
        QFETCH(QString, commandLine);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);

        const QString bin = QDir(root).filePath(QStringLiteral("bin"));
        for (QString name : onPath) {
            const bool runnable = !name.endsWith(QLatin1Char('!'));
            if (!runnable)
                name.chop(1);
            QVERIFY(makeFile(bin, name, "#!/bin/sh\n", runnable));
        }
        commandLine.replace(QLatin1Char('@'), windowsPath(root));
        for (QString &a : arguments)
            a.replace(QLatin1Char('@'), root);

        const ResolvedCommand got = resolveCommandLine(commandLine, {bin}, root);
        if (program == QLatin1String("-")) {
            QCOMPARE(got.program, QString());
            return;
        }
        QCOMPARE(got.program, QDir(root).filePath(program));
        QCOMPARE(got.arguments, arguments);
    }

    void explorerAloneOpensTheHomeFolder()
    {
        const QString bin = QDir(root).filePath(QStringLiteral("bin"));
        QVERIFY(makeFile(bin, QStringLiteral("xdg-open"), "#!/bin/sh\n", true));
        const ResolvedCommand got = resolveCommandLine(QStringLiteral("Explorer.exe"), {bin}, root);
        QCOMPARE(got.arguments, QStringList{QDir::homePath()});
    }

    // Real starts, each of a script of ours that records its arguments.
    void startRuns_data()
    {
        QTest::addColumn<QString>("script");       // below the root
        // "@" for the root, Windows style; "#" for the root as it is
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("recorded");

        QTest::newRow("Calc.exe starts the calculator on PATH")
            << "bin/galculator" << "Calc.exe" << QStringList{""};
        QTest::newRow("Explorer.exe hands the address to xdg-open")
            << "bin/xdg-open" << "Explorer.exe  https://leksikor.example.org/avtor"
            << QStringList{"https://leksikor.example.org/avtor"};
        QTest::newRow("Windows path in another case, unquoted, with arguments")
            << "Program Files/My Tool/tool.exe"
            << "@\\PROGRAM FILES\\my tool\\TOOL.EXE first \"second arg\""
            << QStringList{"first", "second arg"};
        QTest::newRow("no shell sees the arguments")
            << "bin/tool" << "tool \"$(touch #/pwned)\" ';' * `touch #/pwned`"
            << QStringList{"$(touch #/pwned)", "';'", "*", "`touch", "#/pwned`"};
    }
    void startRuns()
    {
        QFETCH(QString, script);
        QFETCH(QString, commandLine);
        QFETCH(QStringList, recorded);
        const QString marker = QDir(root).filePath(QStringLiteral("marker"));
        QVERIFY(makeFile(root, script, recorder(marker), true));
        const PathOverride path(QDir(root).filePath(QStringLiteral("bin")));
        commandLine.replace(QLatin1Char('@'), windowsPath(root));
        commandLine.replace(QLatin1Char('#'), root);
        for (QString &r : recorded)
            r.replace(QLatin1Char('#'), root);

        double task = 0;
        try {
            task = realProgramStarter().start(commandLine, 2);
        } catch (const RuntimeError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QVERIFY(task > 0);
        QTRY_VERIFY(QFile::exists(marker));
        QCOMPARE(markerLines(marker), recorded);
        QVERIFY(!QFile::exists(QDir(root).filePath(QStringLiteral("pwned"))));
    }

    void startFails_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("missing program") << "@\\Program Files\\nothing.exe";
        QTest::newRow("file that cannot run") << "@\\Zn\\Знамерия.txt";
        QTest::newRow("folder") << "@\\Docs";
        QTest::newRow("no calculator on PATH") << "Calc.exe";
        QTest::newRow("empty command line") << "";
        QTest::newRow("blanks only") << "   ";
    }
    void startFails()
    {
        QFETCH(QString, commandLine);
        const PathOverride path(QDir(root).filePath(QStringLiteral("bin")));
        commandLine.replace(QLatin1Char('@'), windowsPath(root));
        bool raised = false;
        try {
            realProgramStarter().start(commandLine, 1);
        } catch (const RuntimeError &e) {
            raised = true;
            QCOMPARE(e.number(), err::FileNotFound);
            QCOMPARE(e.description(), QStringLiteral("File not found: ") + commandLine);
        }
        QVERIFY(raised);
    }

private:
    std::unique_ptr<QTemporaryDir> tree;
    QString root;
};

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
