/*
 * Runs a timed welcome sequence as a small state machine driven by two per-frame calls.
 * RenderFrame starts stage 0 on its first call and draws the 3D backdrop; Draw paints the child
 * widgets and then lets StepStage draw the radar, scale and marker and decide when to move on.
 * SetStage records the start time that StageSeconds measures from and runs a stage's entry work.
 * Stages 0 to 3 cover the camera sweep, the fade-in with the radar, the wait for the home island
 * and its presentation, while stage 4 re-enters itself for every further unit. The home island's
 * index and the unit cursor are the state carried between stages.
 */
#include "client/windows/status/FirstSessionWindow.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <span>

#include "client/ingame/InGameHost.h"
#include "client/ingame/ViewType.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/FramedContainer.h"
#include "client/ui/Image.h"
#include "client/ui/MeshView.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/windows/views/IslandCloseUpPanel.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kTitleColour = 0xFFBDF0FFu;
constexpr std::uint32_t kTextColour = 0xFF00C6FFu;
constexpr std::uint32_t kSideColour = 0xFF094A87u;
constexpr std::uint32_t kWedgeColour = 0x80002080u;
constexpr std::uint32_t kLeadingWedgeColour = 0xD02090FFu;
constexpr std::uint32_t kScaleColour = 0xFF00A0F0u;
constexpr std::uint32_t kScaleTextColour = 0xFF00FFFFu;
constexpr std::uint32_t kMarkerBeamColour = 0x80008000u;

constexpr std::int32_t kBannerWidth = 256;
constexpr std::int32_t kBannerHeight = 48;
constexpr std::int32_t kTitleHeight = 64;
constexpr std::int32_t kMapTop = 68;
// What the title and the bottom bar take from the height: the map is square in the rest.
constexpr std::int32_t kMapMargin = 126;
constexpr std::int32_t kBottomHeight = 54;
constexpr std::int32_t kHomeWidth = 128;
constexpr std::int32_t kHomeHeight = 32;
constexpr std::int32_t kHomeRight = 4;
constexpr std::int32_t kWedges = 64;
constexpr double kWedgeAngle = 2.0 * 3.14159265358979323846 / kWedges;
constexpr std::int32_t kMarkerSize = 64;
// Tested against the millisecond clock, this bit is set for 512 ms and clear for the next 512 ms,
// which gives the marker its blink in stage 3.
constexpr std::uint32_t kMarkerBlinkBit = 512;
// The class property that names a class's model mesh.
constexpr std::int32_t kMeshProperty = 11;
constexpr float kHomeDistance = 150.0f;

constexpr std::int32_t kTextHome = 262;
constexpr std::int32_t kTextHomeTip = 1055;
constexpr std::int32_t kTextFindHomeTip = 1056;
constexpr std::int32_t kTextColumnTitle = 1059;
constexpr std::int32_t kTextBottom = 1061;
constexpr std::int32_t kTextBottomNoHome = 1062;

// The unit types shown, in turn: with a home island, and without one.
constexpr std::array<std::int32_t, 6> kUnitsWithHome = {50, 52, 51, 20, 27, 80};
constexpr std::array<std::int32_t, 4> kUnitsWithoutHome = {29, 27, 20, 81};

// The text starts hidden, so a column or bar shows nothing until a stage fills it in and makes it
// visible.
std::unique_ptr<WideText> MakeText(std::int32_t font, std::uint32_t colour, std::int32_t x, std::int32_t y) {
    auto text = std::make_unique<WideText>();
    text->SetLayoutMode(0);
    text->SetFont(font);
    text->SetColour(colour);
    text->SetShadow(true);
    text->SetOffset(x, y);
    text->SetVisible(false);
    return text;
}

