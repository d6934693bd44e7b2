// The working-time plan editor on its real grid: edits by key, cell editor, clipboard and context
// menu, each one undo step that undo and redo take back exactly; swapping by dragging; a clipboard
// from another worksheet; a new shift type typed into a cell; the flex worksheet's locked pane.
#include "tests/worksheets/editors/EditorTestSupport.h"

#include "core/frame/Frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace editortest;

namespace {

using Rows_ = std::vector<std::string>;

// Drives the working-time plan editor through the shared fixture. Helpers take days and groups,
// and Cursor turns a day into its list column by adding the head column and three weekly columns
// for each finished week, so day 8 lands in column 8 + 1 + 3 = 12 and day 14 in column 18.
class AZPEditorTest : public EditorFixture {
public:
    // Day d of week 1 lies in list column d + 1.
    void Cursor(int day, int row) { driver.ChooseRow(w, AZP_LIST, row, day + 1 + 3 * ((day - 1) / 7)); }
    void Select(int day1, int row1, int day2, int row2)
    {
        // The selection is given in grid cells (day, group), not list columns, and is set on the
        // window side before the next key arrives.
        OnWindow([&] { azpEditor.Grid()->SetSelection({{day1, row1}, {day2, row2}}); });
    }
    void Key(int key) { driver.Key(w, AZP_LIST, key); }
    // Opens the cell editor with Enter, types the text and completes it.
    void TypeInCell(const std::string& text, int startKey = Key::ENTER)
    {
        // The start key opens the cell editor. With a letter as start key, the key itself is the
        // input, as typing 'S' on day 6 shows, so only an Enter start types the text.
        Key(startKey);
        const int field = Focus();
        // Focus leaving the list proves that the editor opened; a failed ASSERT here ends only
        // this helper, not the test.
        ASSERT_NE(field, AZP_LIST);
        if (startKey == Key::ENTER)
            driver.Type(w, field, text);
        driver.Key(w, field, Key::ENTER);
    }
    // Right click on a cell, then the menu item.
    void Menu(int day, int row, const std::string& item)
    {
        // day + 1 is the list column only in week 1, so Menu and MenuText serve the first seven
        // days.
        RightClick(AZP_LIST, day + 1, row);
        ASSERT_TRUE(driver.HasPopup());
        driver.ChoosePopup(item);
    }
    std::string MenuText(int day, int row)
    {
        RightClick(AZP_LIST, day + 1, row);
        EXPECT_TRUE(driver.HasPopup());
        // Entries are joined as "text|", with "~" before disabled ones and separators left out,
        // e.g. "Kopieren|~Einfügen|".
        std::string text;
        for (const PopupEntry& e : driver.Popup().popup)
            if (!e.separator)
                text += (e.disabled ? "~" : "") + e.text + "|";
        driver.ChoosePopup(0);
        return text;
    }
};

// One edit with its expected plan. steps counts both the undo steps stored and the change notices,
// and 0 skips the undo and redo check.
struct EditCase {
    const char* name;
    std::function<void(AZPEditorTest&)> edit;
    Rows_ after;
    int steps;
};

TEST_F(AZPEditorTest, EachEditIsOneUndoStepThatUndoAndRedoTakeBackExactly)
{
    // Three groups over one week; the typed "nacht" in the selection case is expected to set
    // Nacht.
    const Rows_ before = {"FFSSN..", "SSNNX..", "NN.FF.."};
    const std::vector<EditCase> cases = {
        {"Entf auf einer Zelle", [](AZPEditorTest& t) { t.Cursor(2, 1); t.Key(Key::DELETE); },
         {"F.SSN..", "SSNNX..", "NN.FF.."}, 1},
        {"Entf auf einer Auswahl", [](AZPEditorTest& t) { t.Cursor(1, 1); t.Select(1, 1, 2, 2); t.Key(Key::DELETE); },
         {"..SSN..", "..NNX..", "NN.FF.."}, 1},
        {"ein Buchstabe wählt den ersten passenden Namen",
         [](AZPEditorTest& t) { t.Cursor(6, 1); t.TypeInCell("", Key::Letter('S')); },
         {"FFSSNS.", "SSNNX..", "NN.FF.."}, 1},
        {"ein Name gilt für die ganze Auswahl",
         [](AZPEditorTest& t) { t.Cursor(6, 1); t.Select(6, 1, 7, 3); t.TypeInCell("nacht"); },
         {"FFSSNNN", "SSNNXNN", "NN.FFNN"}, 1},
        {"ein leerer Name leert die Zelle", [](AZPEditorTest& t) { t.Cursor(1, 3); t.TypeInCell(""); },
         {"FFSSN..", "SSNNX..", ".N.FF.."}, 1},
        {"derselbe Schichttyp ändert nichts", [](AZPEditorTest& t) { t.Cursor(1, 1); t.TypeInCell("Früh"); },
         before, 0},
        {"Ausschneiden und Einfügen im Kontextmenü",
         [](AZPEditorTest& t) {
             // Cut and paste store one step each, hence 2; the cut FF/SS block lands at days 6 and
             // 7 of groups 2 and 3.
             t.Cursor(1, 1);
             t.Select(1, 1, 2, 2);
             t.Menu(1, 1, "Ausschneiden");
             t.Cursor(6, 2);
             t.Menu(6, 2, "Einfügen");
         },
         {"..SSN..", "..NNXFF", "NN.FFSS"}, 2},
        {"ein Block in der letzten Zeile wird an Zeilen und Bezugsrahmen abgeschnitten",
         [](AZPEditorTest& t) {
             // The 4 x 2 block FFSS/SSNN pasted at day 5 of group 3 keeps only its first row,
             // because group 3 is the last, and only days 5 to 7, because the week ends there, so
             // the row gets FFS.
             t.Cursor(1, 1);
             t.Select(1, 1, 4, 2);
             t.Menu(1, 1, "Kopieren");
             t.Cursor(5, 3);
             t.Menu(5, 3, "Einfügen");
         },
         {"FFSSN..", "SSNNX..", "NN.FFFS"}, 1},
    };
    Plan(before);
    Open();
    ISavable& part = sheet.azp.GetSavable();
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        OnWindow([&] {
            // Empties the plan so that Plan rebuilds every case from the same three groups,
            // whatever the previous edit left.
            sheet.azp.SetGroupCount(0);
            Plan(before);
            // Stores the rebuilt plan as a step, so that undoing exactly c.steps comes back to
            // before.
            part.StoreStep();
            // A selection left from the previous case would otherwise widen this edit.
            azpEditor.Grid()->SetSelection({});
        });
        // The counters run on across all cases, so each case compares differences.
        const int steps = sheet.steps, notices = sheet.azpNotices;
        c.edit(*this);
        EXPECT_EQ(Rows(), c.after);
        EXPECT_EQ(sheet.steps - steps, c.steps);
        EXPECT_EQ(sheet.azpNotices - notices, c.steps);
        if (c.steps == 0)
            continue;
        // Undo and redo run under the baton and must report STORE_DONE for all c.steps at once.
        OnWindow([&] { EXPECT_EQ(part.Undo(c.steps), STORE_DONE); });
        EXPECT_EQ(Rows(), before);
        OnWindow([&] { EXPECT_EQ(part.Redo(c.steps), STORE_DONE); });
        EXPECT_EQ(Rows(), c.after);
    }
}

