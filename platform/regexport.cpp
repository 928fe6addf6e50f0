#include "regexport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");

struct ParseFailure {
    int line;
    QString reason;
};

[[noreturn]] void fail(int line, const QString &reason)
{
    throw ParseFailure{line, reason};
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool allHex(QStringView s)
{
    for (const QChar c : s) {
        if (!isHexDigit(c))
            return false;
    }
    return !s.isEmpty();
}

// A piece of the file quoted in a message; a line may be megabytes long.
QString shown(QStringView s)
{
    constexpr qsizetype kShown = 40;
    return s.size() <= kShown ? s.toString() : s.first(kShown).toString() + QStringLiteral("...");
}

// The file's text.
QString decode(const QByteArray &content)
{
    if (content.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        const QString text = dec(content.mid(2));
        if (dec.hasError() || content.size() % 2 != 0)
            fail(0, QStringLiteral("the file is not valid UTF-16LE text"));
        return text;
    }
    if (content.startsWith("REGEDIT4"))
        return registryText(content);
    QStringDecoder dec(QStringDecoder::Utf8);
    const QString text = dec(content.startsWith("\xEF\xBB\xBF") ? content.mid(3) : content);
    if (dec.hasError())
        fail(0, QStringLiteral("the file is neither UTF-16LE with a byte order mark, "
                               "UTF-8, nor a REGEDIT4 file"));
    return text;
}

// A quoted text starting at s[pos] == '"'; pos ends just past the closing quote.
QString quoted(QStringView s, qsizetype &pos, int line)
{
    QString out;
    ++pos;
    while (pos < s.size()) {
        const QChar c = s.at(pos++);
        if (c == QLatin1Char('"'))
            return out;
        if (c == QLatin1Char('\\')) {
            if (pos >= s.size())
                break;
            const QChar next = s.at(pos++);
            if (next != QLatin1Char('\\') && next != QLatin1Char('"'))
                fail(line, QStringLiteral("unknown escape \\%1 in a quoted text").arg(next));
            out.append(next);
            continue;
        }
        out.append(c);
    }
    fail(line, QStringLiteral("unterminated string"));
}

void skipBlanks(QStringView s, qsizetype &pos)
{
    while (pos < s.size() && (s.at(pos) == QLatin1Char(' ') || s.at(pos) == QLatin1Char('\t')))
        ++pos;
}

QByteArray hexBytes(QStringView list, int line)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    bytes.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = list.indexOf(QLatin1Char(','), start);
        const bool last = comma < 0;
        const QStringView item = list.sliced(start, (last ? list.size() : comma) - start).trimmed();
        if (item.isEmpty() && last)
            break;  // a trailing comma
        if (item.size() > 2 || !allHex(item))
            fail(line, QStringLiteral("bad hex byte \"%1\"").arg(shown(item)));
        bytes.append(static_cast<char>(item.toUInt(nullptr, 16)));
        if (last)
            break;
        start = comma + 1;
    }
    return bytes;
}

// The length limits of key paths; names are counted in the bytes of the
// store, one a character.
void checkKeyPath(const QByteArray &path, int line)
{
    qsizetype depth = 0;
    qsizetype start = 0;
    while (start < path.size()) {
        qsizetype end = path.indexOf('\\', start);
        if (end < 0)
            end = path.size();
        const qsizetype length = end - start;
        if (length > 0) {
            if (++depth > kMaxKeyDepth)
                fail(line, QStringLiteral("the key path is more than %1 keys deep")
                               .arg(kMaxKeyDepth));
            if (length > kMaxKeyNameLength)
                fail(line, QStringLiteral("a key name is longer than %1 characters")
                               .arg(kMaxKeyNameLength));
        }
        start = end + 1;
    }
}

QString outOfMemory()
{
    return QStringLiteral("there is not enough memory to read it");
}

QString systemReason(int error)
{
    return QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Why a file of this kind is not read; empty for a regular file.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    const char *kind = S_ISDIR(mode)                      ? "a folder"
                       : S_ISFIFO(mode)                   ? "a named pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode)   ? "a device"
                       : S_ISSOCK(mode)                   ? "a socket"
                                                          : "something";
    return QStringLiteral("is %1, not a regular file").arg(QLatin1String(kind));
}

QString tooLarge()
{
    return QStringLiteral("is larger than %1 MiB, the most an export file may be")
        .arg(kMaxExportBytes / (1024 * 1024));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

private:
    int fd_;
};