// The help text as the column shows it: no tags, no "Unit List", no trailing blanks.
std::string PlainHelpText(const std::string& help) {
    std::string plain;
    for (std::size_t i = 0; i < help.size(); ++i) {
        if (help[i] == '<') {
            const std::size_t end = help.find('>', i);
            // A tag that is never closed drops the rest of the text.
            if (end == std::string::npos) {
                break;
            }
            i = end;
            continue;
        }
        plain += help[i];
    }
    constexpr std::string_view kUnitList = "Unit List";
    for (std::size_t at = plain.find(kUnitList); at != std::string::npos; at = plain.find(kUnitList, at)) {
        plain.erase(at, kUnitList.size());
    }
    // The cast is needed because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    while (!plain.empty() && std::isspace(static_cast<unsigned char>(plain.back())) != 0) {
        plain.pop_back();
    }
    return plain;
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// words is not expanded again and cannot loop. The searched text must not be empty, since an empty
// one is found at every position.
void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// A panel in the chat-window frame.
std::unique_ptr<FramedContainer> ChatPanel() {
    return std::make_unique<FramedContainer>(MakeFrame(kChatPanelTexture, kChatPanelPieces, kWhite));
}

}  // namespace

// noHomeIsland_ records whether the island was missing at the start and keeps that value even
// after the search finds one, so the texts and the unit list stay with the same variant. It reads
// the member settings_, not the parameter, which has been moved from by then; this relies on
// settings_ being declared first.
FirstSessionWindow::FirstSessionWindow(ClientTheatre* world, FirstSessionHost& host,
                                       FirstSessionSettings settings)
    : world_(world),
      host_(host),
      settings_(std::move(settings)),
      noHomeIsland_(settings_.homeIsland == -1),
      homeIsland_(settings_.homeIsland) {
    Build();
    stopwatch_.Restart();
    host_.ShowInGameUI(false);
}

FirstSessionWindow::~FirstSessionWindow() {
    // The handle is released only if the load succeeded, matching the single load in Build.
    if (mapLoaded_) {
        TheUiRenderer().Release(mapTexture_);
    }
}

// All parts are created before the calls to SetOpacity and SetSize near the end, because both
// dereference every part without a null check. The unique_ptr members own the widgets; the
// containers are handed plain pointers.
void FirstSessionWindow::Build() {
    mapLoaded_ = TheUiRenderer().LoadTexture(mapTexture_, kMapTexture, false, false, false, 0, 0);
    background_ = ChatPanel();
    AddChild(background_.get());
    titlePanel_ = ChatPanel();
    AddChild(titlePanel_.get());
    {
        const SkinTexture banner(settings_.bannerTexture.c_str());
        leftBanner_ = std::make_unique<Image>();
        rightBanner_ = std::make_unique<Image>();
        if (banner.Loaded()) {
            // The banner texture holds the left half in its first 48 rows and the right half in
            // the rows below.
            leftBanner_->SetSource(banner.Handle(), 0, 0, kWhite);
            rightBanner_->SetSource(banner.Handle(), 0, kBannerHeight, kWhite);
        }
    }
    for (Image* half : {leftBanner_.get(), rightBanner_.get()}) {
        half->SetSize(kBannerWidth, kBannerHeight);
        half->SetVerticalAnchor(kAnchorCentre);
        titlePanel_->AddChild(half);
    }
    rightBanner_->SetHorizontalAnchor(kAnchorFar);

    columnPanel_ = ChatPanel();
    columnPanel_->SetHorizontalAnchor(kAnchorFar);
    AddChild(columnPanel_.get());
    columnTitle_ = MakeText(1, kTitleColour, 4, 4);
    columnPanel_->AddChild(columnTitle_.get());
    // The close-up panel is given a plain pointer to this canvas. The canvas member is declared
    // before the panel, so it is destroyed after it.
    closeUpCanvas_ = MakeDisplayCloseUpCanvas();
    closeUp_ = std::make_unique<IslandCloseUpPanel>(world_, host_.MeshHost(), closeUpCanvas_.get(), false);
    closeUp_->SetVisible(false);
    columnPanel_->AddChild(closeUp_.get());
    unitModel_ = std::make_unique<MeshView>(host_.MeshHost());
    unitModel_->SetHorizontalAnchor(kAnchorCentre);
    unitModel_->SetVerticalAnchor(kAnchorFar);
    unitModel_->SetMesh(1);
    unitModel_->SetVisible(false);
    columnPanel_->AddChild(unitModel_.get());
    scrollView_ = std::make_unique<ScrollView>();
    scrollView_->SetVerticalAnchor(kAnchorFar);
    scrollView_->SetOffset(4, 4);
    columnPanel_->AddChild(scrollView_.get());
    description_ = MakeText(0, kTextColour, 0, 0);
    scrollView_->GetContent().AddChild(description_.get());

    bottomPanel_ = ChatPanel();
    bottomPanel_->SetVerticalAnchor(kAnchorFar);
    AddChild(bottomPanel_.get());
    bottomText_ = MakeText(1, kTextColour, 4, 2);
    bottomPanel_->AddChild(bottomText_.get());
    homeButton_ = std::make_unique<Button>();
    if (mapLoaded_) {
        // The three button pictures are stacked 33 rows apart, at 139, 172 and 205: 32 rows of
        // picture and one row between. Without the map texture the button has no pictures but
        // keeps its size and caption.
        homeButton_->SetNormalImage(MakePicture(mapTexture_, 0, 139, kHomeWidth, kHomeHeight, kWhite));
        homeButton_->SetPressedImage(MakePicture(mapTexture_, 0, 205, kHomeWidth, kHomeHeight, kWhite));
        homeButton_->SetHoverImage(MakePicture(mapTexture_, 0, 172, kHomeWidth, kHomeHeight, kWhite));
    }
    homeButton_->SetSize(kHomeWidth, kHomeHeight);
    homeButton_->SetHorizontalAnchor(kAnchorFar);
    homeButton_->SetVerticalAnchor(kAnchorCentre);
    homeButton_->SetOffset(kHomeRight, 0);
    homeButton_->SetCaption(UiText(kTextHome));
    homeButton_->SetCaptionPlacement(16, 0, kAnchorNear, kAnchorCentre);
    homeButton_->SetCaptionColour(kWhite);
    homeButton_->SetPressedCaptionColour(kWhite);
    homeButton_->SetHoverCaptionColour(kWhite);
    homeButton_->SetToolTipText(UiText(noHomeIsland_ ? kTextFindHomeTip : kTextHomeTip));
    homeButton_->AddListener(this);
    homeButton_->SetVisible(false);
    bottomPanel_->AddChild(homeButton_.get());

    SetOpacity(0.0f);
    SetSize(kWidth, kHeight);
    if (ComponentManager* manager = GetComponentManager()) {
        // Centres the window on the manager's area: at 1024 by 768 the offset is 128, 102.
        SetOffset(manager->GetWidth() / 2 - GetWidth() / 2, manager->GetHeight() / 2 - GetHeight() / 2);
        manager->AddChild(this);
    }
    SetVisible(true);
}

