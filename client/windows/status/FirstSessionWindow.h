#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/display/ResourceHandle.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class Button;
class ClientTheatre;
class FramedContainer;
class Image;
class CloseUpCanvas;
class InGameHost;
class IslandCloseUpPanel;
class MeshView;
class MeshViewHost;
class ScrollView;
class WideText;

// What the first-session window asks of the display and the session beyond
// the core face, which it reaches through Core().
class FirstSessionHost {
public:
    virtual ~FirstSessionHost() = default;
    virtual InGameHost& Core() = 0;
    // The camera behind the window; false without a display.
    virtual bool GetCameraPosition(platform::D3DXVECTOR3& position) = 0;
    // Reset, placed, turned at once, bounded and set turning on its own.
    virtual void StartCameraSweep(const platform::D3DXVECTOR3& position, const platform::D3DXVECTOR3& target,
                                  float bound, float rotationSpeed) = 0;
    virtual void StopCameraRotation() = 0;
    // The sky around the camera and the world's main mesh.
    virtual void RenderBackdrop(const platform::D3DXVECTOR3& camera) = 0;
    // 2D: a plain rectangle, a one-colour triangle, and the batch drawn.
    virtual void Rectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint32_t colour) = 0;
    virtual void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2, std::uint32_t colour) = 0;
    virtual void Flush2D() = 0;
    // Hides or shows the other in-game windows.
    virtual void ShowInGameUI(bool shown) = 0;
    // A class's help text, or the help's fallback.
    virtual std::string ClassHelpText(std::int32_t classId) = 0;
    // Null: the unit model draws nothing.
    virtual MeshViewHost* MeshHost() = 0;
};

struct FirstSessionSettings {
    std::string playerName;
    std::int32_t ownPlayer = -1;
    // -1: not known; the window looks for it among the player's objects.
    std::int32_t homeIsland = -1;
    // The welcome banner's two halves, one above the other.
    std::string bannerTexture;
    std::string productName;
};

// The welcome at a player's first session: a banner, a radar of the world
// that draws itself in, the home island found and marked, then the unit
// types one after another with their turning models and help texts. Five
// timed stages; the other in-game windows are hidden while it exists.
class FirstSessionWindow final : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kWidth = 768;
    static constexpr std::int32_t kHeight = 564;
    static constexpr const char* kMapTexture = "assets\\textures\\8th_title.png";

    // The world and the host outlive the window.
    FirstSessionWindow(ClientTheatre* world, FirstSessionHost& host, FirstSessionSettings settings);
    ~FirstSessionWindow() override;

    // Once per frame: the first frame starts the sequence; then the backdrop.
    void RenderFrame();
    void SetStage(std::int32_t stage);

    std::int32_t Stage() const { return stage_; }
    std::int32_t HomeIsland() const { return homeIsland_; }
    bool NoHomeIsland() const { return noHomeIsland_; }
    // The class shown in stage 4, or -1 before it.
    std::int32_t Unit() const { return unit_; }
    std::int32_t ScrollRange() const { return scrollRange_; }
    Button& HomeButton() const { return *homeButton_; }
    MeshView& UnitModel() const { return *unitModel_; }
    IslandCloseUpPanel& CloseUp() const { return *closeUp_; }
    WideText& ColumnTitle() const { return *columnTitle_; }
    WideText& BottomText() const { return *bottomText_; }
    WideText& Description() const { return *description_; }
    ScrollView& DescriptionView() const { return *scrollView_; }
    FramedContainer& ColumnPanel() const { return *columnPanel_; }
    FramedContainer& TitlePanel() const { return *titlePanel_; }
    Image& LeftBanner() const { return *leftBanner_; }
    Image& RightBanner() const { return *rightBanner_; }
    float GetOpacity() const { return opacity_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    void OnButtonClicked(Button* button) override;

private:
    struct Geometry {
        std::int32_t x;
        std::int32_t y;
        std::int32_t height;
        std::int32_t side;
        std::int32_t centreX;
        std::int32_t centreY;
    };

    void Build();
    Geometry Map() const;
    double StageSeconds() const;
    void StepStage(double t);
    void ShowStageThree();
    void ShowNextUnit();
    bool HomeSquareKnown() const;
    std::int32_t FindHomeIsland() const;
    void DrawRadar(double fraction);
    void DrawScale(double fraction);
    void DrawHomeMarker();

    core::Stopwatch stopwatch_;
    std::int32_t stage_ = 0;
    double stageStart_ = 0.0;
    std::size_t unitCursor_ = 0;
    std::int32_t unit_ = -1;
    bool restart_ = true;
    std::int32_t scrollRange_ = 0;
    ClientTheatre* world_;
    FirstSessionHost& host_;
    FirstSessionSettings settings_;
    bool noHomeIsland_;
    std::int32_t homeIsland_;
    ResourceHandle mapTexture_;
    bool mapLoaded_ = false;
    float opacity_ = 1.0f;
    std::unique_ptr<FramedContainer> background_;
    std::unique_ptr<FramedContainer> titlePanel_;
    std::unique_ptr<Image> leftBanner_;
    std::unique_ptr<Image> rightBanner_;
    std::unique_ptr<FramedContainer> bottomPanel_;
    std::unique_ptr<WideText> bottomText_;
    std::unique_ptr<Button> homeButton_;
    std::unique_ptr<FramedContainer> columnPanel_;
    std::unique_ptr<CloseUpCanvas> closeUpCanvas_;
    std::unique_ptr<IslandCloseUpPanel> closeUp_;
    std::unique_ptr<WideText> columnTitle_;
    std::unique_ptr<ScrollView> scrollView_;
    std::unique_ptr<WideText> description_;
    std::unique_ptr<MeshView> unitModel_;
};

}  // namespace client
