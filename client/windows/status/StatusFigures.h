#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/windows/status/EmpireWindow.h"
#include "client/windows/status/ScoresWindow.h"
#include "client/windows/status/SessionWindow.h"

namespace client {

// What the session gives the status overlay every frame of the views that show
// it, and what the overlay answers: the session window's request and the view
// buttons pressed since the last frame.
struct StatusFigures {
    std::int32_t mode = 0;  // the status display's mode in the view shown
    bool scoresReceived = false;
    ScoreFigures scores;
    std::string aboveName;
    std::string belowName;
    EmpireCounts empire;
    SessionFigures session;

    // Answers: SessionWindow::kNoAction or the request; buttons 1 to 4 (status, empire,
    // detail, home).
    std::int32_t sessionAction = SessionWindow::kNoAction;
    std::array<bool, 4> viewButtons{};
};

}  // namespace client
