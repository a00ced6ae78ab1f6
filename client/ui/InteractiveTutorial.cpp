/*
 * Runs a paged tutorial window with a blinking helper, a picture panel and scrolling mark-up text.
 * The constructor loads the pages and popups and builds the widgets; ready_ stays false if that
 * fails, and Start then refuses. Start and the page buttons set currentPage_ and call ShowPage,
 * which parses the page's text into tokens. Draw lays those tokens out on each pass, and a link
 * under the pointer stores its popup id through OnLink. UpdateHoverHelp turns that id into a
 * bubble and clears it, so it has to run after Draw.
 */
#include "client/ui/InteractiveTutorial.h"

#include <algorithm>

#include "client/ui/BaseHelpWindow.h"
#include "client/ui/BubbleHelp.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/DragBar.h"
#include "client/ui/HelpManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "core/ClientMessageLog.h"
#include "core/TextConvert.h"
#include "platform/base/RandomGenerator.h"

namespace client {
namespace {

constexpr std::int32_t kCellSize = 100;

}  // namespace

// --- Helper sprite --------------------------------------------------------

TutorialHelperSprite::TutorialHelperSprite(const std::string& pictureFolder) {
    stopwatch_.Restart();
    ResourceHandle sheet;
    const std::string path = pictureFolder + "\\" + kSheet;
    // A missing sheet is only logged. The four cells are still created, so the code that walks
    // them needs no null checks.
    if (!TheUiRenderer().LoadTexture(sheet, path.c_str(), false, false, false, 0, 0)) {
        core::ClientMessageLog::Log(core::TheLog(), kLogHelperSheetMissing, 0, "no helper sheet");
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        cells_[i] = std::make_unique<Image>();
        cells_[i]->SetSize(kCellSize, kCellSize);
        // Cells are numbered row by row: i % 2 picks the column and i / 2 the row, so cell 2
        // starts at (0, 100) and cell 3 at (100, 100).
        cells_[i]->SetSource(sheet, static_cast<std::int32_t>(i % 2) * kCellSize,
                             static_cast<std::int32_t>(i / 2) * kCellSize, 0xFFFFFFFFu);
        // The helper shows its resting face until the first run changes it.
        cells_[i]->SetVisible(i == 0);
        AddChild(cells_[i].get());
    }
    // The local handle is given up only after all four cells have received the sheet.
    TheUiRenderer().ReleaseIfLoaded(sheet);
    SetSize(kCellSize, kCellSize);
}

// Defaulted here because the header only forward-declares Image, and unique_ptr needs the complete
// type to delete it.
TutorialHelperSprite::~TutorialHelperSprite() = default;

std::int32_t TutorialHelperSprite::VisibleCell() const {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i]->IsVisible()) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Fills frames_ with a random run of cells closed by -1. For a non-negative Rand(), % 10 + 3 gives
// 3 to 12 and the cap makes it 3 to 9: a remainder of 2 gives 5 cells, a remainder of 8 gives 11,
// cut to 9. The cap keeps the closing -1 within the ten slots, at index 9 at the latest.
void TutorialHelperSprite::StartRun(double now) {
    blinking_ = true;
    const std::int32_t length = std::min((platform::Rand() % 10) + 3, 9);
    for (std::int32_t i = 0; i < length; ++i) {
        // The mask keeps the two low bits, so the value is 0 to 3 and always names one of the four
        // cells.
        frames_[static_cast<std::size_t>(i)] = platform::Rand() & 3;
    }
    frames_[static_cast<std::size_t>(length)] = -1;
    frameIndex_ = 0;
    lastFrame_ = now;
}

// Goes back to the resting cell and picks the next start. The pause is 0.3 seconds plus a random
// share of 2.6, so a draw of 0 gives 0.3 seconds and a draw of kMax gives 2.9. Multiplying by the
// double first avoids an integer division.
void TutorialHelperSprite::EndRun(double now) {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        cells_[i]->SetVisible(i == 0);
    }
    blinking_ = false;
    frameIndex_ = 0;
    nextBlink_ = now + 0.3 + 2.6 * static_cast<double>(platform::Rand()) / platform::RandomGenerator::kMax;
}

