#pragma once

// The run state with the real chat window and a conference manager made for
// the player, as the game's set-up leaves them: what the chat's session and
// peer tests start from.

#include <cstdint>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/windows/chat/InGameChat.h"
#include "client/windows/chat/InGameNotepad.h"

namespace chattest {

class ChatRunFixture : public runtest::RunFixture {
protected:
    static constexpr std::int32_t kOwnPlayer = 7;

    void SetUp() override {
        realChat = true;
        RunFixture::SetUp();
        MakeWorld();
        Chat().ResetConferences(kOwnPlayer);
        EnterRun();
        sent.clear();
    }

    client::InGameChat& Chat() { return static_cast<client::InGameChat&>(*Session().Services().chat); }
    client::ConferenceManager& Conferences() { return *Chat().Conferences(); }
    // Null outside the run state.
    client::NotepadWindow* Notepad() { return Session().Windows().Find<client::InGameNotepad>()->Window(); }
};

}  // namespace chattest
