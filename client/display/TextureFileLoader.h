#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gfx/Direct3DDevice9.h"

namespace client {

// What an image file holds, read without decoding its pixels.
struct ImageFileInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The format a texture made from the file keeps by default.
    platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
    std::uint32_t mipLevels = 1;
    bool cubeMap = false;
};

// The image-file half of the texture manager: device textures made from PNG,
// JPG and DDS files in memory, and DDS files written from textures. Every
// answer is a Direct3D result; bad data is D3DXERR_INVALIDDATA.
class TextureFileLoader {
public:
    static platform::HRESULT GetImageInfo(std::span<const std::uint8_t> data, ImageFileInfo& info);

    // A 2D texture of width x height (the image is resized to it) with
    // `levels` levels (0: the whole chain) in `format` (D3DFMT_UNKNOWN: the
    // file's own).
    static platform::HRESULT CreateTexture(platform::Direct3DDevice9& device,
                                           std::span<const std::uint8_t> data, std::uint32_t width,
                                           std::uint32_t height, std::uint32_t levels,
                                           platform::D3DFORMAT format, platform::D3DPOOL pool,
                                           std::shared_ptr<platform::Direct3DTexture9>& texture);

    // A cube texture from a DDS cube map, in the file's own format.
    static platform::HRESULT CreateCubeTexture(platform::Direct3DDevice9& device,
                                               std::span<const std::uint8_t> data, std::uint32_t edgeLength,
                                               std::uint32_t levels, platform::D3DPOOL pool,
                                               std::shared_ptr<platform::Direct3DCubeTexture9>& texture);

    // Writes the texture with all its levels as a DDS file (replacing it atomically).
    static platform::HRESULT SaveTextureToDds(const std::string& path, platform::Direct3DTexture9& texture);
    // The same with the whole mip chain: levels the texture lacks are made as
    // CreateTexture would make them from a file of its own levels when asked
    // for the whole chain, so such a read of the file only copies them.
    static platform::HRESULT SaveTextureWithChainToDds(const std::string& path,
                                                       platform::Direct3DTexture9& texture);

    // Copies the `source` rectangle of an image file into the `dest`
    // rectangle of an A8R8G8B8 surface, without filtering.
    static platform::HRESULT LoadSurfaceFromFile(platform::Direct3DSurface9& surface, const std::string& path,
                                                 const platform::RECT& dest, const platform::RECT& source);
};

}  // namespace client
