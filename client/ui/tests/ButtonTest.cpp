/*
 * Drives buttons, check boxes and three-state boxes with simulated mouse frames and characters,
 * then compares looks, recorded events, sounds and drawn pictures. Pictures get distinct colours,
 * so the colour that reaches the renderer tells which look was on show. The pointer positions
 * matter: 110, 110 lies inside the widget under test and 300, 300 outside it.
 */
#include "client/ui/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "client/ui/CheckBox.h"
#include "client/ui/ControlFlash.h"
#include "client/ui/Image.h"
#include "client/ui/TriStateCheckBox.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::Button;
using client::CheckBox;
using client::Image;
using client::TriStateCheckBox;

// One recorder serves all three interfaces and keeps the calls in order as text. The sender is
// ignored, so tests that must tell two widgets apart need two recorders.
class Listener : public client::ButtonListener,
                 public client::CheckBoxListener,
                 public client::TriStateListener {
public:
    void OnButtonClicked(Button*) override { events.push_back("clicked"); }
    void OnUnchecked(CheckBox*) override { events.push_back("unchecked"); }
    void OnChecked(CheckBox*) override { events.push_back("checked"); }
    void OnEnteredState0(TriStateCheckBox*) override { events.push_back("state0"); }
    void OnEnteredState1(TriStateCheckBox*) override { events.push_back("state1"); }
    void OnEnteredState2(TriStateCheckBox*) override { events.push_back("state2"); }
    std::vector<std::string> events;
};

// The size equals that of the button and check box in the fixtures below.
std::unique_ptr<Image> Picture(std::uint32_t colour) {
    auto picture = std::make_unique<Image>();
    picture->SetColour(colour);
    picture->SetSize(40, 20);
    return picture;
}

class ButtonTest : public uitest::UiTest {
protected:
    // Normal, pressed and hover use picture colours 1, 2 and 3 with caption colours A0, B0 and C0,
    // so a picture paired with the wrong caption colour shows up. The setter order also fixes the
    // child order that later tests index.
    ButtonTest() {
        button.SetNormalImage(Picture(0xFF000001u));
        button.SetPressedImage(Picture(0xFF000002u));
        button.SetHoverImage(Picture(0xFF000003u));
        button.SetCaption("OK");
        button.SetCaptionColour(0xFF0000A0u);
        button.SetPressedCaptionColour(0xFF0000B0u);
        button.SetHoverCaptionColour(0xFF0000C0u);
        Place(button, 100, 100, 40, 20);
    }

    // The colour of the one picture drawn, and the caption's.
    std::pair<std::uint32_t, std::uint32_t> DrawnLook() {
        Draw();
        const auto blits = renderer.Blits();
        const auto texts = renderer.Texts();
        EXPECT_EQ(blits.size(), 1u);
        EXPECT_EQ(texts.size(), 1u);
        // The expectations above do not stop the function when they fail, so empty lists must be
        // guarded before indexing.
        return {blits.empty() ? 0 : blits[0].colour, texts.empty() ? 0 : texts[0].colour};
    }

    Button button;
    Listener listener;
};

TEST_F(ButtonTest, EachLookShowsItsPictureAndCaptionColour) {
    EXPECT_EQ(DrawnLook(), std::make_pair(0xFF000001u, 0xFF0000A0u));
    Frame(110, 110);
    EXPECT_EQ(button.GetLook(), Button::kLookHover);
    EXPECT_EQ(DrawnLook(), std::make_pair(0xFF000003u, 0xFF0000C0u));
    Frame(110, 110, true);
    EXPECT_EQ(button.GetLook(), Button::kLookPressed);
    EXPECT_EQ(DrawnLook(), std::make_pair(0xFF000002u, 0xFF0000B0u));
    // Leaving with the button still held drops the pressed look at once, without waiting for the
    // release.
    Frame(300, 300, true);
    EXPECT_EQ(button.GetLook(), Button::kLookNormal);
}

TEST_F(ButtonTest, ClickTellsListenersThenPlaysTheSoundEvenWithoutListeners) {
    Click(110, 110);
    EXPECT_EQ(sounds, (std::vector<std::int32_t>{client::kSoundButtonClicked}));
    button.AddListener(&listener);
    // A listener added twice is called twice per click, and one removal takes away one entry: two
    // events from this click, then one more, make three.
    button.AddListener(&listener);
    Click(110, 110);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"clicked", "clicked"}));
    // The sound belongs to the click and not to the listener: two clicks so far, two sounds,
    // although the second click made two calls.
    EXPECT_EQ(sounds.size(), 2u);
    button.RemoveListener(&listener);
    Click(110, 110);
    EXPECT_EQ(listener.events.size(), 3u);
}

