#pragma once

#include <cstdint>
#include <string>

namespace client {

// Key-colon-value readers of the asset configuration lines. The key is found
// by its first occurrence anywhere in the line; blanks may stand around the
// colon. False, the output untouched, when the key or a valid value is missing.
bool ParseBoolKey(const char* line, const char* key, bool& value);
// The value begins with a digit or '-': the decimal number there.
bool ParseIntKey(const char* line, const char* key, std::int32_t& value);
// The value begins with a digit: the decimal floating-point number there.
bool ParseFloatKey(const char* line, const char* key, float& value);
// The text between the two double quotes after the first colon behind the key.
bool ParseStringKey(const char* line, const char* key, std::string& value);

}  // namespace client
