#pragma once
// A small registry with Windows semantics: an in-memory store of the
// HKEY_LOCAL_MACHINE branch, read through the classic open/query/close calls.
// Key paths and value names are 8-bit Windows-1251 text, as the "A" calls take
// them; both are matched case-insensitively.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace platform {

using HKEY = std::uint32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;

inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Status codes.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;

// Value types.
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

// Access rights.
inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_SET_VALUE = 0x0002;
inline constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr DWORD KEY_NOTIFY = 0x0010;
inline constexpr DWORD KEY_CREATE_LINK = 0x0020;
inline constexpr DWORD READ_CONTROL = 0x00020000;
inline constexpr DWORD KEY_READ = 0x00020019;  // READ_CONTROL | QUERY | ENUMERATE | NOTIFY

struct RegValue {
    DWORD type = REG_SZ;
    QByteArray data;
};

class Registry {
public:
    // A key of the store as addKey gives it back, for setting or removing
    // many of its values without finding it again. Valid until the next
    // removeKey.
    using KeyId = std::uint32_t;

    Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Building the store. keyPath is below HKEY_LOCAL_MACHINE, e.g.
    // "SOFTWARE\\Microsoft"; missing parent keys are made on the way. An empty
    // name is the key's default value.
    KeyId addKey(const QByteArray &keyPath);
    void setValue(const QByteArray &keyPath, const QByteArray &name, DWORD type,
                  const QByteArray &data);
    void setValue(KeyId key, const QByteArray &name, DWORD type, const QByteArray &data);
    // Removes a key with all its subkeys and values.
    void removeKey(const QByteArray &keyPath);
    void removeValue(const QByteArray &keyPath, const QByteArray &name);
    void removeValue(KeyId key, const QByteArray &name);
    // The rights the caller holds; KEY_READ unless a test grants more.
    void setGrantedAccess(DWORD mask) { granted_ = mask; }
    DWORD grantedAccess() const { return granted_; }

    bool hasKey(const QByteArray &keyPath) const;
    // Null when the key or the value is missing.
    const RegValue *value(const QByteArray &keyPath, const QByteArray &name) const;
    // Keys below the root, the root itself not counted.
    int keyCount() const { return keyCount_; }
    // Handles now open, for tests that check every open is closed.
    int openHandleCount() const { return static_cast<int>(handles_.size()); }

    // The handle table behind the free functions below.
    LONG open(HKEY root, const QByteArray &subKey, DWORD samDesired, HKEY *result);
    LONG query(HKEY key, const QByteArray &valueName, DWORD *type, unsigned char *data,
               DWORD *cbData) const;
    LONG close(HKEY key);

private:
    // The keys form a tree: each key knows its parent and its subkeys as a
    // list. A subkey is found by its parent and name in one hash table for
    // the whole store, chained through the keys themselves, and each name is
    // kept once, so a key costs the same whatever its depth.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr KeyId kRoot = 0;
    struct Key {
        KeyId parent = kNone;
        std::uint32_t name = kNone;  // number of the folded name; kNone once removed
        KeyId firstChild = kNone;
        KeyId nextSibling = kNone;
        KeyId previousSibling = kNone;
        KeyId nextInBucket = kNone;
        std::uint32_t values = kNone;  // its entry in values_, made with the first value
    };
    // Folded value name -> value.
    using Values = std::map<QString, RegValue>;
    struct Handle {
        QString path;  // folded, from the root; found again at each use
        DWORD access;      // rights the open asked for
    };

    bool isLive(KeyId key) const;
    // The name's number; kNone for a name no key has had, unless made.
    std::uint32_t nameNumber(const QString &folded, bool make);
    std::size_t bucketOf(KeyId parent, std::uint32_t name) const;
    KeyId child(KeyId parent, std::uint32_t name) const;
    KeyId find(const QString &foldedPath) const;
    KeyId makeChild(KeyId parent, std::uint32_t name);
    void unlinkFromBucket(KeyId key);
    const Values *valuesOf(KeyId key) const;
    // Path of an open handle or of the root; false for anything else.
    bool basePath(HKEY key, QString *path, DWORD *access) const;

    std::deque<Key> keys_;             // by KeyId; kRoot is HKEY_LOCAL_MACHINE
    std::vector<KeyId> freeKeys_;      // numbers of removed keys, for reuse
    std::vector<KeyId> buckets_;       // first key of each chain; a power of two long
    int bucketBits_ = 0;
    std::deque<Values> values_;
    std::vector<std::uint32_t> freeValues_;
    QHash<QString, std::uint32_t> names_;  // folded name -> its number
    int keyCount_ = 0;
    QHash<HKEY, Handle> handles_;
    HKEY nextHandle_ = 0x100;
    DWORD granted_ = KEY_READ;
};

// The calls, on the store in services().registry (none installed = an empty
// store). RegOpenKeyExA: the root is HKEY_LOCAL_MACHINE or a key opened
// before, any other handle is ERROR_INVALID_HANDLE; a missing key is
// ERROR_FILE_NOT_FOUND; asking for a right the caller does not hold is
// ERROR_ACCESS_DENIED (the 32/64-bit view flags are not rights and pass).
// On failure *result is 0. Reading a value needs KEY_QUERY_VALUE on the
// handle. RegQueryValueExA: *cbData is the buffer size on entry and the data
// size on return; data that does not fit leaves the buffer untouched and gives
// ERROR_MORE_DATA with *cbData set to the size needed. A null data pointer asks
// for the size only.
LONG RegOpenKeyExA(HKEY root, const QByteArray &subKey, DWORD options, DWORD samDesired,
                   HKEY *result);
LONG RegQueryValueExA(HKEY key, const QByteArray &valueName, void *reserved, DWORD *type,
                      unsigned char *data, DWORD *cbData);
LONG RegCloseKey(HKEY key);

// Where the program's machine registry lives: a registry export file.
inline constexpr const char *kMachineRegistryPath = "/etc/leksikor/registry.reg";

// Reads the store from path (default: kMachineRegistryPath). A missing file
// gives an empty store; a malformed one an empty store and a warning on stderr.
std::unique_ptr<Registry> loadMachineRegistry(
    const QString &path = QString::fromLatin1(kMachineRegistryPath));

// Registry text (Windows-1251) to and from Unicode. A character the code page
// lacks becomes '?'.
QString registryText(const QByteArray &bytes);
QByteArray registryBytes(const QString &text);

}  // namespace platform
