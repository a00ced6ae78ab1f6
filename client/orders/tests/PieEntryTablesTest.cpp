#include <gtest/gtest.h>

#include "client/orders/PieEntry.h"
#include "client/orders/PieManager.h"

namespace {

using client::PieEntry;

std::vector<std::int32_t> Texts(std::span<const PieEntry> list) {
    std::vector<std::int32_t> texts;
    for (const PieEntry& entry : list) {
        texts.push_back(entry.text);
    }
    return texts;
}

TEST(PieEntryTablesTest, ClassesGetTheirListsAndUnknownClassesNone) {
    const auto skiff = client::ClassEntryList(99);
    EXPECT_EQ(Texts(skiff), (std::vector<std::int32_t>{640, 641, 642, 643, 644, 645, 646, 647}));
    EXPECT_EQ(skiff[0], (PieEntry{640, 1, 15, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(skiff[4], (PieEntry{644, 1, 2, 0, 0x8, 0x1, 0, 0, 0}));  // the underlined bearing entry
    EXPECT_EQ(Texts(client::ClassEntryList(15)), (std::vector<std::int32_t>{733, 734}));
    EXPECT_TRUE(client::ClassEntryList(44).empty());
    EXPECT_TRUE(client::ClassEntryList(-1).empty());
    EXPECT_EQ(client::ClassEntryList(129).size(), 17u);
    // Classes that share a list get the same records.
    EXPECT_EQ(client::ClassEntryList(55).data(), client::ClassEntryList(69).data());
    EXPECT_EQ(client::ClassEntryList(110).data(), client::ClassEntryList(116).data());
    // No list comes near the menu's limit.
    for (std::int32_t classId = 0; classId < 200; ++classId) {
        EXPECT_LE(client::ClassEntryList(classId).size(), 17u) << classId;
    }
}

TEST(PieEntryTablesTest, IslandAndForeignObjectLists) {
    using client::IslandMenu;
    const auto unowned = client::IslandEntryList(IslandMenu::kUnowned);
    ASSERT_EQ(Texts(unowned), (std::vector<std::int32_t>{1079, 649}));
    EXPECT_EQ(unowned[0].kind, client::pie_kind::kIslandDetails);
    EXPECT_EQ(unowned[1].kind, client::pie_kind::kIslandFlagOff);
    EXPECT_EQ(Texts(client::IslandEntryList(IslandMenu::kForeign)),
              (std::vector<std::int32_t>{1079, 648, 652}));
    EXPECT_EQ(Texts(client::IslandEntryList(IslandMenu::kOwn)), (std::vector<std::int32_t>{1079, 650, 651}));
    const auto home = client::IslandEntryList(IslandMenu::kOwnHome);
    ASSERT_EQ(Texts(home), (std::vector<std::int32_t>{1079, 651}));
    EXPECT_EQ(home[1].kind, client::pie_kind::kIslandFlagOn);
    EXPECT_EQ(home[1].mode, 0x400);
    EXPECT_EQ(Texts(client::ForeignObjectEntryList()), (std::vector<std::int32_t>{648}));
}

TEST(PieEntryTablesTest, ResourcesAndHeaders) {
    EXPECT_EQ(client::PieManager::ResourceColour(1), 0xffb2b2ccu);
    const std::uint32_t colours[] = {0xff7f8c00u, 0xffb2b2ccu, 0xff666666u,
                                     0xffccccccu, 0xff0066ffu, 0xff4cff4cu};
    for (std::int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(client::PieManager::ResourceColour(i), colours[i]) << i;
    }
    EXPECT_EQ(client::PieManager::ResourceColour(-1), 0u);
    EXPECT_EQ(client::PieManager::ResourceColour(6), 0u);
    EXPECT_EQ(client::PieManager::ResourceName(6), "Bad resource");
    EXPECT_EQ(client::PieManager::ResourceName(-1), "Bad resource");
    EXPECT_EQ(client::ResourceTable()[5].text, 317);

    EXPECT_EQ(client::CategoryHeader(0), nullptr);
    EXPECT_EQ(client::CategoryHeader(0x1), nullptr);
    EXPECT_STREQ(client::CategoryHeader(0x100), "Resource transfer:");
    // The first bit in test order wins: 0x800 is tested before 0x400.
    EXPECT_STREQ(client::CategoryHeader(0xc00), "Navigation:");
    EXPECT_STREQ(client::CategoryHeader(0x10a0), "Banking resources:");
    EXPECT_STREQ(client::CategoryHeader(0x8000), "Survey operations:");
}

}  // namespace
