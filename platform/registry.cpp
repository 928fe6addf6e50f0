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

// A key path as the store compares it: case folded. Doubled and outer
// backslashes are skipped when it is walked.
QString foldedPath(const QByteArray &keyPath)
{
    return registryText(keyPath).toCaseFolded();
}

// Calls take(name) for each name of a folded path, as a string that shares
// the path's characters; stops when it returns false.
template <typename Take>
bool eachName(const QString &path, Take take)
{
    qsizetype start = 0;
    while (start < path.size()) {
        qsizetype end = path.indexOf(QLatin1Char('\\'), start);
        if (end < 0)
            end = path.size();
        if (end > start && !take(QString::fromRawData(path.constData() + start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

QString foldName(const QByteArray &name)
{
    return registryText(name).toCaseFolded();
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
    // Made once: finding the code page by its name costs more than most
    // conversions.
    thread_local QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
    if (decoder.isValid())
        return decoder.decode(bytes);
    return detail::decodeCp1251WithIconv(bytes);
}

QByteArray registryBytes(const QString &text)
{
    // Characters the code page lacks become '?', as the "A" calls give them.
    thread_local QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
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

Registry::Registry()
{
    keys_.emplace_back();
    bucketBits_ = 4;
    buckets_.assign(std::size_t(1) << bucketBits_, kNone);
}

bool Registry::isLive(KeyId key) const
{
    return key == kRoot || (key < keys_.size() && keys_[key].name != kNone);
}

std::uint32_t Registry::nameNumber(const QString &folded, bool make)
{
    const auto it = names_.constFind(folded);
    if (it != names_.constEnd())
        return *it;
    if (!make)
        return kNone;
    const auto number = static_cast<std::uint32_t>(names_.size());
    // A copy of its own: folded may share the characters of a longer path.
    names_.insert(QString(folded.constData(), folded.size()), number);
    return number;
}

std::size_t Registry::bucketOf(KeyId parent, std::uint32_t name) const
{
    // Fibonacci hashing of the pair: the top bits of the product.
    const std::uint64_t pair = (std::uint64_t(parent) << 32) | name;
    return static_cast<std::size_t>((pair * 0x9E3779B97F4A7C15ull) >> (64 - bucketBits_));
}

Registry::KeyId Registry::child(KeyId parent, std::uint32_t name) const
{
    if (name == kNone)
        return kNone;
    for (KeyId id = buckets_[bucketOf(parent, name)]; id != kNone; id = keys_[id].nextInBucket) {
        if (keys_[id].parent == parent && keys_[id].name == name)
            return id;
    }
    return kNone;
}

Registry::KeyId Registry::find(const QString &path) const
{
    KeyId key = kRoot;
    eachName(path, [&](const QString &part) {
        const auto name = names_.constFind(part);
        key = name == names_.constEnd() ? kNone : child(key, *name);
        return key != kNone;
    });
    return key;
}

Registry::KeyId Registry::makeChild(KeyId parent, std::uint32_t name)
{
    if (static_cast<std::size_t>(keyCount_) >= buckets_.size()) {
        // Twice the chains, every key hung on again.
        ++bucketBits_;
        buckets_.assign(std::size_t(1) << bucketBits_, kNone);
        for (KeyId id = 1; id < keys_.size(); ++id) {
            if (!isLive(id))
                continue;
            const std::size_t b = bucketOf(keys_[id].parent, keys_[id].name);
            keys_[id].nextInBucket = buckets_[b];
            buckets_[b] = id;
        }
    }
    KeyId id = kNone;
    if (!freeKeys_.empty()) {
        id = freeKeys_.back();
        freeKeys_.pop_back();
    } else {
        id = static_cast<KeyId>(keys_.size());
        keys_.emplace_back();
    }
    Key &key = keys_[id];
    key = Key();
    key.parent = parent;
    key.name = name;
    key.nextSibling = keys_[parent].firstChild;
    if (key.nextSibling != kNone)
        keys_[key.nextSibling].previousSibling = id;
    keys_[parent].firstChild = id;
    const std::size_t b = bucketOf(parent, name);
    key.nextInBucket = buckets_[b];
    buckets_[b] = id;
    ++keyCount_;
    return id;
}

void Registry::unlinkFromBucket(KeyId key)
{
    KeyId *link = &buckets_[bucketOf(keys_[key].parent, keys_[key].name)];
    while (*link != key)
        link = &keys_[*link].nextInBucket;
    *link = keys_[key].nextInBucket;
}

Registry::KeyId Registry::addKey(const QByteArray &keyPath)
{
    KeyId key = kRoot;
    eachName(foldedPath(keyPath), [&](const QString &part) {
        const std::uint32_t name = nameNumber(part, true);
        const KeyId existing = child(key, name);
        key = existing != kNone ? existing : makeChild(key, name);
        return true;
    });
    return key;
}

void Registry::setValue(const QByteArray &keyPath, const QByteArray &name, DWORD type,
                        const QByteArray &data)
{
    setValue(addKey(keyPath), name, type, data);
}

void Registry::setValue(KeyId id, const QByteArray &name, DWORD type, const QByteArray &data)
{
    if (!isLive(id))
        return;
    Key &key = keys_[id];
    if (key.values == kNone) {
        if (!freeValues_.empty()) {
            key.values = freeValues_.back();
            freeValues_.pop_back();
        } else {
            key.values = static_cast<std::uint32_t>(values_.size());
            values_.emplace_back();
        }
    }
    values_[key.values][foldName(name)] = RegValue{type, data};
}

void Registry::removeKey(const QByteArray &keyPath)
{
    const KeyId top = find(foldedPath(keyPath));
    if (top == kNone || top == kRoot)
        return;  // the root itself stays

    // Out of its parent's list of subkeys first, then the whole branch.
    const Key &key = keys_[top];
    if (key.previousSibling != kNone)
        keys_[key.previousSibling].nextSibling = key.nextSibling;
    else
        keys_[key.parent].firstChild = key.nextSibling;
    if (key.nextSibling != kNone)
        keys_[key.nextSibling].previousSibling = key.previousSibling;

    std::vector<KeyId> pending{top};
    while (!pending.empty()) {
        const KeyId id = pending.back();
        pending.pop_back();
        Key &gone = keys_[id];
        for (KeyId sub = gone.firstChild; sub != kNone; sub = keys_[sub].nextSibling)
            pending.push_back(sub);
        unlinkFromBucket(id);
        if (gone.values != kNone) {
            values_[gone.values].clear();
            freeValues_.push_back(gone.values);
        }
        gone = Key();
        freeKeys_.push_back(id);
        --keyCount_;
    }
}

void Registry::removeValue(const QByteArray &keyPath, const QByteArray &name)
{
    const KeyId key = find(foldedPath(keyPath));
    if (key != kNone)
        removeValue(key, name);
}

void Registry::removeValue(KeyId id, const QByteArray &name)
{
    if (isLive(id) && keys_[id].values != kNone)
        values_[keys_[id].values].erase(foldName(name));
}

const Registry::Values *Registry::valuesOf(KeyId key) const
{
    if (key == kNone || keys_[key].values == kNone)
        return nullptr;
    return &values_[keys_[key].values];
}

bool Registry::hasKey(const QByteArray &keyPath) const
{
    return find(foldedPath(keyPath)) != kNone;
}

const RegValue *Registry::value(const QByteArray &keyPath, const QByteArray &name) const
{
    const Values *values = valuesOf(find(foldedPath(keyPath)));
    if (!values)
        return nullptr;
    const auto v = values->find(foldName(name));
    return v == values->end() ? nullptr : &v->second;
}

bool Registry::basePath(HKEY key, QString *path, DWORD *access) const
{
    if (key == HKEY_LOCAL_MACHINE) {
        path->clear();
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
    QString path;
    DWORD baseAccess = 0;
    if (!basePath(root, &path, &baseAccess))
        return ERROR_INVALID_HANDLE;
    path += QLatin1Char('\\') + foldedPath(subKey);
    if (find(path) == kNone)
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
    // A key removed while open has no values.
    const Values *values = valuesOf(find(path));
    if (!values)
        return ERROR_FILE_NOT_FOUND;
    const auto found = values->find(foldName(valueName));
    if (found == values->end())
        return ERROR_FILE_NOT_FOUND;
    const RegValue *v = &found->second;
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
    // Whatever the file holds, the program runs on without it.
    QString reason;
    try {
        if (!QFileInfo::exists(path))
            return std::make_unique<Registry>();
        RegExportError error;
        std::unique_ptr<Registry> loaded = readRegistryExport(path, &error);
        if (loaded)
            return loaded;
        reason = error.text();
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    std::fprintf(stderr, "leksikor: %s: %s; the registry is left empty\n",
                 qPrintable(path), qPrintable(reason));
    return std::make_unique<Registry>();
}

}  // namespace platform
