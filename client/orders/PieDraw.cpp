// The menu's picture: background, information panel, entries under their
// headers, status line and close button. Drawing alone decides what lies
// under the pointer: each clickable area writes its hit code as it is drawn.
#include "client/ingame/InGameHost.h"
#include "client/orders/PieManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/orders/PieCanvas.h"
#include "client/orders/PieServerValues.h"
#include "client/ui/HelpPageIds.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/MalClassTable.h"
#include "core/Helpers.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

// Rows run from x 7 to 209, which is the same 202 pixels that DrawButton() takes when its width is
// negative.
constexpr std::int32_t kLeft = 7;
constexpr std::int32_t kRight = 209;
// MenuHeight() counts with this and the header height while DrawEntry() draws with them. The
// background fits the rows because both use the same values.
constexpr std::int32_t kRowHeight = 13;
constexpr std::int32_t kHeaderHeight = 17;
constexpr std::uint32_t kPanelColour = 0xff9000d0u;
constexpr std::uint32_t kPanelSecondColour = 0xffa000ffu;
constexpr float kPanelOpacity = 0.7f;

// The zero top byte leaves the row's opacity alone as long as the red sum does not carry:
// 0xff400000 plus this gives 0xffc00000.
constexpr std::uint32_t kActiveAdd = 0x00800000u;
constexpr std::uint32_t kActiveRight = 0xff803800u;
constexpr std::uint32_t kFlashAdd = 0x00ff0000u;
// Has a top byte of its own, so a row with a prompt changes opacity as well as colour. A top byte
// of 0x80 becomes 0xff, while 0xff wraps to 0x7e.
constexpr std::uint32_t kPromptAdd = 0x7f003068u;
constexpr std::uint32_t kFlashMs = 100;

constexpr std::int32_t kTextWaiting = 8;
constexpr std::int32_t kTextCancelOrder = 12;
constexpr std::int32_t kTextUnknown = 218;
constexpr std::int32_t kTextOn = 321;
constexpr std::int32_t kTextOff = 322;
constexpr std::int32_t kTextStopHere = 640;
constexpr std::int32_t kTextRightClick = 1464;
constexpr std::int32_t kTextAttack = 1467;
constexpr std::int32_t kTextSettle = 1468;
constexpr std::int32_t kTextGoTo = 1469;
constexpr std::int32_t kTextWorking = 1945;
constexpr std::int32_t kTextLinks = 1484;
constexpr std::int32_t kTextLinksFull = 1485;
constexpr std::int32_t kTextLinksFree = 1486;
constexpr std::int32_t kTextLinkUnknown = 1487;
constexpr std::int32_t kTextNoLinks = 1721;
constexpr std::int32_t kTextPickTitle = 1313;
constexpr std::int32_t kTextPickHint = 1310;
constexpr std::int32_t kTextPickHover = 1312;
constexpr std::int32_t kTextPickCancel = 1311;
constexpr std::int32_t kTextPickBack = 815;

constexpr std::int32_t kHelpMenu = helppage::kPieMenu;
// DefaultActionPrompt() looks for this class in the selection to choose between the settle and the
// go-to wording.
constexpr std::int32_t kClassSettler = 61;

constexpr std::int32_t kTextYes = 323;
constexpr std::int32_t kTextNo = 324;
constexpr std::int32_t kTextClassMore = 1453;

std::string Fixed(float value, std::int32_t decimals) {
    // The largest float has 39 digits before the point, so a sign and two decimals still fit in 48
    // characters. Longer output would be cut short by snprintf, not written past the end.
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

// A class name with a capital first letter.
std::string CapitalName(const char* name) {
    // A null name becomes an empty string. data() is null-terminated, so the call below can change
    // the first letter in place.
    std::string out(name != nullptr ? name : "");
    core::CapitaliseFirst(out.data());
    return out;
}

bool HasHeader(const PieEntry& entry) {
    // kHeaders is a mask, and one matching bit is enough. DrawEntry() decides by
    // CategoryHeaderOf() instead, so the two must agree or the rows no longer fit the measured
    // height.
    return (entry.display & pie_display::kHeaders) != 0;
}

bool IsProgress(const PieEntry& entry) {
    return (entry.display & pie_display::kProgress) != 0;
}

bool TimeBit(std::uint32_t now, std::uint32_t bit) {
    // Serves as a blink: 0x400 flips every 1024 ms and 0x200 every 512 ms.
    return (now & bit) != 0;
}

// The format must hold exactly one int conversion, such as "%d. ", because a single value is
// passed.
std::string Printed(const char* format, std::int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The two-bit field of a state tag: fields 0..3 are bits 0-7 in pairs, 4 bits
// 12-13, 5 bits 22-23; any other field is the whole value.
std::int32_t StateField(std::int32_t value, std::int32_t field) {
    constexpr std::int32_t kShift[] = {0, 2, 4, 6, 12, 22};
    if (field < 0 || field >= static_cast<std::int32_t>(std::size(kShift))) {
        return value;
    }
    // The value 9 is binary 1001, so field 0 gives 1 and field 1 gives 2.
    return (value >> kShift[field]) & 3;
}

// Draws nothing; text is measured at 6 pixels a character.
class NullCanvas final : public PieCanvas {
public:
    void Rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
                   std::uint32_t) override {}
    void BorderedRectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
                           std::uint32_t) override {}
    void Box(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override {}
    void Line(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override {}
    void Triangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  std::uint32_t) override {}
    void BevelPanel(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t,
                    float) override {}
    void Text(std::string_view, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
              std::uint32_t) override {}
    // Has to return a real width, since tags, percentages and card columns are placed by measured
    // text. "Cancel" counts as 36.
    std::int32_t TextWidth(std::string_view text, std::int32_t) override {
        return 6 * static_cast<std::int32_t>(text.size());
    }
    void SheetBlit(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, std::int32_t,
                   std::int32_t) override {}
    void HoverText(std::int32_t, std::int32_t, std::string_view) override {}
    void Flush() override {}
};

}  // namespace

