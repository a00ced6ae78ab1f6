#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>

// The class file the server serves ("client.MAL"), read from its documented
// layout for what the server itself needs of it: how long each class takes
// to build.
namespace peers {

inline constexpr std::size_t kClassFileHeader = 88;
inline constexpr std::size_t kClassRecord = 948;
inline constexpr std::int32_t kBuildTimeKey = 23;

// The build time in seconds (integer key 23) of every class in use that has
// one. Nothing when the bytes are not a class file: a short header, a wrong
// magic, a version below 3.253, a count below 0 or more records than follow.
std::optional<std::map<std::int32_t, std::int32_t>> ClassBuildSeconds(std::span<const std::uint8_t> file);

}  // namespace peers
