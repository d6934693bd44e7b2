/*
 * Tests the window runtime without a screen. In each test, driver.Start runs a program thread that
 * builds a WindowDesc and loops on WindowAccept, while the test thread acts on windows through
 * HeadlessDriver and checks use variables, properties and the events recorded in `seen`. Lambdas
 * given to Start capture nothing, so they share data with the test through namespace globals and
 * static locals. Each test follows the same order: Start, driver.Window for the opened window,
 * actions and checks, then closing every window so that WaitEnd returns.
 */
#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One recorded event: its code and the number of the control it concerns; operator== and
// operator<< let gtest compare whole vectors and print a mismatch with the code in hex.
struct Seen {
    int code, control;
    bool operator==(const Seen& o) const { return code == o.code && control == o.control; }
};
std::ostream& operator<<(std::ostream& o, const Seen& s) { return o << std::hex << s.code << std::dec << "/" << s.control; }

// Namespace-level so that captureless lambdas and RunWindow can fill it; cleared in SetUp and at
// the top of every loop case, and read by the test only after a driver call has returned.
std::vector<Seen> seen;   // written by the baton holder only

// Runs a window on thread 1: `handle` sees every event except the opening; returning true skips
// the default handling.
void RunWindow(const WindowDesc& desc, std::function<bool()> handle = {})
{
    int w = WindowCreate(desc);
    WindowOpen(w);
    // EVENT_OPEN_WINDOW is dropped so that expected sequences start with the first event caused by
    // the test.
    while (WindowAccept(w)) {
        if (EventCurrent() == EVENT_OPEN_WINDOW)
            continue;
        seen.push_back({EventCurrent(), EventControl()});
        // The event is recorded before the handler runs, so `seen` also holds the events whose
        // default the handler skips.
        if (handle && handle())
            EventSkipDefault();
    }
    WindowClose(w);
}

class WindowTest : public ::testing::Test {
protected:
    // `seen` is global and outlives each test, so it must be emptied here or sequences would run
    // on from the previous test.
    void SetUp() override { seen.clear(); }
    HeadlessDriver driver;
};

TEST_F(WindowTest, ControlsAreNumberedInDeclarationOrderAfterTheLastNumberGiven)
{
    // Static so that the captureless lambda can fill it and the test can read it after WaitEnd.
    static std::vector<int> ids;
    driver.Start([] {
        WindowDesc d;
        d.title = "Nummern";
        // Id(10) restarts the numbering: "eins" is 1, the entry 10 and "elf" 11. Nested controls
        // continue in declaration order after their parent: sheet 12, tab 13, its entry 14,
        // menubar 15, menu 16, item 17, separator 18.
        d.Add(Ctl::Button("eins"))
            .Add(Ctl::Entry().Id(10))
            .Add(Ctl::Button("elf"))
            .Add(Ctl::Sheet().Add(Ctl::Tab("Karte").Add(Ctl::Entry().Name("?FELD"))))
            .Add(Ctl::Menubar().Add(Ctl::Menu("&Datei").Add(Ctl::Item("&Öffnen")).Add(Ctl::Separator())));
        // The window is created but never opened, so the numbers are already fixed by
        // WindowCreate.
        int w = WindowCreate(d);
        ids.clear();
        // Each value is id * 100 + parent. For example 1413 is control 14 inside control 13, and
        // 1000 is control 10 at the top level with parent 0.
        for (auto& c : WindowFind(w)->controls)
            ids.push_back(c.id * 100 + c.parent);
        WindowClose(w);
    });
    driver.WaitEnd();
    // id * 100 + parent
    EXPECT_EQ(ids, (std::vector<int>{100, 1000, 1100, 1200, 1312, 1413, 1500, 1615, 1716, 1816}));
}

