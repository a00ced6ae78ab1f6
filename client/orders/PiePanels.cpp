/*
 * Two panel classes with no state whose calls do nothing and whose queries give fixed answers, and
 * the two factories that hand each out as its abstract interface.
 */
#include "client/orders/PiePanels.h"

namespace client {
namespace {

// Attach, Step and Built come from the base, so this panel still reports itself as built.
class HiddenConstructionPanel final : public PieConstructionPanel {
public:
    void ShowFor(AgentId, std::int32_t, std::int32_t, std::int32_t) override {}
    void Hide() override {}
    bool IsShown() const override { return false; }
    bool IsPointerOver(std::int32_t, std::int32_t) const override { return false; }
    void OnOrderReply(bool) override {}
};

class HiddenTransferPanel final : public PieTransferPanel {
public:
    void ShowFor(std::uint32_t, std::int32_t, std::int32_t) override {}
    void Hide() override {}
    bool IsShown() const override { return false; }
    bool IsPointerOver(std::int32_t, std::int32_t) const override { return false; }
    float Amount() const override { return 0.0f; }
    // -1 means no resource, while 0 would name the first one, so this differs from the empty bit
    // mask below.
    std::int32_t FirstChosenResource() const override { return -1; }
    std::uint32_t ChosenResources() const override { return 0; }
};

}  // namespace

std::unique_ptr<PieConstructionPanel> MakeHiddenConstructionPanel() {
    return std::make_unique<HiddenConstructionPanel>();
}

std::unique_ptr<PieTransferPanel> MakeHiddenTransferPanel() {
    return std::make_unique<HiddenTransferPanel>();
}

}  // namespace client
