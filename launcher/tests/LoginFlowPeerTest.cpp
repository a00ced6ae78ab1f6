// The log-on dialog against the account-service peer: remembered and typed
// passwords, refusals, the skip-update question, the default game, the chat
// page and the registration link. Programs are recorded, not started.
#include <gtest/gtest.h>

#include <cctype>

#include "launcher/LoginDialog.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/PrivateDesktop.h"

namespace launcher::flowtest {
namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDRETRY;
using platform::IDYES;

// These tests play complete log-ons against the peer and check what the launcher sends, stores and
// starts. A test queues the log-on and the later clicks, calls Run(), and then compares the peer's
// request targets, the settings and the recorded program starts. A successful log-on leads to the
// update check and then to the sheet with template 109 or straight into the default game, after
// which the log-on dialog is back and needs its own Exit. The recorded starts add up over several
// runs within one test, so a second Run() has to be judged by the difference.
class LoginFlowPeerTest : public LauncherFixture {
protected:
    int Run() { return MakeApp(processes_)->WinMain(); }

    // The program's file name; our resolver finds a file whatever its case.
    static std::string Program(const platform::SpawnRequest& request) {
        std::string name = fs::path(request.program).filename().string();
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return name;
    }

    // Builds the update client's single argument, with its fields separated by '#'. Without an
    // account the cid field is empty, so the text ends in "STANDARD###".
    std::string UpdateArgument(const std::string& cid) const {
        return "127.0.0.1#" + install_.string() + "#ORVANDEL\\HOLLOWMERE\\STANDARD#" + cid + "##";
    }

    // The value after -hpw is empty on purpose: the digest is handed over in HOLLOWMERE_HPW and
    // must not show on the command line. The order matters, because the whole vector is compared.
    std::vector<std::string> Game1Arguments(bool remember) const {
        std::vector<std::string> arguments = {"-cid",      player_, "-pid",    "89",
                                              "-sid",      "2",     "-ip",     "127.0.0.9",
                                              "-hpw",      "",      "-config", "Assets\\mirel_client.config",
                                              "-autologin"};
        if (remember) {
            arguments.emplace_back("-rememberpassword");
        }
        return arguments;
    }

