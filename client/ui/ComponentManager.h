#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class ToolTip;
class Window;

// The root of the widget tree and the one place where mouse and keyboard
// input enters the interface. Besides routing events it keeps the interface's
// process-wide state: focus, capture, the press/release record behind clicks,
// hover-still timing, the tool tip, letter hot keys, the Tab start, the active
// window, the bring-to-front queue and the interface-sound hook. None of the
// widget pointers it keeps is owned (the tool tip is), and a widget that is
// destroyed is forgotten everywhere at once.
class ComponentManager final : public WidgetContainer {
public:
    // (event, pan -1..1, volume 0..1, context) -> whether a sound started.
    using SoundCallback = std::function<bool(std::int32_t event, float pan, float volume, void* context)>;

    static constexpr double kHoverStillSeconds = 0.5;
    // Clipboard texts are taken up to this many characters.
    static constexpr std::size_t kPasteLimit = 254;

    // Only MakeComponentManager makes one.
    class CreateKey {
        friend std::unique_ptr<ComponentManager> MakeComponentManager(std::int32_t, std::int32_t);
        CreateKey() = default;
    };

    ComponentManager(std::int32_t width, std::int32_t height, CreateKey);
    ~ComponentManager() override;

    // Once per frame with the mouse record's values; true when any widget
    // took any of the mouse events (the game view then keeps out).
    bool UpdateInput(std::int32_t x, std::int32_t y, bool left, bool right, bool middle,
                     std::int32_t wheelNotches);
    bool KeyChar(char16_t character);
    bool KeyUp(std::int32_t virtualKey, bool control, bool shift);
    void Paste();
    void Copy();
    void Cut();

    void SetFocus(Widget* widget);
    Widget* GetFocus() const { return focus_; }
    // The focus goes (as SetFocus(nullptr)) when the widget or one inside it
    // holds it: a hidden or removed widget takes no more keys.
    void DropFocusWithin(const Widget& widget);
    void SetCapture(Widget* widget) { capture_ = widget; }
    // Ends the capture whichever widget holds it.
    void ReleaseCapture(Widget*) { capture_ = nullptr; }
    Widget* GetCapture() const { return capture_; }
    std::int32_t GetMouseX() const { return mouseX_; }
    std::int32_t GetMouseY() const { return mouseY_; }

    // Letters 'a' to 'z'; others are ignored.
    void RegisterHotKey(char letter, Widget* widget);
    // Clears the binding only when it still names the widget.
    void UnregisterHotKey(char letter, Widget* widget);
    Widget* GetHotKey(char letter) const;

    void SetActiveWindow(Window* window);
    void ForgetActiveWindow(Widget* widget);
    Window* GetActiveWindow() const { return activeWindow_; }
    // Raised within its parent at the end of the next UpdateInput.
    void QueueBringToFront(Widget* widget);

    // owner: the widget whose tool tip it is, forgotten with it (may be null).
    void ShowToolTip(std::u16string_view text, std::int32_t x, std::int32_t y, Widget* owner = nullptr);
    void HideToolTip();
    ToolTip* GetToolTip() const { return toolTip_.get(); }

    void SetSoundCallback(SoundCallback callback, void* context);
    bool PlaySound(std::int32_t event, float pan, float volume);

    // The press/release record shared by the left and right buttons.
    void RecordPressed(Widget* widget) { pressed_ = widget; }
    void RecordReleased(Widget* widget) { released_ = widget; }
    Widget* GetPressed() const { return pressed_; }
    Widget* GetReleased() const { return released_; }

    // Draws the tree; the clip rectangles the widgets narrowed are given
    // back the whole rectangle afterwards.
    void Draw(ClipRect clip) override;

    void ForgetWidget(Widget& widget, WidgetDestroyKey);

private:
    // The target of this update's events; null once it is destroyed mid-update.
    Widget* Target() const { return updateTarget_; }
    void HandleButton(bool down, bool& previous, bool (Widget::*downEvent)(MouseEvent),
                      bool (Widget::*upEvent)(MouseEvent), bool (Widget::*clickEvent)(MouseEvent),
                      MouseEvent event, bool& taken);
    void RaiseQueued();

    core::Stopwatch hoverStopwatch_;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
    std::int32_t mouseX_ = 0;
    std::int32_t mouseY_ = 0;
    bool previousLeft_ = false;
    bool previousRight_ = false;
    bool previousMiddle_ = false;
    std::unique_ptr<ToolTip> toolTip_;
    Widget* toolTipOwner_ = nullptr;
    Widget* capture_ = nullptr;
    Widget* pressed_ = nullptr;
    Widget* released_ = nullptr;
    Widget* focus_ = nullptr;
    SoundCallback soundCallback_;
    void* soundContext_ = nullptr;
    Window* activeWindow_ = nullptr;
    std::array<Widget*, 26> hotKeys_{};
    std::vector<Widget*> bringToFrontQueue_;
    Widget* updateTarget_ = nullptr;
};

// The one component manager, sized to the display, published for the widgets
// while it lives; null while another lives. Whoever makes it owns it and ends
// it by its own end: nothing process-wide holds it.
std::unique_ptr<ComponentManager> MakeComponentManager(std::int32_t width, std::int32_t height);
// The manager that lives now, or null.
ComponentManager* GetComponentManager();

}  // namespace client
