#include "shell.h"

#include "runtimeerror.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {
namespace {

class RealProgramStarter final : public ProgramStarter {
public:
    double start(const QString &commandLine, int windowStyle) override
    {
        (void)windowStyle;
        QStringList args = QProcess::splitCommand(commandLine);
        if (args.isEmpty())
            raise(err::FileNotFound, QStringLiteral("File not found: the command line is empty"));
        const QString program = args.takeFirst();
        qint64 pid = 0;
        if (!QProcess::startDetached(program, args, QString(), &pid))
            raise(err::FileNotFound, QStringLiteral("File not found: %1").arg(program));
        return static_cast<double>(pid);
    }
};

class RealFileSystem final : public FileSystem {
public:
    bool fileExists(const QString &path) const override
    {
        const QFileInfo info(path);
        return info.exists() && !info.isDir();
    }
};

}  // namespace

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
