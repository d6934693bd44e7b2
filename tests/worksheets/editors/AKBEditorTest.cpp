// The staff demand editor on its real grid and its entry dialog: spans entered per day, across
// weeks and as weekly patterns; the dialog's checks; counts typed in place; "Ändern" only on a
// span; pasting by day; each edit one undo step that undo and redo take back.
#include "tests/worksheets/editors/EditorTestSupport.h"

#include "core/time/TimeHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace editortest;

namespace {

using Spans = std::vector<std::string>;

// Fixture over EditorFixture: List reads the demand back as text, Span adds a span without the
// grid or dialog, Column maps a day to its list column, and Dialog and Fill drive the entry
// dialog.
class AKBEditorTest : public EditorFixture {
public:
    // Every span as "day hh:mm-hh:mm count".
    Spans List()
    {
        // The baton is held for the whole loop, so every span is read under it.
        Runtime::HostBaton baton;
        Spans out;
        // Entries are indexed from 1 to Count(), in the order the demand keeps them.
        for (long n = 1; n <= sheet.akb.Count(); ++n) {
            const CAKBEintrag* s = sheet.akb.GetByIndex(n);
            // Times are minutes from the plan's start, 1440 per day: BEGINN 1320 gives day
            // 1320/1440+1 = 1 at 22:00, and an ENDE of 1440 is written as "24:00" rather than
            // "00:00".
            out.push_back(std::to_string(s->TERMIN.BEGINN / 1440 + 1) + " " + FormatTimeOfDay(s->TERMIN.BEGINN) + "-" +
                          FormatTimeOfDay(s->TERMIN.ENDE, true) + " " + std::to_string(s->ANZAHL));
        }
        return out;
    }
    void Span(uint32_t day, int from, int to, uint8_t count)
    {
        CAKBEintrag s;
        // For example, day 2 from 8 to 16 gives {1440+480, 1440+960} = {1920, 2400}; a `to` of 24
        // ends at the next midnight, which List shows as "24:00".
        s.TERMIN = {(day - 1) * 1440 + uint32_t(from * 60), (day - 1) * 1440 + uint32_t(to * 60)};
        s.ANZAHL = count;
        // The span goes straight into the demand, not through the grid or the dialog.
        sheet.akb.MergeDemand(s, true);
    }
    // List column of a day's part (1 begin, 2 end, 3 count).
    static int Column(int day, int part) { return (day - 1) / 7 * 30 + (day - 1) % 7 * 4 + part; }
    // Opens the entry dialog with Insert on the day (an empty staff demand has no rows to click).
    int Dialog(int day)
    {
        // Each week takes 30 columns and each day 4, so Column(day, 1) is the day's begin column:
        // day 8 gives 30+0+1 = 31.
        OnWindow([&] { PropertySet(w, AKB_LIST, Prop::Column, PropValue(Column(day, 1)), 0); });
        // The Insert key only reaches the list once the list has the focus.
        driver.Focus(w, AKB_LIST);
        driver.Key(w, AKB_LIST, Key::INSERT);
        return driver.Window("Arbeitskräftebedarf");
    }
    void Fill(int d, int fromDay, int fromWeek, int toDay, int toWeek, const std::string& von, const std::string& bis,
              const std::string& count, bool continuous = false)
    {
        // The weeks first: a weekday chosen after the end (before the begin) moves the other one.
        driver.Type(d, driver.Control(d, "?WOCHEBIS"), std::to_string(toWeek));
        // The begin week is typed after the end week, so a higher begin week does not land against
        // the old end.
        driver.Type(d, driver.Control(d, "?WOCHEVON"), std::to_string(fromWeek));
        // A weekday is a row of the drop list, 1 for Monday through 7 for Sunday.
        driver.ChooseRow(d, driver.Control(d, "?BYTEDROP"), fromDay);
        // The second weekday drop is the end weekday.
        driver.ChooseRow(d, driver.Control(d, "?BYTEDROP:2"), toDay);
        driver.Type(d, driver.Control(d, "?VON"), von);
        driver.Type(d, driver.Control(d, "?BIS"), bis);
        // "durchgängig" is only chosen while it is enabled; otherwise the entry stays per day.
        if (continuous && !driver.Disabled(d, driver.Control(d, "durchgängig")))
            driver.Choose(d, driver.Control(d, "durchgängig"));
        // The count goes in as text, so a value above a byte, such as "300", reaches the dialog's
        // own check.
        driver.Type(d, driver.Control(d, "?ANZAHL"), count);
    }
    std::string MessageCaption()
    {
        // "keine" makes a missing message fail the caption comparison and show up in the test
        // output.
        if (!driver.HasMessage())
            return "keine";
        const std::string caption = driver.Message().caption;
        // The message is answered with OK, so the dialog or field editor under it can go on.
        driver.AnswerMessage(BUTTON_OK);
        return caption;
    }
};

// One dialog entry: weekday (1 to 7) and week for begin and end, the times as typed, whether
// "durchgängig" is chosen, and the spans List must give afterwards.
struct EntryCase {
    const char* name;
    int fromDay, fromWeek, toDay, toWeek;
    const char* von;
    const char* bis;
    bool continuous;
    Spans spans;
};

TEST_F(AKBEditorTest, TheEntryDialogMergesPerDayContinuousAndWeeklyPatterns)
{
    const std::vector<EntryCase> cases = {
        {"22:00 bis 06:00 des nächsten Tages, durchgängig", 1, 1, 2, 1, "22:00", "06:00", true,
         {"1 22:00-24:00 4", "2 00:00-06:00 4"}},
        {"Montag bis Freitag zweier Wochen, pro Tag", 1, 1, 5, 2, "08:00", "16:00", false,
         {"1 08:00-16:00 4", "2 08:00-16:00 4", "3 08:00-16:00 4", "4 08:00-16:00 4", "5 08:00-16:00 4",
          "8 08:00-16:00 4", "9 08:00-16:00 4", "10 08:00-16:00 4", "11 08:00-16:00 4", "12 08:00-16:00 4"}},
        {"Freitag bis Montag der Folgewoche, durchgängig", 5, 1, 1, 2, "08:00", "16:00", true,
         {"5 08:00-24:00 4", "6 00:00-24:00 4", "7 00:00-24:00 4", "8 00:00-16:00 4"}},
        // Over more than seven days a weekly pattern; its end weekday lies in the week after.
        {"Freitag der 1. bis Montag der 3. Woche, pro Tag", 5, 1, 1, 3, "08:00", "16:00", false,
         {"5 08:00-16:00 4", "6 08:00-16:00 4", "7 08:00-16:00 4", "8 08:00-16:00 4", "12 08:00-16:00 4",
          "13 08:00-16:00 4", "14 08:00-16:00 4", "15 08:00-16:00 4"}},
    };
    // 21 days make three weeks, enough for the last case, which ends on day 15 (Monday of week 3).
    Plan({"..................."
          ".."});
    Open();
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty demand whose cleared state is stored as a step, so that
        // undoing the entry leads back to empty.
        OnWindow([&] {
            sheet.akb.Clear();
            sheet.akb.GetSavable().StoreStep();
        });
        const int steps = sheet.steps;
        const int d = Dialog(1);
        Fill(d, c.fromDay, c.fromWeek, c.toDay, c.toWeek, c.von, c.bis, "4", c.continuous);
        driver.Press(d, "?OK");
        // A window handle of 0 means the dialog closed after OK.
        EXPECT_EQ(driver.FindWindow("Arbeitskräftebedarf"), 0);
        EXPECT_EQ(List(), c.spans);
        // The whole entry, however many days it splits into, counts as one step.
        EXPECT_EQ(sheet.steps - steps, 1);
        OnWindow([&] { EXPECT_EQ(sheet.akb.GetSavable().Undo(1), STORE_DONE); });
        EXPECT_EQ(List(), Spans{});
        OnWindow([&] { EXPECT_EQ(sheet.akb.GetSavable().Redo(1), STORE_DONE); });
        EXPECT_EQ(List(), c.spans);
    }
}

