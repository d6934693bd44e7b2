// The flex worksheet end to end and its entry dialog: a week entered in the window, each accepted
// edit one undo step and a cancelled one none, a CSV import shown in the plan grid, the window
// reopened without a stale editor; the dialog's rules for kinds, breaks, paid time, overlaps,
// "24" hours and a missing date.
#include "worksheets/Arbeitsblatt.h"

#include "core/store/Files.h"
#include "core/project/Projektmanager.h"
#include "platform/fw/FwWindow.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/values/Date.h"
#include "plans/AZPData.h"
#include "plans/FlexAZ.h"
#include "worksheets/flex/FlexAZBlattWindow.h"
#include "worksheets/flex/FlexAZEditor.h"
#include "worksheets/flex/FlexzeitDialog.h"
#include "tests/worksheets/ScratchProjectSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The date value of 1 January 2024, which the plan grid shows as the first week's Monday.
// Entries() prints each date as days after it, so an entry on 21.01.2024 shows as 20.
const int32_t kMonday = int32_t(DateFromParts(2024, 1, 1));
// The entry dialog's caption. Both the window's Insert and Enter keys and a direct UpdateFlexzeit
// call are found by it.
const char* const kDialog = "Arbeitszeiten-Eintrag bearbeiten";

// Drives a scratch project's flex worksheet through a HeadlessDriver; w_ holds the worksheet
// window once OpenWindow has run.
class FlexAZBlattTest : public ScratchProject {
protected:
    FlexAZBlattTest() : ScratchProject(ARBEITSBLATT_FLEX) {}

    void TearDown() override
    {
        // A test that never opened the window, or whose window is already gone, skips the close.
        // WaitEnd then lets the started program work finish before the project is torn down.
        if (w_ && driver.FindWindow("Flex-Arbeitszeitblatt")) {
            driver.Close(w_);
        }
        driver.WaitEnd();
        ScratchProject::TearDown();
    }
    static CArbeitsblatt& Sheet()
    {
        return *static_cast<CArbeitsblatt*>(GlobalProjektmanager.Projekt().GetArbeitsblatt(1));
    }
    std::vector<std::string> Entries()
    {
        // The worksheet's data is read from the test's side only while a Runtime::HostBaton is
        // held, as in every direct read in this file.
        Runtime::HostBaton baton;
        std::vector<std::string> out;
        const CFlexAZ& flex = Sheet().GetFlexAZ();
        for (long n = 1; n <= flex.Count(); ++n) {
            const QFLEXAZ& e = *flex.Entry(n);
            // Begin and end are cut to whole hours, and an end past midnight stays above 24. For
            // example, 22:00-06:00 on 02.01 is stored as 1320-1800 and shows as "1 22-30".
            out.push_back(std::to_string(e.DATUM - kMonday) + " " + std::to_string(e.TERMIN.BEGINN / 60) + "-" +
                          std::to_string(e.TERMIN.ENDE / 60));
        }
        return out;
    }
    void OpenWindow()
    {
        // Open runs on the program's side; the window handle is then looked up by its title.
        driver.Start([] { Sheet().Open(); });
        w_ = driver.Window("Flex-Arbeitszeitblatt");
    }
    int NewEntryDialog()
    {
        // Insert acts on the entry list, so the list takes the focus first; the new dialog's
        // handle is returned.
        driver.Focus(w_, FX_FLEX_LIST);
        driver.Press(w_, FX_INSERT);
        return driver.Window(kDialog);
    }
    void Fill(int d, const std::string& date, const std::string& from, const std::string& to)
    {
        // An empty date leaves the date the dialog proposes.
        if (!date.empty())
            driver.Type(d, driver.Control(d, "?TMPFLEX:DATUM"), date);
        driver.Type(d, driver.Control(d, "?BEGINN"), from);
        driver.Type(d, driver.Control(d, "?ENDE"), to);
    }
    bool CanUndo()
    {
        Runtime::HostBaton baton;
        // Asks whether the flex plan's store holds an undo step at level 1.
        return Sheet().GetFlexAZ().GetSavable().CanUndo(1);
    }

    HeadlessDriver driver;
    int w_ = 0;
};

