#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace core {

struct MVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// The client configuration file: lines "$Keyword = value" naming the product
// and the files and pictures of a product on this engine. Items are read by
// id through typed getters; a getter asked for an item of another kind logs
// 0x1C06 and returns its fall-back.
class ClientConfig {
public:
    enum ItemId : std::int32_t {
        kPrimaryDMLoaderFile = 0,
        kSecondaryDMLoaderFile = 1,
        kZiredSphereConfigFile = 2,
        kProductName = 3,
        kRegistryProductName = 4,
        kInhibitPublisherLogo = 5,
        kSecondaryAudioLoader = 6,
        kInhibitTipOfTheDay = 7,
        kARConfigFile = 8,
        kLoadingAssetsTextureFile = 9,
        kConnectDisconnectTextureFile = 10,
        kFirstSessionWelcomeTextureFile = 11,
        kLoginBanner0TextureFile = 12,
        kLoginBanner1TextureFile = 13,
        kLoginBanner2TextureFile = 14,
        kShowAgentClassSequence = 15,
        kRotateSceneCamera = 16,
        kRotateAgent = 17,
        kAgentClassSequence = 18,
        kClassSequenceSeparationTime = 19,
        kLoginBoxHorizAlign = 20,
        kLoginBoxVertAlign = 21,
        kLoginBoxHorizOffset = 22,
        kLoginBoxVertOffset = 23,
        kAttractLengthOfDay = 24,
        kAttractTimeOfDayStart = 25,
        kAttractRunDayNight = 26,
        kAttractSceneCompassHeading = 27,
        kTimeForOneSceneRotation = 28,
        kAttractModeMesh = 29,
        kAttractMeshPosition = 30,
        kAttractMeshOrientationAxis = 31,
        kAttractMeshOrientationAngle = 32,
        kItemCount = 33,
    };

    enum class Kind { Text, File, Bool, Long, Float, HorizAlign, VertAlign, LongArray, Vector };

    // Alignment values as the log-on screen reads them.
    static constexpr std::int32_t kAlignLeft = 1;
    static constexpr std::int32_t kAlignRight = 0;
    static constexpr std::int32_t kAlignTop = 0;
    static constexpr std::int32_t kAlignBottom = 1;
    static constexpr std::int32_t kAlignCentre = 2;

    static constexpr std::int32_t kMaxArray = 16;
    // Longer lines are an error (a cut line would be misread).
    static constexpr std::size_t kMaxLine = 254;

    // Sets every default and loads the file (a Windows-style path, resolved).
    explicit ClientConfig(const std::string& fileName);

    bool loaded() const { return loaded_; }

    bool GetBool(std::int32_t id) const;
    float GetFloat(std::int32_t id) const;
    const std::string& GetString(std::int32_t id) const;
    std::int32_t GetLong(std::int32_t id) const;
    MVector GetVector(std::int32_t id) const;
    std::int32_t GetHorizAlign(std::int32_t id) const;
    std::int32_t GetVertAlign(std::int32_t id) const;
    std::int32_t GetLongArrayCount(std::int32_t id) const;
    // False and result 0 for another item or an index outside 0 to count-1.
    bool GetLongArrayItem(std::int32_t id, std::int32_t index, std::int32_t& result) const;

private:
    struct Item {
        Kind kind = Kind::Text;
        std::string text;
        bool flag = false;
        std::int32_t number = 0;
        float value = 0.0f;
        std::array<std::int32_t, kMaxArray> array{};
        std::int32_t count = 0;
        MVector vector;
    };

    void SetDefaults();
    bool ConfigLoad(const std::string& fileName);
    // Parses one value into item id; false counts an error.
    bool ParseValue(std::int32_t id, const std::string& value, std::int32_t line);
    const Item* ItemOfKind(std::int32_t id, Kind kind) const;

    std::array<Item, kItemCount> items_;
    bool loaded_ = false;
};

// The process-wide configuration. Create loads the file; when the load fails
// the new object is deleted, the pointer keeps what it held (null at start-up)
// and the result is false.
bool CreateClientConfig(const std::string& fileName);
void DestroyClientConfig();
ClientConfig* TheClientConfig();

// Quick reader for window captions before the configuration is loaded: the
// quoted text of the first line holding "$ProductName =" exactly as written,
// or "*Unknown Product*".
std::string ReadProductNameFromConfig(const std::string& fileName);

}  // namespace core
