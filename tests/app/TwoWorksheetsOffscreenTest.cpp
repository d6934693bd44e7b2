// Two worksheets side by side in the real program (offscreen), worked on with the mouse and keys
// sent to the top-level window: the inspectors shown are those of the worksheet worked on; while
// one worksheet's plan is optimised the other one takes what is typed into it and keeps its
// markers, weekly figures and inspector; the window the planner went to stays in front when the
// search's messages are closed; Ctrl+Tab lays no inspector over the grid worked in; a worksheet
// opened again from the tree comes to the front; the evaluation inspector of the worksheet worked
// on lies in front and over no grid; Ctrl+P reaches the frame from every window inside it; at
// 1280 x 800 "nebeneinander" lays no window over another and "überlappen" keeps their sizes, and
// the cost inspector shows all its rows and columns without squeezing its worksheet for good.
#include "app/SampleShifts.h"
#include "platform/qt/Style.h"
#include "core/frame/Frame.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"
#include "worksheets/ArbeitsblattWindow.h"
#include "worksheets/inspectors/BewertungInspektor.h"
#include "worksheets/inspectors/InspektorWindow.h"
#include "worksheets/inspectors/OekoInspektor.h"

#include "../platform/qt/QtTestSupport.h"
#include "RealProgramSupport.h"
#include "TopWindowInput.h"
#include "WorksheetPanes.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace apptest;

namespace {

class TwoWorksheets : public RealProgramTest {
protected:
    static CArbeitsblatt& SheetNo(int i)
    {
        return *static_cast<CArbeitsblatt*>(GlobalProjektmanager.Projekt().GetArbeitsblatt(i));
    }

