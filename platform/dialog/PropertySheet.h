#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog/DialogDescription.h"

namespace platform {

class DialogController;

// One page of a property sheet: a dialog of its own, made when its tab is
// first chosen (the first page at once) and shown inside the sheet.
struct PropertySheetPage {
    DialogDescription description;
    std::string title;  // its tab's text
    DialogController* controller = nullptr;
};

// A modal property sheet: tabs, the pages below them, and OK and Cancel
// (Cancel, Esc and the close box close it; there is no Apply). When it
// closes, every page that was made hears PSN_RESET before it goes.
struct PropertySheetDescription {
    std::int32_t templateId = 0;  // for records and log lines only
    std::string caption;
    std::vector<PropertySheetPage> pages;
    // Sees the sheet window's own commands, posted messages and close first
    // (the sheet's window procedure replaced); may be null.
    DialogController* frame = nullptr;
};

// Controls of the sheet window, in this order: OK, Cancel, the tabs.
inline constexpr std::int32_t kSheetTabsId = 0x3020;
// Where a page sits in the sheet and what the sheet adds around the pages.
inline constexpr std::int32_t kSheetMargin = 7;
inline constexpr std::int32_t kSheetTabsHeight = 24;
inline constexpr std::int32_t kSheetButtonHeight = 26;
inline constexpr std::int32_t kSheetButtonWidth = 86;

}  // namespace platform
