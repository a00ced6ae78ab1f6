/*
 * Turns a chat text into a pane widget that fades in, tells its age and can act on a click. The
 * base class owns the wrapped label, the arrival clock and the pointer state; the two final
 * classes decide which action a line offers and how it runs. A mouse-over calls UpdateInfo, which
 * stores the action and the tool tip, and a later click reaches Activate through the listener and
 * runs the stored action. The font size is a process-wide value read when a line is built, so
 * changing it leaves existing lines as they are.
 */
#include "client/windows/chat/ChatLine.h"

#include <algorithm>
#include <cmath>

#include "client/ingame/InGameHost.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/ui/Widget.h"
#include "client/windows/chat/ChatHost.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "core/TextConvert.h"
#include "platform/window/Clipboard.h"

namespace client {
namespace {

std::int32_t gChatFontSize = 0;

// A line's text: its font's line height is 2 pixels less than the font's own.
class ChatLineText final : public WideText {
public:
    // Works from the label's current font and line height, so SetFont has to come before it.
    void TightenLines() { SetFontAndHeight(GetFont(), GetLineHeight() - 2); }
};

// Actions and the texts that announce them.
enum LineAction : std::int32_t {
    kNoAction = 0,
    kDataGoToObject = 1,
    kDataGoToIsland = 2,
    // Data lines and player lines number their actions separately: 1 means go to the object on a
    // DataChatLine but import the marker on a PlayerChatLine. A stored action therefore says
    // nothing without the class of its line.
    kImportMarker = 1,
    kTakePositionCode = 3,
    kImportSurvey = 4,
    kPlayerGoToIsland = 5,
    kPlayerGoToObject = 6,
    kReply = 7,
    kPasteGateCode = 8,
};

std::u16string Number(std::int64_t value) {
    return WidenAnsi(std::to_string(value));
}

}  // namespace

std::int32_t ChatFontSize() {
    return gChatFontSize;
}

// A size outside 0 to 2 is dropped and the former one stays, which keeps the font index the
// ChatLine constructor derives from it within 0 to 2 or 4 to 6.
void SetChatFontSizeValue(std::int32_t size) {
    if (size >= 0 && size <= 2) {
        gChatFontSize = size;
    }
}

// Kind -1 and the kinds without a case share category 0 and differ only in colour, while 4 and 5
// both fall into category 3. CategoryFilter later compares against the category, not against the
// kind.
ChatKind ChatKindOf(std::int32_t kind) {
    switch (kind) {
        case -1:
            return {0, 0xFFFFA800u};
        case 1:
            return {5, 0xFF00C6FFu};
        case 2:
            return {2, 0xFFBDF0FFu};
        case 3:
            return {1, 0xFFBDF0FFu};
        case 4:
        case 5:
            return {3, 0xFFBDF0FFu};
        case 9:
            return {4, 0xFFBDF0FFu};
        case 10:
            return {6, 0xFF00C6FFu};
        default:
            return {0, 0xFF00C6FFu};
    }
}

std::u16string ChatAgeText(double seconds) {
    // Minutes are cut off, not rounded: 59 seconds give 0 and an empty text, and 3725 seconds give
    // 62 minutes and so "(1 hour and 2 minutes old)".
    const auto minutes = static_cast<std::int64_t>(seconds * (1.0 / 60.0));
    if (minutes <= 0) {
        return {};
    }
    std::u16string text = u"(";
    if (minutes < 60) {
        text += Number(minutes) + u" minute" + (minutes > 1 ? u"s" : u"");
    } else {
        const std::int64_t hours = minutes / 60;
        const std::int64_t rest = minutes % 60;
        text += Number(hours) + u" hour" + (hours > 1 ? u"s" : u"") + u" and " + Number(rest) + u" minute" +
                (rest > 1 ? u"s" : u"");
    }
    return text + u" old)";
}

std::uint32_t ChatFadeColour(std::uint32_t colour, double seconds, bool hovered) {
    // Hovering changes the colour only once the fade is over; during the first 2 seconds the
    // pointer makes no difference.
    if (seconds >= 2.0) {
        return hovered ? 0xFFFFFFFFu : colour;
    }
    const double s = seconds * 0.5;
    std::uint32_t result = 0;
    // Mixes the four bytes one by one, the top byte first, from 255 towards their own value. After
    // 1 second s is 0.5, so a byte of 0x00 is mixed to 0.5 and rounds to 128, while a byte of 0xFF
    // stays 255 all the way.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const double channel = static_cast<double>((colour >> shift) & 0xFFu) / 255.0;
        const double mixed = s * (channel - 1.0) + 1.0;
        const double scaled = std::clamp(std::trunc(mixed * 255.0 + 0.5), 0.0, 255.0);
        result |= static_cast<std::uint32_t>(scaled) << shift;
    }
    return result;
}