    // A new project with two worksheets of the sample shifts, demand and rota, each opened from
    // the project tree (its row chosen, then Enter), in a frame with room for both (or of the size
    // given), side by side; or, `asOpened`, in a frame of that size from the start, where the
    // worksheets open.
    void OpenTwo(QSize frameSize = QSize(1800, 1200), bool asOpened = false)
    {
        frameWindow = WindowTitled("Varn 4");
        const int welcome = WindowTitled("Willkommen bei Varn-4");
        ASSERT_TRUE(frameWindow && welcome);
        Click(Button(welcome, QStringLiteral("ein neues Arbeitszeitblatt anlegen")));
        manager = WaitFor("Projektmanager");
        ASSERT_NE(manager, 0);
        {
            Runtime::HostBaton b;
            GlobalProjektmanager.Projekt().AddArbeitsblatt(ARBEITSBLATT_AZ);
            for (int i = 1; i <= 2; ++i) {
                CArbeitsblatt& s = SheetNo(i);
                AddSampleRota(s, AddSampleShifts(s));
                for (ISavable* part : {&s.GetSchichttypen().GetSavable(), &s.GetAKB().GetSavable(),
                                       &s.GetSBP().GetSavable(), &s.GetAZP().GetSavable()})
                    part->StoreStep();
            }
            GlobalProjektmanager.PostToOwner(EventRefresh);
        }
        ASSERT_TRUE(renderer->Settle());
        top = renderer->WindowWidget(frameWindow)->window();
        area = top->findChild<QMdiArea*>();
        ASSERT_NE(area, nullptr);
        if (asOpened) {
            top->resize(frameSize);
            ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && top->size() == frameSize; }));
        }
        auto* tree = renderer->View(manager)->Client()->findChild<ListView*>();
        ASSERT_NE(tree, nullptr);
        ClickTreeBox(tree, 1, 1);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && tree->RowCount() >= 4; }));
        for (int i = 1; i <= 2; ++i) {
            ClickTreeBox(tree, 2 + i, 2, 3 * TREE_INDENT);
            ASSERT_TRUE(renderer->Settle());
            qttest::Press(tree, Qt::Key_Return);
            int win = 0;
            ASSERT_TRUE(ProcessUntil([&] {
                renderer->Settle(100);
                Runtime::HostBaton b;
                win = SheetNo(i).WIN;
                return win != 0 && renderer->WindowWidget(win) != nullptr;
            })) << "worksheet " << i << " did not open";
            CloseMessages(5000);
            sheets.push_back(win);
        }
        this->tree = tree;
        if (asOpened)
            return;
        top->resize(frameSize);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && top->size() == frameSize; }));
        Trigger(frameWindow, FRAME_TILE);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && PanesLaidOut(sheets[0]) && PanesLaidOut(sheets[1]); }))
            << "a worksheet's panes do not fit its tiled window";
        this->tree = renderer->View(manager)->Client()->findChild<ListView*>();
    }

    bool PanesLaidOut(int sheet) { return apptest::PanesLaidOut(*renderer, sheet); }

    // Each worksheet shows its evaluation inspector, chosen in its "Ansicht" menu (the table
    // inspector gives it its place).
    void EvaluationInspectorsOpen()
    {
        for (int i = 1; i <= 2; ++i) {
            Trigger(sheets[size_t(i - 1)], AB_BEWERTUNG_INSP_ITEM);
            ASSERT_TRUE(ProcessUntil([&] {
                renderer->Settle(100);
                Runtime::HostBaton b;
                return SheetNo(i).IsInspektorOpen(2);
            }));
        }
        ASSERT_TRUE(renderer->Settle());
    }

    ListView* Plan(int sheet) { return qobject_cast<ListView*>(renderer->ControlWidget(sheet, AB_AZP_LIST)); }

    // A click into a day cell of a worksheet's plan where it is in sight on the screen (nothing
    // lies over it), as the planner clicks into the grid; the cell's row and column.
    void ClickIntoPlan(int sheet, int64_t* row = nullptr, int* column = nullptr)
    {
        ListView* plan = Plan(sheet);
        ASSERT_NE(plan, nullptr);
        QPoint at(-1, -1);
        int col = 0;
        for (int c = 2; c <= 8 && at.x() < 0; ++c) {
            const QPoint p = plan->viewport()->mapTo(top, QPoint(plan->ColumnLeft(c) + 6, plan->RowTop(0) + plan->LineHeight() / 2));
            if (top->childAt(p) == plan->viewport()) {
                at = p;
                col = c;
            }
        }
        ASSERT_GE(at.x(), 0) << "no cell of the plan in sight";
        // The window system activates the window clicked in (another one of the program, a
        // search's progress window, may be the active one).
        top->activateWindow();
        ASSERT_TRUE(ProcessUntil([&] { return top->isActiveWindow(); }));
        ClickAt(top, at);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && ActiveChild() == sheet; }))
            << "the active window is \"" << Title(ActiveChild()) << "\"";
        if (row)
            *row = plan->TopRow() + 1;
        if (column)
            *column = col;
    }

    // The window the frame's area has active (0: none).
    int ActiveChild()
    {
        QMdiSubWindow* active = area->activeSubWindow();
        for (int id : WindowList())
            if (active && renderer->WindowWidget(id) == active)
                return id;
        return 0;
    }
    std::string Title(int window) { return window ? renderer->WindowWidget(window)->windowTitle().toStdString() : "(keines)"; }

    // The evaluation inspector windows in sight, by the worksheet they belong to (1 or 2).
    std::vector<int> InspectorsInSight(const char* title)
    {
        std::vector<int> owners;
        Runtime::HostBaton b;
        for (int i = 1; i <= 2; ++i)
            for (int id : WindowList())
                if (const WindowModel* m = WindowFind(id); m && m->state == WindowState::Open &&
                                                            PropertyGet(id, 0, Prop::Text, 0).Str() == title &&
                                                            m->thread == InspectorThread(i, title))
                    if (QWidget* w = renderer->WindowWidget(id); w && w->isVisible())
                        owners.push_back(i);
        return owners;
    }
    static int InspectorThread(int sheet, const std::string& title)
    {
        for (CInspektor* inspector : CInspektor::OpenWindows(title == "Bewertungs-Inspektor" ? INSPEKTOR_BEWERTUNG
                                                             : title == "Tabellen-Inspektor" ? INSPEKTOR_TABELLE
                                                                                              : INSPEKTOR_OEKO))
            if (inspector->GetArbeitsblatt() == &SheetNo(sheet))
                return inspector->THREAD;
        return -1;
    }

    void Optimise(int sheet)
    {
        Trigger(sheet, AB_AZP_OPTIMIEREN);
        FinishWizard("Arbeitszeitplan generieren");
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && WindowTitled("Berechnung läuft...") != 0; }));
    }
    void CancelSearch()
    {
        if (const int progress = WindowTitled("Berechnung läuft..."))
            if (QAbstractButton* cancel = Button(progress, QStringLiteral("Abbrechen")))
                Click(cancel);
    }


    // ---- what the screen shows (the frame's pixels, top-level coordinates) ----
    QMdiSubWindow* Sub(int window)
    {
        QWidget* w = renderer->WindowWidget(window);
        while (w && !qobject_cast<QMdiSubWindow*>(w))
            w = w->parentWidget();
        return qobject_cast<QMdiSubWindow*>(w);
    }
    // The window inside the frame that a widget belongs to (0: none).
    int WindowOf(QWidget* w)
    {
        for (; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                for (int id : WindowList())
                    if (renderer->WindowWidget(id) && Sub(id) == sub)
                        return id;
                return 0;
            }
        return 0;
    }
    // What the frame shows at a point of `w`.
    QWidget* At(QWidget* w, QPoint at) { return top->childAt(w->mapTo(top, at)); }
    bool InSight(QWidget* w, QPoint at)
    {
        QWidget* there = At(w, at);
        return there == w || w->isAncestorOf(there);
    }
    // The 8-pixel squares of a list's rows that another window's widget lies over, by that
    // window's title; and how many squares of the list the frame shows.
    std::map<std::string, int> CoveredBy(ListView* list, int* shown = nullptr)
    {
        std::map<std::string, int> by;
        QWidget* view = list->viewport();
        const int own = WindowOf(view);
        for (int y = list->HeaderHeight(); y + 8 <= view->height(); y += 8)
            for (int x = 0; x + 8 <= view->width(); x += 8) {
                QWidget* there = At(view, QPoint(x + 4, y + 4));
                const int other = WindowOf(there);
                if (there == view && shown)
                    ++*shown;
                else if (other != 0 && other != own)
                    ++by[Title(other)];
            }
        return by;
    }
    // A point of a tree row that the frame shows (the row's text part), false when none is.
    bool TreeRowInSight(int64_t row, QPoint& at)
    {
        const int shown = int(row - tree->TopRow() - 1);
        const int y = tree->RowTop(shown) + tree->LineHeight() / 2;
        for (int x = tree->ToViewport(3 * TREE_INDENT); x < tree->viewport()->width() - 4; x += 4)
            if (At(tree->viewport(), QPoint(x, y)) == tree->viewport()) {
                at = tree->viewport()->mapTo(top, QPoint(x, y));
                return true;
            }
        return false;
    }
    // The middle of a sub-window's title bar, in the frame's pixels.
    QPoint TitleBarOf(QMdiSubWindow* s)
    {
        const int bar = s->widget() ? s->widget()->mapTo(s, QPoint(0, 0)).y() : 20;
        return s->mapTo(top, QPoint(s->width() / 3, std::max(3, bar / 2)));
    }
    std::string Overlaps() { return apptest::Overlaps(area); }
    std::string OutsideTheArea() { return apptest::OutsideTheArea(area); }
    int Inspector(int sheet, const char* title)
    {
        Runtime::HostBaton b;
        for (int id : WindowList())
            if (const WindowModel* m = WindowFind(id); m && m->state == WindowState::Open &&
                                                        PropertyGet(id, 0, Prop::Text, 0).Str() == title &&
                                                        m->thread == InspectorThread(sheet, title))
                return id;
        return 0;
    }

    ListView* tree = nullptr;
    int manager = 0;
    std::vector<int> sheets;
    QWidget* top = nullptr;
    QMdiArea* area = nullptr;
};

