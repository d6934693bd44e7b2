// What the planner types into a worksheet of the real program (offscreen, mouse, wheel and keys to
// the top-level window), and what it shows and keeps. A cell editor of each plan grid, opened with
// a double click, is left by every way there is - Tab, Return, a click on another cell, into
// another pane, into another window, on the frame's menu, Strg+S -: right after it the editor is
// gone and the cell shows what was typed; saved, closed (without a save question) and opened
// again, the project has it. After saving, there is no step to undo. The table inspector's group
// count follows the arrow keys, the wheel and a number typed with Return, and so does the plan;
// a plan generated after Up and Down in the wizard has the group count the wizard showed.
#include "app/SampleShifts.h"
#include "core/frame/Frame.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"
#include "worksheets/ArbeitsblattWindow.h"

#include "../platform/qt/QtTestSupport.h"
#include "RealProgramSupport.h"
#include "TopWindowInput.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

using namespace apptest;

namespace {

enum class Leave { Return, Tab, OtherCell, OtherPane, OtherWindow, Menu, SaveKey };

const char* Name(Leave how)
{
    switch (how) {
    case Leave::Return: return "Return";
    case Leave::Tab: return "Tab";
    case Leave::OtherCell: return "a click on another cell";
    case Leave::OtherPane: return "a click into another pane";
    case Leave::OtherWindow: return "a click into another window";
    case Leave::Menu: return "a click on the frame's menu";
    case Leave::SaveKey: return "Strg+S";
    }
    return "?";
}

const Leave kWays[] = {Leave::Return, Leave::Tab,  Leave::OtherCell, Leave::OtherPane,
                       Leave::OtherWindow, Leave::Menu, Leave::SaveKey};

struct GridCase {
    const char* name;
    int list;
    int otherPane;     // the pane clicked into
    bool letters;      // its cells hold shift letters, else counts
    std::vector<Leave> ways;
};

// The staff demand shows fewer counts in sight: Tab and Return, which always took the cell, are
// left to the other two.
const GridCase kGrids[] = {
    {"Arbeitskraeftebedarf", AB_AKB_LIST, AB_SBP_LIST, false,
     {Leave::OtherCell, Leave::OtherPane, Leave::OtherWindow, Leave::Menu, Leave::SaveKey}},
    {"Schichtbedarf", AB_SBP_LIST, AB_AZP_LIST, false, {std::begin(kWays), std::end(kWays)}},
    {"Arbeitszeitplan", AB_AZP_LIST, AB_AKB_LIST, true, {std::begin(kWays), std::end(kWays)}},
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

struct Cell {
    int64_t row = 0;
    int column = 0;
    std::string typed;
};

class Worksheet : public RealProgramTest {
protected:
    static CArbeitsblatt& Sheet() { return *static_cast<CArbeitsblatt*>(GlobalProjektmanager.Projekt().GetArbeitsblatt(1)); }

    // A new project with the sample shifts, demand and rota, its worksheet open beside the
    // project manager in a large frame, saved as "Zellen.prj".
    void OpenProject()
    {
        frameWindow = WindowTitled("Varn 4");
        const int welcome = WindowTitled("Willkommen bei Varn-4");
        ASSERT_TRUE(frameWindow && welcome);
        Click(Button(welcome, QStringLiteral("ein neues Arbeitszeitblatt anlegen")));
        ASSERT_NE(WaitFor("Projektmanager"), 0);
        {
            Runtime::HostBaton b;
            CArbeitsblatt& s = Sheet();
            AddSampleRota(s, AddSampleShifts(s));
            for (ISavable* part : {&s.GetSchichttypen().GetSavable(), &s.GetAKB().GetSavable(),
                                   &s.GetSBP().GetSavable(), &s.GetAZP().GetSavable()})
                part->StoreStep();
            GlobalProjektmanager.PostToOwner(EventRefresh);
        }
        top = renderer->WindowWidget(frameWindow)->window();
        top->resize(2400, 1300);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && top->size() == QSize(2400, 1300); }));
        ASSERT_NO_FATAL_FAILURE(OpenSheet());
        Trigger(frameWindow, FRAME_SAVE);
        ChooseFile(Path("Zellen.prj"));
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && std::filesystem::exists(Path("Zellen.prj")); }));
        CloseMessages(3000);
    }
    // The worksheet opened from the project tree (its row chosen, then Enter), beside the project
    // manager.
    void OpenSheet()
    {
        manager = WaitFor("Projektmanager");
        ASSERT_NE(manager, 0);
        auto* tree = renderer->View(manager)->Client()->findChild<ListView*>();
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && tree->RowCount() >= 1; }));
        if (tree->RowCount() < 3)
            ClickTreeBox(tree, 1, 1);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && tree->RowCount() >= 3; }));
        ClickTreeBox(tree, 3, 2, 3 * TREE_INDENT);
        ASSERT_TRUE(renderer->Settle());
        qttest::Press(tree, Qt::Key_Return);
        ASSERT_TRUE(ProcessUntil([&] {
            renderer->Settle(100);
            Runtime::HostBaton b;
            sheet = GlobalProjektmanager.Projekt().IsOpen() ? Sheet().WIN : 0;
            return sheet != 0 && renderer->WindowWidget(sheet) != nullptr;
        })) << "the worksheet did not open";
        CloseMessages(3000);
        Trigger(frameWindow, FRAME_TILE);
        ASSERT_TRUE(renderer->Settle());
    }
    // Saved with Strg+S, closed with "Datei > Schließen" - no question: all is saved -, opened again.
    void SaveCloseAndReopen()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInto(List(AB_AZP_LIST), QPoint(List(AB_AZP_LIST)->ColumnLeft(2) + 4, List(AB_AZP_LIST)->RowTop(0) + 4)));
        Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(renderer->Settle());
        Trigger(frameWindow, FRAME_FILECLOSE);
        bool asked = false;
        ASSERT_TRUE(ProcessUntil([&] {
            renderer->Settle(100);
            if (const int question = WindowTitled("Änderungen speichern?")) {
                asked = true;
                if (QAbstractButton* no = Button(question, QStringLiteral("Nein")))
                    no->click();
            }
            Runtime::HostBaton b;
            return !GlobalProjektmanager.Projekt().IsOpen();
        }));
        EXPECT_FALSE(asked) << "closing asked to save what was just saved";
        Trigger(frameWindow, FRAME_OPEN);
        ChooseFile(Path("Zellen.prj"));
        ASSERT_TRUE(ProcessUntil([&] {
            Runtime::HostBaton b;
            return GlobalProjektmanager.Projekt().IsOpen();
        }));
        CloseMessages(3000);
        ASSERT_NO_FATAL_FAILURE(OpenSheet());
    }

    // A picture of the window in the test folder's "screens", to look at.
    void Shot(QWidget* w, const QString& name)
    {
        const std::filesystem::path folder = previous / "screens";
        std::filesystem::create_directories(folder);
        w->window()->grab().save(QString::fromStdString((folder / (name.toStdString() + ".png")).string()));
    }
    ListView* List(int control) { return qobject_cast<ListView*>(renderer->ControlWidget(sheet, control)); }
    // The point of a cell's middle in its list's viewport.
    static QPoint CellAt(ListView* l, const Cell& c)
    {
        return {l->ColumnLeft(c.column) + 6, l->RowTop(int(c.row - l->TopRow() - 1)) + l->LineHeight() / 2};
    }
    // Whether a point of a widget lies in sight: nothing drawn over it.
    bool InSight(QWidget* w, QPoint at)
    {
        QWidget* hit = top->childAt(w->mapTo(top, at));
        return hit && (hit == w || w->isAncestorOf(hit));
    }
    // The cell editor open over a grid of the worksheet (a field made while the window runs),
    // nullptr when none.
    QWidget* Editor()
    {
        int id = 0;
        {
            Runtime::HostBaton b;
            if (const WindowModel* m = WindowFind(sheet))
                for (const ControlModel& c : m->controls)
                    if (c.created && (c.kind == ControlKind::Entry || c.kind == ControlKind::Combo))
                        id = c.id;
        }
        QWidget* w = id ? renderer->ControlWidget(sheet, id) : nullptr;
        return w && w->isVisible() ? w : nullptr;
    }
    // The frame is the active window, as it is for the planner at work in it (offscreen no window
    // manager gives it back after a dialog of its own).
    void Activate()
    {
        if (QGuiApplication::focusWindow())
            return;
        top->activateWindow();
        ASSERT_TRUE(ProcessUntil([&] { return QGuiApplication::focusWindow() != nullptr; }, 10000));
    }
    // A key as the window system delivers it: to the window with the focus.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        ASSERT_NO_FATAL_FAILURE(Activate());
        QWindow* w = QGuiApplication::focusWindow();
        ASSERT_NE(w, nullptr) << "no window has the focus";
        qt_handleKeyEvent(w, QEvent::KeyPress, key, mods, text);
        qt_handleKeyEvent(w, QEvent::KeyRelease, key, mods, text);
    }
    void Type(const std::string& text)
    {
        for (QChar ch : QString::fromStdString(text))
            ASSERT_NO_FATAL_FAILURE(Key(ch.toUpper().unicode(), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch)));
    }
    void ClickInto(QWidget* w, QPoint at)
    {
        ASSERT_NO_FATAL_FAILURE(Activate());
        ASSERT_TRUE(InSight(w, at)) << "nothing to click in sight";
        ClickAt(w, at);
        ASSERT_TRUE(renderer->Settle());
    }
    // The cells of a grid in sight that hold a value of its kind, each with a value to type that
    // differs from it.
    std::vector<Cell> Cells(const GridCase& g)
    {
        ListView* l = List(g.list);
        std::vector<Cell> cells;
        for (int64_t row = l->TopRow() + 1; row <= std::min<int64_t>(l->RowCount(), l->TopRow() + l->VisibleRows()); ++row)
            for (int column = 2; column < 40; ++column) {
                if (l->ColumnLeft(column) < 0)
                    continue;
                Cell c{row, column, {}};
                if (!InSight(l->viewport(), CellAt(l, c)))
                    continue;
                const std::string text = l->Look(row, column).text;
                if (text.size() != 1)
                    continue;
                if (g.letters && (text == "F" || text == "S" || text == "N"))
                    c.typed = text == "S" ? "F" : "S";
                else if (!g.letters && std::isdigit(static_cast<unsigned char>(text[0])))
                    c.typed = text == "4" ? "3" : "4";
                else
                    continue;
                cells.push_back(c);
            }
        return cells;
    }
    // Double-clicks the cell, selects what its editor shows and types the text.
    void TypeIntoCell(const GridCase& g, const Cell& c)
    {
        ListView* l = List(g.list);
        ASSERT_NO_FATAL_FAILURE(Activate());
        DoubleClickAt(l->viewport(), CellAt(l, c));
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && Editor() && QApplication::focusWidget() &&
                                              (QApplication::focusWidget() == Editor() || Editor()->isAncestorOf(QApplication::focusWidget())); }, 10000))
            << "no editor over the cell";
        Key(Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(Type(c.typed));
        ASSERT_TRUE(renderer->Settle());
    }
    void LeaveBy(Leave how, const GridCase& g, const Cell& c, const Cell& other)
    {
        switch (how) {
        case Leave::Return: Key(Qt::Key_Return); break;
        case Leave::Tab: Key(Qt::Key_Tab); break;
        case Leave::OtherCell: ClickInto(List(g.list)->viewport(), CellAt(List(g.list), other)); break;
        case Leave::OtherPane: {
            // The empty room below the pane's rows, or its last row shown.
            ListView* pane = List(g.otherPane);
            QWidget* port = pane->viewport();
            const int below = pane->RowTop(int(pane->RowCount() - pane->TopRow()));
            ClickInto(port, QPoint(port->width() - 8, std::min(below + 4, port->height() - 4)));
            break;
        }
        case Leave::OtherWindow: {
            QWidget* tree = renderer->View(manager)->Client()->findChild<ListView*>()->viewport();
            ClickInto(tree, QPoint(tree->width() / 2, tree->height() - 6));
            break;
        }
        case Leave::Menu: {
            auto* bar = top->findChild<QMenuBar*>();
            ASSERT_NE(bar, nullptr);
            QAction* file = nullptr;
            for (QAction* a : bar->actions())
                if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Datei"))
                    file = a;
            ASSERT_NE(file, nullptr);
            ClickAt(bar, bar->actionGeometry(file).center());
            ASSERT_TRUE(ProcessUntil([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000))
                << "the menu did not open";
            ASSERT_TRUE(renderer->Settle());
            QApplication::activePopupWidget()->close();
            break;
        }
        case Leave::SaveKey: Key(Qt::Key_S, Qt::ControlModifier); break;
        }
        ASSERT_TRUE(renderer->Settle());
    }
    bool UndoEnabled()
    {
        QAction* item = renderer->View(sheet)->ControlAction(AB_UNDO_ITEM);
        auto* button = qobject_cast<QAbstractButton*>(renderer->ControlWidget(sheet, AB_UNDO));
        QAction* tool = renderer->View(sheet)->ControlAction(AB_UNDO);
        return (item && item->isEnabled()) || (button && button->isEnabled()) || (tool && tool->isEnabled());
    }

    QWidget* top = nullptr;
    int manager = 0;
    int sheet = 0;
};

