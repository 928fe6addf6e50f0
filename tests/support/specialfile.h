#pragma once
// Something at a path that is no regular file, for as long as it lives.

#include <QString>

namespace fake {

class SpecialFile {
public:
    SpecialFile() = default;
    SpecialFile(const SpecialFile &) = delete;
    SpecialFile &operator=(const SpecialFile &) = delete;
    ~SpecialFile();

    // A named pipe with a writer that never writes: a read of it would wait
    // for ever.
    bool makeHeldPipe(const QString &path);
    // A listening socket bound at the path.
    bool makeSocket(const QString &path);

private:
    int fd_ = -1;
};

}  // namespace fake
