/*
 * Checks the controls that the skin factory builds on two levels. Most tests compare sizes, source
 * regions, tints and anchors with fixed numbers, through a renderer that records draws and counts
 * texture users. Others collect the regions a widget tree cuts and read those texels in the
 * shipped pictures, so a region over empty skin fails too. Button pictures and caption colours go
 * in look order: index 0 is the normal look and index 2 the one under the pointer.
 */
#include "client/ui/OvlUIFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/InfoWindow.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollThumb.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::Image;
using client::NinePieceFrame;
using client::OvlUIFactory;

const Image& PictureAt(const client::WidgetContainer& control, std::size_t index) {
    const auto* picture = dynamic_cast<const Image*>(control.GetChildren().at(index));
    EXPECT_NE(picture, nullptr);
    return *picture;
}

struct PictureCase {
    std::int32_t x;
    std::int32_t y;
    std::uint32_t colour;
};

// Compares the control's first children, in order, with the expected list and ignores those beyond
// it: the single entry for the wide small button tests its normal look alone. The streamed index
// tells which look failed.
void ExpectPictures(const client::WidgetContainer& control, const std::vector<PictureCase>& expected,
                    std::int32_t width, std::int32_t height) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Image& picture = PictureAt(control, i);
        EXPECT_EQ(picture.GetSourceX(), expected[i].x) << i;
        EXPECT_EQ(picture.GetSourceY(), expected[i].y) << i;
        EXPECT_EQ(picture.GetColour(), expected[i].colour) << i;
        EXPECT_EQ(picture.GetWidth(), width);
        EXPECT_EQ(picture.GetHeight(), height);
        EXPECT_FALSE(picture.GetTexture().IsNone());
    }
}

class SkinFactoryTest : public uitest::UiTest {};

// The first check needs a process where no earlier test left a factory behind, so the destroy at
// the end also lets a repeated run pass. The other tests build controls without creating this
// instance.
TEST_F(SkinFactoryTest, FactoryExistsOnce) {
    EXPECT_EQ(client::GetOvlUIFactory(), nullptr);
    EXPECT_TRUE(client::CreateOvlUIFactory());
    EXPECT_FALSE(client::CreateOvlUIFactory());
    EXPECT_NE(client::GetOvlUIFactory(), nullptr);
    client::DestroyOvlUIFactory();
    EXPECT_EQ(client::GetOvlUIFactory(), nullptr);
}

TEST_F(SkinFactoryTest, SmallButtonsCarryTheirPicturesAndCaptionLooks) {
    auto small = OvlUIFactory::MakeSmallButton();
    EXPECT_EQ(small->GetWidth(), 34);
    EXPECT_EQ(small->GetHeight(), 11);
    EXPECT_EQ(small->GetHorizontalAnchor(), 2);
    ExpectPictures(*small, {{74, 105, 0xFFFFFFFFu}, {74, 105, 0xFFFFFFFFu}, {74, 105, 0xFFFFFFFFu}}, 34, 11);
    const client::WideText* caption = small->GetCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetHorizontalAnchor(), 1);
    EXPECT_EQ(caption->GetVerticalAnchor(), 1);

    auto wide = OvlUIFactory::MakeWideSmallButton();
    EXPECT_EQ(wide->GetWidth(), 50);
    ExpectPictures(*wide, {{2, 140, 0xFFFFFFFFu}}, 50, 11);
}

TEST_F(SkinFactoryTest, SmallButtonCaptionTurnsWhiteUnderThePointer) {
    auto small = OvlUIFactory::MakeSmallButton();
    small->SetCaption("Go");
    Place(*small, 100, 100, 34, 11);
    Draw();
    EXPECT_EQ(renderer.Texts().at(0).colour, 0xFF094A87u);
    // The small button's horizontal anchor is 2, so its x offset of 100 counts from the right edge
    // of the 1024-pixel screen. It spans 890 to 924, and the pointer at 914 is inside it.
    Frame(1024 - 100 - 10, 105);
    Draw();
    EXPECT_EQ(renderer.Texts().at(0).colour, 0xFFFFFFFFu);
}

// The normal and hovered looks share one region and differ only in tint: 0xD0 is 208 of 255, so
// the picture is drawn at about 82 percent until the pointer is over it.
TEST_F(SkinFactoryTest, StatusAndChatButtonsDimTheirNormalLook) {
    auto status = OvlUIFactory::MakeOnlineStatusButton();
    ASSERT_NE(status, nullptr);
    ExpectPictures(*status, {{2, 95, 0xFFD0D0D0u}, {2, 109, 0xFFFFFFFFu}, {2, 95, 0xFFFFFFFFu}}, 13, 13);
    auto chat = OvlUIFactory::MakeChatWindowButton();
    ASSERT_NE(chat, nullptr);
    ExpectPictures(*chat, {{195, 81, 0xFFD0D0D0u}, {209, 81, 0xFFFFFFFFu}, {195, 81, 0xFFFFFFFFu}}, 14, 13);
}

