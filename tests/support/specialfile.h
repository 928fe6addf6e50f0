#pragma once
// Something at a path that is no regular file, for as long as it lives.

#include <QString>

#include <optional>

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

    // Puts the thing a kind names at path, other being a free path beside
    // it for what a link points to: "pipe", "link to a pipe", "socket",
    // "folder", "link to a folder", "link to /dev/zero". Whether that worked;
    // nothing for a kind it does not know.
    std::optional<bool> place(const QString &kind, const QString &path, const QString &other);

private:
    int fd_ = -1;
};

}  // namespace fake
