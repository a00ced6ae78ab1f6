/*
 * Draws the session dashboard and the bottom-right status bar through a StatusCanvas, so the
 * layout code does not depend on how shapes reach the screen. DrawStatusPage builds a temporary
 * PageDrawer, which asks the session's windows for four panel rectangles and fills them. Rows of a
 * column share a cursor that DrawStatusRow moves down, so the order of the calls is the order on
 * screen. Hover results go into the session's PointerResults, which are reset at the start of a
 * page draw. DrawStatusBar works independently and shows either the loading bar or a shutdown box.
 */
#include "client/shell/StatusPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RunValues.h"
#include "client/shell/ScoreBlock.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/ScoresWindow.h"
#include "client/world/ClientTheatre.h"
#include "core/StepRate.h"
#include "core/TextEdit.h"

namespace client {
namespace {

// Cursor advance of a plain row; underlines and separators change it further in DrawStatusRow.
constexpr std::int32_t kRowHeight = 15;
// Screens higher than this get one extra pixel above the rows; at this height or below, the last
// session row moves up instead.
constexpr std::int32_t kTallScreen = 670;
// Below this height a separator pulls the rows together instead of spreading them.
constexpr std::int32_t kSeparatorScreen = 851;
// Text number shown where a value has not arrived yet.
constexpr std::int32_t kPlaceholder = 217;
// Text number shown in place of a player when there is none.
constexpr std::int32_t kNone = 1210;
constexpr std::uint32_t kPanelColour = 0xFF000040;
constexpr std::uint32_t kHoverBorder = 0xFF40E000;
constexpr std::uint32_t kHoverFill = 0xFF009000;
constexpr std::uint32_t kHoverIdleFill = 0xFF004000;
constexpr std::uint32_t kHoverIdleText = 0xFF00FF00;
constexpr std::uint32_t kHoveredValue = 0xFF00FFFF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kOthersColour = 0xFFFF0000;
constexpr std::uint32_t kAttemptText = 0xFF00FF00;
// Seconds between the fade starts of neighbouring rows in the score and empire panels;
// kSessionStep is the same for the session panel.
constexpr float kRowStep = 0.15f;
constexpr float kSessionStep = 0.2f;
// Counts a terminating zero as in a char array, so the strings are cut to 223 characters.
constexpr std::size_t kSetupTextChars = 224;

// Forwards to the display system, and overrides Gradient and Outline too, because the base class
// would otherwise draw a flat fill and four separate lines.
class DisplayCanvas final : public StatusCanvas {
public:
    explicit DisplayCanvas(DisplaySystem& display) : display_(display) {}
    void Fill(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t colour) override {
        display_.Rectangle(l, t, r, b, colour);
    }
    void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::uint32_t colour) override {
        display_.Line(x0, y0, x1, y1, colour);
    }
    void Bordered(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t fill,
                  std::uint32_t border) override {
        display_.BorderedRectangle(l, t, r, b, fill, border);
    }
    void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::uint32_t colour) override {
        display_.Triangle(x0, y0, x1, y1, x2, y2, colour);
    }
    void Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
              std::uint32_t colour) override {
        display_.Text(text, 0, x, y, maxWidth, colour, 0, false);
    }
    std::int32_t TextWidth(std::string_view text) override { return display_.TextWidth(text, 0, 0); }
    void Gradient(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t leftColour,
                  std::uint32_t rightColour) override {
        display_.Rectangle(l, t, r, b, leftColour, rightColour);
    }
    void Outline(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                 std::uint32_t colour) override {
        display_.Box(l, t, r, b, colour, 0);
    }

private:
    DisplaySystem& display_;
};

// Output beyond 511 characters is cut by snprintf. Arguments pass through C varargs, so callers
// must match them to the format by hand: strings as c_str(), 32-bit integers cast to long for %ld.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Player -1 means nobody. Player 5 gives "5: " and the name, and the name part is empty when there
// is no world to ask.
std::string PlayerText(ClientTheatre* theatre, std::int32_t player) {
    if (player == -1) {
        return UiText(kNone);
    }
    return Format("%-ld: %s", static_cast<long>(player), PlayerDisplayName(theatre, player).c_str());
}

void RightAligned(StatusCanvas& canvas, std::string_view text, std::int32_t right, std::int32_t y,
                  std::uint32_t colour) {
    canvas.Text(text, right - canvas.TextWidth(text), y, -1, colour);
}

// The halved width rounds down, so a 41-pixel text centred on 100 starts at 80 and its odd pixel
// falls to the right.
void Centred(StatusCanvas& canvas, std::string_view text, std::int32_t centre, std::int32_t y,
             std::uint32_t colour) {
    canvas.Text(text, centre - canvas.TextWidth(text) / 2, y, -1, colour);
}

