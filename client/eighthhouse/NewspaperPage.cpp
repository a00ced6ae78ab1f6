/*
 * Sells newspaper sections from a list on the left and shows the bought section's headlines on the
 * right. The constructor fills the list from a fixed table, OnAmountsChanged decides which buy
 * buttons show, and OnButtonClicked turns a click into an order through the window's gate.
 * Headlines come from outside through ClearHeadlines, ShowSection and AddHeadline; the page adds
 * none itself. shownSection_ feeds both the header's caption and every bribe order, so it has to
 * match the headlines on display. Each headline keeps its own copy of the news item and rebuilds
 * its sentence from that.
 */
#include "client/eighthhouse/NewspaperPage.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr std::int32_t kNameBytes = 48;
constexpr std::int32_t kSectionLineKind = 3;
constexpr std::int32_t kBribedKind = 8;
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Player -1 stands for nobody known and is tested before the theatre, so it reads the same with or
// without a world. Without a theatre the number takes the name's place, as in "Player 12".
std::string Name(ClientTheatre* theatre, std::int32_t player) {
    if (player == -1) {
        return "Unknown player";
    }
    // Zeroed at the start, so the result is an empty string, not stray bytes, if nothing gets
    // written into it.
    char name[kNameBytes] = {};
    if (theatre == nullptr) {
        std::snprintf(name, sizeof name, "Player %ld", static_cast<long>(player));
        return name;
    }
    theatre->GetPlayerDisplayName(player, name, kNameBytes);
    return name;
}

// The item's value as a count; a value out of range (or not a number) counts as 0.
long Count(float value) {
    // NaN fails every comparison, so the negated test catches it together with infinities and
    // large values; testing for >= instead would let NaN reach the cast, where the result is
    // undefined. As a float the limit rounds up to 2147483648, so the largest value that passes is
    // 2147483520.
    if (!(std::fabs(value) < 2147483647.0f)) {
        return 0;
    }
    return static_cast<long>(value);
}

// Only exactly 1 is singular: 0 gives "0 ships".
const char* Plural(long n) {
    return n == 1 ? "" : "s";
}

}  // namespace

// The acting side is tested first, so an item with the player on both sides, such as crossfire
// losses, comes out green.
std::uint32_t NewsHeadline::RelationColour(const NewsItemRecord& item, std::int32_t ownPlayer) {
    if (item.actingPlayer == ownPlayer) {
        return kEhGreen;
    }
    return item.otherPlayer == ownPlayer ? 0xFFFFC800u : kEhCyan;
}

std::string NewsHeadline::HeadlineText(const NewsItemRecord& item) {
    const std::time_t seconds = static_cast<std::time_t>(item.time);
    std::tm parts{};
    // This text stays in place when the conversion or one of the range checks below fails.
    char date[64] = "unknown time";
    // The weekday and month index the name tables, so both are checked against the table sizes
    // before use.
    if (gmtime_r(&seconds, &parts) != nullptr && parts.tm_wday >= 0 && parts.tm_wday < 7 &&
        parts.tm_mon >= 0 && parts.tm_mon < 12) {
        // tm_year counts from 1900, hence the addition, and %2d pads a one-digit day with a space.
        // A time of 0 becomes "Thu Jan  1 00:00:00 1970".
        std::snprintf(date, sizeof date, "%s %s %2d %02d:%02d:%02d %d", kDays[parts.tm_wday],
                      kMonths[parts.tm_mon], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                      parts.tm_year + 1900);
    }
    char text[256];
    std::snprintf(text, sizeof text, "Headline %-ld, dated %s", static_cast<long>(item.headlineNumber), date);
    std::string line = text;
    // Keeps the text up to the first line break; without one, find returns npos and substr keeps
    // it all.
    return line.substr(0, line.find('\n'));
}

