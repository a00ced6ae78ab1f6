#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/windows/status/EmpireWindow.h"
#include "client/windows/status/ScoresWindow.h"
#include "client/windows/status/SessionWindow.h"

namespace client {

// What the session gives the status overlay every frame of the views that show
// it, and what the overlay answers: the view buttons pressed since the last
// frame (the session window's request goes straight to the session).
struct StatusFigures {
    bool scoresReceived = false;
    ScoreFigures scores;
    std::string aboveName;
    std::string belowName;
    EmpireCounts empire;
    SessionFigures session;

    // Answers: buttons 1 to 4 (status, empire, detail, home).
    std::array<bool, 4> viewButtons{};
};

}  // namespace client