TEST_F(WindowTest, TypedTextPassesThroughThePictureIntoTheUseVariable)
{
    struct Case {
        const char* picture;
        const char* typed;
        bool accepted;
        const char* value;      // the use variable afterwards
        const char* screen;     // the screen text afterwards
    };
    // A rejected entry leaves the use variable at the 7 set below, while the screen keeps what was
    // typed ("4x2").
    const Case cases[] = {
        {"@n3", "42", true, "42", "42"},
        {"@n3", "4x2", false, "7", "4x2"},
        {"@T7", "7:30", true, "2700001", "07:30"},
        {"@D17", "01.01.1801", true, "4", "01.01.1801"},
        {"@s5", "Früh", true, "Früh", "Früh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.typed);
        // These statics outlive the loop and are reset for each case, so the program thread of the
        // current case sees its own case and fresh values.
        static std::string text;
        static long number;
        static const Case* current;
        current = &c;
        text = "alt";
        number = 7;
        seen.clear();
        driver.Start([] {
            WindowDesc d;
            d.title = "Eingabe";
            ControlDesc e = Ctl::Entry(current->picture);
            // Only the string picture is bound to `text`; every other picture writes into the long
            // `number`.
            if (std::string(current->picture) == "@s5")
                e.Use(UseVar(text));
            else
                e.Use(UseVar(number));
            d.Add(e).Add(Ctl::Button("OK").Std(StdAction::Close));
            RunWindow(d);
        });
        int w = driver.Window("Eingabe");
        driver.Type(w, 1, c.typed);
        std::string value = std::string(c.picture) == "@s5" ? text : std::to_string(number);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(driver.Text(w, 1), c.screen);
        // The entry is control 1, so its last event must be Accepted or Rejected for control 1.
        EXPECT_EQ(seen.back(), (Seen{c.accepted ? EVENT_ACCEPTED : EVENT_REJECTED, 1}));
        // The OK button's StdAction::Close ends RunWindow, so WaitEnd returns before the next case
        // starts its own thread.
        driver.Press(w, "OK");
        driver.WaitEnd();
    }
}

TEST_F(WindowTest, CloseWindowEndsTheLoopUnlessTheDefaultIsSkipped)
{
    static int refusals = 0;
    refusals = 0;
    driver.Start([] {
        WindowDesc d;
        d.title = "Zäh";
        // The handler refuses only the first close: ++refusals is 1 and it returns true, which
        // skips the default. The second close makes it 2 and returns false, so the window closes.
        RunWindow(d, [] { return EventCurrent() == EVENT_CLOSE_WINDOW && ++refusals == 1; });
    });
    int w = driver.Window("Zäh");
    driver.Close(w);
    // After the refused close the window still exists.
    EXPECT_NE(driver.FindWindow("Zäh"), 0);
    driver.Close(w);
    driver.WaitEnd();
    EXPECT_EQ(refusals, 2);
}

TEST_F(WindowTest, EscapeClosesADialogUnlessSomethingAlertedIt)
{
    struct Case {
        const char* name;
        WindowKind kind;
        bool alerted;       // Escape is an alert key of the window
        int control;        // where the key is pressed: 0 the window, 1 an entry, 2 a list
        bool closes;
    };
    const Case cases[] = {
        {"Dialog", WindowKind::Window, false, 0, true},
        {"Dialog, Eingabefeld", WindowKind::Window, false, 1, true},
        {"Dialog, Liste", WindowKind::Window, false, 2, true},
        {"Dialog mit Esc als Alarmtaste", WindowKind::Window, true, 1, false},
        {"Rahmen", WindowKind::MdiFrame, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static const Case* current;
        current = &c;
        seen.clear();
        driver.Start([] {
            WindowDesc d;
            d.title = "Esc";
            d.kind = current->kind;
            if (current->alerted)
                d.alertKeys = {Key::ESC};
            // The entry becomes control 1 and the list control 2, matching the `control` numbers
            // in the cases.
            d.Add(Ctl::Entry()).Add(Ctl::List("40L|").At(0, 20, 40, 40));
            RunWindow(d);
        });
        int w = driver.Window("Esc");
        driver.Key(w, c.control, Key::ESC);
        // FindWindow returns 0 once the window is gone.
        EXPECT_EQ(driver.FindWindow("Esc") == 0, c.closes);
        if (c.alerted) {
            // An alerted Escape reaches the program as a single alert-key event for the control
            // where it was pressed, and nothing else.
            EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ALERT_KEY, c.control}}));
        }
        if (!c.closes)
            driver.Close(w);
        driver.WaitEnd();
    }
}

