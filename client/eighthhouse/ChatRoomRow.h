/*
 * Declares a row widget that owns all its parts and gives read access to them, so a page can find
 * which row's button was clicked and which room it stands for. The setters may be called in any
 * order, since each stores or shows its own part of the state.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/WidgetContainer.h"

namespace client {

// Forward declarations are enough for the unique_ptr members because the constructor and
// destructor are defined in the .cpp, where the types are complete.
class AnsiText;
class Button;
class ButtonListener;
class Image;

// One room of the chat-room list: name, open or closed, members out of 24
// and a join button that reports to the page.
class ChatRoomRow : public WidgetContainer {
public:
    static constexpr std::uint32_t kSelectedColour = 0xFF094A87u;
    static constexpr std::uint32_t kOccupiedColour = 0xFF00FF00u;
    static constexpr std::uint32_t kEmptyColour = 0xFFFFFFFFu;

    ChatRoomRow(ButtonListener* listener, std::string_view name, std::int32_t room, bool isPublic);
    ~ChatRoomRow() override;

    void SetSize(std::int32_t width, std::int32_t height) override;

    // The displayed text, which for a public room is longer than the name given; identify a room
    // by GetRoom().
    const std::string& GetName() const;
    std::int32_t GetRoom() const { return room_; }
    Button& GetJoinButton() const { return *joinButton_; }
    std::int32_t ParticipantCount() const { return participantCount_; }
    bool IsSelected() const { return selected_; }

    void SetParticipantCount(std::int32_t count);
    void SetOpen(bool open, bool isCurrent);
    void SetSelected(bool on);

    const AnsiText& GetStateText() const { return *stateText_; }
    const AnsiText& GetCountText() const { return *countText_; }
    const Image& GetBackground() const { return *background_; }
    const Image& GetOpenIcon() const { return *openIcon_; }
    const Image& GetClosedIcon() const { return *closedIcon_; }
    const Image& GetPeopleIcon() const { return *peopleIcon_; }

private:
    std::unique_ptr<AnsiText> nameText_;
    std::unique_ptr<Image> background_;
    std::unique_ptr<Image> openIcon_;
    std::unique_ptr<Image> closedIcon_;
    std::unique_ptr<Image> peopleIcon_;
    std::unique_ptr<Button> joinButton_;
    std::unique_ptr<AnsiText> stateText_;
    std::unique_ptr<AnsiText> countText_;
    // Tint used while the row is not selected; it changes only with the participant count.
    std::uint32_t rowColour_ = kEmptyColour;
    bool selected_ = false;
    std::int32_t room_ = 0;
    std::int32_t participantCount_ = 0;
};

}  // namespace client
