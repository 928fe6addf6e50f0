#pragma once
// Sequential input of comma-separated items from a text file in the
// Windows-1251 code page.
//
// An item ends at a comma or at a line end (CRLF, LF or CR). Blanks around an
// item are dropped. An item in double quotes may hold commas and loses its
// quotes. The file is read in small blocks, only as far as the items asked
// for, so whatever follows them is never read.
//
// The finer rules:
// - Blanks are spaces and tabs. Every other byte, NUL and other control
//   bytes included, is an ordinary character.
// - Lines carry no meaning of their own: empty lines (or lines of blanks)
//   between items hold no item and are skipped, so CR LF counts as one line
//   end. But a comma opens an item: a comma followed by a line end, or two
//   commas, give an empty item.
// - The end of the file right after a comma gives no further item.
// - A double quote inside an unquoted item is an ordinary character.
// - A quoted item ends at its closing quote; everything after that quote up
//   to the next comma or line end is skipped. A quoted item also ends at a
//   line end or at the end of the file when its closing quote is missing,
//   so one stray quote can cost no more than the rest of its line. Blanks
//   inside the quotes are kept.
// - An item may be at most kMaxItemBytes bytes long, counted from its first
//   byte after the leading blanks up to its comma or line end (quotes and
//   what is skipped after the closing quote included). A longer one raises
//   err::DeviceIO, so that a file that is no question file stops the reading
//   at once instead of being read on without bound.
// - Each item's bytes are decoded on their own with Qt's Windows-1251
//   codec (iconv when Qt has none); the byte 0x98, which that code page
//   leaves undefined, becomes U+0098 with Qt and U+FFFD with iconv.

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <memory>

namespace platform {

class SequentialFile {
public:
    static constexpr std::size_t kMaxItemBytes = 64 * 1024;

    // Opens the file for reading. Raises err::FileNotFound when there is no
    // such file, err::PathFileAccess for anything but a regular file (a
    // folder, a named pipe, a device, a socket; a link is followed) or
    // another file-system failure, err::PermissionDenied when it may not be read, and
    // err::BadFileName for a name that holds a NUL character. The messages
    // name the path as given and, when it is relative, the absolute path.
    explicit SequentialFile(const QString &path);
    ~SequentialFile();
    SequentialFile(const SequentialFile &) = delete;
    SequentialFile &operator=(const SequentialFile &) = delete;

    // The next item. Raises err::InputPastEnd when the file has no item left,
    // err::DeviceIO when reading fails.
    QString readItem();

    // Bytes taken from the file so far.
    long long bytesRead() const;

    // Lets go of the file; a later readItem() raises err::BadFileName.
    // Safe to call more than once.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

namespace detail {
// Windows-1251 to text through iconv, the decoding used when Qt has no codec
// for that code page. Undefined bytes become U+FFFD. Open for the tests.
QString decodeCp1251WithIconv(QByteArrayView bytes);
}  // namespace detail

}  // namespace platform
