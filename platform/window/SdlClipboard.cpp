/*
 * Exchanges text with SDL's UTF-8 clipboard for callers that use CP1252 or UTF-16; the CP1252
 * calls convert by way of UTF-16. A live object holds one use of SDL's video subsystem, taken in
 * Create() and given back by the destructor.
 */
#include "platform/window/SdlClipboard.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/base/TextEncoding.h"

namespace platform {
namespace {

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The clipboard holds a terminated text: anything after a NUL is not part of it.
template <typename Text>
Text UpToNul(Text text) {
    auto at = text.find(typename Text::value_type{0});
    return at == Text::npos ? text : text.substr(0, at);
}

}  // namespace

std::unique_ptr<SdlClipboard> SdlClipboard::Create() {
    // The display test comes first, so without one SDL is not initialised at all.
    if (!HasDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    return std::make_unique<SdlClipboard>(PassKey{});
}

SdlClipboard::~SdlClipboard() {
    // SDL counts subsystem users, so this leaves a window layer's own use alone.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::optional<std::string> SdlClipboard::GetUtf8() {
    // SDL also answers false for empty text, so that reads as nullopt, not as an empty string.
    if (SDL_HasClipboardText() != SDL_TRUE) {
        return std::nullopt;
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return std::nullopt;
    }
    // SDL allocated the text, so it is copied before SDL_free() releases it.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

bool SdlClipboard::SetUtf8(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> SdlClipboard::GetText() {
    auto text = GetUtf8();
    if (!text) {
        return std::nullopt;
    }
    return Utf16ToCp1252(Utf8ToUtf16(*text));
}

std::optional<std::u16string> SdlClipboard::GetTextW() {
    auto text = GetUtf8();
    if (!text) {
        return std::nullopt;
    }
    return Utf8ToUtf16(*text);
}

bool SdlClipboard::SetText(std::string_view text) {
    return SetUtf8(Utf16ToUtf8(Cp1252ToUtf16(UpToNul(text))));
}

bool SdlClipboard::SetTextW(std::u16string_view text) {
    return SetUtf8(Utf16ToUtf8(UpToNul(text)));
}

}  // namespace platform
