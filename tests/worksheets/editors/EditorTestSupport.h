/*
 * Runs a headless worksheet window with the staff demand, shift demand and working-time plan
 * editors bound to three lists, and a fake owner that counts notices and undo steps and records
 * the commands the editors hand on. EditorFixture defines four shift types, builds the
 * working-time plan from letter texts and reads it back the same way. Plan must come before Open,
 * because Open initialises each stored part and stores its state as the first step before the
 * window starts; after that the data is touched only inside OnWindow or under a HostBaton.
 * TearDown closes the window before releasing the stored parts, and releases them only if Open
 * finished.
 */
#pragma once
// The three plan editors on their real grids in one window, as a worksheet window holds them, with
// a small worksheet of their own: shift types, staff demand, shift demand and working-time plan in
// a project working copy, the notices counted and every edit's undo step stored.
#include "tests/plans/PlanTestSupport.h"

#include "assessment/evaluation/KriterienChecker.h"
#include "core/store/Files.h"
#include "core/store/Savable.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"
#include "worksheets/editors/AKBEditor.h"
#include "worksheets/editors/AZPEditor.h"
#include "worksheets/editors/SBPEditor.h"
#include "worksheets/editors/StdEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace editortest {

using namespace plantest;

// List controls of the window.
constexpr int AKB_LIST = 1;
// Ids 1 to 3 follow the order in which PaneWindow::Main adds the lists; Focus reads control 0, the
// window itself.
constexpr int SBP_LIST = 2;
constexpr int AZP_LIST = 3;

// Owner of the three editors: it hands out weeks, group strength, shift types and checker, counts
// every notice and stored step, and records commands by name instead of running them.
class FakeWorksheet : public IEditorOwner {
public:
    FakeWorksheet()
    {
        // The shift types report to this sheet, and the shift demand plan and working-time plan
        // read the same types.
        types.SetArbeitsblatt(this);
        sbp.SetSchichttypen(&types);
        sbp.SetSchichtgruppenstaerke(1);
        azp.SetSchichttypen(&types, 0);
    }

    // IPlanOwner
    void OnSchichttypenChanged() override
    {
        ++typeNotices;
        sbp.SyncSchichttypen();
    }
    bool GetLageDefinitions(NACHTSCHICHT&, FRUEHSCHICHT&, TAGSCHICHT&) override { return false; }

    // IEditorOwner
    uint8_t GetTyp() const override { return typ; }
    int32_t GetBezugsrahmen() const override { return weeks; }
    int32_t GetSchichtgruppenstaerke() const override { return strength; }
    // With keep, the stored weeks stay as they are, but the current value still goes to every
    // bound editor; empty slots are skipped.
    void SetBezugsrahmen(int32_t w, bool keep) override
    {
        if (!keep)
            weeks = w;
        for (CPlanEditor* e : editors)
            if (e)
                e->SetBezugsrahmen(weeks);
    }
    void SetSchichtgruppenstaerke(int32_t s, bool keep) override
    {
        // The same rule applies to the group strength, which only the shift demand plan receives.
        if (!keep)
            strength = s;
        sbp.SetSchichtgruppenstaerke(uint16_t(strength));
    }
    CSchichttypen& GetSchichttypen() override { return types; }
    CKriterienChecker& GetChecker() override { return checker; }
    // Counts every request, even one whose store fails, and returns true only for STORE_DONE.
    bool StoreEditStep(ISavable& part) override
    {
        ++steps;
        return part.StoreStep() == STORE_DONE;
    }
    void OnAZPChanged() override { ++azpNotices; }
    void OnSBPChanged(bool) override { ++sbpNotices; }
    void OnAKBChanged(bool) override { ++akbNotices; }
    void OnFlexChanged() override {}
    // Commands are only recorded, so tests can check which one a menu item or double click asked
    // for.
    void EditSchichttypen() override { commands.push_back("Schichttypen"); }
    void GenerateAZP() override { commands.push_back("GenerateAZP"); }
    void OptimizeAZP() override { commands.push_back("OptimizeAZP"); }
    void ShowPlanQuality() override { commands.push_back("ShowPlanQuality"); }
    void GenerateSBP() override { commands.push_back("GenerateSBP"); }
    void ComputeSBPFromAZP() override { commands.push_back("ComputeSBPFromAZP"); }
    void ComputeAKBFromSBP() override { commands.push_back("ComputeAKBFromSBP"); }