class CellEditors : public Worksheet, public ::testing::WithParamInterface<GridCase> {};

TEST_P(CellEditors, EveryWayOfLeavingTheEditorShowsAndKeepsWhatWasTyped)
{
    const GridCase& g = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    std::vector<Cell> cells = Cells(g);
    Shot(top, QStringLiteral("zellen_%1").arg(QString::fromUtf8(g.name)));
    ASSERT_GE(cells.size(), g.ways.size()) << "too few cells in sight";
    // The cell clicked to leave one: another one of the grid, the first of the row.
    const Cell other = cells.size() > g.ways.size() ? cells[g.ways.size()] : Cell{cells.front().row, 2, {}};
    std::vector<Cell> done;
    for (size_t i = 0; i < g.ways.size(); ++i) {
        const Leave how = g.ways[i];
        SCOPED_TRACE(Name(how));
        // A cell of its own for each way: Tab and Return move the cursor on.
        const Cell& c = cells[i];
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(g, c));
        ASSERT_NO_FATAL_FAILURE(LeaveBy(how, g, c, other));
        // Tab goes on into the next cell's editor: Escape leaves that one as it was.
        if (how == Leave::Tab && Editor()) {
            Key(Qt::Key_Escape);
            ASSERT_TRUE(renderer->Settle());
        }
        EXPECT_EQ(Editor(), nullptr) << "the editor stays open";
        ListView* l = List(g.list);
        EXPECT_EQ(l->Look(c.row, c.column).text, c.typed) << "the cell does not show what was typed";
        if (how == Leave::SaveKey) {
            EXPECT_FALSE(UndoEnabled()) << "after saving there is a step to undo";
        }
        if (how == Leave::OtherPane)
            Shot(top, QStringLiteral("zelle_verlassen_%1").arg(QString::fromUtf8(g.name)));
        // An editor still open is cancelled, so that the next row starts clean.
        if (QWidget* open = Editor()) {
            ClickAt(open, QPoint(4, open->height() / 2));
            Key(Qt::Key_Escape);
            ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && !Editor(); }, 10000));
        }
        done.push_back(c);
    }
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    EXPECT_FALSE(UndoEnabled()) << "a project just opened has a step to undo";
    ListView* l = List(g.list);
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && l->Look(done.front().row, done.front().column).known; }));
    for (size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(l->Look(done[i].row, done[i].column).text, done[i].typed) << "kept after " << Name(g.ways[i]);
}