// With both worksheets showing their evaluation inspectors, a click into a worksheet's grid shows
// that worksheet's inspector and hides the other's, both ways round.
TEST_F(TwoWorksheets, TheInspectorOfTheWorksheetWorkedOnShows)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo());
    ASSERT_NO_FATAL_FAILURE(EvaluationInspectorsOpen());
    for (int worked : {1, 2, 1}) {
        SCOPED_TRACE("working in worksheet " + std::to_string(worked));
        ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[size_t(worked - 1)]));
        EXPECT_TRUE(ProcessUntil([&] {
            return renderer->Settle(100) && InspectorsInSight("Bewertungs-Inspektor") == std::vector<int>{worked};
        })) << "inspectors in sight of worksheets " << ::testing::PrintToString(InspectorsInSight("Bewertungs-Inspektor"));
    }
}

// A table inspector of one worksheet does not stay over the other worksheet's evaluation inspector
// while that other worksheet is worked on.
TEST_F(TwoWorksheets, AnotherWorksheetsInspectorOfAnotherKindHides)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo());
    Trigger(sheets[0], AB_BEWERTUNG_INSP_ITEM);
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && !InspectorsInSight("Bewertungs-Inspektor").empty(); }));
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[0]));
    EXPECT_TRUE(ProcessUntil([&] {
        return renderer->Settle(100) && InspectorsInSight("Bewertungs-Inspektor") == std::vector<int>{1} &&
               InspectorsInSight("Tabellen-Inspektor").empty();
    })) << "table inspectors in sight: " << ::testing::PrintToString(InspectorsInSight("Tabellen-Inspektor"));
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[1]));
    EXPECT_TRUE(ProcessUntil([&] {
        return renderer->Settle(100) && InspectorsInSight("Tabellen-Inspektor") == std::vector<int>{2} &&
               InspectorsInSight("Bewertungs-Inspektor").empty();
    }));
}

