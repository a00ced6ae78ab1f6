/*
 * Serves as the root container: it turns polled mouse state into widget events, sends characters
 * to the focus or a hot key, and keeps the interface's shared records such as focus, capture,
 * active window and tooltip. UpdateInput picks one target, sends it the events in a fixed order
 * and then applies the queued raises. The records are plain pointers that own nothing, apart from
 * the tooltip, so ForgetWidget has to clear them when a widget goes away. The constructor
 * publishes the manager through a global pointer and the destructor withdraws it.
 */
#include "client/ui/ComponentManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "client/ui/ToolTip.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/Window.h"
#include "platform/window/Clipboard.h"

namespace client {

namespace {

// The manager that lives now; not owned.
ComponentManager* gComponentManager = nullptr;

// Lower-case letters only: 'a' gives 0 and 'z' gives 25, while 'A' or a digit gives no index.
std::optional<std::size_t> HotKeyIndex(char letter) {
    if (letter < 'a' || letter > 'z') {
        return std::nullopt;
    }
    return static_cast<std::size_t>(letter - 'a');
}

}  // namespace

std::unique_ptr<ComponentManager> MakeComponentManager(std::int32_t width, std::int32_t height) {
    // Null tells the caller that a manager is still alive; it has to be destroyed before another
    // can be made.
    if (gComponentManager != nullptr) {
        return nullptr;
    }
    return std::make_unique<ComponentManager>(width, height, ComponentManager::CreateKey{});
}

ComponentManager* GetComponentManager() {
    return gComponentManager;
}

ComponentManager::ComponentManager(std::int32_t width, std::int32_t height, CreateKey) {
    Widget::SetSize(width, height);
    gComponentManager = this;
}

ComponentManager::~ComponentManager() {
    // Unpublished first: widgets dying with it must not call back into it.
    if (gComponentManager == this) {
        gComponentManager = nullptr;
    }
    HideToolTip();
}

bool ComponentManager::UpdateInput(std::int32_t x, std::int32_t y, bool left, bool right, bool middle,
                                   std::int32_t wheelNotches) {
    Layout(0, 0, GetWidth(), GetHeight());
    // Chosen once per update, so a capture taken by a handler counts from the next call.
    // ForgetWidget clears the target if a handler destroys it, which is why Target() is tested
    // again before each event.
    updateTarget_ = capture_ != nullptr ? capture_ : this;
    mouseX_ = x;
    mouseY_ = y;
    const MouseEvent event{x, y, 0};
    bool taken = false;

    if (Target() != nullptr) {
        taken |= Target()->OnMouseOver(event);
    }
    if (x != lastX_ || y != lastY_) {
        if (Target() != nullptr) {
            taken |= Target()->OnMouseMoved(event);
        }
        lastX_ = x;
        lastY_ = y;
        hoverStopwatch_.Restart();
    } else if (hoverStopwatch_.Seconds() > kHoverStillSeconds) {
        if (Target() != nullptr) {
            taken |= Target()->OnHoverStill(event);
        }
        // One hover-still per rest: the watch stays at zero until the pointer moves.
        hoverStopwatch_.Stop();
        hoverStopwatch_.Reset();
    }

    HandleButton(left, previousLeft_, &Widget::OnLeftButtonDown, &Widget::OnLeftButtonUp,
                 &Widget::OnLeftClick, event, taken);
    HandleButton(right, previousRight_, &Widget::OnRightButtonDown, &Widget::OnRightButtonUp,
                 &Widget::OnRightClick, event, taken);
    HandleButton(middle, previousMiddle_, &Widget::OnMiddleButtonDown, &Widget::OnMiddleButtonUp, nullptr,
                 event, taken);

    if (Target() != nullptr) {
        taken |= Target()->OnMouseWheel(MouseWheelEvent{x, y, 0, wheelNotches});
    }
    RaiseQueued();
    updateTarget_ = nullptr;
    return taken;
}

void ComponentManager::HandleButton(bool down, bool& previous, bool (Widget::*downEvent)(MouseEvent),
                                    bool (Widget::*upEvent)(MouseEvent),
                                    bool (Widget::*clickEvent)(MouseEvent), MouseEvent event, bool& taken) {
    // Only a change counts: polled as up, down, down, up, a button sends one down event on the
    // second poll and one up event on the fourth.
    if (down == previous) {
        return;
    }
    previous = down;
    if (down) {
        if (Target() != nullptr) {
            taken |= (Target()->*downEvent)(event);
        }
        return;
    }
    if (Target() != nullptr) {
        // If this event destroys the pressed widget, ForgetWidget clears pressed_ and the click
        // test below fails, so no dead widget is called.
        taken |= (Target()->*upEvent)(event);
    }
    // A click only when the press and the release recorded the same widget.
    if (clickEvent != nullptr && pressed_ != nullptr && pressed_ == released_) {
        // The click goes straight to the recorded widget, not through the target.
        taken |= (pressed_->*clickEvent)(event);
        pressed_ = nullptr;
        released_ = nullptr;
    }
}

void ComponentManager::RaiseQueued() {
    // The widget queued first is raised last and so ends on top.
    while (!bringToFrontQueue_.empty()) {
        Widget* widget = bringToFrontQueue_.back();
        // Popped before the raise, so a widget queued during it is handled in this same loop. One
        // without a parent is just dropped.
        bringToFrontQueue_.pop_back();
        if (WidgetContainer* parent = widget->GetParent()) {
            parent->BringToFront(widget);
        }
    }
}

void ComponentManager::Draw(ClipRect clip) {
    DrawChildren(clip);
    UiRenderer& renderer = TheUiRenderer();
    // Drawing the children may have changed the clipping, so the picture and text clips are both
    // set back to the full area.
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    renderer.SetUnicodeTextClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
}

bool ComponentManager::KeyChar(char16_t character) {
    // The focused widget has the first say; only a character it turns down can act as Tab or as a
    // hot key.
    if (focus_ != nullptr && focus_->OnChar(character)) {
        return true;
    }
    if (character == u'\t') {
        if (Widget* start = GetNextInTabOrder()) {
            start->Activate();
        }
        // Tab reports false even when a widget was activated, whereas a hot key reports true
        // whatever Activate returned.
        return false;
    }
    if (character >= u'a' && character <= u'z') {
        if (Widget* target = hotKeys_[static_cast<std::size_t>(character - u'a')]) {
            target->Activate();
            return true;
        }
    }
    return false;
}

bool ComponentManager::KeyUp(std::int32_t virtualKey, bool control, bool shift) {
    return focus_ != nullptr ? focus_->OnKeyUp(virtualKey, control, shift) : false;
}

void ComponentManager::Paste() {
    if (focus_ == nullptr) {
        return;
    }
    std::optional<std::u16string> text = platform::clipboard().GetTextW();
    if (!text) {
        return;
    }
    // The clipboard text ends at its first terminator, and no more is taken than fits.
    const std::size_t end = std::min(text->find(u'\0'), kPasteLimit);
    // Without a terminator, find gives npos and end becomes kPasteLimit; the inner min then brings
    // it down to the text's size when the text is shorter.
    const std::u16string pasted = text->substr(0, std::min(end, text->size()));
    for (const char16_t character : pasted) {
        // Control characters are skipped, so a line break in the pasted text does not reach the
        // widget as Enter.
        if (character < 32) {
            continue;
        }
        // OnChar may clear or move the focus, so it is read afresh for each character; after a
        // move the rest goes to the new holder.
        if (focus_ == nullptr) {
            return;
        }
        focus_->OnChar(character);
    }
}

void ComponentManager::Copy() {
    if (focus_ == nullptr) {
        return;
    }
    const std::u16string text = focus_->GetCopyText();
    // An empty result leaves the clipboard as it was, here and in Cut.
    if (!text.empty()) {
        platform::clipboard().SetTextW(text);
    }
}

void ComponentManager::Cut() {
    if (focus_ == nullptr) {
        return;
    }
    const std::u16string text = focus_->CutText();
    if (!text.empty()) {
        platform::clipboard().SetTextW(text);
    }
}

void ComponentManager::SetFocus(Widget* widget) {
    if (focus_ != nullptr && focus_ != widget) {
        Widget* old = focus_;
        // focus_ still names the old widget during this call, and any change the handler makes to
        // it is overwritten below. Setting the same widget again skips the loss but repeats
        // OnFocusGained.
        old->OnFocusLost();
    }
    focus_ = widget;
    if (widget != nullptr) {
        widget->OnFocusGained();
    }
}

void ComponentManager::DropFocusWithin(const Widget& widget) {
    // Climbs from the focus through its parents, so focus held by a descendant at any depth is
    // dropped too.
    for (const Widget* holder = focus_; holder != nullptr; holder = holder->GetParent()) {
        if (holder == &widget) {
            SetFocus(nullptr);
            return;
        }
    }
}

void ComponentManager::RegisterHotKey(char letter, Widget* widget) {
    if (const std::optional<std::size_t> index = HotKeyIndex(letter)) {
        // A later registration takes the letter over from the earlier one.
        hotKeys_[*index] = widget;
    }
}

void ComponentManager::UnregisterHotKey(char letter, Widget* widget) {
    const std::optional<std::size_t> index = HotKeyIndex(letter);
    // The owner is compared first: if A registers 'k' and B then takes it, A's unregistering
    // leaves B in place.
    if (index && hotKeys_[*index] == widget) {
        hotKeys_[*index] = nullptr;
    }
}

Widget* ComponentManager::GetHotKey(char letter) const {
    const std::optional<std::size_t> index = HotKeyIndex(letter);
    return index ? hotKeys_[*index] : nullptr;
}

void ComponentManager::SetActiveWindow(Window* window) {
    Window* previous = activeWindow_;
    // The old window is deactivated while activeWindow_ still names it. Choosing the same window
    // again plays no sound and deactivates nothing, but calls Activate once more.
    if (previous != nullptr && previous != window) {
        previous->Deactivate({});
    }
    if (window != nullptr && window != previous) {
        PlaySound(kSoundWindowActivated, 0.0f, 1.0f);
    }
    activeWindow_ = window;
    if (window != nullptr) {
        window->Activate({});
    }
}

void ComponentManager::ForgetActiveWindow(Widget* widget) {
    if (widget != nullptr && activeWindow_ != nullptr && static_cast<Widget*>(activeWindow_) == widget) {
        // Cleared without calling Deactivate, because ForgetWidget also comes here for a widget
        // that is going away.
        activeWindow_ = nullptr;
    }
}

void ComponentManager::QueueBringToFront(Widget* widget) {
    if (widget != nullptr) {
        bringToFrontQueue_.push_back(widget);
    }
}

void ComponentManager::ShowToolTip(std::u16string_view text, std::int32_t x, std::int32_t y, Widget* owner) {
    HideToolTip();
    auto tip = std::make_unique<ToolTip>();
    tip->SetText(text);
    // The tip is moved left to fit and sits above y: in a width of 800, a tip 120 wide asked for
    // at 750 starts at 680. With a height of 20, y 30 gives 10 and y 15 gives 0.
    const std::int32_t tipX = std::min(x, GetWidth() - tip->GetWidth());
    const std::int32_t tipY = y - tip->GetHeight();
    tip->SetOffset(tipX, tipY <= 0 ? 0 : tipY);
    AddChild(tip.get());
    toolTip_ = std::move(tip);
    toolTipOwner_ = owner;
}

void ComponentManager::HideToolTip() {
    // Taken out first so that nothing the removal triggers sees it again.
    std::unique_ptr<ToolTip> tip = std::move(toolTip_);
    toolTipOwner_ = nullptr;
    if (tip) {
        // The tip leaves the child list before the local pointer deletes it at the end of the
        // function.
        RemoveChild(tip.get());
    }
}

void ComponentManager::SetSoundCallback(SoundCallback callback, void* context) {
    soundCallback_ = std::move(callback);
    soundContext_ = context;
}

bool ComponentManager::PlaySound(std::int32_t event, float pan, float volume) {
    if (!soundCallback_) {
        return false;
    }
    // Out-of-range values are pulled in, so a pan of -2 goes out as -1 and a volume of 1.5 as 1.
    return soundCallback_(event, std::clamp(pan, -1.0f, 1.0f), std::clamp(volume, 0.0f, 1.0f), soundContext_);
}

void ComponentManager::ForgetWidget(Widget& widget, WidgetDestroyKey) {
    Widget* const gone = &widget;
    if (gone == this) {
        return;
    }
    // Set directly and not through SetFocus, which would call OnFocusLost on the widget that is
    // going away.
    if (focus_ == gone) {
        focus_ = nullptr;
    }
    if (capture_ == gone) {
        capture_ = nullptr;
    }
    if (pressed_ == gone) {
        pressed_ = nullptr;
    }
    if (released_ == gone) {
        released_ = nullptr;
    }
    if (updateTarget_ == gone) {
        updateTarget_ = nullptr;
    }
    if (GetNextInTabOrder() == gone) {
        SetNextInTabOrder(nullptr);
    }
    for (Widget*& target : hotKeys_) {
        if (target == gone) {
            target = nullptr;
        }
    }
    // Removes every entry, since the same widget can be queued more than once.
    std::erase(bringToFrontQueue_, gone);
    ForgetActiveWindow(gone);
    // A tooltip does not outlast the widget it was shown for.
    if (toolTipOwner_ == gone) {
        HideToolTip();
    }
}

}  // namespace client
