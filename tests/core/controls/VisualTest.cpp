/*
 * Tests for CVisual: starting an object's window on a thread of its own with Execute, waiting for
 * it to close with Wait, close requests, nested drawing brackets, and Run overrides that start no
 * window. Each test registers named actions with Action. Frame turns these into buttons of a frame
 * window that the headless driver runs on thread 1. The test body presses those buttons and posts
 * events through the driver, then compares the shared trace and the objects' public state. Tests
 * that call runtime functions directly take a Runtime::HostBaton for the length of the calls.
 */
#include "core/controls/Visual.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Cleared in SetUp and compared whole by the tests, so every push belongs to the current test.
std::vector<std::string> trace;   // written by the baton holder only

// Formats an event code as upper-case hex with an "h" suffix, e.g. 0x501 becomes "501h", which is
// the form of the "Rahmen" trace entries.
std::string Hex(int code)
{
    char buf[16];
    // Sixteen bytes hold the eight hex digits of any unsigned int, the "h" and the terminator.
    std::snprintf(buf, sizeof buf, "%Xh", static_cast<unsigned>(code));
    return buf;
}

// An object whose window runs on a thread of its own. The window keeps itself open on the first
// close request until its button "Fertig" was pressed, so that a waiter really waits.
class Sheet : public CVisual {
public:
    explicit Sheet(std::string title) : title_(std::move(title)) {}
    // Execute's result is whatever StartThread returns; the procedure gets title_ as its parameter
    // and maps it back to the object.
    int Run() override { return StartThread(Procedure, 50000, title_); }

    // When set, the first close is refused, so Wait has something to wait for until "Fertig" is
    // pressed.
    bool holdClose = false;
    // Counts only close-window events, not close-downs; the wait test expects exactly 2.
    int closeEvents = 0;

private:
    static void Procedure(const std::string& parameter)
    {
        auto* self = static_cast<Sheet*>(CVisual::FromParameter(parameter));
        WindowDesc d;
        d.title = self->title_;
        d.kind = WindowKind::MdiChild;
        d.Add(Ctl::Button("Fertig")).Add(Ctl::String("Zeichenfläche"));
        int w = WindowCreate(d);
        WindowOpen(w);
        // Init comes only after WindowOpen, so Execute returns with WIN already set, as the first
        // test checks.
        self->Init(nullptr, w);
        bool released = false;
        while (WindowAccept(w)) {
            if (EventCurrent() == EVENT_CLOSE_WINDOW || EventCurrent() == EVENT_CLOSE_DOWN) {
                if (EventCurrent() == EVENT_CLOSE_WINDOW)
                    ++self->closeEvents;
                self->CloseRequest();       // on the owner thread while handling close: posts nothing
                // Skipping the default keeps the window open; once released is set, the next close
                // goes through.
                if (self->holdClose && !released)
                    EventSkipDefault();
            }
            // Control 1 is "Fertig", the first control added. Its own posted close is one of the
            // two close-window events the wait test counts; the other comes from thread 1's
            // CloseRequest.
            if (EventAccepted() == 1) {
                released = true;
                EventPost(EVENT_CLOSE_WINDOW);
            }
        }
        WindowClose(w);
        // Reset runs after the window is gone; the wait test then sees THREAD and WIN back at 0.
        self->Reset();
    }
    std::string title_;
};

// The frame on thread 1: each button runs one action of the test on thread 1 and notes every
// other event it handles.
std::map<std::string, std::function<void()>> actions;
// Keeps the order of Action calls, which is the order of the buttons and so of their control
// numbers.
std::vector<std::string> actionNames;
// Makes the frame refuse a close-down, so a posted close-down is only traced and ends nothing.
bool keepOnCloseDown = false;