INSTANTIATE_TEST_SUITE_P(Grids, CellEditors, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// A head count the grid refuses ("zz", one above 255): leaving the editor by Tab, Return, a click
// into another pane or Strg+S (which saves the plan without it) brings the message once and keeps
// the editor open with the typed text selected; nothing moves on and nothing is stored. Put right
// and left the same way, the cell has the count, also after save, close and reopen. Escape after a
// refused count leaves the cell as it was.
struct RefusedCase {
    Leave how;
    const char* refused;
    const char* corrected;     // "" for Escape after the refusal
};

const RefusedCase kRefused[] = {
    {Leave::Tab, "zz", "7"},
    {Leave::Return, "300", "8"},
    {Leave::OtherPane, "zz", "9"},
    {Leave::SaveKey, "zz", "6"},
    {Leave::Return, "zz", ""},
};

class RefusedCounts : public Worksheet, public ::testing::WithParamInterface<GridCase> {
protected:
    // The titles of the program's message windows that came up, each answered with "OK".
    std::vector<std::string> Messages()
    {
        std::vector<std::string> titles;
        for (int round = 0; round < 5; ++round) {
            EXPECT_TRUE(renderer->Settle());
            std::string title;
            const int newest = NewestDialog(title);
            if (!newest)
                break;
            titles.push_back(title);
            QAbstractButton* ok = Button(newest, QStringLiteral("OK"));
            EXPECT_NE(ok, nullptr) << "a message without OK";
            if (!ok)
                break;
            Click(ok);
        }
        return titles;
    }
    std::string EditorText()
    {
        QWidget* w = Editor();
        auto* line = w ? qobject_cast<QLineEdit*>(w) : nullptr;
        if (w && !line)
            line = w->findChild<QLineEdit*>();
        return line ? line->text().toStdString() + (line->selectedText() == line->text() ? "" : " (not selected)") : "(no editor)";
    }
};

TEST_P(RefusedCounts, ARefusedCountKeepsTheEditorOpenUntilPutRight)
{
    const GridCase& g = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    std::vector<Cell> cells = Cells(g);
    ASSERT_GE(cells.size(), std::size(kRefused)) << "too few cells in sight";
    std::vector<Cell> kept;
    for (size_t i = 0; i < std::size(kRefused); ++i) {
        const RefusedCase& r = kRefused[i];
        SCOPED_TRACE(std::string(Name(r.how)) + " after \"" + r.refused + "\"");
        Cell c = cells[i];
        const std::string old = List(g.list)->Look(c.row, c.column).text;
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(g, {c.row, c.column, r.refused}));
        ASSERT_NO_FATAL_FAILURE(LeaveBy(r.how, g, c, c));
        EXPECT_EQ(Messages(), std::vector<std::string>{g.name == std::string("Schichtbedarf") ? "Schichtbedarf" : "Arbeitskräftebedarf"});
        EXPECT_EQ(EditorText(), r.refused) << "the editor does not hold the refused text";
        EXPECT_EQ(List(g.list)->Look(c.row, c.column).text, old);
        if (*r.corrected) {
            // The refused text is selected: typing replaces it.
            ASSERT_NO_FATAL_FAILURE(Type(r.corrected));
            ASSERT_TRUE(renderer->Settle());
            ASSERT_NO_FATAL_FAILURE(LeaveBy(r.how, g, c, c));
            EXPECT_TRUE(Messages().empty());
            if (r.how == Leave::Tab && Editor()) {
                Key(Qt::Key_Escape);
                ASSERT_TRUE(renderer->Settle());
            }
            c.typed = r.corrected;
        } else {
            Key(Qt::Key_Escape);
            ASSERT_TRUE(renderer->Settle());
            EXPECT_TRUE(Messages().empty());
            c.typed = old;
        }
        EXPECT_EQ(Editor(), nullptr) << "the editor stays open";
        EXPECT_EQ(List(g.list)->Look(c.row, c.column).text, c.typed);
        kept.push_back(c);
    }
    Shot(top, QStringLiteral("zahl_abgelehnt_%1").arg(QString::fromUtf8(g.name)));
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    ListView* l = List(g.list);
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && l->Look(kept.front().row, kept.front().column).known; }));
    for (const Cell& c : kept)
        EXPECT_EQ(l->Look(c.row, c.column).text, c.typed) << "row " << c.row << ", column " << c.column;
}

