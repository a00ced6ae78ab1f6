#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "client/ingame/InGameWindow.h"
#include "client/world/WorldTypes.h"

namespace client {

class EighthHouseScene;
class EighthHouseWindow;
struct EighthHouseAmountsMsg;
struct NewsItemsMsg;

// The Eighth House window as an in-game window: made hidden when the run
// state begins, opened and closed by view 6, and the place where the
// session hands it the Eighth House's records.
class InGameEighthHouse final : public InGameWindow {
public:
    // Without a scene the display's is used.
    explicit InGameEighthHouse(std::unique_ptr<EighthHouseScene> scene = nullptr);
    ~InGameEighthHouse() override;

    void Create(InGameHost& host) override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    void Step() override;
    // The second server value is the chat rooms' count: the badge of their row.
    void OnServerValue(std::int32_t index, std::int32_t value) override {
        if (index == 1) {
            SetChatIndicator(value);
        }
    }
    void OnViewDrawn() override { Update(); }

    // View 6 entered from another view; a second grant of view 6 selects a chat room; view 6 left.
    void Open();
    void SetChatRoom(std::int32_t room);
    void Close();
    // The view-6 frame: the scene behind the window.
    void Draw3D();
    // Every frame of the run state.
    void Update();
    void SetChatIndicator(std::int32_t count);
    // F1 in view 6: the page the window shows; none without the window.
    std::optional<std::int32_t> ShownPageCode() const;
    void OnAmountsUpdate(const EighthHouseAmountsMsg& amounts);
    void OnNewsItems(const NewsItemsMsg& news);
    // False when there is no window or the reply is not for its gate.
    bool OnOrderReply(bool accepted, std::string_view reason, AgentId agent) override;

    // Null outside the run state.
    EighthHouseWindow* Window() const { return window_.get(); }

private:
    std::unique_ptr<EighthHouseScene> scene_;
    std::unique_ptr<EighthHouseWindow> window_;
};

std::unique_ptr<InGameWindow> MakeInGameEighthHouse();

}  // namespace client
