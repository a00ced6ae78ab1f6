// The information lines of one own object: what it does, carries and builds,
// read from its four server variables every frame.
#include <array>
#include <bit>
#include <cstdio>

#include "client/orders/PieBuildQueue.h"
#include "client/orders/PieCanvas.h"
#include "client/orders/PieManager.h"
#include "client/orders/PieServerValues.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/MotionController.h"
#include "core/Helpers.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

// Colours hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, the layout
// ResourceColour builds. The top byte is 0xc0 here, where the per-state backgrounds below use
// 0xff.
constexpr std::uint32_t kBackground = 0xc0003000u;
constexpr std::uint32_t kTextColour = 0xff00c060u;
// Row height and row pitch in one: rows start at y, y + 13, y + 26 and y + 39. A caller that
// stacks rows must use this step, or the boxes of DrawInfoLine overlap.
constexpr std::int32_t kLine = 13;

// These are text ids, not the texts; Text() looks them up in the language slot of the attached
// world.
constexpr std::int32_t kTextWaiting = 8;
constexpr std::int32_t kTextUnknown = 218;
constexpr std::int32_t kTextYes = 323;
constexpr std::int32_t kTextNo = 324;
constexpr std::int32_t kTextUnknownState = 1365;
constexpr std::int32_t kTextNoNews = 1349;
constexpr std::int32_t kTextNoWork = 1377;
constexpr std::int32_t kTextWorkCount = 1385;
constexpr std::int32_t kTextNoCargo = 1401;
constexpr std::int32_t kTextCargoCount = 1400;
constexpr std::int32_t kTextCurrentItem = 1402;
constexpr std::int32_t kTextNextItem = 1403;
constexpr std::int32_t kTextFurtherItems = 1404;
constexpr std::int32_t kTextQueueIdle = 1426;
constexpr std::int32_t kTextNone = 1210;
constexpr std::int32_t kTextTarget = 1379;
constexpr std::int32_t kTextNoTarget = 1380;

// One row of a state table: the text id, then the two colours in the order DrawInfoLine takes
// them.
struct Look {
    std::int32_t text;
    std::uint32_t background;
    std::uint32_t colour;
};

// Behaviour states 0..7; 8..15 read as state 7's look.
constexpr Look kBehaviour[] = {
    {767, 0xff005020u, 0xffc0f000u}, {768, 0xff400000u, 0xfff02000u},  {1129, 0xff400000u, 0xfff02000u},
    {769, 0xff400000u, 0xfff02000u}, {770, 0xff000040u, 0xff00ffffu},  {771, 0xff803800u, 0xfff09000u},
    {772, 0xff803800u, 0xfff09000u}, {1365, 0xff100040u, 0xff3000f0u},
};

// With the millisecond clock this is a blink that needs no stored state. Bit 0x200 flips every 512
// ms, so a full cycle takes 1024 ms; 0x100 blinks twice as fast and 0x400 half as fast.
bool Bit(std::uint32_t now, std::uint32_t bit) {
    return (now & bit) != 0;
}

std::string Joined(const std::string& a, const std::string& b) {
    return a + " " + b;
}

bool IsFuelFull(const Agent& agent, std::int32_t resource) {
    return agent.IsResourceFull(resource);
}

}  // namespace

// The box is 202 wide and the text starts 2 in with a width of 200, so both end at x + 202. The
// box is painted first because the text lies on it; anything else on the row, such as the resource
// bars, must be drawn after this call.
void PieManager::DrawInfoLine(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                              std::uint32_t background, std::uint32_t colour) {
    canvas.Rectangle(x, y, x + 202, y + kLine, background, 0);
    canvas.Text(text, 0, x + 2, y, 200, colour);
}

