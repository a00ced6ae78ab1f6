/*
 * Builds class files, material files and a landscape request as bytes in memory, and supplies
 * collaborators for a theatre that record calls or give fixed answers. The builders start from
 * zeroed buffers and write fields at fixed offsets through PutText, PutI32 and PutF32, so whatever
 * they skip reads as zero. WorldFolder joins the parts: its constructor writes the files to disk,
 * Services() points at that folder and at the recorders it owns, and Make() builds a theatre from
 * both. Such a theatre must not outlive its WorldFolder.
 */
#pragma once

// Small writers of the world's files and a theatre built over them in a
// temporary folder, shared by the world model's tests and its benchmark.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/ClientTheatre.h"
#include "client/world/LandscapeQuery.h"
#include "platform/base/ByteWriter.h"
#include "tests/support/LandscapeWriter.h"
#include "tests/support/TempDir.h"

namespace worldtest {

using Bytes = std::vector<std::uint8_t>;

// One class of a class file.
struct ClassSpec {
    // Needed because the other constructor suppresses the implicit one, and ClassFile makes
    // default specs for the ids it was not given.
    ClassSpec() = default;
    ClassSpec(std::int32_t classId, std::int32_t classCategory, std::string className,
              std::vector<std::pair<std::int32_t, float>> floatKeys = {},
              std::vector<std::pair<std::int32_t, std::int32_t>> intKeys = {},
              std::map<std::int32_t, float> slotValues = {})
        : id(classId),
          category(classCategory),
          name(std::move(className)),
          floats(std::move(floatKeys)),
          ints(std::move(intKeys)),
          slots(std::move(slotValues)) {}