// While the first worksheet's plan is optimised, a shift typed into a cell of the second one's
// plan and taken with Return is in that plan; the search goes on. Then the planner stays in the
// second worksheet: when the search's messages are closed, it is still the active window.
TEST_F(TwoWorksheets, TheOtherWorksheetTakesWhatIsTypedDuringASearchAndStaysInFront)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo());
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[0]));
    ASSERT_NO_FATAL_FAILURE(Optimise(sheets[0]));

    int64_t row = 0;
    int column = 0;
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[1], &row, &column));
    ListView* plan = Plan(sheets[1]);
    const std::string typed = plan->Look(row, column).text == "N" ? "F" : "N";
    QTest::keyClick(top->windowHandle(), typed == "N" ? Qt::Key_N : Qt::Key_F, Qt::ShiftModifier);
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && QApplication::focusWidget() != plan; }))
        << "no editor came over the cell";
    QTest::keyClick(top->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && plan->Look(row, column).text == typed; }))
        << "the cell shows \"" << plan->Look(row, column).text << "\", typed " << typed;
    EXPECT_NE(WindowTitled("Berechnung läuft..."), 0) << "the search ended while the other worksheet was edited";

    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[1]));
    CancelSearch();
    const std::vector<std::string> messages = CloseMessages();
    EXPECT_FALSE(messages.empty()) << "the search ended without a message";
    EXPECT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && ActiveChild() == sheets[1]; }))
        << "the active window is \"" << Title(ActiveChild()) << "\"";
    EXPECT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && QApplication::focusWidget() == plan; }));
}

// From the grid worked in, Ctrl+Tab goes from window to window inside the frame and brings no
// inspector forward (one brought forward lies over the grid); each worksheet reached shows its
// own evaluation inspector.
TEST_F(TwoWorksheets, CtrlTabBringsNoInspectorOverTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo());
    ASSERT_NO_FATAL_FAILURE(EvaluationInspectorsOpen());
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[0]));
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        QTest::keyClick(top->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(renderer->Settle());
        const int active = ActiveChild();
        EXPECT_NE(Title(active), "Bewertungs-Inspektor");
        for (int i = 1; i <= 2; ++i)
            if (active == sheets[size_t(i - 1)]) {
                EXPECT_TRUE(ProcessUntil([&] {
                    return renderer->Settle(100) && InspectorsInSight("Bewertungs-Inspektor") == std::vector<int>{i};
                }));
            }
    }
}


