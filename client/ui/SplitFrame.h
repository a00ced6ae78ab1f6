#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/SkinTexture.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class NinePieceFrame;

// Two nine-piece frames side by side, meeting at a split that is kept as the
// frame is resized: the base of the title-bar and window-body frames, both
// cut from the same skin texture.
class SplitFrame : public WidgetContainer {
public:
    ~SplitFrame() override;

    // Pixels from the left where the halves meet; -1 for the middle.
    void SetSplit(std::int32_t x) { splitX_ = x; }
    std::int32_t GetSplit() const { return splitX_; }
    NinePieceFrame& LeftHalf() { return *left_; }
    NinePieceFrame& RightHalf() { return *right_; }

    void Draw(ClipRect clip) override;

protected:
    SplitFrame(const PieceRects& leftPieces, const PieceRects& rightPieces, std::uint32_t colour);

private:
    std::int32_t splitX_ = -1;
    std::unique_ptr<NinePieceFrame> left_;
    std::unique_ptr<NinePieceFrame> right_;
};

}  // namespace client