// Picks the row's look by the low four bits of the state, then adjusts two states: 2 adds an
// island's name and 4 blinks. The island argument has no effect in other states.
void PieManager::DrawBehaviourLine(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t state,
                                   std::int32_t island) {
    // Callers may pass a whole server variable, since the mask drops the higher bits: 0x1f3
    // becomes 3. It also makes a negative value 0 to 15, and the cap at 7 then keeps the index
    // inside the eight rows of kBehaviour.
    state &= 0xf;
    const Look& look = kBehaviour[std::min<std::int32_t>(state, 7)];
    std::string text = Text(look.text);
    std::uint32_t background = look.background;
    if (state == 2) {
        // Both a missing world and an island that is not found end in the unknown text, so the row
        // is still drawn.
        const Island* target = world_ != nullptr ? world_->GetIsland(island) : nullptr;
        text =
            Text(look.text) + ": " + (target != nullptr ? std::string(target->Name()) : Text(kTextUnknown));
    } else if (state == 4) {
        // The first colour equals the table's background for state 4, so the row alternates
        // between its normal look and a redder one every 512 ms.
        background = Bit(platform::clock().MilliTime(), 0x200) ? 0xff000040u : 0xff300060u;
    }
    DrawInfoLine(canvas, x, y, text, background, look.colour);
}

// Uses the same text id and colours as the last row of kBehaviour, so a variable that could not be
// read looks like an unrecognised state.
void PieManager::DrawUnknownLine(PieCanvas& canvas, std::int32_t x, std::int32_t y) {
    DrawInfoLine(canvas, x, y, Text(kTextUnknownState), 0xff100040u, 0xff3000f0u);
}

// Shown when variable 0 cannot be read, to keep that case apart from a variable that was read with
// no bits set.
void PieManager::DrawNoNewsLine(PieCanvas& canvas, std::int32_t x, std::int32_t y) {
    const bool dark = Bit(platform::clock().MilliTime(), 0x100);
    DrawInfoLine(canvas, x, y, Text(kTextNoNews), dark ? 0xff400000u : 0xff800000u, 0xffffff00u);
}

// Draws one small bar per resource at the right end of a row whose box is already painted. A bar
// has three cases: bit set and running (fills upwards), cargo bit set with nothing held (blinks),
// and bit clear (solid or black).
void PieManager::DrawResourceBars(PieCanvas& canvas, Agent& agent, std::int32_t x, std::int32_t y,
                                  std::int32_t pointerX, std::int32_t pointerY, std::uint32_t bits,
                                  bool cargo) {
    const std::uint32_t now = platform::clock().MilliTime();
    // The clock in steps of 256 ms counts 0 to 15, capped at the bar height of 10. The fill climbs
    // for 2560 ms, stays full for steps 10 to 15 and starts again after 4096 ms.
    const std::int32_t rise = std::min<std::int32_t>(static_cast<std::int32_t>((now >> 8) & 15), 10);
    bool hovered = false;
    for (std::int32_t i = 0; i < kResourceCount; ++i) {
        // Bars are 5 wide and 6 apart: index 0 covers x + 166 to x + 171, and index 5 covers x +
        // 196 to x + 201, just inside the 202 wide box.
        const std::int32_t left = x + 166 + 6 * i;
        const std::uint32_t colour = ResourceColour(i);
        const bool set = (bits & (1u << i)) != 0;
        float amount = 0.0f;
        float capacity = 0.0f;
        // A failed read counts the same as an amount of zero. The result only matters for a set
        // bit on the cargo row.
        const bool holds = agent.GetResource(i, amount, capacity) && amount != 0.0f;
        if (set && (!cargo || holds)) {
            canvas.Rectangle(left, y + 2, left + 5, y + 12, 0xff000000u, 0);
            // The fill is anchored at the bottom and covers the black bar drawn before it. At rise
            // 4 it spans y + 8 to y + 12, and at rise 0 it has no height.
            canvas.Rectangle(left, y + 12 - rise, left + 5, y + 12, colour, 0);
        } else if (set) {
            // The cargo bit is set but the object holds none of this resource, so the whole bar
            // blinks instead of filling.
            canvas.Rectangle(left, y + 2, left + 5, y + 12, Bit(now, 0x200) ? colour : 0xff000000u, 0);
        } else {
            // With the bit clear, a bar is coloured only on the work row and only when the
            // object's store of that resource is full; on the cargo row it stays black.
            const bool full = !cargo && IsFuelFull(agent, i);
            canvas.Rectangle(left, y + 2, left + 5, y + 12, full ? colour : 0xff000000u, 0);
        }
        // The flag limits each row to one hover text.
        if (!hovered && PointerInside(pointerX, pointerY, left, y + 2, left + 5, y + 12)) {
            hovered = true;
            canvas.HoverText(pointerX + 4, y, ResourceName(i));
        }
    }
}