    // Read by the bind when the window starts, so a change must come before Open; the flex test
    // sets 2.
    uint8_t typ = 1;
    // Plan overwrites this from the length of the rows.
    int32_t weeks = 1;
    int32_t strength = 1;
    CSchichttypen types;
    CAKBData akb;
    CSBPData sbp;
    CAZPData azp;
    CKriterienChecker checker;
    // The staff demand, shift demand and working-time plan editors while the window runs.
    CPlanEditor* editors[3] = {};
    CAZPEditor* azpEditor = nullptr;
    // Never reset during a test, so tests compare values from before and after.
    int steps = 0, azpNotices = 0, sbpNotices = 0, akbNotices = 0, typeNotices = 0;
    std::vector<std::string> commands;
};

// The window: the staff demand, shift demand and working-time plan lists one below the other.
struct PaneWindow {
    // Set by the fixture before the driver starts Main; bind runs once the window is open, release
    // after the event loop ends.
    static inline FakeWorksheet* sheet = nullptr;
    static inline std::function<void(int window)> bind;
    static inline std::function<void()> release;
    static void Main()
    {
        WindowDesc d;
        d.title = "Arbeitsblatt";
        d.w = 900;
        d.h = 560;
        d.Add(Ctl::List("40L|").At(0, 0, 900, 180));
        d.Add(Ctl::List("40L|").At(0, 190, 900, 150));
        d.Add(Ctl::List("40L|").At(0, 350, 900, 200));
        const int w = WindowCreate(d);
        WindowOpen(w);
        if (bind)
            bind(w);
        // Each event goes to every bound editor in turn.
        while (WindowAccept(w)) {
            const int event = EventCurrent();
            for (CPlanEditor* e : sheet->editors)
                if (e)
                    e->OnEvent(event);
        }
        // release runs before WindowClose, while the window and its lists still exist.
        if (release)
            release();
        WindowClose(w);
    }
};

