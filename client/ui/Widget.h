#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/UiTypes.h"

namespace client {

class ComponentManager;
class Widget;
class WidgetContainer;

// Only a dying widget may ask the component manager and its parent to forget it.
class WidgetDestroyKey {
    friend class Widget;
    WidgetDestroyKey() = default;
};

// The base of everything the client shows through its own interface. Widgets
// form a tree rooted at the ComponentManager; each frame the tree is laid out
// from the root (a container whose rectangle and children are as they were
// skips its children) and drawn, and input travels from the root down through the
// virtual operations below, whose order and defaults every widget keeps.
class Widget {
public:
    // Only a container may set or clear a widget's parent.
    class ParentKey {
        friend class WidgetContainer;
        ParentKey() = default;
    };

    Widget();
    // Releases every reference the component manager and the parent hold.
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual void SetSize(std::int32_t width, std::int32_t height);
    virtual void SetOpacity(float opacity);
    virtual void Layout(std::int32_t parentX, std::int32_t parentY, std::int32_t parentWidth,
                        std::int32_t parentHeight);
    virtual void Draw(ClipRect clip);
    // A hot key, or Tab at the root.
    virtual bool Activate();
    virtual bool OnFocusGained();
    virtual bool OnFocusLost();
    virtual bool OnKeyUp(std::int32_t virtualKey, bool control, bool shift);
    virtual bool OnChar(char16_t character);
    virtual bool OnMouseOver(MouseEvent event);
    virtual bool OnMouseEnter(MouseEvent event);
    virtual bool OnMouseLeave(MouseEvent event);
    virtual bool OnHoverStill(MouseEvent event);
    virtual bool OnMouseMoved(MouseEvent event);
    virtual bool OnLeftButtonDown(MouseEvent event);
    virtual bool OnLeftButtonUp(MouseEvent event);
    virtual bool OnLeftClick(MouseEvent event);
    virtual bool OnLeftButtonSpare(MouseEvent event);
    virtual bool OnRightButtonDown(MouseEvent event);
    virtual bool OnRightButtonUp(MouseEvent event);
    virtual bool OnRightClick(MouseEvent event);
    virtual bool OnRightButtonSpare(MouseEvent event);
    virtual bool OnMiddleButtonDown(MouseEvent event);
    virtual bool OnMiddleButtonUp(MouseEvent event);
    virtual bool OnMiddleClick(MouseEvent event);
    virtual bool OnMiddleButtonSpare(MouseEvent event);
    virtual bool OnMouseWheel(MouseWheelEvent event);
    // Ctrl+C: what the widget offers to copy (empty: nothing).
    virtual std::u16string GetCopyText();
    // Ctrl+X: the widget gives up its text and clears it.
    virtual std::u16string CutText();
    virtual bool HitTest(std::int32_t x, std::int32_t y);

    void SetOffset(std::int32_t x, std::int32_t y);
    std::int32_t GetOffsetX() const { return offsetX_; }
    std::int32_t GetOffsetY() const { return offsetY_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    // kAnchorNear, kAnchorCentre or kAnchorFar.
    void SetVerticalAnchor(std::int32_t anchor);
    void SetHorizontalAnchor(std::int32_t anchor);
    std::int32_t GetVerticalAnchor() const { return verticalAnchor_; }
    std::int32_t GetHorizontalAnchor() const { return horizontalAnchor_; }
    std::int32_t GetAbsoluteX() const { return absoluteX_; }
    std::int32_t GetAbsoluteY() const { return absoluteY_; }
    // Hiding a widget also stops it being the active window, and takes the
    // keyboard focus from it and from whatever it holds.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    bool IsEnabled() const { return enabled_; }
    // Each byte becomes the character of the same number.
    void SetToolTipText(std::string_view text);
    void SetToolTipTextW(std::u16string_view text);
    const std::u16string& GetToolTipText() const { return toolTipText_; }
    void SetName(std::u16string_view name) { name_ = name; }
    const std::u16string& GetName() const { return name_; }
    void SetNextInTabOrder(Widget* next) { nextInTabOrder_ = next; }
    Widget* GetNextInTabOrder() const { return nextInTabOrder_; }
    WidgetContainer* GetParent() const { return parent_; }
    // True when the absolute rectangle touches or overlaps the given one.
    bool IntersectsRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const;

    void SetParent(WidgetContainer* parent, ParentKey) { parent_ = parent; }
    // Expires when the widget is destroyed: code that calls out to listeners
    // checks it before touching the widget again.
    std::weak_ptr<const bool> LifeToken() const { return life_; }

protected:
    // A widget that is not enabled is never hit (it is still drawn).
    void SetWidgetEnabled(bool enabled) { enabled_ = enabled; }

private:
    // Size, offset and anchors are all a widget's layout reads of itself: a
    // change makes its parents lay out again at the next Layout.
    void NoteLayoutChange();

    WidgetContainer* parent_ = nullptr;
    std::int32_t offsetX_ = 0;
    std::int32_t offsetY_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t verticalAnchor_ = 0;
    std::int32_t horizontalAnchor_ = 0;
    std::int32_t absoluteX_ = 0;
    std::int32_t absoluteY_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    std::u16string toolTipText_;
    std::u16string name_;
    Widget* nextInTabOrder_ = nullptr;
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

// Byte-for-byte widening and narrowing between the two text kinds.
std::u16string WidenAnsi(std::string_view text);
// Characters above 255 become the replacement.
std::string NarrowWide(std::u16string_view text, char replacement);

}  // namespace client
