/*
 * Holds a skin texture loaded while frames are cut from it. MakeFrame keeps a SkinTexture alive
 * across its call to SetPieces and gives the loading use back on return, while MakePicture works
 * from a handle its caller supplies.
 */
#include "client/ui/SkinTexture.h"

#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/UiRenderer.h"

namespace client {

SkinTexture::SkinTexture(const char* path) {
    ResourceHandle handle;
    // Interface skins load without mip levels, compression or resizing.
    loaded_ = TheUiRenderer().LoadTexture(handle, path, false, false, false, 0, 0);
    // After a failed load handle_ keeps its default value, and the destructor releases nothing.
    if (loaded_) {
        handle_ = handle;
    }
}

SkinTexture::~SkinTexture() {
    if (loaded_) {
        TheUiRenderer().Release(handle_);
    }
}

void SetPieces(NinePieceFrame& frame, ResourceHandle texture, const PieceRects& pieces,
               std::uint32_t colour) {
    // The array index is the piece number, so the order of the rectangles matters: in
    // kOnlineStatusListPieces 0 to 3 are the corners, 4 to 7 the edges and 8 the middle.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PieceRect& rect = pieces[i];
        frame.SetPiece(static_cast<std::int32_t>(i), texture, rect.x0, rect.y0, rect.x1, rect.y1, colour);
    }
}

std::unique_ptr<NinePieceFrame> MakeFrame(const char* texture, const PieceRects& pieces,
                                          std::uint32_t colour) {
    auto frame = std::make_unique<NinePieceFrame>();
    const SkinTexture skin(texture);
    if (skin.Loaded()) {
        SetPieces(*frame, skin.Handle(), pieces, colour);
    }
    return frame;
}

std::unique_ptr<Image> MakePicture(ResourceHandle texture, std::int32_t sourceX, std::int32_t sourceY,
                                   std::int32_t width, std::int32_t height, std::uint32_t colour) {
    auto picture = std::make_unique<Image>();
    picture->SetSource(texture, sourceX, sourceY, colour);
    picture->SetSize(width, height);
    return picture;
}

}  // namespace client