TEST_F(FlexAZBlattTest, AWeekIsEnteredImportedAndShownInThePlanGrid)
{
    OpenWindow();
    // On an empty list only Insert is on; Change and Cut need a selected entry.
    EXPECT_FALSE(driver.Disabled(w_, FX_INSERT));
    EXPECT_TRUE(driver.Disabled(w_, FX_CHANGE)) << "nothing to change yet";
    EXPECT_TRUE(driver.Disabled(w_, FX_CUT));

    // Monday, then Tuesday to Friday: each new entry starts from the last one a day later.
    int d = NewEntryDialog();
    Fill(d, "01.01.2024", "08:00", "16:00");
    driver.Press(d, "?OK");
    // Days 2 to 5 take the dialog's proposal unchanged: each new dialog starts from the last
    // entry, one day on, with its begin of 08:00.
    for (int day = 2; day <= 5; ++day) {
        d = NewEntryDialog();
        EXPECT_EQ(driver.Text(d, driver.Control(d, "?BEGINN")), "08:00");
        driver.Press(d, "?OK");
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"0 8-16", "1 8-16", "2 8-16", "3 8-16", "4 8-16"}));
    // Five days from Monday 01.01 fall in one week, so the plan grid has one row.
    EXPECT_EQ(driver.RowCount(w_, FX_AZP_LIST), 1) << "one week, one row";

    // A cancelled entry stores no step: one undo takes back Friday.
    d = NewEntryDialog();
    // A cancelled dialog adds no step, so the single Undo removes Friday and leaves four entries.
    // The Redo restores it for the steps that follow.
    driver.Press(d, "?CANCEL");
    {
        Runtime::HostBaton baton;
        ASSERT_EQ(Sheet().GetFlexAZ().GetSavable().Undo(1), STORE_DONE);
    }
    EXPECT_EQ(Entries().size(), 4u);
    {
        Runtime::HostBaton baton;
        ASSERT_EQ(Sheet().GetFlexAZ().GetSavable().Redo(1), STORE_DONE);
    }

    // Changing the selected entry (Enter on the list) is one step too.
    driver.Focus(w_, FX_FLEX_LIST);
    // Row 2 is Tuesday; Enter opens the dialog on it, and the changed times show as "1 6-14".
    driver.ChooseRow(w_, FX_FLEX_LIST, 2);
    driver.Key(w_, FX_FLEX_LIST, Key::ENTER);
    d = driver.Window(kDialog);
    driver.Type(d, driver.Control(d, "?BEGINN"), "06:00");
    driver.Type(d, driver.Control(d, "?ENDE"), "14:00");
    driver.Press(d, "?OK");
    EXPECT_EQ(Entries()[1], "1 6-14");

    // The import replaces the plan; the grid shows three weeks from the first Monday.
    const std::string csv = dir_ + "/flex.csv";
    // A semicolon-separated file with three entries. The night shift 22:00-06:00 on 02.01 comes
    // back as "1 22-30", and 10.01 and 21.01 become days 9 and 20.
    std::ofstream(csv, std::ios::binary) << "02.01.2024;22:00;06:00;1\r\n10.01.2024;07:00;15:00;1\r\n"
                                            "21.01.2024;09:00;13:00;3\r\n";
    driver.ChooseMenu(w_, "Datei|Importieren|Flex. Arbeitszeiten");
    // The import first asks to overwrite, then opens the file dialog. No further message means the
    // file was taken.
    ASSERT_TRUE(driver.HasMessage());
    EXPECT_EQ(driver.Message().caption, "bestehende Einträge werden überschrieben");
    driver.AnswerMessage(BUTTON_YES);
    driver.AnswerFileDialog(csv);
    EXPECT_FALSE(driver.HasMessage());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"1 22-30", "9 7-15", "20 9-13"}));
    // The entries span 01.01 to Sunday 21.01, so the grid has three week rows. Column 3 of the
    // entry list shows each entry's kind from the file's last field: 1 is "normal", 3 is
    // "Bereitschaft".
    ASSERT_EQ(driver.RowCount(w_, FX_AZP_LIST), 3);
    EXPECT_EQ(driver.Cell(w_, FX_AZP_LIST, 1, 1), "(1)01.01.-07.01.");
    EXPECT_EQ(driver.Cell(w_, FX_AZP_LIST, 3, 1), "(3)15.01.-21.01.");
    EXPECT_EQ(driver.RowCount(w_, FX_FLEX_LIST), 3);
    EXPECT_EQ(driver.Cell(w_, FX_FLEX_LIST, 1, 3), "normal");
    EXPECT_EQ(driver.Cell(w_, FX_FLEX_LIST, 3, 3), "Bereitschaft");

    // Delete takes one entry away, one step; undo brings it back.
    driver.ChooseRow(w_, FX_FLEX_LIST, 3);
    // Deleting the 21.01 entry empties the third week, so the grid drops to two rows. FX_UNDO
    // restores both the entry and the row.
    driver.Focus(w_, FX_FLEX_LIST);
    driver.Press(w_, FX_DELETE);
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_EQ(driver.RowCount(w_, FX_AZP_LIST), 2);
    driver.Press(w_, FX_UNDO);
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_EQ(driver.RowCount(w_, FX_AZP_LIST), 3);
}

