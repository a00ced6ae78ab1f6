// The installer's four-language text table and the wizard's step table.
#include "setup/installer/InstallerTextTable.h"

#include <gtest/gtest.h>

#include "setup/installer/StepTable.h"

namespace setup {
namespace {

class InstallerTextTableTest : public ::testing::Test {
protected:
    void SetUp() override { table.Load("Orvandel"); }

    // The chosen language stays set after the call, so a later table.Text reads in it too.
    std::string In(std::int32_t language, std::int32_t index) {
        table.SetLanguage(language);
        return table.Text(index);
    }

    InstallerTextTable table;
};

TEST_F(InstallerTextTableTest, EveryBuiltInEntryIsStoredInWindows1252) {
    // The language numbers are 1 English, 2 German, 3 French and 4 Italian.
    for (std::int32_t language = 1; language <= 4; ++language) {
        table.SetLanguage(language);
        for (std::int32_t index = 0; index < InstallerTextTable::kBuiltInCount; ++index) {
            const std::string text = table.Text(index);
            // A failed lookup returns an error text instead of throwing, so it is found by its
            // marker. An entry missing in one language but filled by a fall-back passes here.
            EXPECT_EQ(text.find("!BadString!"), std::string::npos) << language << "/" << index;
            EXPECT_EQ(text.find("%productname%"), std::string::npos) << language << "/" << index;
            // The wide twin is the narrow text widened byte for byte.
            const std::u16string wide = table.TextW(index);
            // ASSERT, because the loop below indexes the wide text by the narrow one's length.
            ASSERT_EQ(wide.size(), text.size()) << language << "/" << index;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // Where char is signed, \xFC would compare as -4 against 252 without the cast.
                // Widening is not decoding: the Windows-1252 dash \x96 stays 0x96 in the wide
                // text.
                ASSERT_EQ(wide[i], static_cast<unsigned char>(text[i])) << language << "/" << index;
            }
        }
    }
}

TEST_F(InstallerTextTableTest, TheShortEntriesReadAsGiven) {
    struct Case {
        std::int32_t index;
        const char* german;
        const char* french;
        const char* italian;
    };
    // Some German words are split into two literals because a hex escape takes every hex digit
    // that follows: in \xFCfung the f would join the number, and in \xFCck the c would.
    const Case cases[] = {
        {0, "Willkommen - Neuinstallation", "Bienvenue \x96 nouvelle installation",
         "Benvenuto \x96 nuova installazione"},
        {2, "Willkommen - Upgrade", "Bienvenue - mise \xE0 jour", "Benvenuto - aggiornamento"},
        {4,
         "Systempr\xFC"
         "fung",
         "V\xE9rification syst\xE8me", "Controllo del sistema"},
        {10, "Installation beenden", "Fin de l\x92installation", "Termina installazione"},
        {13, "Fehler w\xE4rend der Installation", "Erreurs lors de l\x92installation",
         "Errori durante l'installazione"},
        {25, "Beenden", "Fin", "Termina"},
        {26, "Weiter", "Suivant", "Avanti"},
        {43, "Abbrechen", "Annuler", "Annulla"},
        {44,
         "Zur\xFC"
         "ck",
         "Retour", "Indietro"},
        {45, "Abschnitt", "Etapes", "Tappa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(In(2, c.index), c.german) << c.index;
        EXPECT_EQ(In(3, c.index), c.french) << c.index;
        EXPECT_EQ(In(4, c.index), c.italian) << c.index;
    }
    EXPECT_EQ(In(1, 0), "Welcome - new install");
    EXPECT_EQ(In(1, 6), "Upgrading Orvandel");
    EXPECT_EQ(In(1, 16),
              "Failed to launch Orvandel. Please try running\nOrvandel from its installation folder:\n\n");
    const std::string contact = "contact us at support@hollowmere.example.";
    // Only the end of the entry is compared, so the wording before the contact line is left open.
    EXPECT_EQ(In(1, 15).substr(In(1, 15).size() - contact.size()), contact);
    EXPECT_NE(In(2, 15).find("Ovl"), std::string::npos) << "entry 15 names the short name in every language";
    for (std::int32_t language = 1; language <= 4; ++language) {
        EXPECT_NE(In(language, 36).find("*.*"), std::string::npos) << language;
        EXPECT_NE(In(language, 36).find(std::string(kGraphicsDownloadAddress)), std::string::npos)
            << language;
        EXPECT_NE(In(language, 21).find('*'), std::string::npos) << language;
    }
}

TEST_F(InstallerTextTableTest, LookupsFallBackInTheirOrderAndNeverFail) {
    // Slots run from 0 to 63, so 64 and -1 fail on the index itself. Slot 50 is in range and fails
    // later, with the other message.
    EXPECT_EQ(table.Text(64), "!BadString! - invalid index");
    EXPECT_EQ(table.Text(-1), "!BadString! - invalid index");
    EXPECT_EQ(table.Text(50), "!BadString! - illegal language");
    EXPECT_EQ(table.TextW(50), u"!BadString! - illegal language");

    // The order matters: Italian entry 5 must still be there while German falls back to it, and is
    // cleared only afterwards.
    table.ClearText(2, 5);
    EXPECT_EQ(In(2, 5), In(4, 5)) << "German falls back to Italian";
    table.ClearText(4, 5);
    EXPECT_EQ(In(4, 5), "!BadString! - illegal language") << "Italian has no fall-back";
    table.ClearText(1, 44);
    // The word tells which language answered: German would give a form of Zurück and Italian
    // Indietro.
    EXPECT_EQ(In(1, 44), "Retour") << "English falls back to French first";
    // SetLanguage gives no error here for a number outside 1 to 4; the lookup reports it.
    table.SetLanguage(5);
    EXPECT_EQ(table.Text(0), "!BadString! - illegal language");

    // Never loaded: lookups say so, yet entries can already be added. Language 0 and index 64 are
    // refused, while 63 is the last slot accepted.
    InstallerTextTable empty;
    EXPECT_EQ(empty.Text(0), "!BadString! - not loaded");
    EXPECT_FALSE(empty.SetText(0, 1, "x"));
    EXPECT_FALSE(empty.SetText(1, 64, "x"));
    EXPECT_TRUE(empty.AddText(1, 63, "%productname% rocks"));
}

TEST(StepTableTest, TheProductNameGoesInWhereItFits) {
    StepTable steps;
    steps.PutInProductName("Orvandel");
    EXPECT_EQ(steps.StepTitle(step::kUpgrading), "Upgrading Orvandel");
    EXPECT_EQ(steps.StepTitle(step::kInstalling), "Installing Orvandel");
    EXPECT_NE(
        steps.Find(step::kWelcomeUpgradeWithInstall)->text.find("current version of Orvandel is installed"),
        std::string::npos);
    // An unknown step number gives a readable title instead of an error.
    EXPECT_EQ(steps.StepTitle(10), "Unknown installation step");

    StepTable longName;
    // With 60 letters the title would need 70 characters. The placeholder then stays whole; the
    // name is not cut to fit.
    longName.PutInProductName(std::string(60, 'x'));
    EXPECT_EQ(longName.StepTitle(step::kUpgrading), "Upgrading %product%") << "too long for the title";
}

TEST(StepTableTest, NextCopiesTheLanguageTextsOverTheRows) {
    InstallerTextTable texts;
    texts.Load("Orvandel");
    // Must come before the refresh, which copies the texts of the language set at that moment.
    texts.SetLanguage(2);
    StepTable steps;
    steps.RefreshFromTexts(texts);
    EXPECT_EQ(steps.StepTitle(step::kWelcomeNew), texts.Text(0));
    EXPECT_EQ(steps.Find(step::kWelcomeNew)->text, texts.Text(1));
    EXPECT_EQ(steps.StepTitle(step::kInstalling), texts.Text(8));
    EXPECT_EQ(steps.StepTitle(step::kUpgrading), texts.Text(6));
    EXPECT_EQ(steps.Find(step::kFinishInstall)->text, texts.Text(12));
    EXPECT_EQ(steps.Find(step::kFinishUpgrade)->text, texts.Text(11));
    EXPECT_EQ(steps.StepTitle(step::kErrors), texts.Text(13));
    // The refresh leaves these two titles as built in, even with German chosen.
    EXPECT_EQ(steps.StepTitle(step::kLanguage), "Language, Langue, Sprache, Lingua");
    EXPECT_EQ(steps.StepTitle(step::kWelcomeUpgradeWithInstall), "Welcome - upgrade with install");

    // Replaces the German welcome text. The rows hold copies, so a second refresh is needed, and
    // it cuts the 600 letters to kTextSize - 1.
    texts.AddText(2, 1, std::string(600, 'y'));
    steps.RefreshFromTexts(texts);
    EXPECT_EQ(steps.Find(step::kWelcomeNew)->text.size(), StepTable::kTextSize - 1);
}

}  // namespace
}  // namespace setup