TEST_F(WindowTest, AcceptAllPassVisitsValueControlsInOrderAndStopsAtASelect)
{
    // These statics are reached by the captureless lambdas; `stopAtSecond` selects the variant for
    // the current loop case.
    static bool stopAtSecond = false;
    static std::string a, b, c, art;
    static long n = 0, row = 0;
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        stopAtSecond = stop;
        seen.clear();
        driver.Start([] {
            WindowDesc d;
            d.title = "Alle";
            d.Add(Ctl::Entry("@s10").Use(UseVar(a)))                       // 1
                .Add(Ctl::Sheet()                                          // 2
                         .Add(Ctl::Tab("eins").Add(Ctl::Entry("@s10").Use(UseVar(b))))   // 3, 4
                         .Add(Ctl::Tab("zwei").Add(Ctl::Spin("@n3", 1, 8).Use(UseVar(n))))) // 5, 6
                .Add(Ctl::Entry("@s10").Use(UseVar(c)).Disabled())        // 7
                .Add(Ctl::Button("OK"))                                    // 8
                .Add(Ctl::Option("Art").Use(UseVar(art))                   // 9
                         .Add(Ctl::Radio("normal", "n")).Add(Ctl::Radio("frei", "f")))  // 10, 11
                .Add(Ctl::List("40L|").Use(UseVar(row)).At(0, 60, 40, 40));           // 12
            // Pressing OK (control 8) starts WindowAcceptAll. In the stop variant, accepting
            // control 4 selects that same control, which ends the pass. When the pass runs to its
            // end, EVENT_COMPLETED arrives and the handler posts a close.
            RunWindow(d, [] {
                if (EventAccepted() == 8)
                    WindowAcceptAll();
                if (stopAtSecond && EventAccepted() == 4)
                    ControlSelect(4);
                if (EventCurrent() == EVENT_COMPLETED)
                    EventPost(EVENT_CLOSE_WINDOW);
                return false;
            });
        });
        int w = driver.Window("Alle");
        driver.Press(w, "OK");
        if (stop) {
            // The pass stopped at control 4: its Accepted is followed by a Selected, and no
            // Completed arrives.
            EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ACCEPTED, 8}, {EVENT_ACCEPTED, 1}, {EVENT_ACCEPTED, 4},
                                               {EVENT_SELECTED, 4}}));
            // A stopped pass no longer shows as running on the window.
            EXPECT_EQ(driver.Property(w, 0, Prop::AcceptAll).Int(), 0);
            // Without EVENT_COMPLETED no close was posted, so the test closes the window itself.
            driver.Close(w);
        } else {
            // The spin on the tab that is not shown is accepted too; the disabled entry is not. The
            // option is accepted for its radios; the list is not: its Accepted would be a command.
            EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ACCEPTED, 8}, {EVENT_ACCEPTED, 1}, {EVENT_ACCEPTED, 4},
                                               {EVENT_ACCEPTED, 6}, {EVENT_ACCEPTED, 9}, {EVENT_COMPLETED, 0},
                                               {EVENT_CLOSE_WINDOW, 0}}));
        }
        driver.WaitEnd();
    }
}

TEST_F(WindowTest, AWindowUnderADialogOfItsThreadTakesNoInput)
{
    driver.Start([] {
        WindowDesc d;
        d.title = "Haupt";
        d.Add(Ctl::Button("Dialog"));
        // The dialog's RunWindow runs inside the main window's handler on the same thread, so the
        // main loop waits until the dialog's loop returns.
        RunWindow(d, [] {
            if (EventAccepted() == 1) {
                WindowDesc dlg;
                dlg.title = "Dialog";
                dlg.Add(Ctl::Button("Schließen").Std(StdAction::Close));
                RunWindow(dlg);
            }
            return false;
        });
    });
    int main = driver.Window("Haupt");
    driver.Press(main, "Dialog");
    int dlg = driver.Window("Dialog");
    // While the dialog is open, input to the main window is refused and the driver throws.
    EXPECT_THROW(driver.Press(main, "Dialog"), DriverError);
    driver.Press(dlg, "Schließen");
    EXPECT_EQ(driver.FindWindow("Dialog"), 0);
    // With the dialog gone, the main window's loop is running again and can be closed.
    driver.Close(main);
    driver.WaitEnd();
}

