#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/HelpMarkup.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/UiListeners.h"
#include "client/ui/Window.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class HelpManager;
class Image;
class MeshView;
class MeshViewHost;
class NinePieceFrame;
class ScrollBar;
class ScrollView;

// What the help windows ask of the game session.
class HelpSessionLink {
public:
    virtual ~HelpSessionLink() = default;
    // Brings the help window forward and shows the page there.
    virtual void ShowHelpPage(std::int32_t id) = 0;
    // Places and starts the interactive tutorial.
    virtual void ResetTutorialWindow() = 0;
    virtual bool HasTutorial() const = 0;
};

// The frames the help and tutorial windows share, cut from the chat window skin.
std::unique_ptr<NinePieceFrame> MakeHelpTitleFrame(std::uint32_t colour);
std::unique_ptr<NinePieceFrame> MakeHelpBodyFrame();

// A movable, resizable window that shows one help page: the page's mark-up in
// a scrolling area over a translucent picture of the id and, for object
// classes, a slowly turning model.
class BaseHelpWindow : public Window, public WindowListener {
public:
    static constexpr std::uint32_t kThumbnailColour = 0x6EFFFFFFu;
    static constexpr std::uint32_t kBackdropColour = 0x60000D22u;
    static constexpr float kSpinRadiansPerSecond = 0.5f;

    BaseHelpWindow(std::string_view title, HelpManager* help, HelpSessionLink* session, MeshViewHost* meshes);
    ~BaseHelpWindow() override;

    virtual void ShowHelp(std::int32_t id);
    virtual void Show(bool show);
    void LoadPlacement();
    void SavePlacement() const;
    void ResetPlacement();

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnLeftClick(MouseEvent event) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;

    const std::string& GetPageText() const { return pageText_; }
    const HelpTokens& GetTokens() const { return tokens_; }
    const HelpTextRun* GetHoveredLink() const { return hoveredLink_; }
    bool HasIllustration() const { return illustration_; }
    const std::string& GetIllustrationPath() const { return illustrationPath_; }
    ScrollView& GetTextArea() const { return *textArea_; }
    ScrollBar& GetScrollBar() const { return *scrollBar_; }
    Image& GetPicture() const { return *picture_; }
    MeshView& GetModelView() const { return *modelView_; }
    AnsiText& GetTitle() const { return *title_; }

protected:
    HelpManager* Help() const { return help_; }
    HelpSessionLink* Session() const { return session_; }
    void SetBottomMargin(std::int32_t margin) { bottomMargin_ = margin; }

private:
    void ShowPictures(std::int32_t id);

    HelpManager* help_;
    HelpSessionLink* session_;
    std::unique_ptr<AnsiText> title_;
    std::unique_ptr<ScrollView> textArea_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::unique_ptr<Image> picture_;
    std::unique_ptr<MeshView> modelView_;
    core::Stopwatch spin_;
    bool illustration_ = false;
    std::string illustrationPath_;
    std::string pageText_;
    HelpTokens tokens_;
    HelpTextRun* hoveredLink_ = nullptr;
    std::int32_t mouseX_ = 0;
    std::int32_t mouseY_ = 0;
    bool layoutNeeded_ = true;
    std::int32_t bottomMargin_ = 0;
};

// The in-game help window: start page, back and tutorial buttons and the
// history of the pages shown.
class HelpWindow final : public BaseHelpWindow, public ButtonListener {
public:
    static constexpr std::int32_t kStartPage = helppage::kStartPage;

    HelpWindow(HelpManager* help, HelpSessionLink* session, MeshViewHost* meshes);
    ~HelpWindow() override;

    void ShowHelp(std::int32_t id) override;
    void Show(bool show) override;
    void OnButtonClicked(Button* button) override;

    const std::vector<std::int32_t>& GetHistory() const { return history_; }
    Button& GetStartButton() const { return *startButton_; }
    Button& GetBackButton() const { return *backButton_; }
    Button& GetTutorialButton() const { return *tutorialButton_; }

private:
    std::unique_ptr<Button> startButton_;
    std::unique_ptr<Button> backButton_;
    std::unique_ptr<Button> tutorialButton_;
    std::vector<std::int32_t> history_;
};

// Tips of the day: ids -200, -201 and on, stepped by two buttons, with a box
// that switches the tip at start off.
class TipOfTheDayWindow final : public BaseHelpWindow, public ButtonListener, public CheckBoxListener {
public:
    static constexpr std::int32_t kFirstTip = helppage::kFirstTip;
    static constexpr std::int32_t kLastTipLimit = -500;

    TipOfTheDayWindow(HelpManager* help, HelpSessionLink* session, MeshViewHost* meshes);
    ~TipOfTheDayWindow() override;

    void ShowHelp(std::int32_t id) override;
    // The next tip in the stored rotation, centred at 280 x 190.
    void ShowNextTip();
    void OnButtonClicked(Button* button) override;
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;

    std::int32_t GetCurrentTip() const { return currentTip_; }
    Button& GetNextButton() const { return *nextButton_; }
    Button& GetPreviousButton() const { return *previousButton_; }
    CheckBox& GetSwitch() const { return *switch_; }

private:
    std::int32_t currentTip_ = kFirstTip;
    std::unique_ptr<Button> nextButton_;
    std::unique_ptr<Button> previousButton_;
    std::unique_ptr<AnsiText> label_;
    std::unique_ptr<CheckBox> switch_;
};

}  // namespace client