// Shift types by letter: F Früh, S Spät, N Nacht, X Frei (a free shift).
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shift type form works on this temporary file in the test store.
        TMPSCHICHT.SetName(store.dir + "/schichttypen.tmp");
        // Begin and end are minutes of the day: F runs from 360 to 840 (6:00 to 14:00), N from
        // 22:00 over midnight to 6:00, and X covers the whole day as a free shift.
        Define('F', Shift("F", 6 * 60, 14 * 60), "Früh");
        Define('S', Shift("S", 14 * 60, 22 * 60), "Spät");
        Define('N', Shift("N", 22 * 60, 6 * 60), "Nacht");
        Define('X', Shift("X", 0, 24 * 60, {}, ART_FREISCHICHT), "Frei");
        // The shift demand plan gets its rows only once the types exist.
        sheet.sbp.SyncSchichttypen();
        sheet.editors[0] = &akbEditor;
        sheet.editors[1] = &sbpEditor;
        sheet.editors[2] = &azpEditor;
        sheet.azpEditor = &azpEditor;
        // Binding happens inside Main once the lists exist; the working-time plan editor also gets
        // the window and sheet.typ as read at that moment.
        PaneWindow::bind = [this](int window) {
            akbEditor.Init(sheet, sheet.akb, AKB_LIST);
            sbpEditor.Init(sheet, sheet.sbp, SBP_LIST);
            azpEditor.Bind(AZP_LIST, sheet.azp, sheet, window, sheet.typ);
        };
        PaneWindow::release = [this] {
            akbEditor.Release();
            sbpEditor.Release();
            azpEditor.Release();
        };
        // The clipboards are static and outlive a test, so each test starts with them empty.
        CAZPEditor::Clipboard() = {};
        CAKBEditor::Clipboard().clear();
        CSBPEditor::Clipboard() = {};
    }
    void TearDown() override
    {
        // Drops the shift type form callback, which may capture a test's locals.
        CSchichttypen::SetWindows({}, {});
        // The window goes first, so its release has run before the parts are released.
        if (w) {
            driver.Close(w);
            driver.WaitEnd();
        }
        if (bound)
            for (ISavable* s : Parts())
                s->Release(store.files);
    }
    void Define(char letter, CSchicht s, const std::string& name)
    {
        s.BEZEICHNUNG = name;
        // The id that Add gives the type is kept under its letter for Plan and Rows.
        ids[letter] = Add(sheet.types, s);
    }
    std::vector<ISavable*> Parts()
    {
        return {&sheet.types.GetSavable(), &sheet.akb.GetSavable(), &sheet.sbp.GetSavable(),
                &sheet.azp.GetSavable()};
    }

    // The working-time plan from one text per group ('.' a free day), weeks from its length; every
    // part is stored once, so that each edit's step can be undone.
    void Plan(const std::vector<std::string>& rows)
    {
        // Days come from the first text, and every text must be as long; an empty list gives one
        // week with no groups.
        const uint32_t days = rows.empty() ? 7 : uint32_t(rows[0].size());
        // Integer division: 14 letters give 2 weeks, 10 letters give 1.
        sheet.weeks = int32_t(days / 7);
        sheet.azp.SetGroupCount(uint32_t(rows.size()));
        sheet.azp.SetBezugsrahmen(uint16_t(sheet.weeks));
        sheet.sbp.SetBezugsrahmen(uint16_t(sheet.weeks));
        sheet.akb.SetBezugsrahmen(uint16_t(sheet.weeks));
        for (uint32_t g = 1; g <= rows.size(); ++g)
            for (uint32_t d = 1; d <= days; ++d) {
                const char c = rows[g - 1][d - 1];
                // '.' is id 0, a free day; a letter without a defined type throws through ids.at.
                sheet.azp.SetCell(d, g, c == '.' ? 0 : ids.at(c));
            }
    }
    void Open()
    {
        for (ISavable* s : Parts()) {
            // A failed ASSERT returns from Open before bound is set, so TearDown skips the
            // release.
            ASSERT_EQ(s->Init(store.files, nullptr), STORE_DONE);
            // This step is the baseline that undo returns to.
            ASSERT_EQ(s->StoreStep(), STORE_DONE);
        }
        bound = true;
        PaneWindow::sheet = &sheet;
        // Main runs the window, and w is then found by its title.
        driver.Start(PaneWindow::Main);
        w = driver.Window("Arbeitsblatt");
    }
    // The plan as letters, one text per group; '?' for an id without a letter.
    std::vector<std::string> Rows()
    {
        Runtime::HostBaton baton;
        std::vector<std::string> out;
        for (uint32_t g = 1; g <= sheet.azp.CountGroups(); ++g) {
            std::string row;
            for (uint32_t d = 1; d <= sheet.azp.CountDays(); ++d) {
                const uint32_t id = sheet.azp.GetCell(d, g);
                // Zero gives '.', and any id not among the letters stays '?', as a pasted unknown
                // type shows.
                char c = id == 0 ? '.' : '?';
                for (const auto& [letter, known] : ids)
                    if (known == id)
                        c = letter;
                row += c;
            }
            out.push_back(row);
        }
        return out;
    }
    template <class F> void OnWindow(F f)
    {
        {
            // The baton is held only while f runs and is released before waiting for the window to
            // go idle.
            Runtime::HostBaton baton;
            f();
        }
        driver.WaitIdle();
    }
    int Focus() { return int(driver.Property(w, 0, Prop::Focus, 0).Int()); }
    void Mouse(int list, WindowMessage::Kind kind, int x, int y, int button = Key::MOUSE_LEFT, bool held = false)
    {
        // held marks a move with the button down, as Drag needs.
        WindowMessage m;
        m.kind = kind;
        m.x = x;
        m.y = y;
        m.button = button;
        m.buttonHeld = held;
        driver.Mouse(w, list, m);
    }
    // The x of a list column's middle and the y of a row's middle, from the list's model.
    int X(int list, int column)
    {
        // For example, a column at x 100 with width 40 gives 120.
        return int(driver.Property(w, list, Prop::ColumnX, column).Int() +
                   driver.Property(w, list, Prop::ColumnWidth, column).Int() / 2);
    }
    int Y(int list, int row)
    {
        Runtime::HostBaton baton;
        const WindowModel* m = WindowFind(w);
        const ListGeometry& geo = m->Find(list)->geometry;
        return geo.headerHeight + (row - 1) * geo.lineHeight + geo.lineHeight / 2;
    }
    void Drag(int list, int fromColumn, int fromRow, int toColumn, int toRow)
    {
        using K = WindowMessage::Kind;
        // Press, move with the button held and release; the move itself carries no button.
        Mouse(list, K::MouseDown, X(list, fromColumn), Y(list, fromRow));
        Mouse(list, K::MouseMove, X(list, toColumn), Y(list, toRow), 0, true);
        Mouse(list, K::MouseUp, X(list, toColumn), Y(list, toRow));
    }
    void RightClick(int list, int column, int row)
    {
        using K = WindowMessage::Kind;
        // Both down and up use the right button.
        Mouse(list, K::MouseDown, X(list, column), Y(list, row), Key::MOUSE_RIGHT);
        Mouse(list, K::MouseUp, X(list, column), Y(list, row), Key::MOUSE_RIGHT);
    }

    ProjectStore store;
    FakeWorksheet sheet;
    CAKBEditor akbEditor;
    CSBPEditor sbpEditor;
    CAZPEditor azpEditor;
    // Filled by Define in SetUp; Plan and Rows map letters through it.
    std::map<char, uint32_t> ids;
    HeadlessDriver driver;
    int w = 0;
    // Set only once Open has initialised every part.
    bool bound = false;
};

} // namespace editortest