// At 1280 x 800 each worksheet opened from the tree has its table inspector at the area's right
// edge, in front and over none of its grids, and the second one leaves the first one's title in
// sight. The inspector of the worksheet opened first gives up
// that place to the second one's, and takes it again when its worksheet comes forward (Ctrl+Shift+Tab):
// it is not pushed aside over the worksheets when the second one's opens.
TEST_F(TwoWorksheets, At1280x800EveryWorksheetOpenedHasItsTableInspectorAtTheRightEdge)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo(QSize(1280, 800), true));
    auto check = [&](int sheet) {
        SCOPED_TRACE("worksheet " + std::to_string(sheet));
        const int inspector = Inspector(sheet, "Tabellen-Inspektor");
        ASSERT_NE(inspector, 0);
        QMdiSubWindow* insp = Sub(inspector);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && insp->isVisible(); })) << "its inspector is hidden";
        EXPECT_EQ(insp->geometry().right(), area->viewport()->width() - 1) << PlaceText(insp->geometry());
        for (QMdiSubWindow* s : area->subWindowList())
            if (s != insp && s->isVisible() && s->windowTitle() == insp->windowTitle())
                ADD_FAILURE() << "another table inspector in sight at " << PlaceText(s->geometry());
        for (int list : {AB_AKB_LIST, AB_SBP_LIST, AB_AZP_LIST}) {
            auto* grid = qobject_cast<ListView*>(renderer->ControlWidget(sheets[size_t(sheet - 1)], list));
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(CoveredBy(grid).count("Tabellen-Inspektor"), 0u) << "list " << list;
        }
    };
    check(2);
    // The second worksheet stands a title bar off the first one: the first one's title is in sight.
    QMdiSubWindow* first = Sub(sheets[0]);
    EXPECT_TRUE(InSight(first, first->mapFromParent(first->pos()) + QPoint(first->width() / 3, 6)))
        << PlaceText(first->geometry()) << " under " << PlaceText(Sub(sheets[1])->geometry());
    // The window before the second worksheet, the first one's inspector passed over.
    QTest::keyClick(top->windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && ActiveChild() == sheets[0]; }));
    check(1);
}

// A worksheet that is open already, behind the project manager or minimised, comes to the front
// when its tree row is opened again, by Return and by a double click: its plan is what the frame
// shows there, no longer the manager.
TEST_F(TwoWorksheets, OpeningAnOpenWorksheetAgainBringsItToTheFront)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo());
    ASSERT_NE(tree, nullptr);
    QMdiSubWindow* sheet = Sub(sheets[0]);
    QMdiSubWindow* managerSub = Sub(manager);
    ASSERT_TRUE(sheet && managerSub);
    ListView* plan = Plan(sheets[0]);
    const QPoint planCell(plan->ColumnLeft(3) + 4, plan->RowTop(0) + plan->LineHeight() / 2);
    const int64_t row = 3;   // the project, its information, then the first worksheet
    struct Case {
        const char* how;
        bool minimised;
    };
    for (const Case c : {Case{"Return", false}, Case{"a double click", false}, Case{"Return", true},
                         Case{"a double click", true}}) {
        SCOPED_TRACE(std::string(c.how) + (c.minimised ? ", minimised" : ", behind the manager"));
        // The planner goes to the project manager with a click on its tree, then lays it over the
        // worksheet's plan (or minimises the worksheet).
        QPoint at;
        ASSERT_TRUE(TreeRowInSight(row, at)) << "the worksheet's tree row is not in sight; rows " << tree->RowCount()
                                             << ", scrolled " << tree->TopRow();
        ClickAt(top, at);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && ActiveChild() == manager; }))
            << "the active window is \"" << Title(ActiveChild()) << "\"";
        if (c.minimised) {
            sheet->showMinimized();
            ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && sheet->isMinimized(); }));
        } else {
            managerSub->move(area->viewport()->mapFromGlobal(plan->viewport()->mapToGlobal(planCell)) - QPoint(40, 40));
            ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && !InSight(plan->viewport(), planCell); }))
                << "the manager does not lie over the worksheet's plan";
        }
        ASSERT_TRUE(TreeRowInSight(row, at)) << "the frame shows \"" << Title(WindowOf(At(tree->viewport(), QPoint(40, tree->RowTop(2) + 4)))) << "\" over the tree";
        if (std::string(c.how) == "Return") {
            ClickAt(top, at);
            ASSERT_TRUE(renderer->Settle());
            QTest::keyClick(top->windowHandle(), Qt::Key_Return);
        } else {
            QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
        }
        EXPECT_TRUE(ProcessUntil([&] {
            return renderer->Settle(100) && !sheet->isMinimized() && ActiveChild() == sheets[0] &&
                   InSight(plan->viewport(), planCell);
        })) << "the active window is \"" << Title(ActiveChild()) << "\", minimised " << sheet->isMinimized()
            << ", the frame shows \"" << Title(WindowOf(At(plan->viewport(), planCell))) << "\" over the plan";
        CloseMessages(3000);
        if (c.minimised)
            continue;
        // Side by side again for the next case.
        Trigger(frameWindow, FRAME_TILE);
    }
}