void TutorialHelperSprite::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    const double now = stopwatch_.Seconds();
    // Two states share this test: resting until nextBlink_ passes, or running and due for the next
    // cell. A call advances at most one cell, so slow drawing stretches a run instead of skipping
    // cells.
    if (!blinking_ && now > nextBlink_) {
        StartRun(now);
    } else if (blinking_ && now > lastFrame_ + kFrameSeconds) {
        lastFrame_ = now;
        ++frameIndex_;
        // The index is clamped to the last slot so that it can't leave the array; the -1 normally
        // ends the run by then.
        const std::int32_t cell = frames_[static_cast<std::size_t>(std::min(frameIndex_, 9))];
        if (cell == -1) {
            EndRun(now);
        } else {
            for (std::size_t i = 0; i < cells_.size(); ++i) {
                cells_[i]->SetVisible(static_cast<std::int32_t>(i) == cell);
            }
        }
    }
    // Children are drawn after the visibility changes, so a new cell shows in the same pass.
    DrawChildren(clip);
}

// --- Picture panel --------------------------------------------------------

TutorialTextPanel::TutorialTextPanel() {
    frame_ = OvlUIFactory::MakeEighthHouseFrame(0xFFFFFFFFu);
    AddChild(frame_.get());
    content_ = std::make_unique<WidgetContainer>();
    content_->SetHorizontalAnchor(kAnchorCentre);
    content_->SetVerticalAnchor(kAnchorCentre);
    AddChild(content_.get());
    picture_ = std::make_unique<Image>();
    picture_->SetHorizontalAnchor(kAnchorCentre);
    picture_->SetVerticalAnchor(kAnchorCentre);
    picture_->SetVisible(false);
    content_->AddChild(picture_.get());
    // Comes last because SetSize uses the frame, the content and the picture.
    SetSize(300, 100);
}

TutorialTextPanel::~TutorialTextPanel() = default;

// The content leaves 3 pixels on each side but never grows past 294, while its height stays 94
// whatever the panel's height. A 300 wide panel gives 294; a 200 wide one gives 194, and the
// picture keeps its 294 x 94 and stays centred.
void TutorialTextPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
    content_->SetSize(std::min(width - 6, 294), 94);
    picture_->SetSize(294, 94);
}

// Also makes the picture visible, since ShowPage hides it on pages without a graphic.
void TutorialTextPanel::SetGraphic(ResourceHandle texture, std::int32_t x, std::int32_t y) {
    picture_->SetSource(texture, x, y, 0xFFFFFFFFu);
    picture_->SetVisible(true);
}

// --- Tutorial window ------------------------------------------------------

std::unique_ptr<Button> MakeTutorialNavButton(bool previous) {
    // Returns null when the skin can't be loaded, which makes Build fail.
    const SkinTexture skin(kUiFactoryTexture);
    if (!skin.Loaded()) {
        return nullptr;
    }
    const std::int32_t x = previous ? 0 : 90;
    auto button = std::make_unique<Button>();
    // The three states are stacked 25 pixels apart in the skin: normal at y 75, hover at 100 and
    // pressed at 125.
    button->SetNormalImage(MakePicture(skin.Handle(), x, 75, 90, 25, 0xFFFFFFFFu));
    button->SetPressedImage(MakePicture(skin.Handle(), x, 125, 90, 25, 0xFFFFFFFFu));
    button->SetHoverImage(MakePicture(skin.Handle(), x, 100, 90, 25, 0xFFFFFFFFu));
    button->SetSize(90, 25);
    button->SetCaptionPlacement(0, 0, kAnchorCentre, kAnchorCentre);
    button->SetCaptionColour(0xFF0B3F60u);
    button->SetPressedCaptionColour(0xFF0B3F60u);
    button->SetHoverCaptionColour(0xFF0B3F60u);
    return button;
}