// Reads variable 0, and has three outcomes: no news, a grey row for no bits, or a count with the
// bars drawn over the row.
void PieManager::DrawWorkBitsLine(PieCanvas& canvas, Agent& agent, std::int32_t x, std::int32_t y,
                                  std::int32_t pointerX, std::int32_t pointerY) {
    std::int32_t value = 0;
    if (!ReadServerInt(&agent, 0, value)) {
        DrawNoNewsLine(canvas, x, y);
        return;
    }
    // The work bits are 18 to 23 of variable 0, one per resource. 0x140000 has bits 18 and 20 set,
    // which gives 0b101: a count of 2, and bars 0 and 2 running. The mask also removes the sign
    // bits that the shift brings in for a negative value.
    const auto bits = static_cast<std::uint32_t>(value >> 18) & 0x3fu;
    if (bits == 0) {
        DrawInfoLine(canvas, x, y, Text(kTextNoWork), 0xff404040u, 0xffa0a0a0u);
        return;
    }
    DrawInfoLine(canvas, x, y, Joined(Text(kTextWorkCount), std::to_string(std::popcount(bits))), 0xff004000u,
                 0xff00a040u);
    // Must follow DrawInfoLine, whose box would otherwise paint over the bars.
    DrawResourceBars(canvas, agent, x, y, pointerX, pointerY, bits, false);
}

// The counterpart of DrawWorkBitsLine for another field of the same variable; it passes cargo as
// true, so a set bit with nothing held blinks.
void PieManager::DrawCargoBitsLine(PieCanvas& canvas, Agent& agent, std::int32_t x, std::int32_t y,
                                   std::int32_t pointerX, std::int32_t pointerY) {
    std::int32_t value = 0;
    if (!ReadServerInt(&agent, 0, value)) {
        DrawNoNewsLine(canvas, x, y);
        return;
    }
    // The cargo bits are 6 to 11 of variable 0: 0x240 has bits 6 and 9 set, which gives 0b1001, a
    // count of 2 and resources 0 and 3.
    const auto bits = static_cast<std::uint32_t>(value >> 6) & 0x3fu;
    if (bits == 0) {
        DrawInfoLine(canvas, x, y, Text(kTextNoCargo), 0xff404040u, 0xffa0a0a0u);
        return;
    }
    DrawInfoLine(canvas, x, y, Joined(Text(kTextCargoCount), std::to_string(std::popcount(bits))),
                 0xff004000u, 0xff00a040u);
    DrawResourceBars(canvas, agent, x, y, pointerX, pointerY, bits, true);
}

// Decodes the queue from all four server variables and draws three rows with a button under them.
// It also leaves two values for later input in drawn_: the hit code when the button reports the
// pointer, and the height for the construction panel.
void PieManager::DrawBuildQueueLines(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                                     std::int32_t pointerY, Agent& agent, bool shortQueue,
                                     std::int32_t button) {
    std::array<float, 4> values{};
    bool arrived = true;
    for (std::int32_t i = 0; i < 4; ++i) {
        // GetSVAR stands to the left of the && so that it runs for every variable even after one
        // has failed; arrived ends up true only if all four were read.
        arrived = agent.GetSVAR(i, values[static_cast<std::size_t>(i)]) && arrived;
    }
    BuildQueue queue;
    (void)DecodeBuildQueue(values, arrived, shortQueue, queue);  // unreadable: an empty queue
    const MalClassTable* classes = world_ != nullptr ? &world_->ClassTable() : nullptr;
    // These two texts stay when the slot's code is 0: idle for the current item, none for the next
    // one.
    std::string current = Text(kTextQueueIdle);
    std::string next = Text(kTextNone);
    if (queue.codes[0] != 0) {
        (void)ConstructionItemName(classes, queue.codes[0], current);
    }
    if (queue.codes[1] != 0) {
        (void)ConstructionItemName(classes, queue.codes[1], next);
    }
    // The count from slot 1 on includes the next item, which has its own row, so one is taken off:
    // 3 become 2. The guard keeps an empty rest at 0 instead of -1.
    std::int32_t further = queue.CountFrom(1);
    further -= further > 0 ? 1 : 0;
    DrawInfoLine(canvas, x, y, Joined(Text(kTextCurrentItem), current), kBackground, kTextColour);
    DrawInfoLine(canvas, x, y + kLine, Joined(Text(kTextNextItem), next), kBackground, kTextColour);
    DrawInfoLine(canvas, x, y + 2 * kLine, Joined(Text(kTextFurtherItems), std::to_string(further)),
                 kBackground, kTextColour);
    // The three rows end at y + 39, so y + 40 leaves one pixel between. The hit code is what
    // SpecialHit later turns into a call of ShowConstructionPanel.
    if (DrawButton(canvas, Text(button), x, y + 40, pointerX, pointerY, true,
                   constructionPanel_->IsShown())) {
        drawn_.hitCode = kHitConstruction;
    }
    // Written on each draw, so that ShowConstructionPanel can place the panel level with the
    // button.
    drawn_.constructionPanelY = y + 40;
}