// The evaluation inspector of the worksheet worked on lies in front, where it covers no grid of
// its worksheet nor of the other one: after a click on the worksheet's title bar and after
// "nebeneinander".
TEST_F(TwoWorksheets, TheEvaluationInspectorLiesInFrontAndOverNoGrid)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo());
    Trigger(sheets[0], AB_BEWERTUNG_INSP_ITEM);
    int inspector = 0;
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && (inspector = Inspector(1, "Bewertungs-Inspektor")) != 0; }));
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        QMdiSubWindow* insp = Sub(inspector);
        ASSERT_NE(insp, nullptr);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && insp->isVisible(); })) << "the inspector is hidden";
        // In front: the frame shows the inspector wherever it lies.
        int hidden = 0;
        std::string under;
        for (int y = 4; y < insp->height(); y += 8)
            for (int x = 4; x < insp->width(); x += 8)
                if (WindowOf(At(insp, QPoint(x, y))) != inspector) {
                    ++hidden;
                    under = Title(WindowOf(At(insp, QPoint(x, y))));
                }
        EXPECT_EQ(hidden, 0) << "squares of the inspector below \"" << under << "\"";
        for (int s : sheets)
            for (int list : {AB_AKB_LIST, AB_SBP_LIST, AB_AZP_LIST}) {
                auto* grid = qobject_cast<ListView*>(renderer->ControlWidget(s, list));
                ASSERT_NE(grid, nullptr);
                const auto covered = CoveredBy(grid);
                EXPECT_EQ(covered.count("Bewertungs-Inspektor"), 0u)
                    << "list " << list << " of \"" << Title(s) << "\": " << covered.begin()->second << " squares under "
                    << covered.begin()->first;
            }
    };
    // The second worksheet worked on, then the first one brought forward by its title bar.
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[1]));
    ClickAt(top, TitleBarOf(Sub(sheets[0])));
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && ActiveChild() == sheets[0]; }));
    check("after a click on the worksheet's title bar");
    Trigger(frameWindow, FRAME_TILE);
    ClickAt(top, TitleBarOf(Sub(sheets[0])));
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && ActiveChild() == sheets[0]; }));
    check("after \"nebeneinander\"");
}

// While the second worksheet's plan is optimised, the first one (worked on meanwhile) shows its
// markers, its weekly figures and its evaluation inspector's values as before the search.
TEST_F(TwoWorksheets, AnotherWorksheetKeepsItsMarksDuringASearch)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo());
    // The sample rota breaks rules of rest (late then early): the marks are red.
    Trigger(sheets[0], AB_BEWERTUNG_INSP_ITEM);
    int inspector = 0;
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && (inspector = Inspector(1, "Bewertungs-Inspektor")) != 0; }));
    ListView* plan = Plan(sheets[0]);
    auto red = [](QColor c) { return c.red() >= 190 && c.green() <= 110 && c.blue() <= 110; };
    auto marks = [&] {
        const QImage image = plan->viewport()->grab().toImage();
        int n = 0;
        for (int y = plan->HeaderHeight(); y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += red(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const int wazColumn = 9;
    auto figures = [&] {
        std::string all;
        for (int64_t r = 1; r <= 3; ++r)
            all += plan->Look(r, wazColumn).text;
        return all;
    };
    auto inspectorWaz = [&] {
        auto* label = qobject_cast<QLabel*>(renderer->ControlWidget(inspector, BEWINSP_WAZ));
        return label ? label->text().trimmed().toStdString() : std::string();
    };
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[0]));
    int before = 0;
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && (before = marks()) > 20 && !figures().empty(); }))
        << "before the search: " << before << " red pixels, weekly figures \"" << figures() << "\"";
    const std::string wazBefore = inspectorWaz();
    ASSERT_FALSE(wazBefore.empty());

    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[1]));
    ASSERT_NO_FATAL_FAILURE(Optimise(sheets[1]));
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[0]));
    for (int look = 0; look < 3; ++look) {
        ASSERT_NE(WindowTitled("Berechnung läuft..."), 0) << "the search ended early";
        EXPECT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && marks() * 2 >= before; }))
            << "during the search: " << marks() << " red pixels, before " << before;
        EXPECT_FALSE(figures().empty()) << "the weekly figures are blank during the search";
        EXPECT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && InspectorsInSight("Bewertungs-Inspektor") == std::vector<int>{1}; }));
        EXPECT_EQ(inspectorWaz(), wazBefore);
    }
    CancelSearch();
    CloseMessages();
}