std::uint32_t AddColours(std::uint32_t a, std::uint32_t b) {
    // Adds the whole words, not byte by byte, so a colour byte that passes 0xff carries into the
    // byte above it.
    return a + b;  // unsigned: the carry out of the top byte is dropped
}

void PieManager::Draw(std::int32_t pointerX, std::int32_t pointerY, std::int32_t& island, AgentId& agent,
                      std::int32_t& helpId) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        // Without a display the menu still keeps its state and finds what lies under the pointer.
        NullCanvas canvas;
        // Runs the same code as with a display, so hit codes, help ids and closing of the menu do
        // not depend on a picture.
        Draw(canvas, pointerX, pointerY, island, agent, helpId);
        return;
    }
    // Until the sheet texture is loaded the canvas gets kNoResource in its place.
    DisplayPieCanvas canvas(*display, TheQuadBlitter(), bitsLoaded_ ? bitsTexture_ : kNoResource);
    Draw(canvas, pointerX, pointerY, island, agent, helpId);
}

void PieManager::ResetFrame() {
    // These three values outlive the frame. subPanelY, for example, is written by DrawEntry() when
    // a row is hovered, and must still be known once the pointer has left the rows.
    const std::int32_t subPanelY = drawn_.subPanelY;
    const std::int32_t constructionPanelY = drawn_.constructionPanelY;
    const std::int32_t cameraOption = drawn_.cameraOption;
    // Clears the hit code and hover targets, so a click cannot act on something the previous frame
    // drew.
    drawn_ = PieFrameValues{};
    drawn_.subPanelY = subPanelY;
    drawn_.constructionPanelY = constructionPanelY;
    drawn_.cameraOption = cameraOption;
    awaitingCode_ = false;
}

// Measures the menu before anything is drawn, because the background has to go down first. This is
// not a pure query: it closes the menu when its subject is gone, and returns -1 when there is
// nothing to draw.
std::int32_t PieManager::MenuHeight() {
    // The 50 covers the space around the rows. They start at info + 21, then come 13 pixels of
    // status line and a 15-pixel button, which ends at info + rows + 49. The panel ends at info +
    // rows + 53, leaving a margin of 4.
    std::int32_t height = kRowHeight * entryCount_ + 50;
    for (std::int32_t i = 0; i < entryCount_; ++i) {
        const PieEntry& entry = entries_[static_cast<std::size_t>(i)];
        if (HasHeader(entry)) {
            height += kHeaderHeight;
        }
        if (IsProgress(entry)) {
            // Must match what DrawEntry() returns: 15 pixels for a progress row, or 16 before a
            // header. Five entries with one header and one progress row not followed by a header
            // give 65 + 50 + 17 + 2 = 134.
            height += 2 + (NextHasHeader(i) ? 1 : 0);
        }
    }
    std::int32_t info = -1;
    if (menuKind_ == 0) {
        info = IslandPanelHeight(islandIndex_);
    } else {
        const std::int32_t count = selection_.Count();
        AgentId first;
        // An object menu with an empty selection has nothing left to act on.
        if (count == 0) {
            Close();
            return -1;
        }
        if (count == 1) {
            info = selection_.First(selection_.Current(), first) ? SingleObjectPanelHeight(first) : -1;
        } else {
            info = MultiSelectionPanelHeight();
        }
    }
    if (info == -1) {
        return -1;
    }
    // The selection can still name an object that no longer resolves to an agent; the menu closes
    // then too.
    if (menuKind_ == 1 && selection_.Count() == 1 && OneSelectedAgent() == nullptr) {
        Close();
        return -1;
    }
    return height + info;
}

bool PieManager::NextHasHeader(std::int32_t index) const {
    // The bound is tested first, so the last entry answers false and nothing past entryCount_ is
    // read.
    return index + 1 < entryCount_ && HasHeader(entries_[static_cast<std::size_t>(index + 1)]);
}

