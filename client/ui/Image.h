#pragma once

#include <cstdint>

#include "client/display/ResourceHandle.h"
#include "client/ui/Widget.h"

namespace client {

// One region of a texture drawn over the widget's rectangle in a colour (or
// the whole texture stretched over it). Holds one use of its texture.
class Image : public Widget {
public:
    Image();
    ~Image() override;

    // Gives back the previous texture's use and takes one of the new one.
    void SetSource(ResourceHandle texture, std::int32_t sourceX, std::int32_t sourceY, std::uint32_t colour);
    void SetColour(std::uint32_t colour) { colour_ = colour; }
    void SetStretch(bool stretch) { stretch_ = stretch; }
    bool GetStretch() const { return stretch_; }
    ResourceHandle GetTexture() const { return texture_; }
    std::int32_t GetSourceX() const { return sourceX_; }
    std::int32_t GetSourceY() const { return sourceY_; }
    std::uint32_t GetColour() const { return colour_; }
    float GetOpacity() const { return opacity_; }

    void SetOpacity(float opacity) override { opacity_ = opacity; }
    void Draw(ClipRect clip) override;

private:
    ResourceHandle texture_;
    std::int32_t sourceX_ = 0;
    std::int32_t sourceY_ = 0;
    std::uint32_t colour_ = 0;
    float opacity_ = 1.0f;
    bool stretch_ = false;
};

}  // namespace client
