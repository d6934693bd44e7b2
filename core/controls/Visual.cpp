/*
 * Runs a window on its own thread and lets other threads start it, wait for it, activate it and
 * close it through posted events. Init, called on the window's thread, records the window and
 * posts the ready event to a thread blocked in Wait, and Reset posts the closed event the same
 * way. Wait pumps a small notice window until the expected event arrives, keeping close requests
 * and most other events and reposting them afterwards. An object reaches a thread procedure as its
 * pointer in decimal text, and a mutex-guarded set of live objects lets FromParameter give back
 * only an object that still exists.
 */
#include "core/controls/Visual.h"

#include "core/util/Utilities.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>

// When set, Run calls this instead of ending the process.
void (*CVisual::OnRunNotOverridden)() = nullptr;

namespace {
// Live objects, so that a window procedure's parameter never names a destroyed one.
std::mutex liveMutex;
std::set<const CVisual*>& Live()
{
    static std::set<const CVisual*> live;
    return live;
}

// A small child window with a notice; Wait pumps its events while blocked.
int WaitWindow()
{
    WindowDesc d;
    d.title = "bitte warten";
    d.kind = WindowKind::MdiChild;
    d.fontName = "Tahoma";
    d.w = 160;
    d.h = 40;
    d.Add(Ctl::Prompt("Fenster werden geschlossen...").At(8, 12, 140, 12));
    return WindowCreate(d);
}

// True for each event Wait keeps and reposts; focus changes and suspend or resume are dropped.
bool HeldBack(int code)
{
    return code != EVENT_LOSE_FOCUS && code != EVENT_GAIN_FOCUS && code != EVENT_SUSPEND && code != EVENT_RESUME;
}
} // namespace

CVisual::CVisual()
{
    Construct();
    std::lock_guard lk(liveMutex);
    Live().insert(this);
}

CVisual::~CVisual()
{
    std::lock_guard lk(liveMutex);
    Live().erase(this);
}

void CVisual::Construct()
{
    THREAD = 0;
    WAITINGTHREAD = 0;
    IS_RUNNING = false;
}

int CVisual::Run()
{
    MessageRequest r;
    r.text = "Methode CVisual.Run wurde nicht überladen.";
    MessageShow(r);
    // With a handler the program goes on and the caller gets 3; without one the process ends at
    // once with exit code 3.
    if (OnRunNotOverridden) {
        OnRunNotOverridden();
        return 3;
    }
    std::quick_exit(3);
}

void CVisual::Init(FwWindow* windowManager, int window)
{
    WINMANAGER = windowManager;
    WIN = window;
    // The owner thread is taken only once, so one set by StartThread stays.
    if (THREAD == 0)
        THREAD = ThreadCurrent();
    // Wakes a thread blocked in Wait; nothing is posted when none waits.
    PostToWaiter(EventVisualReady);
    IS_RUNNING = true;
}

int CVisual::CloseRequest()
{
    if (WIN != 0 && THREAD != 0) {
        // The owner handling the close-window event itself needs no second one; nor does it while
        // it handles a close-down of this window, whose default handling closes the window too.
        const Event& current = EventCurrentRecord();
        bool ownClose = ThreadCurrent() == THREAD &&
                        (current.code == EVENT_CLOSE_WINDOW ||
                         (current.code == EVENT_CLOSE_DOWN && (current.window == 0 || current.window == WIN)));
        if (!ownClose) {
            Event e;
            e.code = EVENT_CLOSE_WINDOW;
            e.window = WIN;
            EventPost(e, THREAD);
        }
    }
    return 0;
}

void CVisual::Reset()
{
    IS_RUNNING = false;
    WINMANAGER = nullptr;
    WIN = 0;
    THREAD = 0;
    // Wakes a waiter, and a wait for ready also ends on this event.
    PostToWaiter(EventVisualClosed);
}

