// libFuzzer target for the question-file reader: the bytes are written to a
// file and read back the way the question engine fills its bank, 26 records of
// 6 items, each item's text also going through the text-to-number conversion
// that the right answer takes. The only outcomes allowed are a bank (or part
// of one) and a run-time error of the reader; every other outcome traps. Each
// item is also held against a plain model of the item rules, and the bytes
// taken from the file against the items read.
//
// An input that starts with the two bytes 00 01 is "stretched": the rest is
// written followed by kMaxItemBytes copies of its last byte. That reaches the
// item length cap and long runs of one delimiter, which -max_len=65536 alone
// never could.

#include "conversions.h"
#include "runtimeerror.h"
#include "seqinput.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzzcheck.h"
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRows = 26;
constexpr int kColumns = 6;
constexpr long long kItems = kRows * kColumns;

std::string g_dir;
std::string g_file;

void removeScratch()
{
    if (!g_file.empty())
        ::unlink(g_file.c_str());
    if (!g_dir.empty())
        ::rmdir(g_dir.c_str());
}

// One scratch folder per process: under $TMPDIR when set, else in memory
// where there is a /dev/shm.
const std::string &scratchFile()
{
    if (g_file.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        for (const char *base : {tmp, "/dev/shm", "/tmp"}) {
            if (!base || !*base)
                continue;
            std::string pattern = std::string(base) + "/fuzz_questions.XXXXXX";
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back('\0');
            if (::mkdtemp(name.data())) {
                g_dir = name.data();
                break;
            }
        }
        CHECK(!g_dir.empty());
        g_file = g_dir + "/vopros";
        std::atexit(removeScratch);
    }
    return g_file;
}

// The file's bytes: the input, or the stretched input.
std::vector<std::uint8_t> fileBytes(const std::uint8_t *data, std::size_t size)
{
    if (size > 2 && data[0] == 0x00 && data[1] == 0x01) {
        std::vector<std::uint8_t> bytes(data + 2, data + size);
        bytes.insert(bytes.end(), platform::SequentialFile::kMaxItemBytes, data[size - 1]);
        return bytes;
    }
    return std::vector<std::uint8_t>(data, data + size);
}

void writeFile(const std::vector<std::uint8_t> &bytes)
{
    const std::string &path = scratchFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    CHECK(fd >= 0);
    const std::uint8_t *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t put = ::write(fd, p, left);
        if (put < 0 && errno == EINTR)
            continue;
        CHECK(put > 0);
        p += put;
        left -= static_cast<std::size_t>(put);
    }
    CHECK(::close(fd) == 0);
}

// The item rules of seqinput.h, written out plainly over the whole file, to
// hold the reader against.
class ModelReader {
public:
    enum class Outcome { Item, PastEnd, TooLong };

    explicit ModelReader(const std::vector<std::uint8_t> &bytes) : f_(bytes) {}

    Outcome next(QByteArray *item)
    {
        item->clear();
        while (pos_ < f_.size() && (blank(f_[pos_]) || (lineEnd(f_[pos_]) && !afterComma_)))
            ++pos_;
        if (pos_ == f_.size())
            return Outcome::PastEnd;
        const std::size_t start = pos_;
        if (f_[pos_] == '"') {
            ++pos_;
            while (pos_ < f_.size() && f_[pos_] != '"' && !lineEnd(f_[pos_]))
                item->append(static_cast<char>(f_[pos_++]));
            if (pos_ < f_.size() && f_[pos_] == '"') {
                ++pos_;
                while (pos_ < f_.size() && f_[pos_] != ',' && !lineEnd(f_[pos_]))
                    ++pos_;
            }
        } else {
            while (pos_ < f_.size() && f_[pos_] != ',' && !lineEnd(f_[pos_]))
                item->append(static_cast<char>(f_[pos_++]));
            while (!item->isEmpty() && blank(static_cast<std::uint8_t>(item->back())))
                item->chop(1);
        }
        if (pos_ - start > platform::SequentialFile::kMaxItemBytes)
            return Outcome::TooLong;
        afterComma_ = pos_ < f_.size() && f_[pos_] == ',';
        if (pos_ < f_.size())
            ++pos_;
        return Outcome::Item;
    }

    // Bytes taken so far, the closing delimiter included.
    std::size_t consumed() const { return pos_; }

private:
    static bool blank(std::uint8_t c) { return c == ' ' || c == '\t'; }
    static bool lineEnd(std::uint8_t c) { return c == '\r' || c == '\n'; }