// The kind picks the sentence and also what value means: tons for 0 and 1, a number of ships for 2
// and 3, a class number for 9. The other kinds ignore it. Both names are looked up in advance,
// even where a sentence uses only one, and snprintf cuts a sentence that would pass 255
// characters.
std::string NewsHeadline::NewsItemText(const NewsItemRecord& item, ClientTheatre* theatre) {
    const std::string a = Name(theatre, item.actingPlayer);
    const std::string b = Name(theatre, item.otherPlayer);
    const long n = Count(item.value);
    const double value = static_cast<double>(item.value);
    char text[256];
    switch (item.kind) {
        case 0:
            std::snprintf(text, sizeof text, "%s transferred equivalent of %.2f tons of water to %s.",
                          a.c_str(), value, b.c_str());
            break;
        case 1:
            std::snprintf(text, sizeof text,
                          "%s withdrew equivalent of %.2f tons of water from the Eighth House", a.c_str(),
                          value);
            break;
        case 2:
            // The same player on both sides means ships lost to the empire's own fire, so the
            // sentence names one empire and speaks of losses.
            if (item.actingPlayer == item.otherPlayer) {
                std::snprintf(text, sizeof text,
                              "%s suffered losses due to crossfire. %-ld ship%s lost so far", a.c_str(), n,
                              Plural(n));
            } else {
                std::snprintf(text, sizeof text, "%s attacked %s. %-ld ship%s destroyed so far", a.c_str(),
                              b.c_str(), n, Plural(n));
            }
            break;
        case 3:
            std::snprintf(text, sizeof text, "%s attacked %s. %-ld ship%s boarded so far", a.c_str(),
                          b.c_str(), n, Plural(n));
            break;
        case 4:
        case 7:
            // The other player is the victim here and is named first, the reverse of the attack
            // sentences. An acting player of -1 means that nobody gets the credit.
            if (item.actingPlayer == -1) {
                std::snprintf(text, sizeof text,
                              "%s was wiped out, but no empire is credited - empire probably suicided",
                              b.c_str());
            } else {
                std::snprintf(text, sizeof text,
                              "%s was wiped out. The empire %s is credited with the achievement", b.c_str(),
                              a.c_str());
            }
            break;
        case 5:
            std::snprintf(text, sizeof text, "The empire of %s has just started.", a.c_str());
            break;
        case 6:
            std::snprintf(text, sizeof text, "The empire of %s has restarted.", a.c_str());
            break;
        case 8:
            std::snprintf(text, sizeof text,
                          "Empire %s bribed Eighth House to remove news item about themselves", a.c_str());
            break;
        case 9: {
            // The class number arrives as a float, so it goes through Count first; a value out of
            // range looks up class 0. No theatre or no name for the class both end as "Unknown".
            const char* name = theatre != nullptr
                                   ? theatre->ClassTable().GetClassName(static_cast<std::int32_t>(n))
                                   : nullptr;
            std::snprintf(text, sizeof text, "Empire %s purchased a %s from a travelling salesman", a.c_str(),
                          name != nullptr ? name : "Unknown");
            break;
        }
        case 10:
            std::snprintf(text, sizeof text, "Gate belonging to %s was destroyed", a.c_str());
            break;
        case 11:
            std::snprintf(text, sizeof text, "Empire %s captured gate belonging to %s", a.c_str(), b.c_str());
            break;
        case 12:
            std::snprintf(text, sizeof text, "Empire %s purchased specific intelligence about %s", a.c_str(),
                          b.c_str());
            break;
        // A kind not listed above still gets a sentence, with the second empire left out when it
        // is -1.
        default:
            if (item.otherPlayer == -1) {
                std::snprintf(text, sizeof text, "Unknown newsitem concerning the empire %s.", a.c_str());
            } else {
                std::snprintf(text, sizeof text, "Unknown newsitem concerning the empire %s and %s.",
                              a.c_str(), b.c_str());
            }
            break;
    }
    return text;
}

// The sentence label starts empty because the constructor has no theatre to take names from;
// RefreshSentence has to run before there is anything to read. The relation colour is fixed here,
// for the background as well as the sentence.
NewsHeadline::NewsHeadline(const NewsItemRecord& item, std::int32_t ownPlayer, ButtonListener* listener)
    : item_(item),
      background_(std::make_unique<EighthHouseButton>(RelationColour(item, ownPlayer))),
      headlineText_(MakeLabel(HeadlineText(item), 4, 3, kEhPale)),
      itemText_(MakeLabel("", 4, 15, RelationColour(item, ownPlayer))) {
    AddChild(background_.get());
    AddChild(headlineText_.get());
    AddChild(itemText_.get());
    // The bribe is offered only where the player is the acting side, not where the player is
    // merely the other one. Items of kind 8, which report a bribe themselves, get no button, and
    // bribePanel_ then stays null.
    if (item.actingPlayer == ownPlayer && item.kind != kBribedKind) {
        bribePanel_ = std::make_unique<EighthHouseFramedPanel>(
            listener, 4, "Pay bribe", "Pays a 5t moss bribe to remove this item from the newspaper");
        bribePanel_->SetHorizontalAnchor(kAnchorFar);
        bribePanel_->SetOffset(8, 4);
        bribePanel_->SetSize(bribePanel_->GetPanelWidth(), 24);
        AddChild(bribePanel_.get());
    }
}

NewsHeadline::~NewsHeadline() = default;

void NewsHeadline::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
}

void NewsHeadline::RefreshSentence(ClientTheatre* theatre) {
    // Passing the label's own colour back keeps the relation colour chosen in the constructor
    // through each rebuild.
    SetFitted(*itemText_, NewsItemText(item_, theatre), itemText_->GetColour());
}

