/*
 * Turns a page type number into the matching page object. Each case passes the same window,
 * height, title and caption to the page's constructor, and the caller takes ownership of the
 * result through the base class pointer. The catalogue is the one page that gets more work here,
 * as its offers are added before it is handed over.
 */
#include "client/eighthhouse/EighthHousePages.h"

#include "client/eighthhouse/BuyResourcesPage.h"
#include "client/eighthhouse/CataloguePage.h"
#include "client/eighthhouse/ChatRoomPage.h"
#include "client/eighthhouse/DistanceBearingPage.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/IntelligencePage.h"
#include "client/eighthhouse/NewspaperPage.h"
#include "client/eighthhouse/NoticeboardPage.h"
#include "client/eighthhouse/PerformActionPage.h"

namespace client {

std::unique_ptr<EighthHousePage> MakeEighthHousePage(EighthHouseWindow& window, std::int32_t pageHeight,
                                                     std::string_view title, std::string_view caption,
                                                     std::int32_t type) {
    // The type is a plain integer, not the enum, so a number outside 0 to 7 can arrive and ends in
    // the default case.
    switch (type) {
        case kPageNewspaper:
            return std::make_unique<NewspaperPage>(window, pageHeight, title, caption);
        case kPageIntelligence:
            return std::make_unique<IntelligencePage>(window, pageHeight, title, caption);
        case kPageDistanceBearing:
            return std::make_unique<DistanceBearingPage>(window, pageHeight, title, caption);
        case kPagePerformAction:
            return std::make_unique<PerformActionPage>(window, pageHeight, title, caption);
        case kPageChatRooms:
            return std::make_unique<ChatRoomPage>(window, pageHeight, title, caption);
        // The braces give the local page its own scope; without them the later case labels would
        // jump over its initialisation, which C++ does not allow. The offers depend on the
        // window's theatre, so the window must be able to give it by the time this runs.
        case kPageCatalogue: {
            auto page = std::make_unique<CataloguePage>(window, pageHeight, title, caption);
            AddCatalogueOffers(*page, window.Theatre(), CatalogueShowsTransports());
            return page;
        }
        case kPageBuyResources:
            return std::make_unique<BuyResourcesPage>(window, pageHeight, title, caption);
        case kPageNoticeboard:
            return std::make_unique<NoticeboardPage>(window, pageHeight, title, caption);
        default:
            // Callers have to test for null before they use the page.
            return nullptr;
    }
}

}  // namespace client
