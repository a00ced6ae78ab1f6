// Other programs, each gone before the answer, meeting a built program whose
// windows own no selection: a paste of PRIMARY, a paste of CLIPBOARD and a
// drag over its window. Include it last: Xlib's macros (None, True, Bool)
// would reach the headers after it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/process/Process.h"

// clang-format off
#include "tests/support/display/XTestInput.h"
#include "tests/support/display/ClipboardPeers.h"
#include "tests/support/display/DragPeers.h"
// clang-format on

namespace testsupport {

// Each of them on `display` ends nothing: after each, the program answers a
// drag over `window` from a program that stays, and still runs. `program`
// names it in failures; `ended` says how it ended, nothing while it runs.
inline void ExpectGonePeersEndNothing(const std::string& display, const TopLevel& window,
                                      const std::string& program,
                                      const std::function<std::optional<std::string>()>& ended) {
    const int middleX = window.x + window.width / 2;
    const int middleY = window.y + window.height / 2;
    const struct {
        const char* name;
        std::function<bool()> vanish;
    } doings[] = {
        {"a paste of PRIMARY", [&] { return AskAndVanish(display, "PRIMARY"); }},
        {"a paste of CLIPBOARD", [&] { return AskAndVanish(display, "CLIPBOARD"); }},
        {"a drag", [&] { return DragOverAndVanish(display, window.window, middleX, middleY); }},
    };
    for (const auto& doing : doings) {
        SCOPED_TRACE(doing.name);
        ASSERT_TRUE(doing.vanish());
        EXPECT_TRUE(DragOver(display, window.window, middleX, middleY))
            << program << " no longer takes its events";
        const std::optional<std::string> end = ended();
        ASSERT_FALSE(end.has_value()) << program << " " << end.value_or("");
    }
}

// The same for a program started as `process`.
inline void ExpectGonePeersEndNothing(const std::string& display, const TopLevel& window,
                                      const std::string& program, platform::Process& process) {
    ExpectGonePeersEndNothing(display, window, program, [&process]() -> std::optional<std::string> {
        if (process.Wait(0) == platform::WaitResult::TimedOut) {
            return std::nullopt;
        }
        return "ended with " + std::to_string(process.exitCode());
    });
}

}  // namespace testsupport
