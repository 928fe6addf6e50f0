/*
 * Turns Windows-style command lines and paths into programs and files on this system. A command
 * line goes to resolveCommandLine, which cuts it at the first zero character, splits off the
 * program with programPart and takes one of four routes: calculator, explorer, quoted program or
 * unquoted program. Names with a folder are walked by resolveWindowsPath, bare names by
 * findOnPath. An empty text means "not found" on the way up, until start() turns it into a
 * run-time error. The two service classes keep no state and read the surroundings they need at
 * each call.
 */
#include "shell.h"

#include "runtimeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace platform {
namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The classic desktop reads a command line as a zero-terminated string, so
// whatever follows a zero character is never seen.
QString untilZero(const QString &commandLine)
{
    const qsizetype zero = commandLine.indexOf(QChar(u'\0'));
    return zero < 0 ? commandLine : commandLine.left(zero);
}

bool hasDrive(const QString &path)
{
    // The size test must come first, since at(1) and at(0) need two characters. isLetter() also
    // accepts Cyrillic and other letters, so the 0x80 bound narrows it to A to Z in either case.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 0x80;
}

// A name with a folder in it, as opposed to a bare program name.
bool hasFolder(const QString &name)
{
    return name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')) || hasDrive(name);
}

QString lastComponent(const QString &path)
{
    // lastIndexOf() gives -1 when a separator is absent, so a bare name has cut -1 and comes back
    // whole from mid(0).
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')),
                                   path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

bool namedProgram(const QString &name, const char *bare)
{
    const QString base = QString::fromLatin1(bare);
    return name.compare(base, Qt::CaseInsensitive) == 0
        || name.compare(base + QLatin1String(".exe"), Qt::CaseInsensitive) == 0;
}

bool isRunnableFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// A bare program name on the search path. Empty entries are skipped rather
// than taken as the current folder.
QString findOnPath(const QString &name, const QStringList &searchPath)
{
    for (const QString &dir : searchPath) {
        // resolveWindowsPath would read an empty dir as the process's current folder.
        if (dir.isEmpty())
            continue;
        const QString found = resolveWindowsPath(name, dir);
        // A file without the execute bit does not end the search; a later folder may still supply
        // the program.
        if (isRunnableFile(found))
            return found;
    }
    return QString();
}

QString locateProgram(const QString &name, const QStringList &searchPath,
                      const QString &currentDir)
{
    if (name.isEmpty())
        return QString();
    if (!hasFolder(name))
        return findOnPath(name, searchPath);
    const QString found = resolveWindowsPath(name, currentDir);
    return QFileInfo(found).isFile() ? found : QString();
}

QStringList systemSearchPath()
{
    return qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

class RealProgramStarter final : public ProgramStarter {
public:
    double start(const QString &commandLine, int windowStyle) override
    {
        // Another program's first window cannot be made to open minimised from
        // here on this desktop, so the window style is not passed on.
        (void)windowStyle;
        const QString line = untilZero(commandLine);
        const ResolvedCommand command =
            resolveCommandLine(line, systemSearchPath(), QDir::currentPath());
        if (command.program.isEmpty())
            raise(err::FileNotFound, QStringLiteral("File not found: %1").arg(line));
        qint64 pid = 0;
        // startDetached() does not wait for the program to end. A failed launch gives the same
        // error as a failed lookup. The empty text leaves the new program in this process's
        // working folder.
        if (!QProcess::startDetached(command.program, command.arguments, QString(), &pid))
            raise(err::FileNotFound, QStringLiteral("File not found: %1").arg(line));
        return static_cast<double>(pid);
    }
};

class RealFileSystem final : public FileSystem {
public:
    bool fileExists(const QString &path) const override
    {
        const QString found = resolveWindowsPath(path, QDir::currentPath());
        return !found.isEmpty() && QFileInfo(found).isFile();
    }
};

}  // namespace

QString resolveWindowsPath(const QString &windowsPath, const QString &currentDir)
{
    QString path = windowsPath;
    // Done first, so that one kind of separator is left to deal with and "\\server\share" is
    // caught below as "//server/share".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1String("//")))
        return QString();  // nothing, or a network path
    // The letter makes no difference: "C:notes.txt" counts from currentDir and "D:\notes.txt" from
    // the root.
    if (hasDrive(path))
        path.remove(0, 2);
    QString current = path.startsWith(QLatin1Char('/'))
        ? QStringLiteral("/")
        : (currentDir.isEmpty() ? QDir::currentPath() : currentDir);

    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // This works on the text of the path, so after a linked folder ".." leads back to the
            // folder that holds the link.
            current = QDir::cleanPath(current + QLatin1String("/.."));
            continue;
        }
        const QDir dir(current);
        if (!QFileInfo(current).isDir())
            return QString();
        const QString exact = dir.filePath(part);
        if (QFileInfo::exists(exact)) {
            // The walk does not go back on a choice: if both "Data" and "data" exist, "Data\x" is
            // looked for in "Data" alone.
            current = exact;
            continue;
        }
        // Windows matches names without regard to case; so do we, taking the
        // first match in name order where several differ only in case.
        const QStringList entries = dir.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        if (match.isEmpty())
            return QString();
        current = dir.filePath(match);
    }
    // With no components to walk, as for "." or "C:", this is the starting folder itself, tidied.
    return QDir::cleanPath(current);
}

