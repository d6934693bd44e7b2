// The cost form and the wage calculator: the form's rules on a KOST record, the checks of OK, the
// edit cycle through "Kosten.tmp", ".eco" import and export from the form, and the frame's editor.
#include "assessment/costs/KostenDialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "assessment/costs/Kosten.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "platform/fw/FwFileManager.h"
#include "platform/fw/FwWindow.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/records/FileError.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/MessageShow.h"

namespace fs = std::filesystem;

namespace {

// Tests the KOST cost settings: first the form's rule functions, applied to a cleared record, then
// the form, the wage calculator, ".eco" import and export, and the frame's editor, all driven
// through the headless driver. The rule tests set a few fields, call one rule or check, and
// compare the fields or the reported text and field. The window tests share one fixture: a fresh
// temporary directory holding "Kosten.tmp", and a CKosten filled with default names, 100 for the
// four counted-time fields and a wage of 20. Clock builds the integer clock value the time fields
// hold; for example, Clock(8, 0) gives (8*60+0)*6000+1 = 2880001.
constexpr int32_t Clock(int h, int m) { return (h * 60 + m) * 6000 + 1; }

// Copies KOST into a local buffer and clears it, so each case starts with every field zero or
// empty.
RecordBuffer Record() {
    RecordBuffer k(static_cast<const RecordBuffer&>(KOST));
    k.Clear();
    return k;
}

// ---- form rules --------------------------------------------------------------------------------

TEST(KostenRules, APercentageOrAnAmountDisablesTheOtherEntry) {
    struct Case {
        double prozent, betrag;
        bool prozentOn, betragOn;
    };
    // Taking the cases in order: a percentage alone disables the amount, nothing set leaves both
    // open, an amount alone disables the percentage, and both set leaves both enabled.
    const Case cases[] = {{3, 0, true, false}, {0, 0, true, true}, {0, 2.5, false, true}, {3, 2.5, true, true}};
    for (const Case& c : cases) {
        RecordBuffer k = Record();
        k.SetReal("ZSOPROZENT", c.prozent);
        k.SetReal("ZSOBETRAG", c.betrag);
        EXPECT_EQ(KostenProzentEnabled(k, "ZSO"), c.prozentOn) << c.prozent << " " << c.betrag;
        EXPECT_EQ(KostenBetragEnabled(k, "ZSO"), c.betragOn) << c.prozent << " " << c.betrag;
    }
}

TEST(KostenRules, BandsGetAnEndAndTheSecondBeginsWhereTheFirstEnds) {
    struct Case {
        double von1, bis1, bis2;
        double wantBis1, wantVon2, wantBis2;
    };
    // In the second case the end of (2), at 9, lies before its new begin at 10, so it is moved to
    // 11, one hour after that begin; the all-zero case shows that an unset band stays unset.
    const Case cases[] = {
        {8, 0, 0, 9, 9, 0},      // only a begin: a one-hour band
        {8, 10, 9, 10, 10, 11},  // (2) ending before it begins
        {8, 10, 12, 10, 10, 12},
        {0, 0, 0, 0, 0, 0},
    };
    // The overtime bands (UEBZ) and the working-time bands (WAZ) follow the same rules, so one
    // table serves both prefixes.
    for (const char* p : {"UEBZ", "WAZ"})
        for (const Case& c : cases) {
            RecordBuffer k = Record();
            k.SetReal(std::string(p) + "1VON", c.von1);
            k.SetReal(std::string(p) + "1BIS", c.bis1);
            k.SetReal(std::string(p) + "2BIS", c.bis2);
            KostenRefreshRules(k);
            EXPECT_EQ(k.GetReal(std::string(p) + "1BIS"), c.wantBis1) << p << c.von1 << "-" << c.bis1;
            EXPECT_EQ(k.GetReal(std::string(p) + "2VON"), c.wantVon2) << p << c.von1 << "-" << c.bis1;
            EXPECT_EQ(k.GetReal(std::string(p) + "2BIS"), c.wantBis2) << p << c.von1 << "-" << c.bis1;
        }
}

TEST(KostenRules, SaturdayEndsNotBeforeTheirBeginButMidnightStays) {
    struct Case {
        int32_t von1, bis1, bis2;
        int32_t wantBis1, wantVon2, wantBis2;
    };
    // The first case moves the 12:00 ends up to the 13:00 begin. In the second and third, an end
    // at Clock(0, 0) is kept as midnight and not raised. The last shows that without a begin the
    // end is kept and (2) still starts at it.
    const Case cases[] = {
        {Clock(13, 0), Clock(12, 0), Clock(12, 0), Clock(13, 0), Clock(13, 0), Clock(13, 0)},
        {Clock(13, 0), Clock(0, 0), Clock(5, 0), Clock(0, 0), Clock(0, 0), Clock(5, 0)},
        {Clock(13, 0), Clock(18, 0), Clock(0, 0), Clock(18, 0), Clock(18, 0), Clock(0, 0)},
        {0, Clock(12, 0), 0, Clock(12, 0), Clock(12, 0), 0},
    };
    for (const Case& c : cases) {
        RecordBuffer k = Record();
        k.SetInt("ZSA1VON", c.von1);
        k.SetInt("ZSA1BIS", c.bis1);
        k.SetInt("ZSA2BIS", c.bis2);
        KostenRefreshRules(k);
        EXPECT_EQ(k.GetInt("ZSA1BIS"), c.wantBis1) << c.von1 << "-" << c.bis1;
        EXPECT_EQ(k.GetInt("ZSA2VON"), c.wantVon2) << c.von1 << "-" << c.bis1;
        EXPECT_EQ(k.GetInt("ZSA2BIS"), c.wantBis2) << c.von1 << "-" << c.bis1;
    }
}

TEST(KostenRules, ClearingOneBoundOfAPairClearsTheOther) {
    struct Case {
        const char* cleared;
        const char* other;
    };
    // Each pair is tried from both sides, for the overtime and the working-time bands.
    const Case cases[] = {{"UEBZ1VON", "UEBZ1BIS"}, {"UEBZ1BIS", "UEBZ1VON"}, {"WAZ1VON", "WAZ1BIS"},
                          {"WAZ1BIS", "WAZ1VON"}};
    for (const Case& c : cases) {
        RecordBuffer k = Record();
        k.SetReal(c.other, 5);
        KostenFieldRules(k, c.cleared, 0);   // was 0 already: nothing to follow
        EXPECT_EQ(k.GetReal(c.other), 5) << c.cleared;
        // The third argument is the value the field had before the edit: it was 8 and the field
        // now reads 0, so this counts as clearing and the partner is zeroed.
        KostenFieldRules(k, c.cleared, 8);
        EXPECT_EQ(k.GetReal(c.other), 0) << c.cleared;
    }
    // The Saturday pair behaves differently: clearing the end (previously 18:00) zeroes the begin,
    // but clearing the begin leaves the end.
    RecordBuffer k = Record();
    k.SetInt("ZSA1VON", Clock(13, 0));
    KostenFieldRules(k, "ZSA1BIS", Clock(18, 0));
    EXPECT_EQ(k.GetInt("ZSA1VON"), 0);
    k.SetInt("ZSA1BIS", Clock(18, 0));
    KostenFieldRules(k, "ZSA1VON", Clock(13, 0));   // clearing a begin leaves the end alone
    EXPECT_EQ(k.GetInt("ZSA1BIS"), Clock(18, 0));
}

TEST(KostenRules, ClockRangesCollideOnlyWhenSetAndOverlappingByMoreThanAMinute) {
    struct Case {
        int32_t von1, bis1, von2, bis2;
        bool overlap;
    };
    // Band 1 of the first case runs past midnight, 20:00 to 06:00. The 11:59 case overlaps by
    // exactly one minute and is not a collision, while 11:58 overlaps by two and is. Begin and end
    // both at midnight cover the whole day.
    const Case cases[] = {
        {Clock(20, 0), Clock(6, 0), Clock(5, 0), Clock(8, 0), false},   // 1200-1800 against 300-480
        {Clock(20, 0), Clock(6, 0), Clock(22, 0), Clock(23, 0), true},
        {Clock(18, 0), Clock(22, 0), Clock(22, 0), Clock(23, 0), false},   // they meet
        {Clock(10, 0), Clock(12, 0), Clock(11, 59), Clock(13, 0), false},  // one minute
        {Clock(10, 0), Clock(12, 0), Clock(11, 58), Clock(13, 0), true},
        {Clock(10, 0), 0, Clock(11, 0), Clock(13, 0), false},              // an end not set
        {Clock(0, 0), Clock(0, 0), Clock(11, 0), Clock(13, 0), true},      // the whole day
    };
    for (const Case& c : cases)
        EXPECT_EQ(KostenRangesOverlap(c.von1, c.bis1, c.von2, c.bis2), c.overlap)
            << c.von1 << "-" << c.bis1 << " / " << c.von2 << "-" << c.bis2;
}

// CheckKosten applies every check to the record and reports only the last one that fails. The
// sequence below shows that the on-call checks come after the overlap checks.
TEST(KostenRules, TheLastFailingCheckCounts) {
    const std::string onCall = "Eine anrechenbare Arbeitszeit von 0% ist nicht zulässig.";
    RecordBuffer k = Record();
    // An empty record passes, with an empty message.
    EXPECT_EQ(CheckKosten(k).text, "");

    k.SetReal("BDPROZENT", 50);   // paid on-call time of which nothing counts
    EXPECT_EQ(CheckKosten(k).text, onCall);
    EXPECT_EQ(CheckKosten(k).field, "BDANRECHENBAREAZ");
    k.SetReal("BDANRECHENBAREAZ", 100);
    // A Saturday standby amount with its counted time still 0 fails the same way, and its field is
    // the one reported.
    k.SetReal("RBWEBETRAG", 3);
    EXPECT_EQ(CheckKosten(k).field, "RBWEANRECHENBAREAZ");
    // Zeroing the amount again removes that failure, so the next steps test the overlaps alone.
    k.SetReal("RBWEBETRAG", 0);

    k.SetInt("TZ1VON", Clock(20, 0));
    k.SetInt("TZ1BIS", Clock(6, 0));
    k.SetInt("TZ2VON", Clock(22, 0));
    k.SetInt("TZ2BIS", Clock(23, 0));
    EXPECT_EQ(CheckKosten(k).text,
              "Die Arbeitszeitdefinitionen der tageszeitabhängigen Zuschläge (1) und (2) überschneiden sich.");
    EXPECT_EQ(CheckKosten(k).field, "TZ1VON");
    // A second overlap, in the other allowances, is checked after the time-of-day pair, so its
    // begin becomes the reported field.
    k.SetInt("SOZ1VON", Clock(8, 0));
    k.SetInt("SOZ1BIS", Clock(12, 0));
    k.SetInt("SOZ2VON", Clock(11, 0));
    k.SetInt("SOZ2BIS", Clock(14, 0));
    EXPECT_EQ(CheckKosten(k).field, "SOZ1VON");
    // This on-call failure comes after both overlaps and wins, which shows it is checked later.
    k.SetReal("BDWEPROZENT", 10);
    EXPECT_EQ(CheckKosten(k).text, onCall);
    EXPECT_EQ(CheckKosten(k).field, "BDWEANRECHENBAREAZ");
}

// Each colliding pair alone: its own message, and the begin of its first item is selected.
TEST(KostenRules, EachOverlapNamesItsPairAndSelectsTheFirstBegin) {
    struct Case {
        const char *a, *b, *text, *field;
    };
    // The three time-of-day bands give three pairs, (1)/(2), (1)/(3) and (2)/(3), each with its
    // own numbers in the text.
    const Case cases[] = {
        {"TZ1", "TZ2", "Die Arbeitszeitdefinitionen der tageszeitabhängigen Zuschläge (1) und (2) überschneiden sich.",
         "TZ1VON"},
        {"TZ1", "TZ3", "Die Arbeitszeitdefinitionen der tageszeitabhängigen Zuschläge (1) und (3) überschneiden sich.",
         "TZ1VON"},
        {"TZ2", "TZ3", "Die Arbeitszeitdefinitionen der tageszeitabhängigen Zuschläge (2) und (3) überschneiden sich.",
         "TZ2VON"},
        {"ZSA1", "ZSA2", "Die Arbeitszeitdefinitionen der Zuschläge für Samstagsarbeit (1) und (2) überschneiden sich.",
         "ZSA1VON"},
        {"SOZ1", "SOZ2", "Die Arbeitszeitdefinitionen der sonstigen Zuschläge (1) und (2) überschneiden sich.",
         "SOZ1VON"},
    };
    for (const Case& c : cases) {
        RecordBuffer k = Record();
        // 08:00–12:00 against 11:00–14:00 overlaps by an hour, well over the one-minute allowance.
        k.SetInt(std::string(c.a) + "VON", Clock(8, 0));
        k.SetInt(std::string(c.a) + "BIS", Clock(12, 0));
        k.SetInt(std::string(c.b) + "VON", Clock(11, 0));
        k.SetInt(std::string(c.b) + "BIS", Clock(14, 0));
        const KostenCheckResult r = CheckKosten(k);
        EXPECT_EQ(r.text, c.text) << c.a << "/" << c.b;
        EXPECT_EQ(r.field, c.field) << c.a << "/" << c.b;
    }
}

// KostenFinishRanges runs when OK is pressed. Overtime (2) has a begin of 4 but no end, so both
// are cleared. Working time (2) has a complete range, and its begin of 3 is set to 40, the end of
// (1).
TEST(KostenRules, OkClearsASecondBandWithoutEndAndJoinsTheOther) {
    RecordBuffer k = Record();
    k.SetReal("UEBZ1BIS", 9);
    k.SetReal("UEBZ2VON", 4);
    k.SetReal("WAZ1BIS", 40);
    k.SetReal("WAZ2VON", 3);
    k.SetReal("WAZ2BIS", 45);
    KostenFinishRanges(k);
    EXPECT_EQ(k.GetReal("UEBZ2VON"), 0);
    EXPECT_EQ(k.GetReal("UEBZ2BIS"), 0);
    EXPECT_EQ(k.GetReal("WAZ2VON"), 40);
    EXPECT_EQ(k.GetReal("WAZ2BIS"), 45);
}

// 3000 / 154 = 19.4805…; zero hours, zero gross or negative gross all give 0 and never a division.
TEST(KostenRules, WageIsGrossOverMonthlyHoursOrZero) {
    EXPECT_NEAR(LohnrechnerStundenlohn(3000, 154), 19.4805, 1e-4);
    EXPECT_EQ(LohnrechnerStundenlohn(3000, 0), 0);
    EXPECT_EQ(LohnrechnerStundenlohn(0, 154), 0);
    EXPECT_EQ(LohnrechnerStundenlohn(-5, 154), 0);
}

// ---- windows -----------------------------------------------------------------------------------

constexpr const char* kTitle = "Einstellungen: Grundvergütung, Zuschläge, Zulagen, Dienste";

// Each test gets its own directory from mkdtemp, which replaces the XXXXXX in the template. The
// temporary cost file is named inside it before the dialog is installed. The counted-time fields
// are preset to 100 so that OK is not refused for unpaid on-call time.
class KostenDialog : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "varnkostdlgXXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        dir = t;
        InitFileAccess();
        Access::TMPKOST->SetName(Path("Kosten.tmp"));
        InstallKostenDialog();
        for (const KostenItem& item : CKosten::Items())
            kosten.KOSTEN.SetString(std::string(item.prefix) + "BEZEICHNUNG", item.defaultName);
        for (const char* p : {"BD", "BDWE", "RB", "RBWE"}) kosten.KOSTEN.SetReal(std::string(p) + "ANRECHENBAREAZ", 100);
        kosten.KOSTEN.SetReal("STUNDENLOHN", 20);
    }
    // Removes the installed update procedure and closes every program file still open before the
    // directory is deleted, so the next test starts with no leftover state.
    void TearDown() override {
        CKosten::SetUpdateProcedure({});
        ReleaseFileAccess();
        for (const ProgramFile& f : ProgramFiles())
            if (FileIsOpen(*f.file)) FileClose(*f.file);
        GlobalFileName.clear();
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // The worksheet's edit cycle with the form.
    void OpenEdit() {
        // Starts the form's edit cycle under the driver and finds the form's window by its title
        // for the helpers below.
        driver.Start([this] { kosten.Edit(); });
        w = driver.Window(kTitle);
    }
    // Form fields are addressed by their name with a "?" prefix; tabs and buttons are addressed by
    // their caption.
    int C(const std::string& name) const { return driver.Control(w, name); }
    void On(const std::string& tab) { driver.Choose(w, C(tab)); }
    void Type(const std::string& field, const std::string& text) { driver.Type(w, C("?" + field), text); }
    std::string Shown(const std::string& field) const { return driver.Text(w, C("?" + field)); }
    bool Enabled(const std::string& field) const { return !driver.Disabled(w, C("?" + field)); }
    // Presses the button and waits for the started call to return.
    void Finish(const std::string& button) {
        driver.Press(w, button);
        driver.WaitEnd();
    }

    // The frame's ".eco" editor on a file: TMPKOST opened on it at its first record.
    FwFileManager* OpenOnFile(const std::string& file) {
        // Points the shared temporary cost file at the given file, opens it and moves to its first
        // record. Failures are EXPECTs, so callers test HasFailure before going on.
        FwFileManager* tmp = Access::TMPKOST;
        tmp->SetName(file);
        EXPECT_EQ(tmp->Open(), 0);
        EXPECT_EQ(FileSet(TMPKOST), ERR_NONE);
        EXPECT_EQ(tmp->TryNext(), 0);
        return tmp;
    }

    // A one-record ".eco" file with the given wage.
    std::string MakeEco(const std::string& name, double wage) {
        // Starts from the fixture's record, so default names and counted times come along. The
        // allowance name is changed so that a record read from this file can be told apart from
        // the form's own.
        CKosten eco;
        eco.KOSTEN.CopyFrom(kosten.KOSTEN);
        eco.KOSTEN.SetReal("STUNDENLOHN", wage);
        eco.KOSTEN.SetString("LZBEZEICHNUNG", "Schmutzzulage");
        EXPECT_EQ(eco.ExportEco(Path(name)), CKosten::RESULT_DONE);
        return Path(name);
    }

    std::string dir;
    CKosten kosten;
    HeadlessDriver driver;
    int w = 0;
};

