#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "client/ui/InfoWindow.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WindowPlacement.h"
#include "core/SettingNames.h"

namespace client {

class AnsiText;
class Button;
class CheckBox;
class ClientTheatre;
class ColourDropDown;
class TextField;

// Edits the text, colour and display flags of one map marker, deletes it, or
// sends it to another player.
class MarkerEditorWindow : public InfoWindow,
                           public ButtonListener,
                           public WindowListener,
                           public TextFieldListener {
public:
    static constexpr std::int32_t kWidth = 260;
    static constexpr std::int32_t kHeight = 169;
    static constexpr std::int32_t kDefaultY = 278;
    static constexpr std::int32_t kTextLength = 127;
    static constexpr std::uint32_t kClosedColour = 0xFFC00000u;
    // At the right edge, 278 down, until the player moves it.
    static constexpr WindowPlacement kPlacement{.x = core::setting::kMarkerWindowX,
                                                .y = core::setting::kMarkerWindowY,
                                                .defaultX = DefaultPlace::FarEdge(),
                                                .defaultY = DefaultPlace::At(kDefaultY)};

    // The theatre may be null; the callback opens the session's player finder.
    MarkerEditorWindow(ClientTheatre* theatre, std::function<void()> togglePlayerFinder);
    ~MarkerEditorWindow() override;

    void EditMarker(std::int32_t id);
    void ApplyMarker();
    // Takes the keyboard focus from either field, shows red and hides.
    void ReleaseFocus();
    std::int32_t EditedMarker() const { return markerId_; }
    // Its colour list may hang outside it.
    bool HoldsPointer() const override;

    TextField& GetTextField() const { return *text_; }
    TextField& GetPlayerField() const { return *player_; }
    ColourDropDown& GetChooser() const { return *chooser_; }
    CheckBox& GetBox(std::int32_t i) const { return *boxes_.at(static_cast<std::size_t>(i)).box; }
    Button& GetApplyButton() const { return *apply_; }
    Button& GetCloseButton() const { return *close_; }
    Button& GetDeleteButton() const { return *delete_; }
    Button& GetSendButton() const { return *send_; }
    Button& GetFinderButton() const { return *finder_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnButtonClicked(Button* button) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;
    void OnEnter(TextField* field) override;

private:
    struct FlagRow {
        std::unique_ptr<AnsiText> label;
        std::unique_ptr<CheckBox> box;
    };

    void ApplyAndRelease();
    void Delete();
    void Send();

    std::int32_t markerId_ = -1;
    ClientTheatre* theatre_;
    std::function<void()> togglePlayerFinder_;
    std::unique_ptr<TextField> text_;
    std::unique_ptr<AnsiText> colourLabel_;
    std::unique_ptr<ColourDropDown> chooser_;
    std::array<FlagRow, 3> boxes_;
    std::unique_ptr<AnsiText> sendLabel_;
    std::unique_ptr<TextField> player_;
    std::unique_ptr<Button> send_;
    std::unique_ptr<Button> finder_;
    std::unique_ptr<Button> apply_;
    std::unique_ptr<Button> close_;
    std::unique_ptr<Button> delete_;
};

}  // namespace client