TEST_F(AKBEditorTest, TheEntryDialogRefusesAnEndBeforeItsBeginAndACountAboveAByte)
{
    Plan({"......."});
    Open();
    int d = Dialog(3);
    // On day 3, 16:00 to 08:00 ends before it begins.
    Fill(d, 3, 1, 3, 1, "16:00", "08:00", "2");
    driver.Press(d, "?OK");
    EXPECT_EQ(MessageCaption(), "unlogische Zeitangabe");
    EXPECT_NE(driver.FindWindow("Arbeitskräftebedarf"), 0);
    // Same span with a count of 300: the count is refused with a message captioned like the
    // dialog.
    Fill(d, 3, 1, 3, 1, "08:00", "16:00", "300");
    driver.Press(d, "?OK");
    EXPECT_EQ(MessageCaption(), "Arbeitskräftebedarf");
    EXPECT_NE(driver.FindWindow("Arbeitskräftebedarf"), 0);
    driver.Press(d, "?Abbrechen");
    EXPECT_EQ(List(), Spans{});
    EXPECT_EQ(sheet.steps, 0);   // a cancelled dialog is no edit
}

TEST_F(AKBEditorTest, TheWeekSpinsReachTheWorksheetsWeeksAndALaterWeekLengthensIt)
{
    // 70 days make ten weeks, so the end week can go up to 10.
    Plan({std::string(70, '.')});
    Open();
    int d = Dialog(1);
    EXPECT_EQ(driver.Property(d, driver.Control(d, "?WOCHEBIS"), Prop::RangeHigh, 0).Int(), 10);
    driver.Press(d, "?Abbrechen");
    // The reference frame is cut down to two weeks before the dialog opens again.
    OnWindow([&] { sheet.SetBezugsrahmen(2, false); });
    d = Dialog(1);
    // Week 3 lies beyond the two-week frame; accepting it lengthens the frame to three weeks, and
    // Monday of week 3 is day 2*7+1 = 15.
    Fill(d, 1, 3, 1, 3, "08:00", "16:00", "1");
    driver.Press(d, "?OK");
    EXPECT_EQ(sheet.weeks, 3);
    EXPECT_EQ(sheet.akb.GetBezugsrahmen(), 3);
    EXPECT_EQ(List(), Spans{"15 08:00-16:00 1"});
}