void PieManager::Draw(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t& island,
                      AgentId& agent, std::int32_t& helpId) {
    // Comes before the early returns, so a closed menu also leaves no hit code behind.
    ResetFrame();
    // Pick mode is tested before menuOpen_ because it can run with the menu closed; its button
    // text depends on which it is.
    if (pickMode_) {
        DrawPickMode(canvas, pointerX, pointerY, agent, helpId);
        return;
    }
    if (!menuOpen_) {
        return;
    }
    if (menuKind_ == -1) {
        Close();
        return;
    }
    const std::int32_t height = MenuHeight();
    // menuOpen_ is read again because measuring may have closed the menu.
    if (height == -1 || !menuOpen_) {
        return;
    }
    // An entry whose input widget went away waits no more.
    if (activeEntry_ != -1) {
        // Each widget is asked only when activeMode_ has its bit. transferPanel_ is dereferenced
        // on the spot, so it must exist whenever a transfer entry is active.
        if (((activeMode_ & pie_mode::kTransfer) != 0 && !transferPanel_->IsShown()) ||
            ((activeMode_ & pie_mode::kGateNumber) != 0 && !GateDialogShown(gateNumberDialog_.get())) ||
            ((activeMode_ & pie_mode::kGateCode) != 0 && !GateDialogShown(gateCodeDialog_.get()))) {
            DropActiveEntry();
        }
    }
    // The letter dial waits for a code from chat until a letter is entered.
    if (activeEntry_ != -1 && (activeMode_ & pie_mode::kLetterDial) != 0 && codeLength_ == 0) {
        awaitingCode_ = true;
    }

    bool headers = false;
    for (std::int32_t i = 0; i < entryCount_; ++i) {
        headers = headers || HasHeader(entries_[static_cast<std::size_t>(i)]);
    }
    // Takes a width and a height, while PointerInside() below takes the far corner: 3 + 210 = 213
    // and height + 3.
    canvas.BevelPanel(3, 3, 210, height, kPanelColour, kPanelSecondColour, kPanelOpacity);
    // Must be set before the entries are drawn, because DefaultActionPrompt() reads it to stay
    // silent while the pointer is on the menu.
    drawn_.pointerOverMenu = PointerInside(pointerX, pointerY, 3, 3, 213, height + 3);
    if (headers) {
        canvas.Flush();  // the header pictures lie above the background
    }
    std::int32_t info = 0;
    if (menuKind_ == 0) {
        info = IslandPanelHeight(islandIndex_);
        DrawIslandPanel(canvas, kLeft, kLeft, pointerX, pointerY, islandIndex_);
    } else if (selection_.Count() == 1) {
        AgentId first;
        (void)selection_.First(selection_.Current(), first);
        info = SingleObjectPanelHeight(first);
        DrawSingleObjectPanel(canvas, kLeft, kLeft, pointerX, pointerY, first);
    } else {
        info = MultiSelectionPanelHeight();
        DrawMultiSelectionPanel(canvas, kLeft, kLeft, pointerX, pointerY);
    }
    // Rows are placed from info, so a negative height or a menu closed in the meantime ends the
    // drawing here.
    if (!menuOpen_ || info < 0) {
        return;
    }
    // One clock reading serves the flash, the arrows and the progress box of this frame. The frame
    // also collects the cards and help id that rows ask for, since those are handled after the
    // last row.
    PieRowFrame frame{pointerX, pointerY, island, agent, platform::clock().MilliTime()};
    frame.entriesTop = info + 21;
    std::int32_t y = frame.entriesTop;
    for (std::int32_t i = 0; i < entryCount_; ++i) {
        // Rows differ in height, so each one returns where the next begins. After the loop y is
        // the top of the status line.
        y = DrawEntry(canvas, frame, i, y);
    }
    canvas.Text(statusText_, 0, kLeft, y, -1, statusIsError_ ? 0xffff5000u : 0xff60f000u);
    if (DrawButton(canvas, Text(kTextCancelOrder), kLeft, y + 13, pointerX, pointerY, false, false)) {
        drawn_.hitCode = kHitClose;
    }
    // Sends out the rows first so that a card drawn next lies over them.
    canvas.Flush();
    if (frame.classCard != -1) {
        DrawClassCard(canvas, frame.classCard, frame.cardX, frame.cardY);
        canvas.Flush();
    }
    if (frame.linksCard) {
        // The agent is looked up again rather than kept in the frame, and the card is left out if
        // there is none.
        if (Agent* one = OneSelectedAgent()) {
            DrawLinksCard(canvas, frame.cardX, frame.cardY, *one);
        }
    }
    // A help id from a row replaces the caller's. Otherwise a caller's id other than 0 stays, and
    // 0 is filled in when the pointer is over the menu: first from the panel part under it, then
    // with the menu's own page.
    if (frame.helpId != 0) {
        helpId = frame.helpId;
    }
    if (helpId == 0 && drawn_.pointerOverMenu) {
        helpId = drawn_.helpIdUnderPointer != -1 ? drawn_.helpIdUnderPointer : kHelpMenu;
    }
}

