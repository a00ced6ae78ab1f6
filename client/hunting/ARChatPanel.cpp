/*
 * Runs the hunting chat: a scrolled list of wrapped lines above a destination number and a message
 * field. Enter in the message field passes through OnEnter to Submit, which first tries a slash
 * command, then checks the destination and sends through the host. Answers, errors and the echo of
 * a sent message come back through AddLine, which stacks them with LayOutLines. The panel owns its
 * widgets and lines, while the widget tree holds plain pointers to them, so a line must leave the
 * tree before it is deleted.
 */
#include "client/hunting/ARChatPanel.h"

#include "client/display/DisplaySystem.h"
#include "client/hunting/HuntingHost.h"
#include "client/hunting/HuntingRecords.h"
#include "client/ingame/InGameHost.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/UiTypes.h"
#include "client/world/ClientTheatre.h"
#include "core/LeadingInt32.h"
#include "platform/base/PathResolver.h"

namespace client {
namespace {

constexpr std::size_t kMaxText = 254;
constexpr std::int32_t kFieldHeight = 14;
constexpr std::int32_t kDestinationWidth = 30;
constexpr std::int32_t kLineHeight = 14;
constexpr std::int32_t kInset = 6;

// Passing nullptr takes the focus away from all widgets. Without a component manager nothing
// happens.
void Focus(Widget* widget) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(widget);
    }
}

}  // namespace

ARChatPanel::ARChatPanel(HuntingHost& host) : host_(host) {
    frame_ = MakeHuntingPanel();
    frame_->SetVerticalAnchor(kAnchorFar);
    AddChild(frame_.get());
    destinationField_ = OvlUIFactory::MakeChatTextField();
    messageField_ = OvlUIFactory::MakeChatTextField();
    view_ = std::make_unique<ScrollView>();
    scrollBar_ = OvlUIFactory::MakeChatScrollBar();
    // If the factory fails to give a widget, the panel stops here with only its frame attached and
    // ready_ not set.
    if (!destinationField_ || !messageField_ || !scrollBar_) {
        return;
    }
    destinationField_->SetNumeric(true);
    destinationField_->SetText("1");
    destinationField_->SetMaxLength(240);
    destinationField_->SetHorizontalAnchor(kAnchorNear);
    destinationField_->SetVerticalAnchor(kAnchorFar);
    destinationField_->AddListener(this);
    messageField_->SetMaxLength(240);
    messageField_->SetHorizontalAnchor(kAnchorFar);
    messageField_->SetVerticalAnchor(kAnchorFar);
    messageField_->AddListener(this);
    view_->SetHorizontalAnchor(kAnchorNear);
    scrollBar_->SetHorizontalAnchor(kAnchorFar);
    scrollBar_->AddListener(view_.get());
    view_->SetScrollBar(scrollBar_.get());
    AddChild(view_.get());
    AddChild(scrollBar_.get());
    AddChild(destinationField_.get());
    AddChild(messageField_.get());
    SetOffset(4, 4);
    SetHorizontalAnchor(kAnchorNear);
    SetVerticalAnchor(kAnchorFar);
    // This comes after the widgets are made and attached because SetSize places them too.
    SetSize(544, 120);
    ready_ = true;
}

ARChatPanel::~ARChatPanel() {
    // Deletes the lines while view_ still exists, whatever order the members are declared in.
    lines_.clear();
}

void ARChatPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
    // The frame can be sized without the chat widgets; after a failed construction there is
    // nothing more to place.
    if (!scrollBar_ || !destinationField_ || !messageField_) {
        return;
    }
    const std::int32_t barWidth = scrollBar_->GetWidth();
    view_->SetOffset(kInset, kInset);
    // The 18 keeps room below for the fields, which are 14 high, with 4 to spare. At the initial
    // height of 120 the view is 120 - 12 - 18 = 90 high.
    view_->SetSize(width - 2 * kInset - barWidth, height - 2 * kInset - 18);
    scrollBar_->SetOffset(kInset, kInset);
    scrollBar_->SetSize(barWidth, view_->GetHeight());
    destinationField_->SetOffset(kInset, kInset);
    destinationField_->SetSize(kDestinationWidth, kFieldHeight);
    messageField_->SetOffset(kInset, kInset);
    // At width 544 this gives 544 - 12 - 30 - 6 = 496. The destination is anchored near and the
    // message far, so the same inset puts them at opposite ends with a gap of 6 between.
    messageField_->SetSize(width - 2 * kInset - kDestinationWidth - kInset, kFieldHeight);
    LayOutLines();
}

void ARChatPanel::Draw(ClipRect clip) {
    if (IsVisible()) {
        DrawChildren(clip);
    }
}

// A player of -1 marks a line that belongs to no player, such as an error or a command's answer.
void ARChatPanel::AddLine(std::string_view text, std::int32_t player, std::uint32_t colour) {
    if (!view_) {
        return;
    }
    auto line = std::make_unique<ARChatLine>(player);
    line->SetColour(colour);
    line->SetLayoutMode(kLayoutWrapped);
    // The width has to be set before FitHeight, since it decides where the text wraps.
    line->SetSize(view_->GetWidth(), kLineHeight);
    line->SetText(text);
    line->FitHeight();
    view_->GetContent().AddChild(line.get());
    lines_.push_back(std::move(line));
    if (lines_.size() > kMaxLines) {
        // The content holds a plain pointer to the line, so it is removed there before the erase
        // deletes it. One line is added per call, so dropping one is enough to keep the limit.
        view_->GetContent().RemoveChild(lines_.front().get());
        lines_.erase(lines_.begin());
    }
    LayOutLines();
}