// Lives for one draw and keeps references to the session, canvas and frame, so it must not outlast
// the call that made it.
class PageDrawer {
public:
    PageDrawer(GameSession& session, StatusCanvas& canvas, const StatusPageFrame& frame)
        : session_(session),
          canvas_(canvas),
          frame_(frame),
          theatre_(session.Theatre()),
          setup_(Setup(session)),
          connection_(session.Connection()),
          status_(session.Status()),
          pointer_(session.Views().Pointer()) {
        t_ = frame.pageSeconds;
        // Chooses between real values and the placeholder in the score rows and in the message and
        // server-value rows.
        received_ = status_.scoreBlockReceived;
    }

    void Draw() {
        // Reset before the early return below, so that a hit from the previous frame does not
        // survive when no panels are available.
        pointer_.statusHitCode = kHitNone;
        pointer_.hoveredEvent = -1;
        // The frame is one of the session's windows; without one the page has nowhere to draw.
        StatusPagePanels page;
        // The size fields are inputs and must be set before the broadcast; the panels are read
        // only after it succeeds.
        page.screenWidth = frame_.screenWidth;
        page.availableHeight = BarHeight();
        if (!session_.Windows().BroadcastStatusPage(page)) {
            return;
        }
        spacing_ = frame_.screenHeight > kTallScreen ? 1 : 0;
        // The panel order is fixed by index: 0 score, 1 session, 2 empire, 3 radar. The radar
        // passes false, so it gets its content rectangle without backdrop or frame.
        const PanelRect score = DrawPanelFrame(canvas_, page.panels[0], true);
        const PanelRect session = DrawPanelFrame(canvas_, page.panels[1], true);
        const PanelRect empire = DrawPanelFrame(canvas_, page.panels[2], true);
        const PanelRect radar = DrawPanelFrame(canvas_, page.panels[3], false);
        DrawRadar(radar);
        DrawSessionRows(session);
        DrawScoreRows(score);
        // A missing or blocked score replaces the empire figures with the attempt box in the same
        // panel.
        if (status_.noScore || status_.blocked) {
            DrawAttempt(empire);
        } else {
            DrawEmpireRows(empire);
        }
        // Reached only when the page was really drawn; the early return above skips it.
        ViewFrameDrawn(session_);
    }

private:
    // Without a front end this fills none_ with defaults and returns that, so setup_ refers to a
    // valid object in both cases. It runs from the constructor's initialiser list and therefore
    // relies on none_ being constructed already.
    const NegotiatedSession& Setup(GameSession& session) {
        if (const FrontEnd* front = frontend::Front(session)) {
            return front->Negotiated();
        }
        return none_.emplace();
    }

    // The space above the chat strip less a 4-pixel gap, the same strip plus 4 that DrawStatusBar
    // stays above.
    std::int32_t BarHeight() const { return frame_.screenHeight - ChatStripHeight(frame_.screenHeight) - 4; }
    std::string Placeholder() const { return UiText(kPlaceholder); }

    bool Row(const StatusRow& row, std::int32_t& cursor) {
        return DrawStatusRow(canvas_, row, cursor, t_, frame_.screenHeight, frame_.pointerX, frame_.pointerY);
    }
    // Writes only on a hover, so a later row that is not under the pointer leaves an earlier row's
    // code in place.
    void Hit(bool hovered, StatusPageHit code) {
        if (hovered) {
            pointer_.statusHitCode = code;
        }
    }

    // The disc is sized by the panel's height alone and sits against its left edge. A content
    // height of 200 gives a radius of 100, a centre 100 pixels in from the left and top, and a rim
    // at 98.
    void DrawRadar(const PanelRect& content) {
        const std::int32_t r = content.Height() / 2;
        const std::int32_t cx = content.left + r;
        const std::int32_t cy = content.top + r;
        const float rim = static_cast<float>(r - 2);
        constexpr std::int32_t kWedges = 64;
        // Point 64 has the angle of a full turn and rounds to the same pixel as point 0, so the
        // last wedge closes the ring.
        auto point = [&](std::int32_t i) {
            const double angle = 2.0 * std::numbers::pi * i / kWedges;
            return std::pair<std::int32_t, std::int32_t>{
                cx + static_cast<std::int32_t>(std::lround(rim * std::cos(angle))),
                cy + static_cast<std::int32_t>(std::lround(rim * std::sin(angle)))};
        };
        // The disc has to be finished before the map is drawn, or the wedges would cover it.
        for (std::int32_t i = 0; i < kWedges; ++i) {
            const auto [x0, y0] = point(i);
            const auto [x1, y1] = point(i + 1);
            canvas_.Triangle(cx, cy, x0, y0, x1, y1, 0xFF001800);
            canvas_.Line(x0, y0, x1, y1, 0xFF005800);
        }
        // The world's islands, markers and recent events over the disc.
        pointer_.hoveredEvent = -1;
        // Without a world the bare disc remains and hoveredEvent stays at -1.
        if (ClientTheatre* theatre = session_.Theatre()) {
            theatre->DrawOverviewMap(frame_.pointerX, frame_.pointerY, cx, cy, r - 2, content.top,
                                     content.right, content.Height(), pointer_.hoveredEvent);
        }
    }

