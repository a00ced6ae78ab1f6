#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The calls a recording stand-in received, one line of text each in arrival
// order, with the questions tests ask of them and the number formats the lines use.
class CallLog {
public:
    bool Has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&prefix](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        return out;
    }
    // The index of the first such call, or -1.
    std::int32_t IndexOf(const std::string& call) const {
        const auto found = std::find(calls.begin(), calls.end(), call);
        return found == calls.end() ? -1 : static_cast<std::int32_t>(found - calls.begin());
    }

    void Note(std::string call) { calls.push_back(std::move(call)); }

    // "a,b-c,d": a rectangle's corners, or a line's ends.
    static std::string Corners(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        return std::to_string(a) + "," + std::to_string(b) + "-" + std::to_string(c) + "," +
               std::to_string(d);
    }
    // A colour as eight upper-case hex digits.
    static std::string Hex(std::uint32_t c) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", c);
        return text;
    }

    std::vector<std::string> calls;
};

}  // namespace testsupport