TEST_F(FlexAZBlattTest, AReopenedWindowBindsAFreshEditor)
{
    OpenWindow();
    int d = NewEntryDialog();
    Fill(d, "03.01.2024", "08:00", "12:00");
    driver.Press(d, "?OK");
    // WaitIdle lets the close finish before the worksheet's editor is checked.
    driver.Close(w_);
    driver.WaitIdle();
    {
        Runtime::HostBaton baton;
        EXPECT_EQ(Sheet().GetFlexEditor(), nullptr) << "the worksheet's reset drops the flex editor";
    }
    OpenWindow();
    // The reopened window lists the saved entry. The next dialog proposes the following day from
    // it, so the result is "3 8-12".
    EXPECT_EQ(driver.RowCount(w_, FX_FLEX_LIST), 1);
    d = NewEntryDialog();
    driver.Press(d, "?OK");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"2 8-12", "3 8-12"}));
}

TEST_F(FlexAZBlattTest, ThePanesShareTheWindowTwoToThreeAndACollapsedOneKeepsItsBar)
{
    OpenWindow();
    auto height = [&](int list) { return driver.Property(w_, list, Prop::Height).Int(); };
    auto top = [&](int control) { return driver.Property(w_, control, Prop::Ypos).Int(); };
    const long long entries = height(FX_FLEX_LIST), plan = height(FX_AZP_LIST);
    ASSERT_GT(entries, 0);
    // The entry list takes two fifths of the two lists' height, within one percent.
    EXPECT_NEAR(double(entries) / double(entries + plan), 0.4, 0.01);
    EXPECT_EQ(top(FX_AZP_TITLE), top(FX_FLEX_LIST) + entries) << "the plan's title right below the entries";
    // The splitter lies over the bottom of the entries' list.
    EXPECT_FALSE(driver.Hidden(w_, FX_SPLITTER));
    // The splitter's bottom edge meets the top of the plan's title.
    EXPECT_EQ(top(FX_SPLITTER) + driver.Property(w_, FX_SPLITTER, Prop::Height).Int(), top(FX_AZP_TITLE));

    // Hiding the entries keeps their bar text and gives the whole height to the plan list. Showing
    // them again restores the entry list's former height.
    driver.Press(w_, FX_FLEX_HIDE);
    EXPECT_TRUE(driver.Hidden(w_, FX_SPLITTER));
    EXPECT_TRUE(driver.Hidden(w_, FX_FLEX_LIST));
    EXPECT_FALSE(driver.Hidden(w_, FX_FLEX_BAR_TEXT));
    EXPECT_EQ(height(FX_AZP_LIST), entries + plan) << "the open pane takes the room";
    EXPECT_LT(top(FX_FLEX_BAR), top(FX_AZP_TITLE));

    driver.Press(w_, FX_FLEX_SHOW);
    EXPECT_FALSE(driver.Hidden(w_, FX_FLEX_LIST));
    EXPECT_EQ(height(FX_FLEX_LIST), entries);
}

TEST_F(FlexAZBlattTest, TheOverallRatingNamesThePeriodThePlanGridShows)
{
    OpenWindow();
    int d = NewEntryDialog();
    Fill(d, "03.01.2024", "08:00", "16:00");
    driver.Press(d, "?OK");
    d = NewEntryDialog();
    Fill(d, "10.01.2024", "08:00", "16:00");
    driver.Press(d, "?OK");
    driver.ChooseMenu(w_, "Arbeitszeitplan|Gesamtbewertung anzeigen");
    const int overall = driver.Window("Gesamtbewertung AZP");
    // The two weeks from the first entry's Monday.
    EXPECT_FALSE(driver.Hidden(overall, driver.Control(overall, "?Von")));
    // Entries on 03.01 and 10.01 span two weeks from Monday 01.01, so the period runs from
    // 01.01.2024 to 14.01.2024.
    EXPECT_EQ(driver.Text(overall, driver.Control(overall, "?Von")), "01.01.2024");
    EXPECT_EQ(driver.Text(overall, driver.Control(overall, "?Bis")), "14.01.2024");
    driver.Press(overall, "?Schliessen");
}