ChatLine::ChatLine(std::u16string_view text, std::uint32_t flags, AgentId object, std::int32_t island)
    : flags_(flags), objectRef_(object), islandIndex_(island) {
    arrivalClock_.Restart();
    auto label = std::make_unique<ChatLineText>();
    label->SetText(text);
    // A starting value only, since Draw sets the label's colour again before it draws.
    label->SetColour(0xFFFFFFFFu);
    label->SetLayoutMode(kLayoutWrapped);
    label->SetPrefixUnderline(false);
    label->SetDrawOffset(0, -2);
    const std::int32_t size = ChatFontSize();
    // Text that is not purely ANSI takes the font four places further on: size 1 gives font 1 for
    // ANSI text and font 5 for the rest.
    label->SetFont(core::IsAnsiOnlyW(text) ? size : 4 + size);
    label->TightenLines();
    // TightenLines exists only on ChatLineText, so it is called before the label moves into the
    // WideText pointer. The line keeps ownership through text_, and the container gets a plain
    // pointer.
    text_ = std::move(label);
    AddChild(text_.get());
}

ChatLine::~ChatLine() = default;

const std::u16string& ChatLine::GetText() const {
    return text_->GetText();
}

// The narrow form that the code checks and the imports work on; a character that cannot be
// narrowed becomes '?'.
std::string ChatLine::GetAnsiText() const {
    return NarrowWide(text_->GetText(), '?');
}

std::int32_t ChatLine::GetTextWidth() const {
    return text_->GetTextWidth();
}

// Gives the label the smaller of its unwrapped width and the room there is: in 300 pixels a text
// of 120 keeps 120, and one of 500 gets 300 and wraps.
void ChatLine::FitToWidth(std::int32_t width) {
    const std::int32_t full = text_->GetTextWidth();
    const std::int32_t w = full <= width ? full : width;
    if (text_->GetWidth() != w || text_->GetHeight() != text_->GetTextHeight()) {
        text_->SetSize(w, text_->GetTextHeight());
        // Rewrapped at the new width: the height follows the new line count.
        text_->SetSize(w, text_->GetTextHeight());
    }
    // The line takes the label's size, and ChatPane stacks its rows by this height.
    Widget::SetSize(text_->GetWidth(), text_->GetTextHeight());
}

void ChatLine::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    // The colour depends on the age and on the pointer, so it is worked out anew at each drawing.
    text_->SetColour(ChatFadeColour(colour_, arrivalClock_.Seconds(), hovered_));
    DrawChildren(clip);
}

bool ChatLine::OnMouseOver(MouseEvent event) {
    hovered_ = true;
    if (listener_ != nullptr) {
        listener_->LineEntered(this);
    }
    // The action depends on state that changes while the line stands, such as an open code dialog,
    // so it is recomputed at the mouse-over. It has to run before the tool tip is read below.
    UpdateInfo();
    if (ComponentManager* manager = GetComponentManager()) {
        // The text is empty for a line under a minute old that offers no action; a tip still
        // showing is then taken down.
        if (!GetToolTipText().empty()) {
            manager->ShowToolTip(GetToolTipText(), event.x, event.y, this);
        } else {
            manager->HideToolTip();
        }
    }
    return true;
}

bool ChatLine::OnMouseLeave(MouseEvent event) {
    WidgetContainer::OnMouseLeave(event);
    hovered_ = false;
    if (listener_ != nullptr) {
        listener_->LineLeft(this);
    }
    return false;
}

bool ChatLine::OnLeftButtonDown(MouseEvent event) {
    WidgetContainer::OnLeftButtonDown(event);
    pressed_ = true;
    return true;
}

bool ChatLine::OnLeftButtonUp(MouseEvent event) {
    WidgetContainer::OnLeftButtonUp(event);
    // A release without a press on this line is no click. The flag drops before the listener is
    // called, because the click runs code outside the line.
    if (pressed_) {
        pressed_ = false;
        if (listener_ != nullptr) {
            listener_->LineClicked(this);  // NOTE: may trim lines, but never this one mid-call
        }
    }
    return true;
}

bool ChatLine::OnRightClick(MouseEvent event) {
    // Copies the message alone, without the age or the action text; if the clipboard refuses, the
    // click gets the default handling.
    if (platform::clipboard().SetTextW(text_->GetText())) {
        return true;
    }
    return Widget::OnRightClick(event);
}

void ChatLine::SetInfo(std::int32_t textId) {
    std::u16string info = ChatAgeText(GetAgeSeconds());
    if (textId != 0) {
        if (!info.empty()) {
            info += u" - ";
        }
        info += UiTextW(textId);
    }
    SetToolTipTextW(info);
}

DataChatLine::DataChatLine(std::u16string_view text, AgentId object, std::int32_t island,
                           std::int32_t category)
    : ChatLine(text, 0, object, island), category_(category) {
    SetColour(0xFF00C6FFu);
}