TEST_F(KostenDialog, OkTakesTheEditCancelLeavesTheSettings) {
    // Cancel runs first, so the OK pass starts again from the unchanged wage of 20.
    for (bool ok : {false, true}) {
        OpenEdit();
        EXPECT_EQ(Shown("STUNDENLOHN"), "20,00");
        Type("STUNDENLOHN", "22,5");
        On("&Zuschläge (1)");
        Type("ZSOBEZEICHNUNG", "Sonntag");
        Finish(ok ? "?OK" : "?Abbrechen");
        EXPECT_EQ(LastResponse, ok ? RESPONSE_COMPLETED : RESPONSE_CANCELLED);
        EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), ok ? 22.5 : 20);
        // The cancelled value is the default name the fixture set from CKosten::Items.
        EXPECT_EQ(kosten.KOSTEN.GetString("ZSOBEZEICHNUNG"), ok ? "Sonntag" : "Zuschlag für Sonntagsarbeit");
    }
}

TEST_F(KostenDialog, APercentageDisablesTheAmountUntilItIsCleared) {
    OpenEdit();
    On("&Zuschläge (1)");
    Type("ZSOPROZENT", "3");
    // The percentage is shown with a percent sign.
    EXPECT_EQ(Shown("ZSOPROZENT"), "3%");
    EXPECT_FALSE(Enabled("ZSOBETRAG"));
    EXPECT_TRUE(Enabled("ZSOPROZENT"));
    // Setting the percentage back to 0 releases the amount again.
    Type("ZSOPROZENT", "0");
    EXPECT_TRUE(Enabled("ZSOBETRAG"));
    Type("ZSOPROZENT", "3");
    Finish("?OK");
    EXPECT_EQ(kosten.KOSTEN.GetReal("ZSOPROZENT"), 3);
    // The amount was never typed, so it stays 0 next to the stored percentage.
    EXPECT_EQ(kosten.KOSTEN.GetReal("ZSOBETRAG"), 0);
}

