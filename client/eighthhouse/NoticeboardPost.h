#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/ui/WidgetContainer.h"

namespace client {

class Button;
class ButtonListener;
class ClientTheatre;
class Image;
class WideText;

// The font of every post's text: the first Unicode font, or font 1 when the
// display has none (the noticeboard page decides once).
std::int32_t NoticeboardFont();
void SetNoticeboardFont(std::int32_t font);

// One post of the public noticeboard: the author as a button and the
// posting date on a header row, the text below in its colour, on dark blue.
class NoticeboardPost : public WidgetContainer {
public:
    static constexpr std::uint32_t kGround = 0xFF001450u;
    static constexpr std::uint32_t kKnownColour = 0xFF00FF00u;
    static constexpr std::uint32_t kPendingColour = 0xFFFFA800u;
    static constexpr const char* kPending = "Please wait...";
    static constexpr const char* kUnknownDate = "Unknown posting date";

    // The listener hears the author button; the theatre names the author (may be null).
    NoticeboardPost(ButtonListener* listener, ClientTheatre* theatre);
    ~NoticeboardPost() override;

    // Only the width counts: the height follows the text.
    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;

    // True when the author's name is known; otherwise the name is asked for.
    bool SetAuthor(std::int32_t player);
    // Seconds since 1970.
    void SetPostingDate(std::int64_t time);

    std::int32_t GetAuthor() const { return author_; }
    std::int64_t GetPostingTime() const { return postingTime_; }
    Button& GetAuthorButton() const { return *authorButton_; }
    WideText& GetText() const { return *text_; }
    const WideText& GetDateText() const { return *dateText_; }

    // asctime's form of a local time with its line feed; "Unknown posting date" before 1970.
    static std::u16string DateText(std::int64_t time);

private:
    void FitAuthorButton();

    ClientTheatre* theatre_;
    std::int32_t author_ = -1;
    std::int64_t postingTime_ = 0;
    std::unique_ptr<WideText> text_;
    std::unique_ptr<Button> authorButton_;
    std::unique_ptr<WideText> dateText_;
    std::unique_ptr<Image> authorIcon_;
    std::unique_ptr<Image> dateIcon_;
};

}  // namespace client