void CVisual::Wait(int event)
{
    int me = ThreadCurrent();
    int waitWin = WaitWindow();
    std::deque<Event> held;
    // A wait for ready always blocks; any other wait blocks only on a thread other than the
    // running window's owner.
    bool wait = event == EventVisualReady || (WIN != 0 && THREAD != 0 && me != THREAD);
    // Only one thread waits at a time; a second request is traced and does not block.
    if (wait && WAITINGTHREAD != 0) {
        DebugTrace("erneute Warteanforderung: alter Thread=" + std::to_string(WAITINGTHREAD) +
                       "|neuer Thread=" + std::to_string(me),
                   0, true);
        wait = false;
    }
    if (wait) {
        WAITINGTHREAD = me;
        if (me != 1)
            WindowOpen(waitWin);
        while (WindowAccept(waitWin)) {
            const Event& e = EventCurrentRecord();
            // A window that closed before it was open will never report ready.
            if (e.code == event || (event == EventVisualReady && e.code == EventVisualClosed)) {
                WAITINGTHREAD = 0;
                break;
            }
            // Close events are kept and their default handling skipped, so they do not close the
            // notice window.
            if (e.code == EVENT_CLOSE_WINDOW || e.code == EVENT_CLOSE_DOWN) {
                held.push_back(e);
                EventSkipDefault();
            } else if (HeldBack(e.code)) {
                held.push_back(e);
            }
        }
    }
    // Kept events go back to this thread's queue in their order once the wait ends.
    for (const Event& e : held)
        EventPost(e, me);
    WindowClose(waitWin);
}

int CVisual::Execute(bool wait)
{
    // A window already running is only brought to the front.
    if (THREAD != 0)
        return Activate();
    int r = Run();
    // Only a window that was started can report that it is open.
    if (wait && r == 0)
        Wait(EventVisualReady);
    return r;
}

int CVisual::Activate()
{
    if (THREAD == 0 || WIN == 0)
        return 3;
    // An iconized window is restored before it is made active.
    if (PropertyGet(WIN, 0, Prop::Iconize, 0).Bool())
        PropertySet(WIN, 0, Prop::Iconize, 0, 0);
    PropertySet(WIN, 0, Prop::Active, 1, 0);
    return 0;
}

// Without an owner thread, the caller's own thread gets the event.
void CVisual::PostToOwner(int event) { EventPost(event, 0, THREAD != 0 ? THREAD : ThreadCurrent()); }

void CVisual::PostToWaiter(int event)
{
    if (WAITINGTHREAD != 0)
        EventPost(event, 0, WAITINGTHREAD);
}

void CVisual::BeginTarget()
{
    // Only a foreign thread switches its target, and the counter stays at 1, so nested calls do
    // not stack and one EndTarget undoes them.
    if (WIN != 0 && THREAD != 0 && ThreadCurrent() != THREAD && SETTARGETCTR <= 0) {
        WindowSetTarget(WIN);
        SETTARGETCTR = 1;
    }
}

void CVisual::EndTarget()
{
    if (WIN != 0 && THREAD != 0 && ThreadCurrent() != THREAD && SETTARGETCTR != 0) {
        WindowSetTarget(0);
        --SETTARGETCTR;
    }
}

int CVisual::StartThread(std::function<void(const std::string&)> procedure, int stackBytes, const std::string& name)
{
    THREAD = ThreadStart(std::move(procedure), AsParameter(), stackBytes, name);
    return THREAD == 0 ? 3 : 0;
}

// FromParameter turns this text back into the object.
std::string CVisual::AsParameter() const { return std::to_string(reinterpret_cast<std::uintptr_t>(this)); }

CVisual* CVisual::FromParameter(const std::string& parameter)
{
    auto* p = reinterpret_cast<CVisual*>(static_cast<std::uintptr_t>(std::strtoull(parameter.c_str(), nullptr, 10)));
    std::lock_guard lk(liveMutex);
    // A value not in the live set, such as a destroyed object's, gives nullptr.
    return Live().count(p) ? p : nullptr;
}