bool NewsHeadline::OwnsButton(const Button* button) const {
    // Headlines without a bribe have no panel, so the null test has to come first.
    return bribePanel_ != nullptr && bribePanel_->OwnsButton(button);
}

// These pairs of kind and text number repeat those of kSections in the constructor; a section
// added or renumbered there needs the same change here, or its header will not match its line in
// the list.
std::string NewspaperPage::SectionCaption(std::int32_t kind) {
    switch (kind) {
        case 0:
            return UiText(485);
        case 1:
            return UiText(486);
        case 2:
            return UiText(487);
        case 3:
            return UiText(484);
        default:
            return "Unknown Edition";
    }
}

// The own player's number is read once, here, and later decides the colours and bribe buttons of
// the headlines; without a theatre it is 0.
NewspaperPage::NewspaperPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                             std::string_view caption)
    : EighthHousePage(owner, pageHeight, title, caption, kPageNewspaper),
      ownPlayer_(owner.Theatre() != nullptr ? owner.Theatre()->OwnPlayer() : 0),
      // 188, not 200: a 200-wide counter would overhang the page's frame.
      sectionList_(std::make_unique<EighthHouseList>(kInnerWidth)),
      sectionHeader_(std::make_unique<EighthHouseButton>(kEhWhite)),
      sectionView_(std::make_unique<ScrollView>()),
      sectionScrollBar_(OvlUIFactory::MakeChatScrollBar()) {
    // The factory may return nothing; a plain scroll bar then takes its place, because the code
    // below uses the pointer without further tests.
    if (!sectionScrollBar_) {
        sectionScrollBar_ = std::make_unique<ScrollBar>();
    }
    sectionList_->SetVerticalAnchor(kAnchorFar);
    sectionList_->SetOffset(6, StatusLineReserve());
    sectionHeader_->SetHorizontalAnchor(kAnchorFar);
    sectionHeader_->SetOffset(6, 24);
    sectionHeader_->SetVisible(false);
    sectionView_->SetOffset(6, ContentTop());
    // Puts the bar's right edge at 194, which is the left margin of 6 plus the inner width of 188.
    sectionScrollBar_->SetOffset(194 - sectionScrollBar_->GetWidth(), ContentTop());
    // The link runs both ways: the view drives the bar's range, and the bar reports its movements
    // back to the view as a listener.
    sectionView_->SetScrollBar(sectionScrollBar_.get());
    sectionScrollBar_->AddListener(sectionView_.get());
    AddChild(sectionList_.get());
    AddChild(sectionHeader_.get());
    AddChild(sectionScrollBar_.get());
    AddChild(sectionView_.get());
    // The name is a UiText number, resolved when the line is built. The kind is the number that
    // SectionCaption also understands, and it does not follow the order of the rows: the first row
    // is kind 3.
    static constexpr struct {
        std::int32_t name;
        float price;
        const char* description;
        std::int32_t kind;
    } kSections[] = {
        {484, 1.0f, "General news summary including new empires starting in the world and newspaper bribery",
         3},
        {485, 2.0f, "Information on all empires that have been completely wiped out", 0},
        {486, 15.0f, "Information on all major transactions in the Eighth House bank", 1},
        {487, 10.0f, "Information on wars, empire take-overs and skirmishes", 2},
    };
    for (const auto& section : kSections) {
        AddSection(UiText(section.name), section.price, section.description, section.kind);
    }
    // Comes last because the layout reads the list and the scroll bar set up above.
    SetSize(kPageWidth, pageHeight);
}

NewspaperPage::~NewspaperPage() = default;

void NewspaperPage::AddSection(std::string_view name, float price, std::string_view description,
                               std::int32_t kind) {
    auto line =
        std::make_unique<EighthHouseResourceLine>(kSectionLineKind, this, name, price, price * 8.0f, kind, 0);
    line->SetBuyTip(description);
    line->SetSize(kInnerWidth - sectionScrollBar_->GetWidth(), line->GetHeight());
    // Hidden until OnAmountsChanged finds that the player can pay for the section.
    line->SetBuyButtonVisible(false);
    // The current size is the new line's position, 0 for the first, so this has to run before the
    // push_back below. The list content keeps working after the move, since the line itself stays
    // where it is on the heap.
    AppendToList(*sectionView_, *line, static_cast<std::int32_t>(sections_.size()));
    sections_.push_back(std::move(line));
    sectionList_->SetFirstCount(static_cast<std::int32_t>(sections_.size()));
}

