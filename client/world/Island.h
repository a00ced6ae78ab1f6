#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "client/world/IntrusiveList.h"
#include "client/world/WorldTypes.h"

namespace client {

class FurnitureTable;
class WorldPresentation;

// One island as the server's island list describes it (112 bytes).
struct IslandListRecord {
    static constexpr std::size_t kSize = 112;

    // Nothing when short or when a position is not finite; the name stays inside its field.
    static std::optional<IslandListRecord> Read(std::span<const std::uint8_t> bytes);

    std::int32_t index = 0;
    std::int32_t reserved = 0;
    std::int32_t owner = -1;
    std::string name;
    std::int32_t sizeValue = 0;
    std::int32_t islandType = 0;
    std::int32_t furniture[2] = {};
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::int32_t squareX = 0;
    std::int32_t squareY = 0;
};

// What survives an island's re-creation.
struct IslandNotes {
    std::int32_t used = 0;
    std::string notes;
    std::int32_t surveyTime = 0;
    float resources[6] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    std::int32_t playerValues[4] = {};
};

// Five six-bit codes from bits 0-5, 6-11, 12-17, 18-23 and 24-29.
std::array<std::uint8_t, 5> UnpackSixBitCodes(std::int32_t word);

// One island of the world.
class Island {
public:
    static constexpr std::size_t kNameSize = 64;
    static constexpr std::int32_t kResources = 6;
    static constexpr std::int32_t kFurnitureSlots = 10;

    Island(const IslandListRecord& record, std::shared_ptr<FurnitureTable> furniture);
    ~Island();
    Island(const Island&) = delete;
    Island& operator=(const Island&) = delete;

    bool Invalid() const { return invalid_; }
    std::int32_t Index() const { return index_; }
    const char* Name() const { return name_.data(); }
    std::int32_t SizeValue() const { return sizeValue_; }
    std::int32_t IslandType() const { return islandType_; }
    std::int32_t FurnitureWord(std::int32_t i) const { return furniture_[i & 1]; }
    std::int32_t Owner() const { return owner_; }
    std::int32_t SquareX() const { return squareX_; }
    std::int32_t SquareY() const { return squareY_; }
    Vector3 GetPosition() const { return Vector3(position_[0], position_[1], position_[2]); }
    bool GetTheatrePosition(TheatrePosition* out) const;
    // The bounding radius of the island type's mesh; 0 while it is not loaded.
    float GetRadius() const;

    bool GetSurveyTime(std::int32_t& time) const;
    std::int32_t SurveyTime() const { return surveyTime_; }
    void SetSurveyTime(std::int32_t time) { surveyTime_ = time; }
    // False when the amount is not known.
    bool GetResource(std::int32_t index, float& amount) const;
    // A negative amount is ignored; a stored one stamps the survey time with now.
    void SetResource(std::int32_t index, float amount);
    const std::string& Notes() const { return notes_; }
    void SetNotes(std::string notes) { notes_ = std::move(notes); }
    std::int32_t PlayerValue(std::int32_t i) const { return playerValues_[i & 3]; }
    void SetPlayerValue(std::int32_t i, std::int32_t value) { playerValues_[i & 3] = value; }
    std::uint8_t FlagByte() const { return flagByte_; }
    void SetFlagByte(std::uint8_t flag) { flagByte_ = flag; }

    IslandNotes SaveNotes() const;
    void RestoreNotes(const IslandNotes& notes);

    void DecodeFurniture();
    bool FurnitureDecoded() const { return furnitureDecoded_; }
    std::int32_t FurnitureCount() const { return furnitureCount_; }
    std::uint8_t FurnitureCode(std::int32_t slot) const { return codes_[static_cast<std::size_t>(slot)]; }
    const FurnitureTable* Furniture() const { return furnitureTable_.get(); }

    // --- Per frame. The presentation is the theatre's, given once the island is linked.
    void AttachPresentation(WorldPresentation* presentation) { presentation_ = presentation; }
    // False (log 2304) for an invalid island; else draws it and its furniture and keeps its sound.
    bool QueueDraw();
    void DrawFurniture();
    // On: keeps the island's three effects above it; off: destroys them and stops the voice.
    void UpdateEffects(bool on);
    void PlaySounds();
    void StopSounds();
    bool Intersect(float screenX, float screenY, float& distance);
    std::int32_t EffectSystem(std::int32_t i) const { return systems_[static_cast<std::size_t>(i)]; }
    std::int32_t Voice() const { return voice_; }

    ListLinks<Island> theatreLinks;
    ListLinks<Island> squareLinks;

private:
    bool invalid_ = true;
    std::int32_t index_;
    std::array<char, kNameSize> name_{};
    std::int32_t sizeValue_;
    std::int32_t islandType_;
    std::int32_t furniture_[2];
    std::int32_t owner_;
    std::int32_t playerValues_[4] = {};
    float position_[3];
    std::int32_t surveyTime_ = 0;
    float resources_[kResources] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    std::string notes_;
    std::int32_t squareX_;
    std::int32_t squareY_;
    std::uint8_t flagByte_ = 0;
    std::int32_t furnitureCount_ = 0;
    bool furnitureDecoded_ = false;
    std::array<std::uint8_t, kFurnitureSlots> codes_{};
    std::shared_ptr<FurnitureTable> furnitureTable_;
    WorldPresentation* presentation_ = nullptr;
    std::array<std::int32_t, 3> systems_{0xffff, 0xffff, 0xffff};
    std::int32_t voice_ = 0;
};

}  // namespace client