// Lays every part out from the window's size. At 768 by 564 the column is 256 wide and 438 high, c
// is 248 and d is 73. The title then gets 69 rows, the close-up starts at 77 and is 215 high, and
// the model and the description share a height of 140.
void FirstSessionWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
    titlePanel_->SetSize(width, kTitleHeight);
    // The left half is offset from the left edge and the right half, anchored far, from the right
    // edge, so one value makes them meet in the middle: 128 at a width of 768.
    const std::int32_t bannerX = width / 2 - kBannerWidth;
    leftBanner_->SetOffset(bannerX, 0);
    rightBanner_->SetOffset(bannerX, 0);
    const std::int32_t columnHeight = height - kMapMargin;
    columnPanel_->SetOffset(0, kMapTop);
    columnPanel_->SetSize(width / 3, columnHeight);
    const std::int32_t c = width / 3 - 8;
    const std::int32_t d = columnHeight / 6;
    columnTitle_->SetSize(c, d - 4);
    closeUp_->SetOffset(4, d + 4);
    closeUp_->SetSize(c, columnHeight / 2 - 4);
    // The model turns behind the description in the column's last third: the
    // text, drawn after it, stays over it, and a class's card fits with its name.
    unitModel_->SetOffset(4, 4);
    unitModel_->SetSize(c, 2 * d - 6);
    // The width is set first, because the height is then fitted to the text at that width.
    description_->SetSize(c, description_->GetHeight());
    description_->FitHeight();
    scrollView_->SetSize(c, 2 * d - 6);
    bottomPanel_->SetSize(width, kBottomHeight);
    bottomText_->SetSize(width - kHomeWidth - kHomeRight - 12, 46);
}

