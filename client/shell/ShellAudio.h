#pragma once

#include <memory>

#include "client/shell/ShellSeams.h"

namespace client {

class AudioManager;

// The shell's audio over the client's audio manager, which it owns; the
// switches of the interface are handed to the manager before each call.
std::unique_ptr<AudioSeam> MakeManagedAudio(std::unique_ptr<AudioManager> manager);

// Speech through the manager's device; the manager must outlive it (the
// application object deletes the session, and with it the speech, first).
std::unique_ptr<SpeechSeam> MakeManagedSpeech(AudioManager* manager);

}  // namespace client
