#pragma once

#include <cstdint>

namespace client {

// Log codes of the audio subsystem.
inline constexpr std::uint32_t kAudioConstructionFailed = 0x13000;
inline constexpr std::uint32_t kAudioNotReady = 0x13002;
inline constexpr std::uint32_t kAudioSlotAlreadyLoaded = 0x13003;
inline constexpr std::uint32_t kAudioSlotNotLoaded = 0x13004;
inline constexpr std::uint32_t kAudioSearchFolderNotSet = 0x13005;
inline constexpr std::uint32_t kAudioEntryNotLoaded = 0x13006;  // also: a 3D wave that is not mono
inline constexpr std::uint32_t kAudioDidNotPlay = 0x13007;
inline constexpr std::uint32_t kAudioDownloadFailed = 0x13008;
inline constexpr std::uint32_t kAudioIdOutOfRange = 0x13009;
inline constexpr std::uint32_t kAudioDefinitionFile = 0x1300A;
inline constexpr std::uint32_t kAudioStopFailed = 0x1300B;
inline constexpr std::uint32_t kAudioTunePathFailed = 0x1300C;
inline constexpr std::uint32_t kAudioBufferNotCreated = 0x1300D;
inline constexpr std::uint32_t kAudioSlotInUse = 0x13020;
inline constexpr std::uint32_t kAudioSlotInvalid = 0x13021;
inline constexpr std::uint32_t kAudioWaveNotLoaded = 0x13022;
inline constexpr std::uint32_t kAudioEffectNotLoaded = 0x13023;
inline constexpr std::uint32_t kAudioThreeDeeNotLoaded = 0x13024;
// Every one of the 65,536 voice entries is taken.
inline constexpr std::uint32_t kAudioVoiceTableFull = 0x13025;
// The stream's file name does not fit its field.
inline constexpr std::uint32_t kAudioStreamNameTooLong = 0x13026;
inline constexpr std::uint32_t kAudioThreadWouldNotQuit = 0x13030;

}  // namespace client