    std::string GameRow() const {
        // Values above 47 are shown divided by 24 with the remainder dropped, so 50 becomes 2;
        // values from 2 to 47 are shown as they are, and 1 or less has a text without a number.
        const std::int32_t s2 = status_.sessionValue2;
        const std::string duration = s2 > 47  ? StarredText(592, {s2 / 24})
                                     : s2 > 1 ? StarredText(635, {s2})
                                              : UiText(636);
        // The two numbers go in first and the duration afterwards, so the text's stars are used up
        // in that order.
        std::string tail = StarredText(219, {setup_.gameNumber, setup_.setup.gameRowValue});
        core::ReplaceStar(tail, duration);
        std::string text = connection_.sessionName + tail;
        // The empty test protects text[0], and the cast to unsigned char is needed because toupper
        // is undefined for negative char values.
        if (!text.empty()) {
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        }
        return text.substr(0, kSetupTextChars - 1);
    }

    std::string EmpireRow() const {
        std::string text =
            Format("%-ld - %s", static_cast<long>(connection_.ownPlayer), connection_.empireName.c_str());
        if (setup_.setup.race == 0) {
            text += " " + UiText(220);
        } else if (setup_.setup.race == 1) {
            text += " (Varavu Alliance)";
        } else {
            text += " (Unknown race)";
        }
        return text;
    }

    // The table maps modes 0 to 3 to text numbers that do not follow the mode order: mode 0 gives
    // 223 and mode 1 gives 221. A mode outside the table gets text 225 instead of an out-of-range
    // read.
    std::string ServerRow() const {
        static constexpr std::int32_t kModes[] = {223, 221, 222, 224};
        const std::int32_t shown = setup_.statusPageMode;
        const std::int32_t mode = shown >= 0 && shown < 4 ? kModes[shown] : 225;
        return StarredText(216, {connection_.serverNumber}) + UiText(mode);
    }

    std::string LengthRow() const {
        const std::uint64_t now = session_.StepCount();
        const std::uint64_t start = setup_.startStamp;
        // The step counts are unsigned, so a start later than now would wrap to a huge length; it
        // counts as 0 instead. 3725 seconds come out as "1h:02m.05s".
        const long seconds = static_cast<long>((now >= start ? now - start : 0) / core::kStepsPerSecond);
        return Format("%-ldh:%02ldm.%02lds, %s", seconds / 3600, seconds / 60 % 60, seconds % 60,
                      StarredText(226, {setup_.setup.sessionNumber}).c_str());
    }

    std::int32_t PendingCount() const { return 0; }  // the world keeps no pending count yet