// The opacity is passed to each part by hand, so a new widget must be added to this list to take
// part in the fade. The value is also kept for GetOpacity.
void FirstSessionWindow::SetOpacity(float opacity) {
    opacity_ = opacity;
    for (Widget* part : std::initializer_list<Widget*>{
             background_.get(), titlePanel_.get(), leftBanner_.get(), rightBanner_.get(), bottomPanel_.get(),
             bottomText_.get(), homeButton_.get(), columnPanel_.get(), closeUp_.get(), columnTitle_.get(),
             scrollView_.get(), description_.get(), unitModel_.get()}) {
        part->SetOpacity(opacity);
    }
}

// restart_ delays stage 0 until the first frame, so the camera sweep begins when frames are being
// rendered and not while the window is being built.
void FirstSessionWindow::RenderFrame() {
    if (restart_) {
        SetStage(0);
        restart_ = false;
    }
    platform::D3DXVECTOR3 camera{};
    if (host_.GetCameraPosition(camera)) {
        host_.RenderBackdrop(camera);
    }
}

// Entering a stage always restarts its clock, even when it is the current one. StepStage relies on
// this: stage 2 re-enters itself to wait before another search, and stage 4 to show the next unit.
// Stages 1 and 2 have no entry work.
void FirstSessionWindow::SetStage(std::int32_t stage) {
    stage_ = stage;
    stageStart_ = stopwatch_.Seconds();
    switch (stage) {
        case 0:
            unitCursor_ = 0;
            host_.StartCameraSweep({120.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -2.0f}, 1000000.0f, 200.0f);
            break;
        case 3:
            ShowStageThree();
            break;
        case 4:
            ShowNextUnit();
            break;
        default:
            break;
    }
}

void FirstSessionWindow::ShowStageThree() {
    // Without a world or island the close-up stays hidden, but the texts and the button still
    // appear.
    if (const Island* island = world_ != nullptr ? world_->GetIsland(homeIsland_) : nullptr) {
        closeUp_->SetTarget(world_->SquareIndex(island->SquareX(), island->SquareY()), homeIsland_,
                            AgentId{-1, -1});
        closeUp_->Show(true);
    }
    // Names and language texts are only ever inserted, never used as formats.
    std::string title = UiText(kTextColumnTitle);
    core::ReplaceStar(title, settings_.playerName);
    ReplaceAll(title, "%productname%", settings_.productName);
    columnTitle_->SetTextAnsi(title);
    columnTitle_->SetVisible(true);
    bottomText_->SetTextAnsi(UiText(noHomeIsland_ ? kTextBottomNoHome : kTextBottom));
    bottomText_->SetVisible(true);
    homeButton_->SetVisible(true);
}

// The cursor wraps around the chosen list, so after the sixth unit with a home island, or the
// fourth without one, the first comes again. Without a world the model falls back to mesh 1 and
// pose 0.
void FirstSessionWindow::ShowNextUnit() {
    const std::span<const std::int32_t> units = noHomeIsland_
                                                    ? std::span<const std::int32_t>(kUnitsWithoutHome)
                                                    : std::span<const std::int32_t>(kUnitsWithHome);
    unit_ = units[unitCursor_ % units.size()];
    unitCursor_ = (unitCursor_ + 1) % units.size();
    std::int32_t mesh = 1;
    std::int32_t pose = 0;
    if (world_ != nullptr) {
        if (!world_->ClassTable().GetIntProperty(unit_, kMeshProperty, mesh)) {
            // The default is set again here, so a failed lookup cannot leave another value in
            // mesh.
            mesh = 1;
        }
        pose = world_->ClassTable().GetClassCategory(unit_);
    }
    unitModel_->SetMesh(mesh);
    unitModel_->SetPose(pose);
    unitModel_->SetVisible(true);
    description_->SetTextAnsi(PlainHelpText(host_.ClassHelpText(unit_)));
    description_->FitHeight();
    WidgetContainer& content = scrollView_->GetContent();
    content.SetSize(scrollView_->GetWidth(), description_->GetHeight());
    // Undoes the scrolling of the previous unit's text.
    content.SetOffset(0, 0);
    // The part of the text that does not fit: a text 300 high in a view of 140 gives 160, and a
    // text that fits gives 0, so it never scrolls.
    scrollRange_ = std::max(0, description_->GetHeight() - scrollView_->GetHeight());
    description_->SetVisible(true);
}

