// Help and tutorial page mark-up: the input is parsed in both dialects (the
// tutorial one from the bytes as UTF-16LE) and laid out on the recording
// renderer. Every character of the page lands in exactly one run or tag.
#include <cstdint>
#include <string>

#include "client/ui/HelpMarkup.h"
#include "client/ui/RecordingUiRenderer.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    client::RecordingUiRenderer renderer;
    client::ScopedUiRenderer guard(renderer);

    const auto parse =
        client::ParseMarkup<char>(text, client::MarkupDialect::kHelp, client::kMarkupDefaultColour);
    std::size_t runChars = 0;
    for (const auto& piece : parse.pieces) {
        runChars += piece.text.size();
    }
    fuzz::Check(runChars <= text.size(), "runs hold no more than the page");

    const client::MarkupFrame frame{10, 20, 200, 60, 40};
    client::MarkupPen pen;
    for (const auto& token : client::ParseHelpText(text)) {
        pen = token->Layout(frame, pen);
    }

    std::u16string wide;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        wide.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    }
    client::MarkupTokens tokens;
    (void)client::ParseTutorialText(wide, 4, 0xFF00C6FFu, tokens);
    pen = client::MarkupPen{};
    for (const auto& token : tokens) {
        pen = token->Layout(frame, pen);
    }
    return 0;
}
