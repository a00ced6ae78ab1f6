// The interactive tutorial file (UTF-16LE after a byte-order mark). Pages and
// popups are read with the recording renderer standing in for the texture
// manager: every picture it is asked for lies inside the picture folder.
#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/HelpMarkup.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/ui/TutorialFile.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// Records the paths of the textures asked for.
class PathCheckingRenderer final : public client::UiRenderer {
public:
    // Drawing and clipping do nothing, because the target reads pages and popups but draws none of
    // them.
    void SetClipRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void Blit(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, client::ResourceHandle,
              std::int32_t, std::int32_t, bool, bool) override {}
    void FlushQuads() override {}
    void SetUnicodeTextClipRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    bool Text(std::string_view, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
              std::int32_t, bool) override {
        return true;
    }
    bool TextW(std::u16string_view, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
               std::int32_t, bool) override {
        return true;
    }
    // Gives a fixed 6 units a character, so ten characters measure 60. The wide form gives 7 for
    // each UTF-16 unit, so a surrogate pair counts twice and measures 14.
    std::int32_t TextWidth(std::string_view text, std::int32_t, std::int32_t) override {
        return static_cast<std::int32_t>(text.size()) * 6;
    }
    std::int32_t TextWidthW(std::u16string_view text, std::int32_t, std::int32_t) override {
        return static_cast<std::int32_t>(text.size()) * 7;
    }
    // Fonts 0 to 7 exist with a height of 12; any other number gives -1.
    std::int32_t FontHeight(std::int32_t font) override { return font >= 0 && font < 8 ? 12 : -1; }
    // The path check of this target sits here, so it runs at the moment a texture is asked for. A
    // failing path is caught even if the page or popup that named it is later dropped.
    bool LoadTexture(client::ResourceHandle& handle, const char* path, bool, bool, bool, std::int32_t,
                     std::uint32_t) override {
        const std::string_view text(path);
        // Takes what follows the first backslash: "Pictures\a.png" gives "a.png", and
        // "Pictures\..\a.png" gives "..\a.png", which fails below. Without a backslash npos + 1
        // wraps to 0, so the whole path is the name and substr stays in range.
        const std::string_view name = text.substr(text.find('\\') + 1);
        // rfind from position 0 is a test of the beginning only. The prefix must match the folder
        // name handed to TutorialFileReader below.
        fuzz::Check(text.rfind("Pictures\\", 0) == 0, "pictures come from the picture folder");
        fuzz::Check(
            name.find_first_of("\\/:") == std::string_view::npos && name.find("..") == std::string_view::npos,
            "a picture is a plain file name");
        // Each load succeeds with the same handle, so reading goes on to the next picture.
        handle = client::ResourceHandle{1, 1};
        return true;
    }
    bool AddRef(client::ResourceHandle) override { return true; }
    bool Release(client::ResourceHandle) override { return true; }
    bool ReleaseIfLoaded(client::ResourceHandle) override { return true; }
    client::ResourceHandle DefaultTexture() const override { return {}; }
    std::int32_t ScreenWidth() const override { return 800; }
    std::int32_t ScreenHeight() const override { return 600; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Declared before the guard that refers to it, so it is destroyed after the guard.
    PathCheckingRenderer renderer;
    client::ScopedUiRenderer guard(renderer);
    std::vector<client::TutorialPage> pages;
    std::vector<client::TutorialPopup> popups;
    const std::int32_t count =
        client::TutorialFileReader("Pictures").Read(fuzz::AsText(data, size), pages, popups);
    // Popups are not part of the count. A negative count would fail here too, as a size is never
    // negative.
    fuzz::Check(count == static_cast<std::int32_t>(pages.size()), "the count is the pages read");
    for (const client::TutorialPage& page : pages) {
        // Fresh tokens for each page, so nothing carries over from the page before. The result is
        // dropped because broken markup is a fair outcome.
        client::MarkupTokens tokens;
        (void)client::ParseTutorialText(page.text, page.unicodeFont, page.textColour, tokens);
    }
    for (const client::TutorialPopup& popup : popups) {
        fuzz::Check(popup.width >= 1 && popup.width <= 1024 && popup.height >= 1 && popup.height <= 1024,
                    "popup pictures have a size a bubble can show");
    }
    // Has to come before the guard leaves scope, while this renderer is still the one in place.
    client::TutorialFileReader::ReleaseTextures(pages, popups);
    return 0;
}
