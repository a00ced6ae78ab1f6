/*
 * Builds the movable help window and runs the page inside it. ShowHelp fetches the text for an id,
 * picks its pictures and parses the mark-up into tokens_. Draw lays those tokens out on each frame
 * and notes in hoveredLink_ the link under the last mouse position. OnLeftClick follows that link,
 * so a click relies on what the latest Draw found. A new page or size sets layoutNeeded_, which
 * makes the next Draw resize the scrolled content.
 */
#include "client/ui/BaseHelpWindow.h"

#include <algorithm>

#include "client/ui/AnsiText.h"
#include "client/ui/BubbleHelp.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DragBar.h"
#include "client/ui/HelpManager.h"
#include "client/ui/Image.h"
#include "client/ui/InfoWindow.h"
#include "client/ui/MeshView.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/WindowPlacement.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

// Centred at 500 x 400 until the player moves or sizes it.
constexpr WindowPlacement kPlacement{.x = core::setting::kBaseHelpWindowXPos,
                                     .y = core::setting::kBaseHelpWindowYPos,
                                     .width = core::setting::kBaseHelpWindowWidth,
                                     .height = core::setting::kBaseHelpWindowHeight,
                                     .defaultX = DefaultPlace::Centred(),
                                     .defaultY = DefaultPlace::Centred(),
                                     .defaultWidth = 500,
                                     .defaultHeight = 400,
                                     .minWidth = 80,
                                     .minHeight = 60};

// Each rectangle is left, top, right, bottom. The order is the four corners, then the top, left,
// bottom and right edges, then the centre; the corners here are 7 wide, as 61 - 54.
constexpr PieceRects kTitlePieces{{{54, 197, 61, 204},
                                   {120, 197, 127, 204},
                                   {54, 212, 61, 213},
                                   {120, 212, 127, 213},
                                   {61, 197, 120, 204},
                                   {54, 204, 61, 212},
                                   {61, 212, 120, 213},
                                   {120, 204, 127, 212},
                                   {61, 204, 120, 212}}};
constexpr PieceRects kBodyPieces{{{54, 213, 61, 214},
                                  {119, 213, 127, 214},
                                  {54, 222, 61, 230},
                                  {119, 222, 127, 230},
                                  {61, 213, 119, 214},
                                  {54, 214, 61, 222},
                                  {61, 222, 119, 230},
                                  {119, 214, 127, 222},
                                  {61, 214, 119, 222}}};

constexpr std::int32_t kTextAreaX = 8;
constexpr std::int32_t kTextAreaY = 28;
constexpr const char* kHelpChatTexture = "Assets\\Textures\\ChatWindow.png";

std::unique_ptr<Button> MakeCloseButton() {
    std::unique_ptr<Button> button = MakeTitleCloseButton();
    button->SetOffset(4, 3);
    button->SetHorizontalAnchor(kAnchorFar);
    return button;
}

}  // namespace

std::unique_ptr<NinePieceFrame> MakeHelpTitleFrame(std::uint32_t colour) {
    const SkinTexture skin(kHelpChatTexture);
    auto frame = std::make_unique<NinePieceFrame>();
    SetPieces(*frame, skin.Handle(), kTitlePieces, colour);
    return frame;
}

std::unique_ptr<NinePieceFrame> MakeHelpBodyFrame() {
    const SkinTexture skin(kChatWindowButtonTexture);
    auto frame = std::make_unique<NinePieceFrame>();
    SetPieces(*frame, skin.Handle(), kBodyPieces, 0xFFFFFFFFu);
    frame->SetVerticalAnchor(kAnchorFar);
    return frame;
}

