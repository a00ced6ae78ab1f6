#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/ui/WidgetDrag.h"

namespace client {

class AnsiText;
class Button;
class CheckBox;
class ClientTheatre;
class CloseUpCanvas;
class Image;
class InGameHost;
class Island;
class IslandCloseUpPanel;
class MeshViewHost;
class NinePieceFrame;

// The small window that shows the island under the pointer of the status map:
// name, owner, type, survey age and the six resource amounts, over a live
// close-up of the island when expanded. Its buttons only note what the
// controller should do at the next pick (TakePendingAction).
class IslandPopupWindow final : public WidgetContainer, public ButtonListener, public CheckBoxListener {
public:
    enum Action : std::int32_t { kNoAction = 0, kOpenDetails = 1, kChatWithOwner = 2, kSurvey = 3 };
    static constexpr std::int32_t kWidth = 320;
    static constexpr std::int32_t kHeight = 56;
    static constexpr std::int32_t kExpandedHeight = 312;
    static constexpr std::int32_t kTypeIcons = 10;
    static constexpr std::int32_t kResources = 6;
    static constexpr const char* kTexture = "assets\\textures\\islandpopups.png";

    // host may be null (no camera moves, no chat); view and canvas may be null (no close-up drawing).
    IslandPopupWindow(ClientTheatre* theatre, InGameHost* host, MeshViewHost* view, CloseUpCanvas* canvas,
                      bool wideLanguage);
    ~IslandPopupWindow() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    void Show(bool shown);

    void OnButtonClicked(Button* button) override;
    void OnUnchecked(CheckBox*) override {}
    void OnChecked(CheckBox*) override {}

    // Fills and places the window; false (and no island shown) without the island.
    bool ShowIsland(std::int32_t island, std::int32_t x, std::int32_t y, bool canSurvey);
    void SetExpanded(bool expanded);
    std::int32_t TakePendingAction();

    std::int32_t StickyX() const { return stickyX_; }
    std::int32_t StickyY() const { return stickyY_; }
    bool IsExpanded() const { return expanded_; }
    // -1 while hidden.
    std::int32_t ShownIsland() const { return IsVisible() ? shownIsland_ : -1; }
    bool IsPositionRemembered() const;
    void SetStickyPosition(std::int32_t x, std::int32_t y, bool remember);

    // The parts, for the controller's tests.
    Button& DetailsButton() const { return *detailsButton_; }
    Button& OwnerButton() const { return *ownerButton_; }
    Button& SurveyButton() const { return *surveyButton_; }
    Button* ExpandButton() const { return expandButton_.get(); }
    CheckBox* PositionCheckBox() const { return positionCheckBox_.get(); }
    AnsiText& Title() const { return *title_; }
    const Image& TypeIcon(std::int32_t i) const { return *typeIcons_[static_cast<std::size_t>(i)]; }
    const AnsiText& ResourceValue(std::int32_t i) const {
        return *resourceValues_[static_cast<std::size_t>(i)];
    }
    IslandCloseUpPanel& CloseUp() const { return *closeUp_; }

private:
    void Build(MeshViewHost* view, CloseUpCanvas* canvas, bool wideLanguage);
    void FillSurvey(const Island& island, bool canSurvey);
    void FillResources(const Island& island);
    void FillOwner(const Island& island);
    void ShowTypeIcon(std::int32_t type);
    void Place(std::int32_t x, std::int32_t y);
    void ToggleExpanded();
    void GoToPicked();
    std::int32_t ScreenWidth() const;
    std::int32_t ScreenHeight() const;

    ClientTheatre* theatre_;
    InGameHost* host_;
    std::int32_t shownIsland_ = -1;
    bool built_ = false;
    DragTracker drag_;
    bool moved_ = false;
    std::int32_t stickyX_ = -1;
    std::int32_t stickyY_ = -1;
    bool expanded_ = true;
    std::int32_t pendingAction_ = kNoAction;

    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<Button> detailsButton_;
    std::unique_ptr<CheckBox> positionCheckBox_;
    std::array<std::unique_ptr<Image>, kTypeIcons> typeIcons_;
    std::unique_ptr<AnsiText> title_;
    std::unique_ptr<Button> ownerButton_;
    std::unique_ptr<Button> surveyButton_;
    std::array<std::unique_ptr<Image>, kResources> resourceIcons_;
    std::array<std::unique_ptr<AnsiText>, kResources> resourceValues_;
    std::unique_ptr<IslandCloseUpPanel> closeUp_;
    std::unique_ptr<Button> expandButton_;
};

}  // namespace client
