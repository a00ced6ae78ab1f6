#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;
class Button;
class ClientTheatre;
class EighthHouseButton;
class ScrollBar;
class ScrollView;
class TextField;

// Picks another player by number or from a list of every named player.
class EighthHousePlayerSelector : public WidgetContainer, public ButtonListener, public TextFieldListener {
public:
    enum class OwnPlayer { Refused, Listed };

    // Without a theatre nothing is listed and every number is unknown.
    explicit EighthHousePlayerSelector(ClientTheatre* theatre, OwnPlayer own = OwnPlayer::Refused);
    ~EighthHousePlayerSelector() override;

    void SetSize(std::int32_t width, std::int32_t height) override;

    void RefreshPlayers();
    // Gives up the keyboard when the number field has it.
    void DropFocus();

    // -1 for none.
    std::int32_t SelectedPlayer() const { return selectedPlayer_; }
    bool ListsOwnPlayer() const { return allowOwn_; }

    void OnButtonClicked(Button* button) override;
    void OnEnter(TextField* field) override;

    TextField& GetNumberField() const { return *numberField_; }
    const AnsiText& GetNote() const { return *note_; }
    const std::vector<std::unique_ptr<Button>>& GetRows() const { return rows_; }

private:
    void AddPlayer(std::int32_t player);
    // The player's name into a 48-byte buffer; false for a player without one.
    bool PlayerName(std::int32_t player, char* name) const;
    void ShowNote(std::string_view text, std::uint32_t colour);
    // A note wider than the selector wraps under the number field, and the list moves down under it.
    void FitNote();
    void LayOutList();

    ClientTheatre* theatre_ = nullptr;
    std::int32_t selectedPlayer_ = -1;
    std::int32_t ownPlayer_ = 0;
    bool allowOwn_ = false;
    std::unique_ptr<EighthHouseButton> plate_;
    std::unique_ptr<AnsiText> prompt_;
    std::unique_ptr<TextField> numberField_;
    std::unique_ptr<AnsiText> note_;
    std::unique_ptr<EighthHouseButton> listPlate_;
    std::unique_ptr<ScrollView> list_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::vector<std::unique_ptr<Button>> rows_;
};

}  // namespace client
