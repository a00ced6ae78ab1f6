#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/gfx/EffectSource.h"

namespace platform {

// Bounds on what an effect file may hold; larger input is refused.
constexpr std::size_t kEffectMaxBytes = 1u << 20;
constexpr std::size_t kEffectMaxTokens = 200000;
constexpr std::uint32_t kEffectMaxArrayElements = 256;

// Reads the effect-language subset of docs/effects.md. False with `error`
// as "file(line,col): message" for anything outside it.
bool ParseEffect(std::string_view text, std::string_view fileName, EffectSource& out, std::string& error);

// Splits text into tokens (comments dropped). False with the position of the
// first character that is not part of the language.
bool TokenizeEffect(std::string_view text, std::vector<EffectToken>& tokens, std::int32_t& line,
                    std::int32_t& column, std::string& message);

// The type a type name stands for ("float4x4", "sampler2D", "MyStruct" ...);
// false for an unknown name.
bool LookUpEffectType(const std::string& name, const EffectSource& source, EffectType& type);

}  // namespace platform