TEST_F(KostenDialog, OvertimeBeginAloneGivesAnHourAndClearingTheEndClearsTheBegin) {
    OpenEdit();
    On("&Zuschläge (2)");
    // A begin of 8 with no end gives 8 to 9, and (2) begins at 9.
    Type("UEBZ1VON", "8");
    EXPECT_EQ(Shown("UEBZ1BIS"), "9,00");
    EXPECT_EQ(Shown("UEBZ2VON"), "9,00");   // (2) begins where (1) ends
    Type("UEBZ2VON", "10");                 // and moving it moves the end of (1)
    EXPECT_EQ(Shown("UEBZ1BIS"), "10,00");
    // Clearing the end of (1) also clears its begin.
    Type("UEBZ1BIS", "0");
    EXPECT_EQ(Shown("UEBZ1VON"), "0,00");
    // Typing 8 again starts over with the one-hour rule, so the stored bands are 8–9 and 9–12, not
    // 10.
    Type("UEBZ1VON", "8");
    Type("UEBZ2BIS", "12");
    Finish("?OK");
    EXPECT_EQ(kosten.KOSTEN.GetReal("UEBZ1VON"), 8);
    EXPECT_EQ(kosten.KOSTEN.GetReal("UEBZ1BIS"), 9);
    EXPECT_EQ(kosten.KOSTEN.GetReal("UEBZ2VON"), 9);
    EXPECT_EQ(kosten.KOSTEN.GetReal("UEBZ2BIS"), 12);
}

