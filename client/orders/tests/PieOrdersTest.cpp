/*
 * Follows the pie menu's orders from an entry, click or dialog down to the bytes of the record
 * that goes out. The tests load entries, run them through ExecuteOrder, Click or HandleInput, and
 * read the code and values back from the sent record at fixed offsets. A sent object order leaves
 * the menu waiting, and ExecuteOrder sends no further one until OnObjectOrderReply, so tests that
 * send several answer in between. What lies under the pointer comes from Drawn(), which the tests
 * fill by hand before the click. Many refusals are checked through the status line.
 */
#include <cmath>
#include <functional>

#include "client/orders/MultiObjectOrderMsg.h"
#include "client/orders/tests/PieTestSupport.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/TextField.h"
#include "tests/support/LogCapture.h"

namespace {

using client::AgentId;
using client::PieEntry;
using client::PieManager;
using pietest::F32;
using pietest::I32;
using pietest::PieFixture;

constexpr std::uint16_t kExtendedAgentCommand = 0x3044;

class PieOrdersTest : public PieFixture {
protected:
    // The skiff is in slot 1, the foreign target in slot 2 with resource bit 0x80. Objects here
    // carry the check 3, so an order at the target begins with the values 2, 3.
    PieOrdersTest() {
        skiff = Object(1, 99);
        target = Object(2, 26, kOther, 5.0f, 5.0f, 0x80);
        pie->SelectObject(skiff, PieManager::kReplace);
    }
    // Runs one entry of kind 1 and answers it, so the next may go.
    bool Run(const PieEntry& entry, std::int32_t island, AgentId to) {
        pie->LoadEntries(std::span<const PieEntry>(&entry, 1));
        pie->ExecuteOrder(0, island, to);
        // Waiting for a reply is taken as the sign that a record went out. This holds as long as
        // nothing was pending on entry, which the reply below ensures for the next call.
        const bool sent = pie->ObjectOrderPending();
        if (sent) {
            pie->OnObjectOrderReply(true, {});
        }
        return sent;
    }
    // The last agent command: code and its values as floats.
    std::pair<std::int32_t, std::vector<float>> LastCommand() const {
        const worldtest::Bytes& record = Sent().back();
        const bool extended = (I32(record, 0) & 0xffff) == kExtendedAgentCommand;
        std::vector<float> values;
        // Values start at byte 20, after the code at 16: three floats in a plain command, five in
        // an extended one, the last at byte 36.
        for (std::size_t i = 0; i < (extended ? 5u : 3u); ++i) {
            values.push_back(F32(record, 20 + 4 * i));
        }
        return {I32(record, 16), values};
    }

