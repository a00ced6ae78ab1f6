// Language files: Windows-1252 ".ALANG" files, or ".WLANG" UTF-16 files when
// the input starts with a UTF-16 byte-order mark. Every text is looked up in
// both forms after the load.
#include <cstdint>
#include <cstring>

#include "core/LanguageDatabase.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool wide = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    auto folder = fuzz::FreshFolder("language_file");
    fuzz::WriteFile(folder / (wide ? "_MirelLang_001.WLANG" : "_MirelLang_001.ALANG"),
                    fuzz::AsText(data, size));
    core::LanguageDatabase database(folder.string());
    std::size_t reports = 0;
    database.SetErrorSink(
        [&reports](std::int32_t, std::int32_t, std::string_view, std::string_view, bool) { ++reports; });
    bool loaded = wide ? database.LoadWideLanguage(1) : database.LoadAnsiLanguage(1);
    if (loaded) {
        (void)database.FriendlyName(1);
        (void)database.BytesUsed();
        for (std::int32_t id = -1; id < 4200; ++id) {
            const char* ansi = database.getANSIString(1, id);
            const char16_t* text = database.getWIDEString(1, id);
            fuzz::Check(ansi != nullptr && text != nullptr, "a look-up never gives null");
            (void)std::strlen(ansi);
        }
    }
    return 0;
}
