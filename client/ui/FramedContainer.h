#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/NinePieceFrame.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;

// A container over a nine-piece frame that always fills it, drawn beneath
// whatever is added to it, with a caption over the frame where it is made with
// one (centred, hidden until a text is set; without one the caption is never
// shown). Its opacity is the frame's and the caption's.
class FramedContainer : public WidgetContainer {
public:
    enum class Caption { None, Centred };

    explicit FramedContainer(std::unique_ptr<NinePieceFrame> frame, Caption caption = Caption::None);
    ~FramedContainer() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;

    // An empty text hides the caption; a text shows it at its own width.
    void SetCaption(std::string_view text, std::uint32_t colour);
    void SetFrameColour(std::uint32_t colour);

    NinePieceFrame& GetFrame() const { return *frame_; }
    AnsiText& GetCaption() const { return *caption_; }

private:
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<AnsiText> caption_;
};

}  // namespace client
