#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/MeshView.h"
#include "client/ui/WidgetContainer.h"
#include "client/world/WorldTypes.h"

namespace client {

class ClientTheatre;
class WideText;

// What the close-up draws besides the camera and viewport (which it reaches
// through a MeshViewHost): the sky, the 2D batches and its label. The display
// answers it (MakeDisplayCloseUpCanvas); tests record it.
class CloseUpCanvas {
public:
    virtual ~CloseUpCanvas() = default;
    // Flushes the quads queued so far and clips the next ones to the rectangle.
    virtual void BeginClip(ClipRect clip) = 0;
    virtual void RenderSky(const platform::D3DXVECTOR3& eye) = 0;
    // Draws the 2D batches the square's drawing queued.
    virtual void Flush2D() = 0;
    virtual std::int32_t TextWidth(std::string_view text) = 0;
    virtual std::int32_t FontHeight() = 0;
    virtual void Text(std::string_view text, std::int32_t x, std::int32_t y, std::uint32_t colour) = 0;
};

// The display's own canvas; null without a display.
std::unique_ptr<CloseUpCanvas> MakeDisplayCloseUpCanvas();

// A live 3D view of one grid square inside the widget's rectangle, looking at
// an island or an object from a fixed offset, naming what lies under the
// pointer. Every change to the camera and viewport is undone before Draw
// returns; only the depth of its own rectangle is cleared.
class IslandCloseUpPanel final : public WidgetContainer {
public:
    enum Mode : std::int32_t { kNothing = 0, kObject = 1, kIsland = 2 };
    static constexpr std::uint32_t kDrawOptions = 28;  // no labels, no drag box, no scanner

    // Any of the three may be null: the panel then shows only its hint.
    IslandCloseUpPanel(ClientTheatre* theatre, MeshViewHost* view, CloseUpCanvas* canvas, bool wideLanguage);
    ~IslandCloseUpPanel() override;

    void SetTheatre(ClientTheatre* theatre) { theatre_ = theatre; }
    // False (and mode 0) when the square is not a grid square or neither target exists.
    bool SetTarget(std::int32_t squareIndex, std::int32_t island, AgentId agent);
    void Show(bool shown);

    void Draw(ClipRect clip) override;

    std::int32_t GetMode() const { return mode_; }
    std::int32_t SquareIndex() const { return square_; }
    std::int32_t Island() const { return island_; }
    AgentId Agent() const { return agent_; }
    std::int32_t PickedIsland() const { return pickedIsland_; }
    AgentId PickedObject() const { return pickedObject_; }
    const WideText& Hint() const { return *hint_; }

private:
    void StopSounds(std::int32_t square);
    void DrawSquare(const Vector3& target);
    void DrawLabel();

    ClientTheatre* theatre_;
    MeshViewHost* view_;
    CloseUpCanvas* canvas_;
    std::unique_ptr<WideText> hint_;
    std::int32_t mode_ = kNothing;
    std::int32_t square_ = -1;
    std::int32_t island_ = -1;
    AgentId agent_{0, AgentId::kNone};
    std::int32_t pickedIsland_ = -1;
    AgentId pickedObject_{0, AgentId::kNone};
};

}  // namespace client