void DataChatLine::UpdateInfo() {
    // An id of -1 means no object. The object wins when a line carries both an object and an
    // island.
    if (GetObjectRef().id != -1) {
        SetAction(kDataGoToObject);
        SetInfo(1316);
    } else if (GetIslandIndex() != -1) {
        SetAction(kDataGoToIsland);
        SetInfo(1317);
    } else {
        SetAction(kNoAction);
        SetInfo(0);
    }
}

void DataChatLine::Activate(ChatHost& host) {
    if (GetAction() == kDataGoToObject) {
        host.Core().GoToObject(GetObjectRef(), true);
    } else if (GetAction() == kDataGoToIsland) {
        host.Core().GoToIsland(GetIslandIndex());
    }
}

PlayerChatLine::PlayerChatLine(std::u16string_view text, std::uint32_t flags, AgentId object,
                               std::int32_t island, std::int32_t channel, bool isOwnEcho, ChatHost* host)
    : ChatLine(text, flags, object, island), host_(host), channel_(channel), isOwnEcho_(isOwnEcho) {
    // An own echo is never searched for codes, so both code flags stay false and UpdateInfo cannot
    // offer the two code actions on it.
    if (isOwnEcho_) {
        SetColour(0xFF40C000u);
        return;
    }
    SetColour(0xFF00FF00u);
    const std::string ansi = GetAnsiText();
    ClientTheatre* theatre = host_ != nullptr ? host_->Core().Theatre() : nullptr;
    if (theatre != nullptr && theatre->Database() != nullptr) {
        // Channel -4 carries gate codes to keep; elsewhere they are only detected.
        holdsGateCode_ = theatre->Database()->StoreGateCodeText(ansi.c_str(), channel_ == -4 ? -4 : channel_,
                                                                channel_ == -4);
    }
    if (host_ != nullptr) {
        holdsPositionCode_ = host_->CodeCapture().TextHasCode(ansi);
    }
}

void PlayerChatLine::UpdateInfo() {
    ChatCodeCapture* capture = host_ != nullptr ? &host_->CodeCapture() : nullptr;
    struct Choice {
        bool applies;
        std::int32_t text;
        std::int32_t action;
    };
    // The order is the priority, and the first entry that applies wins. A marker line with an
    // island in channel 42 offers the import first; once Activate has cleared the marker flag, the
    // next UpdateInfo offers the island. Replying comes last, and only for channels from 0 up that
    // are not own echoes.
    const Choice choices[] = {
        {holdsGateCode_ && capture != nullptr && capture->IsGateCodeDialogShown(), 1319, kPasteGateCode},
        {holdsPositionCode_ && capture != nullptr && capture->IsAwaitingCode(), 1320, kTakePositionCode},
        {(GetFlags() & kFlagMarker) != 0, 1314, kImportMarker},
        {(GetFlags() & kFlagSurvey) != 0, 1315, kImportSurvey},
        {GetObjectRef().id != -1, 1316, kPlayerGoToObject},
        {GetIslandIndex() != -1, 1317, kPlayerGoToIsland},
        {channel_ >= 0 && !isOwnEcho_, 1318, kReply},
    };
    for (const Choice& choice : choices) {
        if (choice.applies) {
            SetAction(choice.action);
            SetInfo(choice.text);
            return;
        }
    }
    SetAction(kNoAction);
    SetInfo(0);
}

void PlayerChatLine::Activate(ChatHost& host) {
    const std::string text = GetAnsiText();
    ChatCodeCapture& capture = host.CodeCapture();
    switch (GetAction()) {
        case kImportMarker:
            host.ImportMarkerText(text, channel_);
            // With the flag gone, the next UpdateInfo passes over the import and settles on the
            // next choice that applies.
            SetFlags(GetFlags() & ~kFlagMarker);
            break;
        case kTakePositionCode:
            // Asked again because the action dates from the last UpdateInfo, and the wait for a
            // code may have ended before the click.
            if (holdsPositionCode_ && capture.IsAwaitingCode()) {
                capture.CaptureCode(text);
            }
            break;
        case kImportSurvey:
            host.ImportSurveyText(text, channel_);
            SetFlags(GetFlags() & ~kFlagSurvey);
            break;
        case kPlayerGoToIsland:
            host.Core().GoToIsland(GetIslandIndex());
            break;
        case kPlayerGoToObject:
            host.Core().GoToObject(GetObjectRef(), true);
            break;
        case kReply:
            host.Core().ActivateChat(channel_, true);
            break;
        case kPasteGateCode:
            if (holdsGateCode_ && capture.IsGateCodeDialogShown()) {
                capture.PasteGateCode(text);
            }
            break;
        default:
            break;
    }
}

bool ChannelFilter::Accept(const ChatLine& line) const {
    // The type test has to stand first, since it is what makes the cast to PlayerChatLine valid.
    return line.IsPlayerLine() && static_cast<const PlayerChatLine&>(line).GetChannel() == channel_;
}

bool CategoryFilter::Accept(const ChatLine& line) const {
    return line.IsDataLine() && static_cast<const DataChatLine&>(line).GetCategory() == category_;
}

}  // namespace client