TEST_F(WindowTest, ACloseMeantForAWindowUnderADialogWaitsUntilTheDialogHasGone)
{
    static int mainWindow = 0;
    driver.Start([] {
        WindowDesc d;
        d.title = "Haupt";
        d.Add(Ctl::Button("Dialog"));
        mainWindow = WindowCreate(d);
        WindowOpen(mainWindow);
        // This loop records every event, including the opening; only the last one is checked.
        while (WindowAccept(mainWindow)) {
            seen.push_back({EventCurrent(), EventControl()});
            if (EventAccepted() == 1) {
                WindowDesc dlg;
                dlg.title = "Dialog";
                dlg.Add(Ctl::Button("Schließen").Std(StdAction::Close));
                RunWindow(dlg);
            }
        }
        WindowClose(mainWindow);
    });
    int main = driver.Window("Haupt");
    driver.Press(main, "Dialog");
    int dlg = driver.Window("Dialog");
    {
        // Another thread asks the main window to close while the dialog is open.
        Runtime::HostBaton b;
        Event e;
        e.code = EVENT_CLOSE_WINDOW;
        e.window = main;
        EventPost(e, 1);
    }
    // WaitIdle lets the program thread handle what it can. Both windows still existing shows that
    // the close is held back and the dialog is not closed by it.
    driver.WaitIdle();
    EXPECT_NE(driver.FindWindow("Dialog"), 0);     // the dialog is not closed by it
    EXPECT_NE(driver.FindWindow("Haupt"), 0);
    driver.Press(dlg, "Schließen");
    driver.WaitEnd();                               // then the main window got its close and ended
    // Once the dialog is gone, the held close reaches the main loop as its last event and ends it.
    EXPECT_EQ(seen.back(), (Seen{EVENT_CLOSE_WINDOW, 0}));
}

TEST_F(WindowTest, AWindowUnderADialogDoesNotTick)
{
    static int mainTicks = 0, dialogTimers = 0;
    mainTicks = dialogTimers = 0;
    driver.Start([] {
        WindowDesc d;
        d.title = "Uhr";
        // With a timer of 5, AdvanceTime(10) gives two ticks: one every 5 units.
        d.timer = 5;
        d.Add(Ctl::Button("Dialog"));
        int w = WindowCreate(d);
        WindowOpen(w);
        while (WindowAccept(w)) {
            if (EventCurrent() == EVENT_TIMER)
                ++mainTicks;
            if (EventAccepted() == 1) {
                WindowDesc dlg;
                dlg.title = "Dialog";
                // The dialog is given no timer, so any EVENT_TIMER counted here could only come
                // from the main window's timer.
                int v = WindowCreate(dlg);
                WindowOpen(v);
                while (WindowAccept(v))
                    if (EventCurrent() == EVENT_TIMER)
                        ++dialogTimers;
                WindowClose(v);
            }
        }
        WindowClose(w);
    });
    int w = driver.Window("Uhr");
    driver.AdvanceTime(10);
    EXPECT_EQ(mainTicks, 2);
    driver.Press(w, "Dialog");
    driver.AdvanceTime(50);
    EXPECT_EQ(dialogTimers, 0);
    driver.Close(driver.Window("Dialog"));
    driver.AdvanceTime(10);
    // The count goes from 2 to 4 only through the last 10 units; the 50 units spent under the
    // dialog added no ticks.
    EXPECT_EQ(mainTicks, 4);
    driver.Close(w);
    driver.WaitEnd();
}

TEST_F(WindowTest, HiddenDisabledAndOffTabControlsRefuseInput)
{
    driver.Start([] {
        WindowDesc d;
        d.title = "Sperren";
        // Numbering: a 1, b 2, group 3, c 4 inside it, sheet 5, tab "eins" 6, tab "zwei" 7, d 8.
        // Button c is refused because its group is disabled, and d because its tab is not shown.
        d.Add(Ctl::Button("a").Hidden())
            .Add(Ctl::Button("b").Disabled())
            .Add(Ctl::Group("g").Disabled().Add(Ctl::Button("c")))
            .Add(Ctl::Sheet().Add(Ctl::Tab("eins")).Add(Ctl::Tab("zwei").Add(Ctl::Button("d"))));
        RunWindow(d);
    });
    int w = driver.Window("Sperren");
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_THROW(driver.Press(w, name), DriverError) << name;
    // Choosing tab "zwei" shows it. The sheet (5) reports the new selection, and after that d (8)
    // accepts the press.
    driver.Choose(w, driver.Control(w, "zwei"));
    driver.Press(w, "d");
    EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_NEW_SELECTION, 5}, {EVENT_ACCEPTED, 8}}));
    driver.Close(w);
    driver.WaitEnd();
}

