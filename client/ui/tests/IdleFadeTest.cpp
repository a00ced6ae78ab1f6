// The fade of a window left alone: whole through its quiet spell, then a
// second of fading, then over; being held starts the spell again.

#include <gtest/gtest.h>

#include <cstdint>

#include "client/ui/IdleFade.h"
#include "client/ui/Widget.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

class FadingWidget final : public client::Widget {
public:
    void SetOpacity(float value) override { opacity = value; }
    float opacity = -1.0f;
};

class IdleFadeTest : public uitest::UiTest {};

TEST_F(IdleFadeTest, WholeThroughTheQuietSpellThenFadingForASecondThenOver) {
    const struct {
        std::int64_t ms;  // since the last step
        bool held;
        bool going;
        float opacity;
    } steps[] = {
        {0, false, true, 1.0f},     {4900, false, true, 1.0f},   {600, false, true, 0.5f},
        {250, false, true, 0.25f},  {0, true, true, 1.0f},       {5250, false, true, 0.75f},
        {760, false, false, 0.75f}, {5000, false, false, 0.75f},
    };
    FadingWidget window;
    client::IdleFade fade(5.0);
    fade.Restart();
    for (const auto& step : steps) {
        Advance(step.ms);
        EXPECT_EQ(fade.Step(window, step.held), step.going) << step.ms;
        EXPECT_NEAR(window.opacity, step.opacity, 1e-3f) << step.ms;
    }
    // Shown again: whole for another spell.
    fade.Restart();
    Advance(4000);
    EXPECT_TRUE(fade.Step(window, false));
    EXPECT_FLOAT_EQ(window.opacity, 1.0f);
}

}  // namespace