// The toolbar buttons reach their commands: the dialogs' buttons directly, the print button by way
// of its menu item. (The tree parts' dialogs open through the project manager, which the keys test
// of the running program covers.)
TEST_F(FlexAZBlattTest, TheToolbarButtonsRunTheirCommands)
{
    OpenWindow();
    const int d = NewEntryDialog();
    Fill(d, "03.01.2024", "08:00", "16:00");
    driver.Press(d, "?OK");
    const struct {
        int button;
        const char* window;
    } cases[] = {
        {FX_NOTIZEN_BUTTON, "Notiz bearbeiten"},
        {FX_ZEITRAUM_BUTTON, "Darstellungszeitraum ändern"},
    };
    for (const auto& c : cases) {
        // FindWindow yields 0 when no such window exists. Only a window that was found is closed,
        // so a missing dialog fails its own case and the loop goes on.
        driver.Press(w_, c.button);
        const int dialog = driver.FindWindow(c.window);
        EXPECT_NE(dialog, 0) << c.window;
        if (dialog != 0)
            driver.Close(dialog);
    }
    // The print is counted against the number of prints before the press.
    const size_t printed = driver.Prints().size();
    driver.Press(w_, FX_PRINT_BUTTON);
    EXPECT_EQ(driver.Prints().size(), printed + 1);
}

// ---- the entry dialog ------------------------------------------------------------------------------

class FlexzeitDialogTest : public ::testing::Test {
protected:
    void Open(const CFlexSchicht& start)
    {
        // The dialog edits the member entry, which outlives the call; response keeps
        // UpdateFlexzeit's result.
        entry = start;
        driver.Start([this] { response = UpdateFlexzeit(plan, entry); });
        d = driver.Window(kDialog);
    }
    int C(const std::string& name) { return driver.Control(d, name); }
    std::string Shown(const std::string& name) { return driver.Text(d, C(name)); }
    // OK, then the captions of the messages it gave (each answered).
    std::vector<std::string> Ok()
    {
        driver.Press(d, "?OK");
        // Collects every message the OK press raises, answering each. An empty vector means OK
        // gave no message.
        std::vector<std::string> captions;
        while (driver.HasMessage()) {
            captions.push_back(driver.Message().caption);
            driver.AnswerMessage(BUTTON_OK);
        }
        return captions;
    }
    static CFlexSchicht Entry(int32_t date, uint32_t from, uint32_t to)
    {
        // Clear resets the entry before the date and times are set.
        CFlexSchicht s;
        s.Clear();
        s.DATUM = date;
        // An end not after the begin is moved a day on. For example, 22:00-06:00 is stored as
        // 1320-1800, and equal times give 24 hours.
        s.TERMIN = {from, to > from ? to : to + 1440};
        return s;
    }
    HeadlessDriver driver;
    CFlexAZ plan;
    CFlexSchicht entry;
    int response = 0;
    int d = 0;
};

TEST_F(FlexzeitDialogTest, KindPaidTimeAndBreaks)
{
    CFlexSchicht start = Entry(kMonday, 8 * 60, 16 * 60);
    // The break's position is stored in minutes after the begin: 180 after 08:00 is 11:00.
    start.PAUSEN[0] = {180, 30, 0};
    Open(start);
    // Another kind clears the breaks and locks them; back to normal they stay empty.
    driver.ChooseRow(d, C("?SCHICHTART"), 2);
    EXPECT_TRUE(driver.Disabled(d, C("?PAUSELAGE_1")));
    EXPECT_EQ(Shown("?PAUSELAGE_1"), "");
    driver.ChooseRow(d, C("?SCHICHTART"), 1);
    EXPECT_FALSE(driver.Disabled(d, C("?PAUSELAGE_1")));
    EXPECT_EQ(Shown("?PAUSEDAUER_1"), "");

    // 07:30 paid with 30 unpaid minutes of break: the end moves to begin + 8 hours.
    driver.Type(d, C("?PAUSELAGE_1"), "11:00");
    driver.Type(d, C("?PAUSEDAUER_1"), "30");
    driver.Type(d, C("?BEZAHLTEAZ"), "07:30");
    EXPECT_EQ(Shown("?ENDE"), "16:00");
    driver.Type(d, C("?BEGINN"), "07:00");
    driver.Type(d, C("?BEZAHLTEAZ"), "07:30");
    EXPECT_EQ(Shown("?ENDE"), "15:00");
    // "24:00" as paid time is 24 hours, not midnight.
    driver.Type(d, C("?BEZAHLTEAZ"), "24:00");
    // 24:00 paid plus 30 minutes of break, from 07:00, ends at 07:30 the next day.
    EXPECT_EQ(Shown("?ENDE"), "07:30");
    EXPECT_EQ(Shown("?BEZAHLTEAZ"), "24:00");
    driver.Type(d, C("?BEZAHLTEAZ"), "07:30");
    EXPECT_TRUE(Ok().empty());
    EXPECT_EQ(response, RESPONSE_COMPLETED);
    EXPECT_EQ(entry.TERMIN, (TERMIN{7 * 60, 15 * 60}));
    EXPECT_EQ(entry.PAUSEN[0], (PAUSE{180, 30, 0})) << "the break moved with the begin";
}