// The file's bytes into *content, no more than one block past the limit; the
// reason for refusing it, or empty.
QString readExport(const QString &path, QByteArray *content)
{
    const QByteArray native = QFile::encodeName(path);
    // Looked at before opening it: opening a pipe or a device can wait for
    // ever or do something of its own.
    struct stat info {};
    if (::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return notRegular(info.st_mode);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return systemReason(errno);
    const Descriptor closer(fd);
    // And once more what was opened, in case it was put there in between.
    if (::fstat(fd, &info) != 0)
        return systemReason(errno);
    if (!S_ISREG(info.st_mode))
        return notRegular(info.st_mode);
    if (info.st_size > kMaxExportBytes)
        return tooLarge();
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    // The size is only a hint: a file may grow while it is read, and some
    // (in /proc) say none at all. Read in blocks, and no further than the
    // block that passes the limit.
    constexpr qsizetype kBlock = 64 * 1024;
    qsizetype have = 0;
    content->resize(std::clamp<qsizetype>(static_cast<qsizetype>(info.st_size) + 1, kBlock,
                                          kMaxExportBytes + 1));
    for (;;) {
        if (have == content->size()) {
            if (have > kMaxExportBytes)
                break;
            content->resize(std::min(have * 2, kMaxExportBytes + kBlock));
        }
        const ssize_t got = ::read(fd, content->data() + have,
                                   static_cast<std::size_t>(content->size() - have));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return systemReason(errno);
        }
        if (got == 0)
            break;
        have += got;
    }
    content->truncate(have);
    if (have > kMaxExportBytes)
        return tooLarge();
    return QString();
}

class Parser {
public:
    explicit Parser(const QByteArray &content)
        : text_(decode(content)), store_(std::make_unique<Registry>())
    {
    }

