#include "registry.h"

#include "regexport.h"
#include "seqinput.h"
#include "services.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// Access bits that choose a registry view rather than ask for a right.
constexpr DWORD kViewFlags = 0x0100 | 0x0200;

// A key path in the form the table is keyed by: case folded, single
// backslashes, none at either end.
QString foldPath(const QByteArray &keyPath)
{
    const QStringList parts = registryText(keyPath).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\')).toCaseFolded();
}

QString foldName(const QByteArray &name)
{
    return registryText(name).toCaseFolded();
}

QString joinPath(const QString &base, const QString &sub)
{
    if (base.isEmpty())
        return sub;
    if (sub.isEmpty())
        return base;
    return base + QLatin1Char('\\') + sub;
}

Registry &store()
{
    static Registry empty;
    Registry *installed = services().registry;
    return installed ? *installed : empty;
}

}  // namespace

QString registryText(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
    if (decoder.isValid())
        return decoder.decode(bytes);
    return detail::decodeCp1251WithIconv(bytes);
}

QByteArray registryBytes(const QString &text)
{
    // Characters the code page lacks become '?', as the "A" calls give them.
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray bytes = encoder.encode(text);
    // The converter marks what it cannot map with SUB, and drops "ignorable"
    // characters (zero-width space, byte order mark...) without a trace;
    // Windows gives '?' for both. Such a text goes one character at a time.
    const QList<uint> points = text.toUcs4();
    if (points.size() == bytes.size() && !bytes.contains('\x1a'))
        return bytes;
    bytes.clear();
    for (const uint point : points) {
        const auto one = static_cast<char32_t>(point);
        const QByteArray mapped = encoder.encode(QString::fromUcs4(&one, 1));
        const bool exact = mapped.size() == 1 && (mapped[0] != '\x1a' || point == 0x1A);
        bytes.append(exact ? mapped[0] : '?');
    }
    return bytes;
}

void Registry::addKey(const QByteArray &keyPath)
{
    const QStringList parts = foldPath(keyPath).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path = joinPath(path, part);
        if (!keys_.contains(path))
            keys_.insert(path, Key());
    }
}

void Registry::setValue(const QByteArray &keyPath, const QByteArray &name, DWORD type,
                        const QByteArray &data)
{
    addKey(keyPath);
    keys_[foldPath(keyPath)].values.insert(foldName(name), RegValue{type, data});
}

void Registry::removeKey(const QByteArray &keyPath)
{
    const QString path = foldPath(keyPath);
    if (path.isEmpty())
        return;  // the root itself stays
    const QString below = path + QLatin1Char('\\');
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (it.key() == path || it.key().startsWith(below))
            it = keys_.erase(it);
        else
            ++it;
    }
}

void Registry::removeValue(const QByteArray &keyPath, const QByteArray &name)
{
    const auto it = keys_.find(foldPath(keyPath));
    if (it != keys_.end())
        it->values.remove(foldName(name));
}

bool Registry::hasKey(const QByteArray &keyPath) const
{
    return keys_.contains(foldPath(keyPath));
}

const RegValue *Registry::value(const QByteArray &keyPath, const QByteArray &name) const
{
    const auto key = keys_.constFind(foldPath(keyPath));
    if (key == keys_.constEnd())
        return nullptr;
    const auto v = key->values.constFind(foldName(name));
    return v == key->values.constEnd() ? nullptr : &*v;
}

int Registry::keyCount() const
{
    return static_cast<int>(keys_.size()) - 1;
}

bool Registry::basePath(HKEY key, QString *path, DWORD *access) const
{
    if (key == HKEY_LOCAL_MACHINE) {
        *path = QString();
        *access = granted_;
        return true;
    }
    const auto it = handles_.constFind(key);
    if (it == handles_.constEnd())
        return false;
    *path = it->path;
    *access = it->access;
    return true;
}

LONG Registry::open(HKEY root, const QByteArray &subKey, DWORD samDesired, HKEY *result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    QString base;
    DWORD baseAccess = 0;
    if (!basePath(root, &base, &baseAccess))
        return ERROR_INVALID_HANDLE;
    const QString path = joinPath(base, foldPath(subKey));
    if (!keys_.contains(path))
        return ERROR_FILE_NOT_FOUND;
    const DWORD rights = samDesired & ~kViewFlags;
    if ((rights & ~granted_) != 0)
        return ERROR_ACCESS_DENIED;
    const HKEY handle = nextHandle_;
    nextHandle_ += 4;
    handles_.insert(handle, Handle{path, rights});
    *result = handle;
    return ERROR_SUCCESS;
}

LONG Registry::query(HKEY key, const QByteArray &valueName, DWORD *type, unsigned char *data,
                     DWORD *cbData) const
{
    QString path;
    DWORD access = 0;
    if (!basePath(key, &path, &access))
        return ERROR_INVALID_HANDLE;
    if ((access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    if (data && !cbData)
        return ERROR_INVALID_PARAMETER;
    const auto k = keys_.constFind(path);
    if (k == keys_.constEnd())
        return ERROR_FILE_NOT_FOUND;  // removed while open
    const auto v = k->values.constFind(foldName(valueName));
    if (v == k->values.constEnd())
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = v->type;
    const auto size = static_cast<DWORD>(v->data.size());
    if (data) {
        if (size > *cbData) {
            // The caller's buffer is left as it was.
            *cbData = size;
            return ERROR_MORE_DATA;
        }
        if (size > 0)
            std::memcpy(data, v->data.constData(), size);
    }
    if (cbData)
        *cbData = size;
    return ERROR_SUCCESS;
}

LONG Registry::close(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;  // the predefined root is never really closed
    return handles_.remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegOpenKeyExA(HKEY root, const QByteArray &subKey, DWORD options, DWORD samDesired,
                   HKEY *result)
{
    (void)options;  // no option changes how a key of this store opens
    return store().open(root, subKey, samDesired, result);
}

LONG RegQueryValueExA(HKEY key, const QByteArray &valueName, void *reserved, DWORD *type,
                      unsigned char *data, DWORD *cbData)
{
    if (reserved)
        return ERROR_INVALID_PARAMETER;
    return store().query(key, valueName, type, data, cbData);
}

LONG RegCloseKey(HKEY key)
{
    return store().close(key);
}

std::unique_ptr<Registry> loadMachineRegistry(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::make_unique<Registry>();
    RegExportError error;
    std::unique_ptr<Registry> loaded = readRegistryExport(path, &error);
    if (loaded)
        return loaded;
    std::fprintf(stderr, "leksikor: %s: %s; the registry is left empty\n",
                 qPrintable(path), qPrintable(error.text()));
    return std::make_unique<Registry>();
}

}  // namespace platform
