/*
 * Gives the display code its numeric identifiers for core::ClientMessageLog::Log, so that an entry
 * can be traced by number whatever its text says. The values are constants shared by the files
 * that include this header. DisplayMeshes.cpp and DisplaySky.cpp also keep codes of their own,
 * 0x10402 and 0x10600, so check those before a new number is picked here.
 */
#pragma once

#include <cstdint>

namespace client {

// Log codes of the display engine.
inline constexpr std::uint32_t kLogBeginSceneInScene = 0x10001;
inline constexpr std::uint32_t kLogStartSceneFailed = 0x10002;
inline constexpr std::uint32_t kLogEndSceneRefused = 0x10003;
inline constexpr std::uint32_t kLogEndSceneFailed = 0x10004;
inline constexpr std::uint32_t kLogFullScreenDisallowed = 0x10006;
inline constexpr std::uint32_t kLogDeviceCreation = 0x10009;
inline constexpr std::uint32_t kLogNotReady = 0x1000B;
// Serves both the steps that end the start-up and the scanner image warning, which doesn't; the
// message text tells them apart.
inline constexpr std::uint32_t kLogStartupStepFailed = 0x1000C;
inline constexpr std::uint32_t kLogProjectViewport = 0x1000D;
inline constexpr std::uint32_t kLogLandscapeNoSurfaces = 0x10040;
inline constexpr std::uint32_t kLogLandscapeBuffer = 0x10041;
inline constexpr std::uint32_t kLogLandscapeNoMaterial = 0x10042;

inline constexpr std::uint32_t kLogTextureManagerExists = 0x14200;
inline constexpr std::uint32_t kLogTextureManagerFailed = 0x14201;
inline constexpr std::uint32_t kLogTextureSlotsFull = 0x14202;
inline constexpr std::uint32_t kLogTextureType = 0x14203;
inline constexpr std::uint32_t kLogTextureLoad = 0x14204;
inline constexpr std::uint32_t kLogTextureNullPath = 0x14205;
inline constexpr std::uint32_t kLogTextureBadRelease = 0x14206;
inline constexpr std::uint32_t kLogTextureCopyNotWritten = 0x14207;
inline constexpr std::uint32_t kLogTextureCopyNotLoadable = 0x14208;
inline constexpr std::uint32_t kLogTextureFile = 0x14209;
inline constexpr std::uint32_t kLogTextureNotPowerOfTwo = 0x14220;
inline constexpr std::uint32_t kLogTextureCubeMap = 0x14221;

}  // namespace client