BaseHelpWindow::BaseHelpWindow(std::string_view title, HelpManager* help, HelpSessionLink* session,
                               MeshViewHost* meshes)
    : help_(help), session_(session) {
    auto titleBar = std::make_unique<DragBar>();
    titleBar->SetBackground(MakeHelpTitleFrame(0xFF094A87u));
    titleBar->SetActiveBackground(MakeHelpTitleFrame(0xFFFFFFFFu));
    titleBar->SetSize(100, 22);
    titleBar->SetCloseButton(MakeCloseButton());

    title_ = std::make_unique<AnsiText>();
    title_->SetText(title);
    title_->SetColour(0xFFFFFFFFu);
    title_->SetOffset(8, 4);
    title_->FitHeight();
    // The title must be attached before the bar is moved into SetTitleBar, which leaves titleBar
    // empty.
    titleBar->AddChild(title_.get());
    SetTitleBar(std::move(titleBar));
    SetBody(MakeHelpBodyFrame());

    textArea_ = std::make_unique<ScrollView>();
    textArea_->SetOffset(kTextAreaX, kTextAreaY);
    // The backdrop first, so that the model turns in front of it.
    picture_ = std::make_unique<Image>();
    picture_->SetSize(128, 128);
    picture_->SetStretch(true);
    picture_->SetVisible(false);
    textArea_->AddChild(picture_.get());
    modelView_ = std::make_unique<MeshView>(meshes);
    modelView_->SetVisible(false);
    textArea_->AddChild(modelView_.get());
    AddChild(textArea_.get());

    scrollBar_ = OvlUIFactory::MakeChatScrollBar();
    scrollBar_->SetHorizontalAnchor(kAnchorFar);
    scrollBar_->SetOffset(4, 26);
    // Linked both ways: the area listens to the bar, and it is handed the bar so that
    // UpdateScrollBar can adjust it.
    scrollBar_->AddListener(textArea_.get());
    textArea_->SetScrollBar(scrollBar_.get());
    AddChild(scrollBar_.get());

    const SkinTexture skin(kTitleUiTexture);
    std::unique_ptr<Image> grip = MakePicture(skin.Handle(), 45, 82, 16, 16, 0);
    grip->SetVerticalAnchor(kAnchorFar);
    grip->SetHorizontalAnchor(kAnchorFar);
    SetResizeGrip(std::move(grip));

    SetMinimumSize(250, 144);
    // The window listens to itself, which is how OnWindowActivated and OnWindowCloseRequested come
    // to run.
    AddListener(this);
    spin_.Reset();
    spin_.Stop();
}

BaseHelpWindow::~BaseHelpWindow() {
    tokens_.clear();
}

// The bottom margin is applied here, so a SetBottomMargin call shows after the next SetSize. At a
// height of 400 with no margin, the bar is 360 high and the text area 364.
void BaseHelpWindow::SetSize(std::int32_t width, std::int32_t height) {
    Window::SetSize(width, height);
    if (!scrollBar_ || !textArea_) {
        return;  // during construction
    }
    scrollBar_->SetSize(scrollBar_->GetWidth(), height - bottomMargin_ - 40);
    textArea_->SetSize(width - scrollBar_->GetWidth() - kTextAreaX - scrollBar_->GetOffsetX() - 3,
                       height - bottomMargin_ - kTextAreaY - 8);
    layoutNeeded_ = true;
}

void BaseHelpWindow::ShowHelp(std::int32_t id) {
    // hoveredLink_ points into tokens_, so the two are dropped together.
    tokens_.clear();
    hoveredLink_ = nullptr;
    pageText_ = help_ != nullptr ? help_->GetHelpText(id) : std::string(HelpManager::kNoHelpText);
    ShowPictures(id);
    tokens_ = ParseHelpText(pageText_);
    // A new page starts at its top, whatever the scroll position of the old one.
    textArea_->GetContent().SetOffset(0, 0);
    textArea_->UpdateScrollBar();
    layoutNeeded_ = true;
}

// Clears the previous page's pictures first, so the early return without a help manager leaves
// none of them on view.
void BaseHelpWindow::ShowPictures(std::int32_t id) {
    UiRenderer& renderer = TheUiRenderer();
    illustration_ = false;
    illustrationPath_.clear();
    picture_->SetSource(renderer.DefaultTexture(), 0, 0, 0xFFFFFFFFu);
    picture_->SetVisible(false);
    modelView_->SetVisible(false);
    spin_.Stop();
    if (help_ == nullptr) {
        return;
    }
    // Zero and negative ids get no model. For the rest, a negative mesh index or a mesh without a
    // model keeps the view hidden.
    if (id > 0) {
        const std::int32_t mesh = help_->GetItemMeshIndex(id);
        modelView_->SetMesh(mesh);
        modelView_->SetPose(help_->GetItemCategory(id) == 2 ? 2 : 1);
        modelView_->SetHighlight(false);
        if (mesh >= 0 && modelView_->HasModel()) {
            modelView_->SetVisible(true);
            spin_.Start();  // the turn goes on where it stopped
        }
    }
    ResourceHandle thumbnail;
    const auto thumbnailPath = help_->GetThumbnailPath(id);
    // A missing path and a failed load end alike, with the default texture in the backdrop colour.
    // The thumbnail's alpha is 0x6E, 110 of 255 or about 43 percent.
    if (thumbnailPath && renderer.LoadTexture(thumbnail, thumbnailPath->c_str(), true, false, true, 0, 0)) {
        picture_->SetSource(thumbnail, 0, 0, kThumbnailColour);
        renderer.Release(thumbnail);
    } else {
        picture_->SetSource(renderer.DefaultTexture(), 0, 0, kBackdropColour);
    }
    picture_->SetVisible(true);
    if (const auto illustration = help_->GetIllustrationPath(id)) {
        illustration_ = true;
        illustrationPath_ = *illustration;
    }
}

