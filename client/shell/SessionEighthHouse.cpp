// What the Eighth House asks of the session beside its records.
#include "client/shell/ClientProcess.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunRecords.h"
#include "client/shell/RunValues.h"
#include "client/shell/ShellSeams.h"

namespace client {

// Both arguments after the id are left at the seam's default level. Without an audio seam the
// request is dropped.
void GameSession::PlaySfx(std::int32_t id) {
    if (AudioSeam* audio = Audio()) {
        audio->PlaySfx(id, AudioSeam::kDefaultLevel, AudioSeam::kDefaultLevel);
    }
}

bool GameSession::WideLanguage() const {
    return ProcessValues().wideLanguage;
}

// A value with no band text gives an empty string, since a std::string must not be built from a
// null pointer.
std::string GameSession::RangeBandText(float value) const {
    const char* text = RangeText(value);
    return text != nullptr ? text : "";
}

std::string GameSession::SizeBandText(float value) const {
    const char* text = SizeText(value);
    return text != nullptr ? text : "";
}

// The result tells whether the request was sent, not how many are waiting.
bool GameSession::RequestWaitingCount() {
    return SendToServer(HeaderOnlyRecord(kWaitingCountRequestType));
}

}  // namespace client
