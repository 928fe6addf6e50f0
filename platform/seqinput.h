#pragma once
// Sequential input of comma-separated items from a text file in the
// Windows-1251 code page.
//
// An item ends at a comma or at a line end (CRLF, LF or CR). Blanks around an
// item are dropped. An item in double quotes may hold commas and loses its
// quotes. The file is read in small blocks, only as far as the items asked
// for, so whatever follows them is never read.

#include <QString>

#include <cstdio>
#include <memory>

namespace platform {

class SequentialFile {
public:
    // Opens the file for reading. Raises err::FileNotFound when there is no
    // such file, err::PathFileAccess for a folder or another file-system
    // failure, err::PermissionDenied when it may not be read.
    explicit SequentialFile(const QString &path);
    ~SequentialFile();
    SequentialFile(const SequentialFile &) = delete;
    SequentialFile &operator=(const SequentialFile &) = delete;

    // The next item. Raises err::InputPastEnd when the file has no item left,
    // err::DeviceIO when reading fails.
    QString readItem();

    // Bytes taken from the file so far.
    long long bytesRead() const;

    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform
