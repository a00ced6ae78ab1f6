// A display on the GL device (hidden window; run under xvfb-run) over a
// working folder of stand-in fonts, pictures and two tile textures, for the
// benchmarks that time or count whole frames.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/TextureManager.h"
#include "client/scene/SceneSeams.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/ImageFile.h"

namespace benchsupport {

inline constexpr std::int32_t kGlDisplayWidth = 1024;
inline constexpr std::int32_t kGlDisplayHeight = 768;

inline bool WritePng(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                     const std::vector<std::uint32_t>& pixels) {
    platform::Image image;
    std::vector<std::uint8_t> bytes;
    if (platform::Image::FromArgb(width, height, pixels, image) != platform::ImageStatus::Ok ||
        platform::EncodePng(image, bytes) != platform::ImageStatus::Ok) {
        return false;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return true;
}

// A bitmap font of plain cells: the glyph shapes do not change the cost.
inline void WriteFont(const std::filesystem::path& textures, const char* texture, const char* table,
                      int width, int height, bool writeTexture) {
    std::ofstream out(textures / table);
    const int perRow = 256 / width;
    for (int code = 32; code < 256; ++code) {
        const int index = code - 32;
        out << code << ' ' << (index % perRow) * width << ' ' << (index / perRow) * height << ' ' << width
            << ' ' << height << '\n';
    }
    if (writeTexture) {
        std::vector<std::uint32_t> pixels(256 * 256);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = (i % 3 == 0) ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }
        WritePng(textures / texture, 256, 256, pixels);
    }
}

// The working folder of the display: fonts, the cursor and scanner pictures
// and two textures for the blits.
struct BenchAssets {
    explicit BenchAssets(const char* stem = "frame-bench") {
        folder =
            std::filesystem::temp_directory_path() / (std::string(stem) + "-" + std::to_string(::getpid()));
        const auto textures = folder / "assets" / "textures";
        std::filesystem::create_directories(textures);
        WriteFont(textures, "smallfont.png", "smallfont.glyphs", 6, 12, true);
        WriteFont(textures, "mediumfont.png", "mediumfont.glyphs", 7, 16, true);
        WriteFont(textures, "mediumfont.png", "mediumfont2.glyphs", 7, 16, false);
        WriteFont(textures, "largefont.png", "largefont.glyphs", 11, 23, true);
        WritePng(textures / "cursor.png", 16, 16, std::vector<std::uint32_t>(256, 0xFFFFFFFFu));
        WritePng(textures / "scanner.png", 64, 64, std::vector<std::uint32_t>(64 * 64, 0xFF404040u));
        WritePng(textures / "tile_a.png", 64, 64, std::vector<std::uint32_t>(64 * 64, 0xC0FF8040u));
        WritePng(textures / "tile_b.png", 64, 64, std::vector<std::uint32_t>(64 * 64, 0xC04080FFu));
    }
    ~BenchAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BenchAssets(const BenchAssets&) = delete;
    BenchAssets& operator=(const BenchAssets&) = delete;
    std::filesystem::path folder;
};

// Null when the display does not start. `seams` must outlive the display
// (null: the scene library's stand-ins).
inline std::unique_ptr<client::DisplaySystem> MakeDisplay(const BenchAssets& assets,
                                                          platform::Direct3DCreator creator,
                                                          client::DisplaySeams* seams = nullptr) {
    static client::SceneSeams defaultSeams;
    client::DisplayEnvironment environment;
    environment.createDirect3D = std::move(creator);
    environment.seams = seams != nullptr ? seams : &defaultSeams;
    environment.workingFolder = assets.folder.string();
    auto display =
        std::make_unique<client::DisplaySystem>(nullptr, true, kGlDisplayWidth, kGlDisplayHeight, 2, 2, false,
                                                false, "sky.def", std::move(environment));
    return display->NotInitialised() ? nullptr : std::move(display);
}

inline std::unique_ptr<client::DisplaySystem> MakeGlDisplay(const BenchAssets& assets,
                                                            client::DisplaySeams* seams = nullptr) {
    platform::GlBackendConfig config;
    config.hiddenWindow = true;
    return MakeDisplay(assets, platform::GlDirect3DCreator(config), seams);
}

// A texture of the working folder, loaded through the display's texture manager.
inline client::ResourceHandle LoadBenchTexture(const char* name) {
    client::ResourceHandle handle;
    (void)client::TheTextureManager()->LoadTexture(handle, name, false, false, false, 0, 0);
    return handle;
}

}  // namespace benchsupport
