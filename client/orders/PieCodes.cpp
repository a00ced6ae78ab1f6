// The position code of the letter dial and the gate code of the gate code
// dialog, as players pass them in chat.
#include <cstdio>
#include <cstring>
#include <string>

#include "client/orders/PieManager.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/TextField.h"
#include "client/world/ClientDatabase.h"

namespace client {
namespace {

constexpr std::int32_t kTextBadNumber = 1849;

// Tests the plain ASCII ranges, so the answer does not hang on the locale and any char value may
// be passed.
bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Sixteen lower-case letters, one for each value of four bits; capitals do not count.
bool IsCodeLetter(char c) {
    return c >= 'a' && c <= 'p';
}

// The first start of a code in the text, or null. A code that ends the text is not found.
const char* FindCode(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t length = std::strlen(text);
    if (length < PieManager::kCodeLetters + 1) {
        return nullptr;
    }
    // The bound keeps the character after the code inside the text, since a code must be followed
    // by one.
    for (std::size_t start = 0; start + PieManager::kCodeLetters + 1 <= length; ++start) {
        // At the start of the text a zero stands for the character before; it is neither letter
        // nor digit, so a code may begin there.
        if (PieManager::IsCodeAt(start == 0 ? '\0' : text[start - 1], text + start)) {
            return text + start;
        }
    }
    return nullptr;
}

}  // namespace

// A code must stand as a word of its own: with a letter or digit right before or after it, the run
// is part of something longer. The loop stops at the first character that is not a code letter,
// the text's end included, so a short text is not read past its end.
bool PieManager::IsCodeAt(char previous, const char* position) {
    if (position == nullptr || IsLetterOrDigit(previous)) {
        return false;
    }
    for (std::int32_t i = 0; i < kCodeLetters; ++i) {
        if (!IsCodeLetter(position[i])) {
            return false;
        }
    }
    return !IsLetterOrDigit(position[kCodeLetters]);
}

bool PieManager::TextHasCode(const char* text) {
    return FindCode(text) != nullptr;
}

// Takes one code per wait. A text without a code leaves the wait on; the first code ends it, so
// later chat lines cannot overwrite it.
void PieManager::CaptureCode(const char* text) {
    if (!awaitingCode_) {
        return;
    }
    const char* found = FindCode(text);
    if (found == nullptr) {
        return;
    }
    std::memcpy(code_.data(), found, kCodeLetters);
    code_[kCodeLetters] = '\0';
    // Set together with the letters, because DecodePositionCode wants both this count and the
    // string's length to be right.
    codeLength_ = kCodeLetters;
    awaitingCode_ = false;
}

void PieManager::DecodePositionCode() {
    // Zeroed first, so an incomplete code leaves no values from an earlier one.
    codeValues_ = {0.0f, 0.0f, 0.0f};
    if (codeLength_ != kCodeLetters || std::strlen(code_.data()) != static_cast<std::size_t>(kCodeLetters)) {
        return;
    }
    std::uint32_t bytes[6] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        const char high = code_[2 * i];
        const char low = code_[2 * i + 1];
        if (high == '\0' || low == '\0') {
            break;
        }
        // Two letters make a byte, the high half first: "bd" is 1 << 4 | 3 = 19.
        bytes[i] = static_cast<std::uint32_t>((high - 'a') << 4 | (low - 'a'));
    }
    // Three bytes to a coordinate, highest first: 0, 1, 0 gives 256. The result stays below 2^24,
    // so the float holds it exactly.
    const std::uint32_t x = bytes[0] << 16 | bytes[1] << 8 | bytes[2];
    const std::uint32_t y = bytes[3] << 16 | bytes[4] << 8 | bytes[5];
    codeValues_ = {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

bool PieManager::TextHasCode(std::string_view text) const {
    // The copy supplies the ending zero and lasts until the call is done. Passing a C string also
    // picks the other overload rather than this one again.
    return TextHasCode(std::string(text).c_str());
}

void PieManager::CaptureCode(std::string_view text) {
    CaptureCode(std::string(text).c_str());
}

void PieManager::PasteGateCode(std::string_view text) {
    PasteGateCode(std::string(text).c_str());
}

bool PieManager::IsGateCodeDialogShown() const {
    return gateCodeDialog_ != nullptr && gateCodeDialog_->IsVisible();
}

// A code longer than the dialog's field is refused whole: cutting it would
// name another gate or another number.
void PieManager::PasteGateCode(const char* text) {
    // The shown check also proves that the dialog exists before it is used below.
    if (!IsGateCodeDialogShown() || text == nullptr) {
        return;
    }
    AgentId gate;
    std::int32_t number = 0;
    if (!ClientDatabase::ParseGateCodeText(text, gate, number)) {
        return;
    }
    char code[64];
    // Written anew from the parsed numbers, so the dialog gets one fixed form: id 12, rev 345 and
    // number 7 give "12:345-7".
    const int written = std::snprintf(code, sizeof code, "%ld:%ld-%ld", static_cast<long>(gate.id),
                                      static_cast<long>(gate.rev), static_cast<long>(number));
    if (written < 0 || written > gateCodeDialog_->GetField().GetMaxLength()) {
        SetStatusText(kTextBadNumber, true);
        return;
    }
    gateCodeDialog_->Open(code, false);
}

}  // namespace client