// Leaving cancels the press, and coming back with the button held does not start a new one, so the
// release gives neither event nor sound.
TEST_F(ButtonTest, PressMoveOffAndBackDoesNotClick) {
    button.AddListener(&listener);
    Frame(110, 110);
    Frame(110, 110, true);
    Frame(300, 300, true);
    Frame(110, 110, true);
    Frame(110, 110, false);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ButtonTest, EnterAndActivationSoundOnlyWithAListener) {
    // Without listeners the key and the activation are still reported as handled but stay silent,
    // unlike a mouse click, which sounds either way.
    EXPECT_TRUE(button.OnChar(u'\r'));
    EXPECT_TRUE(button.Activate());
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(button.OnChar(u'x'));

    Listener second;
    button.AddListener(&listener);
    button.AddListener(&second);
    EXPECT_TRUE(button.OnChar(u'\n'));
    // Two listeners hear the same key press, yet the sound plays once.
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(second.events.size(), 1u);
}

TEST_F(ButtonTest, DisabledButtonIgnoresEverythingAndShowsTheNormalLook) {
    button.AddListener(&listener);
    // Hovering first gives the button a look that disabling has to reset.
    Frame(110, 110);
    button.SetEnabled(false);
    EXPECT_EQ(button.GetLook(), Button::kLookNormal);
    Click(110, 110);
    EXPECT_FALSE(button.Activate());
    EXPECT_FALSE(button.OnChar(u'\r'));
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(button.GetLook(), Button::kLookNormal);
}

// The second button has just a white hover picture, so its overlay can be told from the first
// one's, whose colour is 3.
TEST_F(ButtonTest, FlashingButtonsPulseInStepAndTheOverlayIsRestored) {
    Button other;
    other.SetHoverImage(Picture(0xFFFFFFFFu));
    Place(other, 300, 100, 40, 20);
    button.SetFlashing(true);
    other.SetFlashing(true);
    Advance(250);
    Draw();
    std::vector<std::uint32_t> overlayAlphas;
    for (const auto& blit : renderer.Blits()) {
        // The pulse changes the top byte, so the comparison masks it off and the alpha is
        // collected separately. The first button's normal picture, colour 1, is passed over.
        if ((blit.colour & 0x00FFFFFFu) == 0x00000003u || (blit.colour & 0x00FFFFFFu) == 0x00FFFFFFu) {
            overlayAlphas.push_back(blit.colour >> 24);
        }
    }
    ASSERT_EQ(overlayAlphas.size(), 2u);
    EXPECT_EQ(overlayAlphas[0], overlayAlphas[1]);
    // The expected alpha is the squared sine of three times the clock's seconds, scaled to 255: at
    // 0.25 seconds about 118. Reading the shared clock avoids assuming that it started at zero,
    // and the tolerance of 1 allows for rounding.
    const double wave = std::sin(3.0 * client::ControlFlashClock().Seconds());
    EXPECT_NEAR(overlayAlphas[0], std::round(wave * wave * 255.0), 1.0);
    // Index 2 is the hover picture, the third one set by the fixture. The flash draws with this
    // same picture, so its full opacity and hidden state must be back after drawing.
    auto* hover = dynamic_cast<Image*>(button.GetChildren()[2]);
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->GetOpacity(), 1.0f);
    EXPECT_FALSE(hover->IsVisible());
}

TEST_F(ButtonTest, CaptionLongerThanItsFixedWidthEndsInDots) {
    button.SetCaptionWidth(30);
    button.SetCaption("Disconnect");
    const std::u16string line = button.GetCaption()->GetLines()[0];
    EXPECT_EQ(line.substr(line.size() - 3), u"...");
    EXPECT_LE(renderer.TextWidthW(line, 0, 0), 30);
    EXPECT_EQ(button.GetCaptionText(), "Disconnect");
    // The shortened line fits in 30, but the reported width is still that of the whole text, 60.
    EXPECT_EQ(button.GetCaptionWidth(), 60);

    // A button without a caption reports zero width and empty text.
    Button bare;
    EXPECT_EQ(bare.GetCaptionWidth(), 0);
    EXPECT_EQ(bare.GetCaptionText(), "");
}

TEST_F(ButtonTest, ReplacedPictureIsDeletedAndTheNewOneAppended) {
    // The weak token outlives the picture without keeping it alive, so its expiry proves the
    // deletion.
    std::weak_ptr<const bool> oldLife = button.GetChildren()[0]->LifeToken();
    button.SetNormalImage(Picture(0xFF000009u));
    EXPECT_TRUE(oldLife.expired());
    // Three pictures and the caption make four children; a replacement keeps that count, and
    // setting null removes the picture, leaving three.
    EXPECT_EQ(button.GetChildren().size(), 4u);
    button.SetNormalImage(nullptr);
    EXPECT_EQ(button.GetChildren().size(), 3u);
}

class CheckBoxTest : public uitest::UiTest {
protected:
    // The low byte of each colour is the number of the look it stands for: 0 unchecked, 1 checked,
    // 2 and 3 the same two under the pointer.
    CheckBoxTest() {
        box.SetUncheckedImage(Picture(0xFF000000u));
        box.SetCheckedImage(Picture(0xFF000001u));
        box.SetUncheckedHoverImage(Picture(0xFF000002u));
        box.SetCheckedHoverImage(Picture(0xFF000003u));
        box.AddListener(&listener);
        Place(box, 100, 100, 40, 20);
    }