TEST_F(KostenDialog, HourTwentyFourOfAClockEntryBecomesMidnight) {
    OpenEdit();
    On("&Zuschläge (1)");
    const int field = C("?TZ1BIS");
    // The field gets focus first so that the TAB really leaves it; the 24:00 to 00:00 conversion
    // is checked after the tab.
    driver.Focus(w, field);
    driver.Type(w, field, "24:00");
    driver.Key(w, field, Key::TAB);
    EXPECT_EQ(driver.Text(w, field), "00:00");
    // With 20:00 as the begin, the midnight end makes a band that runs to the end of the day.
    Type("TZ1VON", "20:00");
    Finish("?OK");
    EXPECT_EQ(kosten.KOSTEN.GetInt("TZ1BIS"), Clock(0, 0));
    EXPECT_EQ(kosten.KOSTEN.GetInt("TZ1VON"), Clock(20, 0));
}

// Both an overlap and unpaid on-call time: only the on-call message, its entry selected, and
// nothing stored until the form is corrected.
TEST_F(KostenDialog, RefusedOkShowsTheLastFailingCheckAndKeepsTheFormOpen) {
    OpenEdit();
    On("&Zuschläge (1)");
    Type("TZ1VON", "20:00");
    Type("TZ1BIS", "06:00");
    Type("TZ2VON", "22:00");
    Type("TZ2BIS", "23:00");
    On("&Dienste");
    Type("BDPROZENT", "50");
    Type("BDANRECHENBAREAZ", "0");
    On("&Grundvergütung");
    // The time-of-day overlap and the zero counted on-call time both fail, and only the later
    // on-call check is shown.
    driver.Press(w, "?OK");
    ASSERT_TRUE(driver.HasMessage());
    MessageRequest m = driver.Message();
    EXPECT_EQ(m.caption, "Eingaben überprüfen");
    EXPECT_EQ(m.text, "Eine anrechenbare Arbeitszeit von 0% ist nicht zulässig.");
    EXPECT_EQ(m.icon, MessageIcon::Exclamation);
    driver.AnswerMessage(BUTTON_OK);
    // After the message, focus is on the entry named by the failing check.
    EXPECT_EQ(driver.Property(w, 0, Prop::Focus).Int(), C("?BDANRECHENBAREAZ"));
    EXPECT_FALSE(driver.Ended());

    Type("BDANRECHENBAREAZ", "80");
    driver.Press(w, "?OK");
    ASSERT_TRUE(driver.HasMessage());
    EXPECT_EQ(driver.Message().text,
              "Die Arbeitszeitdefinitionen der tageszeitabhängigen Zuschläge (1) und (2) überschneiden sich.");
    driver.AnswerMessage(BUTTON_OK);
    // A refused OK stores nothing: the record still has its earlier 0.
    EXPECT_EQ(kosten.KOSTEN.GetReal("BDPROZENT"), 0);

    On("&Zuschläge (1)");
    // 06:00–08:00 only meets the end of band 1 (20:00–06:00), so the overlap check passes.
    Type("TZ2VON", "06:00");
    Type("TZ2BIS", "08:00");
    Finish("?OK");
    EXPECT_EQ(kosten.KOSTEN.GetReal("BDPROZENT"), 50);
    EXPECT_EQ(kosten.KOSTEN.GetReal("BDANRECHENBAREAZ"), 80);
}

