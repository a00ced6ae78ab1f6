#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/display/AssetLineSource.h"
#include "client/scene/AnimMeshConfig.h"

namespace client {

// The grammar of the `mesh` definition blocks of the asset configuration:
// one command a line up to "endmesh" (or the end of the file), keys found
// anywhere in a command's argument text.
class MeshBlockReader {
public:
    enum class Kind { Static, Animated };

    static constexpr const char* kStaticTexPath = "assets\\textures\\";
    static constexpr const char* kAnimTexPath = ".\\Assets\\Brackenfell\\MeshTextures\\";
    // Lines are read in pieces of at most this many characters.
    static constexpr std::size_t kPiece = 255;

    // Reads the block's lines into `record` (not reset here). False when any
    // command of the block failed; the block is read to its end either way.
    static bool ReadBlock(AssetLineSource& source, AnimMeshConfig& record, Kind kind);

    // A key's value, or nothing when the key is missing or its value has not the form.
    static std::optional<float> NumberKey(std::string_view args, std::string_view key);
    static std::optional<std::int32_t> WholeKey(std::string_view args, std::string_view key);
    static std::optional<std::string> QuotedKey(std::string_view args, std::string_view key);

    // "none" 0, "z" 1, "all" 2 (any case); anything else logs and gives 0.
    static std::int32_t BillboardMode(std::string_view value);
    // The material set's number (any case); anything else logs and gives 0.
    static std::int32_t MaterialSet(std::string_view value);
};

}  // namespace client
