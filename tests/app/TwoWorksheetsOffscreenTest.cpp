// Two worksheets side by side in the real program (offscreen), worked on with the mouse and keys
// sent to the top-level window: the inspectors shown are those of the worksheet worked on; while
// one worksheet's plan is optimised the other one takes what is typed into it; the window the
// planner went to stays in front when the search's messages are closed; Ctrl+Tab lays no
// inspector over the grid worked in.
#include "app/SampleShifts.h"
#include "core/frame/Frame.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"
#include "worksheets/ArbeitsblattWindow.h"
#include "worksheets/inspectors/InspektorWindow.h"

#include "../platform/qt/QtTestSupport.h"
#include "RealProgramSupport.h"
#include "TopWindowInput.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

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
    // the project tree (its row chosen, then Enter), in a frame with room for both, side by side.
    void OpenTwo()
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
        top = renderer->WindowWidget(frameWindow)->window();
        area = top->findChild<QMdiArea*>();
        ASSERT_NE(area, nullptr);
        top->resize(1800, 1200);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && top->size() == QSize(1800, 1200); }));
        Trigger(frameWindow, FRAME_TILE);
    }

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
            if (active == sheets[size_t(i - 1)])
                EXPECT_TRUE(ProcessUntil([&] {
                    return renderer->Settle(100) && InspectorsInSight("Bewertungs-Inspektor") == std::vector<int>{i};
                }));
    }
}

} // namespace