TEST_F(FlexzeitDialogTest, TwentyFourHoursInATimeOfDayIsMidnight)
{
    Open(Entry(kMonday, 8 * 60, 16 * 60));
    {
        Runtime::HostBaton baton;
        // The text is put into the field directly and TAB leaves it, so what shows is the field's
        // own reading of "24:30".
        PropertySet(d, C("?BEGINN"), Prop::ScreenText, PropValue("24:30"), 0);
    }
    driver.Key(d, C("?BEGINN"), Key::TAB);
    EXPECT_EQ(Shown("?BEGINN"), "00:30");
    {
        Runtime::HostBaton baton;
        PropertySet(d, C("?BEZAHLTEAZ"), Prop::ScreenText, PropValue("24:00"), 0);
    }
    driver.Key(d, C("?BEZAHLTEAZ"), Key::TAB);
    EXPECT_EQ(Shown("?BEZAHLTEAZ"), "24:00") << "a duration keeps its 24 hours";
    driver.Press(d, "?CANCEL");
    EXPECT_EQ(response, RESPONSE_CANCELLED);
}

// One OK the dialog refuses: the fields typed, the messages expected and the field that should
// then hold the focus. A null focus is not checked.
struct RefusalCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> typed;   // field, text in this order
    std::vector<std::string> captions;                        // messages on OK
    const char* focus;                                        // the field OK leaves the focus in
};

TEST_F(FlexzeitDialogTest, OkRefusesWhatCannotStand)
{
    const std::vector<RefusalCase> cases = {
        {"Pause reicht über das Ende", {{"?PAUSELAGE_1", "15:30"}, {"?PAUSEDAUER_1", "60"}}, {}, "?PAUSELAGE_1"},
        {"Pausen überschneiden sich",
         {{"?PAUSELAGE_1", "10:00"}, {"?PAUSEDAUER_1", "60"}, {"?PAUSELAGE_2", "10:30"}, {"?PAUSEDAUER_2", "15"}},
         {"Pausenzeiten überprüfen"}, nullptr},
        {"Nachtschicht trifft den Folgetag", {{"?BEGINN", "22:00"}, {"?ENDE", "06:00"}}, {"Arbeitszeiten überprüfen"},
         nullptr},
        {"Datum fehlt", {{"?TMPFLEX:DATUM", ""}}, {"Datum fehlt"}, "?TMPFLEX:DATUM"},
    };
    // The plan already holds Tuesday 05:00-13:00, so a Monday night shift to 06:00 overlaps it.
    // Each case starts from Monday 08:00-16:00.
    plan.Add(Entry(kMonday + 1, 5 * 60, 13 * 60));
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Entry(kMonday, 8 * 60, 16 * 60));
        for (auto [field, text] : c.typed)
            driver.Type(d, C(field), text);
        EXPECT_EQ(Ok(), c.captions);
        ASSERT_NE(driver.FindWindow(kDialog), 0) << "the window stays open";
        if (c.focus) {
            // Asking the window itself (control 0) for its focus gives the focused control's
            // handle. A break from 15:30 for 60 minutes runs past the 16:00 end; it is refused
            // without a message, with the focus left on the break.
            EXPECT_EQ(driver.Property(d, 0, Prop::Focus).Int(), C(c.focus));
        }
        driver.Press(d, "?CANCEL");
        // After the cancel, WaitEnd lets UpdateFlexzeit return before response and entry are read.
        driver.WaitEnd();
        EXPECT_EQ(response, RESPONSE_CANCELLED);
        EXPECT_EQ(entry.TERMIN, (TERMIN{8 * 60, 16 * 60})) << "a cancelled dialog leaves the entry";
    }
}

} // namespace
