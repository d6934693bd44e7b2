// The spreadsheet grid: cursor and selection by mouse and keys, automatic scrolling at the edge,
// colours, mouse cursor shapes, the cells it draws itself and editing a cell in place.
#include "core/controls/Spreadsheet.h"

#include <gtest/gtest.h>

#include "platform/fw/FwEdit.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each cell reads "row/column", both in CellText and in what CustomDraw paints, so a paint
// operation's text shows which cell was drawn at which place.
class TestGrid : public CSpreadsheet {
public:
    // The row count the grid reports; tests change it only under a Runtime::HostBaton, as the
    // custom-draw test does to get three rows.
    int32_t rows = 6;
    int32_t RowCount() override { return rows; }
    std::string CellText(int32_t row, int16_t column) override
    {
        return std::to_string(row) + "/" + std::to_string(column);
    }
    // The parameters come as x, painter, height, width, y, and the text is painted into the box at
    // (x, y); the paint-op check reads these x and y values back.
    void CustomDraw(int32_t row, int32_t column, int32_t x, Painter& painter, int32_t height, int32_t width,
                    int32_t y) override
    {
        painter.Text(x, y, width, height, std::to_string(row) + "/" + std::to_string(column), 0);
    }
};

// Eight left-aligned columns of 40 pixels: in a list 200 wide, columns 1 to 5 fit and column 6
// starts at x 200, so there is always something to scroll to on the right.
const std::string kEight = "40L|40L|40L|40L|40L|40L|40L|40L|";

// A window with the grid's list (200 x 120, rows of 12, no header) and a button, on thread 1.
// F2 on the list edits the current cell.
struct GridWindow {
    // Static, because Main is a plain function run on the driver's thread; Open sets or resets
    // every one of these before starting it.
    static inline TestGrid* grid = nullptr;
    static inline std::string format;
    static inline std::string editValue;
    // Written only when EditCell returns, so 0 means the edit has not ended yet.
    static inline int editResult = 0;
    static inline int pressed = 0;   // the button's presses the loop saw
    // An empty CellCheck; only the refused-value test sets one.
    static inline CellCheck check;   // the edit's check, none by default
    // The loop hands every event to the grid before looking at it; it then counts accepted events
    // from control 2 and starts an in-place edit when F2 raises an alert key on the list.
    static void Main()
    {
        WindowDesc d;
        d.title = "Raster";
        d.Add(Ctl::List(format).At(0, 0, 200, 120));
        d.Add(Ctl::Button("OK").At(0, 130, 40, 14));
        int w = WindowCreate(d);
        WindowOpen(w);
        grid->Init(1, format, false, false);
        grid->Subclass(w);
        // Makes F2 on the list an alert key, which is what the loop's EVENT_ALERT_KEY test waits
        // for.
        ControlAlert(1, Key::F2);
        ControlSelect(1, 1);
        while (WindowAccept(w)) {
            grid->TakeEvent();
            if (EventCurrent() == EVENT_ACCEPTED && EventControl() == 2)
                ++pressed;
            if (EventCurrent() == EVENT_ALERT_KEY && EventControl() == 1 && EventKeyCode() == Key::F2) {
                FwEditInPlace editor;
                // editValue is bound through UseVar, so a completed edit writes the field's text
                // into it, while a cancelled one leaves the earlier value, as the Escape steps
                // show.
                editResult = grid->EditCell(editor, UseVar(editValue), check);
            }
        }
        // The grid lets the list go before the window closes.
        grid->Release();
        WindowClose(w);
    }
};

