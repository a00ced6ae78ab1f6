/*
 * Expands and compresses run-length files, and reports file sizes by name. Both directions read
 * the whole input into memory first. ExpandRecords walks the records and writes to either of two
 * outputs with the same Put, Fill and ok members: a file through AtomicOutput or a caller's memory
 * through BufferOutput. CompressRecords splits the input into literals and runs and writes only to
 * AtomicOutput. An output remembers failure in ok(), so the loops check that instead of each
 * write, and a file output must be committed at the end.
 */
#include "core/RunLength.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/PathResolver.h"
#include "platform/base/TextEncoding.h"
#include "platform/base/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <sys/stat.h>

namespace core {
namespace {

constexpr std::size_t kMagicSize = sizeof kRleMagic;
// The largest count a record byte can carry in either form: 0x7F for literals, 0x80 + 127 = 0xFF
// for a run.
constexpr std::size_t kMaxRecord = 127;
// Magic plus one record byte is still refused: a usable file holds more.
constexpr std::size_t kMinCompressedSize = kMagicSize + 2;
constexpr std::size_t kOutputBufferSize = 1 << 18;

std::optional<std::uint64_t> RegularFileSize(const char* name) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as one; directories and
    // devices do not.
    if (::stat(name, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

// The whole file in one buffer; nothing when it is missing, smaller than
// minSize, larger than any size this suite records (32 bits) or reads short.
std::optional<std::vector<std::uint8_t>> ReadRunLengthInput(const std::string& name, std::size_t minSize) {
    constexpr std::size_t kMaxFileBytes = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(name, kMaxFileBytes, bytes).ok() || bytes.size() < minSize) {
        return std::nullopt;
    }
    return bytes;
}

// Buffered output through an atomic writer: an existing target is only ever
// replaced by a complete file.
class AtomicOutput {
public:
    explicit AtomicOutput(std::string target) : file_(std::move(target)), buffer_(kOutputBufferSize) {}

    void Put(const std::uint8_t* data, std::size_t size) {
        while (size > 0 && ok()) {
            // There is room for at least one byte here, because Advance empties the buffer as soon
            // as it fills. That keeps take above zero and the loop moving.
            std::size_t take = std::min(size, buffer_.size() - used_);
            std::memcpy(buffer_.data() + used_, data, take);
            Advance(take);
            data += take;
            size -= take;
        }
    }

    void Fill(std::uint8_t value, std::size_t count) {
        while (count > 0 && ok()) {
            std::size_t take = std::min(count, buffer_.size() - used_);
            std::memset(buffer_.data() + used_, value, take);
            Advance(take);
            count -= take;
        }
    }

    void Byte(std::uint8_t value) {
        if (ok()) {
            buffer_[used_] = value;
            Advance(1);
        }
    }

    bool ok() const { return file_.ok(); }
    std::uint64_t written() const { return written_; }

    // The tail still in the buffer has to reach the writer before the file is committed; if that
    // write fails, the commit is not attempted.
    [[nodiscard]] bool Commit() { return Flush() && !file_.Commit(); }

private:
    void Advance(std::size_t count) {
        used_ += count;
        // Counts bytes accepted into the buffer, whether or not they have been flushed yet.
        // RleCompressFile takes its record size from this.
        written_ += count;
        if (used_ == buffer_.size()) {
            Flush();
        }
    }

    bool Flush() {
        bool done = file_.Write(std::span<const std::uint8_t>(buffer_.data(), used_));
        used_ = 0;
        return done;
    }

    platform::AtomicFileWriter file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
};

// Output into a caller's buffer, failing once it is full.
class BufferOutput {
public:
    explicit BufferOutput(std::span<std::uint8_t> out) : out_(out) {}

    void Put(const std::uint8_t* data, std::size_t size) {
        if (Take(size)) {
            // Take has already moved used_ past the new bytes, so their place starts size bytes
            // back.
            std::memcpy(out_.data() + used_ - size, data, size);
        }
    }
    void Fill(std::uint8_t value, std::size_t count) {
        if (Take(count)) {
            std::memset(out_.data() + used_ - count, value, count);
        }
    }
    bool ok() const { return ok_; }
    std::size_t used() const { return used_; }

private:
    // Reserves count bytes or fails for good: after one refusal, smaller requests are refused too.
    // used_ never exceeds the size of out_, so the subtraction cannot wrap. A zero count returns
    // false to skip the copy but leaves ok_ as it was, so an empty record is no error.
    bool Take(std::size_t count) {
        ok_ = ok_ && count <= out_.size() - used_;
        used_ += ok_ ? count : 0;
        return ok_ && count != 0;
    }

    std::span<std::uint8_t> out_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

// Walks the records after the magic; false when one runs past the end.
template <typename Output>
bool ExpandRecords(const std::uint8_t* data, std::size_t size, Output& out) {
    std::size_t pos = kMagicSize;
    while (pos < size && out.ok()) {
        std::uint8_t record = data[pos];
        if (record < 0x80) {
            // pos is below size here, so the subtraction cannot wrap. A record claiming 5 literals
            // with 4 bytes left is refused before anything is copied.
            if (size - pos - 1 < record) {
                return false;
            }
            out.Put(data + pos + 1, record);
            pos += 1 + std::size_t{record};
        } else {
            if (size - pos < 2) {
                return false;
            }
            // Record 0x85 followed by 0x41 yields five bytes of 0x41. Record 0x80 yields none but
            // still uses up its value byte.
            out.Fill(data[pos + 1], std::size_t{record} - 0x80);
            pos += 2;
        }
    }
    return out.ok();
}

// Splits at 127 bytes, so 300 literals become records of 127, 127 and 46. A count of zero writes
// nothing, which lets callers pass an empty stretch.
void PutLiterals(const std::uint8_t* data, std::size_t count, AtomicOutput& out) {
    while (count > 0) {
        std::size_t take = std::min(count, kMaxRecord);
        out.Byte(static_cast<std::uint8_t>(take));
        out.Put(data, take);
        data += take;
        count -= take;
    }
}

// A run of 300 gives two full records and a rest of 46: FF V FF V AE V, 6 bytes in all.
void PutRun(std::uint8_t value, std::size_t length, AtomicOutput& out) {
    for (std::size_t full = length / kMaxRecord; full > 0; --full) {
        out.Byte(0x80 + kMaxRecord);
        out.Byte(value);
    }
    if (std::size_t rest = length % kMaxRecord; rest != 0) {
        out.Byte(static_cast<std::uint8_t>(0x80 + rest));
        out.Byte(value);
    }
}

// A run starts wherever three equal bytes follow; anything shorter stays in
// the pending literals. Returns the number of runs.
std::uint64_t CompressRecords(const std::uint8_t* data, std::size_t size, AtomicOutput& out) {
    std::uint64_t runs = 0;
    std::size_t literalStart = 0;
    std::size_t pos = 0;
    // pos never passes size: the largest step without a run is 2, taken only with 3 or more bytes
    // left. The last one or two bytes fall to the literals after the loop.
    while (size - pos >= 3) {
        std::uint8_t value = data[pos];
        if (data[pos + 1] != data[pos + 2]) {
            pos += 2;  // neither pos nor pos + 1 can start a run
            continue;
        }
        if (data[pos + 1] != value) {
            ++pos;
            continue;
        }
        // Pending literals must go out before the run to keep the input's order. For "ABBBBC" the
        // records are 01 'A', 84 'B', 01 'C'.
        PutLiterals(data + literalStart, pos - literalStart, out);
        std::size_t end = pos + 3;
        while (end < size && data[end] == value) {
            ++end;
        }
        PutRun(value, end - pos, out);
        // Counts the run once, however many records PutRun needed for it.
        ++runs;
        pos = end;
        literalStart = end;
    }
    PutLiterals(data + literalStart, size - literalStart, out);
    return runs;
}

// Our names are Windows-style ("Assets\\client.MAL"); a plain path passes unchanged.
std::string Real(const std::string& name) {
    return platform::PathResolver::Resolve(name);
}

}  // namespace

bool RleDecompressFile(const std::string& compressedName, const std::string& outputName) {
    auto input = ReadRunLengthInput(Real(compressedName), kMinCompressedSize);
    if (!input || std::memcmp(input->data(), kRleMagic, kMagicSize) != 0) {
        return false;
    }
    AtomicOutput out(Real(outputName));
    // Returning here drops the writer without a commit, so what was expanded so far does not
    // replace the target.
    if (!ExpandRecords(input->data(), input->size(), out)) {
        return false;
    }
    return out.Commit();
}

bool RleExpandBuffer(std::span<const std::uint8_t> file, std::span<std::uint8_t> out, std::size_t& produced) {
    produced = 0;
    if (file.size() < kMinCompressedSize || std::memcmp(file.data(), kRleMagic, kMagicSize) != 0) {
        return false;
    }
    // On failure out may already hold the records expanded before the bad one, while produced
    // stays 0.
    BufferOutput output(out);
    if (!ExpandRecords(file.data(), file.size(), output)) {
        return false;
    }
    produced = output.used();
    return true;
}

bool RleCompressFile(const std::string& inputName, const std::string& outputName) {
    auto input = ReadRunLengthInput(Real(inputName), 1);
    if (!input) {
        return false;
    }
    AtomicOutput out(Real(outputName));
    out.Put(reinterpret_cast<const std::uint8_t*>(kRleMagic), kMagicSize);
    if (!out.ok()) {
        return false;
    }
    std::uint64_t runs = CompressRecords(input->data(), input->size(), out);
    // Commit is tried only if every record went out. Failures up to this stage return without a
    // summary line; from here on the line is printed as OK or FAIL.
    bool ok = out.ok() && out.Commit();
    // The magic is left out of the reported size. The subtraction cannot wrap, since the check
    // above ensures that all 8 magic bytes were counted.
    std::string summary = RleSummaryLine(ok, input->size(), out.written() - kMagicSize, runs);
    std::fprintf(stderr, "%s\n", summary.c_str());
    return ok;
}

std::string RleSummaryLine(bool ok, std::uint64_t inputSize, std::uint64_t recordBytes, std::uint64_t runs) {
    double percent =
        inputSize == 0 ? 0.0 : 100.0 * static_cast<double>(recordBytes) / static_cast<double>(inputSize);
    char line[256];
    std::snprintf(
        line, sizeof line,
        "%s: %-llu byte file compressed to %-llu bytes; %.2f%% of original size. %-llu compressable "
        "sequences.",
        ok ? "OK" : "FAIL", static_cast<unsigned long long>(inputSize),
        static_cast<unsigned long long>(recordBytes), percent, static_cast<unsigned long long>(runs));
    return line;
}

bool GetFileSizeByName(const std::string& fileName, std::uint32_t& size) {
    auto found = RegularFileSize(Real(fileName).c_str());
    if (!found) {
        return false;
    }
    // Keeps the low 32 bits, so a file of 2^32 + 5 bytes reports 5. On failure size is left as the
    // caller had it.
    size = static_cast<std::uint32_t>(*found);
    return true;
}

bool GetFileSizeByNameW(const std::u16string& fileName, std::uint32_t& size) {
    auto name = platform::Utf16ToUtf8Exact(fileName);
    return name && GetFileSizeByName(*name, size);
}

}  // namespace core
