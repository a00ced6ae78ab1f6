#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/Window.h"

namespace client {

class AnsiText;
class ScrollBar;
class ScrollView;
class TextField;

// The player's free notes: one multi-line field whose text, place, size and
// visibility live in the settings store between sessions.
class NotepadWindow final : public Window, public WindowListener, public TextFieldListener {
public:
    static constexpr std::int32_t kMaxChars = 4095;
    static constexpr std::int32_t kFieldHeight = 400;
    // Taller than this, the text view would pass the field's height.
    static constexpr std::int32_t kMaxHeight = 440;
    static constexpr std::string_view kPlaceholder =
        "<insert your notes here; they will be saved automatically. SHIFT+DELETE removes this text>";

    explicit NotepadWindow(std::string_view caption);
    ~NotepadWindow() override;

    void LoadState();
    void SaveState();
    TextField& Text() const { return *text_; }
    ScrollView& TextView() const { return *textView_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnWindowActivated(Window*) override {}
    void OnWindowCloseRequested(Window* window) override;
    void OnEnter(TextField*) override {}

private:
    std::unique_ptr<AnsiText> caption_;
    std::unique_ptr<ScrollView> textView_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::unique_ptr<TextField> text_;
};

}  // namespace client
