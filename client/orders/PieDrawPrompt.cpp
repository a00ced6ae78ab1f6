// The prompt beside the active entry: what the chosen entry waits for.
#include "client/orders/PieManager.h"

#include "client/orders/PieCanvas.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

// Turns the active mode flags into one line of text, draws it in a bordered box and then draws the
// parameter panels. The text starts as the order label, and the flag checks run from top to
// bottom; a check may add a clause, replace the text or empty it, so later checks override earlier
// ones and their order matters. Empty text draws no box, but the panels are drawn either way.
constexpr std::int32_t kTextOrder = 1470;
constexpr std::int32_t kTextPickAnyIsland = 1460;
constexpr std::int32_t kTextPickIsland = 1461;
constexpr std::int32_t kTextForeign = 1472;
constexpr std::int32_t kTextOr = 1473;
constexpr std::int32_t kTextOwn = 1474;
constexpr std::int32_t kTextLinked = 1475;
constexpr std::int32_t kTextObject = 1476;
constexpr std::int32_t kTextOption = 1477;
constexpr std::int32_t kTextCode = 1478;
constexpr std::int32_t kTextCodeFromChat = 1479;
constexpr std::int32_t kTextConfirm = 820;

// The bare "Order: " start takes a clause without a separator, or the player reads "Order: , ...".
void Append(std::string& prompt, const std::string& bareStart, const std::string& separator,
            const std::string& text) {
    if (!prompt.empty() && prompt != bareStart) {
        prompt += separator;
    }
    prompt += text;
}

}  // namespace

void PieManager::DrawActivePrompt(PieCanvas& canvas, PieRowFrame& frame, const PieEntry& entry,
                                  std::int32_t top, std::int32_t bottom) {
    const std::uint32_t mode = activeMode_;
    const bool objectsChosen = menuKind_ == 1 && selection_.Count() >= 1;
    const std::string bareStart = Text(kTextOrder) + " ";
    std::string prompt = bareStart;
    if ((mode & (pie_mode::kGateNumber | pie_mode::kGateCode)) != 0) {
        prompt.clear();
    }
    if (objectsChosen) {
        // The widest choice is tested first, so kAnyIsland wins if several island bits are set.
        // kIsland alone leaves no text at all.
        if ((mode & pie_mode::kAnyIsland) != 0) {
            prompt = Text(kTextPickAnyIsland);
        } else if ((mode & pie_mode::kIsland) != 0) {
            prompt.clear();
        } else if ((mode & pie_mode::kIslandPrompt) != 0) {
            prompt = Text(kTextPickIsland);
        }
    }
    const std::uint32_t targets = mode & (pie_mode::kOwnTarget | pie_mode::kForeignTarget);
    if (targets != 0) {
        // Transfer entries carry target bits too: mode 0x16 is kTransfer plus both targets, and
        // would otherwise read as a plain target order.
        if ((mode & pie_mode::kTransfer) != 0) {
            prompt.clear();
        } else {
            const bool linked = (entry.display & pie_display::kLinksCard) != 0;
            if (targets == (pie_mode::kOwnTarget | pie_mode::kForeignTarget)) {
                Append(prompt, bareStart, " ", Text(kTextForeign));
                Append(prompt, bareStart, " ", Text(kTextOr));
                Append(prompt, bareStart, " ", Text(kTextOwn));
            } else if (targets == pie_mode::kForeignTarget) {
                Append(prompt, bareStart, " ", Text(kTextForeign));
            } else {
                Append(prompt, bareStart, " ", Text(kTextOwn));
            }
            // With mode 0x2 and display 0x440 the text becomes own plus linked, and the object
            // word below is left out; with display 0 it is own plus object.
            if (linked && targets != pie_mode::kForeignTarget) {
                Append(prompt, bareStart, " ", Text(kTextLinked));
            }
            if ((mode & pie_mode::kClassTarget) != 0) {
                // Both a null world and a null class name end as an empty string, since a
                // std::string must not be built from a null pointer.
                const char* name =
                    world_ != nullptr ? world_->ClassTable().GetClassName(entry.param) : nullptr;
                Append(prompt, bareStart, " ", name != nullptr ? name : "");
            } else if (!linked) {
                Append(prompt, bareStart, " ", Text(kTextObject));
            }
        }
    }
    if ((mode & pie_mode::kBearing) != 0) {
        prompt.clear();
    } else {
        // Only a bearing entry keeps its angle from one draw to the next; any other mode sets it
        // back to -1.
        drawn_.pickAngle = -1.0f;
    }
    if ((mode & pie_mode::kOption) != 0 && objectsChosen) {
        Append(prompt, bareStart, ", ", Text(kTextOption));
    }
    if ((mode & pie_mode::kLetterDial) != 0) {
        Append(prompt, bareStart, ", ", Text(kTextCode));
        if (codeLength_ == 0) {
            prompt += " " + Text(kTextCodeFromChat);
        }
    }
    // Comes after the clauses above so that it also drops what they added.
    if ((mode & (pie_mode::kReceiver | pie_mode::kPackage | pie_mode::kPickers | pie_mode::kRoute |
                 pie_mode::kColony)) != 0) {
        prompt.clear();
    }
    drawn_.pickerControl = -1;
    // Tested last, so the confirm text replaces whatever was built or cleared before.
    if ((mode & pie_mode::kConfirm) != 0) {
        prompt = Text(kTextConfirm);
    }
    if (!prompt.empty()) {
        prompt += "...";
        // The dots are added before measuring. A text 100 wide gives a box from 212 to 320 with
        // the text at 216 to 316, a margin of 4 on both sides.
        canvas.BorderedRectangle(212, top, 220 + canvas.TextWidth(prompt, 0), bottom, 0xff803800u,
                                 0xfff09000u);
        canvas.Text(prompt, 0, 216, top, -1, 0xfff0f000u);
    }
    DrawParameterPanels(canvas, frame, entry, top);
}

}  // namespace client
