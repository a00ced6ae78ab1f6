// The pie menu's side panels drawn for real with the shipped skins: a
// builder's menu with the construction panel opened wide, and two ships with
// the transfer panel, each saved as a PNG.

#include <gtest/gtest.h>

#include "client/orders/PieConstructionManager.h"
#include "client/orders/PieManager.h"
#include "client/orders/PieResourceTransfer.h"
#include "client/orders/tests/PieSidePanelsTest.h"
#include "client/ui/AnsiText.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/ui/MeshView.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using client::AgentId;
using testsupport::DisplayTestHarness;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

// The player that the menu is attached for and that owns every object made here.
constexpr std::int32_t kOwn = 7;

// Builds the display first, then the world, then the two panels and the menu that owns them. Tests
// set up panel state through the plain pointers, draw with Frame and look at the pixels.
class SidePanelsDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay({"piemenu_bits.png", "piemenu_bits2.png", "eighthhousewindow2.png",
                      "eighthhousewindow3.png", "ChatWindow.png", "ChatWindow3.png", "chatwindow2.png",
                      "UI.png", "ui_factory.png", "OnlineStatus.png"});
        // A fatal failure inside StartDisplay returns only from that function, so it has to be
        // asked about here before anything is built on a display that did not start.
        if (HasFatalFailure()) {
            return;
        }
        theatre = world.Make();
        ASSERT_TRUE(theatre->IsReady());
        auto made = std::make_unique<client::PieConstructionManager>();
        auto madeTransfer = std::make_unique<client::PieResourceTransfer>();
        // The addresses are taken before the move below, which leaves both local pointers empty.
        // From then on the menu owns the panels.
        construction = made.get();
        transfer = madeTransfer.get();
        pie = std::make_unique<client::PieManager>(std::move(made), std::move(madeTransfer));
        pie->Attach(theatre.get(), &host, kOwn);
        // Asks for the square that Object places everything in; its positions end in 1, 1.
        theatre->RequestGridSquare(1, 1);
    }
    void TearDown() override {
        // The menu goes first because it is attached to the world and its panels belong to the
        // display. The world follows, and the base class takes the display down last. The two
        // panel pointers are dead after this line.
        pie.reset();
        theatre.reset();
        ToolkitDisplayFixture::TearDown();
    }
    // Objects differ only in slot, class and x, so a test with two of them passes different x
    // values to keep them apart.
    AgentId Object(std::int32_t slot, std::int32_t classId, float x) {
        const AgentId id{3, slot};
        EXPECT_NE(theatre->CreateLocalAgent(classId, client::Agent::kFlagListed | 0x80, id, kOwn,
                                            client::TheatrePosition{x, 0.0f, -10.0f, 1, 1}, {0, 0, 0, 1}, 0),
                  nullptr);
        return id;
    }
    testsupport::Picture Frame() {
        return DrawFrames([this] {
            // Draw reports what is under the pointer through these three; the picture tests do not
            // use the answers.
            std::int32_t island = -1;
            AgentId agent{0, -1};
            std::int32_t help = 0;
            pie->Draw(100, 100, island, agent, help);
        });
    }
    // Some pixel of the widget's inside is lit.
    static bool Lit(const testsupport::Picture& picture, const client::Widget& widget) {
        // Looks down one column, 3 pixels in from the left, at every third row, and leaves out 2
        // pixels at the top and bottom so that the border does not count.
        for (std::int32_t y = widget.GetAbsoluteY() + 2; y < widget.GetAbsoluteY() + widget.GetHeight() - 2;
             y += 3) {
            const Rgb c = Channels(picture.At(widget.GetAbsoluteX() + 3, y));
            // The three channels are added up: 20 + 20 + 20 = 60 still counts as dark, and 61 is
            // lit.
            if (c.r + c.g + c.b > 60) {
                return true;
            }
        }
        return false;
    }

    worldtest::WorldFolder world{sidepanels::Classes()};
    std::unique_ptr<client::ClientTheatre> theatre;
    pietest::RecordingHost host;
    client::PieConstructionManager* construction = nullptr;
    client::PieResourceTransfer* transfer = nullptr;
    std::unique_ptr<client::PieManager> pie;
    // Declared after the menu, so it would be destroyed before it; TearDown has already let go of
    // the menu by then, and no panel is left pointing at it.
    client::DisplayMeshViewHost meshes;
};

