/*
 * Declares a list row that carries a kind number and the page that owns such rows. A row is given
 * a ButtonListener when it is built, and the page handles clicks through OnButtonClicked and keeps
 * the chosen kind in selectedKind_. The page also takes two amounts through OnAmountsChanged. Both
 * classes hold their widgets by unique_ptr, so the references their accessors return last no
 * longer than the row or page itself.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"

namespace client {

// Forward declarations are enough because these types appear below only behind pointers and
// references; code that calls into them needs their own headers.
class AnsiText;
class Button;
class EighthHouseButton;
class EighthHouseFramedPanel;
class EighthHouseLayoutPanel;
class EighthHousePlayerSelector;
class Image;
class ScrollBar;
class ScrollView;

// One action of the list: caption, a strip in the kind's colour and a button that chooses it.
class PerformActionRow : public WidgetContainer {
public:
    PerformActionRow(std::string_view caption, std::string_view toolTip, std::int32_t kind,
                     ButtonListener* listener);
    // Declared here and defined elsewhere because destroying the unique_ptr members needs the
    // complete widget types, which this header does not have.
    ~PerformActionRow() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetHighlighted(bool highlighted);
    const std::string& GetCaption() const;
    std::int32_t Kind() const { return kind_; }
    // Const does not pass through the unique_ptr, so even a const row hands out a button that can
    // be changed.
    Button& GetSelectButton() const { return *selectButton_; }
    const Image& GetBackground() const { return *background_; }

private:
    std::unique_ptr<AnsiText> caption_;
    std::unique_ptr<Image> background_;
    std::unique_ptr<Image> kindStrip_;
    std::unique_ptr<Button> selectButton_;
    std::int32_t kind_ = 0;
};

// Three actions paid from the player's amounts at the gate; choosing one
// widens the page to show its inputs and a summary that flashes once the
// order can be placed.
class PerformActionPage : public EighthHousePage {
public:
    // The summary's colour while it cannot be ordered.
    static constexpr std::uint32_t kIdleColour = 0xFFBDF0FFu;

    PerformActionPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                      std::string_view caption);
    ~PerformActionPage() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Update() override;
    void OnHidden() override;
    void OnWindowClosed() override;
    void Reset() override;
    // The second amount comes before the first. Both are floats, so swapped arguments would
    // compile without a warning.
    void OnAmountsChanged(float secondAmount, float firstAmount) override;
    void OnButtonClicked(Button* button) override;

    std::int32_t SelectedKind() const { return selectedKind_; }
    const std::vector<std::unique_ptr<PerformActionRow>>& Rows() const { return rows_; }
    EighthHouseLayoutPanel& GetSecondAmountBar() const { return *secondAmountBar_; }
    EighthHouseLayoutPanel& GetFirstAmountBar() const { return *firstAmountBar_; }
    EighthHousePlayerSelector& GetPlayerSelector() const { return *playerSelector_; }
    EighthHouseFramedPanel& GetPerformPanel() const { return *performPanel_; }
    const AnsiText& GetSummaryText() const { return *summaryText_; }
    const AnsiText& GetLineText(std::int32_t line) const;
    const EighthHouseButton& GetHeaderBar() const { return *headerBar_; }

private:
    // Caption and tool tip are integers here, while the row's constructor takes text for both.
    void AddRow(std::int32_t caption, std::int32_t toolTip, std::int32_t kind);
    void ChooseRow(PerformActionRow& row);
    void ApplyCeilings();
    void CentreDetails();
    void Perform();
    void PlaceLine(AnsiText& text, std::int32_t id, std::int32_t y, std::uint32_t colour);
    PerformActionRow* RowOfKind(std::int32_t kind) const;

    std::unique_ptr<EighthHouseButton> headerBar_;
    std::unique_ptr<EighthHouseButton> footerBar_;
    // Starts at -1, which keeps "nothing chosen yet" distinct from kind 0.
    std::int32_t selectedKind_ = -1;
    std::int32_t rowCount_ = 0;
    std::unique_ptr<EighthHousePlayerSelector> playerSelector_;
    std::unique_ptr<EighthHouseLayoutPanel> secondAmountBar_;
    std::unique_ptr<EighthHouseLayoutPanel> firstAmountBar_;
    std::unique_ptr<EighthHouseFramedPanel> performPanel_;
    std::unique_ptr<AnsiText> noteText_;
    std::unique_ptr<AnsiText> line1Text_;
    std::unique_ptr<AnsiText> line2Text_;
    std::unique_ptr<AnsiText> line3Text_;
    std::unique_ptr<AnsiText> summaryText_;
    float secondAmount_ = 0.0f;
    float firstAmount_ = 0.0f;
    std::unique_ptr<ScrollView> rowView_;
    std::unique_ptr<ScrollBar> rowScrollBar_;
    // Each row lives in its own allocation, so a row's address stays valid when the vector grows.
    // Declared last, the rows are destroyed before the view and scroll bar above.
    std::vector<std::unique_ptr<PerformActionRow>> rows_;
};

}  // namespace client