TEST_F(WindowTest, CheckOptionDropListAndMenuItemsWriteTheirUseVariables)
{
    static long check = 0, option = 0, zoomChecked = 0;
    static std::string drop;
    driver.Start([] {
        WindowDesc d;
        d.title = "Werte";
        // The marked numbers explain the expectations below. Choose(w, 4) picks the second radio,
        // so the option's variable becomes 2 and the Accepted event comes from the option (2), not
        // from the radio. ChooseRow(w, 5, 2) picks "Di", so rows count from 1.
        d.Add(Ctl::Check("Haken").Use(UseVar(check)))                                         // 1
            .Add(Ctl::Option("Art").Use(UseVar(option)).Add(Ctl::Radio("normal")).Add(Ctl::Radio("frei"))) // 2-4
            .Add(Ctl::DropList().From({"Mo", "Di", "Mi"}).Use(UseVar(drop)))                    // 5
            .Add(Ctl::Menubar().Add(Ctl::Menu("&Ansicht").Add(Ctl::CheckItem("&Zoom").Use(UseVar(zoomChecked))))); // 6-8
        RunWindow(d);
    });
    int w = driver.Window("Werte");
    driver.Check(w, 1, true);
    driver.Choose(w, 4);
    driver.ChooseRow(w, 5, 2);
    driver.ChooseMenu(w, "Ansicht|Zoom");
    EXPECT_EQ(check, 1);
    EXPECT_EQ(option, 2);
    EXPECT_EQ(drop, "Di");
    EXPECT_EQ(zoomChecked, 1);
    // The drop list reports a new selection and then an Accepted; the menu item reports as its own
    // control 8.
    EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ACCEPTED, 1}, {EVENT_ACCEPTED, 2}, {EVENT_NEW_SELECTION, 5},
                                       {EVENT_ACCEPTED, 5}, {EVENT_ACCEPTED, 8}}));
    driver.Close(w);
    driver.WaitEnd();
}

// ---- lists ----------------------------------------------------------------------------------

class RecordingHook : public ListHook {
public:
    // Logs each message before the runtime handles it. On Paint it draws into list control 1.
    // Returning `swallow` as true takes the message, so the list's own handling is skipped.
    bool TakeWindowMessage(const WindowMessage& m) override
    {
        log.push_back("vor " + std::to_string(static_cast<int>(m.kind)));
        if (m.kind == WindowMessage::Kind::Paint) {
            Painter p(list);
            p.Clear();
            p.SetPen(0xFF0000, 1, 2);
            p.Rectangle(1, 2, 30, 20);
        }
        return swallow;
    }
    void AfterWindowMessage(const WindowMessage& m) override { log.push_back("nach " + std::to_string(static_cast<int>(m.kind))); }
    std::vector<std::string> log;
    bool swallow = false;
    int list = 1;
};

// Namespace-level so that RunList, a plain function passed to Start, can reach it; each test
// assigns a fresh RecordingHook to reset the log and `swallow`.
RecordingHook hook;

void RunList()
{
    WindowDesc d;
    d.title = "Liste";
    // The height is one 14-unit header line plus five rows of 12 units, which is why Prop::Items
    // reads 5 below. Delete is made an alert key, so the list does not act on it.
    d.Add(Ctl::List("40L(2)|M~Name~@s20@30R(2)~Wert~@n3@").At(0, 0, 70, 14 + 5 * 12).Alert(Key::DELETE));
    int w = WindowCreate(d);
    // The source is attached after WindowCreate and before WindowOpen. It reports 20 rows; field 1
    // gives "Zeile n" and any other field gives n * 10, so cell (3, 2) is "30".
    ListSetSource(1, std::make_shared<FunctionListSource>(
                         [] { return int64_t(20); },
                         [](int64_t row, int field) { return field == 1 ? "Zeile " + std::to_string(row) : std::to_string(row * 10); }));
    ListSetHook(1, &hook);
    WindowOpen(w);
    while (WindowAccept(w))
        if (EventCurrent() != EVENT_OPEN_WINDOW)
            seen.push_back({EventCurrent(), EventControl()});
    WindowClose(w);
}