TEST_F(SkinFactoryTest, ChatCheckBoxHasFourLooks) {
    auto box = OvlUIFactory::MakeChatCheckBox();
    EXPECT_EQ(box->GetWidth(), 13);
    ExpectPictures(
        *box,
        {{223, 81, 0xFFFFFFFFu}, {237, 81, 0xFFFFFFFFu}, {226, 67, 0xFFFFFFFFu}, {240, 67, 0xFFFFFFFFu}}, 13,
        13);
}

// The windows hold an option that is on in the box's state 0, so the shipped
// skin carries the tick in that state's looks and not in the other's.
TEST_F(SkinFactoryTest, ChatCheckBoxShowsItsTickInStateZeroOnly) {
    uitest::ShippedSkins skins;
    auto box = OvlUIFactory::MakeChatCheckBox();
    // The cases without the pointer must come first: one box serves all four, and nothing in the
    // loop takes the pointer off it again.
    const struct {
        std::int32_t state;
        bool hovered;
        bool ticked;
    } cases[] = {{0, false, true}, {1, false, false}, {0, true, true}, {1, true, false}};
    for (const auto& c : cases) {
        box->SetChecked(c.state);
        if (c.hovered) {
            box->OnMouseOver(client::MouseEvent{});
        }
        // ShowsTick leaves out a 3-pixel border, so it reads the inner 7 x 7 texels of the 13 x 13
        // picture and reports a tick when any of them differs from the first.
        EXPECT_EQ(skins.ShowsTick(*box, renderer), c.ticked)
            << c.state << (c.hovered ? " under the pointer" : "");
    }
}

