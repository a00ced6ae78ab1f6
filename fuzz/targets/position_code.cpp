// Chat text as the pie menu reads it: a position code is found only where
// one is, never read past the text's end, and nothing is captured or pasted
// while the menu does not wait for it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/orders/PieManager.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::AsText(data, size));
    const bool found = client::PieManager::TextHasCode(text.c_str());
    client::PieManager pie;
    pie.CaptureCode(text.c_str());  // not awaiting: nothing happens
    fuzz::Check(pie.Code().empty(), "a code captured while not awaiting one");
    if (found) {
        // Twelve code letters with no letter or digit on either side, inside the text.
        bool seen = false;
        for (std::size_t start = 0; start + 13 <= text.size() && !seen; ++start) {
            seen = client::PieManager::IsCodeAt(start == 0 ? '\0' : text[start - 1], text.c_str() + start);
        }
        fuzz::Check(seen, "a code reported that is not there");
    }
    pie.PasteGateCode(text.c_str());  // no dialog shown: nothing happens
    fuzz::Check(pie.GateCodeDialog() == nullptr || pie.GateCodeDialog()->GetAnsiText().empty(),
                "pasted into a hidden dialog");
    pie.DecodePositionCode();
    fuzz::Check(pie.CodeValues()[0] == 0.0f && pie.CodeValues()[1] == 0.0f, "decoded without a code");
    return 0;
}