TEST_F(WindowTest, VirtualListAnswersCellsAndMovesWithKeysAndMouse)
{
    hook = RecordingHook{};
    driver.Start(RunList);
    int w = driver.Window("Liste");
    EXPECT_EQ(driver.RowCount(w, 1), 20);
    EXPECT_EQ(driver.Cell(w, 1, 3, 1), "Zeile 3");
    EXPECT_EQ(driver.Cell(w, 1, 3, 2), "30");
    EXPECT_EQ(driver.Property(w, 1, Prop::Items).Int(), 5);

    driver.ChooseRow(w, 1, 4);
    driver.Key(w, 1, Key::DOWN);
    EXPECT_EQ(driver.Property(w, 1, Prop::Selected).Int(), 5);
    driver.Key(w, 1, Key::PAGE_DOWN);
    // Page Down moves by the five visible rows: 5 + 5 = 10.
    EXPECT_EQ(driver.Property(w, 1, Prop::Selected).Int(), 10);
    EXPECT_EQ(driver.Property(w, 1, Prop::VScrollPos).Int(), 5);    // rows 6..10 on the screen
    driver.Key(w, 1, Key::DELETE);                                   // alerted: no movement
    EXPECT_EQ(driver.Property(w, 1, Prop::Selected).Int(), 10);

    // The first column is 40 units wide, so x = 45 lies in column 2. With rows 6..10 shown, y = 14
    // + 2 * 12 + 3 = 41 falls in the third visible row, which is row 8.
    WindowMessage click;
    click.kind = WindowMessage::Kind::MouseDown;
    click.button = Key::MOUSE_LEFT;
    click.x = 45;                                                    // column 2
    click.y = 14 + 2 * 12 + 3;                                       // third visible row: row 8
    driver.Mouse(w, 1, click);
    EXPECT_EQ(driver.Property(w, 1, Prop::Selected).Int(), 8);
    EXPECT_EQ(driver.Property(w, 1, Prop::Column).Int(), 2);
    EXPECT_EQ(driver.Property(w, 1, Prop::ListMouseDownRow).Int(), 8);

    // One new selection each for the ChooseRow, Down, Page Down and the click, and an alert for
    // Delete, in that order.
    EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_NEW_SELECTION, 1}, {EVENT_NEW_SELECTION, 1}, {EVENT_NEW_SELECTION, 1},
                                       {EVENT_ALERT_KEY, 1}, {EVENT_NEW_SELECTION, 1}}));
    driver.Close(w);
    driver.WaitEnd();
}

TEST_F(WindowTest, ListHookSeesMessagesBeforeAndAfterAndMayTakeThem)
{
    hook = RecordingHook{};
    driver.Start(RunList);
    int w = driver.Window("Liste");
    driver.Paint(w, 1);
    auto ops = driver.PaintOps(w, 1);
    // The hook's Clear leaves no entry of its own: only the pen and the rectangle are recorded,
    // with the style and x2 given to SetPen and Rectangle.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, PaintOp::Kind::Pen);
    EXPECT_EQ(ops[0].style, 2);
    EXPECT_EQ(ops[1].kind, PaintOp::Kind::Rectangle);
    EXPECT_EQ(ops[1].x2, 30);

    driver.ChooseRow(w, 1, 1);
    hook.swallow = true;
    // The Down key is swallowed, so the selection stays on row 1.
    driver.Key(w, 1, Key::DOWN);                                     // taken by the hook: no movement
    EXPECT_EQ(driver.Property(w, 1, Prop::Selected).Int(), 1);
    const std::string paint = std::to_string(static_cast<int>(WindowMessage::Kind::Paint));
    const std::string down = std::to_string(static_cast<int>(WindowMessage::Kind::KeyDown));
    const std::string up = std::to_string(static_cast<int>(WindowMessage::Kind::KeyUp));
    // Each message still gets its "nach" call even when it was taken, and a key press arrives as
    // KeyDown then KeyUp. ChooseRow added nothing to the log.
    EXPECT_EQ(hook.log, (std::vector<std::string>{"vor " + paint, "nach " + paint, "vor " + down, "nach " + down,
                                                  "vor " + up, "nach " + up}));
    driver.Close(w);
    driver.WaitEnd();
}

