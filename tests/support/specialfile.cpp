/*
 * Creates pipes, sockets, folders and links for tests of paths that are not regular files. One
 * object holds at most one descriptor, which keeps its pipe or socket open until destruction.
 */
#include "specialfile.h"

#include <QDir>
#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fake {

// Closes the descriptor only; the entry at the path stays for the owner of the folder to remove.
SpecialFile::~SpecialFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SpecialFile::makeHeldPipe(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (fd_ >= 0 || ::mkfifo(native.constData(), 0644) != 0)
        return false;
    // Read and write: opens at once, and keeps a writer on the pipe.
    fd_ = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0;
}

bool SpecialFile::makeSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address {};
    // An equal length is refused too, which leaves room for the final zero byte that the cleared
    // address supplies.
    if (fd_ >= 0 || native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd_ >= 0
        && ::bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::listen(fd_, 1) == 0;
}

std::optional<bool> SpecialFile::place(const QString &kind, const QString &path,
                                       const QString &other)
{
    if (kind == QLatin1String("pipe"))
        return makeHeldPipe(path);
    // The target is made first; if that fails, no link is created.
    if (kind == QLatin1String("link to a pipe"))
        return makeHeldPipe(other) && QFile::link(other, path);
    if (kind == QLatin1String("socket"))
        return makeSocket(path);
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("link to a folder"))
        return QDir().mkdir(other) && QFile::link(other, path);
    if (kind == QLatin1String("link to /dev/zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    // An empty result means an unknown kind, while false means a known kind that failed.
    return std::nullopt;
}

}  // namespace fake
