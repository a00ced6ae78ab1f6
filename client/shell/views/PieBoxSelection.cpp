#include "client/shell/views/PieBoxSelection.h"

#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/MouseState.h"
#include "client/world/ClientTheatre.h"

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
    void ClosePieMenu() override {
        if (PieMenuSeam* pie = session_.Services().pieMenu.get()) {
            pie->Close();
        }
    }
    void SelectObject(AgentId id, std::int32_t mode) override {
        PieMenuSeam* pie = session_.Services().pieMenu.get();
        if (pie != nullptr && pie->SelectObject(id, mode)) {
            return;
        }
        ClientTheatre* theatre = session_.Theatre();
        Agent* agent = theatre != nullptr ? theatre->FindAgent(id) : nullptr;
        // Mode 0 toggles the player's own objects.
        if (mode == 0 && agent != nullptr && agent->Owner() == theatre->OwnPlayer()) {
            agent->SetSelected(!agent->IsSelected(), 0);
        }
    }

private:
    GameSession& session_;
};

}  // namespace

std::unique_ptr<BoxSelectionSeam> MakePieBoxSelection(GameSession& session) {
    return std::make_unique<PieBoxSelection>(session);
}

}  // namespace client
