#pragma once

#include <cstdint>

namespace client {

class Button;
class CheckBox;
class ScrollBar;
class ScrollThumb;
class TextField;
class TriStateCheckBox;
class Window;

// The common base of the interfaces through which controls and windows report
// user actions. Raisers keep listeners in registration order and never own them.
class UIListener {
public:
    virtual ~UIListener() = default;
};

class ButtonListener : public UIListener {
public:
    // Clicked, activated by hot key or Tab, or took Enter.
    virtual void OnButtonClicked(Button* button) = 0;
};

class CheckBoxListener : public UIListener {
public:
    virtual void OnUnchecked(CheckBox* box) = 0;
    virtual void OnChecked(CheckBox* box) = 0;
};

class TriStateListener : public UIListener {
public:
    virtual void OnEnteredState2(TriStateCheckBox* box) = 0;
    virtual void OnEnteredState1(TriStateCheckBox* box) = 0;
    virtual void OnEnteredState0(TriStateCheckBox* box) = 0;
};

class TextFieldListener : public UIListener {
public:
    // Enter or Return in a one-line field.
    virtual void OnEnter(TextField* field) = 0;
    virtual void OnFocusGained(TextField*) {}
    virtual void OnFocusLost(TextField*) {}
    // A character above 255 is being inserted.
    virtual void OnNonAnsiChar(TextField*) {}
};

class ThumbListener : public UIListener {
public:
    virtual void OnThumbMoved(ScrollThumb* thumb) = 0;
};

class ScrollListener : public UIListener {
public:
    // direction +1 or -1
    virtual void OnScrollLine(ScrollBar* bar, std::int32_t direction) = 0;
    virtual void OnScrollPage(ScrollBar* bar, std::int32_t direction) = 0;
    // fraction 0.0 to 1.0 of the track
    virtual void OnScrollTo(ScrollBar* bar, float fraction) = 0;
};

class DragBarListener : public UIListener {
public:
    virtual void OnDragStart() = 0;
    // Pointer movement since the previous report.
    virtual void OnDragMove(std::int32_t dx, std::int32_t dy) = 0;
    virtual void OnCloseClicked() = 0;
};

class ResizeListener : public UIListener {
public:
    virtual void OnResize(std::int32_t dx, std::int32_t dy) = 0;
};

class WindowListener : public UIListener {
public:
    virtual void OnWindowDeactivated(Window*) {}
    // Its title bar was pressed or the window was clicked.
    virtual void OnWindowActivated(Window* window) = 0;
    // The owner decides what closing means.
    virtual void OnWindowCloseRequested(Window* window) = 0;
};

}  // namespace client