// Every grid access from the test thread below is made under a Runtime::HostBaton.
class Spreadsheet : public ::testing::Test {
protected:
    // Points GridWindow at this fixture's grid and clears the result, value, press count and
    // check, so no test sees what an earlier one left.
    void Open(const std::string& format = kEight)
    {
        GridWindow::grid = &grid;
        GridWindow::format = format;
        GridWindow::editValue.clear();
        GridWindow::editResult = 0;
        GridWindow::pressed = 0;
        GridWindow::check = {};
        driver.Start(GridWindow::Main);
        w = driver.Window("Raster");
    }
    // w is 0 when no window was opened, or when a test has already closed it itself.
    void TearDown() override
    {
        if (w) {
            driver.Close(w);
            driver.WaitEnd();
        }
    }
    // Centre pixel of a 1-based list column of 40 and row of 12: X(2) is 60, Y(3) is 30.
    static int X(int column) { return (column - 1) * 40 + 20; }
    static int Y(int row) { return (row - 1) * 12 + 6; }
    // held marks a move made with the button down; only such moves drag.
    void Mouse(WindowMessage::Kind kind, int x, int y, int button = Key::MOUSE_LEFT, bool held = false)
    {
        WindowMessage m;
        m.kind = kind;
        m.x = x;
        m.y = y;
        m.button = button;
        m.buttonHeld = held;
        driver.Mouse(w, 1, m);
    }
    void Drag(int fromColumn, int fromRow, int toColumn, int toRow)
    {
        Mouse(WindowMessage::Kind::MouseDown, X(fromColumn), Y(fromRow));
        Mouse(WindowMessage::Kind::MouseMove, X(toColumn), Y(toRow), 0, true);
        Mouse(WindowMessage::Kind::MouseUp, X(toColumn), Y(toRow));
    }
    void RightClick(int column, int row)
    {
        Mouse(WindowMessage::Kind::MouseDown, X(column), Y(row), Key::MOUSE_RIGHT);
        Mouse(WindowMessage::Kind::MouseUp, X(column), Y(row), Key::MOUSE_RIGHT);
    }
    // START and ENDE are written with SPALTE first, so Drag(2, 3, 4, 1) reads "(2,3)-(4,1)" raw.
    static std::string Text(const SpreadsheetSelection& s)
    {
        return "(" + std::to_string(s.START.SPALTE) + "," + std::to_string(s.START.ZEILE) + ")-(" +
               std::to_string(s.ENDE.SPALTE) + "," + std::to_string(s.ENDE.ZEILE) + ")";
    }
    // raw gives the selection as made, from where the drag started to where it ended; otherwise it
    // comes ordered from the smaller to the larger corner. "keine" when nothing is selected.
    std::string Selection(bool raw = false)
    {
        Runtime::HostBaton baton;
        return grid.HasSelection() ? Text(grid.GetSelection(raw)) : "keine";
    }
    SpreadsheetCell Cursor()
    {
        Runtime::HostBaton baton;
        return grid.GetCursor();
    }
    int64_t Prop_(Prop p, int control = 1, int index = 0) { return driver.Property(w, control, p, index).Int(); }

    TestGrid grid;
    HeadlessDriver driver;
    int w = 0;
};

TEST_F(Spreadsheet, AClickWithinFivePixelsSetsTheCursorAndSelectsNothing)
{
    Open();
    // The move is 5 pixels right and 5 up, just within the limit, so it stays a click.
    Mouse(WindowMessage::Kind::MouseDown, X(2), Y(3));
    Mouse(WindowMessage::Kind::MouseMove, X(2) + 5, Y(3) - 5, 0, true);
    Mouse(WindowMessage::Kind::MouseUp, X(2) + 5, Y(3) - 5);
    EXPECT_EQ(Cursor(), (SpreadsheetCell{2, 3}));
    EXPECT_EQ(Selection(), "keine");
    EXPECT_EQ(grid.DRAGGING, 0);
    // A paint after the click does not take the new cell for a move.
    driver.Paint(w, 1);
    EXPECT_EQ(Selection(), "keine");
}

