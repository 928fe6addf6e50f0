// The registry calls (status codes, buffer lengths, rights) and the reading
// of registry export files.

#include "fakeservices.h"
#include "regexport.h"
#include "registry.h"
#include "specialfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace platform;

// open_data() has a column of type HKEY, and QTest::addColumn and QFETCH can carry only types the
// Qt meta-type system knows. It stands outside the unnamed namespace because the macro specialises
// a Qt template at global scope.
Q_DECLARE_METATYPE(platform::HKEY)

namespace {

// init() stores a single value, PATH, under this key, and the tests that need an existing key open
// it. Setting it also makes the parents SOFTWARE, SOFTWARE\Microsoft and SOFTWARE\Microsoft\Shared
// Tools.
const QByteArray kKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";

// A stored text: its bytes and the terminating zero, in hex.
QString storedText(const char *text)
{
    // storedText("default") gives "64656661756c7400": seven letters and the added zero. toHex()
    // writes lower-case digits, so bytes spelled out by hand in the rows must be lower-case too,
    // as exportFiles() compares the two as text.
    return QString::fromLatin1((QByteArray(text) + '\0').toHex());
}

QString fixture(const QString &name)
{
    // FIXTURES_DIR has to be defined by the build as a quoted string, since it is joined to the
    // literal beside it at compile time.
    return QStringLiteral(FIXTURES_DIR "/registry/") + name;
}

// Collects what the code under test writes to stderr.
class StderrCapture {
public:
    // The redirection works on the descriptor and not on the stdio stream, so output written
    // through either of them is caught. The flush comes first so that bytes already waiting in
    // stderr's buffer go to the real stderr and not into the capture. saved_ keeps a duplicate of
    // the original descriptor for restore().
    StderrCapture()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        file_ = std::tmpfile();
        dup2(fileno(file_), STDERR_FILENO);
    }
    // The real stderr must be back before the file is closed. After a call of text() the restore
    // does nothing, so the destructor is right in both cases.
    ~StderrCapture()
    {
        restore();
        std::fclose(file_);
    }
    // Ends the capture and returns what was caught; later output goes to the real stderr again. A
    // second call reads the same bytes once more.
    QString text()
    {
        restore();
        // The duplicated descriptor shares its file offset with file_, so after the captured
        // writes the position is at the end. Without the rewind the loop would read nothing.
        std::rewind(file_);
        QByteArray bytes;
        char buf[256];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0)
            bytes.append(buf, static_cast<qsizetype>(n));
        return QString::fromLocal8Bit(bytes);
    }

private:
    // Puts the real stderr back once; a negative saved_ marks that as done. The flush must come
    // before dup2(), or text still buffered in stderr would miss the file and appear on the real
    // stderr.
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE *file_ = nullptr;
};

// A key line of the given names under HKEY_LOCAL_MACHINE, in a REGEDIT4 file.
QByteArray keyLines(const QByteArray &names)
{
    return "REGEDIT4\r\n[HKEY_LOCAL_MACHINE" + names + "]\r\n";
}

// "\\a" repeated: a key path that many levels deep.
QByteArray levels(int depth)
{
    // levels(3) is \a\a\a. Each level takes two bytes, so levels(100000) makes a path of 200,000
    // bytes.
    return QByteArray("\\a").repeated(depth);
}

}  // namespace