TEST_F(AZPEditorTest, DraggingInSwapModeExchangesTwoCellsUnlessTheyHoldTheSameShiftType)
{
    Plan({"FFSSN..", "SSNNX.."});
    Open();
    // Drags take list columns, so column 2 is day 1 and column 4 is day 3.
    OnWindow([&] { azpEditor.ToggleSwapMode(); });
    EXPECT_TRUE(azpEditor.IsSwapMode());
    Drag(AZP_LIST, 2, 1, 4, 2);   // Monday of group 1 onto Wednesday of group 2
    EXPECT_EQ(Rows(), (Rows_{"NFSSN..", "SSFNX.."}));
    EXPECT_EQ(sheet.steps, 1);
    EXPECT_EQ(sheet.azpNotices, 1);
    // Columns 4 and 5 of group 1 both hold S, so nothing is exchanged and no step is stored.
    Drag(AZP_LIST, 4, 1, 5, 1);   // Spät onto Spät
    EXPECT_EQ(Rows(), (Rows_{"NFSSN..", "SSFNX.."}));
    EXPECT_EQ(sheet.steps, 1);
    // Back in select mode a drag selects and changes nothing.
    OnWindow([&] { azpEditor.ToggleSwapMode(); });
    Drag(AZP_LIST, 2, 1, 3, 2);
    EXPECT_EQ(Rows(), (Rows_{"NFSSN..", "SSFNX.."}));
    // The same drag now only leaves a selection.
    OnWindow([&] { EXPECT_TRUE(azpEditor.Grid()->HasSelection()); });
}