    const std::string digest_ = PasswordDigest(kPassword);
    platform::RecordingProcessLauncher processes_;
    // Must be declared before browser_, whose initializer calls it; members are initialized in the
    // order of their declaration.
    testsupport::PrivateDesktop desktop_;
    const std::string browser_ = desktop_.AddBrowser();
};

TEST_F(LoginFlowPeerTest, ATypedPasswordLogsOnRunsTheUpdateAndIsRememberedSealed) {
    QueueLogOn(player_, kPassword, true);
    dialogs_.QueueCall([](platform::Dialog& page) { EXPECT_EQ(page.TemplateId(), 109); })
        .QueueEscape()  // closes the Empire sheet
        .QueueCall([&](platform::Dialog& login) {
            EXPECT_EQ(login.TemplateId(), 101);
            // After the log-on the field holds the placeholder, no longer the typed password.
            EXPECT_EQ(login.Text(login::kPassword), std::string(kPasswordPlaceholder));
        })
        .QueueClick(login::kExit);
    Run();

    const auto requests = processes_.requests();
    // Guards the indexing below and shows that no game was started: the sheet was closed without
    // choosing one.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Program(requests[0]), "keskupdateclient");
    EXPECT_EQ(fs::path(requests[0].program).parent_path(), launcher_);
    EXPECT_EQ(requests[0].arguments, std::vector<std::string>{UpdateArgument(player_)});
    EXPECT_EQ(requests[0].workingFolder, launcher_.string());
    // The digest travels in the environment only; so does the installation's
    // update lock, handed on as descriptor 3.
    const std::vector<std::pair<std::string, std::string>> environment = {{"HOLLOWMERE_HPW", digest_},
                                                                          {"HOLLOWMERE_UPDATE_LOCK_FD", "3"}};
    EXPECT_EQ(requests[0].environment, environment);
    // This is the launcher's own descriptor, whose number may differ from the 3 that the started
    // program is told about.
    EXPECT_GE(requests[0].handedFd, 0);

    EXPECT_EQ(Settings().LauncherLoginRemember(), 1);
    EXPECT_EQ(Settings().LauncherLoginCID(), player_);
    std::string stored;
    ASSERT_TRUE(Settings().GetString(setting::kLauncherLoginEncryptedPassword, stored));
    // Two checks belong together here: the stored string does not contain the digest in readable
    // form, yet opening it with Secrets() gives the digest back.
    EXPECT_EQ(stored.find(digest_), std::string::npos);
    EXPECT_EQ(Settings().LauncherLoginEncryptedPassword(Secrets()), digest_);
    const auto targets = peer_.RequestTargets();
    // The order is part of the check: the language is set first, then the player's details are
    // fetched, then the games.
    ASSERT_GE(targets.size(), 3u);
    EXPECT_NE(targets[0].find("action=setPlayerLanguage"), std::string::npos);
    EXPECT_NE(targets[0].find("languageid=1"), std::string::npos);
    EXPECT_NE(targets[1].find("action=getPlayerDetails"), std::string::npos);
    EXPECT_NE(targets[2].find("action=getGames"), std::string::npos);
}

TEST_F(LoginFlowPeerTest, TheRememberedDigestStandsForThePlaceholder) {
    Settings().SetLauncherLoginRemember(1);
    Settings().SetLauncherLoginCID(player_);
    Settings().SetLauncherLoginEncryptedPassword(digest_, Secrets());
    // Log on is clicked without touching the password field, so the digest can only come from the
    // settings.
    dialogs_.QueueClick(login::kLogin).QueueEscape().QueueClick(login::kExit);
    Run();
    ASSERT_FALSE(processes_.requests().empty());
    EXPECT_EQ(processes_.requests()[0].environment[0].second, digest_);
    EXPECT_EQ(Settings().LauncherLoginEncryptedPassword(Secrets()), digest_);  // the stored digest stays
}

TEST_F(LoginFlowPeerTest, AnUnsealedRememberedDigestCountsAsAbsent) {
    Settings().SetLauncherLoginRemember(1);
    Settings().SetLauncherLoginCID(player_);
    // SetString() writes the value as it is, bypassing the sealing that
    // SetLauncherLoginEncryptedPassword() does with Secrets(). The digest itself is the right one,
    // so a launcher that accepted it would log on and miss the refusal.
    Settings().SetString(setting::kLauncherLoginEncryptedPassword, digest_);  // planted in the clear
    // Refused, then Cancel: the update check (no account yet) and the client without log-on details.
    dialogs_.AnswerBox(IDCANCEL, English(162) + "Wrong password" + English(163) + kProduct + English(164));
    dialogs_.QueueClick(login::kLogin).QueueClick(login::kExit);
    Run();
    const auto requests = processes_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].arguments, std::vector<std::string>{UpdateArgument("")});
    // The variable is still passed to the update client, but with an empty value.
    EXPECT_EQ(requests[0].environment[0].second, "");
    EXPECT_EQ(Program(requests[1]), "mirelclient");
    EXPECT_EQ(requests[1].arguments, (std::vector<std::string>{"-config", "Assets\\mirel_client.config"}));
    EXPECT_EQ(requests[1].workingFolder, install_.string());
}

TEST_F(LoginFlowPeerTest, RetryAfterARefusalLeavesTheDialogReadyForTheNextTry) {
    // Only the reason is given here; the test above spells out the box's whole text.
    dialogs_.AnswerBox(IDRETRY, "Wrong password");
    QueueLogOn(player_, "not the password");
    dialogs_.QueueCall([](platform::Dialog& login) {
        // A refused log-on must hand back a visible dialog with its button enabled, or the second
        // try could not be made.
        EXPECT_TRUE(login.IsDialogVisible());
        EXPECT_TRUE(login.IsEnabled(login::kLogin));
    });
    QueueLogOn(player_, kPassword);
    dialogs_.QueueEscape().QueueClick(login::kExit);
    Run();
    ASSERT_EQ(processes_.requests().size(), 1u);  // one update check, after the good log-on
    EXPECT_EQ(processes_.requests()[0].environment[0].second, digest_);
}

TEST_F(LoginFlowPeerTest, AShortPasswordSendsNoDigestAtAll) {
    dialogs_.AnswerBox(IDRETRY, English(162));
    // Remembering is asked for as well, so the last check shows that a password too short for a
    // digest leaves none stored either.
    QueueLogOn(player_, "abc", true);
    dialogs_.QueueClick(login::kExit);
    Run();
    for (const std::string& target : peer_.RequestTargets()) {
        const std::size_t at = target.find("&hpw=");
        ASSERT_NE(at, std::string::npos) << target;
        // The 5 is the length of "&hpw=". With a match at 40, position 45 must be the end of the
        // target or the next '&', which means the value is empty.
        const std::size_t end = at + 5;
        EXPECT_TRUE(end == target.size() || target[end] == '&') << target;
    }
    EXPECT_EQ(Settings().LauncherLoginEncryptedPassword(Secrets()), "");
}