TEST_F(KostenDialog, WageCalculatorGivesItsWageOnlyWhenTaken) {
    for (bool take : {false, true}) {
        OpenEdit();
        driver.Press(w, "?Lohnrechner");
        const int calc = driver.Window("Lohnrechner");
        // 3000 gross and 38,5 weekly hours give 154 monthly hours and 3000/154, shown as 19,48.
        driver.Type(calc, driver.Control(calc, "?Brutto"), "3000");
        driver.Type(calc, driver.Control(calc, "?Woche"), "38,5");
        EXPECT_EQ(driver.Text(calc, driver.Control(calc, "?Monat")), "154,00");
        EXPECT_EQ(driver.Text(calc, driver.Control(calc, "?Stundenlohn")), "19,48");
        driver.Press(calc, take ? "?Uebernehmen" : "?Abbrechen");
        // Cancelling the calculator keeps the form's 20,00.
        EXPECT_EQ(Shown("STUNDENLOHN"), take ? "19,48" : "20,00");
        Finish("?OK");
        // The form keeps what it shows: the wage to the cent.
        EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), take ? 19.48 : 20);
    }
}

TEST_F(KostenDialog, MonthlyHoursGiveTheWeeklyHours) {
    double wage = 7;
    // The calculator is called directly, with a wage variable it may change only when the result
    // is taken.
    driver.Start([&] { Lohnrechner(wage); });
    const int calc = driver.Window("Lohnrechner");
    // 160 monthly hours show as 40 weekly hours. Without a gross amount the wage shows 0,00.
    driver.Type(calc, driver.Control(calc, "?Monat"), "160");
    EXPECT_EQ(driver.Text(calc, driver.Control(calc, "?Woche")), "40,00");
    EXPECT_EQ(driver.Text(calc, driver.Control(calc, "?Stundenlohn")), "0,00");
    // Closing the window counts as cancel: the response is CANCELLED and the variable keeps its 7.
    driver.Close(calc);
    driver.WaitEnd();
    EXPECT_EQ(wage, 7);
    EXPECT_EQ(LastResponse, RESPONSE_CANCELLED);
}

