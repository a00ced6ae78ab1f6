#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/AnsiText.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/WidgetContainer.h"

namespace client {

// The sheets the hunting display cuts its pictures from.
inline constexpr const char* kHuntingSheet1 = "Assets\\Brackenfell\\UITextures\\BKF_UI_1.png";
inline constexpr const char* kHuntingSheet2 = "Assets\\Brackenfell\\UITextures\\BKF_UI_2.png";

// A panel of the hunting display: a nine-piece frame from the first sheet
// filling it and a centred label, hidden until set.
class ARFramedPanel : public WidgetContainer {
public:
    explicit ARFramedPanel(std::uint32_t colour = 0xFFFFFFFFu);
    ~ARFramedPanel() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    // An empty text hides the label.
    void SetLabel(std::string_view text, std::uint32_t colour);
    const AnsiText& GetLabel() const { return *label_; }
    bool IsReady() const { return ready_; }

private:
    bool ready_ = false;
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<AnsiText> label_;
};

}  // namespace client
