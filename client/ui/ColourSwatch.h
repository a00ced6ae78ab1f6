#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/Button.h"

namespace client {

class NinePieceFrame;

// A frame from the default texture: a 1-pixel border around a centre colour.
std::unique_ptr<NinePieceFrame> MakeSolidFrame(std::uint32_t centreColour, std::uint32_t borderColour);

// A button showing one colour, its border telling the look apart.
class ColourSwatch : public Button {
public:
    explicit ColourSwatch(std::uint32_t colour);

    std::uint32_t GetColour() const { return colour_; }

    // The three pictures take the swatch's size.
    void SetSize(std::int32_t width, std::int32_t height) override;

private:
    std::uint32_t colour_;
    NinePieceFrame* normal_ = nullptr;
    NinePieceFrame* pressed_ = nullptr;
    NinePieceFrame* hover_ = nullptr;
};

}  // namespace client
