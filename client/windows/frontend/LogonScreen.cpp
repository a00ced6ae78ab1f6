/*
 * Builds the log-on screen at fixed offsets: three banners in a row, the log-on form and, on
 * request, the class showcase. The unique_ptr members own these widgets, while AddChild is given
 * plain pointers to them.
 */
#include "client/windows/frontend/LogonScreen.h"

#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/windows/frontend/AgentClassSequenceWindow.h"

namespace client {

LogonScreen::LogonScreen(LogonScreenSettings settings) {
    form_ = std::make_unique<LogonWindow>(std::move(settings.form));
    constexpr std::int32_t kBannerX[] = {16, 272, 528};
    for (std::size_t i = 0; i < banners_.size(); ++i) {
        // The images keep their own use; the loading use ends with the scope.
        const SkinTexture texture(settings.bannerFiles[i].c_str());
        banners_[i] = MakePicture(texture.Handle(), 0, 0, 256, 256, 0xFFFFFFFFu);
        banners_[i]->SetOffset(kBannerX[i], 12);
        AddChild(banners_[i].get());
    }
    form_->SetOffset(250, 156);
    form_->SetSize(300, 150);
    AddChild(form_.get());
    // Both the flag and the services are needed; without either, showcase_ stays null and so does
    // the result of GetShowcase.
    if (settings.showClassSequence && settings.showcase != nullptr) {
        showcase_ = std::make_unique<AgentClassSequenceWindow>(*settings.showcase, settings.rotateAgent,
                                                               settings.classFile, settings.classListFile,
                                                               settings.folder);
        showcase_->SetOffset(140, 314);
        showcase_->SetSize(520, 200);
        AddChild(showcase_.get());
    }
}

// Defined here because unique_ptr must see the complete Image and AgentClassSequenceWindow types
// to delete them.
LogonScreen::~LogonScreen() = default;

}  // namespace client