InteractiveTutorial::InteractiveTutorial(const std::string& fileFolder, const std::string& pictureFolder,
                                         BubbleHelp* bubble, HelpManager* help)
    : bubble_(bubble), help_(help), pictureFolder_(pictureFolder) {
    pageCount_ = TutorialFileReader(pictureFolder_).LoadFile(fileFolder, pages_, popups_);
    // Without pages nothing is built, so most widget pointers stay null and ready_ stays false.
    if (pageCount_ == 0) {
        return;
    }
    ready_ = Build();
}

// Creates the widgets in dependency order: the title bar first, since its height places the rest,
// then the helper, whose size places the panel and the text area. An early false leaves some
// widgets unmade, and ready_ then keeps SetSize, ShowPage and Draw away from them.
bool InteractiveTutorial::Build() {
    auto titleBar = std::make_unique<DragBar>();
    titleBar->SetActiveBackground(MakeHelpTitleFrame(0xFFFFFFFFu));
    titleBar->SetBackground(MakeHelpTitleFrame(0xFF094A87u));
    std::unique_ptr<Button> close = OvlUIFactory::MakeChatWindowButton();
    if (!close) {
        return false;
    }
    close->SetHorizontalAnchor(kAnchorFar);
    close->SetVerticalAnchor(kAnchorCentre);
    close->SetOffset(4, 4);
    titleBar->SetCloseButton(std::move(close));
    title_ = std::make_unique<WideText>();
    title_->SetOffset(4, 4);
    title_->SetText(u"No title");
    title_->FitHeight();
    title_->SetColour(0xFFFFFFFFu);
    titleBar->AddChild(title_.get());
    // The height must be fitted before it is read here. The 8 extra pixels leave room for the
    // title's offset of 4 above and the same below.
    titleBar->SetSize(100, title_->GetLineHeight() + 8);
    SetTitleBar(std::move(titleBar));
    SetBody(MakeHelpBodyFrame());
    {
        const SkinTexture skin(kUiTexture);
        std::unique_ptr<Image> grip = MakePicture(skin.Handle(), 45, 82, 16, 16, 0);
        grip->SetVerticalAnchor(kAnchorFar);
        grip->SetHorizontalAnchor(kAnchorFar);
        SetResizeGrip(std::move(grip));
    }
    // Read only after SetTitleBar, because TitleBarHeight asks the installed bar and gives 0 when
    // there is none.
    const std::int32_t titleHeight = TitleBarHeight();

    helper_ = std::make_unique<TutorialHelperSprite>(pictureFolder_);
    helper_->SetOffset(4, titleHeight + 2);
    AddChild(helper_.get());
    panel_ = std::make_unique<TutorialTextPanel>();
    if (!panel_->IsComplete()) {
        return false;
    }
    panel_->SetOffset(helper_->GetWidth() + 6, titleHeight + 2);
    AddChild(panel_.get());

    nextButton_ = MakeTutorialNavButton(false);
    previousButton_ = MakeTutorialNavButton(true);
    if (!nextButton_ || !previousButton_) {
        return false;
    }
    nextButton_->SetHorizontalAnchor(kAnchorFar);
    nextButton_->SetVerticalAnchor(kAnchorFar);
    nextButton_->SetOffset(8, 4);
    nextButton_->SetCaptionW(UiTextW(13));
    previousButton_->SetVerticalAnchor(kAnchorFar);
    previousButton_->SetHorizontalAnchor(kAnchorNear);
    previousButton_->SetOffset(4, 4);
    previousButton_->SetCaptionW(UiTextW(14));
    for (Button* button : {nextButton_.get(), previousButton_.get()}) {
        button->AddListener(this);
        AddChild(button);
    }

    caption_ = std::make_unique<WideText>();
    caption_->SetVerticalAnchor(kAnchorFar);
    caption_->SetHorizontalAnchor(kAnchorCentre);
    caption_->SetOffset(0, 4);
    caption_->SetText(u"- no page -");
    caption_->FitHeight();
    caption_->SetColour(0xFFFFFFFFu);
    AddChild(caption_.get());

    quitDialog_ = std::make_unique<ConfirmDialog>();
    quitDialog_->SetVisible(false);
    quitDialog_->AddListener(this);
    quitDialog_->SetMessageW(u"Quit the tutorial?");
    // The dialog is a child of the desktop rather than of this window, so it is placed in screen
    // coordinates. quitDialog_ remains its owner.
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->AddChild(quitDialog_.get());
    }

    textArea_ = std::make_unique<ScrollView>();
    textArea_->SetOffset(4, titleHeight + helper_->GetHeight() + 2);
    AddChild(textArea_.get());
    scrollBar_ = OvlUIFactory::MakeChatScrollBar();
    scrollBar_->SetHorizontalAnchor(kAnchorFar);
    scrollBar_->SetOffset(4, titleHeight);
    // The link goes both ways: the text area listens to the bar for scrolling, and holds the bar
    // so that UpdateScrollBar can adjust it.
    scrollBar_->AddListener(textArea_.get());
    textArea_->SetScrollBar(scrollBar_.get());
    AddChild(scrollBar_.get());

    SetMinimumSize(330, 250);
    ready_ = true;  // SetSize lays the pieces out only once they all exist
    SetSize(330, 260);
    // The window listens to itself, which is how its own activation and close requests reach the
    // handlers below.
    AddListener(this);
    SetVisible(false);
    return true;
}