TEST_F(KostenDialog, ImportReplacesTheFormAfterTheQuestion) {
    const std::string eco = MakeEco("lohn.eco", 31.5);
    OpenEdit();
    driver.Press(w, "?Import");
    ASSERT_TRUE(driver.HasMessage());
    MessageRequest q = driver.Message();
    EXPECT_EQ(q.caption, "Datei importieren?");
    // The question defaults to No, and answering No stops the import before any file dialog.
    EXPECT_EQ(q.defaultButton, BUTTON_NO);
    driver.AnswerMessage(BUTTON_NO);
    EXPECT_FALSE(driver.HasFileDialog());

    driver.Press(w, "?Import");
    driver.AnswerMessage(BUTTON_YES);
    ASSERT_TRUE(driver.HasFileDialog());
    driver.AnswerFileDialog(eco);
    // The imported record replaces the whole form, the wage and the allowance name from the file
    // alike.
    EXPECT_EQ(Shown("STUNDENLOHN"), "31,50");
    On("Zu&lagen");
    EXPECT_EQ(Shown("LZBEZEICHNUNG"), "Schmutzzulage");
    Finish("?OK");
    EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), 31.5);
}

// An ".eco" file without a record leaves the form as it was; a missing one is reported once.
TEST_F(KostenDialog, AnEmptyOrMissingEcoFileLeavesTheForm) {
    {
        // The shared_ptr aliasing constructor with an empty owner refers to KOST's layout without
        // owning it. The block ends before the form opens, so the file object is gone by then.
        RecordFile empty("XKOST", std::shared_ptr<const Layout>(std::shared_ptr<const Layout>(), &KOST.GetLayout()));
        empty.SetName(Path("leer.eco"));
        ASSERT_EQ(FileCreate(empty), ERR_NONE);
    }
    OpenEdit();
    Type("STUNDENLOHN", "23");
    for (const std::string& file : {Path("leer.eco"), Path("fehlt.eco")}) {
        driver.Press(w, "?Import");
        driver.AnswerMessage(BUTTON_YES);
        driver.AnswerFileDialog(file);
        // Only the missing file brings an error message. The empty file is read without one and
        // changes nothing.
        if (file == Path("fehlt.eco")) {
            ASSERT_TRUE(driver.HasMessage());
            EXPECT_EQ(driver.Message().caption, "Datei kann nicht geöffnet werden");
            driver.AnswerMessage(BUTTON_OK);
        }
        // After the one answer no further message waits.
        EXPECT_FALSE(driver.HasMessage()) << file;
        EXPECT_EQ(Shown("STUNDENLOHN"), "23,00") << file;
        On("Zu&lagen");
        EXPECT_EQ(Shown("LZBEZEICHNUNG"), "Zulage I") << file;
        On("&Grundvergütung");
    }
    Finish("?OK");
    EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), 23);
}

