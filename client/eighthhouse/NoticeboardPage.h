#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class ColourDropDown;
class EighthHouseButton;
class EighthHouseFramedPanel;
class NoticeboardPost;
class ScrollBar;
class ScrollView;
class TextField;
struct NoticeboardListReplyMsg;

// The eight colours a post can have, by its colour index.
inline constexpr std::array<std::uint32_t, 8> kNoticeboardColours = {
    0xFFF0F0F0u, 0xFF00FF00u, 0xFFFFC800u, 0xFF00A0FFu, 0xFFFFFF00u, 0xFFFF3C14u, 0xFF0028FFu, 0xFFFF00FFu};

// The public noticeboard: the posts as the server last listed them, and a
// bar at the bottom to post a text of up to 127 characters in a colour. The
// server's result codes show in the bar as reasons while the post controls
// are hidden.
class NoticeboardPage : public EighthHousePage, public TextFieldListener {
public:
    static constexpr std::int32_t kMaxEntry = 127;
    static constexpr std::uint32_t kDefaultColour = 0xFF00A0FFu;
    static constexpr std::uint32_t kWaitColour = 0xFF00FF00u;
    static constexpr std::uint32_t kReasonColour = 0xFFFFA800u;
    static constexpr std::uint32_t kCounterColour = 0xFFBDF0FFu;
    static constexpr std::uint32_t kBlinkOnColour = 0xFFFFFF00u;
    static constexpr std::uint32_t kBlinkOffColour = 0xFF000000u;
    static constexpr std::int32_t kBlinkBelow = 32;

    NoticeboardPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                    std::string_view caption);
    ~NoticeboardPage() override;

    // The page always takes the window's page area width.
    void SetSize(std::int32_t width, std::int32_t height) override;

    // The window's calls.
    void OnMessageList(const NoticeboardListReplyMsg& list);
    void ShowPostResult(std::uint32_t code);
    void RequestList();

    void Update() override;
    void OnShown() override;
    void OnHidden() override;
    void OnWindowClosed() override;
    void Reset() override;
    void OnButtonClicked(Button* button) override;
    void OnEnter(TextField* field) override;
    void OnFocusGained(TextField* field) override;
    void OnFocusLost(TextField* field) override;
    void OnNonAnsiChar(TextField* field) override;

    // The reason a result code shows; empty for 0.
    static const char* ReasonText(std::uint32_t code);

    const std::vector<std::unique_ptr<NoticeboardPost>>& Posts() const { return posts_; }
    const EighthHouseButton& GetComposeBar() const { return *composeBar_; }
    EighthHouseFramedPanel& GetPostButton() const { return *postButton_; }
    TextField& GetEntry() const { return *entry_; }
    ColourDropDown& GetColourChooser() const { return *colourChooser_; }
    const AnsiText& GetCounterText() const { return *counterText_; }
    ScrollView& GetListView() const { return *listView_; }
    std::uint32_t NewestPostSerial() const { return newestPostSerial_; }
    bool NamesPending() const { return namesPending_; }
    bool EntryUsesUnicodeFont() const { return entryUsesUnicodeFont_; }

private:
    void PostMessage();
    void UpdateCharCounter();
    void RemovePosts();
    void LayoutPosts();
    void RetryAuthors();
    void LeaveFocus();
    void UseUnicodeEntry();
    std::int32_t PostWidth() const;

    std::unique_ptr<EighthHouseButton> composeBar_;
    std::unique_ptr<EighthHouseFramedPanel> postButton_;
    std::unique_ptr<TextField> entry_;
    std::unique_ptr<ColourDropDown> colourChooser_;
    std::unique_ptr<AnsiText> counterText_;
    std::unique_ptr<EighthHouseButton> listFrame_;
    std::unique_ptr<ScrollView> listView_;
    std::unique_ptr<ScrollBar> listScrollBar_;
    bool listReceived_ = false;
    std::uint32_t newestPostSerial_ = 0;
    bool entryUsesUnicodeFont_ = false;
    bool namesPending_ = false;
    core::Stopwatch nameWatch_;
    core::Stopwatch refusalWatch_;
    std::vector<std::unique_ptr<NoticeboardPost>> posts_;
    bool built_ = false;
};

}  // namespace client
