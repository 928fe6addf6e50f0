#include "sysinfo.h"

#include "msgbox.h"
#include "runtimeerror.h"
#include "services.h"

#include <array>

using namespace platform;

namespace {

const QString gszSYSINFO = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString gszSYSINFOValue = QStringLiteral("PATH");
const QString gszSYSINFOLoc = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString gszSYSINFOLocValue = QStringLiteral("MSINFO");
const QString gszSYSINFOExe = QStringLiteral("\\MSINFO32.EXE");

constexpr DWORD kBufferSize = 1024;

// Closes the key on every way out, an error raised inside included.
class KeyCloser {
public:
    explicit KeyCloser(HKEY &key) : key_(key) {}
    ~KeyCloser()
    {
        if (key_ != 0)
            RegCloseKey(key_);
    }
    KeyCloser(const KeyCloser &) = delete;
    KeyCloser &operator=(const KeyCloser &) = delete;

private:
    HKEY &key_;
};

// The "general formatting" of the double-word text: it is left as it is.
QString generalFormat(const QString &text)
{
    return text;
}

}  // namespace

bool GetKeyValue(HKEY KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                 QString &KeyVal)
{
    HKEY hKey = 0;
    KeyCloser closer(hKey);
    std::array<unsigned char, kBufferSize> tmpVal{};
    DWORD KeyValSize = 0;
    DWORD KeyValType = 0;

    // Read access is all that is needed; asking for write rights as well would
    // be refused to a user who may not write under the machine's keys.
    if (RegOpenKeyExA(KeyRoot, registryBytes(KeyName), 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }

    tmpVal.fill(0);
    KeyValSize = kBufferSize;
    if (RegQueryValueExA(hKey, registryBytes(SubKeyRef), nullptr, &KeyValType, tmpVal.data(),
                         &KeyValSize)
        != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }

    const DWORD n = KeyValSize;
    if (n == 0)
        raise(err::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
    // Only the last byte is looked at: a trailing zero is dropped, whatever the type.
    const DWORD textLength = tmpVal[n - 1] == 0 ? n - 1 : n;
    const QByteArray data(reinterpret_cast<const char *>(tmpVal.data()),
                          static_cast<qsizetype>(textLength));

    if (KeyValType == REG_SZ) {
        KeyVal = registryText(data);
    } else if (KeyValType == REG_DWORD) {
        QString digits;
        for (qsizetype i = data.size() - 1; i >= 0; --i)
            digits += QStringLiteral("%1")
                          .arg(static_cast<unsigned char>(data.at(i)), 2, 16, QLatin1Char('0'))
                          .toUpper();
        KeyVal = generalFormat(QStringLiteral("&h") + digits);
    }
    return true;
}

namespace {

// False when the tool is not found; raises when it cannot be read or started.
bool findAndStartTool()
{
    QString ToolPath;
    if (!GetKeyValue(HKEY_LOCAL_MACHINE, gszSYSINFO, gszSYSINFOValue, ToolPath)) {
        // The folder of the tool; the file in it must exist.
        if (!GetKeyValue(HKEY_LOCAL_MACHINE, gszSYSINFOLoc, gszSYSINFOLocValue, ToolPath))
            return false;
        if (!services().files->fileExists(ToolPath + gszSYSINFOExe))
            return false;
        ToolPath += gszSYSINFOExe;
        // Start the file just checked as one program name: unquoted, a path
        // with blanks would be tried at each blank and could start another
        // program. A quote cannot be put inside a quoted name, and the line
        // ends at a zero, so a path holding either cannot be passed whole.
        if (ToolPath.contains(QLatin1Char('"')) || ToolPath.contains(QChar(u'\0')))
            return false;
        ToolPath = QLatin1Char('"') + ToolPath + QLatin1Char('"');
    }
    // The first value's command line is started unchanged.
    services().programs->start(ToolPath, 1);
    return true;
}

}  // namespace

void StartSysInfo()
{
    // The one error trap of the program: whatever goes wrong while the tool
    // is looked up or started ends in the message below.
    bool started = false;
    try {
        started = findAndStartTool();
    } catch (const RuntimeError &) {
        started = false;
    }
    if (!started)
        MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), MsgStyle::OkOnly);
}