TEST_F(Spreadsheet, DraggingSelectsARectangleThatARightClickInsideKeeps)
{
    Open();
    Drag(2, 3, 4, 1);
    EXPECT_EQ(Selection(), "(2,1)-(4,3)");
    EXPECT_EQ(Selection(true), "(2,3)-(4,1)");
    EXPECT_EQ(Cursor(), (SpreadsheetCell{4, 1}));
    struct Case {
        int column, row;
        bool inside;
    };
    // The two opposite corners and the middle, then one cell beyond the left, right and bottom
    // sides.
    const Case cases[] = {{2, 1, true}, {4, 3, true}, {3, 2, true}, {1, 2, false}, {5, 2, false}, {3, 4, false}};
    for (const auto& c : cases)
        EXPECT_EQ(grid.IsInSelection(c.column, c.row), c.inside) << c.column << "," << c.row;
    driver.Paint(w, 1);
    EXPECT_EQ(Selection(), "(2,1)-(4,3)");
    // A right click inside the selection keeps it; at (6, 5), outside, it clears it.
    RightClick(3, 2);
    EXPECT_EQ(Selection(), "(2,1)-(4,3)");
    RightClick(6, 5);
    EXPECT_EQ(Selection(), "keine");
    // A plain click clears a selection too.
    Drag(1, 1, 2, 2);
    EXPECT_EQ(Selection(), "(1,1)-(2,2)");
    Mouse(WindowMessage::Kind::MouseDown, X(5), Y(5));
    Mouse(WindowMessage::Kind::MouseUp, X(5), Y(5));
    EXPECT_EQ(Selection(), "keine");
}

TEST_F(Spreadsheet, ShiftWithCursorKeysSelectsAndAnUnshiftedKeyClears)
{
    Open();
    // Row 1, column 1: ChooseRow takes the row before the column.
    driver.ChooseRow(w, 1, 1, 1);
    driver.Key(w, 1, Key::SHIFT | Key::DOWN);
    driver.Key(w, 1, Key::SHIFT | Key::DOWN);
    driver.Key(w, 1, Key::SHIFT | Key::RIGHT);
    // Two Shift+Down and one Shift+Right from (1,1) end at column 2, row 3.
    EXPECT_EQ(Selection(true), "(1,1)-(2,3)");
    EXPECT_EQ(grid.LASTKEYCODE, Key::SHIFT | Key::RIGHT);
    // Down without Shift moves from row 3 to row 4 and drops the selection.
    driver.Key(w, 1, Key::DOWN);
    EXPECT_EQ(Selection(), "keine");
    EXPECT_EQ(Prop_(Prop::Selected), 4);
    // A new Shift selection starts where the list is now.
    driver.Key(w, 1, Key::SHIFT | Key::UP);
    // The new anchor is the cursor's cell (2,4); Shift+Up takes the end to row 3.
    EXPECT_EQ(Selection(true), "(2,4)-(2,3)");
}

TEST_F(Spreadsheet, DraggingPastTheRightEdgeScrollsOneColumnPerTickUpToTheLast)
{
    Open();
    Mouse(WindowMessage::Kind::MouseDown, X(1), Y(1));
    Mouse(WindowMessage::Kind::MouseMove, X(2), Y(1), 0, true);
    // A held move inside the list starts no timer; at x 250, past the width of 200, a 15 ms timer
    // starts.
    EXPECT_EQ(Prop_(Prop::Timer, 0), 0);
    Mouse(WindowMessage::Kind::MouseMove, 250, Y(1), 0, true);
    EXPECT_EQ(Prop_(Prop::Timer, 0), 15);
    driver.AdvanceTime(15);
    // The first tick scrolls from column 2 to 3 and the selection grows with it.
    EXPECT_EQ(Prop_(Prop::Column), 3);
    EXPECT_EQ(Selection(), "(1,1)-(3,1)");
    // Eight more ticks would pass column 8, but scrolling stops at the last column.
    for (int i = 0; i < 8; ++i)
        driver.AdvanceTime(15);
    EXPECT_EQ(Prop_(Prop::Column), 8);
    // The last column is in view.
    EXPECT_LE(Prop_(Prop::ColumnX, 1, 8) + 40, 200);
    EXPECT_GE(Prop_(Prop::ColumnX, 1, 8), 0);
    Mouse(WindowMessage::Kind::MouseUp, 250, Y(1));
    EXPECT_EQ(Prop_(Prop::Timer, 0), 0);   // the window's own timer is back
    EXPECT_EQ(Selection(), "(1,1)-(8,1)");
    // SAVEDTIMER -1 after release, and the window's timer reads 0 again.
    EXPECT_EQ(grid.SAVEDTIMER, -1);
}

