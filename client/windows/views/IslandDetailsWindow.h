#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/InfoWindow.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WindowPlacement.h"
#include "core/SettingNames.h"
#include "core/Stopwatch.h"

namespace core {
class SettingsStore;
}

namespace client {

class AnsiText;
class Button;
class ClientTheatre;
class Image;
class InGameHost;
class Island;
class MeshView;
class MeshViewHost;
class TextField;

// The movable window that pins one island: its owner, the player's notes,
// the survey age, the six amounts with two ratings, a form that sends the
// survey to another player, buttons to go to the island and to mark it, over
// a slowly turning model of the island.
class IslandDetailsWindow final : public InfoWindow,
                                  public WindowListener,
                                  public TextFieldListener,
                                  public ButtonListener {
public:
    static constexpr std::int32_t kWidth = 260;
    static constexpr std::int32_t kHeight = 305;
    static constexpr std::int32_t kResources = 6;
    static constexpr std::int32_t kNotesLength = 255;
    static constexpr std::int32_t kDefaultX = 200;
    static constexpr std::int32_t kDefaultY = 100;
    static constexpr WindowPlacement kPlacement{.x = core::setting::kIslandDetailsWindowXPos,
                                                .y = core::setting::kIslandDetailsWindowYPos,
                                                .defaultX = DefaultPlace::At(kDefaultX),
                                                .defaultY = DefaultPlace::At(kDefaultY)};

    // host may be null (no chat, camera or finder); view null draws no model.
    IslandDetailsWindow(ClientTheatre* theatre, InGameHost* host, MeshViewHost* view);
    ~IslandDetailsWindow() override;

    void Draw(ClipRect clip) override;
    void Show(bool shown);

    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;
    void OnEnter(TextField* field) override;
    void OnButtonClicked(Button* button) override;

    // Fills and shows the window; false without the island.
    bool FillForIsland(std::int32_t index, bool reloadNotes);
    // The stored place (IslandDetailsWindowXPOS / YPOS); store null: the defaults.
    void LoadPosition(const core::SettingsStore* store);

    std::int32_t ShownIsland() const { return island_; }
    // The score of one amount, and the word of a rating.
    static std::int32_t ResourcePoints(float amount);
    static std::string RatingText(std::int32_t score);

    // The parts, for tests.
    AnsiText& Name() const { return *name_; }
    AnsiText& OwnerLabel() const { return *ownerLabel_; }
    Button& OwnerButton() const { return *ownerButton_; }
    AnsiText& Relation() const { return *relation_; }
    TextField& Notes() const { return *notes_; }
    TextField& PlayerNumber() const { return *playerNumber_; }
    Button& SendButton() const { return *sendButton_; }
    Button& FinderButton() const { return *finderButton_; }
    AnsiText& SurveyAge() const { return *surveyAge_; }
    AnsiText& Amount(std::int32_t i) const { return *amounts_[static_cast<std::size_t>(i)]; }
    AnsiText& RatingA() const { return *ratingA_; }
    AnsiText& RatingB() const { return *ratingB_; }
    Button& GoToButton() const { return *goToButton_; }
    Button& MarkerButton() const { return *markerButton_; }
    MeshView& Model() const { return *model_; }

private:
    void Build();
    // Adds a part of the window's own (removed again by the destructor).
    void Adopt(Widget* part);
    void Label(std::int32_t text, std::int32_t y);
    std::unique_ptr<AnsiText> Value(std::int32_t y);
    std::unique_ptr<Button> CaptionButton(std::int32_t y);
    void CommitNotes();
    void DropFieldFocus();
    void FillOwner(std::int32_t owner, bool squareKnown);
    void FillResources(const Island& island);
    void FillGoTo(const Island& island, bool squareKnown);
    void SetMarkerButton();
    void AddMarker();

    ClientTheatre* theatre_;
    InGameHost* host_;
    MeshViewHost* view_;
    std::int32_t island_ = -1;
    bool built_ = false;
    core::Stopwatch spinClock_;

    std::vector<Widget*> parts_;
    std::unique_ptr<MeshView> model_;
    std::vector<std::unique_ptr<AnsiText>> labels_;
    std::unique_ptr<AnsiText> name_;
    std::unique_ptr<AnsiText> ownerLabel_;
    std::unique_ptr<Button> ownerButton_;
    std::unique_ptr<AnsiText> relation_;
    std::unique_ptr<TextField> notes_;
    std::unique_ptr<Button> finderButton_;
    std::unique_ptr<Button> sendButton_;
    std::unique_ptr<TextField> playerNumber_;
    std::unique_ptr<AnsiText> surveyAge_;
    std::array<std::unique_ptr<Image>, kResources> icons_;
    std::array<std::unique_ptr<AnsiText>, kResources> names_;
    std::array<std::unique_ptr<AnsiText>, kResources> amounts_;
    std::unique_ptr<AnsiText> ratingA_;
    std::unique_ptr<AnsiText> ratingB_;
    std::unique_ptr<Button> goToButton_;
    std::unique_ptr<Button> markerButton_;
};

}  // namespace client