// Ctrl+P brings the project manager to the front from the grids of both worksheets and from an
// inspector.
TEST_F(TwoWorksheets, CtrlPReachesTheFrameFromEveryWindowInsideIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo());
    Trigger(sheets[0], AB_BEWERTUNG_INSP_ITEM);
    int inspector = 0;
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && (inspector = Inspector(1, "Bewertungs-Inspektor")) != 0; }));
    const std::function<void()> goes[] = {
        [&] { ClickIntoPlan(sheets[0]); },
        [&] { ClickIntoPlan(sheets[1]); },
        [&] {
            ClickIntoPlan(sheets[0]);
            auto* criteria = qobject_cast<ListView*>(renderer->ControlWidget(inspector, BEWINSP_TREE));
            ASSERT_NE(criteria, nullptr);
            ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && criteria->isVisible(); }));
            const QPoint at(criteria->ToViewport(40), criteria->RowTop(0) + criteria->LineHeight() / 2);
            ASSERT_TRUE(InSight(criteria->viewport(), at)) << "the criteria are not in sight";
            ClickAt(criteria->viewport(), at);
            ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && QApplication::focusWidget() == criteria; }));
        },
    };
    const char* names[] = {"the first worksheet's plan", "the second worksheet's plan", "the evaluation inspector"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NO_FATAL_FAILURE(goes[i]());
        ASSERT_NE(ActiveChild(), manager);
        QTest::keyClick(top->windowHandle(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && ActiveChild() == manager; }))
            << "the active window is \"" << Title(ActiveChild()) << "\"";
    }
}

// At 1280 x 800 with the project manager, two worksheets and the table inspector, "nebeneinander"
// lays every window inside the area and none over another; "überlappen" keeps their sizes.
TEST_F(TwoWorksheets, At1280x800TilingLaysNoWindowOverAnotherAndCascadingKeepsTheSizes)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo(QSize(1280, 800)));
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && !InspectorsInSight("Tabellen-Inspektor").empty(); }));
    Trigger(frameWindow, FRAME_TILE);
    ASSERT_TRUE(renderer->Settle());
    EXPECT_EQ(Overlaps(), "") << "after \"nebeneinander\"";
    EXPECT_EQ(OutsideTheArea(), "");
    // Every window keeps its least size, and every pane of both worksheets, laid out for the
    // window's new size, shows a row.
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->isVisible() && s->widget()) {
            EXPECT_TRUE(s->widget()->width() >= s->widget()->minimumWidth() && s->widget()->height() >= s->widget()->minimumHeight())
                << s->windowTitle().toStdString() << " " << PlaceText(s->geometry());
        }
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && PanesLaidOut(sheets[0]) && PanesLaidOut(sheets[1]); }));
    for (int sheet : sheets)
        for (int list : {AB_AKB_LIST, AB_SBP_LIST, AB_AZP_LIST})
            EXPECT_GE(qobject_cast<ListView*>(renderer->ControlWidget(sheet, list))->VisibleRows(), 1) << "list " << list;
    std::map<QMdiSubWindow*, QSize> sizes;
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->isVisible())
            sizes[s] = s->size();
    Trigger(frameWindow, FRAME_CASCADE);
    ASSERT_TRUE(renderer->Settle());
    for (auto [s, size] : sizes)
        EXPECT_EQ(s->size(), size) << s->windowTitle().toStdString() << " after \"überlappen\"";
}

