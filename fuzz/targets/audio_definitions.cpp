// Audio definition file: any text loads line by line without harm; the
// slot counts never pass the slots there are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "client/audio/AudioManager.h"
#include "platform/audio/RecordingAudioDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    client::AudioManager manager(std::make_unique<platform::RecordingAudioDevice>(),
                                 client::StreamingSoundBuffer::Threading::Manual);
    manager.LoadDefinitionsText("fuzz.maud", std::string_view(reinterpret_cast<const char*>(data), size));
    if (manager.PerformanceCount() > client::AudioManager::kPerformanceSlots ||
        manager.ThreeDeeCount() >
            client::AudioManager::kLastThreeDee - client::AudioManager::kFirstThreeDee + 1) {
        std::abort();
    }
    return 0;
}