double FirstSessionWindow::StageSeconds() const {
    return stopwatch_.Seconds() - stageStart_;
}

// Works in absolute coordinates, since the 2D calls do not go through the widget tree. With a
// height of 564 the side is 438 and the centre lies 219 right of and 287 below the window's
// corner.
FirstSessionWindow::Geometry FirstSessionWindow::Map() const {
    Geometry map{};
    map.x = GetAbsoluteX();
    map.y = GetAbsoluteY();
    map.height = GetHeight();
    map.side = map.height - kMapMargin;
    map.centreX = map.x + map.side / 2;
    map.centreY = map.y + kMapTop + map.side / 2;
    return map;
}

void FirstSessionWindow::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    TheUiRenderer().SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    WidgetContainer::Draw(clip);
    // NOTE: children (the description's scroll view) leave their own clip
    // behind; the map's marker and scale text are the window's.
    TheUiRenderer().SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    // The stage is stepped after the children are drawn, so the radar and marker lie over them,
    // and an opacity set here shows from the next draw. A hidden window returns earlier, so its
    // stage does not change, although the stopwatch runs on.
    StepStage(StageSeconds());
}

void FirstSessionWindow::StepStage(double t) {
    switch (stage_) {
        case 0: {
            SetOpacity(0.0f);
            platform::D3DXVECTOR3 camera{};
            // The sweep starts at x = 120, so this waits until the camera has turned far enough to
            // bring x below 50. While no camera position is available the window stays at this
            // stage, fully transparent.
            if (host_.GetCameraPosition(camera) && camera.x < 50.0f) {
                host_.StopCameraRotation();
                SetStage(1);
            }
            break;
        }
        case 1:
            // The first second fades the window in and the next two draw the radar: at t = 2 the
            // fraction is 0.5.
            SetOpacity(static_cast<float>(std::min(t, 1.0)));
            if (t > 1.0) {
                DrawRadar(std::min((t - 1.0) * 0.5, 1.0));
            }
            if (t > 3.0) {
                SetStage(2);
            }
            break;
        case 2:
            DrawRadar(1.0);
            if (homeIsland_ == -1) {
                if (t > 2.0) {
                    homeIsland_ = FindHomeIsland();
                    // The search runs once per two seconds, as re-entering stage 2 resets t. If an
                    // island is found but its square is not yet known, the index is kept and the
                    // branch below checks the square on each draw instead.
                    SetStage(homeIsland_ != -1 && HomeSquareKnown() ? 3 : 2);
                }
            } else if (HomeSquareKnown()) {
                SetStage(3);
            }
            break;
        case 3:
            DrawRadar(1.0);
            if (t > 1.0) {
                DrawScale(std::min((t - 1.0) * 0.5, 1.0));
            }
            if ((platform::clock().MilliTime() & kMarkerBlinkBit) != 0) {
                DrawHomeMarker();
            }
            if (t > 3.0) {
                SetStage(4);
            }
            break;
        default: {
            // The quaternion holds half the angle, so the model turns about z by one radian per
            // second. It uses the whole running time, not the stage's, so the turn carries on
            // smoothly from one unit to the next.
            const auto half = static_cast<float>(stopwatch_.Seconds() * 0.5);
            unitModel_->SetOrientation(platform::D3DXQUATERNION{0.0f, 0.0f, std::sin(half), std::cos(half)});
            DrawRadar(1.0);
            DrawScale(1.0);
            DrawHomeMarker();
            // The text rests for 4.5 seconds and then scrolls 16 pixels per second up to its
            // range. A range of 80 is reached at 9.5 seconds and the next unit comes after 16;
            // with nothing to scroll it comes after 8. The wait grows faster than the scrolling
            // needs, so the end is always reached first.
            if (t > 4.5) {
                const auto scrolled = std::min(static_cast<std::int32_t>((t - 4.5) * 16.0), scrollRange_);
                scrollView_->GetContent().SetOffset(0, -scrolled);
            }
            if (t > scrollRange_ * 0.1 + 8.0) {
                SetStage(4);
            }
            break;
        }
    }
}

