#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/HelpPageIds.h"
#include "client/ui/UiListeners.h"
#include "client/windows/status/FigureWindowParts.h"

namespace client {

class AnsiText;
class Button;

// The five figures of the player's standing this window reads.
struct ScoreFigures {
    std::int32_t score = 0;
    std::int32_t highestScore = 0;
    std::int32_t place = -1;  // 0 first; -1 none
    std::int32_t playerAbove = -1;
    std::int32_t playerBelow = -1;
};

// The language text of an English ordinal's suffix ("st", "nd", "rd", "th"):
// 11th, 12th and 13th (and 111th...) take "th" whatever their last digit.
std::int32_t OrdinalSuffixText(std::int64_t number);

// The player's score, place, highest score and the players ranked just above
// and below, with a button to the score changes.
class ScoresWindow final : public FigureWindow, public ButtonListener {
public:
    static constexpr std::int32_t kHelpPage = helppage::kScoresWindow;
    static constexpr std::int32_t kNameWidth = 110;

    explicit ScoresWindow(StatusDisplay& owner);
    ~ScoresWindow() override;

    // Nothing changes unless the scores are valid.
    void Render(bool scoresValid, const ScoreFigures& figures, std::string_view aboveName,
                std::string_view belowName);
    // The widest label + 24, at least the title's minimum.
    std::int32_t GetRequiredWidth() const { return requiredWidth_; }

    // "(" place + 1 and its English ordinal suffix ")", or text 546 without a place.
    static std::string PlaceText(std::int32_t place);

    void OnButtonClicked(Button* button) override;

    AnsiText* GetValue(std::size_t row) const { return values_[row].get(); }
    Button* GetDeltaButton() const { return deltaButton_.get(); }

private:
    void SetNeighbour(AnsiText& value, std::int32_t id, std::string_view name);

    std::int32_t requiredWidth_ = 0;
    std::array<std::unique_ptr<AnsiText>, 4> labels_;
    std::array<std::unique_ptr<AnsiText>, 4> values_;
    std::unique_ptr<Button> deltaButton_;
};

}  // namespace client