TEST_F(LoginFlowPeerTest, TheUpdateCheckMayBeSkippedWhenTheSettingSaysSo) {
    Settings().SetDword(setting::kLauncherInhibitUpdateClient, 1);
    for (const std::int32_t answer : {IDYES, IDNO}) {
        dialogs_.AnswerBox(answer, English(text::kSkipUpdateQuestion));
        QueueLogOn(player_, kPassword);
        dialogs_.QueueEscape().QueueClick(login::kExit);
        // processes_ keeps the starts of the earlier round, so only the growth counts: Yes adds
        // none, No adds the one update check.
        const std::size_t before = processes_.requests().size();
        Run();
        EXPECT_EQ(processes_.requests().size() - before, answer == IDYES ? 0u : 1u);
    }
}

TEST_F(LoginFlowPeerTest, TheDefaultGameStartsAtOnceWithItsCommandLine) {
    Settings().SetLauncherEnterDefaultGame(1);
    Settings().SetLauncherDefaultGameID(1);
    // No Escape is queued after this log-on, because the default game starts without the sheet
    // being opened.
    QueueLogOn(player_, kPassword, true);
    dialogs_.QueueClick(login::kExit);  // back in the log-on dialog after the game
    Run();
    const auto requests = processes_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Program(requests[1]), "mirelclient");
    // The log-on asked to be remembered, so -rememberpassword is expected at the end.
    EXPECT_EQ(requests[1].arguments, Game1Arguments(true));
    EXPECT_EQ(requests[1].environment[0], (std::pair<std::string, std::string>{"HOLLOWMERE_HPW", digest_}));
    EXPECT_EQ(requests[1].workingFolder, install_.string());
    EXPECT_EQ(Settings().LauncherDefaultGameID(), 1);
}

TEST_F(LoginFlowPeerTest, ADefaultGameNoLongerJoinedIsForgottenAndTheSheetOpens) {
    Settings().SetLauncherEnterDefaultGame(1);
    // Game 2 leads to three results: the sheet opens instead of the game, the label loses its "
    // [2]", and the stored number becomes -1.
    Settings().SetLauncherDefaultGameID(2);  // visible, but not joined
    QueueLogOn(player_, kPassword);
    dialogs_.QueueCall([](platform::Dialog& page) { EXPECT_EQ(page.TemplateId(), 109); })
        .QueueEscape()
        .QueueCall([](platform::Dialog& login) { EXPECT_EQ(login.Text(login::kDefaultGame), English(151)); })
        .QueueClick(login::kExit);
    Run();
    EXPECT_EQ(Settings().LauncherDefaultGameID(), -1);
    EXPECT_EQ(processes_.requests().size(), 1u);  // the update check only
}

TEST_F(LoginFlowPeerTest, TheChatPageOpensWithTheEmpireNameInIt) {
    Settings().SetLauncherConnectToChatServer(1);
    Settings().SetString(setting::kLauncherChatServerAddress,
                         "http://chat.example/?e=__empirename__&again=__empirename__");
    QueueLogOn(player_, kPassword);
    dialogs_.QueueEscape().QueueClick(login::kExit);
    Run();
    const auto requests = processes_.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The browser comes first in the list, ahead of the other recorded start.
    EXPECT_EQ(requests[0].program, browser_);
    // Replaced once, and encoded so the name cannot change the address.
    EXPECT_EQ(requests[0].arguments,
              std::vector<std::string>{"http://chat.example/?e=Ada%27s%20Empire&again=__empirename__"});
}

TEST_F(LoginFlowPeerTest, TheRegistrationLinkOpensInTheBrowser) {
    Settings().SetString(setting::kLauncherRegistrationLink, "https://accounts.example/register");
    dialogs_.QueueClick(login::kRegistration).QueueClick(login::kExit);
    Run();
    // The address is handed over unchanged as the browser's only argument.
    ASSERT_EQ(processes_.requests().size(), 1u);
    EXPECT_EQ(processes_.requests()[0].arguments,
              std::vector<std::string>{"https://accounts.example/register"});

    // A page the browser must not be given is refused with text 165.
    Settings().SetString(setting::kLauncherRegistrationLink, "javascript:alert(1)");
    dialogs_.AnswerBox(platform::IDOK, English(text::kOpenFailed));
    dialogs_.QueueClick(login::kRegistration).QueueClick(login::kExit);
    Run();
    // Still 1, the start from the first run: the refused link has started nothing.
    EXPECT_EQ(processes_.requests().size(), 1u);
}

}  // namespace
}  // namespace launcher::flowtest