// Draws one row with its optional header and returns the y below it. The right side is filled from
// the edge inwards: arrow, state tag, then progress, and the label gets what is left.
std::int32_t PieManager::DrawEntry(PieCanvas& canvas, PieRowFrame& frame, std::int32_t i, std::int32_t y) {
    const PieEntry& entry = entries_[static_cast<std::size_t>(i)];
    const std::uint32_t rowBackground = schemeColours_[0];
    const std::uint32_t rowText = schemeColours_[1];
    if (const CategoryHeaderRow* header = CategoryHeaderOf(entry.display)) {
        canvas.SheetBlit(kLeft, y, kRight, y + kHeaderHeight, 0xffffffffu, 0, header->sourceY);
        canvas.Text(header->text, 0, 39, y + 2, -1, 0xff0000b0u);
        y += kHeaderHeight;
    }
    const bool progress = IsProgress(entry);
    // A progress row moves down one pixel to leave room for the box that DrawProgressBox() puts
    // around it.
    const std::int32_t top = y + (progress ? 1 : 0);
    const std::int32_t bottom = top + kRowHeight;
    const bool active = i == activeEntry_;
    const bool hovered = PointerInside(frame.pointerX, frame.pointerY, kLeft, top, kRight, bottom);
    std::uint32_t added = 0;
    std::uint32_t rightColour = 0;
    std::string prompt;
    if (active) {
        added = AddColours(added, kActiveAdd);
        if (!hovered) {
            rightColour = kActiveRight;
        }
    }
    bool flashing = false;
    if (i == lastExecutedEntry_) {
        // An order given at 1000 ms flashes through 1099. At 1100 the index is dropped, so the row
        // is no longer compared.
        if (frame.now - lastExecutedTime_ < kFlashMs) {
            flashing = true;
            added = AddColours(added, kFlashAdd);
        } else {
            lastExecutedEntry_ = -1;
        }
    }
    if (hovered) {
        // The entry's index is itself the hit code, so the named hit codes must lie outside the
        // range of entry indexes.
        drawn_.hitCode = i;
        drawn_.subPanelY = top;
        canvas.Rectangle(kLeft, top, kRight, bottom, AddColours(schemeColours_[2], added), 0);
        // helpOrClass does double duty here: the same number picks the class card and the help
        // page. The card itself waits until the rows are finished, or later rows would cover it.
        if (selection_.Count() >= 1 && (entry.display & pie_display::kClassCard) != 0) {
            frame.classCard = entry.helpOrClass;
            frame.helpId = entry.helpOrClass;
            frame.cardX = frame.pointerX;
            frame.cardY = bottom;
        }
        if ((entry.display & pie_display::kLinksCard) != 0 && OneSelectedAgent() != nullptr) {
            frame.linksCard = true;
            frame.cardX = frame.pointerX;
            frame.cardY = bottom;
        }
    } else {
        if (!active && !flashing) {
            // Called for its side effects too: a prompt also sets the hit code. It stays empty
            // while the pointer is on the menu, so it does not compete with a hovered row.
            prompt = DefaultActionPrompt(entry, i, frame);
        }
        canvas.Rectangle(kLeft, top, kRight, bottom,
                         AddColours(rowBackground, prompt.empty() ? added : AddColours(added, kPromptAdd)),
                         rightColour);
    }
    if (active) {
        DrawActivePrompt(canvas, frame, entry, top, bottom);
    }
    if (progress) {
        DrawProgressBox(canvas, top, bottom, frame.now);
    }
    if ((entry.display & pie_display::kUnderline) != 0) {
        canvas.Line(kLeft, top + 12, kRight, top + 12, schemeColours_[3]);
        canvas.Line(kLeft, bottom, kRight, bottom, schemeColours_[4]);
    }
    // An entry with a mode gives up ten pixels for the arrow drawn between x 200 and 208.
    std::int32_t edge = entry.mode != 0 ? 198 : 208;
    if ((entry.display & pie_display::kStateTag) != 0) {
        edge = DrawStateTag(canvas, OneSelectedAgent(), edge, top, entry.stateVariable, entry.stateField);
    }
    std::string label = Text(entry.text);
    if (progress) {
        // May replace the label and move the edge left, so it has to run before the label is
        // drawn.
        DrawProgress(canvas, edge, top, label);
    }
    if (i == drawn_.hitCode && (entry.display & pie_display::kHelpMark) != 0) {
        canvas.Rectangle(edge - 16, top + 1, edge - 2, top + 12, 0xff000000u, 0);
        canvas.Text("F1", 0, edge - 14, top, -1, 0xff00ffffu);
        frame.helpId = entry.helpOrClass;
    }
    // The prompt takes the label's place, and the hint about the right button stands outside the
    // menu, from x 212.
    if (!prompt.empty()) {
        canvas.Text(prompt, 0, kLeft, top, edge - kLeft, rowText);
        const std::string hint = Text(kTextRightClick);
        canvas.BorderedRectangle(212, top, 220 + canvas.TextWidth(hint, 0), bottom, 0xff008040u, 0xff00c090u);
        canvas.Text(hint, 0, 216, top, -1, 0xff00ff60u);
    } else {
        canvas.Text("> " + label, 0, kLeft, top, edge - kLeft, i == drawn_.hitCode ? 0xffffffffu : rowText);
    }
    if (entry.mode != 0) {
        // The arrow of the active entry changes between red and yellow every 512 ms.
        const std::uint32_t arrow =
            active ? (TimeBit(frame.now, 0x200) ? 0xffff0000u : 0xffffff00u) : rowText;
        canvas.Triangle(200, top + 1, 200, top + 11, 208, top + 6, arrow);
    }
    // A progress row takes 15 pixels, 16 before a header.
    return progress ? bottom + 1 + (NextHasHeader(i) ? 1 : 0) : bottom;
}

