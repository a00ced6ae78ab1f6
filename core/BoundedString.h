#pragma once

#include <cstdarg>
#include <cstdint>

namespace core {

// Log code of every misuse or overflow reported by the logging family.
inline constexpr std::uint32_t kStringLogCode = 0x12001;

// Sizes are the capacity of the destination in characters, terminator included.
// A negative or zero size is refused like any other bad size.

// Logging family: misuse (null pointer, size-1 outside 2..16384) logs code
// 0x12001, empties the destination when there is one, and copies nothing.

// Copies at most size-2 characters and terminates.
void zcpy(char* destination, const char* source, std::int32_t size);
// As zcpy; characters 1-31, '|' and '~' become blanks while copying.
void zfrcpy(char* destination, const char* source, std::int32_t size);
// Appends so that the whole text stays at most size-2 characters. A destination
// with no terminator within size is left as it is.
void zcat(char* destination, const char* source, std::int32_t size);

// Formats at most size-1 characters, always terminated. Returns the length of
// the text when it fitted, else size-1 after logging the overflow (0x12001).
// A null buffer or a size below 1 logs and returns 0.
std::int32_t snprintf(char* buffer, std::int32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
std::int32_t vsnprintf(char* buffer, std::int32_t size, const char* format, std::va_list args)
    __attribute__((format(printf, 3, 0)));

// Quiet family: bad arguments are reported only through the result and leave
// the destination untouched.

// Nothing when a pointer is null or size is below 2; else copies at most
// size-2 characters and terminates. Returns the characters written including
// the terminator, 0 when nothing was done.
std::int32_t BoundedCopy(char* destination, const char* source, std::int32_t size);
std::int32_t BoundedCopyW(char16_t* destination, const char16_t* source, std::int32_t size);
// Appends until the whole text is size-2 characters and terminates. Returns
// the new length plus one, 0 when nothing was done (null pointer, size below 2,
// or a destination with no terminator within size).
std::int32_t BoundedCat(char* destination, const char* source, std::int32_t size);
std::int32_t BoundedCatW(char16_t* destination, const char16_t* source, std::int32_t size);

// False when a pointer is null or size is below 1; else formats at most size-1
// characters, terminates, and returns whether the whole text fitted.
bool BoundedPrintf(char* buffer, std::int32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
bool BoundedVPrintf(char* buffer, std::int32_t size, const char* format, std::va_list args)
    __attribute__((format(printf, 3, 0)));

}  // namespace core