// The textures held by pages and popups are released explicitly while both vectors still exist;
// the tokens built from the page text go first.
InteractiveTutorial::~InteractiveTutorial() {
    tokens_.clear();
    TutorialFileReader::ReleaseTextures(pages_, popups_);
}

std::int32_t InteractiveTutorial::TitleBarHeight() const {
    return GetTitleBar() != nullptr ? GetTitleBar()->GetHeight() : 0;
}

// Each start begins at the first page, and the page is filled in before the window becomes
// visible.
bool InteractiveTutorial::Start() {
    if (!ready_ || pages_.empty()) {
        return false;
    }
    currentPage_ = 0;
    ShowPage();
    SetVisible(true);
    return true;
}

void InteractiveTutorial::SetSize(std::int32_t width, std::int32_t height) {
    Window::SetSize(width, height);
    // Calls that arrive before Build has made the pieces only resize the window itself.
    if (!ready_) {
        return;
    }
    const std::int32_t titleHeight = TitleBarHeight();
    helper_->SetOffset(4, titleHeight + 2);
    const std::int32_t panelX = helper_->GetWidth() + 6;
    panel_->SetOffset(panelX, titleHeight + 2);
    panel_->SetSize(width - panelX - 4, panel_->GetHeight());
    const std::int32_t areaY = titleHeight + helper_->GetHeight() + 4;
    textArea_->SetOffset(4, areaY);
    scrollBar_->SetOffset(4, areaY);
    // The text area gets the height left between the helper and the page buttons. At height 260
    // with a title bar of 24, a helper of 100 and a button of 25 at offset 4, that is 260 - (100 +
    // 24 + 4 + 25 + 8) = 99.
    const std::int32_t area = height - (helper_->GetHeight() + titleHeight + nextButton_->GetOffsetY() +
                                        nextButton_->GetHeight() + 8);
    scrollBar_->SetSize(scrollBar_->GetWidth(), area);
    textArea_->SetSize(width - scrollBar_->GetWidth() - 4 - 4, area);
    textArea_->UpdateScrollBar();
    // A new size can change how the text fits, so the next Draw measures it again.
    layoutNeeded_ = true;
}

