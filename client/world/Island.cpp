/*
 * Turns a server island record into a live island and keeps what is noted about it: text, survey
 * time and resource amounts. IslandListRecord::Read checks the raw bytes, the constructor copies
 * the record and has DecodeFurniture unpack its two furniture words into ten slot codes, which the
 * drawing code uses later. SaveNotes and RestoreNotes carry the noted data from an old island
 * object to the one that replaces it. An amount of -1 means unknown, and a survey time below 1
 * means no survey.
 */
#include "client/world/Island.h"

#include <chrono>
#include <cmath>

#include "client/world/FurnitureTable.h"
#include "core/BoundedString.h"
#include "platform/base/ByteReader.h"
#include "platform/base/Clock.h"

namespace client {

// Bits 30 and 31 are dropped. For example 4227 is 3 + 2 * 64 + 1 * 4096, which gives the codes 3,
// 2, 1, 0, 0.
std::array<std::uint8_t, 5> UnpackSixBitCodes(std::int32_t word) {
    std::array<std::uint8_t, 5> codes{};
    const auto bits = static_cast<std::uint32_t>(word);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        codes[i] = static_cast<std::uint8_t>((bits >> (6 * i)) & 0x3f);
    }
    return codes;
}

std::optional<IslandListRecord> IslandListRecord::Read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize) {
        return std::nullopt;
    }
    platform::ByteReader in(bytes.first(kSize));
    IslandListRecord r;
    r.index = in.i32();
    r.reserved = in.i32();
    r.owner = in.i32();
    r.name = in.fixedText(Island::kNameSize);
    // A name that fills all 64 bytes loses its last character, so that 63 and the terminating zero
    // fit the island's name_ array.
    if (r.name.size() >= Island::kNameSize) {
        r.name.resize(Island::kNameSize - 1);
    }
    r.sizeValue = in.i32();
    r.islandType = in.i32();
    r.furniture[0] = in.i32();
    r.furniture[1] = in.i32();
    r.x = in.f32();
    r.y = in.f32();
    r.z = in.f32();
    r.squareX = in.i32();
    r.squareY = in.i32();
    if (!in.ok() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) {
        return std::nullopt;
    }
    return r;
}

Island::Island(const IslandListRecord& record, std::shared_ptr<FurnitureTable> furniture)
    : index_(record.index),
      sizeValue_(record.sizeValue),
      islandType_(record.islandType),
      furniture_{record.furniture[0], record.furniture[1]},
      owner_(record.owner),
      position_{record.x, record.y, record.z},
      squareX_(record.squareX),
      squareY_(record.squareY),
      furnitureTable_(std::move(furniture)) {
    core::zcpy(name_.data(), record.name.c_str(), static_cast<std::int32_t>(kNameSize));
    if (furnitureTable_ != nullptr) {
        furnitureTable_->AddUse();
    }
    if (furniture_[0] > 0 || furniture_[1] > 0) {
        DecodeFurniture();
    }
    invalid_ = false;
}

Island::~Island() {
    // Destroys effects and voice through the attached presentation, which must therefore still
    // exist when the island goes.
    UpdateEffects(false);
    if (furnitureTable_ != nullptr) {
        furnitureTable_->RemoveUse();
    }
}

bool Island::GetTheatrePosition(TheatrePosition* out) const {
    if (out == nullptr) {
        return false;
    }
    *out = TheatrePosition{position_[0], position_[1], position_[2], squareX_, squareY_};
    return true;
}

bool Island::GetSurveyTime(std::int32_t& time) const {
    time = surveyTime_;
    return surveyTime_ >= 1;
}

bool Island::GetResource(std::int32_t index, float& amount) const {
    amount = -1.0f;
    if (index < 0 || index >= kResources || resources_[index] < 0.0f) {
        return false;
    }
    amount = resources_[index];
    return true;
}

void Island::SetResource(std::int32_t index, float amount) {
    // Written as a negated comparison so that NaN is refused along with negative amounts; zero is
    // stored as a known amount.
    if (index < 0 || index >= kResources || !(amount >= 0.0f)) {
        return;
    }
    resources_[index] = amount;
    const auto now = platform::clock().WallClock();
    surveyTime_ = static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

IslandNotes Island::SaveNotes() const {
    IslandNotes notes;
    notes.used = 1;
    notes.notes = notes_;
    if (surveyTime_ > 0) {
        notes.surveyTime = surveyTime_;
    }
    for (std::int32_t i = 0; i < kResources; ++i) {
        notes.resources[i] = resources_[i];
    }
    for (std::int32_t i = 0; i < 4; ++i) {
        notes.playerValues[i] = playerValues_[i];
    }
    return notes;
}

void Island::RestoreNotes(const IslandNotes& notes) {
    for (std::int32_t i = 0; i < 4; ++i) {
        playerValues_[i] = notes.playerValues[i];
    }
    if (!notes.notes.empty()) {
        notes_ = notes.notes;
    }
    // SetResource stamps the survey time with now, so the saved time has to be put back after this
    // loop. Unknown amounts are -1 and leave the new island's values alone.
    for (std::int32_t i = 0; i < kResources; ++i) {
        SetResource(i, notes.resources[i]);
    }
    if (notes.surveyTime > 0) {
        surveyTime_ = notes.surveyTime;
    }
}

void Island::DecodeFurniture() {
    // Without a table furnitureDecoded_ stays false and QueueDraw skips the furniture.
    if (furnitureTable_ == nullptr) {
        return;
    }
    const auto first = UnpackSixBitCodes(furniture_[0]);
    const auto second = UnpackSixBitCodes(furniture_[1]);
    furnitureCount_ = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        codes_[i] = first[i];
        codes_[i + 5] = second[i];
    }
    for (std::uint8_t code : codes_) {
        furnitureCount_ += code != 0 ? 1 : 0;
    }
    furnitureDecoded_ = true;
}

}  // namespace client
