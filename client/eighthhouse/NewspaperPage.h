#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHouseRecords.h"

namespace client {

class AnsiText;
class ClientTheatre;
class EighthHouseButton;
class EighthHouseFramedPanel;
class EighthHouseList;
class EighthHouseResourceLine;
class ScrollBar;
class ScrollView;

// One shown news item: number and date, the sentence, and a bribe to remove
// it when it is about the player's own empire.
class NewsHeadline : public WidgetContainer {
public:
    NewsHeadline(const NewsItemRecord& item, std::int32_t ownPlayer, ButtonListener* listener);
    ~NewsHeadline() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    // Rebuilt every frame: names that arrive later replace their placeholders.
    void RefreshSentence(ClientTheatre* theatre);

    // The item's sentence with the names and class names of the world (placeholders without one).
    static std::string NewsItemText(const NewsItemRecord& item, ClientTheatre* theatre);
    // "Headline n, dated ..." in UTC; "unknown time" when the time cannot be converted.
    static std::string HeadlineText(const NewsItemRecord& item);
    static std::uint32_t RelationColour(const NewsItemRecord& item, std::int32_t ownPlayer);

    std::int32_t HeadlineNumber() const { return item_.headlineNumber; }
    const AnsiText& GetHeadlineText() const { return *headlineText_; }
    const AnsiText& GetItemText() const { return *itemText_; }
    // Null when the item offers no bribe.
    EighthHouseFramedPanel* GetBribePanel() const { return bribePanel_.get(); }
    bool OwnsButton(const Button* button) const;

private:
    NewsItemRecord item_;
    std::unique_ptr<EighthHouseButton> background_;
    std::unique_ptr<AnsiText> headlineText_;
    std::unique_ptr<AnsiText> itemText_;
    std::unique_ptr<EighthHouseFramedPanel> bribePanel_;
};

// Sells the newspaper's sections and shows the items of the one bought.
class NewspaperPage : public EighthHousePage {
public:
    NewspaperPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                  std::string_view caption);
    ~NewspaperPage() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Update() override;
    void OnAmountsChanged(float secondAmount, float firstAmount) override;
    void OnButtonClicked(Button* button) override;

    void AddSection(std::string_view name, float price, std::string_view description, std::int32_t kind);
    void ClearHeadlines();
    void ShowSection(std::int32_t kind);
    void SetNewItemCount(std::int32_t count);
    void AddHeadline(const NewsItemRecord& item);

    static std::string SectionCaption(std::int32_t kind);

    const std::vector<std::unique_ptr<EighthHouseResourceLine>>& Sections() const { return sections_; }
    const std::vector<std::unique_ptr<NewsHeadline>>& Headlines() const { return headlines_; }
    const EighthHouseButton& GetSectionHeader() const { return *sectionHeader_; }
    const EighthHouseList& GetSectionList() const { return *sectionList_; }
    std::int32_t ShownSection() const { return shownSection_; }

private:
    std::int32_t ownPlayer_ = 0;
    std::unique_ptr<EighthHouseList> sectionList_;
    std::unique_ptr<EighthHouseButton> sectionHeader_;
    std::unique_ptr<ScrollView> sectionView_;
    std::unique_ptr<ScrollBar> sectionScrollBar_;
    std::int32_t newItemCount_ = 0;
    std::vector<std::unique_ptr<EighthHouseResourceLine>> sections_;
    bool headerShown_ = false;
    std::int32_t shownSection_ = 0;
    std::vector<std::unique_ptr<NewsHeadline>> headlines_;
};

}  // namespace client