TEST_F(AKBEditorTest, ACountTypedInPlaceReplacesOrRemovesTheSpanAndARefusedOneChangesNothing)
{
    Plan({"......."});
    Span(2, 8, 16, 3);
    Open();
    // Tuesday's count column: Column(2, 3) = 4+3 = 7.
    driver.ChooseRow(w, AKB_LIST, 1, Column(2, 3));
    // A digit key opens the field editor holding that digit ("5"), while Enter opens it holding
    // the current count ("3"); the second Enter commits and the cell is chosen again.
    auto typeCount = [&](int key, const std::string& text) {
        driver.Key(w, AKB_LIST, key);
        const int field = Focus();
        ASSERT_NE(field, AKB_LIST);
        EXPECT_EQ(driver.Text(w, field), key == Key::ENTER ? "3" : "5");
        if (key == Key::ENTER)
            driver.Type(w, field, text);
        driver.Key(w, field, Key::ENTER);
        driver.ChooseRow(w, AKB_LIST, 1, Column(2, 3));
    };
    // A refused count stays in the editor to be put right; Escape leaves the span as it was.
    driver.Key(w, AKB_LIST, Key::ENTER);
    int field = Focus();
    ASSERT_NE(field, AKB_LIST);
    driver.Type(w, field, "300");
    driver.Key(w, field, Key::ENTER);
    // The refused count brings up a message captioned "Arbeitskräftebedarf".
    EXPECT_EQ(MessageCaption(), "Arbeitskräftebedarf");
    field = Focus();
    ASSERT_NE(field, AKB_LIST) << "the editor closed";
    // The editor is still open and still holds the refused text.
    EXPECT_EQ(driver.Text(w, field), "300");
    driver.Key(w, field, Key::ESC);
    EXPECT_EQ(Focus(), AKB_LIST);
    EXPECT_EQ(List(), Spans{"2 08:00-16:00 3"});
    // Neither the refused count nor Escape made a step.
    EXPECT_EQ(sheet.steps, 0);
    typeCount(Key::Digit(5), "");
    EXPECT_EQ(List(), Spans{"2 08:00-16:00 5"});
    EXPECT_EQ(sheet.steps, 1);
    // The accepted count raised the sheet's akbNotices counter once.
    EXPECT_EQ(sheet.akbNotices, 1);
    driver.Key(w, AKB_LIST, Key::ENTER);
    driver.Type(w, Focus(), "0");
    driver.Key(w, Focus(), Key::ENTER);
    // A count of 0 removes the span instead of keeping it with no staff.
    EXPECT_EQ(List(), Spans{});
    // Two steps back, past both the removal and the change to 5, brings the count back to 3.
    OnWindow([&] { EXPECT_EQ(sheet.akb.GetSavable().Undo(2), STORE_DONE); });
    EXPECT_EQ(List(), Spans{"2 08:00-16:00 3"});
}

