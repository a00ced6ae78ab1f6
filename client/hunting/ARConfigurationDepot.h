#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace client {

// The hunting mode's settings, read once from the file the client
// configuration names (`$ARConfigFile`). A missing or faulty file leaves the
// defaults in force.
class ARConfigurationDepot {
public:
    // Setting ids of the getters.
    static constexpr std::int32_t kMeCameraOffset = 0;
    static constexpr std::int32_t kEnableUI = 1;
    static constexpr std::int32_t kShowCrossHairAlways = 2;
    static constexpr std::int32_t kStandByTexture = 3;
    static constexpr std::int32_t kCrossHairTexture = 4;
    static constexpr std::int32_t kCameraOperationMode = 5;

    using Vector = std::array<float, 3>;

    // Loads at once; the path is used as given (the caller resolves it).
    explicit ARConfigurationDepot(std::string path);

    bool Load();
    // The same over a file's text already read.
    bool LoadText(std::string_view text);

    bool IsLoaded() const { return loaded_; }
    std::int32_t Warnings() const { return warnings_; }
    const Vector& GetVector(std::int32_t id) const;
    bool GetBool(std::int32_t id) const;
    const std::string& GetString(std::int32_t id) const;
    std::int32_t GetInt(std::int32_t id) const;

private:
    void Reset();
    void ReadLine(std::string_view raw, std::int32_t line);
    // False when the value does not parse; what was read so far stays.
    bool ParseValue(std::int32_t id, std::string_view value);

    bool loaded_ = false;
    std::string path_;
    Vector cameraOffset_{};
    bool enableUI_ = true;
    std::string standByTexture_;
    std::string crossHairTexture_;
    bool showCrossHairAlways_ = false;
    std::int32_t cameraOperationMode_ = 0;
    std::int32_t warnings_ = 0;
};

}  // namespace client