// Every region the factory's controls cut from the shipped skins holds a
// painted texel.
TEST_F(SkinFactoryTest, EveryRegionTheControlsCutIsPainted) {
    // The controls must stay alive while their cuts are collected. A texture is unloaded with its
    // last user, and a picture whose texture has no path is skipped without a failure.
    std::vector<std::unique_ptr<client::Widget>> controls;
    controls.push_back(OvlUIFactory::MakeChatTextField());
    controls.push_back(OvlUIFactory::MakeChatScrollBar());
    controls.push_back(OvlUIFactory::MakeChatCheckBox());
    controls.push_back(OvlUIFactory::MakePushButton(client::PushButtonStyle{}));
    client::PushButtonStyle light;
    // A light tint moves the normal look from (68, 212) to (0, 212), so one button of each style
    // is needed to cover both regions.
    light.lightTint = 0xFFFFFFFFu;
    controls.push_back(OvlUIFactory::MakePushButton(light));
    controls.push_back(OvlUIFactory::MakeOnlineStatusButton());
    controls.push_back(OvlUIFactory::MakeChatWindowButton());
    controls.push_back(OvlUIFactory::MakeSmallButton());
    controls.push_back(OvlUIFactory::MakeWideSmallButton());
    controls.push_back(OvlUIFactory::MakeEighthHouseFrame(0xFFFFFFFFu));
    controls.push_back(OvlUIFactory::MakeChatWindowFrame());
    controls.push_back(OvlUIFactory::MakeTitleBar());
    std::vector<uitest::SkinCut> cuts;
    for (const auto& control : controls) {
        ASSERT_NE(control, nullptr);
        uitest::CollectCuts(*control, renderer, cuts);
    }
    // An empty list has no faults, so this count keeps the check below from passing on nothing,
    // for instance when no texture was loaded.
    EXPECT_GT(cuts.size(), 40u);
    uitest::ShippedSkins skins;
    // Comparing with an empty list makes a failure print each faulty region with its path and
    // widget. Equal regions are checked once, and a frame's centre may be wholly transparent.
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

// A window's text reads over whatever window lies under it: every painted
// texel of the window body's pieces is opaque.
TEST_F(SkinFactoryTest, TheWindowBodyIsOpaque) {
    client::InfoWindow window(u"Settings");
    ASSERT_NE(window.GetBody(), nullptr);
    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(*window.GetBody(), renderer, cuts);
    ASSERT_FALSE(cuts.empty());
    uitest::ShippedSkins skins;
    for (const uitest::SkinCut& cut : cuts) {
        const testsupport::SourcePicture* picture = skins.Picture(cut.texture);
        ASSERT_NE(picture, nullptr) << cut.texture;
        std::size_t translucent = 0;
        for (const auto& texel : picture->Region(cut.x, cut.y, cut.width, cut.height)) {
            // Alpha 0 is an unpainted texel and 255 an opaque one; a value between them, such as
            // 128, would let the window underneath show through.
            translucent += texel[3] != 0 && texel[3] != 255 ? 1 : 0;
        }
        EXPECT_EQ(translucent, 0u) << cut.where << " (" << cut.x << ", " << cut.y << ")";
    }
}

// Without a light tint, one tint colours all three looks. With it, only the normal look changes:
// it takes the hovered look's region, (0, 212), in the light tint, while the other two keep the
// plain tint.
TEST_F(SkinFactoryTest, PushButtonsTakeTheDarkOrTheLightLook) {
    struct Case {
        const char* name;
        client::PushButtonStyle style;
        std::vector<PictureCase> pictures;
        std::int32_t captionVertical;
    };
    const Case cases[] = {
        {"dark",
         {},
         {{68, 212, 0xFFFFFFFFu}, {0, 228, 0xFFFFFFFFu}, {0, 212, 0xFFFFFFFFu}},
         client::kAnchorNear},
        {"tinted",
         {.captions = {}, .tint = 0xFF00FFA0u},
         {{68, 212, 0xFF00FFA0u}, {0, 228, 0xFF00FFA0u}, {0, 212, 0xFF00FFA0u}},
         client::kAnchorNear},
        {"light",
         {.captions = {},
          .tint = 0xFFFFFFFFu,
          .lightTint = 0xFFD8E4ECu,
          .captionVertical = client::kAnchorCentre},
         {{0, 212, 0xFFD8E4ECu}, {0, 228, 0xFFFFFFFFu}, {0, 212, 0xFFFFFFFFu}},
         client::kAnchorCentre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = OvlUIFactory::MakePushButton(c.style);
        EXPECT_EQ(button->GetWidth(), 64);
        EXPECT_EQ(button->GetHeight(), 13);
        ExpectPictures(*button, c.pictures, 64, 13);
        const client::WideText* caption = button->GetCaption();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetHorizontalAnchor(), client::kAnchorCentre);
        EXPECT_EQ(caption->GetVerticalAnchor(), c.captionVertical);
    }
}

// The three colours differ in their last digit, so the one drawn shows which entry was used. The
// pointer at (120, 105) lies inside the button without a press, which selects the third entry and
// not the second.
TEST_F(SkinFactoryTest, PushButtonCaptionTakesEachLooksColour) {
    auto button = OvlUIFactory::MakePushButton({.captions = {0xFF000001u, 0xFF000002u, 0xFF000003u}});
    button->SetCaption("Go");
    Place(*button, 100, 100, 64, 13);
    Draw();
    EXPECT_EQ(renderer.Texts().at(0).colour, 0xFF000001u);
    Frame(120, 105);
    Draw();
    EXPECT_EQ(renderer.Texts().at(0).colour, 0xFF000003u);
}

// Piece 8 is the centre, so its x1 and y1 mark where the body ends, short of the right and bottom
// borders. Together with the origin of piece 0 this catches a shifted frame as well as a wrong
// piece size.
TEST_F(SkinFactoryTest, ChatWindowFrameIsCutFromTheChatSkin) {
    auto frame = OvlUIFactory::MakeChatWindowFrame();
    EXPECT_EQ(frame->GetPiece(0).x0, 54);
    EXPECT_EQ(frame->GetPiece(0).y0, 197);
    EXPECT_EQ(frame->GetPiece(8).x1, 119);
    EXPECT_EQ(frame->GetPiece(8).y1, 222);
}

TEST_F(SkinFactoryTest, ChatTextFieldFramesAreFortyThreeTexelsApart) {
    auto field = OvlUIFactory::MakeChatTextField();
    const auto* normal = dynamic_cast<const NinePieceFrame*>(field->GetFrame());
    const auto* focused = dynamic_cast<const NinePieceFrame*>(field->GetFocusFrame());
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(normal->GetPiece(1).x0, 33);
    EXPECT_EQ(normal->GetPiece(8).y1, 164);
    // The whole frame must shift by 43 in x and not at all in y: piece 1, for example, goes from
    // 33 to 76.
    for (std::int32_t piece = 0; piece < 9; ++piece) {
        EXPECT_EQ(focused->GetPiece(piece).x0, normal->GetPiece(piece).x0 + 43);
        EXPECT_EQ(focused->GetPiece(piece).y0, normal->GetPiece(piece).y0);
    }
    EXPECT_EQ(field->GetDisplayText().GetOffsetX(), 6);
    EXPECT_EQ(field->GetDisplayText().GetColour(), 0xFF00C6FFu);
    // The text and caret draw above the frames.
    EXPECT_EQ(field->GetChildren().back(), &field->GetCaret());
}

TEST_F(SkinFactoryTest, ChatScrollBarHasColouredArrowsAndAThumbFrame) {
    auto bar = OvlUIFactory::MakeChatScrollBar();
    EXPECT_EQ(bar->GetWidth(), 10);
    EXPECT_EQ(bar->GetHeight(), 100);
    ExpectPictures(*bar->GetUpButton(),
                   {{156, 74, 0xFF00C6FFu}, {156, 74, 0xFF094A87u}, {156, 74, 0xFFFFFFFFu}}, 10, 13);
    ExpectPictures(*bar->GetDownButton(), {{156, 84, 0xFF00C6FFu}}, 10, 13);
    const auto* thumb = dynamic_cast<const NinePieceFrame*>(bar->GetThumb().GetFrame());
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetPiece(8).x0, 142);
    EXPECT_EQ(thumb->GetPiece(8).y1, 88);
}

