#pragma once

#include <cstdint>
#include <memory>

#include "client/display/ResourceHandle.h"
#include "client/shell/views/SessionView.h"

namespace client {

// View 9: the priming picture over the whole screen while a session switch
// loads the world; once it has arrived the player choice is asked for.
class PrimingView final : public SessionView {
public:
    explicit PrimingView(SessionViews& views);

    ViewWindows Windows() const override { return ViewWindows::Hide; }
    bool Input(std::int32_t) override { return false; }
    void Tick(const ViewTick& tick) override;
    void Reset() override;

    // A missing picture leaves the handle empty: the screen stays as it is.
    void LoadPicture();
    void ReleasePicture();
    ResourceHandle Picture() const { return picture_; }

private:
    ResourceHandle picture_;
};

std::unique_ptr<SessionView> MakePrimingView(SessionViews& views);

}  // namespace client
