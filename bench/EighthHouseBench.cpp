// The Eighth House's talk pages on the recording device: a line added to a
// chat room that already holds the 500 lines it keeps, and a noticeboard
// list as long as a record can be, read from its bytes and shown.
//
//   out/build/<rel>/bench/bench_EighthHouseBench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDisplay.h"
#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/eighthhouse/ChatRoomPage.h"
#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHouseScene.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/NoticeboardPage.h"
#include "client/eighthhouse/NoticeboardRecords.h"
#include "client/ingame/InGameHost.h"
#include "client/scene/SceneSeams.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayUiRenderer.h"
#include "core/LanguageDatabase.h"
#include "platform/base/Clock.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

constexpr std::int32_t kScreenWidth = 1024;
constexpr std::int32_t kScreenHeight = 768;
// Upper bound in bytes for the record FullList builds, its leading part included.
constexpr std::size_t kRecordLimit = 4096;

// A session that sends nothing anywhere.
class QuietHost final : public client::InGameHost {
public:
    void PrintLine(std::string_view, std::int32_t) override {}
    // Reports success without sending, so the pages see a request as sent.
    bool SendToServer(std::span<const std::uint8_t>, bool) override { return true; }
    client::ClientTheatre* Theatre() const override { return nullptr; }
    client::ViewType CurrentView() const override { return client::kViewEighthHouse; }
    void ShowHelpPage(std::int32_t) override {}
    void TogglePlayerFinder() override {}
};