void Frame()
{
    WindowDesc d;
    d.title = "Rahmen";
    d.kind = WindowKind::MdiFrame;
    for (const auto& name : actionNames)
        d.Add(Ctl::Button(name));
    int w = WindowCreate(d);
    WindowOpen(w);
    while (WindowAccept(w)) {
        int c = EventAccepted();
        // Buttons are numbered from 1 in the order added, so control c runs actionNames[c-1]; e.g.
        // "Nochmal", added second, is control 2.
        if (c >= 1 && c <= static_cast<int>(actionNames.size())) {
            // The action runs inside this loop on thread 1, so a Wait in it stops the loop until
            // the wait returns.
            actions[actionNames[static_cast<size_t>(c - 1)]]();
            continue;
        }
        // Open-window events are left out so the trace holds only what the tests post.
        if (EventCurrent() != EVENT_OPEN_WINDOW)
            trace.push_back("Rahmen " + Hex(EventCurrent()) + "/" + std::to_string(EventControl()));
        if (EventCurrent() == EVENT_CLOSE_DOWN && keepOnCloseDown)
            EventSkipDefault();
    }
    WindowClose(w);
}

class VisualTest : public ::testing::Test {
protected:
    // The actions, names and flags live at namespace level, so each test starts by clearing what
    // the previous one left.
    void SetUp() override
    {
        trace.clear();
        keepOnCloseDown = false;
        actions.clear();
        actionNames.clear();
    }
    void Action(const std::string& name, std::function<void()> f)
    {
        actionNames.push_back(name);
        actions[name] = std::move(f);
    }
    void End()
    {
        // Every window but the frame is closed first, then the frame, and then the test waits for
        // the program to end.
        for (int w : driver.Windows())
            if (driver.Title(w) != "Rahmen")
                driver.Close(w);
        driver.Close(frame);
        driver.WaitEnd();
    }
    HeadlessDriver driver;
    int frame = 0;
};

TEST_F(VisualTest, ExecuteStartsOnceAndThenBringsTheRunningWindowForward)
{
    static Sheet sheet("Blatt");
    sheet.holdClose = false;
    // Static so the capture-free lambdas can write the results that the test body reads.
    static int results[2];
    Action("Start", [] {
        results[0] = sheet.Execute(true);
        // The start handshake is over: the window is open and known.
        trace.push_back(sheet.IS_RUNNING && sheet.WIN != 0 && sheet.WAITINGTHREAD == 0 ? "offen" : "nicht offen");
    });
    Action("Nochmal", [] { results[1] = sheet.Execute(true); });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Start");
    EXPECT_EQ(trace, (std::vector<std::string>{"offen"}));
    int blatt = driver.Window("Blatt");
    // Thread count before the second Execute, to show that it starts no second thread.
    int before = static_cast<int>(Runtime::Threads().size());
    {
        Runtime::HostBaton b;
        // Iconizing the sheet and activating the frame gives the second Execute something to
        // restore and bring forward.
        PropertySet(blatt, 0, Prop::Iconize, 1, 0);
        PropertySet(frame, 0, Prop::Active, 1, 0);
    }
    driver.Press(frame, "Nochmal");
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(static_cast<int>(Runtime::Threads().size()), before);   // no second thread
    EXPECT_EQ(driver.Property(blatt, 0, Prop::Iconize).Int(), 0);      // restored
    EXPECT_EQ(driver.Property(blatt, 0, Prop::Active).Int(), 1);       // in front
    End();
}

TEST_F(VisualTest, WaitHoldsEventsAndPostsThemAgainInOrderWithoutFocusAndSuspendEvents)
{
    static Sheet sheet("Blatt");
    sheet.holdClose = true;
    sheet.closeEvents = 0;
    // The posted close-down then only appears in the trace instead of closing the frame.
    keepOnCloseDown = true;
    Action("Start", [] { sheet.Execute(true); });
    Action("Schließen", [] {
        trace.push_back("CloseRequest " + std::to_string(sheet.CloseRequest()));
        sheet.Wait(EventVisualClosed);
        trace.push_back("gewartet");
    });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Start");
    driver.Press(frame, "Schließen");
    // Thread 1 waits without a window of its own; the sheet refused the first close.
    EXPECT_EQ(driver.FindWindow("bitte warten"), 0);
    EXPECT_NE(driver.FindWindow("Blatt"), 0);
    {
        Runtime::HostBaton b;
        // The third argument names the target thread, here thread 1, whose loop is blocked in
        // Wait.
        EventPost(0x501, 7, 1);
    }
    // The focus, suspend and resume events posted here are absent from the expected trace, while
    // the four events posted with EventPost come back.
    driver.Post(frame, EVENT_GAIN_FOCUS);
    driver.Post(frame, EVENT_SUSPEND);
    {
        Runtime::HostBaton b;
        EventPost(EventRefresh, 0, 1);
        EventPost(EVENT_CLOSE_DOWN, 0, 1);
    }
    driver.Post(frame, EVENT_RESUME);
    driver.Post(frame, EVENT_LOSE_FOCUS);
    {
        Runtime::HostBaton b;
        EventPost(0x502, 8, 1);
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"CloseRequest 0"}));    // all held so far
    driver.Press(driver.Window("Blatt"), "Fertig");
    // The wait returns first, then the held events reach the frame in the order they were posted.
    EXPECT_EQ(trace, (std::vector<std::string>{"CloseRequest 0", "gewartet", "Rahmen 501h/7", "Rahmen 400h/0",
                                               "Rahmen 202h/0", "Rahmen 502h/8"}));
    EXPECT_EQ(sheet.closeEvents, 2);   // the owner's CloseRequest during its own close posted nothing
    EXPECT_EQ(sheet.THREAD, 0);
    EXPECT_EQ(sheet.WIN, 0);
    End();
}

