#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/ui/HelpPageIds.h"
#include "client/ui/UiListeners.h"
#include "client/windows/status/FigureWindowParts.h"

namespace client {

class AnsiText;
class Button;

// What the session window shows, in the order the session passes it.
struct SessionFigures {
    bool scoresValid = false;  // not used
    std::int32_t gameFigure = 0;
    std::int32_t remainingHours = 0;
    std::int32_t playersOnline = 0;
    std::int32_t friendsOnline = 0;
    std::int32_t alliesOnline = 0;
    std::int32_t firstChatFigure = -1;  // -1: none
    std::int32_t secondChatFigure = 0;
    std::int32_t sessionSeconds = 0;
    std::int32_t waitingMessages = 0;
    bool gatesOwned = false;
    bool restrictedView = false;  // the Eighth House view
};

// Players, friends and allies online, the ambassador-chat figures, the
// session time and the waiting messages, each with a button asking for more.
// A click is remembered as a requested action and reported by the next render.
class SessionWindow final : public FigureWindow, public ButtonListener {
public:
    static constexpr std::int32_t kHelpPage = helppage::kSessionWindow;
    static constexpr std::int32_t kNoAction = -1;
    // The rows with a count: players, friends, allies online, the two chat
    // figures, waiting messages.
    static constexpr std::size_t kCountRows = 6;
    // What a row's buttons ask for.
    static constexpr std::int32_t kPlayersOnline = 2;
    static constexpr std::int32_t kFriendsOnline = 4;
    static constexpr std::int32_t kAlliesOnline = 7;
    static constexpr std::int32_t kFirstChat = 6;
    static constexpr std::int32_t kSecondChat = 9;
    static constexpr std::int32_t kNextMessage = 1;

    explicit SessionWindow(StatusDisplay& owner);
    ~SessionWindow() override;

    // Shows the figures; returns the requested action (-1 none) and forgets it.
    std::int32_t Render(const SessionFigures& figures);

    static std::string RemainingText(std::int32_t hours);
    static std::string SessionTimeText(std::int32_t seconds);

    void OnButtonClicked(Button* button) override;

    Button* GetCountButton(std::size_t row) const { return rows_[row].count.get(); }
    Button* GetActionButton(std::size_t row) const { return rows_[row].action.get(); }
    Button* GetCombatButton() const { return combatButton_.get(); }
    AnsiText* GetGameLabel() const { return gameLabel_.get(); }
    AnsiText* GetRemainingText() const { return remaining_.get(); }
    AnsiText* GetSessionTime() const { return sessionTime_.get(); }

private:
    struct Row {
        std::unique_ptr<AnsiText> label;
        std::unique_ptr<Button> count;
        std::unique_ptr<Button> action;
    };

    // Caption of the row's count; the count button enabled and the action shown as told.
    void SetRow(std::size_t row, const std::string& caption, bool usable);

    std::unique_ptr<AnsiText> gameLabel_;
    std::unique_ptr<AnsiText> remaining_;
    std::unique_ptr<AnsiText> timeLabel_;
    std::unique_ptr<AnsiText> sessionTime_;
    std::array<Row, kCountRows> rows_;
    std::unique_ptr<Button> combatButton_;
    std::int32_t requestedAction_ = kNoAction;
    bool gatesOwned_ = false;
};

}  // namespace client