TEST_F(KostenDialog, ExportWritesWhatTheFormShowsWithoutTheChecks) {
    OpenEdit();
    Type("STUNDENLOHN", "21");
    On("&Dienste");
    Type("RBBETRAG", "4");
    // The export goes ahead even though OK would refuse this value.
    Type("RBANRECHENBAREAZ", "0");   // OK would refuse this
    driver.Press(w, "?Export");
    ASSERT_TRUE(driver.HasFileDialog());
    EXPECT_EQ(driver.FileDialogRequest().title, "Ökonomie-Exportdatei speichern");
    // Answering "aus" writes "aus.eco", as read back below, so the extension is added.
    driver.AnswerFileDialog(Path("aus"));
    EXPECT_FALSE(driver.HasMessage());
    Finish("?Abbrechen");
    // Cancelling after the export leaves the settings untouched; only the exported file holds 21.
    EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), 20);

    CKosten read;
    ASSERT_EQ(read.ImportEco(Path("aus.eco")), CKosten::RESULT_DONE);
    EXPECT_EQ(read.KOSTEN.GetReal("STUNDENLOHN"), 21);
    EXPECT_EQ(read.KOSTEN.GetReal("RBBETRAG"), 4);
    EXPECT_EQ(read.KOSTEN.GetReal("RBANRECHENBAREAZ"), 0);
}