// Most tests go through the Reg... calls, which find the store through services().registry. The
// tests of removal and of the export reader build a Registry of their own and ask it directly.
class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and again before every data row, so rights,
    // values and handles left by one row don't reach the next. The fakes must exist before
    // services().registry is set, because their end in cleanup() restores the pointer that stood
    // there before.
    void init()
    {
        fakes = std::make_unique<fake::FakeServices>();
        store = std::make_unique<Registry>();
        // The length is given so that the terminating zero counts as data: 15 characters and the
        // zero make 16 bytes, the size the query tests expect.
        store->setValue(kKey, "PATH", REG_SZ, QByteArray("C:\\msinfo32.exe", 16));
        // The empty name is the key's default value, read by queryDefaultValue(). The key name
        // goes through registryBytes() because the store keeps names in the 8-bit code page, not
        // in UTF-8.
        store->setValue(registryBytes(QStringLiteral("SOFTWARE\\Знамерия")), "", REG_SZ,
                        QByteArray("default", 8));
        services().registry = store.get();
    }
    // The fakes go first, so services().registry no longer points to the store when the store is
    // destroyed. The check shows that the pointer from before init() was null and that it came
    // back.
    void cleanup()
    {
        fakes.reset();  // puts the previous registry pointer back
        QCOMPARE(services().registry, nullptr);
        store.reset();
    }

    // desired is the access the caller asks for, and granted is what the store is told to allow
    // that caller. The rows give both, so that a refusal can be told apart from a missing key.
    void open_data()
    {
        QTest::addColumn<HKEY>("root");
        QTest::addColumn<QByteArray>("subKey");
        QTest::addColumn<DWORD>("desired");
        QTest::addColumn<DWORD>("granted");
        QTest::addColumn<LONG>("status");

        QTest::newRow("existing key, read") << HKEY_LOCAL_MACHINE << kKey << KEY_READ << KEY_READ
                                            << ERROR_SUCCESS;
        QTest::newRow("path in another case")
            << HKEY_LOCAL_MACHINE << QByteArray("software\\MICROSOFT\\shared tools\\MsInfo")
            << KEY_READ << KEY_READ << ERROR_SUCCESS;
        // Finding this key needs case folding of Cyrillic letters in the 8-bit code page; folding
        // ASCII alone would miss it. The row also asks for less than is granted, which must
        // succeed.
        QTest::newRow("Cyrillic path in another case")
            << HKEY_LOCAL_MACHINE << registryBytes(QStringLiteral("software\\ЗНАМЕРИЯ"))
            << KEY_QUERY_VALUE << KEY_READ << ERROR_SUCCESS;
        // Empty parts of a path are dropped, so this names the same key as kKey. The missing key
        // two rows further on lacks only the last letter, which shows that a mere prefix of a name
        // does not match.
        QTest::newRow("doubled and outer backslashes")
            << HKEY_LOCAL_MACHINE << QByteArray("SOFTWARE\\\\Microsoft\\Shared Tools\\MSINFO\\")
            << KEY_READ << KEY_READ << ERROR_SUCCESS;
        QTest::newRow("the root itself") << HKEY_LOCAL_MACHINE << QByteArray() << KEY_READ
                                         << KEY_READ << ERROR_SUCCESS;
        // No value is ever set on this key itself. It exists because setting a value on kKey makes
        // each missing parent.
        QTest::newRow("parent made on the way")
            << HKEY_LOCAL_MACHINE << QByteArray("SOFTWARE\\Microsoft") << KEY_READ << KEY_READ
            << ERROR_SUCCESS;
        QTest::newRow("missing key") << HKEY_LOCAL_MACHINE
                                     << QByteArray("SOFTWARE\\Microsoft\\Shared Tools\\MSINF")
                                     << KEY_READ << KEY_READ << ERROR_FILE_NOT_FOUND;
        // 0x2003F asks for more than KEY_READ holds, so the open is refused as a whole and not
        // granted with fewer rights. In the row that grants 0xF003F each bit of 0x2003F is
        // covered, and the same request succeeds.
        QTest::newRow("write rights of a read-only caller")
            << HKEY_LOCAL_MACHINE << kKey << DWORD(0x2003F) << KEY_READ << ERROR_ACCESS_DENIED;
        QTest::newRow("set value alone of a read-only caller")
            << HKEY_LOCAL_MACHINE << kKey << KEY_SET_VALUE << KEY_READ << ERROR_ACCESS_DENIED;
        QTest::newRow("write rights granted")
            << HKEY_LOCAL_MACHINE << kKey << DWORD(0x2003F) << DWORD(0xF003F) << ERROR_SUCCESS;
        // Both errors apply here, and the key is looked up before the rights are judged. A caller
        // without write rights therefore still learns that a key is missing.
        QTest::newRow("missing key wins over refused rights")
            << HKEY_LOCAL_MACHINE << QByteArray("SOFTWARE\\Nothing") << DWORD(0x2003F)
            << KEY_READ << ERROR_FILE_NOT_FOUND;
        QTest::newRow("bad root") << HKEY(0x12345) << kKey << KEY_READ << KEY_READ
                                  << ERROR_INVALID_HANDLE;
        QTest::newRow("a root this store does not hold")
            << HKEY(0x80000001) << kKey << KEY_READ << KEY_READ << ERROR_INVALID_HANDLE;
    }
    // Opens with one set of rights and checks the status, the handle given back and the store's
    // count of open handles, which shows a handle leaked by a failed open or kept after a close.
    void open()
    {
        QFETCH(HKEY, root);
        QFETCH(QByteArray, subKey);
        QFETCH(DWORD, desired);
        QFETCH(DWORD, granted);
        QFETCH(LONG, status);
        store->setGrantedAccess(granted);
        // The value is set to something other than zero so that the failure branch proves the call
        // itself writes 0 into the handle.
        HKEY key = 0xDEAD;
        QCOMPARE(RegOpenKeyExA(root, subKey, 0, desired, &key), status);
        if (status == ERROR_SUCCESS) {
            QVERIFY(key != 0);
            QCOMPARE(store->openHandleCount(), 1);
            QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
            QCOMPARE(store->openHandleCount(), 0);
        } else {
            QCOMPARE(key, HKEY(0));
            QCOMPARE(store->openHandleCount(), 0);
        }
    }

    // An open handle can stand in the place of a root, and the path is then taken relative to its
    // key. The second open gives a handle of its own, and closing one does not stand for closing
    // the other.
    void openBelowAnOpenKey()
    {
        HKEY software = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software", 0, KEY_READ, &software),
                 ERROR_SUCCESS);
        HKEY msinfo = 0;
        QCOMPARE(RegOpenKeyExA(software, "microsoft\\shared tools\\msinfo", 0, KEY_READ, &msinfo),
                 ERROR_SUCCESS);
        QVERIFY(msinfo != software);
        DWORD size = 0;
        QCOMPARE(RegQueryValueExA(msinfo, "path", nullptr, nullptr, nullptr, &size),
                 ERROR_SUCCESS);
        QCOMPARE(size, DWORD(16));
        RegCloseKey(msinfo);
        RegCloseKey(software);
    }

    // bufferSize is what the caller states as its room and dataSize what is stored. The pairs lie
    // at the edge: 1,024 bytes into 1,024 succeed, and 1,025 into 1,024 fail.
    void queryLengths_data()
    {
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<LONG>("status");

        QTest::newRow("1,024 bytes fit exactly") << 1024 << 1024 << ERROR_SUCCESS;
        QTest::newRow("1,025 bytes into 1,024") << 1025 << 1024 << ERROR_MORE_DATA;
        QTest::newRow("short data into a large buffer") << 5 << 1024 << ERROR_SUCCESS;
        QTest::newRow("no data at all") << 0 << 1024 << ERROR_SUCCESS;
        // The buffer pointer is not null here, as queryLengths() allocates one guard byte even for
        // size 0. The call is thus a real read into no room and gives ERROR_MORE_DATA, unlike the
        // size query with a null pointer, which succeeds.
        QTest::newRow("one byte into none") << 1 << 0 << ERROR_MORE_DATA;
    }
    void queryLengths()
    {
        QFETCH(int, dataSize);
        QFETCH(int, bufferSize);
        QFETCH(LONG, status);
        // The letters A to Z repeat through the data, so a copy that starts at the wrong byte or
        // repeats one shows up; equal bytes would hide that.
        QByteArray data(dataSize, '\0');
        for (int i = 0; i < dataSize; ++i)
            data[i] = static_cast<char>('A' + i % 26);
        store->setValue("SOFTWARE\\Test", "V", REG_BINARY, data);

        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, KEY_READ, &key),
                 ERROR_SUCCESS);
        // One byte past the caller's size must never be written.
        QByteArray buffer(bufferSize + 1, '\xAA');
        DWORD type = 0;
        auto length = static_cast<DWORD>(bufferSize);
        QCOMPARE(RegQueryValueExA(key, "V", nullptr, &type,
                                  reinterpret_cast<unsigned char *>(buffer.data()), &length),
                 status);
        // Type and full length are reported on ERROR_MORE_DATA as well. For 1,025 bytes into
        // 1,024, length comes back as 1025, which tells the caller how much room to bring next
        // time.
        QCOMPARE(type, REG_BINARY);
        QCOMPARE(length, static_cast<DWORD>(dataSize));
        if (status == ERROR_SUCCESS)
            QCOMPARE(buffer.left(dataSize), data);
        else
            QCOMPARE(buffer.left(bufferSize), QByteArray(bufferSize, '\xAA'));
        // The guard byte lies just behind the room the caller stated. It must keep its 0xAA in
        // every row; in the row where 1,024 bytes fit exactly it is the byte right after the data.
        QCOMPARE(buffer.at(bufferSize), '\xAA');
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
    }

    // With a null data pointer the call only reports type and size. The incoming length is then
    // not compared with the data, so 3 against 16 bytes is still a success and length becomes 16.
    void querySizeOnly()
    {
        HKEY key = 0;
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key);
        DWORD type = 0;
        DWORD length = 3;  // too small, but no buffer is passed
        QCOMPARE(RegQueryValueExA(key, "PATH", nullptr, &type, nullptr, &length), ERROR_SUCCESS);
        QCOMPARE(type, REG_SZ);
        QCOMPARE(length, DWORD(16));
        RegCloseKey(key);
    }

    // The last row asks for the default value of a key that has only PATH: the key exists, but its
    // default value counts as missing until it is set.
    void queryValueNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<LONG>("status");
        QTest::newRow("as stored") << QByteArray("PATH") << ERROR_SUCCESS;
        QTest::newRow("in another case") << QByteArray("pAtH") << ERROR_SUCCESS;
        QTest::newRow("missing value") << QByteArray("PATHS") << ERROR_FILE_NOT_FOUND;
        QTest::newRow("default value not set") << QByteArray() << ERROR_FILE_NOT_FOUND;
    }
    void queryValueNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(LONG, status);
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        unsigned char buffer[64] = {};
        // 99 and the full buffer size are markers. When the value is missing, type and length must
        // keep them, so a caller's variables change only if a value was found.
        DWORD type = 99;
        DWORD length = sizeof buffer;
        QCOMPARE(RegQueryValueExA(key, name, nullptr, &type, buffer, &length), status);
        if (status == ERROR_SUCCESS) {
            QCOMPARE(type, REG_SZ);
            QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), static_cast<qsizetype>(length)),
                     QByteArray("C:\\msinfo32.exe", 16));
        } else {
            QCOMPARE(type, DWORD(99));
            QCOMPARE(length, DWORD(sizeof buffer));
        }
        RegCloseKey(key);
    }

    // An empty value name selects the default value. The expected 8 bytes are the seven letters of
    // "default" and the terminating zero.
    void queryDefaultValue()
    {
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                               registryBytes(QStringLiteral("SOFTWARE\\Знамерия")), 0, KEY_READ,
                               &key),
                 ERROR_SUCCESS);
        DWORD length = 0;
        QCOMPARE(RegQueryValueExA(key, QByteArray(), nullptr, nullptr, nullptr, &length),
                 ERROR_SUCCESS);
        QCOMPARE(length, DWORD(8));
        RegCloseKey(key);
    }

    // The open succeeds because KEY_ENUMERATE_SUB_KEYS is granted, but the query is judged by the
    // rights the handle was opened with, not by those the caller could have had.
    void queryNeedsTheQueryRight()
    {
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ENUMERATE_SUB_KEYS, &key),
                 ERROR_SUCCESS);
        DWORD length = 0;
        QCOMPARE(RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &length),
                 ERROR_ACCESS_DENIED);
        RegCloseKey(key);
    }

    // The reserved argument has to be a null pointer. A pointer to a zero is refused too, since
    // the pointer itself is tested and not the number behind it.
    void queryWithReservedSet()
    {
        HKEY key = 0;
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key);
        DWORD reserved = 0;
        DWORD length = 0;
        QCOMPARE(RegQueryValueExA(key, "PATH", &reserved, nullptr, nullptr, &length),
                 ERROR_INVALID_PARAMETER);
        RegCloseKey(key);
    }

    // A handle that was never given out, the zero handle and one already closed get the same
    // status, for a close and for a query. The count at the end shows that the failed calls did
    // not disturb the table of open handles.
    void closeAndBadHandles()
    {
        QCOMPARE(RegCloseKey(0x4321), ERROR_INVALID_HANDLE);
        QCOMPARE(RegCloseKey(0), ERROR_INVALID_HANDLE);
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
        QCOMPARE(RegCloseKey(key), ERROR_INVALID_HANDLE);
        DWORD length = 0;
        QCOMPARE(RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &length),
                 ERROR_INVALID_HANDLE);
        QCOMPARE(store->openHandleCount(), 0);
    }

    // With no store installed an open answers as an empty registry would, with a missing key
    // rather than a bad handle. The store from init() still exists here and must not be touched.
    // cleanup() works as usual, because the pointer it expects is null as well.
    void noStoreInstalledIsEmpty()
    {
        services().registry = nullptr;
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key),
                 ERROR_FILE_NOT_FOUND);
        QCOMPARE(store->openHandleCount(), 0);
    }

    // Each row: a key taken out of one small tree, and the keys left.
    void removeKeyTakesItsBranchOnly_data()
    {
        QTest::addColumn<QByteArray>("removed");
        QTest::addColumn<QStringList>("left");
        // The rows cut this list by position: all.mid(0, 3) + all.mid(4) leaves out index 3,
        // SOFTWARE\A\B\C. Adding a key in the middle shifts the numbers in the rows below.
        const QStringList all{"SOFTWARE",      "SOFTWARE\\A",  "SOFTWARE\\A\\B",
                              "SOFTWARE\\A\\B\\C", "SOFTWARE\\AB", "SOFTWARE\\C",
                              "SYSTEM"};
        // SOFTWARE\A is also the beginning of the text SOFTWARE\AB. A removal that compared path
        // texts without regard to the backslash would take AB as well.
        QTest::newRow("a branch, not its sibling of a longer name")
            << QByteArray("software\\a")
            << QStringList{"SOFTWARE", "SOFTWARE\\AB", "SOFTWARE\\C", "SYSTEM"};
        QTest::newRow("a leaf, its parents kept") << QByteArray("SOFTWARE\\A\\B\\C")
                                              << all.mid(0, 3) + all.mid(4);
        QTest::newRow("the subkey made last")
            << QByteArray("SOFTWARE\\C") << all.mid(0, 5) + all.mid(6);
        QTest::newRow("a subkey between others")
            << QByteArray("\\SOFTWARE\\\\AB\\") << all.mid(0, 4) + all.mid(5);
        QTest::newRow("a whole tree") << QByteArray("Software") << QStringList{"SYSTEM"};
        QTest::newRow("a missing key") << QByteArray("SOFTWARE\\A\\X") << all;
        // An empty path names the root, which can't be removed, and none of its subkeys go either.
        QTest::newRow("the root stays") << QByteArray() << all;
    }
    void removeKeyTakesItsBranchOnly()
    {
        QFETCH(QByteArray, removed);
        QFETCH(QStringList, left);
        Registry tree;
        // Values on every key, so that each one is known by more than its name.
        for (const char *key : {"SOFTWARE\\A\\B\\C", "SOFTWARE\\AB", "SOFTWARE\\C", "SYSTEM"})
            tree.setValue(key, "V", REG_SZ, QByteArray(key));
        // The path in another case must find the key that already exists as the parent of
        // SOFTWARE\A\B. If it made a second one, the count on the next line would be 8, not 7.
        tree.setValue("software\\a", "V", REG_SZ, "SOFTWARE\\A");
        QCOMPARE(tree.keyCount(), 7);

        tree.removeKey(removed);
        QCOMPARE(tree.keyCount(), left.size());
        for (const char *key : {"SOFTWARE", "SOFTWARE\\A", "SOFTWARE\\A\\B", "SOFTWARE\\A\\B\\C",
                                "SOFTWARE\\AB", "SOFTWARE\\C", "SYSTEM"}) {
            const bool kept = left.contains(QLatin1String(key));
            QVERIFY2(tree.hasKey(key) == kept, key);
            const RegValue *v = tree.value(key, "v");
            // SOFTWARE and SOFTWARE\A\B were made only as parents and hold no value, so a kept key
            // may rightly give null here. Where there is a value, it is its key's own path, which
            // shows that no key took over another's data during the removal.
            if (kept && v)
                QCOMPARE(v->data, QByteArray(key));
            else if (!kept)
                QVERIFY2(!v, key);
        }
        // A key made again after its removal starts empty.
        if (!removed.isEmpty()) {
            tree.addKey(removed);
            QVERIFY(tree.hasKey(removed));
            QVERIFY(!tree.value(removed, "V"));
        }
        // What is left still hangs together.
        tree.removeKey("SOFTWARE");
        QCOMPARE(tree.keyCount(), 1);
        QVERIFY(tree.hasKey("SYSTEM"));
        QVERIFY(!tree.hasKey("SOFTWARE\\AB"));
    }

    // Thousands of keys, so that the table they are found in grows several
    // times, half of them removed and made again in the freed places.
    void manyKeysAddedAndRemoved()
    {
        // key(3, 7) is "K3\k7". Each value holds parent * 100 + child, a number that no other key
        // has, so a lookup that ends at a wrong key is noticed and not only one that finds
        // nothing.
        Registry tree;
        const auto key = [](int parent, int child) {
            return QByteArray("K") + QByteArray::number(parent) + "\\k" + QByteArray::number(child);
        };
        for (int p = 0; p < 100; ++p)
            for (int c = 0; c < 30; ++c)
                tree.setValue(key(p, c), "n", REG_DWORD, QByteArray::number(p * 100 + c));
        // 100 parents with 30 children each give 100 * 31 = 3,100 keys. Removing the 50 even
        // parents leaves 50 * 31 = 1,550.
        QCOMPARE(tree.keyCount(), 100 * 31);
        // The parents were made with a capital K and are removed with a small one, so the removal
        // has to ignore case in a large table too.
        for (int p = 0; p < 100; p += 2)
            tree.removeKey("k" + QByteArray::number(p));
        QCOMPARE(tree.keyCount(), 50 * 31);
        for (int p = 0; p < 100; ++p) {
            // Each remaining key has to be found although half of the table is gone, and no child
            // of an even parent may turn up.
            for (int c = 0; c < 30; ++c) {
                const RegValue *v = tree.value(key(p, c), "N");
                QCOMPARE(bool(v), p % 2 == 1);
                if (v)
                    QCOMPARE(v->data, QByteArray::number(p * 100 + c));
            }
        }
        // Each round makes two keys, the parent and its child 0, which adds 50 * 2 = 100 keys to
        // the 1,550. The other 29 children must stay away: key(98, 1) is checked for that.
        for (int p = 0; p < 100; p += 2)
            tree.setValue(key(p, 0), "n", REG_SZ, "again");
        QCOMPARE(tree.keyCount(), 50 * 31 + 50 * 2);
        QCOMPARE(tree.value(key(98, 0), "n")->data, QByteArray("again"));
        QVERIFY(!tree.hasKey(key(98, 1)));
        QCOMPARE(tree.value(key(99, 29), "n")->data, QByteArray::number(9929));
    }

    // A handle names its key by path: the key's removal shows at once, and a
    // key made again under that path is the handle's key again.
    void handleOfARemovedKey()
    {
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD length = 0;
        QCOMPARE(RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &length), ERROR_SUCCESS);
        // Removing a parent is enough to take the opened key away. The handle itself stays open,
        // and therefore the next calls answer ERROR_FILE_NOT_FOUND and not ERROR_INVALID_HANDLE,
        // and the close at the end succeeds.
        store->removeKey("SOFTWARE\\Microsoft");
        QCOMPARE(RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &length),
                 ERROR_FILE_NOT_FOUND);
        HKEY below = 0;
        QCOMPARE(RegOpenKeyExA(key, "", 0, KEY_READ, &below), ERROR_FILE_NOT_FOUND);
        // The new value has 2 bytes in place of the earlier 16, so the length read afterwards
        // proves that the handle reaches the key made now and not a remembered one.
        store->setValue(kKey, "path", REG_SZ, QByteArray("x", 2));
        QCOMPARE(RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &length), ERROR_SUCCESS);
        QCOMPARE(length, DWORD(2));
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
    }

    // Each row: a fixture file and either the values expected in it
    // ("key|name|type|hex bytes", type "absent" for one that must not be
    // there) and keys that must not be there, or the error line and a part
    // of its reason.
    void exportFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("absentKeys");
        QTest::addColumn<int>("errorLine");
        QTest::addColumn<QString>("errorReason");

        QTest::newRow("REGEDIT4 in Windows-1251")
            << "valid_regedit4.reg"
            << QStringList{
                   "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH|1|"
                       + storedText("C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\"
                                    "msinfo32.exe"),
                   "SOFTWARE\\Знамерия||1|c7ede0ece5f0e8ff00",
                   "software\\ЗНАМЕРИЯ|заголовок|1|ceebfcf5eee1eef0f1ea00",
                   // a REGEDIT4 file writes expandable texts in 8 bits
                   "SOFTWARE\\Знамерия|Path|2|2557494e44495225" "00"}
            << QStringList() << 0 << QString();
        QTest::newRow("Version 5.00 in UTF-16LE")
            << "valid_version5_utf16.reg"
            << QStringList{
                   "SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO|1|"
                       + storedText("C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo"),
                   "SOFTWARE\\Microsoft\\Shared Tools Location|Название|1|c7ede0ece5f0e8ff00",
                   // UTF-16LE "%WINDIR%П" and its zero, in 8 bits
                   "SOFTWARE\\Microsoft\\Shared Tools Location|Expand|2|2557494e44495225cf00"}
            << QStringList() << 0 << QString();
        QTest::newRow("strings with escapes")
            << "valid_escapes.reg"
            << QStringList{"SOFTWARE\\Test||1|" + storedText("default"),
                           "SOFTWARE\\Test|Quoted|1|"
                               + storedText("say \"hi\" to C:\\temp\\"),
                           "SOFTWARE\\Test|Empty|1|00",
                           "SOFTWARE\\Test|With = sign|1|" + storedText("a;b"),
                           "SOFTWARE\\Test|Unicode|1|3f3f00"}
            << QStringList() << 0 << QString();
        // The four bytes are stored with the lowest first: 0x12345678 becomes 78563412, and
        // 2a010000 is 0x12A, which is 298.
        QTest::newRow("double words")
            << "valid_dword.reg"
            << QStringList{"SOFTWARE\\Test|Big|4|78563412", "SOFTWARE\\Test|Small|4|2a010000",
                           "SOFTWARE\\Test|Short|4|05010000", "SOFTWARE\\Test|Zero|4|00000000"}
            << QStringList() << 0 << QString();
        // The third field is the type as a decimal number, so 11 here is not hexadecimal. The row
        // for None expects a value that is present with no bytes, which is different from an
        // absent one.
        QTest::newRow("hex lists over continuation lines")
            << "valid_hex_continued.reg"
            << QStringList{"SOFTWARE\\Test|Binary|3|0102030405ff", "SOFTWARE\\Test|None|0|",
                           "SOFTWARE\\Test|Qword|11|0100000000000000",
                           "SOFTWARE\\Test|Multi|7|6100620000"}
            << QStringList() << 0 << QString();
        // Covers keys that are skipped or taken away without an error: the parse succeeds, and the
        // values and keys concerned are simply not in the store.
        QTest::newRow("other roots skipped, removals applied")
            << "valid_roots_and_removals.reg"
            << QStringList{"SOFTWARE\\Keep|A|1|3100", "SOFTWARE\\Keep|B|absent|",
                           "Software\\Test|Skipped|absent|"}
            << QStringList{"SOFTWARE\\Gone", "SOFTWARE\\Gone\\Child", "Software\\Test"} << 0
            << QString();

        // From here on each row expects a failure. A text in errorReason is what makes
        // exportFiles() take its error branch, and the line is counted from 1.
        QTest::newRow("bad header") << "bad_header.reg" << QStringList() << QStringList() << 1
                                    << "first line";
        QTest::newRow("unterminated string") << "bad_unterminated.reg" << QStringList()
                                             << QStringList() << 5 << "unterminated string";
        QTest::newRow("bad hex") << "bad_hex.reg" << QStringList() << QStringList() << 4
                                 << "bad hex byte \"0g\"";
        QTest::newRow("bad dword") << "bad_dword.reg" << QStringList() << QStringList() << 4
                                   << "bad dword";
        QTest::newRow("value before any key") << "bad_value_before_key.reg" << QStringList()
                                              << QStringList() << 3 << "before any key";
        QTest::newRow("unknown root") << "bad_unknown_root.reg" << QStringList() << QStringList()
                                      << 3 << "unknown root key";
        QTest::newRow("continuation past the end")
            << "bad_continuation_at_end.reg" << QStringList() << QStringList() << 4
            << "past the end";
        QTest::newRow("unescaped backslash") << "bad_unknown_escape.reg" << QStringList()
                                             << QStringList() << 4 << "unknown escape \\P";
    }
    // On failure the reader returns null and fills in the error, so a caller never gets a
    // half-read store. On success each expected row is looked up by its 8-bit key and value name.
    void exportFiles()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QStringList, absentKeys);
        QFETCH(int, errorLine);
        QFETCH(QString, errorReason);

        RegExportError error;
        const std::unique_ptr<Registry> parsed = readRegistryExport(fixture(file), &error);
        if (!errorReason.isEmpty()) {
            QVERIFY(!parsed);
            QCOMPARE(error.line, errorLine);
            QVERIFY2(error.reason.contains(errorReason), qPrintable(error.text()));
            QVERIFY(error.text().startsWith(QStringLiteral("line %1: ").arg(errorLine)));
            return;
        }
        QVERIFY2(parsed, qPrintable(error.text()));
        for (const QString &row : values) {
            // A row splits at every "|", so names that hold that character can't be written in
            // this form. The size check catches a row with a missing field before f[3] is used. An
            // empty second field stands for the default value.
            const QStringList f = row.split(QLatin1Char('|'));
            QCOMPARE(f.size(), 4);
            const RegValue *v = parsed->value(registryBytes(f[0]), registryBytes(f[1]));
            if (f[2] == QLatin1String("absent")) {
                QVERIFY2(!v, qPrintable(row));
                continue;
            }
            QVERIFY2(v, qPrintable(row));
            QCOMPARE(v->type, f[2].toUInt());
            QCOMPARE(v->data.toHex(), f[3].toLatin1());
        }
        for (const QString &key : absentKeys)
            QVERIFY2(!parsed->hasKey(registryBytes(key)), qPrintable(key));
    }

    void exportFromBytes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("header alone") << QByteArray("REGEDIT4") << true;
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
                          "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n")
            << true;
        // A Version 5.00 file without a byte order mark is not read in the 8-bit code page: the
        // byte C0 followed by a bracket is no valid UTF-8, and the file is refused.
        QTest::newRow("Version 5.00 in 8 bits") << QByteArray(
            "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\\xc0]\n") << false;
        // The mark FF FE, two whole characters and a single byte make 7 bytes, which can't be
        // divided into units of two.
        QTest::newRow("UTF-16LE cut in half a character")
            << QByteArray("\xFF\xFER\0E\0", 6) + QByteArray("G", 1) << false;
        QTest::newRow("key line without its bracket")
            << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n") << false;
        QTest::newRow("garbage line") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\nx=1\n")
                                      << false;
        QTest::newRow("missing equals sign")
            << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\" \"1\"\n") << false;
        QTest::newRow("text after the closing quote")
            << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\" 2\n") << false;
        QTest::newRow("empty dword") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:\n")
                                     << false;
        QTest::newRow("bad hex type")
            << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(z):00\n") << false;
        QTest::newRow("empty item inside a hex list")
            << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01,,02\n") << false;
        QTest::newRow("three-digit hex byte")
            << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:100\n") << false;
        // In a Version 5.00 file the hex list of an expandable text holds UTF-16LE, two bytes a
        // character. Three bytes leave half a character over, and that is an error, not a
        // shortened text.
        QTest::newRow("odd UTF-16 text in a Version 5.00 file")
            << QByteArray("Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n"
                          "\"x\"=hex(2):41,00,42\n")
            << false;
        QTest::newRow("unknown value data")
            << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=qword:1\n") << false;
        // A carriage return alone ends a line, as do a newline alone and the pair of both used in
        // other rows.
        QTest::newRow("CR line ends and a lone name")
            << QByteArray("REGEDIT4\r[HKEY_LOCAL_MACHINE\\A]\r\"x\"=\"1\"\r") << true;
    }
    // Only acceptance is checked here, not what was read, but a refusal must also come with a
    // reason.
    void exportFromBytes()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        RegExportError error;
        const std::unique_ptr<Registry> parsed = parseRegistryExport(content, &error);
        QCOMPARE(bool(parsed), valid);
        if (!valid)
            QVERIFY(!error.reason.isEmpty());
    }

    // The classic registry's limits on names and depth, at the edge and past
    // it. errorReason empty: the file is read, and its deepest key is there.
    void exportLimits_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("errorReason");
        const QByteArray name255(255, 'n');
        // This character takes two bytes in UTF-8, so 255 of them are 510 bytes. The row using it
        // passes only if the limit counts characters and not bytes.
        const QString cyrillic255 = QString(255, QChar(0x0436));  // "ж"

        QTest::newRow("512 levels") << keyLines(levels(512)) << QString();
        QTest::newRow("513 levels") << keyLines(levels(513)) << "more than 512 keys deep";
        QTest::newRow("100,000 levels on one line")
            << keyLines(levels(100000)) << "more than 512 keys deep";
        // Each name is preceded by two backslashes. There are 1,024 of them but only 512 names,
        // and the empty parts between are not counted, so the path is just within the limit.
        QTest::newRow("doubled backslashes are not levels")
            << keyLines(QByteArray("\\\\a").repeated(512)) << QString();
        // The depth is checked before a key is skipped for its root, and the next row shows the
        // same for a key that is to be removed. Neither would put anything into the store.
        QTest::newRow("513 levels under another root")
            << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER" + levels(513) + "]\n")
            << "more than 512 keys deep";
        QTest::newRow("513 levels in a removal")
            << QByteArray("REGEDIT4\n[-HKEY_LOCAL_MACHINE" + levels(513) + "]\n")
            << "more than 512 keys deep";
        QTest::newRow("key name of 255 characters")
            << keyLines("\\SOFTWARE\\" + name255 + "\\x") << QString();
        // The added n makes 256 characters. The name is not the last in the path, so every name
        // has to be measured, not just the final one.
        QTest::newRow("key name of 256 characters")
            << keyLines("\\SOFTWARE\\" + name255 + "n\\x") << "longer than 255 characters";
        QTest::newRow("255 Cyrillic characters in 510 bytes of UTF-8")
            << QByteArray("Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\"
                          + cyrillic255.toUtf8() + "]\n")
            << QString();
        QTest::newRow("value name of 16,383 characters")
            << QByteArray(keyLines("\\A") + "\"" + QByteArray(16383, 'v') + "\"=\"1\"\r\n")
            << QString();
        // The value is to be removed and not set, and the limit on its name holds all the same.
        QTest::newRow("value name of 16,384 characters")
            << QByteArray(keyLines("\\A") + "\"" + QByteArray(16384, 'v') + "\"=-\r\n")
            << "value name is longer than 16383 characters";
    }
    void exportLimits()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, errorReason);
        RegExportError error;
        const std::unique_ptr<Registry> parsed = parseRegistryExport(content, &error);
        if (!errorReason.isEmpty()) {
            QVERIFY(!parsed);
            // The line of the key, or of the value after it.
            QCOMPARE(error.line, errorReason.contains(QLatin1String("value")) ? 3 : 2);
            QVERIFY2(error.reason.contains(errorReason), qPrintable(error.text()));
            return;
        }
        // The rest builds the expected path from the input itself. The bytes are decoded by the
        // file's kind, as the reader does: the 8-bit code page for REGEDIT4, UTF-8 for the others.
        QVERIFY2(parsed, qPrintable(error.text()));
        // The key named on the second line, as the store reads it back.
        const QString text = content.startsWith("REGEDIT4") ? registryText(content)
                                                            : QString::fromUtf8(content);
        const QString line = text.split(QLatin1Char('\n')).at(1).trimmed();
        // Everything after the first backslash is the path below the root, and chopped(1) takes
        // off the closing bracket. In the row with doubled backslashes the path still begins with
        // one, which hasKey() must ignore.
        const QString path = line.mid(line.indexOf(QLatin1Char('\\')) + 1).chopped(1);
        QVERIFY(parsed->hasKey(registryBytes(path)));
        QVERIFY(parsed->keyCount() >= 1);
    }

    // Long lines cost their length, and the errors quote no more than a few
    // dozen characters of them.
    void longLinesAreQuotedShort()
    {
        RegExportError error;
        // 200,000 valid items come before the bad one, so the reason has to quote only the item at
        // fault, "000", and not the list it stands in.
        const QByteArray hex = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:"
            + QByteArray("00,").repeated(200000) + "000\n";
        QVERIFY(!parseRegistryExport(hex, &error));
        QVERIFY2(error.reason.startsWith(QLatin1String("bad hex byte \"000\"")),
                 qPrintable(error.reason));
        const QByteArray data = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=" + QByteArray(100000, 'q');
        QVERIFY(!parseRegistryExport(data, &error));
        QVERIFY2(error.reason.startsWith(QLatin1String("unknown value data \"qqq")),
                 qPrintable(error.reason));
        // The value data is 100,000 characters long; a reason below 100 characters shows that the
        // quotation was cut.
        QVERIFY2(error.reason.size() < 100, qPrintable(error.reason));

        // A valid hex list of a megabyte over many continuation lines.
        const QByteArray lines = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:"
            + QByteArray("01,02,\\\r\n  ").repeated(500000) + "03\n";
        const std::unique_ptr<Registry> parsed = parseRegistryExport(lines, &error);
        QVERIFY2(parsed, qPrintable(error.text()));
        const RegValue *v = parsed->value("A", "x");
        QVERIFY(v);
        // Each of the 500,000 continued lines gives two bytes and the last line one more: 500,000
        // * 2 + 1 = 1,000,001. The last three bytes show that nothing was lost where the lines
        // join.
        QCOMPARE(v->data.size(), 1000001);
        QCOMPARE(v->data.right(3), QByteArray("\x01\x02\x03"));
    }

    // Whatever lies at the path, the program gets a store: empty with a
    // warning naming the path and the reason, unless the file is read.
    void loadMachineRegistry_data()
    {
        // kind is either a fixture's name, a path starting with a slash or a word that
        // loadMachineRegistry() turns into something at the path. keys is the number of keys
        // loaded, parents included: SOFTWARE, Microsoft and Shared Tools Location make 3.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("warning");  // part of it; empty: none
        QTest::newRow("no file: empty store") << "none" << 0 << QString();
        QTest::newRow("malformed file: empty store and a warning")
            << "bad_unterminated.reg" << 0 << "line 5: unterminated string";
        QTest::newRow("valid file") << "valid_version5_utf16.reg" << 3 << QString();
        QTest::newRow("a link to a valid file") << "link to a file" << 3 << QString();
        QTest::newRow("a named pipe held open by a writer")
            << "pipe" << 0 << "is a named pipe, not a regular file";
        QTest::newRow("a link to a named pipe")
            << "link to a pipe" << 0 << "is a named pipe, not a regular file";
        QTest::newRow("a socket") << "socket" << 0 << "is a socket, not a regular file";
        QTest::newRow("a folder") << "folder" << 0 << "is a folder, not a regular file";
        QTest::newRow("/dev/null") << "/dev/null" << 0 << "is a device, not a regular file";
        QTest::newRow("a link to /dev/zero")
            << "link to /dev/zero" << 0 << "is a device, not a regular file";
        // The file has the greatest size still allowed and holds only a header and a comment. Its
        // 0 keys come without a warning, which tells it from a refused file.
        QTest::newRow("a file at the size limit") << "at the limit" << 0 << QString();
        QTest::newRow("a file one byte past the size limit")
            << "past the limit" << 0 << "is larger than 16 MiB";
        // The size the file system states can't be relied on for such a file, so the limit must
        // also hold for the bytes really read.
        QTest::newRow("a file in /proc that says it is empty and is not")
            << "/proc/self/pagemap" << 0 << "is larger than 16 MiB";
        QTest::newRow("a key line 100,000 levels deep")
            << "deep" << 0 << "line 2: the key path is more than 512 keys deep";
    }
    // Prepares the path according to kind, loads from it and compares the key count and what was
    // written to stderr. The result must be non-null even where nothing could be read.
    void loadMachineRegistry()
    {
        QFETCH(QString, kind);
        QFETCH(int, keys);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(QStringLiteral("registry.reg"));
        const QString other = dir.filePath(QStringLiteral("elsewhere"));
        fake::SpecialFile special;
        // A regular file of a header and a comment, made the given size
        // with a sparse tail of NUL bytes, which a comment may hold.
        const auto sized = [&](qsizetype size) {
            // The header, its newline and the semicolon are 10 bytes, and a shorter write counts
            // as failure. Enlarging the file with resize() puts the rest behind the semicolon, so
            // it all belongs to one comment line and 16 MiB need not be written out.
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("REGEDIT4\n;") == 10
                && file.resize(size);
        };
        // place() gives an empty optional for a kind it does not handle, and the branches below
        // then try it. Otherwise the bool tells whether the object could be made. If no branch
        // takes the kind, as for "none", nothing is created and the path stays missing.
        if (const std::optional<bool> made = special.place(kind, path, other)) {
            QVERIFY(*made);
        } else if (kind.endsWith(QLatin1String(".reg"))) {
            QVERIFY(QFile::copy(fixture(kind), path));
        } else if (kind == QLatin1String("link to a file")) {
            QVERIFY(QFile::copy(fixture(QStringLiteral("valid_version5_utf16.reg")), other));
            QVERIFY(QFile::link(other, path));
        } else if (kind.startsWith(QLatin1Char('/'))) {
            path = kind;
        } else if (kind == QLatin1String("at the limit")) {
            QVERIFY(sized(kMaxExportBytes));
        } else if (kind == QLatin1String("past the limit")) {
            QVERIFY(sized(kMaxExportBytes + 1));
        } else if (kind == QLatin1String("deep")) {
            // The file object ends with this block, which closes the file and writes out its
            // buffer before the load reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(keyLines(levels(100000))) > 200000);
        }

        // The capture starts after all the preparation and text() ends it right after the load, so
        // that only the loader's own output is compared.
        StderrCapture capture;
        // The platform:: prefix is needed: inside the class the plain name finds this test method,
        // which hides the function under test.
        const std::unique_ptr<Registry> loaded = platform::loadMachineRegistry(path);
        const QString text = capture.text();
        QVERIFY(loaded);
        QCOMPARE(loaded->keyCount(), keys);
        if (warning.isEmpty()) {
            QVERIFY2(text.isEmpty(), qPrintable(text));
            return;
        }
        // Start, middle and end of the message are checked apart. The start must name the path as
        // it was passed in, which for a link is the link and not its target.
        QVERIFY2(text.startsWith(QStringLiteral("leksikor: %1: ").arg(path)), qPrintable(text));
        QVERIFY2(text.contains(warning), qPrintable(text));
        QVERIFY2(text.endsWith(QLatin1String("; the registry is left empty\n")), qPrintable(text));
    }

    void textCodePage()
    {
        const QString text = QStringLiteral("Знамерия Ёё №«»");
        const QByteArray bytes = registryBytes(text);
        // One byte for each character: the eight letters of the first word, a space, a8 and b8 for
        // the two forms of Ё, a space, then b9, ab and bb for the signs.
        QCOMPARE(bytes.toHex(), QByteArray("c7ede0ece5f0e8ff20a8b820b9abbb"));
        QCOMPARE(registryText(bytes), text);
        QCOMPARE(registryBytes(QStringLiteral("日")), QByteArray("?"));
        // A zero byte is an ordinary character in the conversion and does not end the text, which
        // matters for data holding several texts.
        QCOMPARE(registryText(QByteArray("a\0b", 3)), QString(QStringLiteral("a") + QChar(0) + "b"));
    }

    // Found by fuzzing: the converter dropped ignorable characters, and with
    // one in the text every other unmapped character stayed SUB (0x1A).
    void textCodePageUnmapped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb") << QByteArray("a?b");
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFF") << QByteArray("?");
        QTest::newRow("ignorable before another unmapped character")
            << QStringLiteral("A\u200B日") << QByteArray("A??");
        // The character takes two UTF-16 units, yet it must give one question mark and not two.
        QTest::newRow("character outside the BMP")
            << QString::fromUcs4(U"x\U0001F600") << QByteArray("x?");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
        // SUB has a byte of its own in the code page and must stay 1A. Only characters without a
        // byte become question marks, so replacing every 1A in the converted text would be wrong.
        QTest::newRow("SUB itself") << QStringLiteral("\x1A\u200B") << QByteArray("\x1A?");
    }
    void textCodePageUnmapped()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(registryBytes(text), bytes);
    }

    void ignorableCharacterInAKeyName()
    {
        // The fuzzer's input, cut down: a UTF-8 export whose key name holds a
        // zero-width space and a character the code page lacks.
        const std::unique_ptr<Registry> parsed = parseRegistryExport(
            QByteArray("Windows Registry Editor Version 5.00\r\n"
                       "[HKEY_LOCAL_MACHINE\\A\xE2\x80\x8B\xE6\x97\xA5]\r\n"));
        QVERIFY(parsed);
        // Each of the two characters becomes a question mark of its own. "A?" would mean that the
        // zero-width space was dropped, and "A\x1A" that the other character was left as SUB as
        // well.
        QVERIFY(parsed->hasKey("A??"));
        QVERIFY(!parsed->hasKey("A\x1A"));
        QVERIFY(!parsed->hasKey("A?"));
    }

private:
    // Both objects are made anew by init() and released by cleanup(), so neither is valid outside
    // a running test.
    std::unique_ptr<fake::FakeServices> fakes;
    std::unique_ptr<Registry> store;
};

// This main sets up a QCoreApplication without a GUI, so the tests run where there is no display.
// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
