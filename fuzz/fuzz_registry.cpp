// libFuzzer target for the registry export reader and the value conversion of
// GetKeyValue. The bytes are parsed as an export file; a refused file must say
// why. A store that results is installed as the machine registry and every key
// and value named in the file, and the two values the system information
// launcher looks up, are read through GetKeyValue and checked against the
// store: the result, the text made of the data, and that every key it opened
// has been closed again. The names and data also go through the registry's
// text conversions, which must keep one byte a character.

#include "regexport.h"
#include "registry.h"
#include "runtimeerror.h"
#include "services.h"
#include "sysinfo.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzzcheck.h"
#include <memory>
#include <utility>

using namespace platform;

namespace {

constexpr DWORD kBufferSize = 1024;  // GetKeyValue's data buffer
constexpr qsizetype kMaxLookups = 512;

struct Lookup {
    QString key;
    QString name;
};

// The text of the file, decoded as the reader does; only called for a file
// that the reader accepted.
QString fileText(const QByteArray &content)
{
    if (content.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(content.mid(2));
    if (content.startsWith("REGEDIT4"))
        return registryText(content);
    return QStringDecoder(QStringDecoder::Utf8)(
        content.startsWith("\xEF\xBB\xBF") ? content.mid(3) : content);
}

// The value name at the start of a value line: "..." with \\ and \", or @.
bool valueName(const QString &line, QString *name)
{
    if (line.startsWith(QLatin1Char('@'))) {
        name->clear();
        return true;
    }
    name->clear();
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            return true;
        if (c == QLatin1Char('\\') && i + 1 < line.size())
            ++i;
        name->append(line.at(i));
    }
    return false;
}

// Every value line paired with the key above it, and every key with its
// default value, as the file names them.
QList<Lookup> lookupsNamedIn(const QByteArray &content)
{
    QList<Lookup> lookups{
        {QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH")},
        {QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO")},
    };
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = fileText(content).split(lineEnd);
    QString key;
    for (const QString &raw : lines) {
        if (lookups.size() >= kMaxLookups)
            break;
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            QString inner = line.mid(1, line.size() - 2);
            if (inner.startsWith(QLatin1Char('-')))
                inner.remove(0, 1);
            const qsizetype slash = inner.indexOf(QLatin1Char('\\'));
            key = slash < 0 ? QString() : inner.mid(slash + 1);
            lookups.append({key, QString()});
        } else if (line.startsWith(QLatin1Char('"')) || line.startsWith(QLatin1Char('@'))) {
            QString name;
            if (valueName(line, &name))
                lookups.append({key, name});
        }
    }
    return lookups;
}

QString dwordText(const QByteArray &data)
{
    QString digits;
    for (qsizetype i = data.size() - 1; i >= 0; --i)
        digits += QStringLiteral("%1").arg(static_cast<unsigned char>(data.at(i)), 2, 16,
                                           QLatin1Char('0'));
    return QStringLiteral("&h") + digits.toUpper();
}

// Registry text has one byte a character both ways, and a text read from
// bytes turns back into the same bytes.
void checkText(const QString &text)
{
    const QByteArray bytes = registryBytes(text);
    if (bytes.size() != text.toUcs4().size()) {
        std::fprintf(stderr, "fuzz_registry: text");
        for (const QChar c : text)
            std::fprintf(stderr, " %04x", c.unicode());
        std::fprintf(stderr, "\n  gives bytes");
        for (const char b : bytes)
            std::fprintf(stderr, " %02x", static_cast<unsigned char>(b));
        std::fprintf(stderr, "\n");
        FAIL("registryBytes does not give one byte a character");
    }
    if (!text.contains(QChar(0x1A)))
        CHECK(!bytes.contains('\x1a'));
}

void checkBytes(const QByteArray &bytes)
{
    const QString text = registryText(bytes);
    CHECK(text.size() == bytes.size());
    CHECK(registryBytes(text) == bytes);
}

// One GetKeyValue call, checked against what the store holds.
void check(const Registry &store, const Lookup &lookup)
{
    checkText(lookup.key);
    checkText(lookup.name);
    const QByteArray keyBytes = registryBytes(lookup.key);
    checkBytes(keyBytes);
    const bool keyExists = store.hasKey(keyBytes);
    const RegValue *value = store.value(keyBytes, registryBytes(lookup.name));
    const QString before = QStringLiteral("(as on entry)");
    QString text = before;
    bool found = false;
    try {
        found = GetKeyValue(HKEY_LOCAL_MACHINE, lookup.key, lookup.name, text);
    } catch (const RuntimeError &e) {
        // Only an empty value raises, and leaves the text alone.
        CHECK(e.number() == err::InvalidCall);
        CHECK(value && value->data.isEmpty());
        CHECK(text == before);
        CHECK(store.openHandleCount() == 0);
        return;
    } catch (...) {
        FAIL("GetKeyValue threw something else than a run-time error");
    }
    CHECK(store.openHandleCount() == 0);
    if (!keyExists || !value || value->data.size() > static_cast<qsizetype>(kBufferSize)) {
        CHECK(!found);
        CHECK(text.isEmpty());
        return;
    }
    CHECK(found);
    CHECK(!value->data.isEmpty());
    checkBytes(value->data);
    QByteArray data = value->data;
    if (data.endsWith('\0'))
        data.chop(1);
    if (value->type == REG_SZ)
        CHECK(text == registryText(data));
    else if (value->type == REG_DWORD)
        CHECK(text == dwordText(data));
    else
        CHECK(text == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    RegExportError error;
    std::unique_ptr<Registry> store;
    try {
        store = parseRegistryExport(content, &error);
    } catch (...) {
        FAIL("the export reader let an exception out");
    }
    if (!store) {
        CHECK(!error.reason.isEmpty());
        CHECK(error.line >= 0);
        return 0;
    }
    CHECK(store->keyCount() >= 0);
    CHECK(store->openHandleCount() == 0);

    Registry *const previous = std::exchange(services().registry, store.get());
    for (const Lookup &lookup : lookupsNamedIn(content))
        check(*store, lookup);
    services().registry = previous;
    return 0;
}