TEST_F(Spreadsheet, DraggingPastTheLeftEdgeScrollsBackToTheFirstColumn)
{
    Open();
    // Scrolled by 3, X(1) and X(2) hit columns 4 and 5, as the raw selection shows.
    Mouse(WindowMessage::Kind::HScroll, 3, 0);   // columns 4 to 8 in view
    Mouse(WindowMessage::Kind::MouseDown, X(1), Y(2));
    Mouse(WindowMessage::Kind::MouseMove, X(2), Y(2), 0, true);
    EXPECT_EQ(Selection(true), "(4,2)-(5,2)");
    Mouse(WindowMessage::Kind::MouseMove, -10, Y(2), 0, true);
    // From column 5, four ticks reach column 1; the remaining two change nothing.
    for (int i = 0; i < 6; ++i)
        driver.AdvanceTime(15);
    EXPECT_EQ(Prop_(Prop::Column), 1);
    EXPECT_EQ(Prop_(Prop::HScrollPos), 0);
    Mouse(WindowMessage::Kind::MouseUp, -10, Y(2));
    // The anchor (4,2) stays; the end is column 1.
    EXPECT_EQ(Selection(), "(1,2)-(4,2)");
}

TEST_F(Spreadsheet, DraggingBackInsideStopsTheScrolling)
{
    Open();
    Mouse(WindowMessage::Kind::MouseDown, X(1), Y(2));
    Mouse(WindowMessage::Kind::MouseMove, X(1), Y(4), 0, true);
    // y 130 is below the list's 120 pixels: one tick moves the selection from row 4 to row 5.
    Mouse(WindowMessage::Kind::MouseMove, X(1), 130, 0, true);
    driver.AdvanceTime(15);
    EXPECT_EQ(Prop_(Prop::Selected), 5);
    // Y(5) is 54, inside the list again, so the timer stops and 30 ms more scroll nothing.
    Mouse(WindowMessage::Kind::MouseMove, X(1), Y(5), 0, true);
    EXPECT_EQ(Prop_(Prop::Timer, 0), 0);
    driver.AdvanceTime(30);
    EXPECT_EQ(Prop_(Prop::Selected), 5);
    Mouse(WindowMessage::Kind::MouseUp, X(1), Y(5));
    EXPECT_EQ(Selection(), "(1,2)-(1,5)");
}

TEST_F(Spreadsheet, CursorAndSelectionColours)
{
    Open();
    struct Case {
        SpreadsheetCell cursor;
        bool focus, always;
        int mode;
        int column, row, kind;
        int32_t colour;
    };
    // Selection (2,1)-(3,2).
    const Case cases[] = {
        {{2, 1}, true, false, 1, 2, 1, 1, 0},              // cursor text black
        {{2, 1}, true, false, 1, 2, 1, 2, 0xE0D2CC},       // cursor in the selection
        {{2, 1}, false, false, 1, 2, 1, 4, 0xEAEAEA},      // ... without focus light grey
        {{2, 1}, false, true, 1, 2, 1, 2, 0xE0D2CC},       // ... unless always shown
        {{5, 5}, true, false, 1, 5, 5, 2, 0xEAEAEA},       // cursor outside the selection
        {{5, 5}, false, false, 1, 5, 5, 2, 0xFFFFFF},      // ... without focus white
        {{5, 5}, true, false, 1, 3, 2, 3, 0xFFFFFF},       // selected cell text
        {{5, 5}, true, false, 1, 3, 2, 2, 0xCAB2A9},
        {{5, 5}, false, false, 1, 3, 2, 4, 0xC0C0C0},
        {{5, 5}, false, true, 1, 3, 2, 2, 0xCAB2A9},
        {{5, 5}, true, false, 2, 3, 2, 2, -1},             // drag mode 2: no selection colours
        {{5, 5}, true, false, 0, 3, 2, 1, -1},
        {{2, 1}, true, false, 2, 2, 1, 2, 0xE0D2CC},       // the cursor keeps its colour
        {{5, 5}, true, false, 1, 6, 6, 2, -1},             // any other cell
    };
    {
        Runtime::HostBaton baton;
        // Set once; each case then only changes the cursor, the focus, ALWAYSSHOWCRSR and
        // DRAGMODE.
        grid.SetSelection({{2, 1}, {3, 2}});
    }
    for (const auto& c : cases) {
        // The focus goes to the list (1) or to the button (2).
        driver.Focus(w, c.focus ? 1 : 2);
        Runtime::HostBaton baton;
        grid.SetCursor(&c.cursor);
        grid.ALWAYSSHOWCRSR = c.always;
        grid.DRAGMODE = static_cast<uint8_t>(c.mode);
        // CellColor takes the row before the column.
        EXPECT_EQ(grid.CellColor(c.row, c.column, c.kind), c.colour)
            << c.column << "," << c.row << " kind " << c.kind << " mode " << c.mode;
    }
}