TEST_F(VisualTest, AWaitOnAnotherThreadShowsTheWaitWindowAndASecondWaiterIsRefused)
{
    static Sheet sheet("Blatt");
    sheet.holdClose = true;
    static int helper = 0;
    Action("Start", [] {
        sheet.Execute(true);
        // The helper takes events until a close-down; on 0x600 it waits for the sheet on its own
        // thread.
        helper = ThreadStart([](const std::string&) {
            for (;;) {
                Event e = EventWait();
                if (e.code == EVENT_CLOSE_DOWN)
                    return;
                if (e.code == 0x600) {
                    trace.push_back("Helfer wartet");
                    sheet.Wait(EventVisualClosed);
                    trace.push_back("Helfer zurück");
                }
            }
        });
    });
    Action("Zweiter", [] {
        trace.push_back("Rahmen wartet");
        sheet.Wait(EventVisualClosed);
        trace.push_back("Rahmen zurück");
    });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Start");
    {
        Runtime::HostBaton b;
        // Refused because of holdClose, so the sheet stays open while the helper waits.
        sheet.CloseRequest();
        EventPost(0x600, 0, helper);
    }
    // Lets the helper get into its wait before the wait window is checked.
    driver.WaitIdle();
    EXPECT_NE(driver.FindWindow("bitte warten"), 0);   // the helper's wait window
    testing::internal::CaptureStderr();
    driver.Press(frame, "Zweiter");
    std::string err = testing::internal::GetCapturedStderr();
    // The refusal names the thread already waiting (the helper) and the refused thread 1. As the
    // trace shows, thread 1 then returns at once.
    EXPECT_NE(err.find("erneute Warteanforderung: alter Thread=" + std::to_string(helper) + "|neuer Thread=1"),
              std::string::npos) << err;
    EXPECT_EQ(trace, (std::vector<std::string>{"Helfer wartet", "Rahmen wartet", "Rahmen zurück"}));
    driver.Press(driver.Window("Blatt"), "Fertig");
    // The helper's wait ends only when the sheet really closes.
    EXPECT_EQ(trace.back(), "Helfer zurück");
    EXPECT_EQ(driver.FindWindow("bitte warten"), 0);
    {
        Runtime::HostBaton b;
        // Ends the helper's loop so End can finish.
        EventPost(EVENT_CLOSE_DOWN, 0, helper);
    }
    End();
}

TEST_F(VisualTest, TheOwnerHandlingACloseDownPostsNoCloseWindow)
{
    static Sheet sheet("Blatt");
    sheet.holdClose = true;
    sheet.closeEvents = 0;
    Action("Start", [] { sheet.Execute(true); });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Start");
    // The sheet's loop calls CloseRequest while handling this close-down; holdClose keeps the
    // window.
    driver.Post(driver.Window("Blatt"), EVENT_CLOSE_DOWN);
    // The sheet kept its window and got no close-window of its own making.
    EXPECT_EQ(sheet.closeEvents, 0);
    EXPECT_NE(driver.FindWindow("Blatt"), 0);
    driver.Press(driver.Window("Blatt"), "Fertig");
    End();
}