    AgentId skiff;
    AgentId target;
};

TEST_F(PieOrdersTest, EachOrderCodeSendsItsValues) {
    struct Case {
        const char* name;
        PieEntry entry;
        std::function<void(client::PieFrameValues&, pietest::SteeredTransfer&)> setUp;
        std::int32_t code;
        std::vector<float> values;
    };
    const auto none = [](client::PieFrameValues&, pietest::SteeredTransfer&) {};
    // The numbers of an entry after its first are kind, order code, parameter and mode. Some cases
    // send something else than the entry holds: option choice 1 turns code 4 into 3 and choice 7
    // into 38, and code 9 becomes 10 while the operation runs. Code 22 sends its parameter
    // negated, 1 as -1, but code 34 sends 5 as it is. With 0x6 chosen in the panel, order 5 sends
    // 1, the number of the lowest set bit. The two survey cases differ in mode: without 0x1, the
    // island 6 passed in is not sent.
    const Case cases[] = {
        {"island", {642, 1, 0, 0, 0x1}, none, 0, {6, 0, 0}},
        {"target", {643, 1, 1, 3, 0x6}, none, 1, {2, 3, 3}},
        {"bearing",
         {644, 1, 2, 0, 0x8},
         []([[maybe_unused]] client::PieFrameValues& drawn,
            [[maybe_unused]] pietest::SteeredTransfer& panel) {
             drawn.pickAngle = 0.5f;
             drawn.pickValue = 40.0f;
         },
         2,
         {std::sin(0.5f), std::cos(0.5f), 40.0f}},
        {"option own code", {684, 1, 4, 0, 0x80}, none, 4, {0, 0, 0}},
        {"option 1",
         {684, 1, 4, 0, 0x80},
         []([[maybe_unused]] client::PieFrameValues& drawn,
            [[maybe_unused]] pietest::SteeredTransfer& panel) { drawn.optionChoice = 1; },
         3,
         {0, 0, 0}},
        {"option 7",
         {684, 1, 4, 0, 0x80},
         []([[maybe_unused]] client::PieFrameValues& drawn,
            [[maybe_unused]] pietest::SteeredTransfer& panel) { drawn.optionChoice = 7; },
         38,
         {0, 0, 0}},
        {"resource param 1", {660, 1, 22, 1, 0x6}, none, 22, {2, 3, -1}},
        {"resource param 2", {680, 1, 22, 2, 0x6}, none, 22, {2, 3, -2}},
        {"resource 34", {664, 1, 34, 5, 0x6}, none, 34, {2, 3, 5}},
        {"resource from the panel",
         {700, 1, 5, 0, 0x16},
         []([[maybe_unused]] client::PieFrameValues& drawn,
            [[maybe_unused]] pietest::SteeredTransfer& panel) { panel.chosen = 0x6; },
         5,
         {2, 3, 1}},
        {"plain", {727, 1, 6, 0}, none, 6, {0, 0, 0}},
        {"param", {640, 1, 15, 1}, none, 15, {1, 0, 0}},
        {"operation running",
         {1941, 1, 9, 0, 0x400},
         []([[maybe_unused]] client::PieFrameValues& drawn,
            [[maybe_unused]] pietest::SteeredTransfer& panel) { drawn.operationRunning = true; },
         10,
         {0, 0, 0}},
        {"survey island", {666, 1, 11, 0, 0x1}, none, 11, {6, 0, 0}},
        {"survey here", {666, 1, 11, 0, 0}, none, 11, {0, 0, 0}},
        {"colony param 2", {1218, 1, 12, 2, 0x800000}, none, 12, {0, 6, 1}},
        {"flee", {687, 1, 17, 0, 0x1}, none, 17, {6, 3000, 0}},
        {"picker", {656, 1, 33, 0, 0x8000}, none, 33, {-1, -1, -1}},
        {"package", {740, 1, 54, 2, 0x200000}, none, 54, {-1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddIsland(6, -1);
        c.setUp(pie->Drawn(), *transfer);
        ASSERT_TRUE(Run(c.entry, 6, target));
        const auto [code, values] = LastCommand();
        EXPECT_EQ(code, c.code);
        // Three values also prove that a plain command was sent, since LastCommand returns five
        // for an extended one.
        ASSERT_EQ(values.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(values[i], c.values[i]) << i;
        }
        // Left in place, option choice 7 or a running operation could change the code of a later
        // case.
        pie->Drawn() = client::PieFrameValues{};
        transfer->chosen = 0;
    }
    // Option 2 and codes outside the table send nothing.
    pie->Drawn().optionChoice = 2;
    const std::size_t before = Sent().size();
    EXPECT_FALSE(Run({684, 1, 4, 0, 0x80}, -1, target));
    pie->Drawn().optionChoice = -1;
    for (const std::int32_t code : {24, 25, 28, 30, 40, 42, 51, 55, -1, 57}) {
        EXPECT_FALSE(Run({700, 1, code, 0}, -1, target)) << code;
    }
    EXPECT_EQ(Sent().size(), before);
}

TEST_F(PieOrdersTest, ResourceOrdersNeedATargetWithResourcesAndAChosenResource) {
    const AgentId empty = Object(3, 26, kOther, 0, 0, 0);
    // 0x800080 holds the same bit 0x80 that lets orders at the target through, but with bit 23
    // beside it the object counts as having no resources.
    const AgentId sealed = Object(4, 26, kOther, 0, 0, 0x800080);
    for (const AgentId to : {empty, sealed, AgentId{0, -1}}) {
        EXPECT_FALSE(Run({660, 1, 22, 1, 0x6}, -1, to));
        EXPECT_EQ(pie->StatusText(), "Target has no resources!");
        EXPECT_TRUE(pie->StatusIsError());
    }
    // Here the target passes and the order stops at the resource: mode bit 0x10 takes it from the
    // panel, where nothing is chosen.
    EXPECT_FALSE(Run({700, 1, 5, 0, 0x16}, -1, target));
    EXPECT_EQ(pie->StatusText(), "No resource selected!");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PieOrdersTest, ExtendedOrdersTransferAndTradingRoute) {
    // 56: bad target, then the panel's resources and amount.
    EXPECT_FALSE(Run({657, 1, 56, 0, 0x16}, -1, AgentId{3, 77}));
    EXPECT_EQ(pie->StatusText(), "Bad target!");
    EXPECT_FALSE(Run({657, 1, 56, 0, 0x16}, -1, target));  // the panel is hidden
    EXPECT_TRUE(pie->StatusIsError());
    transfer->shown = true;
    transfer->chosen = 0x5;
    transfer->amount = 250.0f;
    ASSERT_TRUE(Run({657, 1, 56, 0, 0x16}, -1, target));
    EXPECT_EQ(I32(Sent().back(), 0) & 0xffff, kExtendedAgentCommand);
    const auto [code, values] = LastCommand();
    EXPECT_EQ(code, 56);
    // Order 56 sends the resources as a whole mask, 0x5 as 5, unlike order 5, which sends the
    // number of one bit.
    EXPECT_EQ(values, (std::vector<float>{2, 3, 5, 250, 0}));

    // 36: one leg with repeat 1.
    AddIsland(6, -1);
    const PieEntry route{674, 1, 36, 0, 0x200, 0x2000};
    pie->LoadEntries(std::span<const PieEntry>(&route, 1));
    EXPECT_TRUE(Click(0));
    EXPECT_EQ(pie->ActiveMode(), 0x200u);
    EXPECT_TRUE(Click(-1, 6));
    EXPECT_EQ(pie->Route().legCount, 1);
    // The click is taken even though nothing is sent, so the pending flag is what tells this
    // attempt from the later one.
    EXPECT_TRUE(Click(PieManager::kHitSendRoute));  // one leg needs a repeat of 1
    EXPECT_FALSE(pie->ObjectOrderPending());
    EXPECT_TRUE(Click(PieManager::kHitRepeatPlus));
    EXPECT_TRUE(Click(PieManager::kHitSendRoute));
    EXPECT_TRUE(pie->ObjectOrderPending());
    const auto [routeCode, legs] = LastCommand();
    EXPECT_EQ(routeCode, 36);
    EXPECT_EQ(legs[0], 6.0f);
    EXPECT_EQ(legs[1], -1.0f);
    EXPECT_EQ(legs[2], -1.0f);
    EXPECT_EQ(legs[3], -1.0f);
    // This is 65537, a 1 in each 16-bit half, which a float still holds exactly.
    EXPECT_EQ(legs[4], static_cast<float>(1u << 16 | 1u));
}

TEST_F(PieOrdersTest, RouteLegsArePackedAndEditedAndAFifthIslandIsIgnored) {
    std::uint32_t mode = 9;
    // The island keeps 13 bits, so 0x2005 becomes 5. Above it lie the resources from bit 13, the
    // amount from bit 19 and the flag at bit 23: 0x5 + 0x6000 + 0x100000 + 0x800000 = 0x906005,
    // below 2^24 and thus exact as a float. The leg's mode is not in that number; it comes back
    // through the last parameter, where 1 stays 1 and 7 becomes 2.
    EXPECT_EQ(client::PackRouteLeg(0x2005, 0x3, 2, true, 1, mode),
              static_cast<float>(2u << 19 | 0x3u << 13 | 0x5u | 0x800000u));
    EXPECT_EQ(mode, 1u);
    client::PackRouteLeg(1, 0, 0, false, 7, mode);
    EXPECT_EQ(mode, 2u);

    for (std::int32_t island = 10; island < 15; ++island) {
        AddIsland(island, -1);
    }
    const PieEntry route{674, 1, 36, 0, 0x200, 0x2000};
    pie->LoadEntries(std::span<const PieEntry>(&route, 1));
    Click(0);
    EXPECT_TRUE(Click(PieManager::kHitRemoveLeg));  // no leg: nothing
    for (std::int32_t island = 10; island < 15; ++island) {
        Click(-1, island);
    }
    const client::PieRoute& legs = pie->Route();
    EXPECT_EQ(legs.legCount, 4);
    EXPECT_EQ(legs.island, (std::array<std::int32_t, 4>{10, 11, 12, 13}));
    EXPECT_EQ(legs.flag, (std::array<bool, 4>{false, true, false, true}));
    // The leg buttons work on the last leg, here index 3, whose flag starts as true. Two clicks
    // take the mode from 0 to 1 and back to 0, and the wrap turns the flag to false.
    Click(PieManager::kHitLegMode);  // 0 -> 1
    Click(PieManager::kHitLegMode);  // 1 -> flag flipped, 0
    EXPECT_EQ(legs.mode[3], 0);
    EXPECT_FALSE(legs.flag[3]);
    // The click picks what the hover value names, so that value must be set first.
    pie->Drawn().hoverResourceBit = 0x4;
    Click(PieManager::kHitLegResource);
    pie->Drawn().hoverLegAmount = 3;
    Click(PieManager::kHitLegAmount);
    EXPECT_EQ(legs.resources[3], 0x4u);
    EXPECT_EQ(legs.amount[3], 3);
    Click(PieManager::kHitRemoveLeg);
    EXPECT_EQ(legs.legCount, 3);
    // The freed place is cleared, so the resources of the removed leg do not linger there.
    EXPECT_EQ(legs.island[3], -1);
    EXPECT_EQ(legs.resources[3], 0u);
}

TEST_F(PieOrdersTest, PendingOrdersWaitForTheirReplyButRightClicksGo) {
    const PieEntry stop{640, 1, 15, 0};
    pie->LoadEntries(std::span<const PieEntry>(&stop, 1));
    pie->ExecuteOrder(0, -1, {0, -1});
    EXPECT_TRUE(pie->ObjectOrderPending());
    EXPECT_EQ(pie->StatusText(), "Order sent...");
    pie->ExecuteOrder(0, -1, {0, -1});
    EXPECT_EQ(Sent().size(), 1u);
    // Right clicks do not wait.
    pie->Drawn().hitCode = PieManager::kHitStopTarget;
    pie->Drawn().hoverEntry = 0;
    EXPECT_TRUE(pie->HandleInput(1, -1, {0, -1}));
    pie->Drawn().hitCode = PieManager::kHitIslandTarget;
    pie->Drawn().hoverIsland = 8;
    EXPECT_TRUE(pie->HandleInput(1, -1, {0, -1}));
    pie->Drawn().hitCode = PieManager::kHitObjectTarget;
    pie->Drawn().hoverObject = target;
    EXPECT_TRUE(pie->HandleInput(1, -1, {0, -1}));
    ASSERT_EQ(Sent().size(), 4u);
    EXPECT_EQ(I32(Sent()[1], 16), 15);
    EXPECT_EQ(I32(Sent()[2], 16), 0);
    EXPECT_EQ(F32(Sent()[2], 20), 8.0f);
    EXPECT_EQ(I32(Sent()[3], 16), 1);
    EXPECT_EQ(F32(Sent()[3], 20), 2.0f);
    // Over a selected object, or on another part, a right click is not an order.
    pie->Drawn().hoverObject = skiff;
    EXPECT_FALSE(pie->HandleInput(1, -1, {0, -1}));
    pie->Drawn().hitCode = -1;
    EXPECT_FALSE(pie->HandleInput(1, -1, {0, -1}));
    // The reply clears the wait and tells the status line.
    EXPECT_TRUE(pie->OnObjectOrderReply(false, "Out of range"));
    EXPECT_FALSE(pie->ObjectOrderPending());
    EXPECT_EQ(pie->StatusText(), "Out of range");
    EXPECT_TRUE(pie->StatusIsError());
    // The construction window hears of the reply as well; up to here there was one, a refusal.
    EXPECT_EQ(construction->replies, (std::vector<bool>{false}));
    pie->OnObjectOrderReply(true, {});
    EXPECT_EQ(pie->StatusText(), "Order accepted.");
    EXPECT_FALSE(pie->StatusIsError());
}

TEST_F(PieOrdersTest, ThreeSelectedObjectsGetOneMultiObjectRecord) {
    const AgentId second = Object(5, 99);
    const AgentId third = Object(6, 99);
    host.control = true;
    pie->SelectObject(second, PieManager::kToggle);
    pie->SelectObject(third, PieManager::kToggle);
    pie->Selection().Remove(second);  // a free place between used ones
    // The object goes back into the gap, so the record below lists slots 1, 5 and 6 in that order.
    pie->SelectObject(second, PieManager::kToggle);
    const PieEntry stop{640, 1, 15, 4};
    pie->LoadEntries(std::span<const PieEntry>(&stop, 1));
    pie->ExecuteOrder(0, -1, {0, -1});
    // With three objects selected, a single record goes through the host and nothing over the link
    // that carries plain commands.
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(host.sent.size(), 1u);
    const std::vector<std::uint8_t>& record = host.sent[0];
    // 8 bytes of head, ten places of 8, the code at 88 and 20 bytes after it make 112.
    ASSERT_EQ(record.size(), 112u);
    EXPECT_EQ(I32(record, 0), 0x3046 | 112 << 16);
    EXPECT_EQ(I32(record, 4), 0);
    // A place is the check followed by the slot, the reverse of their order in a command's values.
    // Unused places are written as 0, -1.
    const std::int32_t places[10][2] = {{3, 1},  {3, 5},  {3, 6},  {0, -1}, {0, -1},
                                        {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(I32(record, 8 + 8 * i), places[i][0]) << i;
        EXPECT_EQ(I32(record, 12 + 8 * i), places[i][1]) << i;
    }
    EXPECT_EQ(I32(record, 88), 15);
    EXPECT_EQ(F32(record, 92), 4.0f);
    EXPECT_EQ(F32(record, 96), 0.0f);
    EXPECT_TRUE(pie->ObjectOrderPending());
}

TEST_F(PieOrdersTest, OtherKindsOfEntries) {
    AddIsland(6, kOther);
    AddIsland(7, kOwn);
    testsupport::LogCapture log;
    pie->OpenIslandMenu(6);
    pie->ExecuteOrder(EntryWithOrder(0, 0), -1, {0, -1});  // contact the owner
    pie->ExecuteOrder(0, -1, {0, -1});                     // island details
    EXPECT_EQ(host.calls, (std::vector<std::string>{"chat 9", "details 6"}));
    EXPECT_EQ(pie->StatusText(), "OK");
    pie->ExecuteOrder(2, -1, {0, -1});  // flag off
    // Island flag orders have a wait of their own, which their own reply ends.
    EXPECT_TRUE(pie->IslandFlagOrderPending());
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(I32(Sent()[0], 0) & 0xffff, 0x3080);
    EXPECT_EQ(I32(Sent()[0], 8), 6);
    pie->OnIslandFlagOrderReply(false, "Not yours");
    EXPECT_FALSE(pie->IslandFlagOrderPending());
    EXPECT_EQ(pie->StatusText(), "Not yours");

    // The home island: asked once, then known.
    pie->OpenIslandMenu(7);
    pie->ExecuteOrder(1, -1, {0, -1});
    EXPECT_TRUE(pie->HomeIslandOrderPending());
    EXPECT_EQ(I32(Sent().back(), 0) & 0xffff, 0x3068);
    pie->ExecuteOrder(1, -1, {0, -1});
    // The two records are the flag order and the first home order; the repeat is held back while
    // that one is pending.
    EXPECT_EQ(Sent().size(), 2u);
    pie->OnIslandOrderReply(true, {});
    EXPECT_FALSE(pie->HomeIslandOrderPending());
    host.home = 7;
    pie->ExecuteOrder(1, -1, {0, -1});
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(pie->StatusText(), "OK");

    // A marker at the one selected object; help pages; an unknown kind is logged.
    pie->SelectObject(skiff, PieManager::kReplace);
    // Kind 7 drops a marker, kind 9 opens the help page whose number stands in the order code
    // field, and kind 4 is one that ExecuteOrder does not know.
    const PieEntry others[] = {{670, 7, -1, 0, 0x400}, {709, 9, -16, 0}, {1, 4, 0, 0}};
    pie->LoadEntries(others);
    pie->ExecuteOrder(0, -1, {0, -1});
    EXPECT_EQ(pie->StatusText(), "Marker dropped");
    pie->ExecuteOrder(1, -1, {0, -1});
    // The unknown kind still returns true. Index 3 lies past the three entries and returns false,
    // yet it is remembered as the last one executed.
    EXPECT_TRUE(pie->ExecuteOrder(2, -1, {0, -1}));
    EXPECT_FALSE(pie->ExecuteOrder(3, -1, {0, -1}));
    EXPECT_EQ(pie->LastExecutedEntry(), 3);
    EXPECT_EQ(host.calls.back(), "help -16");
    EXPECT_EQ(log.CountOf(6658), 1u);
    // Without one object there is no owner and no marker.
    pie->Close();
    pie->LoadEntries(client::ForeignObjectEntryList());
    pie->ExecuteOrder(0, -1, {0, -1});
    EXPECT_EQ(pie->StatusText(), "Can't find owner!");
    pie->LoadEntries(others);
    pie->ExecuteOrder(0, -1, {0, -1});
    EXPECT_EQ(pie->StatusText(), "Error dropping marker");
    EXPECT_TRUE(pie->StatusIsError());
}

class PieDialogsTest : public PieOrdersTest {
protected:
    // OnEnter is told no more than which field was used, so the address must be that of the
    // dialog's own field.
    void Enter(client::SimpleTextEditDialogs* dialog, const std::string& text) {
        dialog->GetField().SetText(text);
        pie->OnEnter(&dialog->GetField());
    }
};

TEST_F(PieDialogsTest, TheGateNumberDialogTakesPlainNumbersUpToTenMillion) {
    pie->SelectObject(Object(8, 80), PieManager::kReplace);
    struct Case {
        const char* text;
        bool accepted;
    };
    // Numbers above 0 and up to 10000000 are accepted, the limit included. 10000001 is below 2^24,
    // so a float still keeps it apart from the limit. Leading spaces are skipped and a tail that
    // is no number is dropped, so the last text gives 42.5; 1e3 is read as a number, but 0x10 is
    // not taken as 16.
    const Case cases[] = {{"0", false},       {"-5", false},    {"10000001", false}, {"0x10", false},
                          {"1e3", true},      {"inf", false},   {"nan", false},      {"", false},
                          {"10000000", true}, {"  42.5x", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Ends the wait left by an accepted number; without it the next order would be held back.
        pie->OnObjectOrderReply(true, {});
        const std::int32_t index = EntryWithOrder(43);
        ASSERT_NE(index, -1);
        Click(index);
        ASSERT_TRUE(pie->GateNumberDialog()->IsVisible());
        const std::size_t before = Sent().size();
        Enter(pie->GateNumberDialog(), c.text);
        // Enter closes the dialog and ends the entry for refused text too, which is why each case
        // clicks the entry again.
        EXPECT_FALSE(pie->GateNumberDialog()->IsVisible());
        EXPECT_EQ(pie->ActiveEntry(), -1);
        EXPECT_EQ(Sent().size(), before + (c.accepted ? 1 : 0));
        if (!c.accepted) {
            EXPECT_EQ(pie->StatusText(), "That number is not valid.");
            EXPECT_TRUE(pie->StatusIsError());
        } else {
            EXPECT_EQ(I32(Sent().back(), 16), 43);
            EXPECT_EQ(I32(Sent().back(), 12), 8);  // the gate, not the selection
        }
    }
    EXPECT_EQ(F32(Sent().back(), 24), 42.5f);
}

TEST_F(PieDialogsTest, TheGateCodeDialogNeedsAColonAndADash) {
    pie->SelectObject(Object(8, 80), PieManager::kReplace);
    for (const char* text : {"12-5", "12:5", ""}) {
        Click(EntryWithOrder(42));
        Enter(pie->GateCodeDialog(), text);
        EXPECT_EQ(pie->StatusText(), "That number is not valid.") << text;
    }
    EXPECT_TRUE(Sent().empty());
    Click(EntryWithOrder(42));
    Enter(pie->GateCodeDialog(), "17:3-991");
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(I32(Sent()[0], 16), 42);
    // The parts around the colon and the dash go out in their written order: 17, 3, 991.
    EXPECT_EQ(F32(Sent()[0], 20), 17.0f);
    EXPECT_EQ(F32(Sent()[0], 24), 3.0f);
    EXPECT_EQ(F32(Sent()[0], 28), 991.0f);
}

TEST_F(PieDialogsTest, RenameSendsOnlyAChangedName) {
    Find(skiff).SetName("Old Salt");
    Click(PieManager::kHitRename);
    ASSERT_TRUE(pie->RenameDialog()->IsVisible());
    EXPECT_EQ(pie->RenameDialog()->GetAnsiText(), "Old Salt");
    // The dialog opens with the current name, so entering it unchanged closes the dialog and sends
    // nothing.
    Enter(pie->RenameDialog(), "Old Salt");
    EXPECT_FALSE(pie->RenameDialog()->IsVisible());
    EXPECT_TRUE(Sent().empty());
    Click(PieManager::kHitRename);
    Enter(pie->RenameDialog(), "New Salt");
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(I32(Sent()[0], 0) & 0xffff, 0x3076);
}

TEST_F(PieDialogsTest, AGateCodeFromChatIsPastedWholeOrNotAtAll) {
    pie->SelectObject(Object(8, 80), PieManager::kReplace);
    pie->PasteGateCode("see 12:34-5678 here");  // no dialog shown: nothing
    Click(EntryWithOrder(42));
    ASSERT_TRUE(pie->IsGateCodeDialogShown());
    pie->PasteGateCode("see 12:34-5678 here");
    EXPECT_EQ(pie->GateCodeDialog()->GetAnsiText(), "12:34-5678");
    pie->PasteGateCode("nothing here");
    EXPECT_EQ(pie->GateCodeDialog()->GetAnsiText(), "12:34-5678");
    // Longer than the field's 20 characters: refused, the field keeps its text.
    pie->PasteGateCode("1234567890:123456789-1234567890");
    EXPECT_EQ(pie->GateCodeDialog()->GetAnsiText(), "12:34-5678");
    EXPECT_EQ(pie->StatusText(), "That number is not valid.");
    EXPECT_TRUE(pie->StatusIsError());
}

TEST(PositionCodeTest, CodesInTextAreFoundWithTheirBoundaries) {
    struct Case {
        const char* text;
        bool found;
    };
    // A code is twelve letters from a to p with a bound on both sides. The start of the text or a
    // space will do before it, but after it one more character must follow, as the end of the text
    // does not count. Letters and digits are no bounds, so a thirteenth letter or a 1 on either
    // side spoils the code, and q is out of range.
    const Case cases[] = {
        {"Pos: abcdefghijkl.", true},
        {"Pos: abcdefghijkl", false},
        {"Pos: xabcdefghijkl.", false},
        {"Pos: abcdefghijklm.", false},
        {"Pos: abcdefghijkq.", false},
        {"abcdefghijkl ", true},
        {"pppppppppppp!", true},
        {"short", false},
        {"", false},
        {"1abcdefghijkl ", false},
        {"abcdefghijkl1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PieManager::TextHasCode(c.text), c.found) << c.text;
    }
    EXPECT_FALSE(PieManager::TextHasCode(nullptr));
    EXPECT_FALSE(PieManager::IsCodeAt(' ', nullptr));
}

TEST_F(PieOrdersTest, TheDialTakesACodeTypedOrCapturedAndDecodesIt) {
    // A named object: drawing its panel asks the server for nothing.
    Find(skiff).SetName("Skiff one");
    const PieEntry dial{712, 1, 20, 0, 0x20, 0x400};
    pie->LoadEntries(std::span<const PieEntry>(&dial, 1));
    pie->CaptureCode("x: abcdefghijkl.");  // not awaiting yet
    EXPECT_TRUE(pie->Code().empty());
    Click(0);
    DrawFrame();
    ASSERT_TRUE(pie->IsAwaitingCode());
    pie->CaptureCode("x: abcdefghijkl. and mnopabcdefgh.");
    EXPECT_EQ(pie->Code(), "abcdefghijkl");
    EXPECT_FALSE(pie->IsAwaitingCode());
    DrawFrame();
    EXPECT_FALSE(pie->IsAwaitingCode());  // letters entered: no more capture
    pie->DecodePositionCode();
    // Each letter is a hexadecimal digit from a = 0 to p = 15, and six letters make one number:
    // abcdef is 0x012345 = 74565, ghijkl is 0x6789ab = 6785451.
    EXPECT_EQ(pie->CodeValues(), (std::array<float, 3>{74565.0f, 6785451.0f, 0.0f}));

    // On the dial: back removes, enter needs twelve letters.
    pie->Drawn().dialKey = -3;
    Click(-1);
    EXPECT_EQ(pie->Code().size(), 11u);
    pie->DecodePositionCode();
    // Eleven letters decode to zeros rather than to a part of the code.
    EXPECT_EQ(pie->CodeValues(), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    pie->Drawn().dialKey = -2;
    Click(-1);
    EXPECT_TRUE(Sent().empty());
    pie->Drawn().dialKey = 15;
    Click(-1);
    Click(-1);  // a thirteenth letter is not taken
    EXPECT_EQ(pie->Code(), "abcdefghijkp");
    pie->Drawn().dialKey = -2;
    Click(-1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(I32(Sent()[0], 16), 20);
    EXPECT_EQ(F32(Sent()[0], 20), 74565.0f);
    // The last letter went from l to p, digit b to f, so the second value changes and the first
    // stays.
    EXPECT_EQ(F32(Sent()[0], 24), static_cast<float>(0x6789af));
}

TEST_F(PieOrdersTest, TwelveLettersPGiveTheLargestValues) {
    const PieEntry dial{712, 1, 20, 0, 0x20, 0x400};
    pie->LoadEntries(std::span<const PieEntry>(&dial, 1));
    Click(0);
    DrawFrame();
    pie->CaptureCode("pppppppppppp ");
    pie->DecodePositionCode();
    // Six letters p are 0xffffff = 2^24 - 1, so even the largest number fits a float exactly.
    EXPECT_EQ(pie->CodeValues(), (std::array<float, 3>{16777215.0f, 16777215.0f, 0.0f}));
}

}  // namespace