// Tells what a click in the world would do by default, given what lies under the pointer. A
// non-empty result comes with a hit code and the hover fields that name the target; an empty one
// leaves them untouched.
std::string PieManager::DefaultActionPrompt(const PieEntry& entry, std::int32_t i, const PieRowFrame& frame) {
    if (objectOrderPending_ || activeEntry_ != -1 || entry.kind != pie_kind::kObjectOrder ||
        !defaultActionsEnabled_ || drawn_.pointerOverMenu || menuKind_ != 1 || world_ == nullptr) {
        return {};
    }
    if (entry.order == 0 && frame.island != -1) {
        const Island* target = world_->GetIsland(frame.island);
        if (target == nullptr) {
            return {};
        }
        std::int32_t same = 0;
        std::int32_t other = 0;
        // Only the yes or no is used. The two counts are there because the call has to fill them.
        const bool settler = selection_.CountClass(kClassSettler, same, other);
        drawn_.hitCode = kHitIslandTarget;
        drawn_.hoverEntry = i;
        drawn_.hoverIsland = frame.island;
        return Text(settler ? kTextSettle : kTextGoTo) + " " + target->Name();
    }
    if (entry.order == 1 && !frame.agent.IsNone()) {
        Agent* target = world_->FindAgent(frame.agent);
        // An object of the selection is no attack target. The stop prompt below asks for the
        // opposite, so one object cannot bring up both.
        if (target == nullptr || selection_.Contains(frame.agent)) {
            return {};
        }
        drawn_.hitCode = kHitObjectTarget;
        drawn_.hoverEntry = i;
        drawn_.hoverObject = frame.agent;
        return Text(kTextAttack) + " " + target->GetName();
    }
    if (entry.order == 15 && entry.param == 0 && !frame.agent.IsNone() && selection_.Contains(frame.agent)) {
        drawn_.hitCode = kHitStopTarget;
        drawn_.hoverEntry = i;
        return Text(kTextStopHere);
    }
    return {};
}

bool PieManager::ReadProgressState(std::int32_t& value) {
    // Reads variable 1 of the single selected object. The box and the text both come through here,
    // so they judge the same state.
    return ReadServerInt(menuKind_ == 1 ? OneSelectedAgent() : nullptr, 1, value);
}

void PieManager::DrawProgressBox(PieCanvas& canvas, std::int32_t top, std::int32_t bottom,
                                 std::uint32_t now) {
    std::int32_t value = 0;
    std::uint32_t colour = 0xff000000u;
    if (!ReadProgressState(value)) {
        // While the state cannot be read, the box changes between black and red every 1024 ms.
        colour = TimeBit(now, 0x400) ? 0xff000000u : 0xffff0000u;
    } else if (((value >> 8) & 3) == 1) {
        drawn_.operationRunning = true;
        // Advances one step per 8 ms and repeats after 512 steps, about four seconds. Green climbs
        // during the first half and cyan is held for the second. At 1000 ms the phase is 125,
        // which gives 0xff007d00.
        const std::uint32_t phase = (now >> 3) & 0x1ffu;
        colour = phase < 256 ? (0xff000000u | (phase << 8)) : 0xff00ffffu;
    }
    canvas.Box(6, top - 1, 210, bottom, colour);
}

void PieManager::DrawProgress(PieCanvas& canvas, std::int32_t& edge, std::int32_t top, std::string& text) {
    std::int32_t value = 0;
    if (!ReadProgressState(value)) {
        text = Text(kTextWaiting);
        return;
    }
    // Bits 8 and 9 hold the state, and 1 means running. For the other states the label and the
    // edge stay as they were.
    if (((value >> 8) & 3) != 1) {
        return;
    }
    text = Text(kTextWorking);
    // Seven bits from bit 10. The value 51456 is 256 + 50 * 1024, so it reads as running at 50
    // percent.
    const std::int32_t percent = (value >> 10) & 0x7f;
    canvas.Rectangle(edge - 60, top + 1, edge, top + 12, 0xff000000u, 0);
    // 100 percent fills 58 pixels. At 50 percent it is 29, so the bar ends at edge - 31.
    const auto filled = static_cast<std::int32_t>(static_cast<float>(percent) * 0.58f);
    canvas.Rectangle(edge - 59, top + 2, edge - 60 + filled, top + 11, 0xff00ff00u, 0xff00ffffu);
    const std::string shown = "(" + std::to_string(percent) + "%)";
    const std::int32_t x = edge - 62 - canvas.TextWidth(shown, 0);
    canvas.Text(shown, 0, x, top, -1, 0xffffffffu);
    // Hands back the left end of the percentage, so the label is limited to the space before it.
    edge = x;
}

