/*
 * Drives a scroll bar and a scroll view together and checks the resulting pixels. The view knows
 * the bar and listens to it, so a click or drag on the bar moves the content, while a change in
 * content height refits the thumb. Content offsets run from 0 at the top down to the view height
 * less the content height, so they are never positive here. Input arrives as screen clicks and
 * frames, or as direct calls to the view's listener methods.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/ui/Button.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollThumb.h"
#include "client/ui/ScrollView.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::ScrollBar;
using client::ScrollView;

// The chat bar (10 x 100: 13-pixel buttons, a 74-pixel track) beside a
// 100 x 50 view at (100, 100).
class ScrollTest : public uitest::UiTest {
protected:
    ScrollTest() : bar(client::OvlUIFactory::MakeChatScrollBar()) {
        view.SetScrollBar(bar.get());
        bar->AddListener(&view);
        Place(view, 100, 100, 100, 50);
        Place(*bar, 200, 100, 10, 100);
    }
    // The manager outlives this class's members, so both widgets leave it here, before the bar and
    // then the view are destroyed.
    ~ScrollTest() override {
        manager->RemoveChild(bar.get());
        manager->RemoveChild(&view);
    }

    void SetContent(std::int32_t height) {
        view.GetContent().SetSize(100, height);
        view.UpdateScrollBar();
    }
    std::int32_t ContentY() const { return view.GetContent().GetOffsetY(); }
    std::int32_t ThumbY() const { return bar->GetThumb().GetOffsetY(); }
    std::int32_t ThumbHeight() const { return bar->GetThumb().GetHeight(); }

    ScrollView view;
    std::unique_ptr<ScrollBar> bar;
};

TEST_F(ScrollTest, TrackLiesBetweenTheButtons) {
    EXPECT_EQ(bar->GetTrack().GetOffsetY(), 13);
    EXPECT_EQ(bar->GetTrack().GetHeight(), 74);
    EXPECT_EQ(bar->GetWidth(), 10);
}

TEST_F(ScrollTest, ShortContentFillsTheTrackAndDoesNotScroll) {
    SetContent(30);
    EXPECT_EQ(ThumbHeight(), 74);
    EXPECT_EQ(ContentY(), 0);
    view.OnScrollLine(bar.get(), -1);
    view.OnScrollPage(bar.get(), -1);
    EXPECT_EQ(ContentY(), 0);
}

TEST_F(ScrollTest, EmptyContentGivesAFullThumbAtTheTop) {
    SetContent(0);
    EXPECT_EQ(ThumbHeight(), 74);
    EXPECT_EQ(ThumbY(), 0);
    EXPECT_EQ(bar->GetThumbPositionFraction(), 0.0f);
    view.OnScrollLine(bar.get(), 1);
    view.OnScrollPage(bar.get(), -1);
    view.OnScrollTo(bar.get(), 0.5f);
    EXPECT_EQ(ContentY(), 0);
    EXPECT_EQ(ThumbY(), 0);
}

// 74 * 0.01 is under one pixel, so the minimum of 4 applies. At a height of 28 the buttons leave a
// 2-pixel track, and that limit wins over the minimum.
TEST_F(ScrollTest, ThumbIsAtLeastFourPixelsAndAtMostTheTrack) {
    bar->SetThumbSize(0.01f);
    EXPECT_EQ(ThumbHeight(), 4);
    bar->SetSize(10, 28);
    EXPECT_EQ(bar->GetTrack().GetHeight(), 2);
    EXPECT_EQ(ThumbHeight(), 2);
}

TEST_F(ScrollTest, LineButtonsMoveTwelvePixelsWithinTheContent) {
    SetContent(80);
    EXPECT_EQ(ThumbHeight(), 74 * 50 / 80);
    Click(205, 190);
    EXPECT_EQ(ContentY(), -12);
    EXPECT_EQ(ThumbY(), static_cast<std::int32_t>(74 * (12.0f / 80.0f)));
    Click(205, 190);
    Click(205, 190);
    EXPECT_EQ(ContentY(), -30);
    Click(205, 105);
    EXPECT_EQ(ContentY(), -18);
    // A click on an arrow button does not also page.
    Click(205, 105);
    EXPECT_EQ(ContentY(), -6);
    // A step of 5 is ignored rather than taken as five lines, which would have run to 0 or to -30.
    view.OnScrollLine(bar.get(), 5);
    EXPECT_EQ(ContentY(), -6);
}

TEST_F(ScrollTest, TrackClicksPageByTheViewHeight) {
    SetContent(200);
    // Below the thumb: down one page.
    Click(205, 170);
    EXPECT_EQ(ContentY(), -50);
    Click(205, 170);
    // This page reaches the end, 50 - 200 = -150, so the last click cannot move the content
    // further.
    Click(205, 170);
    Click(205, 170);
    EXPECT_EQ(ContentY(), -150);
    // Above the thumb: up.
    Click(205, 114);
    EXPECT_EQ(ContentY(), -100);
}

TEST_F(ScrollTest, ClickOnTheThumbDoesNotPage) {
    SetContent(200);
    const std::int32_t thumbScreenY = 100 + 13 + ThumbY() + 2;
    Click(205, thumbScreenY);
    EXPECT_EQ(ContentY(), 0);
}

TEST_F(ScrollTest, DraggingTheThumbToTheBottomShowsTheEnd) {
    SetContent(200);
    Frame(205, 115);
    Frame(205, 115, true);
    EXPECT_EQ(manager->GetCapture(), &bar->GetThumb());
    Frame(205, 400, true);
    EXPECT_EQ(ThumbY(), 74 - ThumbHeight());
    EXPECT_EQ(ContentY(), 50 - 200);
    Frame(205, 400, false);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    Frame(205, 50);
    EXPECT_EQ(ThumbY(), 74 - ThumbHeight());
}

TEST_F(ScrollTest, RemovingContentPullsItsEndDownToTheViewsBottom) {
    SetContent(200);
    view.OnScrollPage(bar.get(), -1);
    view.OnScrollPage(bar.get(), -1);
    EXPECT_EQ(ContentY(), -100);
    // The end moves to 50 - 120 = -70. At a height of 20 the content is shorter than the view and
    // returns to 0.
    SetContent(120);
    EXPECT_EQ(ContentY(), -70);
    SetContent(20);
    EXPECT_EQ(ContentY(), 0);
}

TEST_F(ScrollTest, TrackWithoutHeightReportsTheTop) {
    struct Recorder : client::ScrollListener {
        void OnScrollLine(ScrollBar*, std::int32_t) override {}
        void OnScrollPage(ScrollBar*, std::int32_t) override {}
        void OnScrollTo(ScrollBar*, float f) override { fraction = f; }
        float fraction = -1.0f;
    } recorder;
    bar->AddListener(&recorder);
    // The two 13-pixel buttons use up all 26 pixels, so a position taken as a fraction of the
    // track would divide by zero. The recorder starts at -1, so reading 0 also proves that it was
    // called.
    bar->SetSize(10, 26);
    bar->OnThumbMoved(&bar->GetThumb());
    EXPECT_EQ(recorder.fraction, 0.0f);
}

}  // namespace
