#pragma once

#include <cstdint>

#include "platform/dialog/DialogTypes.h"

namespace setup {

// The wizard's bitmaps, drawn in code: the four language buttons' flags
// (128 English, 126 German, 125 French, 127 Italian) and the page picture 107.
namespace bitmap {
inline constexpr std::int32_t kPage = 107;
inline constexpr std::int32_t kFrench = 125;
inline constexpr std::int32_t kGerman = 126;
inline constexpr std::int32_t kItalian = 127;
inline constexpr std::int32_t kEnglish = 128;
}  // namespace bitmap

// The picture of a bitmap number; an empty picture for an unknown number.
platform::Picture InstallerPicture(std::int32_t bitmapId);

}  // namespace setup