void NewspaperPage::SetSize(std::int32_t width, std::int32_t height) {
    EighthHousePage::SetSize(width, height);
    // The page has a narrow form, with the section list alone, and a wide one with headlines
    // beside it. The 204 keeps the list's column free: an area of 800 leaves 596 for the header
    // and each headline.
    if (width != kPageWidth) {
        const std::int32_t wide = GetOwner().PageAreaWidth() - 204;
        for (const auto& headline : headlines_) {
            headline->SetSize(wide, headline->GetHeight());
        }
        sectionHeader_->SetSize(wide, CaptionBarHeight());
    }
    if (!sectionView_) {
        return;
    }
    // The view takes the height left between the top of the content and the section list, less the
    // status line and a gap of 2. The bar copies the view's height, so the view is sized first and
    // the scroll range is updated last.
    sectionView_->SetSize(kInnerWidth - sectionScrollBar_->GetWidth(),
                          height - StatusLineReserve() - ContentTop() - sectionList_->GetHeight() - 2);
    sectionScrollBar_->SetSize(sectionScrollBar_->GetWidth(), sectionView_->GetHeight());
    sectionView_->UpdateScrollBar();
}

void NewspaperPage::ClearHeadlines() {
    for (const auto& headline : headlines_) {
        // The container was given plain pointers, so each headline is taken out before clear()
        // destroys it; the other order would leave the page holding dead children.
        RemoveChild(headline.get());
    }
    headlines_.clear();
    headerShown_ = false;
}

void NewspaperPage::ShowSection(std::int32_t kind) {
    // Remembered for the caption when the count changes, and for the bribe orders, which name the
    // section along with the headline.
    shownSection_ = kind;
    std::string caption = SectionCaption(kind);
    // A count of 1 adds " (1 new item in papers since purchase)", 3 adds " (3 new items ...", and
    // 0 or less adds nothing.
    if (newItemCount_ > 0) {
        caption += " (" + std::to_string(newItemCount_) + " new item" + Plural(newItemCount_) +
                   " in papers since purchase)";
    }
    sectionHeader_->SetCaption(caption, kEhCyan);
}

void NewspaperPage::SetNewItemCount(std::int32_t count) {
    newItemCount_ = count;
    // Rebuilds the whole caption from both stored values, so it makes no difference whether the
    // count or the section arrives first.
    ShowSection(shownSection_);
}

void NewspaperPage::AddHeadline(const NewsItemRecord& item) {
    const std::int32_t areaWidth = GetOwner().PageAreaWidth();
    // Widens the page before the headline is made, which also brings the header and earlier
    // headlines to the current width.
    SetSize(areaWidth, GetHeight());
    auto headline = std::make_unique<NewsHeadline>(item, ownPlayer_, this);
    headline->RefreshSentence(GetOwner().Theatre());
    headline->SetHorizontalAnchor(kAnchorFar);
    headline->SetSize(areaWidth - 204, 30);
    // Each headline is 30 high with a gap of 1, so the third one starts 62 below the top of the
    // content. The size is read before the push_back, which makes it the new headline's index.
    headline->SetOffset(6, ContentTop() + 31 * static_cast<std::int32_t>(headlines_.size()));
    AddChild(headline.get());
    headlines_.push_back(std::move(headline));
    if (!headerShown_) {
        sectionHeader_->SetVisible(true);
        headerShown_ = true;
    }
}

void NewspaperPage::Update() {
    ClientTheatre* theatre = GetOwner().Theatre();
    for (const auto& headline : headlines_) {
        headline->RefreshSentence(theatre);
    }
}

void NewspaperPage::OnAmountsChanged(float secondAmount, float firstAmount) {
    std::int32_t affordable = 0;
    for (const auto& line : sections_) {
        line->SetAmounts(secondAmount, firstAmount);
        // Either amount is enough if it covers its own price; the two are not added together.
        // SetAmounts comes first so that both tests judge the new amounts.
        const bool covered = line->CoversFirst() || line->CoversSecond();
        line->SetBuyButtonVisible(covered);
        affordable += covered ? 1 : 0;
    }
    // The list's second counter shows how many sections can be paid for, beside the first
    // counter's total from AddSection.
    sectionList_->SetSecondCount(affordable);
}

void NewspaperPage::OnButtonClicked(Button* button) {
    for (const auto& line : sections_) {
        // Buttons are told apart by address, so this relies on each line keeping the same button
        // for its whole life.
        if (button == &line->GetBuyButton()) {
            // The order carries its numbers as the bits of a float, so section 3 travels as 3.0f,
            // not as the integer 3.
            GetOwner().OrderThroughGate(kOrderNewspaper, FloatBits(static_cast<float>(line->ClassId())), 0,
                                        0);
            return;
        }
    }
    for (const auto& headline : headlines_) {
        if (headline->OwnsButton(button)) {
            // Names the item by headline number and section. As floats, whole numbers stay exact
            // up to 16777216.
            GetOwner().OrderThroughGate(kOrderBribe,
                                        FloatBits(static_cast<float>(headline->HeadlineNumber())),
                                        FloatBits(static_cast<float>(shownSection_)), 0);
            return;
        }
    }
}

}  // namespace client