// Loads currentPage_ into the widgets. The text is parsed here once per page, so Draw only has to
// lay the tokens out.
void InteractiveTutorial::ShowPage() {
    if (!ready_) {
        return;
    }
    const std::int32_t last = pageCount_ - 1;
    previousButton_->SetVisible(currentPage_ != 0);
    nextButton_->SetVisible(currentPage_ != last);
    if (currentPage_ < 0 || currentPage_ >= static_cast<std::int32_t>(pages_.size())) {
        return;
    }
    const TutorialPage& page = pages_[static_cast<std::size_t>(currentPage_)];
    title_->SetText(page.title);
    title_->SetFontForText(0);
    title_->FitHeight();
    // Another title can bring another font and line height. The bar is resized first, then SetSize
    // runs with the unchanged window size to move everything below the bar.
    GetTitleBar()->SetSize(GetTitleBar()->GetWidth(), title_->GetLineHeight() + 8);
    SetSize(GetWidth(), GetHeight());
    caption_->SetText(page.navigationText);
    caption_->SetFontForText(0);
    caption_->FitHeight();
    if (page.graphic.IsNone()) {
        panel_->GetPicture().SetVisible(false);
    } else {
        panel_->SetGraphic(page.graphic, page.graphicX, page.graphicY);
    }
    // One character outside the ANSI range switches the whole page to the Unicode font.
    pageFont_ = core::IsAnsiOnlyW(page.text) ? page.ansiFont : page.unicodeFont;
    textColour_ = page.textColour;
    backgroundColour_ = page.backgroundColour;
    ParseTutorialText(page.text, pageFont_, textColour_, tokens_);
    // Puts the new page at its top, whatever the scroll position of the page before.
    textArea_->GetContent().SetOffset(0, 0);
    textArea_->UpdateScrollBar();
    // The height of the new text is known only after its tokens have been laid out, so Draw
    // finishes the scroll range.
    layoutNeeded_ = true;
}

void InteractiveTutorial::OnButtonClicked(Button* button) {
    // Only hides the window. The pages stay loaded, so Start can show the tutorial again.
    if (quitDialog_ && button == quitDialog_->GetYesButton()) {
        quitDialog_->Show(false);
        SetVisible(false);
        return;
    }
    if (pageCount_ == 0 || !nextButton_ || !previousButton_) {
        return;
    }
    const std::int32_t before = currentPage_;
    if (button == nextButton_.get() && currentPage_ < pageCount_ - 1) {
        ++currentPage_;
    } else if (button == previousButton_.get() && currentPage_ > 0) {
        --currentPage_;
    }
    // Skips the parsing when the page did not change. With 3 pages, Next goes from 0 to 1 to 2 and
    // does nothing after that.
    if (currentPage_ != before) {
        ShowPage();
    }
}

void InteractiveTutorial::OnWindowActivated(Window*) {
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->QueueBringToFront(this);
    }
}

// Asks before closing: the window stays open until the dialog's Yes button reaches
// OnButtonClicked.
void InteractiveTutorial::OnWindowCloseRequested(Window*) {
    if (!quitDialog_) {
        return;
    }
    const std::int32_t screenWidth = DesktopWidth();
    const std::int32_t screenHeight = DesktopHeight();
    std::int32_t x = GetOffsetX() + GetWidth() - 14;
    std::int32_t y = GetOffsetY() + TitleBarHeight() / 2 + 4;
    // Keeps the dialog on the screen. With a screen width of 800 and a dialog width of 200, an x
    // of 816 becomes 600. The outer max wins when the dialog is larger than the screen, which pins
    // it to 0.
    x = std::max(0, std::min(x, screenWidth - quitDialog_->GetWidth()));
    y = std::max(0, std::min(y, screenHeight - quitDialog_->GetHeight()));
    quitDialog_->SetOffset(x, y);
    quitDialog_->Show(true);
    if (ComponentManager* root = GetComponentManager()) {
        root->BringToFront(quitDialog_.get());
    }
}