// The mask selects a field of variable 1 and aiming is the value, still in place, that means there
// is a target. With mask 0xc and aiming 4, a variable of 6 matches (6 & 0xc is 4) and 8 does not.
void PieManager::DrawTargetLine(PieCanvas& canvas, Agent& agent, std::int32_t x, std::int32_t y,
                                std::int32_t mask, std::int32_t aiming) {
    const std::int32_t v1 = StoredServerInt(&agent, 1);
    std::string text;
    if ((v1 & mask) == aiming) {
        // Variable 3 goes first and variable 2 second. Case 123 below keeps the same order with
        // its variables 1 and 0; swapping them would look up a different object.
        const AgentId target{StoredServerInt(&agent, 3), StoredServerInt(&agent, 2)};
        Agent* found = world_ != nullptr ? world_->FindAgent(target) : nullptr;
        // A target that is set but not found in this client's world reads as waiting, unlike the
        // no-target text below.
        text = found != nullptr ? Joined(Text(kTextTarget), found->GetName())
                                : Text(kTextTarget) + " (" + Text(kTextWaiting) + ")";
    } else {
        text = Text(kTextTarget) + " (" + Text(kTextNoTarget) + ")";
    }
    DrawInfoLine(canvas, x, y, text, kBackground, kTextColour);
}

// Only the low two bits count, so 5 reads like 1. Both 0 and 3 give the unknown text.
std::string PieManager::OnOffText(std::int32_t value) const {
    switch (value & 3) {
        case 1:
            return Text(321);
        case 2:
            return Text(322);
        default:
            return Text(kTextUnknown);
    }
}