TEST_F(Spreadsheet, LogicalCellsSpanListColumnsAndRows)
{
    Open();
    {
        Runtime::HostBaton baton;
        // Each logical cell spans two list columns and two list rows, so list column n belongs to
        // cell (n + 1) / 2.
        grid.SetLayout(2, 2, 1, 1);
        grid.SetSelection({{1, 1}, {2, 1}});
        const SpreadsheetCell cursor{3, 2};
        grid.SetCursor(&cursor);
        // List column 6 and row 4 belong to cell (3, 2); list column 4 and row 2 to (2, 1).
        EXPECT_EQ(grid.CellColor(4, 6, 1), 0);
        EXPECT_EQ(grid.CellColor(2, 4, 1), 0xFFFFFF);
        // List row 3 and column 4 fall in cell (2, 2), which is neither the cursor nor selected.
        EXPECT_EQ(grid.CellColor(3, 4, 1), -1);
    }
    // List column 3, row 3 is cell (2, 2); list column 5, row 4 is cell (3, 2).
    Drag(3, 3, 5, 4);   // list cells: logical (2, 2) to (3, 2)
    EXPECT_EQ(Selection(), "(2,2)-(3,2)");
}

TEST_F(Spreadsheet, MouseCursorShapesFollowTheDragMode)
{
    Open();
    {
        Runtime::HostBaton baton;
        EXPECT_EQ(grid.CRSRSHAPES.DEFAULT[0], "spreadsheet");
        // The first pair is used at rest, the second while dragging; drag mode 1 takes each pair's
        // first name, mode 2 its second.
        grid.SetCursorShapes({{"ruhe1", "ruhe2"}, {"zug1", "zug2"}});
    }
    auto cursor = [&] { return driver.Property(w, 1, Prop::Cursor).Str(); };
    EXPECT_EQ(cursor(), "~ruhe1.cur");
    Mouse(WindowMessage::Kind::MouseDown, X(1), Y(1));
    Mouse(WindowMessage::Kind::MouseMove, X(3), Y(1), 0, true);
    // The drag shape appears only after a held move in drag mode 1.
    EXPECT_EQ(cursor(), "zug1_cur");
    Mouse(WindowMessage::Kind::MouseUp, X(3), Y(1));
    EXPECT_EQ(cursor(), "~ruhe1.cur");
    {
        Runtime::HostBaton baton;
        grid.SetDragMode(2);
    }
    EXPECT_EQ(cursor(), "~ruhe2.cur");
    {
        Runtime::HostBaton baton;
        grid.SetDragMode(0);
        EXPECT_EQ(grid.GetDragMode(), 0);
    }
    Drag(1, 1, 3, 2);
    // In mode 0 a drag changes no shape, so the shape set for mode 2 stays.
    EXPECT_EQ(cursor(), "~ruhe2.cur");   // mode 0 leaves the mouse cursor alone
}

