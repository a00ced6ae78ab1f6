/*
 * Picks single values out of "key : value" lines. The bool, integer and float readers share one
 * search that returns the start of the value, then check its first characters before converting;
 * the string reader searches for its quotes itself. Each writes its output only once a value has
 * been accepted, so a caller can preset a default.
 */
#include "client/display/AssetConfigKeys.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace client {

namespace {

// The value after "key :", or null.
const char* ValueAfterKey(const char* line, const char* key) {
    // strstr finds an empty key at the start of any text, so it is turned away here.
    if (line == nullptr || key == nullptr || *key == '\0') {
        return nullptr;
    }
    const char* at = std::strstr(line, key);
    if (at == nullptr) {
        return nullptr;
    }
    at += std::strlen(key);
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    // Only blanks may stand between key and colon. Looking for "Size" in "SizeMax : 3" stops at
    // the 'M' and gives null.
    if (*at != ':') {
        return nullptr;
    }
    ++at;
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    return at;
}

// Only text is lowered, so word must be lower case. A text that ends early differs at its
// terminator, which stops the loop before it runs past the end.
bool StartsNoCase(const char* text, const char* word) {
    for (; *word != '\0'; ++text, ++word) {
        const char a = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (a != *word) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParseBoolKey(const char* line, const char* key, bool& value) {
    const char* at = ValueAfterKey(line, key);
    if (at == nullptr) {
        return false;
    }
    if (StartsNoCase(at, "true")) {
        value = true;
        return true;
    }
    if (StartsNoCase(at, "false")) {
        value = false;
        return true;
    }
    return false;
}

bool ParseIntKey(const char* line, const char* key, std::int32_t& value) {
    const char* at = ValueAfterKey(line, key);
    if (at == nullptr || !((*at >= '0' && *at <= '9') || *at == '-')) {
        return false;
    }
    errno = 0;
    // strtoll itself stops at the 64-bit limits, so even longer numbers reach the clamp with the
    // right sign; 3000000000 becomes 2147483647.
    const long long number = std::strtoll(at, nullptr, 10);
    // Out of the 32-bit range is clamped, never wrapped.
    if (number > INT32_MAX) {
        value = INT32_MAX;
    } else if (number < INT32_MIN) {
        value = INT32_MIN;
    } else {
        value = static_cast<std::int32_t>(number);
    }
    return true;
}

bool ParseFloatKey(const char* line, const char* key, float& value) {
    const char* at = ValueAfterKey(line, key);
    if (at == nullptr || !(*at >= '0' && *at <= '9')) {
        return false;
    }
    const double number = std::strtod(at, nullptr);
    // The check is made on the double, before narrowing: 1e39 is finite here but too large for a
    // float.
    if (!std::isfinite(number) || std::fabs(number) > 3.0e38) {
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

bool ParseStringKey(const char* line, const char* key, std::string& value) {
    if (line == nullptr || key == nullptr || *key == '\0') {
        return false;
    }
    const char* at = std::strstr(line, key);
    if (at == nullptr) {
        return false;
    }
    const char* colon = std::strchr(at + std::strlen(key), ':');
    if (colon == nullptr) {
        return false;
    }
    // Anything between the colon and the first quote is skipped. An empty pair of quotes is a
    // valid value and gives an empty string.
    const char* open = std::strchr(colon + 1, '"');
    if (open == nullptr) {
        return false;
    }
    const char* close = std::strchr(open + 1, '"');
    if (close == nullptr) {
        return false;
    }
    value.assign(open + 1, close);
    return true;
}

}  // namespace client