TEST_F(VisualTest, WaitingForAWindowThatIsNotOpenReturnsAtOnce)
{
    // Never executed, so Wait finds no open window.
    static Sheet sheet("Blatt");
    Action("Warten", [] {
        sheet.Wait(EventVisualClosed);
        trace.push_back("zurück");
    });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Warten");
    EXPECT_EQ(trace, (std::vector<std::string>{"zurück"}));
    End();
}

TEST_F(VisualTest, NestedDrawingBracketsDoNotStack)
{
    static Sheet sheet("Blatt");
    sheet.holdClose = false;
    static std::vector<int> counters;
    counters.clear();
    Action("Start", [] { sheet.Execute(true); });
    Action("Zeichnen", [] {
        // Saved so the test can check that the last open bracket puts thread 1's own target back.
        int own = WindowTarget();
        sheet.BeginTarget();
        counters.push_back(sheet.SETTARGETCTR);
        sheet.BeginTarget();
        counters.push_back(sheet.SETTARGETCTR);
        // Control 2 of the sheet is the "Zeichenfläche" string, the second control added.
        PropertySet(2, Prop::Text, "von Thread 1");   // lands in the sheet's window
        sheet.EndTarget();
        counters.push_back(sheet.SETTARGETCTR);
        counters.push_back(WindowTarget() == own ? 1 : 0);
        sheet.EndTarget();                             // nothing left to end
        counters.push_back(sheet.SETTARGETCTR);
    });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Start");
    driver.Press(frame, "Zeichnen");
    // The first BeginTarget sets the counter to 1 and the second leaves it at 1. One EndTarget
    // drops it to 0 and restores the own target; the extra EndTarget leaves 0.
    EXPECT_EQ(counters, (std::vector<int>{1, 1, 0, 1, 0}));
    EXPECT_EQ(driver.Text(driver.Window("Blatt"), 2), "von Thread 1");
    End();
}

TEST_F(VisualTest, RunThatCannotStartAThreadIsNotWaitedFor)
{
    struct NoThread : CVisual {
        // Returns 3 without starting a thread; Execute passes 3 back and leaves no waiting thread.
        int Run() override { return 3; }
    };
    static NoThread none;
    static int result = -1;
    Action("Start", [] { result = none.Execute(true); });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Start");
    EXPECT_EQ(result, 3);
    EXPECT_EQ(none.WAITINGTHREAD, 0);
    End();
}

// A window procedure that gives up before its window is open reports closed, never ready: the
// thread that waits for it to open goes on.
TEST_F(VisualTest, AWindowThatClosesBeforeItIsOpenEndsTheWaitForIt)
{
    struct GivesUp : CVisual {
        int Run() override
        {
            // The thread resets its object at once without opening a window; Execute still returns
            // 0 and the waiter goes on.
            return StartThread([](const std::string& parameter) { CVisual::FromParameter(parameter)->Reset(); }, 50000,
                               "Aufgegeben");
        }
    };
    static GivesUp failing;
    static int result = -1;
    Action("Start", [] {
        result = failing.Execute(true);
        trace.push_back(failing.WAITINGTHREAD == 0 && failing.WIN == 0 ? "weiter" : "wartet");
    });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Start");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"weiter"}));
    End();
}

TEST_F(VisualTest, BaseRunShowsItsMessageAndEndsTheProgram)
{
    static bool ended = false;
    // Replaces the program end with a flag so the test can go on.
    CVisual::OnRunNotOverridden = [] { ended = true; };
    static CVisual plain;
    static int result = 0;
    Action("Start", [] { result = plain.Run(); });
    driver.Start(Frame);
    frame = driver.Window("Rahmen");
    driver.Press(frame, "Start");
    ASSERT_TRUE(driver.HasMessage());
    EXPECT_EQ(driver.Message().text, "Methode CVisual.Run wurde nicht überladen.");
    // Once the message is answered, the hook runs and Run returns 3.
    driver.AnswerMessage(BUTTON_OK);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, 3);
    // Cleared so later tests get the normal program end again.
    CVisual::OnRunNotOverridden = nullptr;
    End();
}

} // namespace