    void DrawSessionRows(const PanelRect& panel) {
        const StatusValues& status = status_;
        const PendingRequests& pending = session_.Lists().Pending();
        std::int32_t cursor = panel.top + 1 + spacing_;
        StatusRow row;
        row.left = panel.left;
        row.valueEnd = panel.Width();
        // Starts from a fresh StatusRow each time, so flags, colours and hover text set for one
        // row do not leak into the next. It returns the shared row, which callers may still change
        // before passing it to Row.
        auto next = [&](float delay, std::int32_t label, std::string value) -> StatusRow& {
            row = StatusRow{};
            row.left = panel.left;
            row.valueEnd = panel.Width();
            row.delay = delay;
            row.label = label > 0 ? UiText(label) : std::string();
            row.value = std::move(value);
            return row;
        };
        // Label number 0 leaves the label empty, and the literal is then put in its place.
        next(0.0f, 0, GameRow()).label = "Game:";
        Row(row, cursor);
        Row(next(kSessionStep, 202, EmpireRow()), cursor);
        Row(next(2 * kSessionStep, 203, ServerRow()), cursor);
        next(3 * kSessionStep, 204, LengthRow()).flags = kRowSeparator;
        Row(row, cursor);
        // Starts as an empty string, so it is valid text even before the world writes to it.
        char gameTime[64] = "";
        if (theatre_ != nullptr) {
            theatre_->FormatGameTime(gameTime, sizeof gameTime);
        }
        Row(next(4 * kSessionStep, 205, theatre_ != nullptr ? gameTime : Placeholder()), cursor);

        const std::int32_t online = status.onlinePlayers;
        // One player has a text of its own; other counts fill the star in text 232.
        next(5 * kSessionStep, 206, online == 1 ? UiText(233) : StarredText(232, {online}));
        // A pending list request switches off the hover here and on the friends and allies rows,
        // so no second one can be picked from them meanwhile.
        Hoverable(row, online >= 2 && !pending.listRequestPending, 235);
        // Row returns false until the row's delay has passed, here 5 * 0.2 = 1 second, so a row
        // whose value is not visible yet cannot be hit.
        Hit(Row(row, cursor), kHitPlayersOnline);

        const std::int32_t waiting = status.waitingMessages;
        next(6 * kSessionStep, 207,
             !received_     ? Placeholder()
             : waiting == 1 ? UiText(1287)
                            : StarredText(234, {waiting}));
        // Needs a received block as well as a count, because the row shows the placeholder until
        // then.
        Hoverable(row, received_ && waiting >= 1 && !pending.nextMessagePending, 311);
        Hit(Row(row, cursor), kHitMessages);

        const Standing& friends = status.standings[0];
        next(7 * kSessionStep, 208, StarredText(236, {friends.position, friends.fieldSize}));
        // A position below 1 leaves the row as plain text that cannot be hit.
        Hoverable(row, friends.position >= 1 && !pending.listRequestPending, 1203);
        Hit(Row(row, cursor), kHitFriends);

        const Standing& allies = status.standings[1];
        next(8 * kSessionStep, 209, StarredText(237, {allies.position, allies.fieldSize}));
        Hoverable(row, allies.position >= 1 && !pending.listRequestPending, 1204);
        Hit(Row(row, cursor), kHitAllies);

        next(9 * kSessionStep, 210, Placeholder());
        // While the block is outstanding or a view change is pending, the row keeps the
        // placeholder and no hover flag, so Hit below receives false.
        if (received_ && !session_.Views().ChangePending()) {
            const std::int32_t v = status.serverValues[0];
            // The values -1 and 1 have texts of their own; others, 0 included, are filled into
            // text 1288.
            std::string text = v == -1 ? UiText(218) : v == 1 ? UiText(1289) : StarredText(1288, {v});
            const std::int32_t p = PendingCount();
            if (p == 1) {
                text += UiText(1291);
            } else if (p > 1) {
                text += StarredText(1290, {p});
            } else if (frame_.worldLoaded) {
                text += UiText(304);
            } else {
                text += " " + UiText(303);
            }
            row.value = text;
            Hoverable(row, p > 0, 239);
        }
        Hit(Row(row, cursor), kHitServerValue);

        // The normal state, replaced below only when a shutdown has both a time left and a reason.
        next(10 * kSessionStep, 211, UiText(213)).valueColour = 0xFF40F000;
        const std::int32_t minutes = status.shutdownMinutes;
        if (minutes > 0 && status.shutdownReason != 0) {
            // The c_str() pointers lead into temporaries that live until this statement ends, so
            // the formatting has to stay within it. With 5 minutes left the number is shown; 1 or
            // 2 use text 214.
            row.value =
                Format("%s: %s", minutes > 2 ? StarredText(215, {minutes}).c_str() : UiText(214).c_str(),
                       GameSession::ErrorText(status.shutdownReason));
            if (status.downtime > 0) {
                row.value += Format(" (est. downtime %-ld minute%s)", static_cast<long>(status.downtime),
                                    status.downtime == 1 ? "" : "s");
            }
            // Bit 0x200 flips every 512 milliseconds, so the colour alternates between red and
            // yellow-green about once a second.
            row.valueColour = (frame_.milliseconds & 0x200u) != 0 ? 0xFFFF0000 : 0xFFB0FF00;
        }
        Row(row, cursor);

        Row(next(
                11 * kSessionStep, 212,
                Format("#%-ld, %s", static_cast<long>(setup_.valueBeforeDate), setup_.setupDateText.c_str())),
            cursor);
        // Low screens take back 4 pixels so that the last row sits closer to the one above.
        if (frame_.screenHeight <= kTallScreen) {
            cursor -= 4;
        }
        Row(next(12 * kSessionStep, 0, setup_.statusPageText.substr(0, kSetupTextChars - 1)), cursor);
    }

    // Sets the hover flag even when hovering is not allowed. DrawStatusRow asks for both, so a
    // disallowed row is drawn as ordinary fading text and returns false.
    static void Hoverable(StatusRow& row, bool allowed, std::int32_t text) {
        row.flags |= kRowHover;
        row.hoverAllowed = allowed;
        row.hoverText = UiText(text);
    }

