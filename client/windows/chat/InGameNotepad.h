#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"

namespace client {

class NotepadWindow;

// The notepad as an in-game window: made hidden when the run state begins
// with the notes, place and size it kept, saved when the run state ends.
class InGameNotepad final : public InGameWindow {
public:
    InGameNotepad();
    ~InGameNotepad() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;

    // "/notepad": shown and brought to the front; false outside the run state.
    bool Show();
    // Null outside the run state.
    NotepadWindow* Window() const { return notepad_.get(); }

private:
    std::unique_ptr<NotepadWindow> notepad_;
};

std::unique_ptr<InGameWindow> MakeInGameNotepad();

}  // namespace client
