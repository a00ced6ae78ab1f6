#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;
class NinePieceFrame;

// A framed caption plate: the dialogs', the chat panel's and the pie panels' plate too.
class EighthHouseButton : public WidgetContainer {
public:
    explicit EighthHouseButton(std::uint32_t frameColour);
    ~EighthHouseButton() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;

    // An empty text hides the caption.
    void SetCaption(std::string_view text, std::uint32_t colour);
    void SetFrameColour(std::uint32_t colour);

    const AnsiText& GetCaption() const { return *caption_; }
    const NinePieceFrame& GetFrame() const { return *frame_; }

private:
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<AnsiText> caption_;
};

}  // namespace client
