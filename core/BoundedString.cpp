/*
 * Copies, appends and formats text into fixed buffers whose size counts characters including the
 * terminator. One family writes refusals to the client's log; the Bounded family stays quiet and
 * reports through its return value. Copies and appends in both keep at most size-2 characters, so
 * the last element of the buffer is not used, while formatting may fill size-1.
 */
#include "core/BoundedString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ClientMessageLog.h"

namespace core {

namespace {

constexpr std::int64_t kMaxLoggedLength = 0x4000;

// size-1 as the logging family checks it: 2 to 16384 characters.
bool LoggedSizeOk(std::int32_t size) {
    // Widened before subtracting, since the smallest 32-bit size minus one would overflow. Sizes 3
    // to 16385 pass.
    const std::int64_t length = std::int64_t{size} - 1;
    return length >= 2 && length <= kMaxLoggedLength;
}

// Length of a text that must end within `limit` characters; `limit` when it
// does not.
template <typename Char>
std::size_t BoundedLength(const Char* text, std::size_t limit) {
    std::size_t length = 0;
    // The limit is tested before the character is read, so text[limit] is never touched.
    while (length < limit && text[length] != Char{}) {
        ++length;
    }
    return length;
}

// Copies at most `room` characters, returns how many.
template <typename Char, typename Map>
std::size_t CopyUpTo(Char* destination, const Char* source, std::size_t room, Map map) {
    std::size_t count = 0;
    while (count < room && source[count] != Char{}) {
        destination[count] = map(source[count]);
        ++count;
    }
    // Written even when nothing was copied, so the destination needs room for one character more
    // than `room`.
    destination[count] = Char{};
    return count;
}

char Same(char c) {
    return c;
}

char Blanked(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // "a|b" followed by a newline becomes "a b" and a blank. Zero is left out of the range because
    // it is the terminator; bytes from 127 up pass unchanged.
    return (byte >= 1 && byte <= 31) || c == '|' || c == '~' ? ' ' : c;
}

void RefuseLogged(char* destination, std::int32_t size, const char* format) {
    // Only a destination with room for its terminator is emptied.
    if (destination != nullptr && size >= 1) {
        destination[0] = '\0';
    }
    ClientMessageLog::Log(TheLog(), kStringLogCode, 0, format, static_cast<long>(std::int64_t{size} - 1));
}

template <typename Map>
void LoggedCopy(char* destination, const char* source, std::int32_t size, const char* refusal, Map map) {
    if (destination == nullptr || source == nullptr || !LoggedSizeOk(size)) {
        RefuseLogged(destination, size, refusal);
        return;
    }
    // With size 8 at most 6 characters are copied and the terminator lands at index 6 at the
    // latest. A longer source is cut without a log entry.
    CopyUpTo(destination, source, static_cast<std::size_t>(size - 2), map);
}

template <typename Char>
std::int32_t QuietCopy(Char* destination, const Char* source, std::int32_t size) {
    // A refusal returns 0 and leaves the destination as it was. Success counts the terminator:
    // "hello" into size 5 stores "hel" and returns 4, and size 2 stores an empty text and returns
    // 1.
    if (destination == nullptr || source == nullptr || size < 2) {
        return 0;
    }
    const std::size_t count =
        CopyUpTo(destination, source, static_cast<std::size_t>(size - 2), [](Char c) { return c; });
    return static_cast<std::int32_t>(count + 1);
}

template <typename Char>
std::int32_t QuietCat(Char* destination, const Char* source, std::int32_t size) {
    if (destination == nullptr || source == nullptr || size < 2) {
        return 0;
    }
    const auto capacity = static_cast<std::size_t>(size);
    const std::size_t length = BoundedLength(destination, capacity);
    if (length == capacity) {
        return 0;  // not terminated within its buffer
    }
    // Compared before subtracting, as the unsigned difference would wrap. With size 10, a text of
    // 6 leaves room for 2; one of 8 or 9 leaves none, stays as it is and returns its length plus
    // 1.
    const std::size_t room = capacity - 2 > length ? capacity - 2 - length : 0;
    const std::size_t added = CopyUpTo(destination + length, source, room, [](Char c) { return c; });
    return static_cast<std::int32_t>(length + added + 1);
}

}  // namespace

void zcpy(char* destination, const char* source, std::int32_t size) {
    LoggedCopy(destination, source, size, "(zcpy) l=%ld", Same);
}

void zfrcpy(char* destination, const char* source, std::int32_t size) {
    LoggedCopy(destination, source, size, "(zfrcpy) len=%ld", Blanked);
}

void zcat(char* destination, const char* source, std::int32_t size) {
    // Unlike the logged copies, a refused append does not empty the destination, so the text
    // already there survives.
    if (destination == nullptr || source == nullptr || !LoggedSizeOk(size)) {
        ClientMessageLog::Log(TheLog(), kStringLogCode, 0, "(zcat) l=%ld",
                              static_cast<long>(std::int64_t{size} - 1));
        return;
    }
    const auto capacity = static_cast<std::size_t>(size);
    const std::size_t length = BoundedLength(destination, capacity);
    if (length >= capacity - 2) {
        return;  // already full, or longer than size-2 (or unterminated): left as it is
    }
    // The check above guarantees room for at least one character: "abc" in a buffer of 8 can take
    // 3 more.
    CopyUpTo(destination + length, source, capacity - 2 - length, Same);
}

std::int32_t vsnprintf(char* buffer, std::int32_t size, const char* format, std::va_list args) {
    if (buffer == nullptr || format == nullptr || size < 1) {
        ClientMessageLog::Log(TheLog(), kStringLogCode, 0, "(snprintf) bad buffer %ld",
                              static_cast<long>(size));
        return 0;
    }
    const int needed = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
    // Done before the result is looked at, so the buffer ends in a terminator on every path below.
    buffer[size - 1] = '\0';
    if (needed < 0) {
        buffer[0] = '\0';
        ClientMessageLog::Log(TheLog(), kStringLogCode, 0, "(snprintf) format failed");
        return 0;
    }
    // The needed length leaves out the terminator, so 7 characters just fit a buffer of 8.
    if (needed <= size - 1) {
        return needed;
    }
    char head[64] = {};
    // At most 61 bytes go into the zeroed 64, so the excerpt stays terminated. The size-1 limit
    // keeps the copy within the text that was written.
    std::memcpy(head, buffer, std::min<std::size_t>(61, static_cast<std::size_t>(size - 1)));
    ClientMessageLog::Log(TheLog(), kStringLogCode, 0, "(snprintf - [%s...] overflowed %ld buffer)", head,
                          static_cast<long>(size));
    // An exact fit returns the same number; the log entry is what tells a cut text apart.
    return size - 1;
}

std::int32_t snprintf(char* buffer, std::int32_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::int32_t written = core::vsnprintf(buffer, size, format, args);
    va_end(args);
    return written;
}

std::int32_t BoundedCopy(char* destination, const char* source, std::int32_t size) {
    return QuietCopy(destination, source, size);
}

// The size and the result count char16_t units, not bytes.
std::int32_t BoundedCopyW(char16_t* destination, const char16_t* source, std::int32_t size) {
    return QuietCopy(destination, source, size);
}

std::int32_t BoundedCat(char* destination, const char* source, std::int32_t size) {
    return QuietCat(destination, source, size);
}

std::int32_t BoundedCatW(char16_t* destination, const char16_t* source, std::int32_t size) {
    return QuietCat(destination, source, size);
}

// False covers bad arguments, a failed format and a cut text alike. Bad arguments leave the buffer
// alone, a failed format empties it, and a cut text stays in it, terminated.
bool BoundedVPrintf(char* buffer, std::int32_t size, const char* format, std::va_list args) {
    if (buffer == nullptr || format == nullptr || size < 1) {
        return false;
    }
    const int needed = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
    buffer[size - 1] = '\0';
    if (needed < 0) {
        buffer[0] = '\0';
        return false;
    }
    // With size 4, "abc" fits and gives true; "abcd" leaves "abc" and gives false.
    return needed <= size - 1;
}

bool BoundedPrintf(char* buffer, std::int32_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const bool fitted = BoundedVPrintf(buffer, size, format, args);
    va_end(args);
    return fitted;
}

}  // namespace core