// Holds what a page needs to run: installation, clock, recording display, languages, renderer,
// component manager and window. The benchmarks build one, test window, choose a page with Show and
// then drive that page directly.
struct House {
    // When the display does not start, the constructor returns early and leaves window null, which
    // is the sign the benchmarks check for. The languages are loaded and the renderer is put in
    // its guard before the window is built and opened.
    explicit House(const char* name) : installation(name, HM_SOURCE_DIR) {
        display = benchsupport::StartRecordingDisplay(backend, seams, clock, installation.path().string());
        if (!display) {
            return;
        }
        core::CreateLanguageDatabase((installation.path() / "Assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        renderer = std::make_unique<client::DisplayUiRenderer>(*display);
        rendererGuard = std::make_unique<client::ScopedUiRenderer>(*renderer);
        manager = client::MakeComponentManager(kScreenWidth, kScreenHeight);
        scene = client::MakeDisplayScene();
        window = std::make_unique<client::EighthHouseWindow>(host, *scene, kScreenHeight - 200, kScreenWidth,
                                                             kScreenHeight);
        // The manager is handed a plain pointer while the unique_ptr here keeps ownership, so the
        // window has to be taken out of the manager before it is destroyed.
        manager->AddChild(window.get());
        window->Open();
    }
    // Takes down in reverse: the window leaves the manager and is destroyed, then the manager,
    // then the guard while its renderer still exists. The language database is only created once
    // the display has started, so it is only destroyed in that case.
    ~House() {
        if (window) {
            manager->RemoveChild(window.get());
        }
        window.reset();
        manager.reset();
        rendererGuard.reset();
        if (display) {
            core::DestroyLanguageDatabase();
        }
    }
    // The checked value is the reverse of what one may expect: the row of the wanted page is set
    // to 0 and the others to 1. Update is called afterwards so that the window acts on the new row
    // states.
    void Show(std::int32_t type) {
        for (const auto& row : window->GetServiceList().Rows()) {
            row->SetChecked(row->PageType() == type ? 0 : 1);
        }
        window->Update();
    }

    // The order of the members matters, as they are built downwards and destroyed upwards. The
    // clock comes before the guard that refers to it, the renderer after the display it draws on,
    // and the host and scene before the window that was given them.
    benchsupport::ShippedInstallation installation;
    platform::ManualClock clock;
    platform::ScopedClock clockGuard{clock};
    platform::RecordingBackend backend;
    client::SceneSeams seams;
    std::unique_ptr<client::DisplaySystem> display;
    std::unique_ptr<client::DisplayUiRenderer> renderer;
    std::unique_ptr<client::ScopedUiRenderer> rendererGuard;
    std::unique_ptr<client::ComponentManager> manager;
    QuietHost host;
    std::unique_ptr<client::EighthHouseScene> scene;
    std::unique_ptr<client::EighthHouseWindow> window;
};

void BM_LineIntoFullChatRoom(benchmark::State& state) {
    House house("eh-room-bench");
    if (!house.window) {
        state.SkipWithError("the display did not start");
        return;
    }
    house.Show(client::kPageChatRooms);
    client::ChatRoomPage& page = *house.window->Find<client::ChatRoomPage>(client::kPageChatRooms);
    house.window->SetChatRoom(2);
    const std::u16string text = u"Ada: trading salt for timber at the north gate, anyone? Ask for a price.";
    // The room is filled to its limit before timing starts, so that even the first timed line
    // arrives in a full room.
    for (std::size_t i = 0; i < client::ChatRoomPage::kKeptLines; ++i) {
        page.AddLine(text, 12, client::ChatRoomPage::kPlainColour);
    }
    for (auto _ : state) {
        page.AddLine(text, 12, client::ChatRoomPage::kPlainColour);
    }
    state.counters["lines"] = static_cast<double>(page.Lines().size());
}
BENCHMARK(BM_LineIntoFullChatRoom)->Unit(benchmark::kMicrosecond);

// The longest list a record holds: posts of 60 units until 4096 bytes.
std::vector<std::uint8_t> FullList(std::size_t& posts) {
    // The leading part starts as zeros and is completed after the loop, since the size and the
    // number of posts are not known until then.
    std::vector<std::uint8_t> bytes(client::NoticeboardListReplyMsg::kPostsOffset, 0);
    const std::u16string text = u"Timber wanted at the north gate, paying well in crystal moss";
    const std::size_t postSize = client::NoticeboardPostRecord::kHeadSize + 2 * text.size();
    posts = 0;
    // The test is made before a post is added, so the record never passes the limit. A post takes
    // 12 + 2 * 60 = 132 bytes, which relies on kHeadSize being equal to the 12 bytes of head
    // below. Even 4096 / 132 gives no more than 31 posts, so the number fits the single byte it is
    // stored in.
    while (bytes.size() + postSize <= kRecordLimit) {
        // Byte 5 cycles through 0 to 7, byte 6 numbers the post from 0, and byte 10 holds the text
        // length in 16-bit units, 60, not in bytes.
        const std::uint8_t head[12] = {12,
                                       0,
                                       0,
                                       0,
                                       0,
                                       static_cast<std::uint8_t>(posts % 8),
                                       static_cast<std::uint8_t>(posts),
                                       0,
                                       0,
                                       0,
                                       static_cast<std::uint8_t>(text.size()),
                                       0};
        bytes.insert(bytes.end(), head, head + sizeof head);
        // Each unit is written low byte first, so the T of Timber becomes 0x54, 0x00.
        for (const char16_t unit : text) {
            bytes.push_back(static_cast<std::uint8_t>(unit));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        ++posts;
    }
    bytes[0] = static_cast<std::uint8_t>(client::NoticeboardListReplyMsg::kType);
    bytes[1] = static_cast<std::uint8_t>(client::NoticeboardListReplyMsg::kType >> 8);
    // The size counts the whole record, these leading bytes included, low byte first; a full 4096
    // would be stored as 0 and 16.
    bytes[2] = static_cast<std::uint8_t>(bytes.size());
    bytes[3] = static_cast<std::uint8_t>(bytes.size() >> 8);
    bytes[12] = 90;
    bytes[32] = static_cast<std::uint8_t>(posts);
    return bytes;
}

void BM_FullNoticeboardListShown(benchmark::State& state) {
    House house("eh-board-bench");
    if (!house.window) {
        state.SkipWithError("the display did not start");
        return;
    }
    house.Show(client::kPageNoticeboard);
    client::NoticeboardPage& page = *house.window->Find<client::NoticeboardPage>(client::kPageNoticeboard);
    std::size_t posts = 0;
    const std::vector<std::uint8_t> bytes = FullList(posts);
    for (auto _ : state) {
        // Reading is part of the timed work, while the bytes were built once before the loop.
        const auto list = client::NoticeboardListReplyMsg::Read(bytes);
        if (!list) {
            state.SkipWithError("the list did not read");
            return;
        }
        page.OnMessageList(*list);
    }
    state.counters["posts"] = static_cast<double>(page.Posts().size());
}
BENCHMARK(BM_FullNoticeboardListShown)->Unit(benchmark::kMicrosecond);

}  // namespace
