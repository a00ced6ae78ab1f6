/*
 * Keeps one notepad window from Create until Destroy or Drop and passes the session's calls to it.
 * Save needs the window still there, so it has to run before either of those; without a window it
 * writes nothing.
 */
#include "client/windows/chat/InGameNotepad.h"

#include "client/ingame/RootWindows.h"
#include "client/windows/chat/NotepadWindow.h"

namespace client {

InGameNotepad::InGameNotepad() = default;

InGameNotepad::~InGameNotepad() = default;

void InGameNotepad::Create(InGameHost&) {
    notepad_ = std::make_unique<NotepadWindow>("Notepad");
    notepad_->SetOffset(0, 0);
    notepad_->SetSize(300, 200);
    notepad_->SetVisible(false);
    AddToRoot(*notepad_);
    // Comes after AddToRoot because LoadState raises the window only if the component manager
    // already holds it. It also replaces the hidden state set above.
    notepad_->LoadState();
}

void InGameNotepad::Save() {
    if (notepad_) {
        notepad_->SaveState();
    }
}

void InGameNotepad::Destroy() {
    DestroyInRoot(notepad_);
}

void InGameNotepad::Drop() {
    notepad_.reset();
}

bool InGameNotepad::HoldsPointer() const {
    return client::HoldsPointer(notepad_.get());
}

bool InGameNotepad::Show() {
    if (!notepad_) {
        return false;
    }
    notepad_->SetVisible(true);
    OpenInFront(*notepad_);
    return true;
}

std::unique_ptr<InGameWindow> MakeInGameNotepad() {
    return std::make_unique<InGameNotepad>();
}

}  // namespace client
