#pragma once
// Reading a registry export file (the text that registry editors write) into
// a Registry store.
//
// Accepted:
//  - first line "Windows Registry Editor Version 5.00" (UTF-16LE with a byte
//    order mark, or UTF-8 with or without one) or "REGEDIT4" (Windows-1251);
//  - key lines [HKEY_LOCAL_MACHINE\...]; keys under the other roots
//    (HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS, HKEY_CURRENT_CONFIG)
//    are skipped with their values, any other root is an error;
//    [-HKEY_LOCAL_MACHINE\...] removes a key read earlier, with its subkeys;
//  - values "name"="text" (escapes \\ and \" only), @="default text",
//    "name"=dword:1a2b (1 to 8 hex digits), "name"=hex:01,02 (REG_BINARY),
//    "name"=hex(N):... for any type N in hex, "name"=- (removes the value);
//    a hex list continues on the next line after a trailing backslash;
//  - lines starting with ";" (comments) and blank lines.
// Texts are stored as Windows-1251 bytes with a terminating zero, as the "A"
// registry calls deliver them; characters outside that code page become '?'.
// In a Version 5.00 file the data of hex(1), hex(2) and hex(7) is UTF-16LE
// text by that format, and is stored converted to Windows-1251 likewise;
// every other hex list is stored as the bytes given.
//
// Malformed input is refused as a whole: no store, and an error naming the
// line and the reason.

#include "registry.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

struct RegExportError {
    int line = 0;  // 1-based; 0 for a fault of the file as a whole
    QString reason;
    QString text() const;
};

// Parses the whole content of an export file; null and *error filled in on
// malformed input.
std::unique_ptr<Registry> parseRegistryExport(const QByteArray &content,
                                              RegExportError *error = nullptr);

// Reads and parses the file at path; an unreadable file is an error too.
std::unique_ptr<Registry> readRegistryExport(const QString &path,
                                             RegExportError *error = nullptr);

}  // namespace platform