    void DrawScoreRows(const PanelRect& panel) {
        const ScoreBlock& block = session_.Scores();
        // Grows by a quarter of the width beyond 800: 115 pixels at 800, 235 at 1280.
        const std::int32_t labelWidth = (frame_.screenWidth - 800) / 2 / 2 + 115;
        std::int32_t cursor = panel.top + 1 + spacing_;
        float delay = 0.0f;
        // Draws a row and moves the delay on by kRowStep, so the call order also sets the fade
        // order. The value is built even before the score block has arrived, but is then replaced
        // by the placeholder unless `always` is set.
        auto row = [&](std::int32_t label, std::string value, std::uint32_t flags = 0, bool always = false) {
            StatusRow r;
            r.left = panel.left;
            r.valueEnd = panel.Width();
            r.labelWidth = labelWidth;
            r.delay = delay;
            r.label = UiText(label);
            r.value = received_ || always ? std::move(value) : Placeholder();
            r.flags = flags;
            Row(r, cursor);
            delay += kRowStep;
        };
        const std::int32_t rank = block.Place();
        row(240, Format("%-ld", static_cast<long>(block.Score())));
        row(241, Format("%-ld", static_cast<long>(block.HighestScore())), kRowSeparator);
        row(242, RankText(rank));
        const std::int32_t above = block.PlayerAbove();
        // Rank 0 is the first place, so nobody is shown above it whatever PlayerAbove returns.
        row(243, rank != 0 && above != -1 ? PlayerText(theatre_, above) : UiText(kNone));
        row(244, PlayerText(theatre_, block.PlayerBelow()), kRowSeparator);
        row(245, StarredText(253, {static_cast<std::int32_t>(block.AttacksWon()), block.AttacksWonToday()}));
        row(246,
            StarredText(254, {static_cast<std::int32_t>(block.AttacksHeld()), block.AttacksHeldToday()}));
        row(247, StarredText(255, {block.BalanceFirst(), block.BalanceSecond()}));
        const std::int32_t lost = block.StreakLost();
        const std::int32_t streak = block.Streak();
        // With no losses only the streak is shown, one loss has its own wording, and other counts
        // fill both numbers.
        row(248, lost == 0   ? StarredText(256, {streak})
                 : lost == 1 ? StarredText(1292, {streak})
                             : StarredText(1293, {streak, lost}));
        row(249, PlayerText(theatre_, block.LastAttacker()), kRowSeparator);
        // Stays 0 without a world, so the test for agents > 0 below guards both the division and
        // the use of theatre_.
        const std::int32_t agents = theatre_ != nullptr ? theatre_->AgentTotal() : 0;
        std::string objects = UiText(kNone);
        if (agents > 0) {
            // With 30 listed out of 120 agents this is 25.0.
            const double share = 100.0 * theatre_->OwnListed() / agents;
            objects = Format("%-ld, %s %-.1f%%",
                             static_cast<long>(received_ ? block.Objects() : setup_.setup.expectedObjects),
                             UiText(257).c_str(), share);
        }
        // Passed with `always` because before the score block arrives the text already holds the
        // expected count from the set-up.
        row(250, objects, 0, true);
        const std::int32_t islands = block.Islands();
        const std::int32_t total = setup_.setup.statusTotal;
        // A total of 0 gives 0.0 instead of a division by zero. The factor 100.0 makes the
        // arithmetic floating point, so 5 of 40 gives 12.5.
        const double islandShare = total != 0 ? 100.0 * islands / total : 0.0;
        row(251, Format("%-ld of %-ld (%-.1f%% of total)", static_cast<long>(islands),
                        static_cast<long>(total), islandShare));
    }

    // Takes the empire panel's place and lays everything out downwards from its top. With
    // panel.top at 100 the heading is at 120, the four lines at 152 to 188, the button at 229 and
    // the result line at 248.
    void DrawAttempt(const PanelRect& panel) {
        const StatusValues& status = status_;
        const std::int32_t centre = (panel.left + panel.right) / 2;
        const std::int32_t top = panel.top + 20;
        // When both conditions hold, the missing score decides the heading.
        Centred(canvas_, UiText(status.noScore ? 305 : 306), centre, top, kAttemptText);
        std::int32_t y = top + 32;
        for (const std::int32_t text : {307, 308, 309, 310}) {
            Centred(canvas_, UiText(text), centre, y, kAttemptText);
            y += 12;
        }
        // Steps back to the last text line and then 41 pixels down. It is worked out even when the
        // button is hidden, because the result line below is placed from it.
        const std::int32_t buttonTop = y - 12 + 41;
        if (!status.attemptsExhausted) {
            const PanelRect button{centre - 40, buttonTop, centre + 40, buttonTop + 14};
            const bool hovered = button.Contains(frame_.pointerX, frame_.pointerY);
            if (hovered) {
                pointer_.statusHitCode = kHitAttempt;
            }
            canvas_.Bordered(button.left, button.top, button.right, button.bottom,
                             hovered ? 0xFF606000 : 0xFF003000,
                             status.attemptPending ? 0xFF408000 : 0xFF80F000);
            Centred(canvas_, status.attemptPending ? Placeholder() : UiText(302), centre, button.top + 1,
                    kAttemptText);
        }
        // Codes below 100 share text 6; from 100 up the code is looked up as an error text.
        const std::string result = status.attemptResult < 100
                                       ? UiText(6)
                                       : std::string(GameSession::ErrorText(status.attemptResult));
        const std::string line =
            Format("Attempts: %ld: %s", static_cast<long>(status.attemptCount), result.c_str())
                .substr(0, 127);
        Centred(canvas_, line, centre, buttonTop + 19, 0xFF009050);
    }

