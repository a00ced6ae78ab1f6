/*
 * Reads a regular file into a byte container in one call, within a size limit. The ReadWholeFile
 * overloads differ only in the container and all go to ReadInto, which opens and inspects the
 * file, sizes the buffer from the reported size and then reads up to the end or the limit.
 * Failures leave through Fail, which empties the buffer and passes the status on.
 */
#include "platform/base/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/base/UniqueFd.h"

namespace platform {
namespace {

constexpr std::size_t kFirstChunk = 64 * 1024;

// read() that retries an interrupted call.
ssize_t ReadSome(int fd, void* into, std::size_t count) {
    ssize_t got = 0;
    // EINTR means that a signal came before any byte was read, so repeating the call loses
    // nothing.
    do {
        got = ::read(fd, into, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Resizes without letting an allocation failure escape as an exception.
template <typename Bytes>
bool Grow(Bytes& out, std::size_t size) {
    try {
        out.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// Callers pass errno by value, so it is taken before the clean-up here can change it. clear alone
// would keep the memory of a large buffer.
template <typename Bytes>
ReadFileResult Fail(Bytes& out, ReadFileStatus status, int error = 0) {
    out.clear();
    out.shrink_to_fit();
    return {status, error};
}

template <typename Bytes>
ReadFileResult ReadInto(const std::string& path, std::size_t limit, Bytes& out, WhenLarger rule,
                        Links links) {
    out.clear();
    // Non-blocking so that a pipe by that name cannot stall the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    UniqueFd fd(::open(path.c_str(), flags));
    if (!fd) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        return Fail(out, missing ? ReadFileStatus::NotFound : ReadFileStatus::CannotOpen, error);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return Fail(out, ReadFileStatus::ReadFailed, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Fail(out, ReadFileStatus::NotAFile, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    // off_t is signed; a negative size would otherwise turn into a huge unsigned one.
    const auto reported = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (rule == WhenLarger::Refuse && reported > limit) {
        return Fail(out, ReadFileStatus::TooLarge);
    }
    // For KeepPrefix a larger file gets just limit bytes of buffer. A reported size of 0 leaves
    // out empty, and the loop starts with the probe.
    if (!Grow(out, static_cast<std::size_t>(std::min<std::uint64_t>(reported, limit)))) {
        return Fail(out, ReadFileStatus::TooLarge);
    }
    // Throughout the loop have <= out.size() <= limit, and the first have bytes of out come from
    // the file.
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have == limit) {
                break;
            }
            // Usually the file ends where it said it would: a small read tells so
            // before the buffer grows (and is zero-filled) for more.
            char probe[4096];
            const std::size_t room = limit - have;
            // Asking for no more than room keeps the total within limit.
            const ssize_t probed = ReadSome(fd.get(), probe, std::min(room, sizeof probe));
            if (probed < 0) {
                return Fail(out, ReadFileStatus::ReadFailed, errno);
            }
            if (probed == 0) {
                return {ReadFileStatus::Ok, 0};
            }
            // Doubles the buffer, by at least 64 KiB: a file that reports 0 bytes gets 65536, then
            // 131072, then 262144, unless room is smaller.
            const std::size_t step = std::max(have, kFirstChunk);
            if (!Grow(out, have + std::min(room, std::max(step, static_cast<std::size_t>(probed))))) {
                return Fail(out, ReadFileStatus::TooLarge);
            }
            // These bytes are already consumed from the descriptor and will not be read again, so
            // they must go in before the next read.
            std::memcpy(out.data() + have, probe, static_cast<std::size_t>(probed));
            have += static_cast<std::size_t>(probed);
            continue;
        }
        const ssize_t got = ReadSome(fd.get(), out.data() + have, out.size() - have);
        if (got < 0) {
            return Fail(out, ReadFileStatus::ReadFailed, errno);
        }
        if (got == 0) {
            // The file was shorter than the buffer; this drops the zero-filled tail.
            out.resize(have);
            return {ReadFileStatus::Ok, 0};
        }
        have += static_cast<std::size_t>(got);
    }
    // Exactly `limit` bytes so far: one more byte tells whether the file ends here.
    char probe = 0;
    // A limit of 0 comes straight here for an empty buffer: an empty file is Ok, and one byte is
    // enough for TooLarge or Truncated.
    const ssize_t more = ReadSome(fd.get(), &probe, 1);
    if (more < 0) {
        return Fail(out, ReadFileStatus::ReadFailed, errno);
    }
    if (more == 0) {
        return {ReadFileStatus::Ok, 0};
    }
    // Reached when the file grew after fstat or reported too small a size, since the earlier check
    // let it through.
    if (rule == WhenLarger::Refuse) {
        return Fail(out, ReadFileStatus::TooLarge);
    }
    return {ReadFileStatus::Truncated, 0};
}

}  // namespace

ReadFileResult ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out,
                             WhenLarger rule, Links links) {
    return ReadInto(path, limit, out, rule, links);
}

ReadFileResult ReadWholeFile(const std::string& path, std::size_t limit, std::string& out, WhenLarger rule,
                             Links links) {
    return ReadInto(path, limit, out, rule, links);
}

ReadFileResult ReadWholeFile(const std::string& path, std::size_t limit, std::vector<char>& out,
                             WhenLarger rule, Links links) {
    return ReadInto(path, limit, out, rule, links);
}

}  // namespace platform