bool FirstSessionWindow::HomeSquareKnown() const {
    const Island* island = world_ != nullptr ? world_->GetIsland(homeIsland_) : nullptr;
    return island != nullptr && world_->SquareFlag(island->SquareX(), island->SquareY()) != 0;
}

// Takes the first match, not the nearest: an island in the same square as one of the player's
// agents and less than 150 away from it. The callbacks return true to go on and false to stop, so
// the inner match also ends the outer walk. Returns -1 when nothing matches.
std::int32_t FirstSessionWindow::FindHomeIsland() const {
    std::int32_t found = -1;
    if (world_ == nullptr) {
        return found;
    }
    world_->ForEachAgent([&](Agent& agent) {
        TheatrePosition at;
        if (agent.Owner() != settings_.ownPlayer || !agent.GetTheatrePosition(&at)) {
            return true;
        }
        world_->ForEachIsland([&](Island& island) {
            if (island.SquareX() != at.squareX || island.SquareY() != at.squareY) {
                return true;
            }
            const Vector3 place = island.GetPosition();
            const float dx = place.x - at.x;
            const float dy = place.y - at.y;
            const float dz = place.z - at.z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < kHomeDistance) {
                found = island.Index();
                return false;
            }
            return true;
        });
        return found == -1;
    });
    return found;
}

// Draws the part of the radar that belongs to a fraction from 0 to 1. The frame appears side by
// side, clockwise from the top, at 0.2, 0.4, 0.6 and 0.8, while the disc fills with wedges.
void FirstSessionWindow::DrawRadar(double fraction) {
    if (fraction <= 0.0) {
        return;
    }
    const Geometry m = Map();
    const std::int32_t top = m.y + kMapTop;
    const auto sides = static_cast<std::int32_t>(fraction * 5.0);
    if (sides > 0) {
        host_.Rectangle(m.x, top, m.x + m.side, top + 2, kSideColour);
    }
    if (sides > 1) {
        host_.Rectangle(m.x + m.side - 2, top, m.x + m.side, top + m.side, kSideColour);
    }
    if (sides > 2) {
        host_.Rectangle(m.x, top - 2 + m.side, m.x + m.side, top + m.side, kSideColour);
    }
    if (sides > 3) {
        host_.Rectangle(m.x, top, m.x + 2, top + m.side, kSideColour);
    }
    const auto wedges = static_cast<std::int32_t>(fraction * kWedges);
    const double radius = m.side / 2 - 1;
    // Gives the rim point of wedge i, clockwise from the top: i = 0 is straight up and i = 16, a
    // quarter turn, is to the right. Screen y grows downwards, hence the minus before the cosine.
    const auto point = [&](std::int32_t i, std::int32_t& x, std::int32_t& y) {
        const double a = i * kWedgeAngle;
        x = static_cast<std::int32_t>(m.centreX + radius * std::sin(a));
        y = static_cast<std::int32_t>(m.centreY - radius * std::cos(a));
    };
    for (std::int32_t i = 0; i < wedges; ++i) {
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        std::int32_t x1 = 0;
        std::int32_t y1 = 0;
        point(i, x0, y0);
        point(i + 1, x1, y1);
        // The newest wedge is brighter while the disc is filling: at 0.5 there are 32 wedges and
        // number 31 leads. From 63 wedges on none is singled out, so the finished disc has one
        // colour.
        const bool leading = wedges < kWedges - 1 && i == wedges - 1;
        host_.Triangle(m.centreX, m.centreY, x0, y0, x1, y1, leading ? kLeadingWedgeColour : kWedgeColour);
    }
    host_.Flush2D();
    if (fraction > 0.25) {
        // Height less 127 is the map's side less 1, so the line stops just inside the frame. The
        // vertical line below keeps the same distance at the top and bottom.
        host_.Rectangle(m.x + 1, m.centreY, m.x + m.height - 127, m.centreY + 1, kTextColour);
    }
    if (fraction > 0.6) {
        host_.Rectangle(m.centreX - 1, m.y + 69, m.centreX, m.y + m.height - 59, kTextColour);
    }
}

