#pragma once

#include <cstdint>

namespace client {

// Log codes of the landscape holder.
inline constexpr std::uint32_t kLogLandscapeNoMemory = 0xFB00;
// The file was refused, its name is not a plain landscape file name, a surface
// has no complete material tag, or a tag names no usable physical material.
inline constexpr std::uint32_t kLogLandscapeRefused = 0xFB01;
inline constexpr std::uint32_t kLogLandscapeNotRegistered = 0xFB02;
inline constexpr std::uint32_t kLogLandscapeNoDrawMaterial = 0xFB03;
inline constexpr std::uint32_t kLogLandscapeMaterialMismatch = 0xFB04;

}  // namespace client