QStringList splitWindowsArguments(const QString &arguments)
{
    QStringList args;
    QString current;
    // Kept apart from current because an argument may be empty: a "" b yields three arguments, the
    // middle one without text.
    bool inArgument = false;
    bool inQuotes = false;
    const qsizetype n = arguments.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = arguments.at(i);
        if (isBlank(c) && !inQuotes) {
            if (inArgument) {
                args.append(current);
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            // The whole run is counted first, since its meaning depends on what follows. Three
            // backslashes and a quote give one backslash and a literal quote; two and a quote give
            // one backslash, and the quote is left for the next round. With no quote behind it the
            // run stays as it is, so C:\dir keeps its backslash.
            qsizetype count = 0;
            while (i < n && arguments.at(i) == QLatin1Char('\\')) {
                ++count;
                ++i;
            }
            if (i < n && arguments.at(i) == QLatin1Char('"')) {
                current.append(QString(count / 2, QLatin1Char('\\')));
                if (count % 2 == 1) {
                    current.append(QLatin1Char('"'));
                    ++i;
                }
                // An even count leaves the quote to open or close quoting.
            } else {
                current.append(QString(count, QLatin1Char('\\')));
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (inQuotes && i + 1 < n && arguments.at(i + 1) == QLatin1Char('"')) {
                // Quoting stays on afterwards: "a""b c" is the single argument a"b c.
                current.append(QLatin1Char('"'));
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        current.append(c);
        ++i;
    }
    if (inArgument)
        args.append(current);
    return args;
}

namespace {

// The program part of a command line and what follows it.
struct ProgramPart {
    QString program;
    QString rest;
    bool quoted = false;
};

// The line must start at the program, so both callers strip leading blanks. From "C:\My App\a.exe"
// /x, quotes included, come the program C:\My App\a.exe and the rest /x with its leading blank.
// Without a closing quote everything after the first one is the program.
ProgramPart programPart(const QString &line)
{
    ProgramPart part;
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        part.quoted = true;
        part.program = close < 0 ? line.mid(1) : line.mid(1, close - 1);
        part.rest = close < 0 ? QString() : line.mid(close + 1);
        return part;
    }
    qsizetype end = 0;
    while (end < line.size() && !isBlank(line.at(end)))
        ++end;
    part.program = line.left(end);
    part.rest = line.mid(end);
    return part;
}

}  // namespace

QStringList splitWindowsCommandLine(const QString &commandLine)
{
    const QString whole = untilZero(commandLine);
    qsizetype start = 0;
    while (start < whole.size() && isBlank(whole.at(start)))
        ++start;
    const QString line = whole.mid(start);
    if (line.isEmpty())
        return {};
    const ProgramPart part = programPart(line);
    return QStringList{part.program} + splitWindowsArguments(part.rest);
}

QStringList calculatorCandidates()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"), QStringLiteral("mate-calc"),
            QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

ResolvedCommand resolveCommandLine(const QString &commandLine, const QStringList &searchPath,
                                   const QString &currentDir)
{
    // trimmed() strips line breaks as well as blanks, so the line starts with the program, as
    // programPart needs.
    const QString line = untilZero(commandLine).trimmed();
    if (line.isEmpty())
        return {};
    const ProgramPart part = programPart(line);
    // The folder is dropped for the two comparisons below: C:\Windows\calc.exe is handled like
    // calc, whether or not that path exists here.
    const QString name = lastComponent(part.program);

    if (namedProgram(name, "calc")) {
        // The calculator takes no arguments.
        for (const QString &candidate : calculatorCandidates()) {
            const QString found = findOnPath(candidate, searchPath);
            if (!found.isEmpty())
                return {found, {}};
        }
        // The search ends here even without a calculator; a file that is really called calc.exe is
        // not looked for.
        return {};
    }

    if (namedProgram(name, "explorer")) {
        const QString opener = findOnPath(QStringLiteral("xdg-open"), searchPath);
        if (opener.isEmpty())
            return {};
        QString target = part.rest.trimmed();
        // The size test keeps a lone quote, which both starts and ends the text, from being cut.
        if (target.size() >= 2 && target.startsWith(QLatin1Char('"'))
            && target.endsWith(QLatin1Char('"')))
            target = target.mid(1, target.size() - 2);
        if (target.isEmpty()) {
            target = QDir::homePath();  // the explorer alone opens a folder window
        } else if (hasDrive(target) || target.contains(QLatin1Char('\\'))) {
            // A Windows path that exists here opens as the local path.
            const QString local = resolveWindowsPath(target, currentDir);
            if (!local.isEmpty())
                target = local;
        }
        return {opener, {target}};
    }

    if (part.quoted) {
        const QString found = locateProgram(part.program, searchPath, currentDir);
        if (found.isEmpty())
            return {};
        return {found, splitWindowsArguments(part.rest)};
    }

    // An unquoted path may itself hold blanks: try the line up to each run of
    // blanks in turn, then the whole line.
    for (qsizetype end = 1; end <= line.size(); ++end) {
        // C:\My App\run.exe /x is tried as C:\My, then as C:\My App\run.exe; if that is found, /x
        // becomes the argument. The size test comes first because at(end) would lie past the end
        // there, and the look at end - 1 gives one try for each run of blanks.
        const bool boundary = end == line.size()
            || (isBlank(line.at(end)) && !isBlank(line.at(end - 1)));
        if (!boundary)
            continue;
        const QString found = locateProgram(line.left(end), searchPath, currentDir);
        if (!found.isEmpty())
            return {found, splitWindowsArguments(line.mid(end))};
    }
    return {};
}

ProgramStarter &realProgramStarter()
{
    static RealProgramStarter starter;
    return starter;
}

FileSystem &realFileSystem()
{
    static RealFileSystem files;
    return files;
}

}  // namespace platform