INSTANTIATE_TEST_SUITE_P(Counts, RefusedCounts, ::testing::Values(kGrids[0], kGrids[1]),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// The table inspector's group count: Up, Up, Down with the arrow keys, the same with the wheel,
// then a number typed and taken with Return; each time the box and the plan have that many groups,
// and the last one is what is saved and opened again.
TEST_F(Worksheet, TheTableInspectorsGroupCountIsWhatThePlanHas)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    const int inspector = WaitFor("Tabellen-Inspektor");
    ASSERT_NE(inspector, 0);
    auto groups = [&] {
        Runtime::HostBaton b;
        return int(Sheet().GetAZP().CountGroups());
    };
    auto spinOf = [&] {
        Runtime::HostBaton b;
        const int id = WindowFind(inspector)->FindByName("?GRUPPEN")->id;
        return qobject_cast<QSpinBox*>(renderer->ControlWidget(inspector, id));
    };
    // Its page for the working-time plan.
    QTabWidget* pages = renderer->WindowWidget(inspector)->window()->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i).remove(QLatin1Char('&')) == QStringLiteral("AZP")) {
            ASSERT_NO_FATAL_FAILURE(ClickInto(pages->tabBar(), pages->tabBar()->tabRect(i).center()));
        }
    QSpinBox* spin = spinOf();
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->isVisible());
    int count = groups();
    ASSERT_EQ(spin->value(), count);
    const QPoint at(6, spin->height() / 2);
    ASSERT_NO_FATAL_FAILURE(ClickInto(spin, at));
    for (bool wheel : {false, true})
        for (int step : {1, 1, -1}) {
            SCOPED_TRACE(std::string(wheel ? "wheel " : "arrow ") + (step > 0 ? "up" : "down"));
            if (wheel)
                WheelAt(spin, at, step);
            else
                Key(step > 0 ? Qt::Key_Up : Qt::Key_Down);
            count += step;
            EXPECT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && groups() == count; }, 10000))
                << "the plan has " << groups() << " groups";
            EXPECT_EQ(spin->value(), count);
        }
    // Typed and taken with Return: fewer groups than before.
    count -= 2;
    Key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(Type(std::to_string(count)));
    Key(Qt::Key_Return);
    EXPECT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && groups() == count; }, 10000))
        << "the plan has " << groups() << " groups";
    EXPECT_EQ(spin->value(), count);
    EXPECT_EQ(List(AB_AZP_LIST)->RowCount(), count) << "the plan's grid";
    Shot(top, QStringLiteral("tabellen_inspektor_gruppen"));
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    EXPECT_EQ(groups(), count);
}