    // The count starts at 0, which is also the answer when there is no world.
    std::int32_t Count(std::int32_t kind, bool own) const {
        std::int32_t count = 0;
        if (theatre_ != nullptr) {
            theatre_->GetAgentCountByGroup(kind, own, count);
        }
        return count;
    }

    void DrawEmpireRows(const PanelRect& panel) {
        std::int32_t cursor = panel.top + 1 + spacing_;
        // The first column takes two thirds and the second the rest by subtraction, so rounding
        // loses no pixel: 301 splits into 200 and 101.
        const std::int32_t firstEnd = panel.Width() * 2 / 3;
        const std::int32_t secondEnd = panel.Width() - firstEnd;
        float delay = 0.0f;
        // Draws two rows side by side at the same height and with the same delay.
        auto pair = [&](std::int32_t label, std::string own, std::string others, std::uint32_t flags) {
            StatusRow first;
            first.left = panel.left;
            first.valueEnd = firstEnd;
            first.delay = delay;
            first.label = label > 0 ? UiText(label) : std::string();
            first.value = std::move(own);
            first.flags = flags;
            // The second column starts from a copy taken before the first row moves the cursor.
            // Its own advance is dropped, or each pair would take up two lines.
            std::int32_t second = cursor;
            Row(first, cursor);
            StatusRow next;
            next.left = panel.left + firstEnd;
            // There is no label in this column, so the label width acts as a small indent before
            // the value.
            next.labelWidth = 8;
            next.valueEnd = secondEnd;
            next.delay = delay;
            next.value = std::move(others);
            next.labelColour = first.valueColour;
            next.valueColour = kOthersColour;
            Row(next, second);
            delay += kRowStep;
        };
        auto number = [](std::int32_t value) { return Format("%-ld", static_cast<long>(value)); };
        pair(0, UiText(274), UiText(275), kRowUnderline);
        pair(276, number(Count(1, true)), number(Count(1, false)), 0);
        pair(277, number(Count(2, true)), number(Count(2, false)), 0);
        pair(278, number(theatre_ != nullptr ? theatre_->OwnListed() : 0),
             number(theatre_ != nullptr ? theatre_->OwnCounted() : 0), 0);
        // Kind 4 is shown above kind 3, so the kind numbers do not follow the row order.
        pair(279, number(Count(4, true)), number(Count(4, false)), 0);
        pair(280, number(Count(3, true)), number(Count(3, false)), 0);
        std::int32_t own = 0;
        std::int32_t foreign = 0;
        std::int32_t unowned = 0;
        if (theatre_ != nullptr) {
            theatre_->GetIslandCounts(own, foreign, unowned);
        }
        // Uses the first column's width and takes its own start time, so these rows begin fading
        // together with the top of the panel instead of after the pairs.
        auto single = [&](std::int32_t label, std::int32_t value, float at, std::uint32_t flags) {
            StatusRow r;
            r.left = panel.left;
            r.valueEnd = firstEnd;
            r.delay = at;
            r.label = UiText(label);
            r.value = number(value);
            r.flags = flags;
            Row(r, cursor);
        };
        single(281, Count(5, false), 0.0f, kRowSeparator);
        cursor += 2;
        single(282, own, 0.0f, 0);
        single(283, foreign, 0.2f, 0);
        single(284, unowned, 0.4f, 0);
    }

    GameSession& session_;
    StatusCanvas& canvas_;
    const StatusPageFrame& frame_;
    // Null when there is no world; each use checks it first.
    ClientTheatre* theatre_;
    // What the page reads of the negotiated set-up; its defaults without a front end.
    std::optional<NegotiatedSession> none_;
    // Must stay declared after none_: members are constructed in declaration order, and Setup may
    // fill none_ while this reference is being bound.
    const NegotiatedSession& setup_;
    const ConnectionValues& connection_;
    const StatusValues& status_;
    PointerResults& pointer_;
    float t_ = 0.0f;
    bool received_ = false;
    // Set in Draw before any rows are placed.
    std::int32_t spacing_ = 0;
};

}  // namespace

// The caller owns the canvas, which holds just a reference, so the display system must outlive it.
std::unique_ptr<StatusCanvas> MakeDisplayCanvas(DisplaySystem& display) {
    return std::make_unique<DisplayCanvas>(display);
}