TEST_F(WindowTest, TreeRowsReportTheirExpandBoxAndExpandEvents)
{
    static std::vector<int> rows;
    rows.clear();
    driver.Start([] {
        WindowDesc d;
        d.title = "Baum";
        // text, icon, level: the project at level 1, two worksheets at level 2 (the second closed)
        d.Add(Ctl::List("181L(1)|MIT(1)S(200)@s100@").At(0, 0, 181, 60).Lines(11));
        int w = WindowCreate(d);
        // Each row is text|icon|level. The negative level of "Blatt 2" is the closed worksheet the
        // comment above describes.
        ListSetRows(1, {"Projekt|1|1", "Blatt 1|2|2", "Blatt 2|2|-2"});
        WindowOpen(w);
        while (WindowAccept(w))
            if (EventCurrent() == EVENT_EXPANDED || EventCurrent() == EVENT_CONTRACTED)
                rows.push_back(EventCurrent() == EVENT_EXPANDED ? EventRow() : -EventRow());
        WindowClose(w);
    });
    int w = driver.Window("Baum");
    EXPECT_EQ(driver.Property(w, 1, Prop::Tree).Int(), 1);
    EXPECT_EQ(driver.Cell(w, 1, 3, 1), "Blatt 2");
    driver.Expand(w, 1, 3, true);
    driver.Expand(w, 1, 2, false);
    EXPECT_EQ(rows, (std::vector<int>{3, -2}));
    WindowMessage click;
    click.kind = WindowMessage::Kind::MouseDown;
    click.button = Key::MOUSE_LEFT;
    // With no header and rows 11 units high, y = 16 lies in row 2.
    click.y = 11 + 5;                   // row 2 (no header line)
    click.x = TREE_INDENT + 3;          // inside level 2's box
    driver.Mouse(w, 1, click);
    EXPECT_EQ(driver.Property(w, 1, Prop::ListMouseDownZone).Int(), LIST_ZONE_EXPANDBOX);
    click.x = 2 * TREE_INDENT + 3;      // on the text
    driver.Mouse(w, 1, click);
    EXPECT_EQ(driver.Property(w, 1, Prop::ListMouseDownZone).Int(), LIST_ZONE_FIELD);
    driver.Close(w);
    driver.WaitEnd();
}

