/*
 * Checks how the program picks between real and headless dialogs, and why. The first test gives
 * the display, the environment setting and the API flag straight to ChooseDialogBackend; the
 * second puts them in the process environment and lets CreateDialogSystem read them. Both the
 * environment and the API flag are shared by the whole process, so ScopedEnv and the last line of
 * the second test put them back.
 */
#include "platform/dialog/DialogBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dialog/HeadlessDialogSystem.h"

namespace platform {
namespace {

TEST(DialogBackendTest, ChoosesHeadlessForTheSettingsAndAMissingDisplay) {
    struct Case {
        const char* display;
        const char* headless;
        bool api;
        bool wantHeadless;
        DialogBackendReason reason;
    };
    // An unset, empty or "0" setting leaves the display in use, while "1" and "yes" both ask for
    // headless. An empty display name counts as none. The last row has all three causes at once
    // and shows that the API setting is the reason reported.
    const Case cases[] = {
        {":0", nullptr, false, false, DialogBackendReason::Display},
        {":0", "", false, false, DialogBackendReason::Display},
        {":0", "0", false, false, DialogBackendReason::Display},
        {":0", "1", false, true, DialogBackendReason::EnvironmentSetting},
        {":0", "yes", false, true, DialogBackendReason::EnvironmentSetting},
        {":0", nullptr, true, true, DialogBackendReason::ApiSetting},
        {nullptr, nullptr, false, true, DialogBackendReason::NoDisplay},
        {"", nullptr, false, true, DialogBackendReason::NoDisplay},
        {nullptr, "1", true, true, DialogBackendReason::ApiSetting},
    };
    for (const Case& c : cases) {
        const DialogBackendChoice choice = ChooseDialogBackend(c.display, c.headless, c.api);
        EXPECT_EQ(choice.headless, c.wantHeadless) << (c.display ? c.display : "-") << " " << c.headless;
        EXPECT_EQ(choice.reason, c.reason);
    }
}

// Restores an environment variable when it goes.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope. The old value is copied because the pointer
    // from getenv may not survive the setenv that follows.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was unset before is unset again, not left as an empty string.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Kept as a pointer, so the name must outlive this object; the tests pass literals and a
    // constant.
    const char* name_;
    std::optional<std::string> old_;
};

// Each environment case has its own block, so its variables are restored before the next case sets
// them.
TEST(DialogBackendTest, ProgramsWithoutADisplayGetUnattendedHeadlessDialogs) {
    {
        ScopedEnv display("DISPLAY", nullptr);
        ScopedEnv headless(kHeadlessEnvironment, nullptr);
        const DialogSystemChoice choice = CreateDialogSystem();
        ASSERT_NE(choice.system, nullptr);
        EXPECT_TRUE(choice.system->IsHeadless());
        EXPECT_EQ(choice.reason, DialogBackendReason::NoDisplay);
        // Unattended: a box gets its safe answer and is written to stderr.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(choice.system->MessageBox(nullptr, "Unable to start KeskLauncher.exe", "Error",
                                            MessageBoxButtons::YesNo, MessageBoxIcon::Warning),
                  IDNO);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("[Error] Unable to start KeskLauncher.exe"),
                  std::string::npos);
        // A long headless run keeps no record that would only grow.
        EXPECT_TRUE(static_cast<HeadlessDialogSystem&>(*choice.system).Events().empty());
    }
    {
        // A display is named here too, so the reason shows that the environment setting is looked
        // at first.
        ScopedEnv display("DISPLAY", ":99");
        ScopedEnv headless(kHeadlessEnvironment, "1");
        const DialogSystemChoice choice = CreateDialogSystem();
        EXPECT_EQ(choice.system->Name(), "headless");
        EXPECT_EQ(choice.reason, DialogBackendReason::EnvironmentSetting);
    }
    {
        // A display that does not open falls back instead of ending the process.
        ScopedEnv display("DISPLAY", ":4077");
        ScopedEnv headless(kHeadlessEnvironment, nullptr);
        const DialogSystemChoice choice = CreateDialogSystem();
        EXPECT_TRUE(choice.system->IsHeadless());
        EXPECT_EQ(choice.reason, DialogBackendReason::DisplayUnavailable);
    }
    SetHeadlessDialogs(true);
    EXPECT_EQ(CreateDialogSystem().reason, DialogBackendReason::ApiSetting);
    // The flag outlives this test, so it is cleared for whatever runs next in the process.
    SetHeadlessDialogs(false);
}

}  // namespace
}  // namespace platform
