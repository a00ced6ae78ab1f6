/*
 * Test doubles and a fixture for driving widgets through a real component manager without a
 * device. Probe widgets and containers append "name:Event" to a log the test owns, so several of
 * them sharing one log show the order of events between widgets. The fixture turns pointer
 * positions and button states into manager frames and runs on a hand-moved clock and a recording
 * renderer. The mesh host stands alone: it holds a camera and viewport in memory and records what
 * a mesh view does to them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/ui/ComponentManager.h"
#include "client/ui/MeshView.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"
#include "platform/base/Clock.h"

namespace uitest {

// Every event a probe receives, as "name:Event" in arrival order.
using EventLog = std::vector<std::string>;

// A leaf widget that logs its events and answers as told.
class ProbeWidget : public client::Widget {
public:
    // Keeps a reference to the log, so the log must be declared before the probe and outlive it.
    ProbeWidget(std::string name, EventLog& log) : name_(std::move(name)), log_(log) {}

    // The default handler runs while Note's arguments are evaluated, so whatever it logs on other
    // probes comes ahead of this probe's own entry. The handlers below that call the default
    // follow the same pattern.
    bool OnMouseOver(client::MouseEvent event) override {
        return Note("Over", client::Widget::OnMouseOver(event));
    }
    bool OnMouseEnter(client::MouseEvent event) override {
        return Note("Enter", client::Widget::OnMouseEnter(event));
    }
    bool OnMouseLeave(client::MouseEvent event) override {
        return Note("Leave", client::Widget::OnMouseLeave(event));
    }
    bool OnMouseMoved(client::MouseEvent event) override {
        return Note("Moved", client::Widget::OnMouseMoved(event));
    }
    bool OnHoverStill(client::MouseEvent event) override {
        return Note("HoverStill", client::Widget::OnHoverStill(event));
    }
    bool OnLeftButtonDown(client::MouseEvent event) override {
        return Note("LeftDown", client::Widget::OnLeftButtonDown(event));
    }
    bool OnLeftButtonUp(client::MouseEvent event) override {
        return Note("LeftUp", client::Widget::OnLeftButtonUp(event));
    }
    bool OnLeftClick(client::MouseEvent event) override {
        return Note("LeftClick", client::Widget::OnLeftClick(event));
    }
    bool OnRightClick(client::MouseEvent event) override {
        return Note("RightClick", client::Widget::OnRightClick(event));
    }
    bool OnMouseWheel(client::MouseWheelEvent event) override {
        lastWheel = event.notches;
        return Note("Wheel", client::Widget::OnMouseWheel(event));
    }
    // Focus events and Activate skip the base class; their answers come from the probe's own
    // switches.
    bool OnFocusGained() override { return Note("FocusGained", false); }
    bool OnFocusLost() override { return Note("FocusLost", false); }
    bool Activate() override { return Note("Activate", activateAnswer); }
    // The default handler is asked first, so a Tab still moves the focus to a successor even when
    // takeChars is set.
    bool OnChar(char16_t character) override {
        lastChar = character;
        return Note("Char", client::Widget::OnChar(character) || takeChars);
    }
    // Paints nothing; the clip is kept so that a test can check what the parent handed down.
    void Draw(client::ClipRect clip) override {
        lastClip = clip;
        Note("Draw", false);
    }

    void SetEnabledForTest(bool enabled) { SetWidgetEnabled(enabled); }

    // What Activate returns; false matches a plain widget.
    bool activateAnswer = false;
    bool takeChars = false;
    // Answers every mouse event it logs with this (plus the default's answer).
    bool takeMouse = false;
    char16_t lastChar = 0;
    std::int32_t lastWheel = 0;
    client::ClipRect lastClip;

private:
    // takeMouse is added to each answer given here, so setting it also makes the focus events,
    // Activate and OnChar return true.
    bool Note(const char* event, bool answer) {
        log_.push_back(name_ + ":" + event);
        return answer || takeMouse;
    }

    std::string name_;
    EventLog& log_;
};

// A container that logs the events it receives before handling them as a container.
class ProbeContainer : public client::WidgetContainer {
public:
    ProbeContainer(std::string name, EventLog& log) : name_(std::move(name)), log_(log) {}

    // Logged before the base class passes the event on, so the container's entry precedes those of
    // its children, the reverse of ProbeWidget's order.
    bool OnMouseEnter(client::MouseEvent event) override {
        log_.push_back(name_ + ":Enter");
        return client::WidgetContainer::OnMouseEnter(event);
    }
    bool OnMouseLeave(client::MouseEvent event) override {
        log_.push_back(name_ + ":Leave");
        return client::WidgetContainer::OnMouseLeave(event);
    }
    bool OnLeftClick(client::MouseEvent event) override {
        log_.push_back(name_ + ":LeftClick");
        return client::WidgetContainer::OnLeftClick(event);
    }
    void Draw(client::ClipRect clip) override {
        log_.push_back(name_ + ":Draw");
        client::WidgetContainer::Draw(clip);
    }

private:
    std::string name_;
    EventLog& log_;
};

// A recording renderer, a manual clock and a 1024 x 768 component manager
// whose interface sounds are collected.
class UiTest : public testing::Test {
protected:
    // The guards are built from clock_ and renderer, which are declared ahead of them and so
    // already exist here. The tick rate is taken from the manual clock and a first tick is sampled
    // before the manager is made, so the manager starts on test time.
    UiTest() : clockGuard_(clock_), rendererGuard_(renderer) {
        core::SetTicksPerSecond(clock_.cyclesPerSecond());
        core::SampleCurrentTick();
        ownedManager_ = client::MakeComponentManager(1024, 768);
        manager = ownedManager_.get();
        // The callback captures this and keeps only the event number; the other arguments are
        // dropped.
        manager->SetSoundCallback(
            [this](std::int32_t event, float, float, void*) {
                sounds.push_back(event);
                return true;
            },
            nullptr);
    }
    // Destroys the manager while sounds, which its callback writes to, still exists; plain member
    // destruction would take sounds first. Widgets held by a derived fixture are gone by now, so
    // they were destroyed with the manager still alive.
    ~UiTest() override { ownedManager_.reset(); }

    // Time passes and a new frame samples it.
    void Advance(std::int64_t ms) {
        // The clock must move before the sample, or the new frame would still see the old tick.
        clock_.AdvanceMs(ms);
        core::SampleCurrentTick();
    }
    // The buttons are states, not events: a press is a frame with true after one with false, and a
    // drag keeps true over several frames. Returns the manager's answer.
    bool Frame(std::int32_t x, std::int32_t y, bool left = false, bool right = false,
               std::int32_t wheel = 0) {
        return manager->UpdateInput(x, y, left, right, false, wheel);
    }
    // Pointer to (x, y), press, release.
    void Click(std::int32_t x, std::int32_t y) {
        // The frame without a button puts the pointer over the target first, so the press arrives
        // at a widget that is already hovered.
        Frame(x, y);
        Frame(x, y, true);
        Frame(x, y, false);
    }
    // Clearing first leaves only this draw in the recording, and the layout turns changed offsets
    // into screen positions before anything is painted.
    void Draw() {
        renderer.Clear();
        manager->Layout(0, 0, 1024, 768);
        manager->Draw(client::ClipRect{0, 0, 1024, 768});
    }
    // Places a widget in the manager at (x, y) with a size.
    template <typename W>
    W& Place(W& widget, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        // The caller keeps ownership of the widget. The layout at the end gives it, and children
        // it already holds, their screen positions, so hit tests work before the first Draw.
        widget.SetOffset(x, y);
        widget.SetSize(width, height);
        manager->AddChild(&widget);
        manager->Layout(0, 0, 1024, 768);
        return widget;
    }

    platform::ManualClock clock_;
    platform::ScopedClock clockGuard_;
    client::RecordingUiRenderer renderer;
    client::ScopedUiRenderer rendererGuard_;
    std::unique_ptr<client::ComponentManager> ownedManager_;
    // Plain pointer to what ownedManager_ holds, for use in the tests.
    client::ComponentManager* manager = nullptr;
    std::vector<std::int32_t> sounds;
};

// Every call the mesh view makes, as text, with a camera and viewport that
// change as a device's would.
class RecordingMeshHost final : public client::MeshViewHost {
public:
    // Hands back whatever SetViewport stored last, so a caller that saves and restores the
    // viewport gets its own values.
    bool GetViewport(Viewport& out) override {
        out = viewport;
        return true;
    }
    void SetViewport(const Viewport& in) override {
        viewport = in;
        Note("viewport " + std::to_string(in.x) + "," + std::to_string(in.y) + " " +
             std::to_string(in.width) + "x" + std::to_string(in.height));
    }
    void ClearDepth(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override {
        Note("clear " + std::to_string(x0) + "," + std::to_string(y0) + "-" + std::to_string(x1) + "," +
             std::to_string(y1));
    }
    bool GetCameraPosition(platform::D3DXVECTOR3& position) override {
        position = eye;
        return true;
    }
    platform::D3DXVECTOR3 GetCameraDirection() override { return direction; }
    // Moves the eye only; the direction stays as it was until FaceCameraTowards is called.
    void SetCameraPosition(const platform::D3DXVECTOR3& position) override {
        eye = position;
        positions.push_back(position);
        Note("eye");
    }
    // The direction is taken from the current eye, so the position has to be set first. It is not
    // normalised: from the starting eye (10, 20, -30) towards (0, 0, 0) it is (-10, -20, 30).
    void FaceCameraTowards(const platform::D3DXVECTOR3& point) override {
        direction = platform::D3DXVECTOR3{point.x - eye.x, point.y - eye.y, point.z - eye.z};
        Note("face");
    }
    // The camera of its own that a display keeps whole: eye and direction.
    void KeepCamera() override {
        // There is one slot, not a stack: a second keep overwrites the first.
        kept = Camera{eye, direction};
        Note("keep");
    }
    void RestoreCamera() override {
        // Without a kept camera nothing moves, but the call is still logged. The eye is put back
        // directly, so positions gets no entry for it.
        if (kept) {
            eye = kept->eye;
            direction = kept->direction;
        }
        kept.reset();
        Note("restore");
    }
    void UpdateViewFrustum() override { Note("frustum"); }
    bool IsMeshAvailable(std::int32_t mesh) override { return loaded.count(mesh) != 0; }
    // Throws std::out_of_range for a mesh that is not in loaded, so IsMeshAvailable has to be
    // asked first.
    float GetMeshRadius(std::int32_t mesh) override { return loaded.at(mesh); }
    platform::D3DXVECTOR3 GetMeshCentre(std::int32_t) override {
        return platform::D3DXVECTOR3{1.0f, 2.0f, 3.0f};
    }
    // The unnamed float is not recorded. The text log says only "render"; the arguments are in
    // rendered, in the same order.
    void RenderMesh(std::int32_t mesh, const platform::D3DXVECTOR3& position,
                    const platform::D3DXVECTOR3& axis, float angle, float, std::int32_t flags) override {
        rendered.push_back({mesh, position, axis, angle, flags});
        Note("render");
    }
    void FlushMeshQueue() override { Note("flush"); }

    struct Render {
        std::int32_t mesh;
        platform::D3DXVECTOR3 position;
        platform::D3DXVECTOR3 axis;
        float angle;
        std::int32_t flags;
    };
    struct Camera {
        platform::D3DXVECTOR3 eye;
        platform::D3DXVECTOR3 direction;
    };
    // Mesh number to radius; a test adds an entry to make that mesh available.
    std::map<std::int32_t, float> loaded;
    std::optional<Camera> kept;
    Viewport viewport{0, 0, 1024, 768, 0.0f, 1.0f};
    platform::D3DXVECTOR3 eye{10.0f, 20.0f, -30.0f};
    platform::D3DXVECTOR3 direction{0.0f, 1.0f, 0.0f};
    std::vector<platform::D3DXVECTOR3> positions;
    std::vector<Render> rendered;
    // Holds the calls that change state or draw. The getters and mesh queries leave no entry, so
    // asking them more often does not alter an expected sequence.
    std::vector<std::string> calls;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace uitest