TEST_F(SkinFactoryTest, TitleBarHasTwoLooksAndACloseButton) {
    auto bar = OvlUIFactory::MakeTitleBar();
    EXPECT_EQ(bar->GetWidth(), 100);
    EXPECT_EQ(bar->GetHeight(), 36);
    const auto* normal = dynamic_cast<const NinePieceFrame*>(bar->GetBackground());
    const auto* active = dynamic_cast<const NinePieceFrame*>(bar->GetActiveBackground());
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(normal->GetPiece(0).colour, 0xFF00C6FFu);
    EXPECT_EQ(active->GetPiece(0).colour, 0xFFFFFFFFu);
    EXPECT_EQ(normal->GetPiece(1).x1, 237);
    EXPECT_EQ(normal->GetWidth(), 100);
    // Both backgrounds exist from the start, and hiding the active one leaves a new bar in its
    // normal look.
    EXPECT_FALSE(active->IsVisible());
    ASSERT_NE(bar->GetCloseButton(), nullptr);
    ExpectPictures(*bar->GetCloseButton(),
                   {{45, 82, 0xFFFFFFFFu}, {7, 82, 0xFFFFFFFFu}, {24, 82, 0xFFFFFFFFu}}, 16, 16);
}

TEST_F(SkinFactoryTest, SkinTextureLivesExactlyAsLongAsWhatWasBuiltFromIt) {
    auto frame = OvlUIFactory::MakeEighthHouseFrame(0xFF094A87u);
    // Each of the nine pieces holds its own reference to the texture, so one frame counts 9 and
    // two count 18. The count reaches 0 only when both frames are gone, and then the texture is
    // unloaded.
    EXPECT_EQ(renderer.Users(client::kEighthHouseTexture), 9);
    EXPECT_EQ(frame->GetPiece(8).x1, 180);
    EXPECT_EQ(frame->GetPiece(3).colour, 0xFF094A87u);
    auto second = OvlUIFactory::MakeEighthHouseFrame(0xFFFFFFFFu);
    EXPECT_EQ(renderer.Users(client::kEighthHouseTexture), 18);
    frame.reset();
    second.reset();
    EXPECT_EQ(renderer.Users(client::kEighthHouseTexture), 0);
    EXPECT_EQ(renderer.LoadedCount(), 0);
}

TEST_F(SkinFactoryTest, MissingSkinsGiveNullOrPlainControls) {
    // The skins must be marked missing before the controls are made, because the factory loads
    // textures while building. The status and chat window buttons then come back as null, so
    // callers have to check for it, while the frame, check box and title bar are still built,
    // without a texture.
    renderer.SetMissing(client::kOnlineStatusTexture);
    renderer.SetMissing(client::kChatWindowTexture);
    renderer.SetMissing(client::kEighthHouseTexture);
    EXPECT_EQ(OvlUIFactory::MakeOnlineStatusButton(), nullptr);
    EXPECT_EQ(OvlUIFactory::MakeChatWindowButton(), nullptr);

    auto frame = OvlUIFactory::MakeEighthHouseFrame(0xFF094A87u);
    // The pieces keep their defaults here: x1 is 0 instead of 180, and the colour is white instead
    // of the tint that was passed in.
    EXPECT_EQ(frame->GetPiece(8).x1, 0);
    EXPECT_EQ(frame->GetPiece(8).colour, 0xFFFFFFFFu);

    auto box = OvlUIFactory::MakeChatCheckBox();
    EXPECT_TRUE(PictureAt(*box, 0).GetTexture().IsNone());
    auto bar = OvlUIFactory::MakeTitleBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(dynamic_cast<const NinePieceFrame*>(bar->GetBackground())->GetPiece(0).texture.IsNone());
}

}  // namespace
