/*
 * Connects the drag box to the session: its two queries read the mouse state and the component
 * manager afresh on each call and answer false when these are absent, and its two actions go to
 * the session's pie menu.
 */
#include "client/shell/views/PieBoxSelection.h"

#include "client/orders/PieManager.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/MouseState.h"

namespace client {
namespace {

class PieBoxSelection final : public BoxSelectionSeam {
public:
    explicit PieBoxSelection(GameSession& session) : session_(session) {}

    bool LeftButtonDown() const override {
        const MouseState* mouse = TheMouseState();
        return mouse != nullptr && mouse->IsLeftDown();
    }
    bool PointerCaptured() const override {
        const ComponentManager* manager = GetComponentManager();
        return manager != nullptr && manager->GetCapture() != nullptr;
    }
    void ClosePieMenu() override { session_.Services().pieMenu->Close(); }
    void SelectObject(AgentId id, std::int32_t mode) override {
        session_.Services().pieMenu->SelectObject(id, mode);
    }

private:
    // The session must outlive this object. The pie menu is looked up on each call, so no pointer
    // to it is kept here.
    GameSession& session_;
};

}  // namespace

std::unique_ptr<BoxSelectionSeam> MakePieBoxSelection(GameSession& session) {
    return std::make_unique<PieBoxSelection>(session);
}

}  // namespace client
