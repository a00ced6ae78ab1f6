#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/ui/ListenerList.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

// A box cycled through states 0, 1, 2 by clicks, with six looks: 0 state 0,
// 1 state 1, 2 state 0 under the pointer, 3 state 1 under the pointer,
// 4 state 2, 5 state 2 under the pointer.
class TriStateCheckBox : public WidgetContainer {
public:
    TriStateCheckBox();
    ~TriStateCheckBox() override;

    void SetImage0(std::unique_ptr<Widget> picture) { Replace(0, std::move(picture)); }
    void SetImage1(std::unique_ptr<Widget> picture) { Replace(1, std::move(picture)); }
    void SetImage2(std::unique_ptr<Widget> picture) { Replace(2, std::move(picture)); }
    void SetImage3(std::unique_ptr<Widget> picture) { Replace(3, std::move(picture)); }
    void SetImage4(std::unique_ptr<Widget> picture) { Replace(4, std::move(picture)); }
    void SetImage5(std::unique_ptr<Widget> picture) { Replace(5, std::move(picture)); }
    void AddListener(TriStateListener* listener) { listeners_.Add(listener); }
    std::int32_t GetState() const { return state_; }
    // 0, 1 or 2; any other value changes nothing. Listeners are not told.
    void SetState(std::int32_t state);
    std::int32_t GetLook() const { return look_; }

    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;

private:
    void Replace(std::size_t look, std::unique_ptr<Widget> picture);

    std::int32_t state_ = 0;
    std::int32_t look_ = 0;
    std::array<std::unique_ptr<Widget>, 6> pictures_;
    ListenerList<TriStateListener> listeners_;
};

}  // namespace client
