#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/WidgetContainer.h"

namespace client {

class NinePieceFrame;

// A container over a chat-window frame that always fills it.
class FramedPanel final : public WidgetContainer {
public:
    FramedPanel();
    ~FramedPanel() override;

    NinePieceFrame& Frame() const { return *frame_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;

private:
    std::unique_ptr<NinePieceFrame> frame_;
};

}  // namespace client