// Blends red, green and blue from white to the target over one second and keeps the alpha as
// given. Halfway through, a channel of 0x00 is at 128 while one of 0xFF stays at 255. From one
// second on, the target colour is held.
std::uint32_t FadedColour(std::uint32_t colour, float t, float delay) {
    const float u = std::min(t - delay, 1.0f);
    std::uint32_t out = colour & 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        const float value = static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
        const float channel = u * (value - 1.0f) + 1.0f;
        // Also covers a time before the delay, where the blend would go above 255: the result is
        // then plain white.
        const long level = std::clamp(std::lround(channel * 255.0f), 0L, 255L);
        out |= static_cast<std::uint32_t>(level) << shift;
    }
    return out;
}

std::string RankText(std::int32_t rank) {
    if (rank == -1) {
        return UiText(1771);
    }
    // Widened before adding 1 so that the largest 32-bit rank cannot overflow. Rank 21 becomes
    // place 22.
    const std::int64_t place = static_cast<std::int64_t>(rank) + 1;
    return std::to_string(place) + UiText(OrdinalSuffixText(place));
}

// Draws the label and lines and moves the cursor before looking at the delay. The page layout is
// therefore complete from the first frame, and only the values appear one after another.
bool DrawStatusRow(StatusCanvas& canvas, const StatusRow& row, std::int32_t& cursor, float t,
                   std::int32_t screenHeight, std::int32_t pointerX, std::int32_t pointerY) {
    // Kept because the cursor moves on before the value and hover box are drawn at the row's own
    // height.
    const std::int32_t top = cursor;
    const std::int32_t valueRight = row.left + row.valueEnd;
    if (!row.label.empty()) {
        RightAligned(canvas, row.label, row.left + row.labelWidth, top, row.labelColour);
    }
    cursor += kRowHeight;
    // For a row at 100 the line is at 114 and the next row starts at 117.
    if ((row.flags & kRowUnderline) != 0) {
        canvas.Line(row.left, cursor - 1, valueRight, cursor - 1, row.valueColour);
        cursor += 2;
    }
    if ((row.flags & kRowSeparator) != 0) {
        // For a row at 100 on a tall screen, the line is at 118 and the next row at 121. On a
        // compact one both are at 113.
        const std::int32_t step = screenHeight < kSeparatorScreen ? -1 : 3;
        cursor += step;
        // On compact screens the rows close up: the line keeps clear of the next row's letters.
        const std::int32_t lineY = step < 0 ? cursor - 1 : cursor;
        canvas.Line(row.left, lineY, valueRight, lineY, row.labelColour);
        cursor += step;
    }
    if (t < row.delay) {
        return false;
    }
    const std::int32_t valueLeft = row.left + row.labelWidth + 4;
    // Counted from valueLeft, so the text ends at valueEnd: with an end of 300 and a label width
    // of 120 it starts at 124 and has 176 pixels.
    const std::int32_t valueWidth = row.valueEnd - row.labelWidth - 4;
    if ((row.flags & kRowHover) != 0 && row.hoverAllowed) {
        // The pointer test includes both edges, so a row at 100 answers from 100 to 112. The
        // closest following row starts at 113, so neighbouring boxes in a column do not overlap.
        const PanelRect box{row.left + row.labelWidth + 2, top, valueRight, top + 12};
        const bool hovered =
            pointerX >= box.left && pointerX <= box.right && pointerY >= box.top && pointerY <= box.bottom;
        canvas.Bordered(box.left, box.top, box.right, box.bottom + 1, hovered ? kHoverFill : kHoverIdleFill,
                        kHoverBorder);
        RightAligned(canvas, row.hoverText, box.right - 2, top, hovered ? kWhite : kHoverIdleText);
        // An active hover row uses fixed colours and skips the fade.
        canvas.Text(row.value, valueLeft, top, valueWidth, hovered ? kHoveredValue : kHoverIdleText);
        return hovered;
    }
    canvas.Text(row.value, valueLeft, top, valueWidth, FadedColour(row.valueColour, t, row.delay));
    return false;
}

// Insets the panel by 26 pixels at the top and 6 on the other sides, so 0, 0, 300, 200 gives 6,
// 26, 294, 194. The edge lines stop two pixels short of the corners, and the result is the same
// whether or not anything is drawn.
PanelRect DrawPanelFrame(StatusCanvas& canvas, const PanelRect& panel, bool draw) {
    const PanelRect content{panel.left + 6, panel.top + 26, panel.right - 6, panel.bottom - 6};
    if (draw) {
        canvas.Fill(content.left + 1, content.top + 1, content.right - 1, content.bottom - 1, kPanelColour);
        canvas.Line(content.left + 2, content.top, content.right - 2, content.top, kPanelColour);
        canvas.Line(content.left, content.top + 2, content.left, content.bottom - 2, kPanelColour);
        canvas.Line(content.right, content.top + 2, content.right, content.bottom - 2, kPanelColour);
    }
    return content;
}