// The frame's ".eco" editor: the record read from the user's file is written back on OK; only
// viewing writes nothing.
TEST_F(KostenDialog, FrameEditorWritesTheFileBackUnlessOnlyViewing) {
    struct Case {
        uint8_t request;
        bool okEnabled;
        double wage;
    };
    // Request 6 opens the form with OK disabled and leaves the file's 31.5. Request 2 enables OK
    // and writes the typed 27 back.
    const Case cases[] = {{6, false, 31.5}, {2, true, 27}};
    const std::string eco = MakeEco("frame.eco", 31.5);
    // One update function from KostenFrameWindow serves both cases.
    const std::function<int()> update = KostenFrameWindow();
    for (const Case& c : cases) {
        FwFileManager* tmp = OpenOnFile(eco);
        ASSERT_FALSE(HasFailure());
        // The request must be set before the update function runs, since it decides whether OK is
        // enabled.
        PendingRequest = c.request;
        int response = 0;
        driver.Start([&] { response = update(); });
        w = driver.Window(kTitle);
        EXPECT_EQ(!driver.Disabled(w, C("?OK")), c.okEnabled);
        Type("STUNDENLOHN", "27");
        if (c.okEnabled)
            Finish("?OK");
        else
            Finish("?Abbrechen");
        // The file is closed before the check reads it back.
        tmp->Close();
        EXPECT_EQ(response, c.okEnabled ? RESPONSE_COMPLETED : RESPONSE_CANCELLED);
        CKosten read;
        ASSERT_EQ(read.ImportEco(eco), CKosten::RESULT_DONE);
        EXPECT_EQ(read.KOSTEN.GetReal("STUNDENLOHN"), c.wage) << int(c.request);
        // The allowance name from MakeEco survives the write back, so the whole record is
        // rewritten rather than the wage alone.
        EXPECT_EQ(read.KOSTEN.GetString("LZBEZEICHNUNG"), "Schmutzzulage");
    }
}

// A record that cannot be written back is reported and the form stays open with the edit.
TEST_F(KostenDialog, AFailedWriteBackIsReportedAndKeepsTheForm) {
    OpenOnFile(MakeEco("weg.eco", 31.5));
    ASSERT_FALSE(HasFailure());
    PendingRequest = 2;
    int response = 0;
    driver.Start([&] { response = KostenFrameWindow()(); });
    w = driver.Window(kTitle);
    Type("STUNDENLOHN", "27");
    // Closing the file while the form is still open makes the write back on OK fail.
    ASSERT_EQ(FileClose(TMPKOST), ERR_NONE);   // the file goes away under the form
    driver.Press(w, "?OK");
    ASSERT_TRUE(driver.HasMessage());
    EXPECT_EQ(driver.Message().caption, "Datei kann nicht gespeichert werden");
    driver.AnswerMessage(BUTTON_OK);
    EXPECT_FALSE(driver.Ended());
    // After the error the form stays open and still shows the edit, and cancelling it then returns
    // CANCELLED.
    EXPECT_EQ(Shown("STUNDENLOHN"), "27,00");
    Finish("?Abbrechen");
    EXPECT_EQ(response, RESPONSE_CANCELLED);
}

} // namespace
