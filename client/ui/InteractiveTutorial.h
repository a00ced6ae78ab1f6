/*
 * Declares the tutorial window with its two private parts, the blinking helper and the picture
 * panel. The window owns its widgets through unique_ptr and hands raw pointers to the widget tree,
 * so these objects must outlive their use there. It listens to itself, its page buttons and its
 * quit dialog. Callers construct it, check IsReady or the result of Start, and call
 * UpdateHoverHelp after Draw.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/display/ResourceHandle.h"
#include "client/ui/HelpMarkup.h"
#include "client/ui/TutorialFile.h"
#include "client/ui/UiListeners.h"
#include "client/ui/Window.h"
#include "core/Stopwatch.h"

namespace client {

// Forward declarations are enough for the pointers below, but they require the destructors to be
// defined in the source file, where the types are complete.
class BubbleHelp;
class Button;
class ConfirmDialog;
class HelpManager;
class Image;
class NinePieceFrame;
class ScrollBar;
class ScrollView;
class WideText;

inline constexpr std::uint32_t kLogHelperSheetMissing = 7456;

// The tutorial's small helper: a 2 x 2 sheet of 100 x 100 cells that blinks
// in short random runs.
class TutorialHelperSprite final : public WidgetContainer {
public:
    static constexpr const char* kSheet = "friendly_helper_sheet.png";
    // At 25 cells a second, the longest run of 9 entries reaches its closing -1 after about 0.36
    // seconds.
    static constexpr double kFrameSeconds = 0.04;

    explicit TutorialHelperSprite(const std::string& pictureFolder);
    ~TutorialHelperSprite() override;

    void Draw(ClipRect clip) override;

    bool IsBlinking() const { return blinking_; }
    double GetNextBlinkTime() const { return nextBlink_; }
    // The visible cell, -1 when none.
    std::int32_t VisibleCell() const;
    const std::array<std::int32_t, 10>& GetFrames() const { return frames_; }

private:
    void StartRun(double now);
    void EndRun(double now);

    core::Stopwatch stopwatch_;
    bool blinking_ = false;
    // Before the first draw: the first run starts at once.
    double nextBlink_ = -1.0;
    // Stopwatch time of the last cell change, or of the start of the run.
    double lastFrame_ = 0.0;
    std::int32_t frameIndex_ = 0;
    // Cell numbers of the current run, closed by -1; entries after the -1 may be left over from a
    // longer run.
    std::array<std::int32_t, 10> frames_{};
    std::array<std::unique_ptr<Image>, 4> cells_;
};

// The framed panel that shows a page's picture.
class TutorialTextPanel final : public WidgetContainer {
public:
    TutorialTextPanel();
    ~TutorialTextPanel() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetGraphic(ResourceHandle texture, std::int32_t x, std::int32_t y);
    Image& GetPicture() const { return *picture_; }
    bool IsComplete() const { return frame_ != nullptr; }

private:
    std::unique_ptr<NinePieceFrame> frame_;
    // Sits between the panel and the picture to keep the picture centred inside the frame's
    // border.
    std::unique_ptr<WidgetContainer> content_;
    std::unique_ptr<Image> picture_;
};

// A paged tutorial: title, helper, page picture, mark-up text whose links pop
// up bubbles while the pointer rests on them, page buttons and a caption.
class InteractiveTutorial final : public Window, public WindowListener, public ButtonListener {
public:
    static constexpr const char* kFileFolder = "Assets\\Languages";
    static constexpr const char* kPictureFolder = "Assets\\Textures\\Extras\\InteractiveTutorial";

    InteractiveTutorial(const std::string& fileFolder, const std::string& pictureFolder, BubbleHelp* bubble,
                        HelpManager* help);
    ~InteractiveTutorial() override;

    // False when no page was loaded or a needed widget could not be made.
    bool IsReady() const { return ready_; }
    bool Start();
    void ShowPage();
    void UpdateHoverHelp();

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;
    void OnButtonClicked(Button* button) override;

    std::int32_t GetPageCount() const { return pageCount_; }
    std::int32_t GetCurrentPage() const { return currentPage_; }
    const std::vector<TutorialPage>& GetPages() const { return pages_; }
    const std::vector<TutorialPopup>& GetPopups() const { return popups_; }
    const MarkupTokens& GetTokens() const { return tokens_; }
    // The id of the link found by the last Draw, -1 when there is none or once UpdateHoverHelp has
    // used it.
    std::int32_t GetHoveredPopup() const { return hoveredPopup_; }
    Button* GetNextButton() const { return nextButton_.get(); }
    Button* GetPreviousButton() const { return previousButton_.get(); }
    WideText* GetCaption() const { return caption_.get(); }
    WideText* GetTitle() const { return title_.get(); }
    ConfirmDialog* GetQuitDialog() const { return quitDialog_.get(); }
    ScrollView* GetTextArea() const { return textArea_.get(); }
    TutorialHelperSprite* GetHelper() const { return helper_.get(); }
    TutorialTextPanel* GetPanel() const { return panel_.get(); }

private:
    bool Build();
    std::int32_t TitleBarHeight() const;
    // Static so that it can be passed to the tokens as a plain function pointer.
    static bool OnLink(std::int32_t link, void* tutorial);

    std::int32_t pageCount_ = 0;
    std::vector<TutorialPage> pages_;
    std::vector<TutorialPopup> popups_;
    MarkupTokens tokens_;
    // Starts true so that the first Draw measures the text.
    bool layoutNeeded_ = true;
    bool ready_ = false;
    // Not owned, and either may be null: without a bubble no links respond, and without help class
    // popups show a fallback text.
    BubbleHelp* bubble_;
    HelpManager* help_;
    std::string pictureFolder_;
    // The last pointer position Draw read from the desktop; UpdateHoverHelp places the bubble by
    // it.
    std::int32_t mouseX_ = 0;
    std::int32_t mouseY_ = 0;
    std::int32_t hoveredPopup_ = -1;
    // Chosen per page by ShowPage; Draw also needs it for the height of the last line.
    std::int32_t pageFont_ = 0;
    std::uint32_t textColour_ = 0xFF00C6FFu;
    std::uint32_t backgroundColour_ = 0;
    std::int32_t currentPage_ = 0;
    std::unique_ptr<ConfirmDialog> quitDialog_;
    std::unique_ptr<Button> nextButton_;
    std::unique_ptr<Button> previousButton_;
    std::unique_ptr<WideText> caption_;
    std::unique_ptr<WideText> title_;
    std::unique_ptr<ScrollView> textArea_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::unique_ptr<TutorialHelperSprite> helper_;
    std::unique_ptr<TutorialTextPanel> panel_;
};

// The page buttons: 90 x 25 cells of the factory skin (previous at x 0, next at x 90).
std::unique_ptr<Button> MakeTutorialNavButton(bool previous);

}  // namespace client
