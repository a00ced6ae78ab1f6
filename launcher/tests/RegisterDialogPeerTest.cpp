// The Register New Account dialog against the account-service peer.
#include <gtest/gtest.h>

#include "launcher/tests/LauncherFixture.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/PrivateDesktop.h"

namespace launcher::flowtest {
namespace {

using platform::IDOK;

constexpr std::int32_t kName = 1053;
constexpr std::int32_t kCountry = 1111;
constexpr std::int32_t kEmail = 1002;
constexpr std::int32_t kEmailAgain = 1061;
constexpr std::int32_t kEmpire = 1063;
constexpr std::int32_t kNickname = 1065;
constexpr std::int32_t kPassword = 1003;
constexpr std::int32_t kPasswordAgain = 1067;
constexpr std::int32_t kSubscriptionLink = 1132;

// Each test queues the player's whole script on dialogs_ first. The launcher starts only in Run(),
// so the script has to end by leaving the log-on dialog.
class RegisterDialogPeerTest : public LauncherFixture {
protected:
    void Run() { MakeApp(processes_)->WinMain(); }

    // Types into the text entries named above except the country, which the first test fills in on
    // its last try. The parameters are the entries that can make OK fail: the empire name and the
    // two repeats. The password holds an "&" and spaces, which must reach the service unchanged.
    void QueueDetails(const std::string& empire, const std::string& emailAgain,
                      const std::string& passwordAgain) {
        dialogs_.QueueType(kName, "Grace Hopper")
            .QueueType(kEmail, "grace@example.org")
            .QueueType(kEmailAgain, emailAgain)
            .QueueType(kEmpire, empire)
            .QueueType(kNickname, "amazing grace")
            .QueueType(kPassword, "cobol & more")
            .QueueType(kPasswordAgain, passwordAgain);
    }

    // The test does not know which id the peer gives a new account, so this tries 1000001 to
    // 1000009 and compares empire names. With no match it returns nullopt, which the caller must
    // check before reading the player.
    std::optional<peers::AccountPlayer> Registered(const std::string& empire) {
        for (int cid = 1000001; cid < 1000010; ++cid) {
            if (auto player = peer_.Player(std::to_string(cid)); player && player->empirename == empire) {
                return player;
            }
        }
        return std::nullopt;
    }

    platform::RecordingProcessLauncher processes_;
    testsupport::PrivateDesktop desktop_;
    // Declared after desktop_, because members are initialised in order and this one is made by
    // calling it.
    const std::string browser_ = desktop_.AddBrowser();
};

TEST_F(RegisterDialogPeerTest, ChecksTheRepeatedFieldsThenRegisters) {
    // Stored before the launcher runs; the registration carries it, and it is checked below as the
    // player's aid.
    Settings().SetString(setting::kSkuAffiliateCode, "AFF7");
    dialogs_.QueueClick(login::kRegistration).QueueCall([](platform::Dialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), 105);
        EXPECT_EQ(dialog.Caption(), English(480));
        EXPECT_EQ(dialog.FocusedId(), kName);
        // The countries are kept in order, whatever order the texts come in.
        const auto& countries = dialog.ComboOf(kCountry)->items;
        EXPECT_EQ(countries.size(), 77u);
        EXPECT_TRUE(std::is_sorted(countries.begin(), countries.end()));
    });
    // Both pairs differ: only the e-mail addresses are reported.
    QueueDetails("Grace's Fleet", "other@example.org", "something else");
    // Each answer is set up before the click that raises its box. The four OK clicks meet, in
    // turn, box 513 for the e-mail pair, 514 for the password pair, 515 with the service's own
    // words, and 516, after which the log-on dialog (101) is back.
    dialogs_.AnswerBox(IDOK, English(513));
    dialogs_.QueueClick(IDOK);
    dialogs_.AnswerBox(IDOK, English(514));
    dialogs_.QueueType(kEmailAgain, "grace@example.org").QueueClick(IDOK);
    // The service refuses a taken empire name; the dialog keeps what was typed.
    dialogs_.AnswerBox(IDOK, English(515) + "That empire name is taken");
    // With the password pair repaired both comparisons pass, so only the empire name is left to be
    // refused.
    dialogs_.QueueType(kPasswordAgain, "cobol & more").QueueType(kEmpire, "ada's empire").QueueClick(IDOK);
    dialogs_.QueueCall([](platform::Dialog& dialog) { EXPECT_EQ(dialog.Text(kName), "Grace Hopper"); });
    dialogs_.AnswerBox(IDOK, English(516));
    dialogs_.QueueType(kEmpire, "Grace's Fleet").QueueType(kCountry, "Atlantis").QueueClick(IDOK);
    dialogs_.QueueCall([](platform::Dialog& login) { EXPECT_EQ(login.TemplateId(), 101); })
        .QueueClick(login::kExit);
    Run();

    const auto player = Registered("Grace's Fleet");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->password, "cobol & more");
    EXPECT_EQ(player->address3, "Atlantis");
    EXPECT_EQ(player->aid, "AFF7");
}

TEST_F(RegisterDialogPeerTest, CancelSendsNothingAndTheLinksOpenTheirPages) {
    dialogs_.QueueClick(login::kRegistration)
        .QueueClick(kSubscriptionLink)
        .QueueClick(platform::IDCANCEL)
        .QueueClick(login::kExit);
    Run();
    // Opening the dialog, following the link and cancelling must all leave the service unasked;
    // the link shows up only as the one started process.
    EXPECT_TRUE(peer_.RequestTargets().empty());
    ASSERT_EQ(processes_.requests().size(), 1u);
    EXPECT_EQ(processes_.requests()[0].program, browser_);
    EXPECT_EQ(processes_.requests()[0].arguments,
              std::vector<std::string>{"http://www.hollowmere.example/subscribe"});
}

}  // namespace
}  // namespace launcher::flowtest