void ARChatPanel::LayOutLines() {
    std::int32_t height = 0;
    for (const auto& line : lines_) {
        line->SetOffset(0, height);
        line->SetSize(view_->GetWidth(), kLineHeight);
        line->FitHeight();
        height += line->GetHeight();
    }
    WidgetContainer& content = view_->GetContent();
    // Once the lines are taller than the view the content moves up by the difference: 126 of lines
    // in a view of 90 gives an offset of -36. Shorter content stays at 0.
    content.SetSize(view_->GetWidth(), height);
    // The newest line stays in sight.
    content.SetOffset(0, std::min(0, view_->GetHeight() - height));
    view_->UpdateScrollBar();
}

// Steps from the destination to the message, then to no focus; from anywhere else it starts at the
// destination.
void ARChatPanel::FocusNext() {
    const ComponentManager* manager = GetComponentManager();
    const Widget* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    if (focus == messageField_.get()) {
        Focus(nullptr);
    } else if (focus == destinationField_.get()) {
        Focus(messageField_.get());
    } else {
        Focus(destinationField_.get());
    }
}

bool ARChatPanel::IsInputActive() const {
    const ComponentManager* manager = GetComponentManager();
    const Widget* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    // The null check comes first because the fields can be null after a failed construction, and
    // no focus would then compare equal to them.
    return focus != nullptr && (focus == destinationField_.get() || focus == messageField_.get());
}

void ARChatPanel::OnEnter(TextField* field) {
    if (field == destinationField_.get()) {
        Focus(messageField_.get());
        return;
    }
    if (field != messageField_.get()) {
        return;
    }
    const std::string message = messageField_->GetAnsiText();
    // Enter on an empty message leaves the chat.
    if (message.empty()) {
        Focus(nullptr);
        return;
    }
    const std::string destination = destinationField_->GetAnsiText();
    if (destination.empty()) {
        Focus(destinationField_.get());
        return;
    }
    // A destination without a leading number becomes -1, which Submit refuses for a message but
    // ignores for a command. The text is cleared only on true, so a refused message stays for
    // correction.
    if (Submit(core::LeadingInt32(destination).value_or(-1), message)) {
        messageField_->SetText("");
    }
}

// True means the text is dealt with, whether sent, run as a command or only spaces; false means it
// was refused and a line says why.
bool ARChatPanel::Submit(std::int32_t destination, std::string_view text) {
    const std::string copied(text.substr(0, kMaxText));
    const std::size_t start = copied.find_first_not_of(' ');
    if (start == std::string::npos) {
        return true;
    }
    std::uint32_t flags = 0;
    // RunCommand returns false for /me and /emote after setting the flag, so those go on to be
    // sent, with the command word still in the text.
    if (copied[start] == '/' && RunCommand(std::string_view(copied).substr(start), flags)) {
        return true;
    }
    const ClientTheatre* theatre = host_.Core().Theatre();
    // Player numbers run from 1 to one below the table size; without a theatre no destination is
    // valid.
    if (theatre == nullptr || destination < 1 || destination >= theatre->PlayerTableSize()) {
        AddLine("Illegal destination player specified", -1, kFailure);
        return false;
    }
    if (!host_.SendChat(flags, destination, copied)) {
        AddLine("Could not send message to server", -1, kFailure);
        return false;
    }
    AddLine("(To: " + std::to_string(destination) + ") " + copied, destination, kEcho);
    return true;
}

// Returns true when the command was handled here, unknown ones included, and false when the text
// should still be sent as chat with the flags set. The word is compared without regard to case.
bool ARChatPanel::RunCommand(std::string_view text, std::uint32_t& flags) {
    const std::string_view word = text.substr(0, text.find(' '));
    using platform::PathResolver;
    if (PathResolver::EqualsIgnoreCase(word, "/who")) {
        (void)host_.Core().SendToServer(ARListRequestMsg::Build());
        AddLine("Command accepted.", -1, kAnswer);
    } else if (PathResolver::EqualsIgnoreCase(word, "/me") ||
               PathResolver::EqualsIgnoreCase(word, "/emote")) {
        flags |= kARChatFlagEmote;
        return false;
    } else if (PathResolver::EqualsIgnoreCase(word, "/help")) {
        AddLine("Commands are /help, /me, /emote, and /who. Or press F1 for more or ESC to toggle options",
                -1, kHelp);
    } else if (PathResolver::EqualsIgnoreCase(word, "/dd")) {
        DisplaySystem* display = host_.Display();
        // The whole text is passed on, arguments included. It is copied into a string first
        // because a string_view need not end in a null character.
        const bool handled = display != nullptr && display->HandleConsoleCommand(std::string(text).c_str());
        AddLine(handled ? "Command accepted." : "Unknown display debug command.", -1, kAnswer);
    } else {
        AddLine("Unknown command.", -1, kAnswer);
    }
    return true;
}

}  // namespace client
