#pragma once

#include <string>
#include <string_view>

#include "platform/base/CrlfText.h"

namespace client {

// "HardwareCaps.log": the support report rewritten at every start. A report
// that could not be opened swallows its writes, so the start-up never stops
// over it.
class HardwareReport {
public:
    static constexpr std::string_view kFileName = "HardwareCaps.log";

    // folder empty: the working folder.
    explicit HardwareReport(std::string folder = {});

    // Replaces an older report.
    void Create();
    // Continues the report written by Create().
    void OpenForAppend();
    void Close();
    bool IsOpen() const { return writer_.IsOpen(); }

    void Write(std::string_view text);
    std::string Path() const;

private:
    std::string folder_;
    platform::CrlfWriter writer_;
};

}  // namespace client
