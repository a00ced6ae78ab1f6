#pragma once

// View 4: the full-screen dashboard of the session, score and empire drawn
// over the scene on every tick. Rows fade in one after another; the clickable
// row under the pointer becomes the session's status-page hit code, which the
// run state's input acts on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ingame/InGameWindow.h"

namespace client {

class ClientTheatre;
class DisplaySystem;
class GameSession;

// Status-page hit codes.
enum StatusPageHit : std::int32_t {
    kHitNone = -1,
    kHitMessages = 1,
    kHitPlayersOnline = 2,
    kHitAttempt = 3,
    kHitFriends = 4,
    kHitServerValue = 6,
    kHitAllies = 7,
};

// The 2D calls the page draws with.
class StatusCanvas {
public:
    virtual ~StatusCanvas() = default;
    virtual void Fill(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                      std::uint32_t colour) = 0;
    virtual void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint32_t colour) = 0;
    virtual void Bordered(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::uint32_t fill, std::uint32_t border) = 0;
    virtual void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2, std::uint32_t colour) = 0;
    virtual void Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
                      std::uint32_t colour) = 0;
    virtual std::int32_t TextWidth(std::string_view text) = 0;
    // A horizontal blend from `left` to `right`.
    virtual void Gradient(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::uint32_t leftColour, std::uint32_t /*rightColour*/) {
        Fill(left, top, right, bottom, leftColour);
    }
    virtual void Outline(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         std::uint32_t colour) {
        Line(left, top, right, top, colour);
        Line(right, top, right, bottom, colour);
        Line(right, bottom, left, bottom, colour);
        Line(left, bottom, left, top, colour);
    }
};

// Through the display system's queued 2D calls and its first bitmap font.
std::unique_ptr<StatusCanvas> MakeDisplayCanvas(DisplaySystem& display);

// Row flags.
inline constexpr std::uint32_t kRowSeparator = 1;
inline constexpr std::uint32_t kRowHover = 2;
inline constexpr std::uint32_t kRowUnderline = 4;

struct StatusRow {
    std::int32_t left = 0;
    float delay = 0.0f;
    std::string label;
    std::string value;
    std::uint32_t flags = 0;
    // Both measured from `left`.
    std::int32_t labelWidth = 120;
    std::int32_t valueEnd = 0;
    std::uint32_t labelColour = 0xFF006080;
    std::uint32_t valueColour = 0xFF00C0FF;
    bool hoverAllowed = false;
    std::string hoverText;
};

// What the page reads besides the session.
struct StatusPageFrame {
    std::int32_t pointerX = -1;
    std::int32_t pointerY = -1;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::uint32_t milliseconds = 0;
    // Seconds since the page was last entered: the fades' clock.
    float pageSeconds = 0.0f;
    // The world has arrived (the run state's loading progress).
    bool worldLoaded = false;
};

// The value colour `delay` seconds into the fade at page time t (white at the start).
std::uint32_t FadedColour(std::uint32_t colour, float t, float delay);
// "1st", "22nd", "11th"... of a 0-based rank; the not-placed text for -1.
std::string RankText(std::int32_t rank);
// A player's name as the world shows it (with its online mark); empty without one.
std::string PlayerDisplayName(ClientTheatre* theatre, std::int32_t player);

// Draws one row at the cursor and moves the cursor on; true when the pointer is over its hover box.
bool DrawStatusRow(StatusCanvas& canvas, const StatusRow& row, std::int32_t& cursor, float t,
                   std::int32_t screenHeight, std::int32_t pointerX, std::int32_t pointerY);
// The panel's content rectangle; with `draw` its backdrop and frame too.
PanelRect DrawPanelFrame(StatusCanvas& canvas, const PanelRect& panel, bool draw);
void DrawStatusPage(GameSession& session, StatusCanvas& canvas, const StatusPageFrame& frame);

// What the status bar at the bottom right reads besides the session.
struct StatusBarFrame {
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::uint32_t milliseconds = 0;
    std::uint64_t step = 0;
    // The run state's loading progress.
    float loadedPercent = 0.0f;
    bool settled = false;
};
// Every tick of the game: the world's loading bar until it has settled, then
// the blinking box of an announced shutdown.
void DrawStatusBar(GameSession& session, StatusCanvas& canvas, const StatusBarFrame& frame);

}  // namespace client
