#include "regexport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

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

bool allHex(const QString &s)
{
    for (const QChar c : s) {
        if (!isHexDigit(c))
            return false;
    }
    return !s.isEmpty();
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
QString quoted(const QString &s, qsizetype &pos, int line)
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

void skipBlanks(const QString &s, qsizetype &pos)
{
    while (pos < s.size() && (s.at(pos) == QLatin1Char(' ') || s.at(pos) == QLatin1Char('\t')))
        ++pos;
}

QByteArray hexBytes(const QString &list, int line)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    const QStringList items = list.split(QLatin1Char(','));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = items.at(i).trimmed();
        if (item.isEmpty() && i == items.size() - 1)
            break;  // a trailing comma
        if (item.size() > 2 || !allHex(item))
            fail(line, QStringLiteral("bad hex byte \"%1\"").arg(item));
        bytes.append(static_cast<char>(item.toUInt(nullptr, 16)));
    }
    return bytes;
}

class Parser {
public:
    explicit Parser(const QByteArray &content) : store_(std::make_unique<Registry>())
    {
        const QString text = decode(content);
        lines_ = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    }

    std::unique_ptr<Registry> run()
    {
        const QString header = lines_.value(0).trimmed();
        if (header != kHeader5 && header != kHeader4)
            fail(1, QStringLiteral("the first line is neither \"%1\" nor \"%2\"")
                        .arg(kHeader5, kHeader4));
        // Only a Version 5.00 export writes its hex texts in UTF-16LE.
        unicode_ = header == kHeader5;
        for (index_ = 1; index_ < lines_.size(); ++index_) {
            const QString t = lines_.at(index_).trimmed();
            if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
                continue;
            if (t.startsWith(QLatin1Char('[')))
                keyLine(t);
            else if (t.startsWith(QLatin1Char('"')) || t.startsWith(QLatin1Char('@')))
                valueLine(t);
            else
                fail(lineNo(), QStringLiteral("not a key, value or comment line"));
        }
        return std::move(store_);
    }

private:
    int lineNo() const { return static_cast<int>(index_) + 1; }

    void keyLine(const QString &t)
    {
        if (!t.endsWith(QLatin1Char(']')))
            fail(lineNo(), QStringLiteral("key line without a closing \"]\""));
        QString inner = t.mid(1, t.size() - 2);
        const bool removal = inner.startsWith(QLatin1Char('-'));
        if (removal)
            inner.remove(0, 1);
        const qsizetype slash = inner.indexOf(QLatin1Char('\\'));
        const QString root = slash < 0 ? inner : inner.left(slash);
        const QString path = slash < 0 ? QString() : inner.mid(slash + 1);
        haveKey_ = true;
        if (root.compare(QLatin1String("HKEY_LOCAL_MACHINE"), Qt::CaseInsensitive) == 0) {
            key_ = registryBytes(path);
            skipping_ = removal;  // values after a removal line have no key to go to
            if (removal)
                store_->removeKey(key_);
            else
                store_->addKey(key_);
            return;
        }
        static const QStringList others = {
            QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("HKEY_CLASSES_ROOT"),
            QStringLiteral("HKEY_USERS"), QStringLiteral("HKEY_CURRENT_CONFIG")};
        if (!others.contains(root, Qt::CaseInsensitive))
            fail(lineNo(), QStringLiteral("unknown root key \"%1\"").arg(root));
        skipping_ = true;
    }

    void valueLine(const QString &t)
    {
        const int line = lineNo();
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
        const QString data = t.mid(pos);
        const QByteArray nameBytes = registryBytes(name);

        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype end = 0;
            const QString text = quoted(data, end, line);
            if (!data.mid(end).trimmed().isEmpty())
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
            const QString digits = data.mid(6).trimmed();
            if (digits.size() > 8 || !allHex(digits))
                fail(line, QStringLiteral("bad dword \"%1\"").arg(digits));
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
        fail(line, QStringLiteral("unknown value data \"%1\"").arg(data));
    }

    void hexValue(const QByteArray &name, const QString &data, int line)
    {
        DWORD type = REG_BINARY;
        qsizetype colon = data.indexOf(QLatin1Char(':'));
        const QString kind = data.left(colon).trimmed();
        if (colon < 0)
            fail(line, QStringLiteral("\":\" expected after \"hex\""));
        if (kind.compare(QLatin1String("hex"), Qt::CaseInsensitive) != 0) {
            static const QRegularExpression typed(
                QStringLiteral("^hex\\(([0-9a-fA-F]{1,8})\\)$"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = typed.match(kind);
            if (!m.hasMatch())
                fail(line, QStringLiteral("bad value type \"%1\"").arg(kind));
            type = m.captured(1).toUInt(nullptr, 16);
        }
        // Join the continuation lines.
        QString list = data.mid(colon + 1).trimmed();
        while (list.endsWith(QLatin1Char('\\'))) {
            list.chop(1);
            if (index_ + 1 >= lines_.size())
                fail(line, QStringLiteral("the hex list continues past the end of the file"));
            ++index_;
            list += lines_.at(index_).trimmed();
        }
        QByteArray bytes = hexBytes(list, line);
        const bool text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
        if (unicode_ && text) {
            if (bytes.size() % 2 != 0)
                fail(line, QStringLiteral("UTF-16LE text of an odd number of bytes"));
            QString s;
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

    std::unique_ptr<Registry> store_;
    QStringList lines_;
    qsizetype index_ = 0;
    bool unicode_ = false;
    bool haveKey_ = false;
    bool skipping_ = false;
    QByteArray key_;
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
        return nullptr;
    }
}

std::unique_ptr<Registry> readRegistryExport(const QString &path, RegExportError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = RegExportError{0, QStringLiteral("cannot be read: %1").arg(file.errorString())};
        return nullptr;
    }
    return parseRegistryExport(file.readAll(), error);
}

}  // namespace platform
