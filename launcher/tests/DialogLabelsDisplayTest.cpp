// Labels of the launcher's pages in the face the dialogs draw with: every
// one-line label holds its English text on one line, so no text wraps onto
// the row below it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "launcher/AccountPage.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/dialog/FltkDialogSystem.h"
#include "platform/dialog/FltkLabels.h"

// Last: FLTK brings in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#ifdef None
#undef None
#endif
// clang-format on

namespace launcher::flowtest {
namespace {

// What FLTK keeps free on either side of a left or right aligned label.
constexpr int kLabelInset = 3;

TEST(DialogLabelsDisplayTest, OneLineLabelsHoldTheirEnglishTexts) {
    std::unique_ptr<platform::FltkDialogSystem> system = platform::FltkDialogSystem::Open();
    ASSERT_NE(system, nullptr) << "the display would not open";
    fl_font(FL_HELVETICA, platform::kFltkFontSize);
    const int lineHeight = fl_height();

    const struct {
        const char* name;
        const DialogTemplate& layout;
    } layouts[] = {
        {"account page", AccountPageTemplate()},
        {"change password", ChangePasswordTemplate()},
    };
    for (const auto& [name, layout] : layouts) {
        for (const ControlRow& row : layout.rows) {
            if (row.kind != platform::ControlKind::StaticText || row.text == 0 ||
                row.rect.height >= 2 * lineHeight) {
                continue;
            }
            const std::string text = platform::LabelText(English(row.text));
            int width = 0;
            int height = 0;
            fl_measure(text.c_str(), width, height, 0);
            EXPECT_LE(width + 2 * kLabelInset, row.rect.width)
                << name << ", control " << row.id << ": \"" << text << "\" needs " << width << " pixels";
        }
    }
}

}  // namespace
}  // namespace launcher::flowtest