TEST_F(AZPEditorTest, AClipboardFromAnotherWorksheetGetsItsUnknownShiftTypesOnPaste)
{
    Plan({"FF.....", "SS....."});
    Open();
    // A sys id that none of the four defined types holds, as the '?' in the pasted row confirms;
    // the clipboard row pairs it with N over a width of 2.
    constexpr uint32_t kForeign = 987654321;
    CAZPEditor::Clipboard().ROWS.push_back({kForeign, ids['N']});
    CAZPEditor::Clipboard().WIDTH = 2;
    Cursor(3, 2);
    Menu(3, 2, "Einfügen");
    EXPECT_EQ(Rows(), (Rows_{"FF.....", "SS?N..."}));
    // Pasting is expected to have added a type for the unknown id to the sheet's shift types, read
    // here under the baton.
    Runtime::HostBaton baton;
    const CSchicht* placeholder = sheet.types.FindBySysId(kForeign);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->BEZEICHNUNG, "unbekannt");
}

TEST_F(AZPEditorTest, ANameOfNoShiftTypeOpensTheFormOnANewOne)
{
    Plan({"FF.....", "SS....."});
    Open();
    std::string offered;
    // The form is answered 2 first, which leaves the plan alone, then 1, which adopts the new
    // type.
    int response = 2;
    CSchichttypen::SetWindows({}, [&] {
        // Captures the name and short name the editor proposes, gives the type times and writes it
        // back before answering.
        offered = TMPSCHICHT.GetString("BEZEICHNUNG") + "/" + TMPSCHICHT.GetString("KURZBEZEICHNUNG");
        TMPSCHICHT.SetInt("BEGINN", 8 * 60);
        TMPSCHICHT.SetInt("ENDE", 16 * 60);
        FilePut(TMPSCHICHT);
        return response;
    });
    Cursor(3, 1);
    TypeInCell("Übergabe");
    EXPECT_EQ(offered, "Übergabe/Ü");
    EXPECT_EQ(Rows(), (Rows_{"FF.....", "SS....."}));   // cancelled: nothing changes
    EXPECT_EQ(sheet.steps, 0);

    response = 1;
    Cursor(3, 1);
    TypeInCell("Übergabe");
    Runtime::HostBaton baton;
    const CSchicht* made = sheet.azp.GetCellSchicht(3, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->BEZEICHNUNG, "Übergabe");
    // Four types from SetUp plus the new one; taking it in costs one type notice and one step.
    EXPECT_EQ(sheet.types.Count(), 5);
    EXPECT_EQ(sheet.typeNotices, 1);
    EXPECT_EQ(sheet.steps, 1);
}

TEST_F(AZPEditorTest, TheContextMenuFollowsWhatTheEditorAllows)
{
    Plan({"FF.....", "SS....."});
    Open();
    // Einfügen stays off while the clipboard is empty.
    EXPECT_EQ(MenuText(1, 1), "Ausschneiden|Kopieren|~Einfügen|~Neu|Ändern|Löschen|Schichttypen|Anzahl Schichtgruppen|"
                              "aus Schichtbedarf generieren|optimieren|Gütewert berechnen|");
    Menu(1, 1, "Kopieren");
    EXPECT_EQ(sheet.steps, 0);
    // Copying stores no step but enables Einfügen. The 31 bytes cover "Ausschneiden|" (13),
    // "Kopieren|" (9) and "Einfügen" (9, since ü takes two bytes in UTF-8).
    EXPECT_EQ(MenuText(1, 1).substr(0, 31), "Ausschneiden|Kopieren|Einfügen");
    Menu(1, 1, "optimieren");
    // The item runs no edit itself; it hands the command to the owner, which records it.
    EXPECT_EQ(sheet.commands, std::vector<std::string>{"OptimizeAZP"});
}

