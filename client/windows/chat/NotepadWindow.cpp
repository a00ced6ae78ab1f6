/*
 * Shows one multi-line text field inside a scroll view and carries its text and the window's
 * placement to and from the settings store. The constructor builds the widgets with a placeholder
 * text, LoadState then puts stored notes and placement over it, and SaveState writes both back.
 * The field keeps a fixed height while SetSize changes only how much of it the view shows. Closing
 * merely hides the window, so the notes stay in the field.
 */
#include "client/windows/chat/NotepadWindow.h"

#include <algorithm>
#include <array>

#include "client/ui/AnsiText.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DragBar.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/WindowPlacement.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

// 300 x 200 at the top left until the player moves or sizes it.
constexpr WindowPlacement kPlacement{.x = core::setting::kNotepadWindowXPos,
                                     .y = core::setting::kNotepadWindowYPos,
                                     .width = core::setting::kNotepadWindowWidth,
                                     .height = core::setting::kNotepadWindowHeight,
                                     .visible = core::setting::kNotepadWindowVisible,
                                     .defaultWidth = 300,
                                     .defaultHeight = 200,
                                     .minWidth = 250,
                                     .minHeight = 100};

}  // namespace

NotepadWindow::NotepadWindow(std::string_view caption) {
    caption_ = std::make_unique<AnsiText>();
    caption_->SetColour(0xFFFFFFFFu);
    caption_->SetText(caption);
    caption_->FitHeight();
    BuildChatChrome(*this, *caption_, WindowGrip::Resize);

    textView_ = std::make_unique<ScrollView>();
    textView_->SetOffset(8, 28);
    scrollBar_ = OvlUIFactory::MakeChatScrollBar();
    scrollBar_->SetHorizontalAnchor(kAnchorFar);
    scrollBar_->SetOffset(4, 26);
    // View and bar are tied both ways: the view listens to the bar's scrolling, and
    // UpdateScrollBar works on the bar handed over here.
    scrollBar_->AddListener(textView_.get());
    textView_->SetScrollBar(scrollBar_.get());

    text_ = OvlUIFactory::MakeChatTextField();
    // The limit matches the buffer in LoadState, which has one more char for the terminator.
    text_->SetMaxLength(kMaxChars);
    text_->SetSize(200, kFieldHeight);
    text_->AddListener(this);
    text_->SetMultiLine(true);
    // Stays in the field unless LoadState finds stored notes.
    text_->SetText(kPlaceholder);
    textView_->GetContent().AddChild(text_.get());
    textView_->GetContent().SetSize(200, kFieldHeight);
    textView_->UpdateScrollBar();
    AddChild(textView_.get());
    AddChild(scrollBar_.get());
    // The same minimum as in kPlacement; change both together.
    SetMinimumSize(250, 100);
    AddListener(this);
}

NotepadWindow::~NotepadWindow() = default;

void NotepadWindow::SetSize(std::int32_t width, std::int32_t height) {
    // At the greatest height, 440, the view gets 440 - 40 = 400 pixels, exactly kFieldHeight.
    height = std::min(height, kMaxHeight);
    Window::SetSize(width, height);
    if (!text_) {
        return;  // during construction
    }
    // The width left after both offsets, the bar and 3 more pixels: a 300 x 200 window gives a
    // view 285 pixels wide less the bar's width, and 160 high, so 240 of the field's 400 pixels
    // are scrolled out of sight.
    textView_->SetSize(
        width - scrollBar_->GetWidth() - textView_->GetOffsetX() - scrollBar_->GetOffsetX() - 3, height - 40);
    scrollBar_->SetSize(scrollBar_->GetWidth(), textView_->GetHeight());
    textView_->UpdateScrollBar();
    text_->SetSize(textView_->GetWidth(), text_->GetHeight());
    textView_->GetContent().SetSize(textView_->GetWidth(), kFieldHeight);
}

void NotepadWindow::LoadState() {
    const core::SettingsStore* settings = core::TheSettings();
    const ComponentManager* desktop = GetComponentManager();
    // Without a component manager a 1024 x 768 desktop is assumed for the placement.
    const std::int32_t dw = desktop != nullptr ? desktop->GetWidth() : 1024;
    const std::int32_t dh = desktop != nullptr ? desktop->GetHeight() : 768;
    if (settings != nullptr) {
        std::array<char, kMaxChars + 1> notes{};
        if (settings->ReadStringBuf(core::setting::kNotepadContent, notes.data(),
                                    static_cast<std::uint32_t>(notes.size()))) {
            text_->SetText(notes.data());
        }
    }
    // Runs without a settings store too; settings is then null.
    SetVisible(LoadPlacement(*this, kPlacement, dw, dh, settings));
    if (ComponentManager* manager = GetComponentManager(); manager != nullptr && manager->HasChild(this)) {
        manager->BringToFront(this);
    }
}

void NotepadWindow::SaveState() {
    const core::SettingsStore* settings = core::TheSettings();
    if (settings == nullptr) {
        return;
    }
    core::SettingsBatch batch(*settings);
    SavePlacement(*this, kPlacement, batch);
    batch.WriteString(core::setting::kNotepadContent, text_->GetAnsiText());
}

void NotepadWindow::OnWindowCloseRequested(Window*) {
    SetVisible(false);
    // Focus is cleared only when the notes field holds it, so the hidden field gets no more typing
    // and another widget's focus is left alone.
    if (ComponentManager* manager = GetComponentManager();
        manager != nullptr && manager->GetFocus() == text_.get()) {
        manager->SetFocus(nullptr);
    }
}

}  // namespace client