TEST_F(AKBEditorTest, ChangeNeedsASpanUnderTheCursorAndPasteMovesByDays)
{
    Plan({"......."});
    Span(1, 8, 16, 2);
    Open();
    // Monday's time column shows the begin and "- end", its count column the count.
    EXPECT_EQ(driver.Cell(w, AKB_LIST, 1, Column(1, 1)), "08:00");
    EXPECT_EQ(driver.Cell(w, AKB_LIST, 1, Column(1, 2)), "- 16:00");
    EXPECT_EQ(driver.Cell(w, AKB_LIST, 1, Column(1, 3)), "2");
    // Tuesday has no span, so its begin cell is empty.
    EXPECT_EQ(driver.Cell(w, AKB_LIST, 1, Column(2, 1)), "");
    // Builds the right-click menu as text: separators are dropped and each disabled entry gets a
    // leading "~".
    auto menu = [&](int day, int part) {
        RightClick(AKB_LIST, Column(day, part), 1);
        std::string text;
        for (const PopupEntry& e : driver.Popup().popup)
            if (!e.separator)
                text += (e.disabled ? "~" : "") + e.text + "|";
        return text;
    };
    // A selection of Monday to Wednesday with the cursor on Wednesday, which has no span.
    OnWindow([&] { akbEditor.Grid()->SetSelection({{1, 1}, {3, 1}}); });
    // "Einfügen" is disabled because nothing has been copied yet, and "Ändern" because Wednesday
    // has no span under the cursor.
    EXPECT_EQ(menu(3, 1), "Ausschneiden|Kopieren|~Einfügen|Neu|~Ändern|Löschen|aus Schichtbedarf errechnen|");
    driver.ChoosePopup(0);
    menu(1, 1);
    driver.ChoosePopup("Kopieren");
    // The selection is cleared, so the paste goes to the cursor's day.
    OnWindow([&] { akbEditor.Grid()->SetSelection({}); });
    menu(4, 1);
    driver.ChoosePopup("Einfügen");
    // Monday's span is pasted three days later on Thursday, with the same times and count.
    EXPECT_EQ(List(), (Spans{"1 08:00-16:00 2", "4 08:00-16:00 2"}));
    EXPECT_EQ(sheet.steps, 1);
    // "Ändern" on Thursday's span: the dialog opens on a copy, which replaces it.
    menu(4, 1);
    driver.ChoosePopup("Ändern");
    const int d = driver.Window("Arbeitskräftebedarf");
    driver.Type(d, driver.Control(d, "?VON"), "10:00");
    driver.Press(d, "?OK");
    // Only Thursday's begin changed; Monday's span is untouched, and the change is the second
    // step.
    EXPECT_EQ(List(), (Spans{"1 08:00-16:00 2", "4 10:00-16:00 2"}));
    EXPECT_EQ(sheet.steps, 2);
}

} // namespace

namespace {

TEST_F(AKBEditorTest, TabHomeAndEndMoveByDaysAndStayOnTheDays)
{
    // Two weeks, so End goes to column 55, which is Column(14, 1).
    Plan({".............."});
    Span(1, 8, 16, 2);
    Open();
    const struct {
        int column, key, columnAfter;
    } cases[] = {
        {1, Key::TAB, 5},          // one day to the right
        {25, Key::TAB, 31},        // over the week's filler to Monday of week 2
        {31, Key::SHIFT_TAB, 27},  // back onto Sunday's count of week 1
        {3, Key::SHIFT_TAB, 3},    // nothing before Monday
        {39, Key::HOME, 1},
        {5, Key::END, 55},         // the last week's filler: back to its Sunday's begin
    };
    for (const auto& c : cases) {
        // Columns 29 and 30 lie between week 1 (columns 1 to 28) and week 2, which starts at 31.
        driver.ChooseRow(w, AKB_LIST, 1, c.column);
        driver.Key(w, AKB_LIST, c.key);
        EXPECT_EQ(driver.Property(w, AKB_LIST, Prop::Column, 0).Int(), c.columnAfter)
            << "from column " << c.column << " key " << c.key;
    }
}

} // namespace

