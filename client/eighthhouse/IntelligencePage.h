/*
 * Declares the intelligence page and the two panels it opens beside its list. The page owns the
 * lines and both panels, listens to their buttons, and passes the chosen offer's help text into
 * whichever panel it shows. The panels hold no offer themselves: they only present text and a
 * button, and the page works out what an order means.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"

namespace client {

// Forward declarations are enough for the unique_ptr members, provided the destructors are defined
// where these types are complete. That is why each destructor below is only declared here.
class AnsiText;
class ClientTheatre;
class EighthHouseButton;
class EighthHouseFramedPanel;
class EighthHouseList;
class EighthHousePlayerSelector;
class EighthHouseResourceLine;
class ScrollBar;
class ScrollView;

// The chosen offer's help text and the button that buys it.
class IntelligenceHelpPanel : public WidgetContainer {
public:
    explicit IntelligenceHelpPanel(ButtonListener* listener);
    ~IntelligenceHelpPanel() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetHelpText(std::string_view text);
    // The page uses this to recognise clicks on the panel's own button.
    EighthHouseFramedPanel& GetOrderPanel() const { return *orderPanel_; }
    const AnsiText& GetHelpText() const { return *helpText_; }

private:
    std::unique_ptr<EighthHouseButton> background_;
    std::unique_ptr<EighthHouseFramedPanel> orderPanel_;
    std::unique_ptr<AnsiText> helpText_;
};

// The same for offers about another player, with the selector of that player.
class IntelligencePlayerPanel : public WidgetContainer {
public:
    IntelligencePlayerPanel(ButtonListener* listener, ClientTheatre* theatre);
    ~IntelligencePlayerPanel() override;
    // The width and height cover the whole panel; the selector gets what is left after the
    // margins, help text and button.
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetHelpText(std::string_view text);
    EighthHousePlayerSelector& GetPlayerSelector() const { return *playerSelector_; }
    EighthHouseFramedPanel& GetOrderPanel() const { return *orderPanel_; }
    const AnsiText& GetHelpText() const { return *helpText_; }

private:
    std::unique_ptr<EighthHouseButton> background_;
    std::unique_ptr<EighthHousePlayerSelector> playerSelector_;
    std::unique_ptr<EighthHouseFramedPanel> orderPanel_;
    std::unique_ptr<AnsiText> helpText_;
};

// Sells pieces of intelligence: one priced line per offer; an affordable
// offer opens a panel with its help text (and a player to ask about) and
// the button that orders it.
class IntelligencePage : public EighthHousePage {
public:
    // Returned by HelpText when the help index gives no text.
    static constexpr const char* kNoHelp = "Cannot find additional help on this item";

    IntelligencePage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                     std::string_view caption);
    ~IntelligencePage() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Update() override;
    void OnShown() override;
    void Reset() override;
    // Note the order of the arguments: the second amount comes first.
    void OnAmountsChanged(float secondAmount, float firstAmount) override;
    void OnButtonClicked(Button* button) override;

    // The description is accepted but not used; the line shows the name.
    void AddItem(std::string_view name, float price, std::string_view description, std::int32_t code);
    // The offer's help from the context-help index.
    std::string HelpText(std::int32_t code) const;

    const std::vector<std::unique_ptr<EighthHouseResourceLine>>& Items() const { return items_; }
    const EighthHouseList& GetItemList() const { return *itemList_; }
    IntelligencePlayerPanel& GetPlayerPanel() const { return *playerPanel_; }
    IntelligenceHelpPanel& GetHelpPanel() const { return *helpPanel_; }
    const EighthHouseButton& GetNameBar() const { return *nameBar_; }

private:
    void Choose(EighthHouseResourceLine& item);
    // The target is a player's number, or -1 for an offer about no player.
    void Order(float target);

    std::unique_ptr<EighthHouseList> itemList_;
    std::unique_ptr<ScrollView> itemView_;
    std::unique_ptr<ScrollBar> itemScrollBar_;
    std::unique_ptr<IntelligencePlayerPanel> playerPanel_;
    std::unique_ptr<IntelligenceHelpPanel> helpPanel_;
    std::unique_ptr<EighthHouseButton> nameBar_;
    // In table order; the selected offer is found by searching these lines.
    std::vector<std::unique_ptr<EighthHouseResourceLine>> items_;
};

}  // namespace client
