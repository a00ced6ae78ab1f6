#pragma once

#include <cstdint>
#include <string>

#include "client/display/ResourceHandle.h"

namespace client {

// The process-wide values the start-up sets and the shell reads.
struct ClientProcessValues {
    std::string productName = "*Unknown Product*";
    std::string settingsProductText = "<BAD>";
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    bool desktopSize = false;
    bool windowed = true;
    bool visible = true;
    bool cpuFriendly = false;
    bool wideLanguage = false;
    std::int32_t languageNumber = 1;
    ResourceHandle loadingPicture{-1, -1};
    // Kept by the system checks for the About dialog.
    std::int32_t directXMajor = 0;
    std::int32_t directXMinor = 0;
    std::int32_t directXLetter = 0;
    std::uint32_t cpuMHz = 0;
    std::string systemDescription;
};

ClientProcessValues& ProcessValues();

}  // namespace client