TEST_F(AZPEditorTest, AFlexWorksheetsPaneCannotBeEdited)
{
    // Set before Open, because the bind passes sheet.typ when the window starts.
    sheet.typ = 2;
    Plan({"FF.....", "SS....."});
    Open();
    Cursor(1, 1);
    Key(Key::DELETE);
    Key(Key::ENTER);
    // Neither Delete nor Enter opened an editor or changed a cell.
    EXPECT_EQ(Focus(), AZP_LIST);
    EXPECT_EQ(Rows(), (Rows_{"FF.....", "SS....."}));
    for (uint8_t action : {STDEDIT_CUT, STDEDIT_COPY, STDEDIT_PASTE, STDEDIT_DELETE, STDEDIT_INSERT})
        EXPECT_FALSE(azpEditor.IsEnabled(action));
    // Every edit item is off, and Darstellungszeitraum and Ø-WAZ anzeigen appear while Anzahl
    // Schichtgruppen is gone.
    EXPECT_EQ(MenuText(1, 1), "~Ausschneiden|~Kopieren|~Einfügen|~Neu|~Ändern|~Löschen|~Schichttypen|"
                              "Darstellungszeitraum|~aus Schichtbedarf generieren|~optimieren|Gütewert berechnen|"
                              "Ø-WAZ anzeigen|");
}

TEST_F(AZPEditorTest, TabHomeAndEndKeepTheCursorOnTheDays)
{
    Plan({"FFSSN..FFSSN..", "SSNNX..SSNNX.."});
    Open();
    // Two weeks, so days run from 1 to 14 and Cursor puts day 8 in column 12 and day 14 in column
    // 18.
    const struct {
        int day, row, key;
        int dayAfter, rowAfter;
    } cases[] = {
        {14, 1, Key::TAB, 1, 2},         // last day: first Monday of the next row
        {14, 2, Key::TAB, 1, 1},         // after the last row: row 1
        {7, 1, Key::TAB, 8, 1},          // over the weekly columns
        {1, 2, Key::SHIFT_TAB, 14, 1},   // first day: last Sunday of the row before
        {8, 1, Key::SHIFT_TAB, 7, 1},
        {9, 2, Key::HOME, 1, 2},
        {3, 1, Key::END, 14, 1},
    };
    for (const auto& c : cases) {
        Cursor(c.day, c.row);
        Key(c.key);
        SpreadsheetCell cursor;
        OnWindow([&] {
            azpEditor.Grid()->SetCursor();
            cursor = azpEditor.Grid()->GetCursor();
        });
        EXPECT_EQ(cursor, (SpreadsheetCell{c.dayAfter, c.rowAfter})) << "day " << c.day << " key " << c.key;
    }
}

} // namespace

namespace {

TEST_F(AZPEditorTest, ADoubleClickOnTheGroupColumnSetsTheGroupCountAsOneStep)
{
    Plan({"FF.....", "SS....."});
    Open();
    // Column 1 is the group column, and a double click there opens the group count dialog.
    Mouse(AZP_LIST, WindowMessage::Kind::DoubleClick, X(AZP_LIST, 1), Y(AZP_LIST, 1));
    const int d = driver.Window("Anzahl Schichtgruppen ändern");
    driver.Type(d, driver.Control(d, "?ANZAHLGRUPPEN"), "4");
    driver.Press(d, "?OK");
    // Raising the count to 4 adds two empty groups, in one step with one notice.
    EXPECT_EQ(Rows(), (Rows_{"FF.....", "SS.....", ".......", "......."}));
    EXPECT_EQ(sheet.steps, 1);
    EXPECT_EQ(sheet.azpNotices, 1);
    // A double click on a day edits that cell instead.
    Mouse(AZP_LIST, WindowMessage::Kind::DoubleClick, X(AZP_LIST, 4), Y(AZP_LIST, 3));
    const int field = Focus();
    ASSERT_NE(field, AZP_LIST);
    driver.Type(w, field, "Spät");
    driver.Key(w, field, Key::ENTER);
    EXPECT_EQ(Rows(), (Rows_{"FF.....", "SS.....", "..S....", "......."}));
}

TEST_F(AZPEditorTest, PrintHandsTheGridAndBothTextsToThePrintedPlan)
{
    Plan({"FF....."});
    Open();
    std::string printed;
    CAZPEditor::SetPrintReport([&](CAZPGrid& grid, const std::string& project, const std::string& sheetName) {
        // Row 1, column 2 is day 1 of group 1.
        printed = project + "|" + sheetName + "|" + grid.CellText(1, 2);
    });
    OnWindow([&] { azpEditor.Print("plan.prj", "Station 3"); });
    // The hook is static and captures a local by reference, so it is cleared before the test ends.
    CAZPEditor::SetPrintReport({});
    EXPECT_EQ(printed, "plan.prj|Station 3|F");
}

} // namespace