std::int32_t PieManager::DrawStateTag(PieCanvas& canvas, Agent* agent, std::int32_t edge, std::int32_t y,
                                      std::int32_t variable, std::int32_t field) {
    if (agent == nullptr) {
        // Without an agent there is no tag, and the label keeps the full width.
        return edge;
    }
    const std::string on = Text(kTextOn);
    const std::string off = Text(kTextOff);
    // Sized for the wider of the two words, so the label does not shift when the state changes.
    const std::int32_t width = std::max(canvas.TextWidth(on, 0), canvas.TextWidth(off, 0)) + 4;
    std::int32_t value = 0;
    const bool known = ReadServerInt(agent, variable, value);
    // An unreadable value becomes -1 and falls through to the blinking dots, as do the states 0
    // and 3.
    const std::int32_t state = known ? StateField(value, field) : -1;
    const std::int32_t left = edge - width;
    if (state == 1) {
        canvas.Rectangle(left, y + 1, edge, y + 12, 0xff004000u, 0);
        canvas.Text(on, 0, left + 2, y, -1, 0xff00ff00u);
    } else if (state == 2) {
        canvas.Rectangle(left, y + 1, edge, y + 12, 0xff400000u, 0);
        canvas.Text(off, 0, left + 2, y, -1, 0xffff4000u);
    } else {
        const bool dark = TimeBit(platform::clock().MilliTime(), 0x400);
        canvas.Rectangle(left, y + 1, edge, y + 12, dark ? 0xff000000u : 0xff606060u, 0);
        canvas.Text("...", 0, left + 2, y, -1, 0xffffffffu);
    }
    return left;
}

// Draws and reports whether the pointer is on the button. Setting the hit code is left to the
// caller, which knows what the button means.
bool PieManager::DrawButton(PieCanvas& canvas, std::string_view text, std::int32_t x, std::int32_t y,
                            std::int32_t pointerX, std::int32_t pointerY, bool arrow, bool open,
                            std::int32_t width) {
    if (width < 0) {
        width = 202;
    }
    const std::int32_t right = x + width + 1;
    const bool hovered = PointerInside(pointerX, pointerY, x, y, right, y + 15);
    canvas.Rectangle(x + 1, y, right - 2, y + 15, 0xff0000a0u, 0);
    if (hovered) {
        canvas.Rectangle(x + 2, y, right - 3, y + 15, 0xff0060f0u, 0);
    }
    canvas.Box(x, y, right - 1, y + 15, 0xff0000ffu);
    canvas.Box(x + 1, y + 1, right - 2, y + 14, 0xff003060u);
    canvas.Text(text, 0, x + 4, y + 1, width - 4, 0xfff0f0f0u);
    if (arrow) {
        // Swapping base and tip turns the arrow round. With x 7 and width 202 the closed arrow
        // runs from 198 to a tip at 208, and the open one points back from 208 to 198.
        const std::int32_t base = open ? x + width - 1 : x + width - 11;
        const std::int32_t tip = open ? x + width - 11 : x + width - 1;
        canvas.Triangle(base, y + 3, base, y + 13, tip, y + 8, 0xff00ffffu);
    }
    return hovered;
}

bool PieManager::DrawPanelButton(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                                 std::int32_t pointerY, std::string_view text, bool enabled,
                                 std::int32_t width) {
    // A disabled button does not count as hovered, so a caller that sets its hit code on true
    // cannot fire it.
    const bool hovered = enabled && PointerInside(pointerX, pointerY, x, y, x + width, y + 13);
    const std::uint32_t fill = hovered ? 0xff000080u : enabled ? 0xff000060u : 0xff000030u;
    canvas.BorderedRectangle(x, y, x + width, y + 13, fill, enabled ? 0xff0050d0u : 0xff002060u);
    const std::int32_t textWidth = canvas.TextWidth(text, 0);
    // Centres the text: 24 pixels of text in a width of 60 start 18 pixels in.
    canvas.Text(text, 0, x + (width - textWidth) / 2, y, width, enabled ? 0xff00ffffu : 0xff454545u);
    return hovered;
}

bool PieManager::DrawChoiceButton(PieCanvas& canvas, std::string_view text, std::int32_t x, std::int32_t y,
                                  std::int32_t pointerX, std::int32_t pointerY, bool second) {
    const bool hovered = PointerInside(pointerX, pointerY, x, y, x + 60, y + 12);
    const std::uint32_t fill =
        hovered ? (second ? 0xff900000u : 0xff009000u) : (second ? 0xff400000u : 0xff004000u);
    canvas.BorderedRectangle(x, y, x + 60, y + 12, fill, 0xffffff00u);
    const std::int32_t textWidth = canvas.TextWidth(text, 0);
    canvas.Text(text, 0, x + (60 - textWidth) / 2, y, 60, hovered ? 0xffffff50u : 0xffb0b000u);
    return hovered;
}

std::string PieManager::PluralClassName(std::int32_t classId) const {
    const char* className = world_ != nullptr ? world_->ClassTable().GetClassName(classId) : nullptr;
    std::string plural(className != nullptr ? className : "");
    // Makes room for the ending, which is written in place as a C string. The new bytes are zeros,
    // so the name stays terminated.
    plural.resize(plural.size() + 4);
    core::AppendPluralEnding(plural.data(), static_cast<std::int32_t>(plural.size()));
    // Cuts the unused zeros off again; otherwise they would count as part of the string. A name of
    // 5 letters grows to 9 bytes and, with an ending of one letter, shrinks to 6.
    plural.resize(std::char_traits<char>::length(plural.c_str()));
    core::CapitaliseFirst(plural.data());
    return plural;
}