namespace {

// One edit made in the grid, the spans expected after it, and how many undo steps it must take.
struct SpanEdit {
    const char* name;
    std::function<void(AKBEditorTest&)> edit;
    Spans after;
    int steps;
};

TEST_F(AKBEditorTest, EditsInTheGridAreOneUndoStepEach)
{
    const Spans before = {"1 08:00-16:00 3", "2 08:00-16:00 3", "3 06:00-12:00 1", "4 20:00-24:00 2"};
    // Chooses row 1 in the day's column for the given part.
    auto cell = [&](int day, int part) { driver.ChooseRow(w, AKB_LIST, 1, Column(day, part)); };
    // Enter opens the cell's editor and the second Enter commits the typed text.
    auto typeIn = [&](const std::string& text) {
        driver.Key(w, AKB_LIST, Key::ENTER);
        driver.Type(w, Focus(), text);
        driver.Key(w, Focus(), Key::ENTER);
    };
    const std::vector<SpanEdit> cases = {
        {"Entf löscht die ganze Spanne, nicht nur die Anzahl",
         [&](AKBEditorTest&) { cell(2, 3); driver.Key(w, AKB_LIST, Key::DELETE); },
         {"1 08:00-16:00 3", "3 06:00-12:00 1", "4 20:00-24:00 2"}, 1},
        {"Entf auf einer Auswahl",
         [&](AKBEditorTest&) {
             cell(1, 1);
             OnWindow([&] { akbEditor.Grid()->SetSelection({{1, 1}, {3, 1}}); });
             driver.Key(w, AKB_LIST, Key::DELETE);
         },
         {"4 20:00-24:00 2"}, 1},
        {"ein neuer Beginn", [&](AKBEditorTest&) { cell(1, 1); typeIn("10:00"); },
         {"1 10:00-16:00 3", "2 08:00-16:00 3", "3 06:00-12:00 1", "4 20:00-24:00 2"}, 1},
        {"ein Ende vor dem Beginn läßt eine Minute", [&](AKBEditorTest&) { cell(3, 2); typeIn("05:00"); },
         {"1 08:00-16:00 3", "2 08:00-16:00 3", "3 06:00-06:01 1", "4 20:00-24:00 2"}, 1},
        {"Ausschneiden und am Donnerstag einfügen",
         [&](AKBEditorTest&) {
             cell(1, 1);
             RightClick(AKB_LIST, Column(1, 1), 1);
             driver.ChoosePopup("Ausschneiden");
             RightClick(AKB_LIST, Column(4, 1), 1);
             driver.ChoosePopup("Einfügen");
         },
         {"2 08:00-16:00 3", "3 06:00-12:00 1", "4 08:00-16:00 3", "4 20:00-24:00 2"}, 2},
    };
    // One week covers every day the cases touch.
    Plan({"......."});
    Open();
    // The same savable part is used to reset each case and to undo and redo it.
    ISavable& part = sheet.akb.GetSavable();
    for (const SpanEdit& c : cases) {
        SCOPED_TRACE(c.name);
        // The four spans are rebuilt and stored as a step, and the selection is cleared so that
        // the previous case's selection does not carry over.
        OnWindow([&] {
            sheet.akb.Clear();
            Span(1, 8, 16, 3);
            Span(2, 8, 16, 3);
            Span(3, 6, 12, 1);
            Span(4, 20, 24, 2);
            part.StoreStep();
            akbEditor.Grid()->SetSelection({});
        });
        const int steps = sheet.steps;
        c.edit(*this);
        EXPECT_EQ(List(), c.after);
        EXPECT_EQ(sheet.steps - steps, c.steps);
        // Undoing as many steps as the edit took must lead back to the four starting spans.
        OnWindow([&] { EXPECT_EQ(part.Undo(c.steps), STORE_DONE); });
        EXPECT_EQ(List(), before);
        OnWindow([&] { EXPECT_EQ(part.Redo(c.steps), STORE_DONE); });
        EXPECT_EQ(List(), c.after);
    }
}

} // namespace
