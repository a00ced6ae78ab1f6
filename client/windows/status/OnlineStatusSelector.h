#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;
class Button;
class Image;
class NinePieceFrame;

// The player's online status in colour, with a drop-down list of the four
// statuses; choosing one asks the session to tell the server.
class OnlineStatusSelector : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kStatusCount = 4;
    static constexpr std::int32_t kWidth = 90;
    static constexpr std::int32_t kHeight = 39;

    // (status index) -> the request went out.
    using StatusRequest = std::function<void(std::int32_t index)>;

    explicit OnlineStatusSelector(StatusRequest request);
    ~OnlineStatusSelector() override;

    // Shows a status; nothing is sent.
    void SetSelected(std::int32_t index);
    std::int32_t GetSelected() const { return selected_; }
    // The language text of a status, or "Unknown".
    static std::string StatusName(std::int32_t index);
    static std::uint32_t StatusColour(std::int32_t index);

    Button& GetDropButton() const { return *dropButton_; }
    WidgetContainer& GetList() const { return *list_; }
    Button& GetStatusButton(std::int32_t index) const {
        return *statusButtons_.at(static_cast<std::size_t>(index));
    }
    AnsiText& GetStatusText() const { return *statusText_; }

    void Layout(std::int32_t parentX, std::int32_t parentY, std::int32_t parentWidth,
                std::int32_t parentHeight) override;
    void OnButtonClicked(Button* button) override;

private:
    StatusRequest request_;
    std::unique_ptr<Image> background_;
    std::unique_ptr<Button> dropButton_;
    std::unique_ptr<AnsiText> title_;
    std::int32_t selected_ = 0;
    std::unique_ptr<AnsiText> statusText_;
    std::unique_ptr<WidgetContainer> list_;
    std::unique_ptr<NinePieceFrame> listFrame_;
    std::array<std::unique_ptr<Button>, kStatusCount> statusButtons_;
};

}  // namespace client