// Chooses the rows by class number and returns whether it drew them. A class needs both an
// accepted ObjectInfoHeight and a case here, and the height given there has to fit the rows drawn,
// so change the two together.
bool PieManager::DrawObjectInfo(PieCanvas& canvas, AgentId id, std::int32_t x, std::int32_t y,
                                std::int32_t pointerX, std::int32_t pointerY) {
    Agent* agent = world_ != nullptr ? world_->FindAgent(id) : nullptr;
    std::int32_t height = 0;
    if (agent == nullptr || !ObjectInfoHeight(agent->ClassId(), height)) {
        return false;
    }
    std::int32_t v0 = 0;
    // v0 is meaningful only where has0 is true. The s values come from StoredServerInt without
    // such a flag, so a case that must tell an unread variable from a real one has to test has0 or
    // call ReadServerInt.
    const bool has0 = ReadServerInt(agent, 0, v0);
    const std::int32_t s0 = StoredServerInt(agent, 0);
    const std::int32_t s1 = StoredServerInt(agent, 1);
    const std::int32_t s2 = StoredServerInt(agent, 2);
    const std::uint32_t now = platform::clock().MilliTime();
    const std::int32_t line2 = y + kLine;
    // The agent was found through world_, so world_ is not null from here on and the cases use it
    // without a test.
    switch (agent->ClassId()) {
        case 23:
        case 24:
        case 25:
        case 45:
        case 54:
        case 59:
            // Variable 1 is passed as the island, which DrawBehaviourLine looks up in state 2.
            has0 ? DrawBehaviourLine(canvas, x, y, v0 & 0xff, s1) : DrawUnknownLine(canvas, x, y);
            break;
        case 27:
        case 38:
        case 51:
        case 65:
        case 111:
        case 127:
            DrawWorkBitsLine(canvas, *agent, x, y, pointerX, pointerY);
            break;
        case 31:
        case 83: {
            constexpr Look kLooks[] = {{1364, 0xff005020u, 0xffc0f000u},
                                       {1366, 0xff400000u, 0xfff02000u},
                                       {1367, 0xff000040u, 0xff00ffffu},
                                       {1368, 0xff400000u, 0xfff02000u}};
            const std::int32_t state = has0 ? (v0 & 0xff) : -1;
            // States 0, 1, 4 and 7 map to rows 0 to 3. Any other state, and the -1 for an unread
            // variable, becomes -1 and gets the unknown row.
            const std::int32_t row = state == 0 ? 0 : state == 1 ? 1 : state == 4 ? 2 : state == 7 ? 3 : -1;
            if (row < 0) {
                DrawUnknownLine(canvas, x, y);
                break;
            }
            const Look& look = kLooks[row];
            const std::uint32_t background =
                row == 2 ? (Bit(now, 0x200) ? 0xff000040u : 0xff300060u) : look.background;
            DrawInfoLine(canvas, x, y, Text(look.text), background, look.colour);
            break;
        }
        case 32:
            DrawInfoLine(canvas, x, y, Joined(Text(1394), std::to_string(s0 & 0xff)), kBackground,
                         kTextColour);
            break;
        case 35:
        case 93:
            DrawInfoLine(
                canvas, x, y,
                core::FillStars(Text(1389), {std::to_string(s0 & 0xff), std::to_string((s0 >> 8) & 0xf),
                                             std::to_string(s1 & 0xff)}),
                kBackground, kTextColour);
            // Variable 1 holds three fields. For 0x10403 the low byte gives 3 in the first row,
            // bits 8 to 11 give behaviour 4 here, and the set bit in 16 to 19 picks text 1391 in
            // the last row.
            DrawBehaviourLine(canvas, x, line2, s1 >> 8, 0);
            DrawInfoLine(canvas, x, y + 2 * kLine, Text((s1 & 0xf0000) != 0 ? 1391 : 1392), kBackground,
                         kTextColour);
            break;
        case 40:
            DrawInfoLine(canvas, x, y, Joined(Text(1347), std::to_string(s0 & 0xff)), kBackground,
                         kTextColour);
            break;
        case 41:
        case 68:
            (agent->ClassId() == 41 && !has0) ? DrawUnknownLine(canvas, x, y)
                                              : DrawBehaviourLine(canvas, x, y, s0, 0);
            break;
        case 47: {
            char rate[32];
            // This variable is read as a float, not through the integer helpers. The result of the
            // read is dropped, so an unread rate shows as 0; the format rounds, so 2.6 shows as 3.
            float v1 = 0.0f;
            (void)agent->GetSVAR(1, v1);
            std::snprintf(rate, sizeof rate, "%.0f", static_cast<double>(v1));
            DrawInfoLine(canvas, x, y, Joined(Text(1375), Text((s0 & 0xff) != 0 ? kTextYes : kTextNo)),
                         kBackground, kTextColour);
            DrawInfoLine(canvas, x, line2, Joined(Text(1376), rate), kBackground, kTextColour);
            break;
        }
        case 50:
        case 64:
            DrawBuildQueueLines(canvas, x, y, pointerX, pointerY, *agent, false, 1405);
            break;
        case 52:
        case 66:
        case 118:
            DrawBuildQueueLines(canvas, x, y, pointerX, pointerY, *agent, false, 1406);
            break;
        case 100:
            // Class 100 is the one caller that asks for the short queue form when its variables
            // are decoded.
            DrawBuildQueueLines(canvas, x, y, pointerX, pointerY, *agent, true, 735);
            break;
        case 57:
        case 119:
            // Tests bits 2 and 3 of variable 1 for the value 1; classes 63 and 97 keep the same
            // field in bits 4 and 5, hence their 0x30 and 16.
            DrawTargetLine(canvas, *agent, x, y, 0xc, 4);
            DrawCargoBitsLine(canvas, *agent, x, line2, pointerX, pointerY);
            break;
        case 60:
        case 92:
            DrawBehaviourLine(canvas, x, y, s0, 0);
            // The number is in bits 2 to 7 of variable 1: 0x2c gives 11.
            DrawInfoLine(canvas, x, line2, Joined(Text(1393), std::to_string((s1 >> 2) & 63)), kBackground,
                         kTextColour);
            break;
        case 61:
        case 121:
            DrawInfoLine(canvas, x, y, Text(1387) + " " + std::to_string(s0 & 0xff) + "%", kBackground,
                         kTextColour);
            DrawInfoLine(canvas, x, line2, Joined(Text(1388), Text(s1 != 0 ? 1 : 2)), kBackground,
                         kTextColour);
            break;
        case 63:
            DrawWorkBitsLine(canvas, *agent, x, y, pointerX, pointerY);
            DrawTargetLine(canvas, *agent, x, line2, 0x30, 16);
            DrawCargoBitsLine(canvas, *agent, x, y + 2 * kLine, pointerX, pointerY);
            break;
        case 77: {
            const Island* island = world_->GetIsland(s0);
            const MotionController* motion = agent->Motion();
            // An object without a motion controller is treated as having the flag clear.
            const bool flag = motion != nullptr && motion->GetStateFlag(0);
            const std::string text =
                core::FillStars(Text(1361),
                                {island != nullptr ? std::string(island->Name()) : Text(kTextUnknown)}) +
                " - " + Text(flag ? 1362 : 1363);
            DrawInfoLine(canvas, x, y, text, flag ? 0xff400000u : 0xff909000u, 0xfff0f000u);
            break;
        }
        case 80:
        case 82:
            if (s0 == 0) {
                DrawInfoLine(canvas, x, y, Text(1357), 0xff400000u, 0xfff0f000u);
            } else {
                // Values 1 to 3 select texts 1358 to 1360. Others outside 0 to 3 read as unknown
                // but keep these colours.
                DrawInfoLine(canvas, x, y, Text(s0 >= 1 && s0 <= 3 ? 1357 + s0 : kTextUnknown), 0xff005020u,
                             0xff60f000u);
            }
            break;
        case 91: {
            // The same test as the first case of OnOffText, so the colours and the word agree.
            const bool on = (s0 & 3) == 1;
            DrawInfoLine(canvas, x, y, Joined(Text(1397), OnOffText(s0)), on ? 0xc0006000u : 0xc0400000u,
                         on ? (Bit(now, 0x400) ? 0xff00ff00u : 0xffffffffu) : 0xfff06000u);
            break;
        }
        case 97:
            DrawTargetLine(canvas, *agent, x, y, 0x30, 16);
            DrawCargoBitsLine(canvas, *agent, x, line2, pointerX, pointerY);
            if ((s0 & 3) == 2) {
                DrawInfoLine(canvas, x, y + 2 * kLine, Text(1381), 0xff000000u, 0xffffff00u);
            } else {
                DrawInfoLine(canvas, x, y + 2 * kLine, Text(1382),
                             Bit(now, 0x400) ? 0xff800000u : 0xff808000u, 0xffffff00u);
            }
            DrawInfoLine(canvas, x, y + 3 * kLine, Text((s1 & 3) == 2 ? 1383 : 1384),
                         (s1 & 3) == 2 ? 0xffd00000u : 0xff009000u, 0xff00ffffu);
            break;
        case 99: {
            char action[48];
            std::snprintf(action, sizeof action, "Action type: 0x%08x", static_cast<unsigned>(s1));
            DrawInfoLine(canvas, x, y, "Cloaked: " + OnOffText(s0), kBackground, kTextColour);
            DrawInfoLine(canvas, x, line2, action, kBackground, kTextColour);
            DrawInfoLine(canvas, x, y + 2 * kLine, "Recent updates: " + std::to_string(s2), kBackground,
                         kTextColour);
            break;
        }
        case 101:
            if (s1 == 0) {
                DrawInfoLine(canvas, x, y, Text(1341), kBackground, kTextColour);
            } else {
                DrawInfoLine(canvas, x, y, core::FillStars(Text(1340), {std::to_string(s0 & 0xff)}),
                             Bit(now, 0x400) ? 0xfff02000u : 0xff400000u, 0xffffff00u);
            }
            break;
        case 109:
        case 128:
            DrawBehaviourLine(canvas, x, y, s0, 0);
            // Two bits only, so the number is 0 to 3, where classes 60 and 92 take six bits from
            // the same place.
            DrawInfoLine(canvas, x, line2, Joined(Text(1350), std::to_string((s1 >> 2) & 3)), kBackground,
                         kTextColour);
            break;
        case 114:
        case 120:
        case 115: {
            has0 ? DrawBehaviourLine(canvas, x, y, v0 & 15, 0) : DrawUnknownLine(canvas, x, y);
            // Classes 114 and 120 are done after the behaviour row; only class 115 has the second
            // one.
            if (agent->ClassId() != 115) {
                break;
            }
            std::int32_t v1 = 0;
            // The unknown text stays for 0 to 4 and for values below -1. An unread variable reads
            // as waiting, -1 has its own text, and values above 4 are looked up as class numbers.
            std::string text = Text(kTextUnknown);
            if (!ReadServerInt(agent, 1, v1)) {
                text = Text(kTextWaiting);
            } else if (v1 == -1) {
                text = Text(1342);
            } else if (v1 > 4) {
                const char* name = world_->ClassTable().GetClassName(v1);
                text = Joined(Text(1343), name != nullptr ? name : "");
            }
            DrawInfoLine(canvas, x, line2, text, 0xff400000u, 0xfff0f000u);
            break;
        }
        case 117:
            DrawInfoLine(
                canvas, x, y,
                core::FillStars(Text(1389), {std::to_string(s0 & 0xff), std::to_string((s0 >> 8) & 0xff),
                                             std::to_string(s1 & 0xff)}),
                kBackground, kTextColour);
            DrawInfoLine(canvas, x, line2, Text((s1 & 0xf0000) != 0 ? 1391 : 1392), kBackground, kTextColour);
            break;
        case 122:
            // The order decides: variable 1 is looked at before variable 0, so its value 1 wins
            // whatever variable 0 says.
            if (!has0) {
                DrawInfoLine(canvas, x, y, Text(kTextWaiting), 0xc0600000u, 0xc0ffff00u);
            } else if ((s1 & 3) == 1) {
                DrawInfoLine(canvas, x, y, Text(1344), 0xff006000u,
                             Bit(now, 0x400) ? 0xff00ff00u : 0xff00ffffu);
            } else if ((v0 & 3) == 1) {
                DrawInfoLine(canvas, x, y, Text(1382), Bit(now, 0x400) ? 0xc0600000u : 0xc0900000u,
                             0xc0ffff00u);
            } else {
                DrawInfoLine(canvas, x, y, Text(1381), 0xc0600000u, 0xc0ffff00u);
            }
            break;
        case 123: {
            std::int32_t v1 = 0;
            // The two variables together name one object, so both must have arrived; half a pair
            // could name the wrong one.
            if (!has0 || !ReadServerInt(agent, 1, v1)) {
                DrawInfoLine(canvas, x, y, Text(kTextWaiting), 0xff100040u, 0xfff0f000u);
                break;
            }
            Agent* linked = world_->FindAgent(AgentId{v1, v0});
            if (linked != nullptr) {
                DrawInfoLine(canvas, x, y, Joined(Text(1345), linked->GetName()),
                             Bit(now, 0x400) ? 0xff400000u : 0xfff02000u, 0xfff0f000u);
            } else {
                DrawInfoLine(canvas, x, y, Text(1356), 0xff005020u, 0xfff0f000u);
            }
            break;
        }
        case 124:
            if (has0) {
                const char* name = world_->ClassTable().GetClassName(v0);
                DrawInfoLine(canvas, x, y, Joined(Text(1346), name != nullptr ? name : ""), 0xff004000u,
                             0xffffff00u);
            } else {
                DrawInfoLine(canvas, x, y, Text(kTextWaiting), 0xff400000u, 0xfff0f000u);
            }
            break;
        case 125:
            DrawBehaviourLine(canvas, x, y, s0 & 15, 0);
            DrawInfoLine(canvas, x, line2,
                         core::FillStars(Text(1353), {std::to_string(s1 & 3), OnOffText(s1 >> 2)}),
                         kBackground, kTextColour);
            break;
        case 129:
            DrawWorkBitsLine(canvas, *agent, x, y, pointerX, pointerY);
            DrawBehaviourLine(canvas, x, line2, s0, 0);
            break;
        default:
            // The height table accepted the class but no rows exist for it, so the caller is told
            // that nothing was drawn.
            return false;
    }
    return true;
}

}  // namespace client