void PieManager::DrawPickMode(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, AgentId& agent,
                              std::int32_t& helpId) {
    canvas.BevelPanel(3, 3, 210, 51, kPanelColour, kPanelSecondColour, kPanelOpacity);
    canvas.Rectangle(7, 6, 209, 20, 0xff0040f0u, 0xff4000ffu);
    canvas.Text(Text(kTextPickTitle), 0, 9, 6, -1, 0xff00ffffu);
    // The panel's own area is left out, so an object behind it cannot be picked. This also keeps
    // the pick and the cancel button, which lies inside that area, from claiming the same frame.
    Agent* target = (world_ == nullptr || agent.IsNone() || PointerInside(pointerX, pointerY, 3, 3, 213, 54))
                        ? nullptr
                        : world_->FindAgent(agent);
    if (target != nullptr) {
        const std::string plural = PluralClassName(target->ClassId());
        const bool bright = TimeBit(platform::clock().MilliTime(), 0x400);
        canvas.Text(plural + " ...", 0, 7, 21, -1, bright ? 0xff00ffffu : 0xff00ff80u);
        drawn_.hitCode = kHitPickObject;
        drawn_.pickTarget = agent;
        helpId = target->ClassId();
        canvas.HoverText(pointerX + 8, pointerY + 8, core::FillStars(Text(kTextPickHover), {plural}));
    } else {
        canvas.Text(Text(kTextPickHint), 0, 7, 21, -1, 0xff00ffffu);
    }
    if (DrawButton(canvas, Text(menuOpen_ ? kTextPickCancel : kTextPickBack), 7, 35, pointerX, pointerY,
                   false, false)) {
        drawn_.hitCode = kHitPickCancel;
    }
}

