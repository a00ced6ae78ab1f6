#pragma once

// The run state on a whole application object without a server: the records
// the session sends are kept, records from the server are written here.

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/shell/GameSession.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/SessionStates.h"
#include "client/shell/TheatreWorld.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/world/ClientTheatre.h"

namespace runtest {

using client::GameMessage;

// A record of `size` bytes: the header, then int32 fields and texts at their offsets.
class RecordWriter {
public:
    RecordWriter(std::uint16_t type, std::size_t size, std::uint32_t parameter = 0) : bytes_(size) {
        Put16(0, type);
        Put16(2, static_cast<std::uint16_t>(size));
        Put32(4, parameter);
    }
    RecordWriter& I32(std::size_t offset, std::int32_t value) {
        Put32(offset, static_cast<std::uint32_t>(value));
        return *this;
    }
    RecordWriter& Text(std::size_t offset, const std::string& text) {
        std::memcpy(bytes_.data() + offset, text.data(), text.size());
        return *this;
    }
    RecordWriter& U8(std::size_t offset, std::uint8_t value) {
        bytes_[offset] = value;
        return *this;
    }
    RecordWriter& Wide(std::size_t offset, std::u16string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            Put16(offset + 2 * i, static_cast<std::uint16_t>(text[i]));
        }
        return *this;
    }
    RecordWriter& Fill(std::size_t offset, std::size_t count, char c) {
        std::memset(bytes_.data() + offset, c, count);
        return *this;
    }
    GameMessage Record() const { return GameMessage::CopyOf(bytes_); }

private:
    void Put16(std::size_t at, std::uint16_t v) {
        bytes_[at] = static_cast<std::uint8_t>(v);
        bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void Put32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    std::vector<std::uint8_t> bytes_;
};

class RunFixture : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void SetUp() override {
        MakeFrontEndApplication();
        Session().Services().serverLink =
            std::make_unique<shelltest::RecordingServerLink>(sent, sendWorks, &onSend);
    }
    void TearDown() override {
        // What a test's hook noted is gone with the test's body.
        onSend = nullptr;
        application.reset();
    }

    void MakeWorld() { ASSERT_TRUE(MakeSmallWorld()); }
    void AddIsland(std::int32_t index, std::int32_t squareX, std::int32_t squareY) {
        client::IslandListRecord record;
        record.index = index;
        record.name = "Isle";
        record.x = 100.0f;
        record.y = 200.0f;
        record.squareX = squareX;
        record.squareY = squareY;
        ASSERT_TRUE(Session().Theatre()->CreateIslandFS(record));
    }
    void EnterRun() {
        Session().RequestState(client::kStateRun);
        Session().FrameStep();
        display->EndScene();
    }
    // The types of the records sent, and forget them.
    std::vector<std::uint16_t> TakeSentTypes() {
        std::vector<std::uint16_t> types;
        for (const auto& bytes : sent) {
            types.push_back(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
        }
        sent.clear();
        return types;
    }
    static std::int32_t Int(const std::vector<std::uint8_t>& bytes, std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    bool Dispatch(const GameMessage& record) { return Session().DispatchMessage(record); }
    // The requests sent, as (view, value), and forget them.
    std::vector<std::pair<std::int32_t, std::int32_t>> TakeViewRequests() {
        std::vector<std::pair<std::int32_t, std::int32_t>> requests;
        for (const auto& bytes : sent) {
            if ((bytes[0] | bytes[1] << 8) == 0x3020) {
                requests.emplace_back(Int(bytes, 8), Int(bytes, 12));
            }
        }
        sent.clear();
        return requests;
    }

    std::vector<std::vector<std::uint8_t>> sent;
    bool sendWorks = true;
    // Called with each record's type as it is sent.
    shelltest::RecordingServerLink::Hook onSend;
    testsupport::LogCapture log;
};

// The run state entered on the small world, with what entering sent and printed forgotten.
class EnteredRunFixture : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        MakeWorld();
        EnterRun();
        sent.clear();
        watch.console.clear();
    }
};

}  // namespace runtest
