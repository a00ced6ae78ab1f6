// Every help page the client can ask for is in the shipped English index:
// the fixed pages it names, the pages the pie menu's entries carry, and a
// page for every class of the shipped class file, each headed with the
// class's own name and ending in the unit list's link, which the log-on
// showcase drops with its words.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/orders/PieEntry.h"
#include "client/ui/HelpManager.h"
#include "client/ui/HelpPageIds.h"
#include "client/windows/frontend/AgentClassSequenceWindow.h"
#include "client/world/MalClassTable.h"
#include "tests/support/TempDir.h"

namespace {

// The largest class id the menu's tables and the class file use, with room to spare.
constexpr std::int32_t kClassIdLimit = 1024;

void AddPiePages(std::span<const client::PieEntry> entries, std::set<std::int32_t>& pages) {
    for (const client::PieEntry& entry : entries) {
        if (entry.kind == client::pie_kind::kHelpPage) {
            pages.insert(entry.order);
        }
        if ((entry.display & client::pie_display::kHelpMark) != 0 && entry.helpOrClass != 0) {
            pages.insert(entry.helpOrClass);
        }
    }
}

class ShippedHelpPagesTest : public testing::Test {
protected:
    ShippedHelpPagesTest() : help_(testsupport::SourceDir().string()) {}
    void SetUp() override {
        ASSERT_TRUE(help_.Reload());
        ASSERT_TRUE(classes_.Load("assets\\client.MAL", testsupport::SourceDir().string()));
    }

    client::HelpManager help_;
    client::MalClassTable classes_;
};

TEST_F(ShippedHelpPagesTest, EveryPageTheCodeNamesOrTheMenuCarriesIsShipped) {
    std::set<std::int32_t> pages(client::helppage::kOpenedPages.begin(),
                                 client::helppage::kOpenedPages.end());
    for (std::int32_t classId = 0; classId < kClassIdLimit; ++classId) {
        AddPiePages(client::ClassEntryList(classId), pages);
    }
    for (const client::IslandMenu menu : {client::IslandMenu::kForeign, client::IslandMenu::kOwn,
                                          client::IslandMenu::kOwnHome, client::IslandMenu::kUnowned}) {
        AddPiePages(client::IslandEntryList(menu), pages);
    }
    AddPiePages(client::ForeignObjectEntryList(), pages);
    for (const std::int32_t page : pages) {
        EXPECT_TRUE(help_.HasEntry(page)) << "no help page " << page;
    }
}

TEST_F(ShippedHelpPagesTest, EveryClassHasItsPageUnderItsOwnNameWithTheUnitListLink) {
    std::int32_t classes = 0;
    for (std::int32_t classId = 1; classId < kClassIdLimit; ++classId) {
        if (classes_.GetClassRecord(classId) == nullptr || classes_.IsUnused(classId)) {
            continue;
        }
        ++classes;
        const std::string* text = help_.FindEntry(classId);
        if (text == nullptr) {
            ADD_FAILURE() << "no help page for class " << classId << " " << classes_.GetClassName(classId);
            continue;
        }
        const std::string heading = std::string("<h2>") + classes_.GetClassName(classId) + "</h>";
        EXPECT_EQ(text->rfind(heading, 0), 0u) << classId << ": " << *text;
        // The help window shows the link; the log-on card drops it with its words.
        EXPECT_NE(text->find("<a href=-112>Unit List</a>"), std::string::npos) << classId;
        EXPECT_EQ(client::AgentClassSequenceWindow::StripHelpMarkup(*text).find("Unit List"),
                  std::string::npos)
            << classId;
    }
    EXPECT_GT(classes, 0);
}

}  // namespace