// Callback for a hovered link; the void pointer carries the window that Draw passed in. Without a
// bubble the link is refused and no id is stored.
bool InteractiveTutorial::OnLink(std::int32_t link, void* tutorial) {
    auto* self = static_cast<InteractiveTutorial*>(tutorial);
    if (self->bubble_ == nullptr) {
        return false;
    }
    self->hoveredPopup_ = link;
    return true;
}

void InteractiveTutorial::Draw(ClipRect clip) {
    Window::Draw(clip);
    // Cleared before the visibility test, so a hidden window can't leave an old id for
    // UpdateHoverHelp.
    hoveredPopup_ = -1;
    if (!IsVisible() || !ready_) {
        return;
    }
    const std::int32_t areaX = textArea_->GetAbsoluteX();
    const std::int32_t areaY = textArea_->GetAbsoluteY();
    const ClipRect area = ClipToWidget(*textArea_, clip);
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(area.x0, area.y0, area.x1, area.y1);
    renderer.SetUnicodeTextClipRect(area.x0, area.y0, area.x1, area.y1);
    // A colour of 0 means the page has no background of its own.
    if (backgroundColour_ != 0) {
        renderer.Blit(area.x0, area.y0, area.x1, area.y1, backgroundColour_, renderer.DefaultTexture(), 0, 0,
                      true, false);
    }
    if (const ComponentManager* desktop = GetComponentManager()) {
        mouseX_ = desktop->GetMouseX();
        mouseY_ = desktop->GetMouseY();
    }
    const WidgetContainer& content = textArea_->GetContent();
    // The content's vertical offset is the scroll position: with the area at y 150 and an offset
    // of -40, the text starts at 110 and the clip rectangle hides what lies above 150.
    const MarkupFrame frame{areaX, areaY + content.GetOffsetY(), content.GetWidth() - 6, mouseX_, mouseY_};
    MarkupPen pen;
    for (const auto& token : tokens_) {
        // Each token starts where the one before it ended, so the order of tokens_ matters.
        pen = token->Layout(frame, pen);
        // A link scrolled out of the area can still lie under the pointer, so the pointer must
        // also be within the area's height.
        if (pen.hovered && mouseY_ >= areaY && mouseY_ <= areaY + textArea_->GetHeight()) {
            token->Activate(&InteractiveTutorial::OnLink, this);
        }
    }
    if (layoutNeeded_) {
        // The pen ends at the top of the last line, so one line height and 2 pixels are added: 180
        // with a font height of 14 gives 196.
        textArea_->GetContent().SetSize(textArea_->GetWidth(), pen.y + renderer.FontHeight(pageFont_) + 2);
        textArea_->UpdateScrollBar();
        layoutNeeded_ = false;
    }
}

void InteractiveTutorial::UpdateHoverHelp() {
    // Ids of 0 or below never open a bubble.
    if (hoveredPopup_ > 0 && bubble_ != nullptr) {
        const std::int32_t x = mouseX_ + 4;
        for (const TutorialPopup& popup : popups_) {
            // The search goes on after a match, so if several popups share an id, the last one is
            // shown last.
            if (popup.id != hoveredPopup_) {
                continue;
            }
            switch (popup.kind) {
                case TutorialPopup::kLiteral:
                    bubble_->Show(x, mouseY_, popup.text);
                    break;
                case TutorialPopup::kClassText:
                    bubble_->ShowAnsi(
                        x, mouseY_,
                        help_ != nullptr ? help_->GetItemTip(popup.classId) : HelpManager::kNoHelpText);
                    break;
                case TutorialPopup::kPicture: {
                    const BubbleContent content{popup.picture, popup.x, popup.y, popup.width, popup.height};
                    bubble_->Show(x, mouseY_, popup.text, 0, 0, &content);
                    break;
                }
            }
        }
    }
    // Each id is used once; the bubble is asked for again only if another Draw finds the pointer
    // on a link.
    hoveredPopup_ = -1;
}

}  // namespace client