    std::unique_ptr<Registry> run()
    {
        QStringView first;
        nextLine(&first);
        const QStringView header = first.trimmed();
        if (header != kHeader5 && header != kHeader4)
            fail(1, QStringLiteral("the first line is neither \"%1\" nor \"%2\"")
                        .arg(kHeader5, kHeader4));
        // Only a Version 5.00 export writes its hex texts in UTF-16LE.
        unicode_ = header == kHeader5;
        QStringView raw;
        while (nextLine(&raw)) {
            const QStringView t = raw.trimmed();
            if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
                continue;
            if (t.startsWith(QLatin1Char('[')))
                keyLine(t);
            else if (t.startsWith(QLatin1Char('"')) || t.startsWith(QLatin1Char('@')))
                valueLine(t);
            else
                fail(line_, QStringLiteral("not a key, value or comment line"));
        }
        return std::move(store_);
    }

private:
    // The next line of the text, without its line end (CR LF, LF or CR);
    // false past the last one. A text ending in a line end has an empty
    // last line.
    bool nextLine(QStringView *line)
    {
        if (done_)
            return false;
        const QStringView rest = QStringView(text_).sliced(next_);
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != QLatin1Char('\r') && rest[end] != QLatin1Char('\n'))
            ++end;
        *line = rest.first(end);
        ++line_;
        if (end == rest.size()) {
            done_ = true;
        } else {
            const bool crlf = rest[end] == QLatin1Char('\r') && end + 1 < rest.size()
                && rest[end + 1] == QLatin1Char('\n');
            next_ += end + (crlf ? 2 : 1);
        }
        return true;
    }

    void keyLine(QStringView t)
    {
        if (!t.endsWith(QLatin1Char(']')))
            fail(line_, QStringLiteral("key line without a closing \"]\""));
        QStringView inner = t.sliced(1, t.size() - 2);
        const bool removal = inner.startsWith(QLatin1Char('-'));
        if (removal)
            inner = inner.sliced(1);
        const qsizetype slash = inner.indexOf(QLatin1Char('\\'));
        const QStringView root = slash < 0 ? inner : inner.first(slash);
        const QStringView path = slash < 0 ? QStringView() : inner.sliced(slash + 1);
        haveKey_ = true;
        const bool machine =
            root.compare(QLatin1String("HKEY_LOCAL_MACHINE"), Qt::CaseInsensitive) == 0;
        static const QStringList others = {
            QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("HKEY_CLASSES_ROOT"),
            QStringLiteral("HKEY_USERS"), QStringLiteral("HKEY_CURRENT_CONFIG")};
        if (!machine && !others.contains(root, Qt::CaseInsensitive))
            fail(line_, QStringLiteral("unknown root key \"%1\"").arg(shown(root)));
        const QByteArray bytes = registryBytes(path.toString());
        checkKeyPath(bytes, line_);
        // Values after a removal line, or under another root, have no key
        // to go to.
        skipping_ = removal || !machine;
        if (!machine)
            return;
        if (removal)
            store_->removeKey(bytes);
        else
            key_ = store_->addKey(bytes);
    }

    void valueLine(QStringView t)
    {
        const int line = line_;
        if (!haveKey_)
            fail(line, QStringLiteral("a value line before any key"));
        qsizetype pos = 0;
        QString name;
        if (t.startsWith(QLatin1Char('@')))
            pos = 1;
        else
            name = quoted(t, pos, line);
        skipBlanks(t, pos);
        if (pos >= t.size() || t.at(pos) != QLatin1Char('='))
            fail(line, QStringLiteral("\"=\" expected after the value name"));
        ++pos;
        skipBlanks(t, pos);
        const QStringView data = t.sliced(pos);
        const QByteArray nameBytes = registryBytes(name);
        if (nameBytes.size() > kMaxValueNameLength)
            fail(line, QStringLiteral("a value name is longer than %1 characters")
                           .arg(kMaxValueNameLength));

        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype end = 0;
            const QString text = quoted(data, end, line);
            if (!data.sliced(end).trimmed().isEmpty())
                fail(line, QStringLiteral("text after the closing quote"));
            QByteArray bytes = registryBytes(text);
            bytes.append('\0');
            put(nameBytes, REG_SZ, bytes);
            return;
        }
        if (data == QLatin1String("-")) {
            if (!skipping_)
                store_->removeValue(key_, nameBytes);
            return;
        }
        if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const QStringView digits = data.sliced(6).trimmed();
            if (digits.size() > 8 || !allHex(digits))
                fail(line, QStringLiteral("bad dword \"%1\"").arg(shown(digits)));
            const uint v = digits.toUInt(nullptr, 16);
            QByteArray bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
            put(nameBytes, REG_DWORD, bytes);
            return;
        }
        if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            hexValue(nameBytes, data, line);
            return;
        }
        fail(line, QStringLiteral("unknown value data \"%1\"").arg(shown(data)));
    }

    void hexValue(const QByteArray &name, QStringView data, int line)
    {
        DWORD type = REG_BINARY;
        const qsizetype colon = data.indexOf(QLatin1Char(':'));
        if (colon < 0)
            fail(line, QStringLiteral("\":\" expected after \"hex\""));
        const QStringView kind = data.first(colon).trimmed();
        if (kind.compare(QLatin1String("hex"), Qt::CaseInsensitive) != 0) {
            static const QRegularExpression typed(
                QStringLiteral("^hex\\(([0-9a-fA-F]{1,8})\\)$"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = typed.match(kind.toString());
            if (!m.hasMatch())
                fail(line, QStringLiteral("bad value type \"%1\"").arg(shown(kind)));
            type = m.capturedView(1).toUInt(nullptr, 16);
        }
        // Join the continuation lines.
        QString list = data.sliced(colon + 1).trimmed().toString();
        while (list.endsWith(QLatin1Char('\\'))) {
            list.chop(1);
            QStringView next;
            if (!nextLine(&next))
                fail(line, QStringLiteral("the hex list continues past the end of the file"));
            list += next.trimmed();
        }
        QByteArray bytes = hexBytes(list, line);
        const bool text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
        if (unicode_ && text) {
            if (bytes.size() % 2 != 0)
                fail(line, QStringLiteral("UTF-16LE text of an odd number of bytes"));
            QString s;
            s.reserve(bytes.size() / 2);
            for (qsizetype i = 0; i < bytes.size(); i += 2) {
                const auto lo = static_cast<unsigned char>(bytes.at(i));
                const auto hi = static_cast<unsigned char>(bytes.at(i + 1));
                s.append(QChar(static_cast<char16_t>(lo | (hi << 8))));
            }
            bytes = registryBytes(s);
        }
        put(name, type, bytes);
    }

    void put(const QByteArray &name, DWORD type, const QByteArray &bytes)
    {
        if (!skipping_)
            store_->setValue(key_, name, type, bytes);
    }

    const QString text_;
    std::unique_ptr<Registry> store_;
    qsizetype next_ = 0;  // where the next line starts
    bool done_ = false;   // the last line has been taken
    int line_ = 0;        // number of the line taken last, from 1
    bool unicode_ = false;
    bool haveKey_ = false;
    bool skipping_ = false;
    Registry::KeyId key_ = 0;
};

}  // namespace

QString RegExportError::text() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
}

std::unique_ptr<Registry> parseRegistryExport(const QByteArray &content, RegExportError *error)
{
    try {
        Parser parser(content);
        return parser.run();
    } catch (const ParseFailure &f) {
        if (error)
            *error = RegExportError{f.line, f.reason};
    } catch (const std::bad_alloc &) {
        if (error)
            *error = RegExportError{0, outOfMemory()};
    }
    return nullptr;
}

std::unique_ptr<Registry> readRegistryExport(const QString &path, RegExportError *error)
{
    QByteArray content;
    try {
        const QString reason = readExport(path, &content);
        if (!reason.isEmpty()) {
            if (error)
                *error = RegExportError{0, reason};
            return nullptr;
        }
    } catch (const std::bad_alloc &) {
        if (error)
            *error = RegExportError{0, outOfMemory()};
        return nullptr;
    }
    return parseRegistryExport(content, error);
}

}  // namespace platform