// In "Arbeitszeitplan generieren" the group count is stepped up and down again with the arrow
// keys: the plan generated has the count the wizard shows, and the weekly hours shown follow it.
TEST_F(Worksheet, APlanGeneratedAfterUpAndDownHasTheGroupCountShown)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    Trigger(sheet, AB_AZP_GENERIEREN);
    int wizard = 0;
    ASSERT_TRUE(ProcessUntil([&] {
        renderer->Settle(100);
        if (const int question = WindowTitled("Vorhandene Einträge werden überschrieben."))
            if (QAbstractButton* go = Button(question, QStringLiteral("Fortfahren")))
                go->click();
        return (wizard = WindowTitled("Arbeitszeitplan generieren")) != 0;
    })) << OpenTitles();
    auto control = [&](const char* name) { return renderer->ControlWidget(wizard, ControlNamed(wizard, name)); };
    auto* spin = qobject_cast<QSpinBox*>(control("?ANZAHLGRUPPEN"));
    auto* hours = qobject_cast<QLabel*>(control("?WAZ"));
    ASSERT_TRUE(spin && hours);
    const QPoint at(6, spin->height() / 2);
    ClickAt(spin, at);
    ASSERT_TRUE(renderer->Settle());
    const int start = spin->value();
    const std::string startHours = hours->text().toStdString();
    std::vector<std::string> shownHours;
    for (int step : {1, -1}) {
        Key(step > 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_TRUE(renderer->Settle());
        shownHours.push_back(hours->text().toStdString());
    }
    EXPECT_EQ(spin->value(), start);
    EXPECT_NE(shownHours[0], startHours) << "the hours do not follow the count up";
    EXPECT_EQ(shownHours[1], startHours) << "the hours do not follow the count down";
    const int shown = spin->value();
    auto* ok = qobject_cast<QAbstractButton*>(control("?BUTTONOK"));
    auto* next = qobject_cast<QAbstractButton*>(control("?BUTTONNEXT"));
    ASSERT_TRUE(ok && next);
    for (int page = 0; page < 8 && !ok->isVisible(); ++page)
        Click(next);
    Click(ok);
    CancelSearchAfter(500);
    CloseMessages();
    Runtime::HostBaton b;
    EXPECT_EQ(int(Sheet().GetAZP().CountGroups()), shown);
}

} // namespace