TEST_F(SidePanelsDisplayTest, ABuildersMenuWithTheWideConstructionPanel) {
    // The whole asset tree, so that the option rows' models come from the shipped mesh library.
    std::int32_t errors = 0;
    ASSERT_TRUE(uidisplaytest::LoadShippedMeshes(*display, folder().path(), errors)) << errors;
    const AgentId yard = Object(1, 50, 0.0f);
    client::Agent& agent = *theatre->FindAgent(yard);
    agent.SetName("Harbour Windmill");
    // Three class codes share one number, each 256 times the weight of the one before: 51, 57 and
    // 58 give 3815731. That is below 2^24, so a float holds it exactly.
    agent.SetSVAR(0, 51.0f + 57 * 256 + 58 * 65536);
    agent.SetSVAR(1, 253.0f);
    agent.SetSVAR(2, 0.0f);
    agent.SetSVAR(3, 0.0f);
    host.speedFactor = 2;
    ASSERT_TRUE(pie->SelectObject(yard, client::PieManager::kReplace));
    ASSERT_TRUE(pie->LoadEntries(client::PieManager::EntriesOfClass(50)));
    pie->ShowConstructionPanel(yard);
    ASSERT_TRUE(construction->IsShown());
    ASSERT_TRUE(construction->Expanded());
    client::PieConstructionRow& second = construction->QueueRow(1);
    // The box is cleared and the panel's handler called directly, in place of a pointer click on
    // the second queue row.
    second.SetChecked(0);
    construction->OnUnchecked(&second);
    // The first picture is taken without a mesh host and serves as the reference. Everything else
    // must stay the same between the two frames, or the difference counted below would not come
    // from the models.
    construction->SetMeshHost(nullptr);
    const testsupport::Picture bare = Frame();
    construction->SetMeshHost(&meshes);
    const testsupport::Picture picture = Frame();
    DisplayTestHarness::SaveTestPng(picture);
    EXPECT_EQ(construction->EntryCount(), 4);
    EXPECT_TRUE(Lit(picture, *construction));
    // The shipyard's row shows its model (a tower here): a model's worth of its square differs
    // from the bare row.
    const client::ConstructionOptionRow& shipyard = construction->OptionRow(5);
    // Row 5 is a position in the list, so the class is checked first; the pixel count would mean
    // nothing for another row.
    ASSERT_EQ(shipyard.ClassCode(), 52);
    ASSERT_NE(shipyard.Model(), nullptr);
    const client::Widget& model = *shipyard.Model();
    std::int32_t drawn = 0;
    for (std::int32_t y = model.GetAbsoluteY(); y < model.GetAbsoluteY() + model.GetHeight(); ++y) {
        for (std::int32_t x = model.GetAbsoluteX(); x < model.GetAbsoluteX() + model.GetWidth(); ++x) {
            const auto px = static_cast<std::uint32_t>(x);
            const auto py = static_cast<std::uint32_t>(y);
            // Compares only the pixels inside the model's own square, so changes elsewhere in the
            // picture do not add to the count.
            drawn += picture.At(px, py) != bare.At(px, py) ? 1 : 0;
        }
    }
    // A few stray pixels are not enough to pass; more than 40 must differ.
    EXPECT_GT(drawn, 40);
}

TEST_F(SidePanelsDisplayTest, TwoShipsWithTheTransferPanel) {
    const AgentId from = Object(1, 85, 0.0f);
    const AgentId to = Object(2, 85, 20.0f);
    theatre->FindAgent(from)->SetResource(0, 42000.0f);
    theatre->FindAgent(from)->SetResource(5, 7000.0f);
    theatre->FindAgent(to)->SetResource(0, 5000.0f);
    ASSERT_TRUE(pie->SelectObject(from, client::PieManager::kReplace));
    ASSERT_TRUE(pie->LoadEntries(client::PieManager::EntriesOfClass(85)));
    // The mask has bits 0 and 5 set, the numbers of the two resources that the first ship was
    // loaded with above.
    transfer->ShowFor(0b100001, 220, 120);
    client::TransferResourceRow& row = transfer->Row(0);
    // As with the queue row, the box and the handler are worked by hand, and then the amount
    // button with index 3 is pressed through its own handler.
    row.SetChecked(0);
    transfer->OnUnchecked(&row);
    transfer->OnButtonClicked(&transfer->AmountButton(3));
    const testsupport::Picture picture = Frame();
    DisplayTestHarness::SaveTestPng(picture);
    // Checks the exact text as well, because Lit alone would pass for a panel that shows a wrong
    // amount.
    EXPECT_EQ(transfer->RowAmount(0).GetText(), "(25.0 t)");
    EXPECT_TRUE(Lit(picture, *transfer));
}

}  // namespace