    std::int32_t id = 0;
    std::int32_t category = 1;
    std::string name = "Test class";
    // Pairs in a list, not a map, so that a test can write the same key twice and choose the
    // order.
    std::vector<std::pair<std::int32_t, float>> floats;
    std::vector<std::pair<std::int32_t, std::int32_t>> ints;
    // Keyed by slot index. ClassRecordBytes does no range check: indexes 0 to 21 fit the 948-byte
    // record, and 22 would write past its end.
    std::map<std::int32_t, float> slots;
    bool inUse = true;
};

// Copies at most size bytes and writes no terminator; the zero after the text comes from the
// cleared record. An 80-letter name with size 64 at offset 12 fills offsets 12 to 75 and leaves 76
// as its end.
inline void PutText(Bytes& record, std::size_t offset, const std::string& text, std::size_t size) {
    std::memcpy(record.data() + offset, text.data(), std::min(text.size(), size));
}

// Writes the lowest byte first whatever the host's byte order, so -5 becomes FB FF FF FF. The cast
// to unsigned makes the shifts work on the plain bit pattern of a negative value. The buffer must
// already reach offset + 4, as nothing here makes it grow.
inline void PutI32(Bytes& bytes, std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
}

// Copies the bit pattern instead of converting the number, so a NaN arrives in the file as a NaN;
// 0.25 is stored as 00 00 80 3E.
inline void PutF32(Bytes& bytes, std::size_t offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutI32(bytes, offset, static_cast<std::int32_t>(bits));
}

// The record does not contain spec.id: a class is known by its position in the file, which
// ClassFile decides. Keys and their values lie in separate arrays, joined by position.
inline Bytes ClassRecordBytes(const ClassSpec& spec) {
    Bytes record(948, 0);
    record[0] = spec.inUse ? 1 : 0;
    PutText(record, 12, spec.name, 64);
    PutText(record, 77, spec.name + " description", 64);
    PutText(record, 142, "third", 129);
    PutI32(record, 272, spec.category);
    for (std::size_t i = 0; i < spec.floats.size() && i < 31; ++i) {
        PutI32(record, 280 + 4 * i, spec.floats[i].first);
        PutF32(record, 404 + 4 * i, spec.floats[i].second);
    }
    for (std::size_t i = 0; i < spec.ints.size() && i < 31; ++i) {
        PutI32(record, 524 + 4 * i, spec.ints[i].first);
        // The int keys have 31 positions but the values only 30. A 31st value would land at 648 +
        // 120 = 768, which is the flag byte of slot 0.
        if (i < 30) {
            PutI32(record, 648 + 4 * i, spec.ints[i].second);
        }
    }
    for (const auto& [slot, value] : spec.slots) {
        // A slot takes 8 bytes, with a flag in the first and the value in the last four: slot 2
        // has its flag at 784 and its value at 788. The flag lets a reader tell a slot holding 0
        // from one that is not set.
        record[768 + 8 * slot] = 1;
        PutF32(record, 768 + 8 * slot + 4, value);
    }
    return record;
}

// A whole class file: header, then `count` records (classes not given are unused).
inline Bytes ClassFile(const std::vector<ClassSpec>& classes, std::int32_t count, std::int32_t major = 4,
                       std::int32_t minor = 0) {
    Bytes file(88, 0);
    std::memcpy(file.data(), "_MAL", 4);
    PutI32(file, 4, major);
    PutI32(file, 8, minor);
    PutI32(file, 12, 77);
    // The count in the header and the number of records written below always agree; tests that
    // need them to differ overwrite offset 40 afterwards.
    PutI32(file, 40, count);
    std::memcpy(file.data() + 84, "_END", 4);
    // Walks the ids, not the given classes, so position equals id. A class with an id outside 0 to
    // count - 1 is left out without notice.
    for (std::int32_t id = 0; id < count; ++id) {
        ClassSpec unused;
        unused.inUse = false;
        const ClassSpec* spec = &unused;
        // The search does not stop at the first match, so of two specs with the same id the later
        // one is written.
        for (const ClassSpec& c : classes) {
            if (c.id == id) {
                spec = &c;
            }
        }
        const Bytes record = ClassRecordBytes(*spec);
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

struct MaterialSpec {
    MaterialSpec(std::int32_t materialId, std::string materialTag, float bounce = 0.9f, float rub = 0.8f)
        : id(materialId), tag(std::move(materialTag)), restitution(bounce), friction(rub) {}

    std::int32_t id = 0;
    std::string tag;
    float restitution = 0.9f;
    float friction = 0.8f;
};

// Unlike ClassFile, this writes count as given and adds no filler records, so a header can promise
// 1001 materials with none behind it. The id is stored in the record, which lets a file hold the
// same id twice and in any order.
inline Bytes MaterialFile(const std::vector<MaterialSpec>& materials, std::int32_t count) {
    Bytes file(84, 0);
    PutI32(file, 0, 1);
    PutI32(file, 16, count);
    for (const MaterialSpec& m : materials) {
        Bytes record(152, 0);
        PutI32(record, 0, m.id);
        // The two texts start 64 bytes apart, and the limit of 63 keeps a zero at the end of each.
        PutText(record, 4, "material " + m.tag, 63);
        PutText(record, 68, m.tag, 63);
        PutF32(record, 132, -1.0f);
        // One friction value goes into two neighbouring fields, so a spec cannot make them differ.
        PutF32(record, 140, m.friction);
        PutF32(record, 144, m.friction);
        PutF32(record, 148, m.restitution);
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

// Creates the folders on the way and replaces an existing file. If the file cannot be opened
// nothing is reported, and a test notices only when its load fails.
inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

// A level landscape at height z (world z grows downward; its normal points up, -z).
class FlatLandscape final : public client::LandscapeQuery {
public:
    explicit FlatLandscape(double height, client::PhysicalMaterial material = {})
        : height_(height), material_(std::move(material)) {}

    // Returns 2 when both ends lie within 0.001 of the surface, 1 when the path meets it from
    // above and 0 when it misses. On 0, hit, offset and squaredDistance keep the caller's old
    // values, so they may be read only after a result above 0.
    std::int32_t Query(const client::DoubleVector& start, const client::DoubleVector& end,
                       client::DoubleVector& hit, client::DoubleVector& offset, double& squaredDistance,
                       client::LandscapeContact& triangle, std::uint32_t& index,
                       client::PhysicalMaterial& material) const override {
        // Set before any return, so that a miss cannot leave the material of an earlier query
        // behind.
        material = client::PhysicalMaterial::Missing();
        const bool startNear = std::fabs(start.z - height_) <= 0.001;
        const bool endNear = std::fabs(end.z - height_) <= 0.001;
        triangle = client::LandscapeContact{};
        index = 7;
        if (startNear && endNear) {
            // A path along the surface is not stopped: the hit is its far end and the offset its
            // whole length.
            hit = end;
            offset = end - start;
            squaredDistance = offset.LengthSquared();
            material = material_;
            return 2;
        }
        // With z growing downward, the first test means that the path ends above the ground and
        // the second that it starts more than 0.001 below it.
        if (end.z < height_ || start.z > height_ + 0.001) {
            return 0;
        }
        const double span = end.z - start.z;
        // For a surface at 0, a path from z -1 to z 3 has a span of 4 and meets it at t = 0.25. A
        // start up to 0.001 below the surface would give a negative t, and max holds the hit at
        // the start instead of behind it.
        const double t = span > 0.0 ? std::max(0.0, (height_ - start.z) / span) : 0.0;
        hit = start + (end - start) * t;
        // Interpolation can miss the height by a rounding error, so the exact value is put back
        // before the offset is measured.
        hit.z = height_;
        offset = hit - start;
        squaredDistance = offset.LengthSquared();
        material = material_;
        return 1;
    }

private:
    double height_;
    client::PhysicalMaterial material_;
};

// Sends into a list the test reads; can be told to fail.
class RecordingLink final : public client::ServerLink {
public:
    // The bytes are copied because a span does not own them. A message refused through failing is
    // not recorded, so sent holds just those reported as sent.
    bool Send(std::span<const std::uint8_t> message, bool) override {
        if (failing) {
            return false;
        }
        sent.emplace_back(message.begin(), message.end());
        return true;
    }
    std::vector<Bytes> sent;
    bool failing = false;
};

// Every mesh and sound loaded, nothing drawn.
class AllLoaded final : public client::WorldPresentation {
public:
    // Ids 0 to 254 count as loaded, so a negative mesh number or one from 255 up still takes the
    // caller's path for an absent mesh.
    bool IsMeshLoaded(std::int32_t id) const override { return id >= 0 && id < 255; }
    bool ThreeDSoundRunning() const override { return true; }
    bool IsThreeDSoundLoaded(std::int32_t) const override { return true; }
    void RemoveAnimatedInstance(std::int32_t, std::int32_t) override {}
    void DestroyParticleSystem(std::int32_t) override {}
    void StopVoice(std::int32_t) override {}
};

// The session's notices, the external applications and private messages, recorded.
class RecordingNotices final : public client::SessionNoticesSeam,
                               public client::ExternalAppsSeam,
                               public client::PrivateMessageSeam {
public:
    struct Message {
        std::int32_t player;
        std::uint32_t flags;
        std::string text;
    };
    void FlashMessagesButton(std::int32_t type) override { flashes.push_back(type); }
    void SpeakLine(std::string_view text) override { spoken.emplace_back(text); }
    void BroadcastToExternalApps(const client::ExternalEventInfo& info) override {
        broadcasts.push_back(info);
    }
    // Refused, as the session refuses, for a player outside 1 and up.
    bool SendPrivateMessage(std::int32_t player, std::uint32_t flags, std::string_view text) override {
        if (player < 1 || failing) {
            return false;
        }
        messages.push_back({player, flags, std::string(text)});
        return true;
    }
    // Empties the recordings but leaves failing as the test set it.
    void Clear() {
        flashes.clear();
        spoken.clear();
        broadcasts.clear();
        messages.clear();
        sounds.clear();
    }

    std::vector<std::int32_t> flashes;
    std::vector<std::string> spoken;
    std::vector<client::ExternalEventInfo> broadcasts;
    std::vector<Message> messages;
    // No override fills this list; the playSound callback made by WorldFolder::Services() does.
    std::vector<std::int32_t> sounds;
    bool failing = false;
};

// The types held in the theatre's recent-event list, oldest first.
inline std::vector<std::int32_t> EventTypes(const client::ClientTheatre& theatre) {
    std::vector<std::int32_t> types;
    for (std::int32_t i = 0; i < theatre.EventCount(); ++i) {
        types.push_back(theatre.EventAt(i)->type);
    }
    return types;
}

// A flat rock landscape at z 0 over the square's middle 1,000 x 1,000.
inline void WriteFlatLandscape(const std::filesystem::path& file) {
    testsupport::LandscapeWriter writer;
    // The surface has to be added first, because the height field's second callback returns its
    // index.
    const std::uint16_t ground = writer.AddSurface("ground__mt_rock__");
    writer.AddHeightField(
        -500.0f, -500.0f, 500.0f, 500.0f, 4, [](float, float) { return 0.0f; },
        [ground](std::uint32_t, std::uint32_t) { return ground; });
    writer.BuildOctree();
    writer.Write(file);
}

// 0x30D0 as the server lays it out: header, square, 16 unread bytes,
// placement, then the name and its terminator.
inline Bytes LandscapeRequest(std::int32_t square, const std::string& name, bool terminated = true,
                              float x = 1.0f) {
    // The 40 bytes are the fixed part: square at 8, unread bytes from 12 to 27 and three floats
    // from 28 to 39, so the name starts at 40. Bytes 2 to 7 of the header stay zero.
    Bytes m(40, 0);
    m[0] = 0xD0;
    m[1] = 0x30;
    PutI32(m, 8, square);
    const float placement[3] = {x, 2.0f, 3.0f};
    std::memcpy(m.data() + 28, placement, sizeof placement);
    m.insert(m.end(), name.begin(), name.end());
    // Without the terminator the message ends at the last letter of the name, which tests a reader
    // that looks for the zero.
    if (terminated) {
        m.push_back(0);
    }
    return m;
}

inline client::TheatreSetup SmallWorld() {
    client::TheatreSetup setup;
    setup.gridWidth = 4;
    setup.gridHeight = 3;
    setup.islandTableSize = 20;
    setup.agentTableSize = 200;
    setup.playerTableSize = 50;
    setup.squareSize = 1000.0f;
    setup.scale = 10.0f;
    // WorldPeerTest passes the same 7 and 1234 to Connect, so a change here has to be made there
    // too.
    setup.ownPlayer = 7;
    setup.customer = 1234;
    setup.server = 3;
    setup.gameNumber = 9;
    setup.empireName = "Test Empire";
    setup.versionMajor = 4;
    return setup;
}

// The classes most tests use: a steered vehicle (1), a physics crate (2), a
// building (3), a weapon (4), a natural object (5) and the named classes of
// the arrival rules.
inline std::vector<ClassSpec> StandardClasses() {
    // Ids must stay below 128, the count WorldFolder writes, or ClassFile drops the class. The
    // class file tests read float key 5 as speed and int key 11 as mesh.
    return {
        {1, 1, "Runner", {{5, 0.2f}, {7, 0.8f}, {8, 0.05f}}, {{11, 3}}, {}},
        {2, 5, "Crate", {{33, 1.0f}}, {{31, 4}}, {}},
        {3, 2, "Hall", {}, {}, {}},
        {4, 3, "Shot", {}, {}, {}},
        {5, 5, "Rock", {}, {}, {}},
        {15, 1, "Ark", {}, {}, {}},
        {56, 2, "Watchtower", {}, {}, {}},
        {57, 2, "Mast", {}, {}, {}},
        {80, 2, "Gate", {}, {}, {}},
        {91, 4, "Lantern", {}, {}, {}},
        {100, 1, "Paddler", {}, {}, {}},
    };
}

}  // namespace worldtest

namespace worldtest {

// A folder with the class and material files and an LDB folder, and a theatre over it.
class WorldFolder {
public:
    explicit WorldFolder(const std::vector<ClassSpec>& classes = StandardClasses()) {
        WriteBytes(folder_.path() / "Assets" / "client.MAL", ClassFile(classes, 128));
        WriteBytes(folder_.path() / "Assets" / "Binaries" / "mattrans.m4bin",
                   MaterialFile({{4, "metal", 0.5f, 0.4f}, {0, "rock", 0.9f, 0.9f}}, 2));
        std::filesystem::create_directories(folder_.path() / "LDB");
    }

    // Hands out addresses of this object's own members and callbacks that capture this, so the
    // WorldFolder must stay alive and in place while a theatre uses them.
    client::WorldServices Services() {
        client::WorldServices services;
        services.link = &link;
        services.presentation = &presentation;
        services.base = folder_.str();
        // Passed as a pointer, so a test can flip reportOthers after the theatre is built.
        services.reportOthersObjects = &reportOthers;
        services.notices = &notices;
        services.externalApps = &notices;
        services.privateMessages = &notices;
        services.playSound = [this](std::int32_t id) {
            notices.sounds.push_back(id);
            return true;
        };
        // Reads steps at each call, so a test moves this clock by changing the member.
        services.fixedSteps = [this] { return steps; };
        return services;
    }

    // Theatres made from one WorldFolder share its files and recorders, so their messages and
    // notices end up in the same lists.
    std::unique_ptr<client::ClientTheatre> Make(const client::TheatreSetup& setup = SmallWorld()) {
        return std::make_unique<client::ClientTheatre>(setup, Services());
    }

    const std::filesystem::path& path() const { return folder_.path(); }

    RecordingLink link;
    AllLoaded presentation;
    RecordingNotices notices;
    std::uint64_t steps = 0;
    bool reportOthers = false;

private:
    testsupport::TempDir folder_;
};

}  // namespace worldtest