void BaseHelpWindow::Show(bool show) {
    SetVisible(show);
}

// Window::Draw paints the children before the tokens are laid out, so the picture size, model size
// and turn set below show on the next frame.
void BaseHelpWindow::Draw(ClipRect clip) {
    Window::Draw(clip);
    // Cleared even for a hidden window, so that a click can't follow a link found in an earlier
    // frame.
    hoveredLink_ = nullptr;
    if (!IsVisible()) {
        return;
    }
    const std::int32_t areaX = textArea_->GetAbsoluteX();
    const std::int32_t areaY = textArea_->GetAbsoluteY();
    const ClipRect area = ClipToWidget(*textArea_, clip);
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(area.x0, area.y0, area.x1, area.y1);
    const std::int32_t w = area.x1 - area.x0;
    const std::int32_t h = area.y1 - area.y0;
    if (picture_->IsVisible()) {
        picture_->SetSize(w, h);
    }
    if (modelView_->IsVisible()) {
        modelView_->SetSize(w, h);
        const platform::D3DXVECTOR3 up{0.0f, 0.0f, 1.0f};
        platform::D3DXQUATERNION turn;
        // At 0.5 radians a second, a full turn about the z axis takes 2 pi / 0.5, about 12.6
        // seconds.
        platform::D3DXQuaternionRotationAxis(&turn, &up,
                                             kSpinRadiansPerSecond * static_cast<float>(spin_.Seconds()));
        modelView_->SetOrientation(turn);
    }
    const WidgetContainer& content = textArea_->GetContent();
    // Scrolling moves the content's offset and with it the start of the text: an area at y 100
    // with an offset of -40 lays the page out from y 60.
    const MarkupFrame frame{areaX, areaY + content.GetOffsetY(), content.GetWidth() - 6, mouseX_, mouseY_};
    MarkupPen pen;
    for (const auto& token : tokens_) {
        pen = token->Layout(frame, pen);
        if (pen.hovered) {
            // The cast is unchecked, so a token may report hovered only if it is a HelpTextRun. If
            // several report it, the last one wins.
            hoveredLink_ = static_cast<HelpTextRun*>(token.get());
        }
    }
    if (layoutNeeded_) {
        // One line height is added to the pen's final y to leave room for the last line.
        textArea_->GetContent().SetSize(textArea_->GetWidth(), pen.y + kHelpLineHeight);
        textArea_->UpdateScrollBar();
        layoutNeeded_ = false;
    }
}

// Keeps the position for the next Draw, which does the hit test; no link is looked up here.
bool BaseHelpWindow::OnMouseOver(MouseEvent event) {
    mouseX_ = event.x;
    mouseY_ = event.y;
    return Window::OnMouseOver(event);
}

// The base handler goes first, and a click it takes doesn't follow a link.
bool BaseHelpWindow::OnLeftClick(MouseEvent event) {
    if (Widget::OnLeftClick(event)) {
        return true;
    }
    if (hoveredLink_ == nullptr) {
        return false;
    }
    // NOTE: showing the page deletes the run, so only its id is kept.
    const std::int32_t link = hoveredLink_->GetLink();
    hoveredLink_ = nullptr;
    // ShowHelp is virtual, so a derived window's version handles followed links too.
    ShowHelp(link);
    return true;
}

void BaseHelpWindow::OnWindowActivated(Window*) {
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->QueueBringToFront(this);
    }
}

// Toggles rather than hides, and bypasses the virtual Show, so an override of Show doesn't run on
// a close request.
void BaseHelpWindow::OnWindowCloseRequested(Window*) {
    SetVisible(!IsVisible());
}

void BaseHelpWindow::LoadPlacement() {
    // The client:: prefix is needed because the member of the same name hides the free function.
    client::LoadPlacement(*this, kPlacement, DesktopWidth(), DesktopHeight());
    SetVisible(false);
}

void BaseHelpWindow::SavePlacement() const {
    client::SavePlacement(*this, kPlacement);
}

void BaseHelpWindow::ResetPlacement() {
    SetSize(180, 200);
    // The size is set first because centring reads the width and height back.
    SetOffset((DesktopWidth() - GetWidth()) / 2, (DesktopHeight() - GetHeight()) / 2);
}

}  // namespace client