// At 1280 x 800 the cost inspector shows all its rows and columns whole, its worksheet keeps a
// usable height, and that worksheet opened again has the height it had before the inspector came.
TEST_F(TwoWorksheets, At1280x800TheCostInspectorFitsAndLeavesNoSqueezeBehind)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwo(QSize(1280, 800)));
    // The planner works in one of them: the other one closed, the rest tiled (two worksheets one
    // below the other leave no room for the inspector's rows at this size).
    Sub(sheets[1])->close();
    ASSERT_TRUE(ProcessUntil([&] {
        renderer->Settle(100);
        Runtime::HostBaton b;
        return SheetNo(2).WIN == 0;
    }));
    Trigger(frameWindow, FRAME_TILE);
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && PanesLaidOut(sheets[0]); }));
    ASSERT_NO_FATAL_FAILURE(ClickIntoPlan(sheets[0]));
    QMdiSubWindow* sheet = Sub(sheets[0]);
    const int heightBefore = sheet->height();
    Trigger(sheets[0], AB_OEKO_INSP_ITEM);
    int oeko = 0;
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && (oeko = Inspector(1, "Ökonomie-Inspektor")) != 0; }));
    auto* costs = qobject_cast<ListView*>(renderer->ControlWidget(oeko, OEKO_LIST));
    ASSERT_NE(costs, nullptr);
    ASSERT_TRUE(ProcessUntil([&] {
        return renderer->Settle(100) && costs->isVisible() && costs->RowCount() >= 4 && PanesLaidOut(sheets[0]);
    }));
    EXPECT_GE(costs->VisibleRows(), costs->RowCount()) << "rows: " << costs->RowCount();
    int columns = 0;
    {
        Runtime::HostBaton b;
        while (PropertyGet(oeko, OEKO_LIST, Prop::ColumnExists, columns + 1).Bool())
            ++columns;
    }
    // The last column with a header (a narrow end column follows it) ends inside the list.
    int lastRight = 0;
    {
        Runtime::HostBaton b;
        const int width = int(PropertyGet(oeko, OEKO_LIST, Prop::ColumnWidth, columns - 1).Int());
        lastRight = costs->ColumnLeft(columns - 1) + costs->ToViewport(width);
    }
    EXPECT_GE(costs->ColumnLeft(columns - 1), 0) << "scrolled out";
    EXPECT_LE(lastRight, costs->viewport()->width()) << columns << " columns, the inspector at " << PlaceText(Sub(oeko)->geometry());
    // Every header shows whole.
    for (int c = 1; c < columns; ++c) {
        std::string header;
        int width = 0;
        {
            Runtime::HostBaton b;
            header = PropertyGet(oeko, OEKO_LIST, Prop::ColumnHeader, c).Str();
            width = int(PropertyGet(oeko, OEKO_LIST, Prop::ColumnWidth, c).Int());
        }
        EXPECT_LE(costs->fontMetrics().horizontalAdvance(QString::fromStdString(header)) + 4, costs->ToViewport(width))
            << "header \"" << header << "\" is cut";
    }
    // The worksheet keeps at least its panes' least heights.
    QWidget* client = renderer->View(sheets[0])->Client();
    EXPECT_GE(client->height(), client->minimumSizeHint().height()) << "the worksheet's client is squeezed";
    for (int list : {AB_AKB_LIST, AB_SBP_LIST, AB_AZP_LIST}) {
        auto* grid = qobject_cast<ListView*>(renderer->ControlWidget(sheets[0], list));
        EXPECT_GE(grid->VisibleRows(), 2) << "list " << list;
    }
    EXPECT_TRUE(Sub(oeko)->geometry().intersected(sheet->geometry()).isEmpty()) << "the inspector lies over its worksheet";

    // Closed and opened again, the worksheet has its height of before.
    Trigger(sheets[0], AB_OEKO_INSP_ITEM);
    sheet->close();
    ASSERT_TRUE(ProcessUntil([&] {
        renderer->Settle(100);
        Runtime::HostBaton b;
        return SheetNo(1).WIN == 0;
    }));
    QPoint at;
    ASSERT_TRUE(TreeRowInSight(3, at));
    ClickAt(top, at);
    ASSERT_TRUE(renderer->Settle());
    QTest::keyClick(top->windowHandle(), Qt::Key_Return);
    int again = 0;
    ASSERT_TRUE(ProcessUntil([&] {
        renderer->Settle(100);
        Runtime::HostBaton b;
        again = SheetNo(1).WIN;
        return again != 0 && renderer->WindowWidget(again) != nullptr;
    }));
    CloseMessages(5000);
    EXPECT_NEAR(Sub(again)->height(), heightBefore, 8) << "the squeezed height was kept";
}

} // namespace

