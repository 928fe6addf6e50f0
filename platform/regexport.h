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
// line and the reason. So is input beyond the limits below, which keep the
// cost of a file that is not what it seems in proportion to its size.
//
// Limits (those of the classic registry, and one on the file):
//  - the file is at most kMaxExportBytes long, and must be a regular file
//    (or a link to one): a pipe, device, socket or folder is refused unread;
//  - a key path is at most kMaxKeyDepth names deep below its root key;
//  - a key name is at most kMaxKeyNameLength characters, a value name at
//    most kMaxValueNameLength.

#include "registry.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

// A real export of the few keys this program reads is a few kilobytes.
inline constexpr qsizetype kMaxExportBytes = 16 * 1024 * 1024;
inline constexpr qsizetype kMaxKeyDepth = 512;
inline constexpr qsizetype kMaxKeyNameLength = 255;
inline constexpr qsizetype kMaxValueNameLength = 16383;

struct RegExportError {
    int line = 0;  // 1-based; 0 for a fault of the file as a whole
    QString reason;
    QString text() const;
};

// Parses the whole content of an export file; null and *error filled in on
// malformed input, and when memory runs out.
std::unique_ptr<Registry> parseRegistryExport(const QByteArray &content,
                                              RegExportError *error = nullptr);

// Reads and parses the file at path; an unreadable file, one that is not a
// regular file, and one longer than kMaxExportBytes are errors too. Reads
// at most 64 KiB past kMaxExportBytes, whatever the file says its size is.
std::unique_ptr<Registry> readRegistryExport(const QString &path,
                                             RegExportError *error = nullptr);

}  // namespace platform
