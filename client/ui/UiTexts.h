#pragma once

#include <cstdint>
#include <string>

namespace client {

// The language slot the interface's texts come from: the one the client's
// language setting chose at start-up (1 until it is set).
std::int32_t UiLanguageSlot();
void SetUiLanguageSlot(std::int32_t slot);

// A language text of the interface, with "%productname%" replaced by the
// client configuration's product name; "BadString" when the text is missing.
std::string UiText(std::int32_t id);
std::u16string UiTextW(std::int32_t id);

}  // namespace client