TEST_F(Spreadsheet, CustomDrawDrawsTheVisibleCellsAndFollowsScrolling)
{
    // Drops the first "40L|" from kEight and puts a fixed first column in front, still eight
    // columns.
    Open("40L|F" + kEight.substr(4));   // column 1 fixed
    {
        Runtime::HostBaton baton;
        grid.rows = 3;
        grid.CUSTOMDRAW = 1;
    }
    driver.Paint(w, 1);
    auto texts = [&](int y) {
        std::string s;
        for (const PaintOp& op : driver.PaintOps(w, 1))
            if (op.kind == PaintOp::Kind::Text && op.y1 == y)
                s += (s.empty() ? "" : ",") + op.text + "@" + std::to_string(op.x1);
        return s;
    };
    EXPECT_EQ(texts(0), "1/1@0,1/2@40,1/3@80,1/4@120,1/5@160,1/6@200");
    // Row 3 starts at y 24 (two rows of 12); column 6 is drawn at x 200, on the list's right edge.
    EXPECT_EQ(texts(24), "3/1@0,3/2@40,3/3@80,3/4@120,3/5@160,3/6@200");
    EXPECT_EQ(texts(36), "");   // no fourth row
    Mouse(WindowMessage::Kind::HScroll, 2, 0);
    // Scrolled by 2, the fixed column 1 stays at x 0 and columns 2 and 3 are left out, so column 4
    // moves to x 40.
    EXPECT_EQ(texts(0), "1/1@0,1/4@40,1/5@80,1/6@120,1/7@160,1/8@200");
}

TEST_F(Spreadsheet, EditCellCompletesCancelsOrMovesOn)
{
    Open();
    // Cursor on row 2, column 3.
    driver.ChooseRow(w, 1, 2, 3);
    driver.Key(w, 1, Key::F2);
    // The edit field takes the focus from the list, and the list's column 3 reads as being edited.
    int field = static_cast<int>(Prop_(Prop::Focus, 0));
    ASSERT_NE(field, 1);
    EXPECT_EQ(Prop_(Prop::Edit, 1, 3), 1);
    driver.Type(w, field, "Neu");
    driver.Key(w, field, Key::ENTER);
    EXPECT_EQ(GridWindow::editResult, EDITCELL_COMPLETED);
    EXPECT_EQ(GridWindow::editValue, "Neu");
    // Enter completes the edit, moves the cursor one column right and gives the focus back to the
    // list.
    EXPECT_EQ(Prop_(Prop::Column), 4);
    EXPECT_EQ(Prop_(Prop::Focus, 0), 1);
    EXPECT_EQ(Prop_(Prop::Edit, 1, 3), 0);

    driver.Key(w, 1, Key::F2);
    field = static_cast<int>(Prop_(Prop::Focus, 0));
    driver.Type(w, field, "Verworfen");
    driver.Key(w, field, Key::ESC);
    EXPECT_EQ(GridWindow::editResult, EDITCELL_CANCELLED);
    EXPECT_EQ(GridWindow::editValue, "Neu");
    // Escape cancels without writing editValue, and only ends the edit.
    EXPECT_TRUE(driver.Windows().size() == 1u);   // Escape ended the edit, not the window

    driver.Key(w, 1, Key::F2);
    field = static_cast<int>(Prop_(Prop::Focus, 0));
    // Down completes the edit and moves the cursor from row 2 to row 3.
    driver.Key(w, field, Key::DOWN);
    EXPECT_EQ(GridWindow::editResult, EDITCELL_COMPLETED);
    EXPECT_EQ(Prop_(Prop::Selected), 3);
}

