#pragma once
// Starting other programs and looking up files, in place of the Windows shell.

#include "services.h"

#include <QString>
#include <QStringList>

namespace platform {

ProgramStarter &realProgramStarter();
FileSystem &realFileSystem();

// The pieces behind the two services, kept pure so they can be tried on a
// temporary folder tree.

// A Windows-style path on this file system: backslashes are separators, a
// drive letter ("C:") is dropped, a path without a leading separator counts
// from currentDir, and each component matches case-insensitively as on
// Windows (an exact match wins). The real path found, file or folder, or an
// empty text when nothing matches.
QString resolveWindowsPath(const QString &windowsPath, const QString &currentDir);

// The two functions below read a command line only up to its first zero
// character, as the classic desktop does.

// A command line split the Windows way: the program name ends at the first
// blank unless it is quoted (no escapes in it); the arguments follow the
// usual C runtime rules (quotes group, "" inside quotes is a quote, n
// backslashes before a quote halve, an odd one escapes the quote).
QStringList splitWindowsCommandLine(const QString &commandLine);

// The arguments part alone, by the same rules.
QStringList splitWindowsArguments(const QString &arguments);

struct ResolvedCommand {
    QString program;  // the file to run; empty when nothing was found
    QStringList arguments;
};

// What a command line starts on this desktop. "Calc.exe" (any case, with or
// without a path or ".exe") becomes the first calculator found on searchPath;
// "Explorer.exe" followed by an argument becomes xdg-open with that argument
// (the rest of the line, one pair of outer quotes removed) as one argument.
// Any other program is looked up by resolveWindowsPath, a bare name on
// searchPath only. An unquoted program path holding blanks is tried at each
// blank in turn, shortest first, as Windows does.
ResolvedCommand resolveCommandLine(const QString &commandLine, const QStringList &searchPath,
                                   const QString &currentDir);

// The calculators tried for "Calc.exe", in order.
QStringList calculatorCandidates();

}  // namespace platform
