#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;
class Button;
class ButtonListener;
class Image;
class ScrollView;

// A page's caption: a shadowed cyan text centred on a plate, 27 high.
class EighthHouseCaptionBar : public WidgetContainer {
public:
    EighthHouseCaptionBar(std::string_view text, std::int32_t width);
    ~EighthHouseCaptionBar() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    const AnsiText& GetText() const { return *text_; }

private:
    std::unique_ptr<Image> background_;
    std::unique_ptr<AnsiText> shadowText_;
    std::unique_ptr<AnsiText> text_;
};

// A page's status line, 16 high.
class EighthHouseStatusLine : public WidgetContainer {
public:
    explicit EighthHouseStatusLine(std::int32_t width);
    ~EighthHouseStatusLine() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetText(std::string_view text, bool isError);
    const AnsiText& GetText() const { return *text_; }

private:
    std::unique_ptr<Image> background_;
    std::unique_ptr<AnsiText> text_;
};

// Two lines: how many offers a page has and how many of them the player can pay.
class EighthHouseList : public WidgetContainer {
public:
    explicit EighthHouseList(std::int32_t width);
    ~EighthHouseList() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetFirstCount(std::int32_t count);
    void SetSecondCount(std::int32_t count);
    const AnsiText& GetFirstValue() const { return *firstValue_; }
    const AnsiText& GetSecondValue() const { return *secondValue_; }

private:
    std::unique_ptr<Image> background_;
    std::unique_ptr<AnsiText> firstLabel_;
    std::unique_ptr<AnsiText> firstValue_;
    std::unique_ptr<AnsiText> secondLabel_;
    std::unique_ptr<AnsiText> secondValue_;
};

// An icon and a caption that act as one link.
class EighthHouseFramedPanel : public WidgetContainer {
public:
    EighthHouseFramedPanel(ButtonListener* listener, std::int32_t icon, std::string_view caption,
                           std::string_view toolTip);
    ~EighthHouseFramedPanel() override;
    std::int32_t GetPanelWidth() const;
    void SetCaption(std::string_view text);
    Button& GetIconButton() const { return *iconButton_; }
    Button& GetCaptionButton() const { return *captionButton_; }
    // Either of its two buttons.
    bool OwnsButton(const Button* button) const {
        return button == iconButton_.get() || button == captionButton_.get();
    }

    // The icon's texel in the page skin by its number.
    static void IconTexel(std::int32_t icon, std::int32_t& x, std::int32_t& y);

private:
    std::unique_ptr<Button> iconButton_;
    std::unique_ptr<Button> captionButton_;
};

// Places a line of a page's scrolled list below the `index` lines before it,
// one pixel apart, and lets the list's content and scroll bar take it in.
void AppendToList(ScrollView& view, Widget& line, std::int32_t index);

// A text of height 12 sized to its text, set and coloured in one step.
void SetFitted(AnsiText& label, std::string_view text, std::uint32_t colour);
std::unique_ptr<AnsiText> MakeLabel(std::string_view text, std::int32_t x, std::int32_t y,
                                    std::uint32_t colour);

}  // namespace client