// A value the edit's check refuses ends no edit, whichever way it is left: the field stays with the
// focus, the cell and the list's row stay, the button pressed meanwhile is not pressed; the value
// put right completes the edit. Escape cancels without a check; closing the window cancels too.
TEST_F(Spreadsheet, ARefusedValueKeepsTheEditOpen)
{
    Open();
    std::vector<std::string> checked;
    // Records every value checked and refuses only "x".
    GridWindow::check = [&checked](const PropValue& v) {
        checked.push_back(v.Str());
        return v.Str() != "x";
    };
    enum Way { Enter, Tab, Down, Leave, Button };
    for (Way way : {Enter, Tab, Down, Leave, Button}) {
        // The trace shows the enum's number, 0 for Enter up to 4 for Button.
        SCOPED_TRACE(way);
        checked.clear();
        GridWindow::editResult = 0;
        driver.ChooseRow(w, 1, 2, 3);
        driver.Key(w, 1, Key::F2);
        int field = static_cast<int>(Prop_(Prop::Focus, 0));
        ASSERT_NE(field, 1);
        driver.Type(w, field, "x");
        switch (way) {
        case Enter: driver.Key(w, field, Key::ENTER); break;
        case Tab: driver.Key(w, field, Key::TAB); break;
        case Down: driver.Key(w, field, Key::DOWN); break;
        case Leave: driver.Leave(w, field, "x"); break;
        case Button: driver.Press(w, 2); break;
        }
        // The check runs exactly once, whichever way the field is left.
        EXPECT_EQ(checked, std::vector<std::string>{"x"});
        EXPECT_EQ(GridWindow::editResult, 0) << "the edit ended";
        EXPECT_EQ(Prop_(Prop::Edit, 1, 3), 1);
        EXPECT_EQ(Prop_(Prop::Column), 3);
        EXPECT_EQ(Prop_(Prop::Selected), 2);
        EXPECT_EQ(GridWindow::pressed, 0);
        field = static_cast<int>(Prop_(Prop::Focus, 0));
        ASSERT_NE(field, 1) << "the field lost the focus";
        EXPECT_EQ(driver.Property(w, field, Prop::ScreenText).Str(), "x");
        // After "ok" replaces the refused text, Enter completes the edit with it.
        driver.Type(w, field, "ok");
        driver.Key(w, field, Key::ENTER);
        EXPECT_EQ(GridWindow::editResult, EDITCELL_COMPLETED);
        EXPECT_EQ(GridWindow::editValue, "ok");
    }
    checked.clear();
    driver.Key(w, 1, Key::F2);
    const int field = static_cast<int>(Prop_(Prop::Focus, 0));
    driver.Type(w, field, "x");
    driver.Key(w, field, Key::ESC);
    // Escape cancels without asking the check.
    EXPECT_TRUE(checked.empty());
    EXPECT_EQ(GridWindow::editResult, EDITCELL_CANCELLED);
    EXPECT_EQ(GridWindow::editValue, "ok");

    // The window closed over a refused value: it closes, without the value.
    GridWindow::editResult = 0;
    driver.Key(w, 1, Key::F2);
    const int last = static_cast<int>(Prop_(Prop::Focus, 0));
    driver.Type(w, last, "x");
    driver.Key(w, last, Key::ENTER);
    ASSERT_EQ(GridWindow::editResult, 0);
    driver.Close(w);
    driver.WaitEnd();
    // Cleared so TearDown does not close the window a second time.
    w = 0;
    EXPECT_EQ(GridWindow::editResult, EDITCELL_CANCELLED);
    EXPECT_EQ(GridWindow::editValue, "ok");
}

// The field left by the mouse or a command (the renderer says so with its text): the edit is
// complete in its cell, the cursor stays there, and the list has the focus again unless the planner
// went to another control.
TEST_F(Spreadsheet, AFieldLeftByTheMouseCompletesTheEditWhereItStands)
{
    Open();
    driver.ChooseRow(w, 1, 2, 3);
    driver.Key(w, 1, Key::F2);
    const int field = static_cast<int>(Prop_(Prop::Focus, 0));
    ASSERT_NE(field, 1);
    driver.Leave(w, field, "Neu");
    EXPECT_EQ(GridWindow::editResult, EDITCELL_COMPLETED);
    EXPECT_EQ(GridWindow::editValue, "Neu");
    // Unlike Enter, leaving the field this way keeps the cursor in column 3.
    EXPECT_EQ(Prop_(Prop::Column), 3);
    EXPECT_EQ(Prop_(Prop::Edit, 1, 3), 0);
    EXPECT_EQ(Prop_(Prop::Focus, 0), 1);
}

TEST_F(Spreadsheet, AnotherControlEndsTheEditKeepingTheTextAndGetsItsEventAfterwards)
{
    Open();
    driver.ChooseRow(w, 1, 2, 3);
    driver.Key(w, 1, Key::F2);
    const int field = static_cast<int>(Prop_(Prop::Focus, 0));
    driver.Type(w, field, "Neu");
    // The press completes the edit with the typed text, and only then does the loop count the
    // button's event.
    driver.Press(w, 2);
    EXPECT_EQ(GridWindow::editResult, EDITCELL_COMPLETED);
    EXPECT_EQ(GridWindow::editValue, "Neu");
    EXPECT_EQ(Prop_(Prop::Edit, 1, 3), 0);
    EXPECT_EQ(GridWindow::pressed, 1);
}

} // namespace