void FirstSessionWindow::DrawScale(double fraction) {
    if (fraction <= 0.0) {
        return;
    }
    const Geometry m = Map();
    if (fraction > 0.25) {
        const std::int32_t y = m.y + 102;
        const std::int32_t x1 = m.x + 4;
        // The arrow keeps 4 pixels from both map edges, as height less 130 equals the side less 4.
        // The vertical arrow further down does the same at the top and bottom.
        const std::int32_t x2 = m.x + 4 + m.height - 134;
        host_.Rectangle(x1, y, x2, y + 1, kScaleColour);
        host_.Triangle(x1, y, m.x + 14, y - 5, m.x + 14, y + 5, kScaleColour);
        host_.Triangle(x2, y, x2 - 10, y - 5, x2 - 10, y + 5, kScaleColour);
        std::string label = "(* km)";
        // The world's width is its number of squares times their size, at 100 units to the
        // kilometre: 10 squares of 1000 units give 100 km. Without a world the label shows zero.
        const float kilometres =
            world_ != nullptr ? static_cast<float>(world_->GridWidth()) * world_->SquareSize() * 0.01f : 0.0f;
        core::ReplaceStarFloat(label, kilometres, 0);
        UiRenderer& renderer = TheUiRenderer();
        const std::int32_t right = m.x + m.height - 162;
        // The text is measured first so that it can be right-aligned, ending 2 pixels left of the
        // vertical arrow.
        const std::int32_t width = renderer.TextWidth(label, 0, kTextShadow);
        renderer.Text(label, 0, right - width, m.y + 104, width, kScaleTextColour, kTextShadow, true);
    }
    if (fraction > 0.5) {
        const std::int32_t x = m.x + m.height - 160;
        const std::int32_t y0 = m.y + 72;
        const std::int32_t y1 = m.y + m.height - 62;
        host_.Rectangle(x, y0, x + 1, y1, kScaleColour);
        host_.Triangle(x, y0, x - 5, y0 + 10, x + 5, y0 + 10, kScaleColour);
        host_.Triangle(x, y1, x - 5, y1 - 10, x + 5, y1 - 10, kScaleColour);
    }
    host_.Flush2D();
}

void FirstSessionWindow::DrawHomeMarker() {
    const Island* island = world_ != nullptr ? world_->GetIsland(homeIsland_) : nullptr;
    // The grid's sizes are divisors below, so an empty grid must return here.
    if (island == nullptr || world_->GridWidth() <= 0 || world_->GridHeight() <= 0) {
        return;
    }
    const Geometry m = Map();
    // The multiplication comes before the integer division to keep the precision: square 5 of 10
    // on a side of 438 gives 219. The result is the square's near edge, not its middle.
    const std::int32_t px = m.x + m.side * island->SquareX() / world_->GridWidth();
    const std::int32_t py = m.y + kMapTop + m.side * island->SquareY() / world_->GridHeight();
    const std::int32_t columnX = m.x + GetWidth() - columnPanel_->GetWidth();
    const std::int32_t closeUpTop = m.y + kMapTop + closeUp_->GetOffsetY();
    // The beam is a triangle from the left edge of the close-up to the island's point on the map.
    // It is flushed before the marker picture is drawn over its tip.
    host_.Triangle(columnX, closeUpTop, columnX, closeUpTop + closeUp_->GetHeight(), px, py,
                   kMarkerBeamColour);
    host_.Flush2D();
    if (mapLoaded_) {
        TheUiRenderer().Blit(px - kMarkerSize / 2, py - kMarkerSize / 2, px + kMarkerSize / 2,
                             py + kMarkerSize / 2, kWhite, mapTexture_, 192, 0, true, false);
    }
}

void FirstSessionWindow::OnButtonClicked(Button* button) {
    if (button != homeButton_.get()) {
        return;
    }
    // The camera goes to the island only when its square is known; otherwise the click opens the
    // empire view.
    if (HomeSquareKnown()) {
        host_.Core().CameraToIsland(homeIsland_);
    } else {
        host_.Core().RequestViewChange(kViewEmpire, 0);
    }
}

}  // namespace client
