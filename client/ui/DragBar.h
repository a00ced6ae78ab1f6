#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/ListenerList.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/ui/WidgetDrag.h"

namespace client {

class Button;

// A title bar: reports drags and the click on its close button. It shows
// its background while its window is inactive and the active background
// while it is active.
class DragBar : public WidgetContainer, public ButtonListener {
public:
    DragBar();
    ~DragBar() override;

    void SetBackground(std::unique_ptr<Widget> background);
    // Hidden until the window is activated.
    void SetActiveBackground(std::unique_ptr<Widget> background);
    void SetCloseButton(std::unique_ptr<Button> button);
    Widget* GetBackground() const { return background_.get(); }
    Widget* GetActiveBackground() const { return activeBackground_.get(); }
    Button* GetCloseButton() const { return closeButton_.get(); }
    void AddListener(DragBarListener* listener) { listeners_.Add(listener); }
    void RemoveListener(DragBarListener* listener) { listeners_.Remove(listener); }
    bool IsDragging() const { return drag_.IsDragging(); }

    void SetSize(std::int32_t width, std::int32_t height) override;
    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;

private:
    void ReplacePart(std::unique_ptr<Widget>& held, std::unique_ptr<Widget> part);

    std::unique_ptr<Widget> background_;
    std::unique_ptr<Widget> activeBackground_;
    std::unique_ptr<Button> closeButton_;
    ListenerList<DragBarListener> listeners_;
    DragTracker drag_;
};

}  // namespace client