TEST(ListFormatTest, ColumnsFieldsGroupsAndFlags)
{
    std::string error;
    ListFormat f = ListFormat::Parse(
        "35L(2)|F~Schicht~@s20@[26R(2)|~1~C@N-7.`1B@26R(2)|~~C@N-7.`1B@](104)~Woche~S(52)24L@S1@", &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(f.columns.size(), 4u);
    EXPECT_TRUE(f.columns[0].fixed);
    EXPECT_EQ(f.columns[0].header, "Schicht");
    EXPECT_EQ(f.columns[1].picture, "N-7.`1B");
    EXPECT_EQ(f.columns[1].headerAlign, 'C');
    EXPECT_EQ(f.columns[1].group, 1);
    ASSERT_EQ(f.groups.size(), 1u);
    EXPECT_EQ(f.groups[0].firstColumn, 2);
    EXPECT_EQ(f.groups[0].lastColumn, 3);
    EXPECT_EQ(f.groups[0].scroll, 52);
    EXPECT_EQ(f.groups[0].header, "Woche");
    EXPECT_EQ(f.columns[3].group, 0);
    EXPECT_EQ(f.fieldCount, 4);

    // Colour, icon, tree, style and tip fields follow a column's text, in that order.
    ListFormat g = ListFormat::Parse("30C(1)|_*~Mo~C(0)@s20@/11L(100)|MJP@n3@181L(1)|MIT(1)S(200)@s100@55L(1)|Y~Gruppe~@S20@E(,08000000FH,,)");
    EXPECT_EQ(error, "");
    ASSERT_EQ(g.columns.size(), 4u);
    // Column fields are numbered across the whole format. Column 1 holds fields 1-5, column 2
    // starts at 6 (6-8), column 3 at 9 (9-11) and column 4 at 12, so fields 7 and 12 lie in
    // columns 2 and 4.
    EXPECT_EQ(g.columns[0].fieldCount, 5);
    EXPECT_TRUE(g.columns[0].lastOnLine);
    EXPECT_EQ(g.columns[1].firstField, 6);
    EXPECT_EQ(g.columns[1].fieldCount, 3);      // text, icon, tip
    EXPECT_EQ(g.columns[2].firstField, 9);
    EXPECT_EQ(g.columns[2].fieldCount, 3);      // text, icon, tree level
    EXPECT_EQ(g.columns[2].treeFlags, "1");
    EXPECT_EQ(g.columns[2].scroll, 200);
    EXPECT_TRUE(g.hasTree);
    EXPECT_EQ(g.columns[3].fieldCount, 2);
    EXPECT_EQ(g.columns[3].defaultColors[1], 0x8000000F);
    // An empty entry in the colour list reads as -1.
    EXPECT_EQ(g.columns[3].defaultColors[0], -1);
    EXPECT_EQ(g.ColumnOfField(7), 2);
    EXPECT_EQ(g.ColumnOfField(12), 4);
    // The left edge of column 3 is the sum of the widths before it: 30 + 11 = 41.
    EXPECT_EQ(g.ColumnLeft(3), 41);

    // An unknown flag after the '|' is reported through `error`.
    ListFormat bad = ListFormat::Parse("30C(1)|Q", &error);
    EXPECT_NE(error, "");
}

// A group wider than its columns gives the rest to its last one (the shift types' paid-break
// column, two units wide in a group of 63, shows its header and tick); a group as wide as its
// columns, or without a width, leaves them as they are.
TEST(ListFormatTest, AGroupWiderThanItsColumnsWidensItsLastColumn)
{
    struct Case {
        const char* format;
        std::vector<int> widths;
    };
    // In the first case the group width of 63 exceeds its columns' 27 + 27 + 2 = 56, so the last
    // column grows by 7 to 9. A group of exactly 20, no width, or a narrower 12 leaves 10 and 10
    // as they are.
    for (const Case& c : {Case{"21L[27R(2)|M~Beginn~@T7B@27R(2)|M~Dauer~@T7B@2R(200)|MJ~bz~@s1@](63)|M~Pause 1~4R", {21, 27, 27, 9, 4}},
                          Case{"[10L10L](20)5L", {10, 10, 5}},
                          Case{"[10L10L]5L", {10, 10, 5}},
                          Case{"[10L10L](12)", {10, 10}}}) {
        SCOPED_TRACE(c.format);
        std::string error;
        const ListFormat f = ListFormat::Parse(c.format, &error);
        EXPECT_EQ(error, "");
        std::vector<int> widths;
        for (const ListColumn& col : f.columns)
            widths.push_back(col.width);
        EXPECT_EQ(widths, c.widths);
    }
}

TEST(ListFormatTest, AListsOnlyColumnReachesItsRightEdge)
{
    const struct {
        const char* format;
        int column, listWidth, shown;
    } cases[] = {
        {"181L(1)|MIT(1)S(200)@s100@", 1, 400, 400},  // the project tree in a wide window
        {"181L(1)|MIT(1)S(200)@s100@", 1, 120, 181},  // narrower: scrolled, not squeezed
        {"40R~Nr~|#1#100L~Text~|#2#", 2, 400, 100},    // with two columns each keeps its own
        {"40R~Nr~|#1#100L~Text~|#2#", 1, 400, 40},
    };
    // A single column is stretched to the list width (400), but never below its own width (181
    // when the list is 120). With two columns, each shows its own width.
    for (const auto& c : cases)
        EXPECT_EQ(ListFormat::Parse(c.format).ShownWidth(c.column, c.listWidth), c.shown) << c.format << " " << c.column;
}

// ---- MDI ------------------------------------------------------------------------------------

void Child(const std::string& title)
{
    WindowDesc d;
    d.title = title;
    d.kind = WindowKind::MdiChild;
    // A child refuses the frame's close-down by skipping the default, but only when its window's
    // text is "stur"; other children close.
    RunWindow(d, [] { return EventCurrent() == EVENT_CLOSE_DOWN && WindowFind(WindowTarget())->Get(Prop::Text).Str() == "stur"; });
}

TEST_F(WindowTest, FrameClosesDownItsChildrenOneAtATimeAndARefusalStopsIt)
{
    driver.Start([] {
        WindowDesc d;
        d.title = "Rahmen";
        d.kind = WindowKind::MdiFrame;
        int w = WindowCreate(d);
        WindowOpen(w);
        // Each child runs its window loop on its own thread, so the frame's loop and the two
        // children's loops run at the same time.
        ThreadStart([](const std::string&) { Child("willig"); });
        ThreadStart([](const std::string&) { Child("stur"); });
        while (WindowAccept(w))
            seen.push_back({EventCurrent(), EventControl()});
        WindowClose(w);
    });
    int frame = driver.Window("Rahmen");
    // One close of the frame closes the children in turn and stops at the first refusal.
    driver.Close(frame);
    // The first child closed, the second refused: the frame stays.
    EXPECT_EQ(driver.FindWindow("willig"), 0);
    EXPECT_NE(driver.FindWindow("stur"), 0);
    EXPECT_NE(driver.FindWindow("Rahmen"), 0);
    // A direct close is not a close-down, so "stur" does not refuse it. With no children left, the
    // frame's second close succeeds.
    driver.Close(driver.Window("stur"));
    driver.Close(frame);
    driver.WaitEnd();
    EXPECT_EQ(driver.FindWindow("Rahmen"), 0);
}

} // namespace
