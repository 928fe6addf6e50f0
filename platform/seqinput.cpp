#include "seqinput.h"

#include "runtimeerror.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kBlockSize = 4096;
constexpr int kEnd = -1;

bool isBlank(int c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(int c)
{
    return c == '\r' || c == '\n';
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

namespace detail {

QString decodeCp1251WithIconv(QByteArrayView bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
        raise(err::Internal, QStringLiteral("Internal error: the Windows-1251 code page is missing"));
    QByteArray in(bytes.data(), bytes.size());
    QByteArray utf8;
    // One byte of Windows-1251 becomes at most three bytes of UTF-8.
    utf8.resize(in.size() * 3 + 4);
    char *inPtr = in.data();
    std::size_t inLeft = static_cast<std::size_t>(in.size());
    char *outPtr = utf8.data();
    std::size_t outLeft = static_cast<std::size_t>(utf8.size());
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A byte the code page leaves undefined: the replacement character.
        static constexpr char replacement[] = "\xEF\xBF\xBD";
        std::memcpy(outPtr, replacement, 3);
        outPtr += 3;
        outLeft -= 3;
        ++inPtr;
        --inLeft;
    }
    iconv_close(cd);
    utf8.truncate(outPtr - utf8.data());
    return QString::fromUtf8(utf8);
}

}  // namespace detail

struct SequentialFile::Impl {
    QString path;  // as the caller gave it
    int fd = -1;
    std::array<unsigned char, kBlockSize> block{};
    std::size_t pos = 0;
    std::size_t len = 0;
    bool atEnd = false;
    long long bytesRead = 0;
    long long itemsRead = 0;
    // The last item ended at a comma: a line end now closes an empty item
    // instead of being skipped as an empty line.
    bool afterComma = false;
    QStringDecoder decoder{"windows-1251", QStringConverter::Flag::Stateless};

    QString named() const { return QLatin1Char('\'') + path + QLatin1Char('\''); }

    QString namedWithLocation() const
    {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        return absolute == path ? named() : named() + QStringLiteral(" (%1)").arg(absolute);
    }

    // Raises err::PathFileAccess for anything but a regular file.
    void refuseUnlessRegular(mode_t mode) const
    {
        if (S_ISREG(mode))
            return;
        const char *kind = S_ISDIR(mode)                    ? "a directory"
                           : S_ISFIFO(mode)                 ? "a named pipe"
                           : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                           : S_ISSOCK(mode)                 ? "a socket"
                                                            : "not a regular file";
        raise(err::PathFileAccess, QStringLiteral("Path/File access error: %1 is %2")
                                       .arg(namedWithLocation(), QLatin1String(kind)));
    }

    // The next byte, or kEnd; reads the next block when the current one is used up.
    int peek()
    {
        if (pos < len)
            return block[pos];
        if (atEnd || fd < 0)
            return kEnd;
        ssize_t got = 0;
        do {
            got = ::read(fd, block.data(), block.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int error = errno;
            raise(err::DeviceIO,
                  QStringLiteral("Device I/O error: %1: %2").arg(named(), systemReason(error)));
        }
        if (got == 0) {
            atEnd = true;
            return kEnd;
        }
        bytesRead += got;
        pos = 0;
        len = static_cast<std::size_t>(got);
        return block[pos];
    }

    void advance() { ++pos; }

    // Counts one more byte of the current item against the limit.
    void countItemByte(std::size_t &span) const
    {
        if (++span > SequentialFile::kMaxItemBytes)
            raise(err::DeviceIO,
                  QStringLiteral("Device I/O error: item %1 of %2 is longer than %3 bytes")
                      .arg(itemsRead + 1)
                      .arg(named())
                      .arg(SequentialFile::kMaxItemBytes));
    }

    // After an item: takes the comma or line end that closes it.
    void takeDelimiter(int c)
    {
        if (c == kEnd) {
            afterComma = false;
            return;
        }
        advance();
        afterComma = c == ',';
    }

    QString decode(const QByteArray &bytes)
    {
        if (decoder.isValid())
            return decoder.decode(bytes);
        return detail::decodeCp1251WithIconv(bytes);
    }
};

SequentialFile::SequentialFile(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
    if (path.contains(QChar(0)))
        raise(err::BadFileName, QStringLiteral("Bad file name or number: %1").arg(d->named()));
    const QByteArray native = QFile::encodeName(path);
    // Only a regular file is read. Anything else is refused before it is
    // opened, since a pipe or a device may block or act when opened, and
    // again once it is open, in case it was put there in between. A pipe
    // that another program holds open would otherwise keep a read waiting
    // for ever.
    struct stat info {};
    if (::stat(native.constData(), &info) == 0)
        d->refuseUnlessRegular(info.st_mode);
    // Not blocking on open, so that a FIFO without a writer cannot hang us.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            raise(err::FileNotFound,
                  QStringLiteral("File not found: %1").arg(d->namedWithLocation()));
        if (error == EACCES || error == EPERM)
            raise(err::PermissionDenied,
                  QStringLiteral("Permission denied: %1").arg(d->namedWithLocation()));
        raise(err::PathFileAccess, QStringLiteral("Path/File access error: %1: %2")
                                       .arg(d->namedWithLocation(), systemReason(error)));
    }
    d->fd = fd;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        close();
        raise(err::PathFileAccess, QStringLiteral("Path/File access error: %1: %2")
                                       .arg(d->namedWithLocation(), systemReason(error)));
    }
    if (!S_ISREG(info.st_mode)) {
        close();
        d->refuseUnlessRegular(info.st_mode);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

SequentialFile::~SequentialFile()
{
    close();
}

void SequentialFile::close()
{
    if (d->fd >= 0) {
        ::close(d->fd);
        d->fd = -1;
    }
    d->pos = d->len = 0;
}

long long SequentialFile::bytesRead() const
{
    return d->bytesRead;
}

QString SequentialFile::readItem()
{
    if (d->fd < 0)
        raise(err::BadFileName,
              QStringLiteral("Bad file name or number: %1 is closed").arg(d->named()));

    // Blanks before the item, and empty lines unless a comma has just opened it.
    int c = d->peek();
    while (isBlank(c) || (isLineEnd(c) && !d->afterComma)) {
        d->advance();
        c = d->peek();
    }
    if (c == kEnd)
        raise(err::InputPastEnd, QStringLiteral("Input past end of file: %1").arg(d->named()));

    QByteArray bytes;
    std::size_t span = 0;
    if (c == '"') {
        d->countItemByte(span);
        d->advance();
        c = d->peek();
        // Up to the closing quote; a line end or the end of the file also
        // closes the item, so a missing quote cannot swallow the next lines.
        while (c != kEnd && c != '"' && !isLineEnd(c)) {
            d->countItemByte(span);
            bytes.append(static_cast<char>(c));
            d->advance();
            c = d->peek();
        }
        if (c == '"') {
            d->countItemByte(span);
            d->advance();
            c = d->peek();
            while (c != kEnd && c != ',' && !isLineEnd(c)) {
                d->countItemByte(span);
                d->advance();
                c = d->peek();
            }
        }
        d->takeDelimiter(c);
    } else {
        while (c != kEnd && c != ',' && !isLineEnd(c)) {
            d->countItemByte(span);
            bytes.append(static_cast<char>(c));
            d->advance();
            c = d->peek();
        }
        d->takeDelimiter(c);
        qsizetype keep = bytes.size();
        while (keep > 0 && isBlank(bytes.at(keep - 1)))
            --keep;
        bytes.truncate(keep);
    }
    ++d->itemsRead;
    return d->decode(bytes);
}

}  // namespace platform