void PieManager::DrawClassCard(PieCanvas& canvas, std::int32_t classId, std::int32_t x, std::int32_t y) {
    if (world_ == nullptr) {
        return;
    }
    const MalClassTable& classes = world_->ClassTable();
    const std::int32_t category = classes.GetClassCategory(classId);
    const bool vehicle = category == 1;
    std::int32_t buildTime = 0;
    std::int32_t flags = 0;
    float width = 0.0f;
    float length = 0.0f;
    float height = 0.0f;
    float size = 0.0f;
    float speed = 0.0f;
    float range = 0.0f;
    // Nothing is drawn unless the category is one of these three and every required property can
    // be read. Speed and range are required of vehicles alone.
    if ((category != 1 && category != 2 && category != 6) ||
        !classes.GetIntProperty(classId, 23, buildTime) || !classes.GetFloatProperty(classId, 20, width) ||
        !classes.GetFloatProperty(classId, 21, length) || !classes.GetFloatProperty(classId, 22, height) ||
        !classes.GetIntProperty(classId, 4, flags) || !classes.GetFloatProperty(classId, 10, size) ||
        (vehicle &&
         (!classes.GetFloatProperty(classId, 5, speed) || !classes.GetFloatProperty(classId, 6, range)))) {
        return;
    }
    std::int32_t level = 0;
    float upkeep = 0.0f;
    // Level and upkeep are optional: without them the card loses a row instead of being dropped.
    const bool hasLevel = classes.GetIntProperty(classId, 37, level);
    const bool hasUpkeep = classes.GetFloatProperty(classId, 38, upkeep);
    const std::int32_t s = host_ != nullptr ? host_->GetSpeedFactor() : 1;
    struct Row {
        std::int32_t label;
        std::string value;
    };
    // Rows are gathered before drawing because the label column needs the widest label first.
    std::vector<Row> rows;
    const char* description = classes.GetClassDescription(classId);
    rows.push_back({378, CapitalName(classes.GetClassName(classId))});
    rows.push_back({374, description != nullptr && *description != '\0' ? description : Text(kTextUnknown)});
    if (height > 0.0f) {
        // Sizes are scaled by a thousandth, so 12500 is shown as 12.5. A class without a height
        // gets the text with two measures.
        rows.push_back(
            {1725, core::FillStars(Text(1727), {Fixed(width * 0.001f, 1), Fixed(length * 0.001f, 1),
                                                Fixed(height * 0.001f, 1)})});
    } else {
        rows.push_back(
            {1725, core::FillStars(Text(1728), {Fixed(width * 0.001f, 1), Fixed(length * 0.001f, 1)})});
    }
    if (hasLevel) {
        rows.push_back({1451, host_ != nullptr ? host_->LevelText(level) : std::to_string(level)});
    }
    if (hasUpkeep) {
        // An upkeep of 10 at speed factor 2 gives 10 * 2 * 60 * 0.001 = 1.20 an hour. The daily
        // figure uses 1440, 24 times as much, and shows 28.80.
        const float perHour = upkeep * static_cast<float>(s) * 60.0f * 0.001f;
        const float perDay = upkeep * static_cast<float>(s) * 1440.0f * 0.001f;
        rows.push_back({1452, core::FillStars(Text(1729), {Fixed(perHour, 2), Fixed(perDay, 2)})});
    }
    // The test keeps a factor of zero from dividing. A build time of 7300 at factor 2 is 3650
    // seconds, printed as 1:00.50.
    const std::int32_t seconds = s > 0 ? buildTime / s : buildTime;
    char time[40];
    std::snprintf(time, sizeof time, "%d:%02d.%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    rows.push_back({1724, time});
    rows.push_back({419, host_ != nullptr ? host_->Core().SizeBandText(size) : Fixed(size, 0)});
    rows.push_back({1730, Text((flags & 4) != 0 ? kTextYes : kTextNo)});
    if (vehicle) {
        rows.push_back({417, core::FillStars(Text(1733), {Fixed(speed * 1800.0f, 0)})});
        rows.push_back({418, host_ != nullptr ? host_->Core().RangeBandText(range) : Fixed(range, 0)});
        std::string cargo = Text(kTextUnknown);
        float perLoad = 0.0f;
        std::int32_t resource = -1;
        float slot = 0.0f;
        // The order matters: perLoad must be above zero before it divides, and the resource must
        // be in range before it is used to look up a slot. If a step fails, the row keeps the
        // unknown text.
        if (classes.GetFloatProperty(classId, 27, perLoad) && perLoad > 0.0f &&
            classes.GetIntProperty(classId, 26, resource) && resource >= 0 && resource < kResourceCount &&
            classes.GetSlotValue(classId, resource, slot)) {
            // A slot of 100, a load of 20 and a speed of 4 give 100 / 20 * 4 * 0.5 = 10.0.
            cargo = core::FillStars(Text(1731),
                                    {Fixed(slot / perLoad * speed * 0.5f, 1), ResourceName(resource)});
        }
        rows.push_back({1732, cargo});
    }
    std::int32_t column = 0;
    for (const Row& row : rows) {
        column = std::max(column, canvas.TextWidth(Text(row.label), 0) + 4);
    }
    // 116 is eight rows of 12 pixels plus 20 for the frame and the last line. A vehicle adds three
    // rows, and a missing level or upkeep takes one away, so a new row above must be counted here.
    const std::int32_t panelHeight = 116 + (vehicle ? 36 : 0) - (hasLevel ? 0 : 12) - (hasUpkeep ? 0 : 12);
    canvas.BevelPanel(x, y, 310, panelHeight, 0xffff0000u, 0xffff8000u, 0.85f);
    std::int32_t rowY = y + 4;
    for (const Row& row : rows) {
        const std::string label = Text(row.label);
        // Labels end at the shared column and values start 4 pixels after it.
        canvas.Text(label, 0, x + column - canvas.TextWidth(label, 0), rowY, -1, 0xffff3000u);
        canvas.Text(row.value, 0, x + column + 4, rowY, 306 - column, 0xffff8000u);
        rowY += kRowHeight - 1;
    }
    canvas.Line(x + 2, rowY + 1, x + 308, rowY + 1, 0xff800000u);
    const std::string more = Text(kTextClassMore);
    canvas.Text(more, 0, x + 155 - canvas.TextWidth(more, 0) / 2, rowY + 2, -1, 0xffffff00u);
}

void PieManager::DrawLinksCard(PieCanvas& canvas, std::int32_t x, std::int32_t y, Agent& agent) {
    canvas.BevelPanel(x, y, 208, 60, 0xff0000ffu, 0xff00ffffu, 0.9f);
    const std::int32_t links = agent.LinkCount();
    const std::int32_t limit = -1;  // the world does not keep a link limit yet
    // One pass: a "*" in the player-chosen name must not take the counts.
    canvas.Text(
        core::FillStars(Text(kTextLinks), {agent.GetName(), std::to_string(links), std::to_string(limit)}), 0,
        x + 4, y + 4, 200, 0xff00ffffu);
    canvas.Line(x + 4, y + 17, x + 204, y + 17, 0xffffffffu);
    std::int32_t row = y + 18;
    std::int32_t shown = 0;
    for (std::int32_t k = 0; k < 4; ++k) {
        const AgentId link = agent.Link(k);
        // Link slots may have gaps. Numbers count the filled ones, so links in slots 0 and 2 are
        // shown as 1 and 2.
        if (link.IsNone()) {
            continue;
        }
        Agent* linked = world_ != nullptr ? world_->FindAgent(link) : nullptr;
        // A link whose object cannot be found keeps its row and number and shows a substitute text
        // for the name.
        const std::string name = linked != nullptr ? std::string(linked->GetName()) : Text(kTextLinkUnknown);
        canvas.Text(Printed("%d. ", ++shown) + name, 0, x + 4, row, 200, 0xff00ff80u);
        row += 13;
    }
    if (shown == 0) {
        canvas.Text(Text(kTextNoLinks), 0, x + 4, row, 200, 0xff00ff80u);
    }
    canvas.Line(x + 4, y + 44, x + 204, y + 44, 0xffffffffu);
    std::string free;
    if (limit == -1) {
        free = Text(kTextUnknown);
    } else if (links >= limit) {
        free = Text(kTextLinksFull);
    } else {
        free = Text(kTextLinksFree) + " " + std::to_string(limit - links);
    }
    canvas.Text(free, 0, x + 4, y + 45, 200, 0xff00ffffu);
}

}  // namespace client