    const std::vector<std::uint8_t> &f_;
    std::size_t pos_ = 0;
    bool afterComma_ = false;
};

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The conversion against the C library on texts of digits, signs, points and
// exponent letters, where both read the same grammar (D and d standing for E).
void compareWithStrtod(const QString &text, bool accepted, double result)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1).unicode()))
        --end;
    if (begin == end)
        return;
    std::string body;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e'
            || c == u'E')
            body += static_cast<char>(c);
        else if (c == u'd' || c == u'D')
            body += 'e';
        else
            return;
    }
    char *stop = nullptr;
    errno = 0;
    const double expected = std::strtod(body.c_str(), &stop);
    const bool whole = stop == body.c_str() + body.size();
    if (!whole || std::isinf(expected)) {
        CHECK(!accepted);
        return;
    }
    CHECK(accepted);
    // A result below the normal range may read as 0.
    CHECK(result == expected || (result == 0 && std::fpclassify(expected) != FP_NORMAL));
}

void convert(const QString &item)
{
    bool accepted = false;
    double result = 0;
    try {
        result = platform::textToNumber(item);
        accepted = true;
    } catch (const platform::RuntimeError &e) {
        CHECK(e.number() == platform::err::TypeMismatch);
    } catch (...) {
        FAIL("textToNumber threw something else than a run-time error");
    }
    if (accepted) {
        CHECK(std::isfinite(result));
        const qsizetype amp = item.indexOf(QLatin1Char('&'));
        if (amp >= 0) {
            // &H and &O numbers are whole and fit in 32 bits.
            CHECK(result == std::trunc(result));
            CHECK(result >= -2147483648.0 && result <= 2147483647.0);
        }
    }
    compareWithStrtod(item, accepted, result);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // strtod above reads the C locale's decimal point.
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The reader takes the file in blocks of at most this many bytes.
    constexpr long long kMaxBlock = 4096;
    const std::vector<std::uint8_t> bytes = fileBytes(data, size);
    const auto fileSize = static_cast<long long>(bytes.size());
    writeFile(bytes);

    QStringDecoder cp1251("windows-1251", QStringConverter::Flag::Stateless);
    CHECK(cp1251.isValid());
    ModelReader model(bytes);
    QByteArray expected;

    QString bank[kRows][kColumns];
    long long items = 0;
    try {
        platform::SequentialFile file(QString::fromStdString(scratchFile()));
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const ModelReader::Outcome outcome = model.next(&expected);
                try {
                    bank[row][column] = file.readItem();
                } catch (const platform::RuntimeError &e) {
                    const long long bytesRead = file.bytesRead();
                    CHECK(bytesRead <= fileSize);
                    if (e.number() == platform::err::InputPastEnd) {
                        CHECK(outcome == ModelReader::Outcome::PastEnd);
                        // Only a file read to its end runs out of items.
                        CHECK(bytesRead == fileSize);
                    } else {
                        // Only an item longer than the cap stops the reading.
                        CHECK(e.number() == platform::err::DeviceIO);
                        CHECK(outcome == ModelReader::Outcome::TooLong);
                    }
                    CHECK(items < kItems);
                    return 0;
                }
                CHECK(outcome == ModelReader::Outcome::Item);
                ++items;
                CHECK(items <= kItems);
                const QString &item = bank[row][column];
                CHECK(static_cast<std::size_t>(item.size())
                      <= platform::SequentialFile::kMaxItemBytes);
                CHECK(item == cp1251.decode(expected));
                // A line end always closes an item, quoted or not.
                CHECK(!item.contains(QLatin1Char('\r')) && !item.contains(QLatin1Char('\n')));
                // Read as far as the item and its delimiter, no block further.
                const long long bytesRead = file.bytesRead();
                const auto consumed = static_cast<long long>(model.consumed());
                CHECK(bytesRead <= fileSize);
                CHECK(bytesRead >= consumed);
                CHECK(bytesRead <= consumed + kMaxBlock);
                convert(item);
            }
        }
        file.close();
    } catch (const platform::RuntimeError &e) {
        std::fprintf(stderr, "fuzz_questions: unexpected error %d: %s\n", e.number(), e.what());
        FAIL("the question file could not be opened");
    } catch (...) {
        FAIL("the reader threw something else than a run-time error");
    }
    CHECK(items == kItems);
    return 0;
}
