/*
 * Declares the page that lists the rooms and shows the conversation of the current one. The window
 * passes server messages and room changes in through the public methods, while clicks and typed
 * text arrive through the listener overrides and leave as requests. currentRoom_ decides what is
 * visible and which events count. The page owns its widgets, rows and lines through unique_ptr and
 * hands plain pointers to the containers that show them, so these objects must outlive their place
 * in a container.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"
#include "core/Stopwatch.h"

namespace client {

// Forward declarations are enough for the unique_ptr members because the constructor and
// destructor are defined in the source file, where the types are complete.
class ChatRoomRow;
class EighthHouseButton;
class EighthHouseFramedPanel;
class ScrollBar;
class ScrollView;
class TextField;
class WideText;
struct RoomChatMsg;
struct RoomStateMsg;
struct RoomTableMsg;

// The chat rooms: the list of 16 rooms, and while the player is in one its
// conversation, an entry and the leave, who and open/close links. Which room
// the player is in changes only when the server grants it (SetRoom).
class ChatRoomPage : public EighthHousePage, public TextFieldListener {
public:
    // Once a new line exceeds this, AddLine drops the oldest.
    static constexpr std::size_t kKeptLines = 500;
    // One less than RoomChatMsg::kTextChars, so a full entry still leaves room for the terminator
    // and isn't cut when sent.
    static constexpr std::int32_t kMaxEntry = 255;
    static constexpr std::uint32_t kPlainColour = 0xFF00C6FFu;
    static constexpr std::uint32_t kEmoteColour = 0xFFFFA800u;
    static constexpr std::uint32_t kNamesColour = 0xFF00FF00u;
    static constexpr std::uint32_t kErrorColour = 0xFFFF0000u;
    static constexpr std::uint32_t kNoteColour = 0xFFFFFFFFu;
    static constexpr std::int32_t kRoomSound = 1;

    ChatRoomPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                 std::string_view caption);
    ~ChatRoomPage() override;

    void SetSize(std::int32_t width, std::int32_t height) override;

    // The window's calls.
    void SetRoom(std::int32_t room);
    void UpdateRoom(std::int32_t room, bool open, std::int32_t count);
    void OnRoomTable(const RoomTableMsg& table);
    void OnRoomState(const RoomStateMsg& state);
    // 0 opened, 1 closed, 2 `value` joined, 3 `value` left.
    void OnRoomEvent(std::int32_t event, std::int32_t value);
    // Returns false and changes nothing if the player is already listed; OnRoomEvent uses this to
    // count each join once.
    bool AddParticipant(std::int32_t player);
    void ShowParticipants();
    void AddLine(std::u16string_view text, std::int32_t sender, std::uint32_t colour);
    void ShowChatLine(const RoomChatMsg& line);
    void ShowError(std::string_view errorText);

    void Update() override;
    void OnShown() override;
    void OnHidden() override;
    void OnWindowClosed() override;
    void OnButtonClicked(Button* button) override;
    void OnEnter(TextField* field) override;
    void OnNonAnsiChar(TextField* field) override;

    std::int32_t CurrentRoom() const { return currentRoom_; }
    const std::vector<std::unique_ptr<ChatRoomRow>>& Rows() const { return rows_; }
    const std::deque<std::unique_ptr<WideText>>& Lines() const { return lines_; }
    const std::vector<std::int32_t>& Participants() const { return participants_; }
    TextField& GetEntry() const { return *entry_; }
    ScrollView& GetDisplayView() const { return *displayView_; }
    const EighthHouseButton& GetRoomTitle() const { return *roomTitle_; }
    EighthHouseFramedPanel& GetToggleButton() const { return *toggleButton_; }
    EighthHouseFramedPanel& GetWhoButton() const { return *whoButton_; }
    EighthHouseFramedPanel& GetLeaveButton() const { return *leaveButton_; }
    bool EntryUsesUnicodeFont() const { return entryUsesUnicodeFont_; }
    // How many lines were wrapped to the display's width (a changed width wraps them all).
    std::size_t LinesWrapped() const { return linesWrapped_; }

private:
    // Null if the page has no such room.
    ChatRoomRow* RowOf(std::int32_t room) const;
    void BuildRoomList();
    void LayoutLines();
    void PlaceLine(WideText& line, std::int32_t y);
    void DropOldestLine();
    void RequestRoomTable();
    void RequestToggleOpen();
    void SendRefresh();
    void SendCommand(std::uint32_t command);
    void LeaveFocus();
    void UseUnicodeEntry();
    std::int32_t DisplayWidth() const;

    std::unique_ptr<ScrollView> roomListView_;
    std::unique_ptr<ScrollBar> roomListScrollBar_;
    std::unique_ptr<EighthHouseButton> roomTitle_;
    std::unique_ptr<TextField> entry_;
    std::unique_ptr<EighthHouseButton> displayFrame_;
    std::unique_ptr<EighthHouseButton> buttonBar_;
    std::unique_ptr<ScrollView> displayView_;
    std::unique_ptr<ScrollBar> displayScrollBar_;
    // Set by UseUnicodeEntry and never reset, so the font is switched once.
    bool entryUsesUnicodeFont_ = false;
    std::unique_ptr<EighthHouseFramedPanel> toggleButton_;
    std::unique_ptr<EighthHouseFramedPanel> whoButton_;
    std::unique_ptr<EighthHouseFramedPanel> leaveButton_;
    // -1 outside a room, otherwise 0 to 15. Only SetRoom writes it.
    std::int32_t currentRoom_ = -1;
    // Indexed by room number.
    std::vector<std::unique_ptr<ChatRoomRow>> rows_;
    // The newest lines, oldest first; `linesHeight_` is their total height.
    std::deque<std::unique_ptr<WideText>> lines_;
    std::int32_t linesHeight_ = 0;
    std::int32_t wrappedWidth_ = -1;
    std::size_t linesWrapped_ = 0;
    // Player numbers of the current room in the order they were added, without duplicates; SetRoom
    // empties it.
    std::vector<std::int32_t> participants_;
    // Time since the last timed table request or since the page was shown; stopped while the page
    // is hidden.
    core::Stopwatch refreshWatch_;
    // Time since the last sound, or since an action of the player whose own notes should stay
    // silent.
    core::Stopwatch soundWatch_;
    // False until the constructor has made all the widgets; SetSize leaves them alone before that.
    bool built_ = false;
};

}  // namespace client