    std::uint32_t DrawnLook() {
        Draw();
        const auto blits = renderer.Blits();
        // Drawing no picture, or more than one, gives 99, which matches none of the looks 0 to 3.
        return blits.size() == 1 ? blits[0].colour & 0xFFu : 99u;
    }

    CheckBox box;
    Listener listener;
};

// Holding the button previews the state a release would give: unchecked goes from look 2 to 3,
// checked from 3 to 2. The state itself, the event and the sound wait for the release.
TEST_F(CheckBoxTest, LooksFollowHoverPressAndState) {
    EXPECT_EQ(DrawnLook(), 0u);
    Frame(110, 110);
    EXPECT_EQ(DrawnLook(), 2u);
    Frame(110, 110, true);
    EXPECT_EQ(DrawnLook(), 3u);
    Frame(110, 110, false);
    EXPECT_EQ(box.IsChecked(), 1);
    EXPECT_EQ(DrawnLook(), 3u);
    Frame(300, 300);
    EXPECT_EQ(DrawnLook(), 1u);
    Frame(110, 110);
    Frame(110, 110, true);
    EXPECT_EQ(DrawnLook(), 2u);
    Frame(110, 110, false);
    EXPECT_EQ(box.IsChecked(), 0);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"checked", "unchecked"}));
    EXPECT_EQ(sounds, (std::vector<std::int32_t>{client::kSoundChecked, client::kSoundUnchecked}));
}

TEST_F(CheckBoxTest, AnyReleaseOverTheBoxTogglesIt) {
    // The press begins outside the box and the pointer is brought in while held. A release there
    // toggles the box all the same, where a button would need the press to start on it.
    Frame(300, 300, true);
    Frame(110, 110, true);
    Frame(110, 110, false);
    EXPECT_EQ(box.IsChecked(), 1);
}

TEST_F(CheckBoxTest, SetCheckedAcceptsOnlyZeroAndOneAndTellsNoOne) {
    box.SetChecked(1);
    EXPECT_EQ(box.GetLook(), 1);
    // A value of 2 is ignored and not clamped, so state and look both stay at 1.
    box.SetChecked(2);
    EXPECT_EQ(box.IsChecked(), 1);
    EXPECT_EQ(box.GetLook(), 1);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(CheckBoxTest, HotKeysAndEnterDoNotToggle) {
    manager->RegisterHotKey('c', &box);
    // The manager reports the hot key as handled although the box keeps its state.
    EXPECT_TRUE(manager->KeyChar(u'c'));
    manager->SetFocus(&box);
    manager->KeyChar(u'\r');
    EXPECT_EQ(box.IsChecked(), 0);
}

TEST_F(CheckBoxTest, CaptionWidthSizesAnExistingCaption) {
    box.SetCaption("Sound");
    EXPECT_EQ(box.GetCaptionWidth(), 30);
    EXPECT_EQ(box.GetCaptionHeight(), 12);
    EXPECT_EQ(box.GetCaptionTextW(), u"Sound");
    // The caption already exists at 30 x 12; a new width resizes it in place and leaves the height
    // alone. It is the last child because the fixture added the pictures before it.
    box.SetCaptionWidth(50);
    EXPECT_EQ(box.GetChildren().back()->GetWidth(), 50);
    EXPECT_EQ(box.GetChildren().back()->GetHeight(), 12);
}

// One row of the cycle: the starting state, the look under the pointer, the look while held, then
// the state, look and event after the release.
struct TriStep {
    std::int32_t state;
    std::int32_t hover;
    std::int32_t pressed;
    std::int32_t releasedState;
    std::int32_t releasedLook;
    const char* event;
};

class TriStateTest : public uitest::UiTest, public testing::WithParamInterface<TriStep> {};

TEST_P(TriStateTest, EachStateCyclesAsTheTableSays) {
    const TriStep& step = GetParam();
    TriStateCheckBox box;
    Listener listener;
    box.AddListener(&listener);
    Place(box, 100, 100, 20, 20);
    box.SetState(step.state);
    Frame(110, 110);
    EXPECT_EQ(box.GetLook(), step.hover);
    Frame(110, 110, true);
    EXPECT_EQ(box.GetLook(), step.pressed);
    Frame(110, 110, false);
    EXPECT_EQ(box.GetState(), step.releasedState);
    EXPECT_EQ(box.GetLook(), step.releasedLook);
    EXPECT_EQ(listener.events, (std::vector<std::string>{step.event}));
    // Unlike the other two controls, this one changes state without a sound.
    EXPECT_TRUE(sounds.empty());
    // State 3 is out of range and leaves the current state as it was.
    box.SetState(3);
    EXPECT_EQ(box.GetState(), step.releasedState);
}

// The states run 0, 1, 2 and back to 0. The look after a release is the hover look of the state
// entered, so it equals the next row's second number: 3, 5, then 2 again.
INSTANTIATE_TEST_SUITE_P(States, TriStateTest,
                         testing::Values(TriStep{0, 2, 3, 1, 3, "state1"}, TriStep{1, 3, 2, 2, 5, "state2"},
                                         TriStep{2, 5, 5, 0, 2, "state0"}));

}  // namespace
