/*
 * Keeps the particle log codes in one place, since drawing and file loading both report under the
 * definition code; the last value accompanies a code as context.
 */
#pragma once

#include <cstdint>

namespace client {

// Log codes of the particle systems.
inline constexpr std::uint32_t kLogParticleDefinition = 0x10010;
inline constexpr std::uint32_t kLogParticleMaterial = 0x15401;
inline constexpr std::uint32_t kLogParticleTexture = 0x15402;
inline constexpr std::uint32_t kLogParticleManager = 0x15403;
inline constexpr std::uint32_t kLogParticleReference = 0x15450;
inline constexpr std::uint32_t kLogParticleFailContext = 0x80004005;

}  // namespace client