// The drawer lasts for this one statement; what carries over between frames lives in the session.
void DrawStatusPage(GameSession& session, StatusCanvas& canvas, const StatusPageFrame& frame) {
    PageDrawer(session, canvas, frame).Draw();
}

// Until the world has settled this draws the loading bar and returns, so an announced shutdown
// does not appear here during loading.
void DrawStatusBar(GameSession& session, StatusCanvas& canvas, const StatusBarFrame& frame) {
    const StatusValues& status = session.Status();
    const SessionViews& views = session.Views();
    const std::int32_t outerStrip = ChatStripHeight(frame.screenHeight) + 4;
    if (!frame.settled) {
        constexpr std::int32_t kWidth = 220;
        constexpr std::int32_t kHeight = 15;
        // Leaves 2 pixels to the right of and below the 220 by 15 bar: on a 1024 by 768 screen it
        // starts at 802, 751.
        std::int32_t x = frame.screenWidth - 222;
        std::int32_t y = frame.screenHeight - 17;
        // Without a first session window the bar moves above the chat strip, and on the status
        // view another 8 pixels up and left.
        if (!views.FirstSessionWindow()) {
            y -= outerStrip;
            if (views.Current() == kViewStatus) {
                y -= 8;
                x -= 8;
            }
        }
        // Keeps the filled part within the outline and the printed number within three digits.
        const float percent = std::clamp(frame.loadedPercent, 0.0f, 100.0f);
        canvas.Fill(x, y, x + kWidth, y + kHeight, 0xFF002000u);
        // The gradient spans just the filled part, 110 pixels at 50 percent, so its right-hand
        // colour stays at the leading edge.
        canvas.Gradient(x, y, x + static_cast<std::int32_t>(kWidth * percent / 100.0f), y + kHeight,
                        0xA0202020u, 0xA098F098u);
        canvas.Outline(x, y, x + kWidth, y + kHeight, 0xFF00A070u);
        if (percent < 100.0f) {
            std::string text = UiText(1773);
            // A text without a star is shown unchanged. The number is rounded, so 41.6 is shown as
            // 42.
            if (const std::size_t star = text.find('*'); star != std::string::npos) {
                char number[16];
                std::snprintf(number, sizeof number, "%.0f", static_cast<double>(percent));
                text.replace(star, 1, number);
            }
            // The text flickers while the world is still arriving.
            const std::uint32_t colour = (frame.milliseconds & 0x200u) != 0 ? 0xFFFFFFFFu : 0xFFFFFF00u;
            canvas.Text(text, x + 3, y + 1, -1, colour);
        } else {
            canvas.Text(UiText(1774), x + 3, y + 1, -1, 0xFF00FF00u);
        }
        return;
    }
    const std::int32_t minutes = status.shutdownMinutes;
    // Bits 6 and 7 of the step make the box blink: in every 256 steps it is hidden for the first
    // 64 and shown for the other 192.
    if (minutes < 1 || status.shutdownReason == 0 || (frame.step & 0xC0u) == 0) {
        return;
    }
    char text[224];
    // The same limit as on the status page: below 3 minutes the wording replaces the number. Both
    // forms are cut to fit the buffer.
    if (minutes < 3) {
        std::snprintf(text, sizeof text, "Warning: SHUTDOWN IS IMMINENT: %s",
                      GameSession::ErrorText(status.shutdownReason));
    } else {
        std::snprintf(text, sizeof text, "Server shutdown in about %ld minute%s: %s",
                      static_cast<long>(minutes), minutes == 1 ? "" : "s",
                      GameSession::ErrorText(status.shutdownReason));
    }
    // The box is 15 pixels high and ends 16 above the chat strip and its gap.
    const std::int32_t top = frame.screenHeight - outerStrip - 31;
    canvas.Bordered(frame.screenWidth - 300, top, frame.screenWidth - 16,
                    frame.screenHeight - outerStrip - 16, 0xFF903000u, 0xFFFF8000u);
    // Starts 3 pixels inside the box, and the width limit of 278 leaves 3 pixels at the right as
    // well.
    canvas.Text(text, frame.screenWidth - 297, top + 1, 278, 0xFFFFFF00u);
}

// The returned pointer may lead into the local buffer, so the name is copied into a string before
// the function ends. A null result becomes an empty string.
std::string PlayerDisplayName(ClientTheatre* theatre, std::int32_t player) {
    char name[64] = "";
    const char* shown =
        theatre != nullptr ? theatre->GetPlayerDisplayName(player, name, sizeof name) : nullptr;
    return shown != nullptr ? std::string(shown) : std::string();
}

}  // namespace client
