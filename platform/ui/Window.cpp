// The window models and their life: the registry of every window with each thread's stack of
// windows and its target, windows made from their descriptions, opened, run (WindowAccept: the
// default handling of the event handled before, an accept-all pass, the next event) and closed,
// a frame's close-down through its windows; the helpers shared with the input functions, the
// renderer and the driver (WindowInternal.h) and the runtime's calls (RuntimeInternal.h); the
// text measure and picture functions the program installs. A window's properties and controls
// lie in WindowControls.cpp, its lists and their painting in WindowLists.cpp; what the three
// share is WindowRegistry.h.
#include "platform/ui/Window.h"
#include "platform/values/PlainText.h"

#include "platform/ui/Runtime.h"
#include "platform/ui/RuntimeInternal.h"
#include "platform/ui/WindowInternal.h"
#include "platform/values/Picture.h"

#include "platform/ui/WindowRegistry.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace WindowRegistry;

namespace {

// Function-local static so the hook exists before any caller installs one; it stays empty until
// SetCloseDownRefusedHook sets it, and WindowAccept tests it before calling.
std::function<void(int)>& CloseDownRefusedHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// The calling thread's index into the registry's per-thread arrays, clamped to 0..MAX_THREADS (the
// range WindowsReset walks), so a number outside that range lands in the first or last slot:
// ThreadCurrent() of -1 gives slot 0.
int Slot() { return std::clamp(ThreadCurrent(), 0, MAX_THREADS); }

} // namespace

namespace WindowRegistry {

// The one registry, built on first use; windows, per-thread stacks, targets, loop windows and the
// installed measure and picture functions are all reached through it.
Registry& R()
{
    static Registry r;
    return r;
}

// Warns on stderr only the first time a model is touched while Runtime::MayTouchModels() is false;
// later cases stay silent, and the caller goes on in every case.
void CheckBaton(const char* what)
{
    static bool warned = false;
    if (!warned && !Runtime::MayTouchModels()) {
        warned = true;
        std::fprintf(stderr, "Fenstermodell ohne Staffelstab berührt: %s\n", what);
    }
}

// Null for any number not in the registry, 0 included; callers take null as "the window has gone".
WindowModel* Find(int window)
{
    auto it = R().windows.find(window);
    return it == R().windows.end() ? nullptr : it->second.get();
}

WindowModel* Target()
{
    return Find(WindowTarget());
}

ControlModel* TargetControl(int control)
{
    WindowModel* w = Target();
    return w ? w->Find(control) : nullptr;
}

bool HasTextValue(ControlKind k)
{
    return k == ControlKind::Entry || k == ControlKind::Text || k == ControlKind::Spin || k == ControlKind::Combo ||
           k == ControlKind::String;
}

// Chooses the number: a given id, else one past the last one handed out, then skips taken numbers
// (d.id 0 with lastId 4 gives 5, or 6 if 5 exists). lastId is carried through the recursion, so
// unnumbered children and later siblings continue the count. The parent is pushed before its
// children, so controls lies in depth-first declaration order, parent first, which the accept-all
// pass and Ordinal follow.
void AddControl(WindowModel& w, const ControlDesc& d, int parent, int& lastId)
{
    int id = d.id > 0 ? d.id : lastId + 1;
    while (w.Find(id))
        ++id;               // a number given twice: the later control takes the next free one
    lastId = id;
    ControlModel c;
    c.id = id;
    c.kind = d.kind;
    c.parent = parent;
    c.name = d.name;
    c.std = d.std;
    c.use = d.use;
    c.alertKeys = d.alertKeys;
    c.Set(Prop::Text, d.text);
    c.Set(Prop::Hide, d.hidden);
    c.Set(Prop::Disable, d.disabled);
    c.Set(Prop::Xpos, d.x);
    c.Set(Prop::Ypos, d.y);
    c.Set(Prop::Width, d.w);
    c.Set(Prop::Height, d.h);
    // Font, icon, tip, message, key and cursor are set only when the description gives them; the
    // other properties are set whatever their value.
    if (!d.fontName.empty())
        c.Set(Prop::FontName, d.fontName);
    if (d.fontSize)
        c.Set(Prop::FontSize, d.fontSize);
    if (d.fontStyle)
        c.Set(Prop::FontStyle, d.fontStyle);
    c.Set(Prop::FontColor, d.fontColor);
    c.Set(Prop::Color, d.color);
    if (!d.icon.empty())
        c.Set(Prop::Icon, d.icon);
    if (!d.tip.empty())
        c.Set(Prop::Tip, d.tip);
    if (!d.msg.empty())
        c.Set(Prop::Msg, d.msg);
    if (!d.key.empty())
        c.Set(Prop::Key, d.key);
    if (!d.cursor.empty())
        c.Set(Prop::Cursor, d.cursor);
    c.Set(Prop::Picture, d.picture);
    c.Set(Prop::ReadOnly, d.readOnly);
    c.Set(Prop::Checked, d.checked);
    c.Set(Prop::Default, d.isDefault);
    c.Set(Prop::Flat, d.flat);
    c.Set(Prop::Trn, d.transparent);
    if (d.kind == ControlKind::Sheet)
        c.Set(Prop::Wizard, d.wizard);
    // Spins and progress bars start at the low end of their range.
    if (d.kind == ControlKind::Spin || d.kind == ControlKind::Progress) {
        c.Set(Prop::RangeLow, d.rangeLow);
        c.Set(Prop::RangeHigh, d.rangeHigh);
        c.Set(Prop::Step, d.step);
        c.Set(Prop::Value, d.rangeLow);
    }
    if (d.kind == ControlKind::Radio || d.kind == ControlKind::Item)
        c.Set(Prop::Value, d.value);
    // 1 marks a checkable menu item, 2 one that also acts as a radio item.
    if (d.kind == ControlKind::Item && d.checkable)
        c.itemStyle = d.radioItem ? 2 : 1;
    if (d.kind == ControlKind::DropList || d.kind == ControlKind::Combo) {
        c.Set(Prop::Drop, d.drop);
        c.Set(Prop::DropWidth, d.dropWidth);
    }
    // Every control starts with Selected 0; a sheet is raised to 1 below once it has a tab.
    c.Set(Prop::Selected, 0);
    // The list format text is parsed once into c.format; column 1 and both scroll positions at 0
    // start the list at its top left. Without d.from no source is made here.
    if (d.kind == ControlKind::List || d.kind == ControlKind::DropList || d.kind == ControlKind::Combo) {
        c.Set(Prop::Format, d.format);
        c.format = ListFormat::Parse(d.format);
        c.Set(Prop::Column, 1);
        c.Set(Prop::HScrollPos, 0);
        c.Set(Prop::VScrollPos, 0);
        SetupGeometry(c, d.lineHeight);
        if (!d.from.empty())
            c.source = std::make_shared<RowsSource>(d.from);
    }
    // Entries, texts, spins and combos start with an empty screen text; String controls get none.
    if (HasTextValue(d.kind) && d.kind != ControlKind::String)
        c.Set(Prop::ScreenText, std::string());
    w.controls.push_back(std::move(c));
    for (const auto& child : d.children)
        AddControl(w, child, id, lastId);
    // The sheet is looked up again by its number after the children were added; a sheet with at
    // least one direct Tab description starts with its first tab chosen.
    if (d.kind == ControlKind::Sheet) {
        ControlModel* sheet = w.Find(id);
        for (const auto& child : d.children)
            if (child.kind == ControlKind::Tab) {
                sheet->Set(Prop::Selected, 1);
                break;
            }
    }
}

// Posts an event about one control of w with a key code, addressed to w itself.
void PostField(WindowModel& w, int code, int control, int key)
{
    WindowInternal::PostTo(w, {.code = code, .control = control, .window = w.id, .keyCode = key});
}

} // namespace WindowRegistry

namespace {

// ---- closing ------------------------------------------------------------------------------

void EndLoop(WindowModel& w)
{
    // A second call does nothing. Events held back while this window lay on top are posted again
    // to its thread, so the windows below now receive them.
    if (w.state == WindowState::Closed)
        return;
    bool wasOpen = w.state == WindowState::Open;
    w.state = WindowState::Closed;
    for (const Event& e : w.deferred)
        EventPost(e, w.thread);
    w.deferred.clear();
    w.acceptAll = false;
    Runtime::DropWindowTimer(w.id);
    WindowInternal::Changed(w);
    if (R().front == w.id)
        R().front = 0;
    // Only a child that was open continues a frame's close-down: the frame gets another
    // EVENT_CLOSE_DOWN, and FrameCloseDown moves on to the next open child.
    if (wasOpen && w.desc.kind == WindowKind::MdiChild) {
        WindowModel* frame = Find(w.frame);
        if (frame && frame->closingDown && frame->state == WindowState::Open) {
            Event e;
            e.code = EVENT_CLOSE_DOWN;
            e.window = frame->id;
            WindowInternal::PostTo(*frame, e);
        }
    }
}

// Closes the frame's children one at a time: the first open child the registry yields gets
// EVENT_CLOSE_DOWN and the frame is marked closingDown. With children A and B open, A gets it;
// when A ends, EndLoop posts the frame a close-down, B gets it; once none is open the flag is
// cleared and the frame's own loop ends.
void FrameCloseDown(WindowModel& frame)
{
    for (auto& [id, w] : R().windows)
        if (w->desc.kind == WindowKind::MdiChild && w->frame == frame.id && w->state == WindowState::Open) {
            frame.closingDown = true;
            Event e;
            e.code = EVENT_CLOSE_DOWN;
            e.window = id;
            WindowInternal::PostTo(*w, e);
            return;
        }
    frame.closingDown = false;
    EndLoop(frame);
}

// What WindowAccept does with the previous event when the program did not skip it; events not
// listed have no default handling.
void DefaultHandling(WindowModel& w, const Event& e)
{
    switch (e.code) {
    case EVENT_CLOSE_WINDOW:
    case EVENT_CLOSE_DOWN:
        if (w.desc.kind == WindowKind::MdiFrame)
            FrameCloseDown(w);
        else
            EndLoop(w);
        break;
    case EVENT_COMPLETED:
        w.acceptAll = false;
        w.acceptAllNext = 0;
        break;
    case EVENT_ACCEPTED: {
        ControlModel* c = w.Find(e.control);
        if (!c)
            break;
        if (c->std == StdAction::Close) {
            Event close;
            close.code = EVENT_CLOSE_WINDOW;
            close.window = w.id;
            WindowInternal::PostTo(w, close);
        } else if (c->std == StdAction::Exit) {
            for (auto& [id, f] : R().windows)
                if (f->desc.kind == WindowKind::MdiFrame && f->state == WindowState::Open) {
                    Event close;
                    close.code = EVENT_CLOSE_WINDOW;
                    close.window = id;
                    WindowInternal::PostTo(*f, close);
                    return;
                }
            Event close;
            close.code = EVENT_CLOSE_WINDOW;
            close.window = w.id;
            WindowInternal::PostTo(w, close);
        }
        break;
    }
    default:
        break;
    }
}

// The next event of an accept-all pass, if one is due.
bool NextAcceptAll(WindowModel& w, Event& e)
{
    if (!w.acceptAll)
        return false;
    while (w.acceptAllNext < w.controls.size()) {
        ControlModel& c = w.controls[w.acceptAllNext++];
        if (IsAcceptedInPass(c.kind) && !WindowInternal::HiddenInEffect(w, c, false) &&
            !WindowInternal::DisabledInEffect(w, c)) {
            e = Event{};
            e.code = EVENT_ACCEPTED;
            e.control = c.id;
            e.window = w.id;
            return true;
        }
    }
    if (w.acceptAllNext == w.controls.size()) {
        ++w.acceptAllNext;          // Completed is given once
        e = Event{};
        e.code = EVENT_COMPLETED;
        e.window = w.id;
        return true;
    }
    return false;
}

// Whether an entry's screen text says nothing that its use variable does not hold already: both
// read through the picture show the same.
bool ScreenTaken(const ControlModel& c)
{
    const std::string pic = c.Get(Prop::Picture).Str();
    PropValue typed;
    if (!PictureParse(c.Get(Prop::ScreenText).Str(), pic, typed))
        return false;
    const PropValue held = c.use.Bound() ? c.use.Get() : c.Get(Prop::Value);
    return Format(typed, pic) == Format(held, pic);
}

// Takes the screen into the use variable of the control an event concerns; a refused text turns
// Accepted into Rejected. False when the event is not to be delivered: the Accepted after a key
// that left a field the program has taken already, or that can no longer be reached.
bool Prepare(WindowModel& w, Event& e)
{
    if (IsWindowEvent(e.code) || e.code < 0)
        return true;
    ControlModel* c = w.Find(e.control);
    if (!c)
        return !e.unlessTaken;
    if (e.code == EVENT_ACCEPTED) {
        // Lists and sheets carry no typed text, so their Accepted needs no update.
        if (c->kind == ControlKind::List || c->kind == ControlKind::Sheet)
            return true;
        if (e.unlessTaken && (ScreenTaken(*c) || WindowInternal::DisabledInEffect(w, *c) ||
                              WindowInternal::HiddenInEffect(w, *c)))
            return false;
        // A screen value that UpdateOne refuses reaches the program as Rejected instead of
        // Accepted.
        if (!UpdateOne(w, *c))
            e.code = EVENT_REJECTED;
    } else if (e.code == EVENT_NEW_SELECTION) {
        // A new selection in a list-like control or sheet is taken into its use variable; a
        // refusal here does not change the event.
        if (c->kind == ControlKind::List || c->kind == ControlKind::DropList || c->kind == ControlKind::Sheet ||
            c->kind == ControlKind::Combo)
            UpdateOne(w, *c);
    }
    return true;
}

} // namespace

// ---- internals -------------------------------------------------------------------------------

namespace WindowInternal {

// Taken by value, so filling in a missing window number does not touch the caller's event; the
// event goes to the queue of the window's owning thread.
void PostTo(const WindowModel& window, Event event)
{
    if (event.window == 0)
        event.window = window.id;
    EventPost(event, window.thread);
}

// Walks from the control up through its parents; any hidden one hides it. With tabs, a control
// under a tab whose ordinal differs from its sheet's Selected also counts as hidden: sheet
// Selected 2 hides everything on its first tab. The walk stops at parent 0 or at a parent number
// not in the window.
bool HiddenInEffect(const WindowModel& window, const ControlModel& control, bool tabs)
{
    const ControlModel* c = &control;
    while (c) {
        if (c->Get(Prop::Hide).Bool())
            return true;
        if (c->parent == 0)
            break;
        const ControlModel* p = window.Find(c->parent);
        // A control on a tab that is not the sheet's chosen one is not on the screen.
        if (tabs && p && p->kind == ControlKind::Tab) {
            const ControlModel* sheet = window.Find(p->parent);
            if (sheet && sheet->Get(Prop::Selected).Int() != Ordinal(window, *p))
                return true;
        }
        c = p;
    }
    return false;
}

// Same walk without tabs: a disabled parent disables every control below it.
bool DisabledInEffect(const WindowModel& window, const ControlModel& control)
{
    const ControlModel* c = &control;
    while (c) {
        if (c->Get(Prop::Disable).Bool())
            return true;
        c = c->parent ? window.Find(c->parent) : nullptr;
    }
    return false;
}

// Empty when the program can reach the window (control 0) or control; otherwise a message saying
// why, checked in order: window not open, another window of its thread on top, no such control,
// hidden, disabled.
std::string Reachable(const WindowModel& window, int control)
{
    if (window.state != WindowState::Open)
        return "Fenster \"" + window.Get(Prop::Text).Str() + "\" ist nicht offen";
    int top = WindowTop(window.thread);
    if (top != window.id) {
        const WindowModel* t = Find(top);
        return "Fenster \"" + window.Get(Prop::Text).Str() + "\" liegt unter dem Fenster \"" +
               (t ? t->Get(Prop::Text).Str() : std::string("?")) + "\"";
    }
    if (control == 0)
        return {};
    const ControlModel* c = window.Find(control);
    if (!c)
        return "kein Steuerelement " + std::to_string(control) + " im Fenster \"" + window.Get(Prop::Text).Str() + "\"";
    // Menu items are reached through their menus, which are never "on a tab".
    if (HiddenInEffect(window, *c))
        return "Steuerelement " + std::to_string(control) + " ist verborgen";
    if (DisabledInEffect(window, *c))
        return "Steuerelement " + std::to_string(control) + " ist gesperrt";
    return {};
}

// Packs the message into the event's row: kind in bits 0 to 7, button in bits 8 to 15, held flag
// in bit 16; kind 3, button 1, held gives 3 + 256 + 65536 = 65795. WindowsOnMessage unpacks the
// same layout, so kind and button must fit in eight bits each.
void PostMessage(const WindowModel& window, int control, const WindowMessage& m)
{
    Event e;
    e.code = RuntimeInternal::MESSAGE_EVENT;
    e.window = window.id;
    e.control = control;
    e.keyCode = m.key;
    e.mouseX = m.x;
    e.mouseY = m.y;
    e.row = static_cast<int>(m.kind) | (m.button << 8) | ((m.buttonHeld ? 1 : 0) << 16);
    EventPost(e, window.thread);
}

// The control's own alert keys are checked first, then the window's; with a null control only the
// window's count.
bool Alerted(const WindowModel& window, const ControlModel* control, int keyCode)
{
    if (control && std::find(control->alertKeys.begin(), control->alertKeys.end(), keyCode) != control->alertKeys.end())
        return true;
    return std::find(window.alertKeys.begin(), window.alertKeys.end(), keyCode) != window.alertKeys.end();
}

// Only plain windows close on Esc, not MDI frames or children.
bool ClosesOnEscape(const WindowModel& window, int keyCode)
{
    return keyCode == Key::ESC && window.desc.kind == WindowKind::Window;
}

// A counter, not a flag: a reader comparing it with a value it saw earlier can tell the model
// changed since.
void Changed(WindowModel& window) { ++window.changes; }

// One-based position among siblings of the same kind, in declaration order; 0 when the child is
// not found. Tabs 10, 11, 12 of one sheet give tab 11 the ordinal 2, the value a sheet's Selected
// is compared with.
int Ordinal(const WindowModel& window, const ControlModel& child)
{
    int n = 0;
    for (const auto& c : window.controls)
        if (c.parent == child.parent && c.kind == child.kind) {
            ++n;
            if (c.id == child.id)
                return n;
        }
    return 0;
}

// Counts radios and tabs together under the parent, one-based; null when there are fewer than
// `ordinal`.
ControlModel* ChildAt(WindowModel& window, int parent, int ordinal)
{
    int n = 0;
    for (auto& c : window.controls)
        if (c.parent == parent && (c.kind == ControlKind::Radio || c.kind == ControlKind::Tab))
            if (++n == ordinal)
                return &c;
    return nullptr;
}

} // namespace WindowInternal

namespace RuntimeInternal {

// Ignores messages for windows or controls that no longer exist. The hook may close the window or
// destroy the control, so both are looked up again after it before the default list handling runs.
void WindowsOnMessage(const Event& e)
{
    WindowModel* w = Find(e.window);
    if (!w)
        return;
    ControlModel* c = w->Find(e.control);
    if (!c)
        return;
    WindowMessage m;
    m.kind = static_cast<WindowMessage::Kind>(e.row & 0xFF);
    m.button = (e.row >> 8) & 0xFF;
    m.buttonHeld = ((e.row >> 16) & 1) != 0;
    m.key = e.keyCode;
    m.x = e.mouseX;
    m.y = e.mouseY;
    ListHook* hook = c->hook;
    bool handled = hook && hook->TakeWindowMessage(m);
    w = Find(e.window);
    c = w ? w->Find(e.control) : nullptr;
    if (!c)
        return;
    if (!handled)
        ListDefault(*w, *c, m);
    WindowInternal::Changed(*w);
    // The hook is read again, since the first call may have changed it.
    if (c->hook)
        c->hook->AfterWindowMessage(m);
}

// Out-of-range threads are ignored. The stack is copied because WindowClose erases from it;
// windows close newest first, then the slot's target, loop window and suspended events are
// cleared.
void WindowsOnThreadEnd(int thread)
{
    Registry& r = R();
    if (thread < 0 || thread > MAX_THREADS)
        return;
    std::vector<int> mine = r.stack[thread];
    for (auto it = mine.rbegin(); it != mine.rend(); ++it)
        WindowClose(*it);
    r.stack[thread].clear();
    r.target[thread] = 0;
    r.loopWindow[thread] = 0;
    r.suspended[thread].clear();
}

// Drops every model and all per-thread state and restarts numbering at 1; the installed measure
// and picture functions are not touched.
void WindowsReset()
{
    Registry& r = R();
    r.windows.clear();
    r.nextId = 1;
    for (int t = 0; t <= MAX_THREADS; ++t) {
        r.stack[t].clear();
        r.target[t] = 0;
        r.loopWindow[t] = 0;
        r.suspended[t].clear();
    }
    r.system.clear();
    r.front = 0;
}

} // namespace RuntimeInternal

// ---- windows -------------------------------------------------------------------------------

int WindowCreate(const WindowDesc& desc)
{
    CheckBaton("WindowCreate");
    Registry& r = R();
    auto w = std::make_unique<WindowModel>();
    w->id = r.nextId++;
    w->thread = ThreadCurrent();
    w->desc = desc;
    w->desc.controls.clear();
    w->alertKeys = desc.alertKeys;
    w->Set(Prop::Text, desc.title);
    w->Set(Prop::Icon, desc.icon);
    w->Set(Prop::FontName, desc.fontName);
    w->Set(Prop::FontSize, desc.fontSize);
    w->Set(Prop::Color, desc.color);
    w->Set(Prop::Xpos, desc.x);
    w->Set(Prop::Ypos, desc.y);
    w->Set(Prop::Width, desc.w);
    w->Set(Prop::Height, desc.h);
    w->Set(Prop::Resizable, desc.resizable);
    w->Set(Prop::Timer, desc.timer);
    w->Set(Prop::Maximize, desc.maximize);
    w->Set(Prop::Iconize, desc.iconize);
    w->Set(Prop::Hide, false);
    w->Set(Prop::Docked, 0);
    w->Set(Prop::MinWidth, 0);
    w->Set(Prop::MinHeight, 0);
    w->Set(Prop::Wallpaper, desc.wallpaper);
    w->Set(Prop::Pixels, 1);
    int lastId = 0;
    for (const auto& c : desc.controls)
        AddControl(*w, c, 0, lastId);
    int id = w->id;
    // The number is kept before the model is moved into the registry; the window becomes the
    // newest entry on the calling thread's stack.
    r.stack[Slot()].push_back(id);
    r.windows[id] = std::move(w);
    return id;
}

// Proceeds only from Created: an open or closed window is left alone. An MDI child attaches to the
// first open frame the registry yields.
void WindowOpen(int window)
{
    CheckBaton("WindowOpen");
    WindowModel* w = Find(window);
    if (!w || w->state != WindowState::Created)
        return;
    w->state = WindowState::Open;
    if (w->desc.kind == WindowKind::MdiChild)
        for (auto& [id, f] : R().windows)
            if (f->desc.kind == WindowKind::MdiFrame && f->state == WindowState::Open) {
                w->frame = id;
                break;
            }
    R().front = window;
    // Every use variable is shown before the focus is chosen; the focus goes to the first value
    // control, in declaration order, that is visible and enabled, unless one was set already.
    for (auto& c : w->controls)
        DisplayOne(*w, c);
    for (auto& c : w->controls)
        if (w->focus == 0 && IsValueKind(c.kind) &&
            !WindowInternal::HiddenInEffect(*w, c) && !WindowInternal::DisabledInEffect(*w, c))
            w->focus = c.id;
    int timer = static_cast<int>(w->Get(Prop::Timer).Int());
    if (timer > 0)
        Runtime::SetWindowTimer(window, w->thread, timer);
    Event e;
    e.code = EVENT_OPEN_WINDOW;
    e.window = window;
    WindowInternal::PostTo(*w, e);
    WindowInternal::Changed(*w);
}

namespace {
// The nested window of the calling thread has gone: the loop it interrupted gets its event back,
// so that the event's default handling (or its refusal) still happens at that loop's next accept.
void ResumeOuterLoop(int slot, int window)
{
    auto& s = R().suspended[slot];
    if (s.empty() || s.back().nested != window)
        return;
    Registry::Suspended x = s.back();
    s.pop_back();
    R().loopWindow[slot] = x.outer;
    RuntimeInternal::Current() = x.event;
    RuntimeInternal::SkipDefault() = x.skip;
}
} // namespace

// The host (thread 0) runs no loop and always gets false here.
bool WindowAccept(int window)
{
    CheckBaton("WindowAccept");
    Registry& r = R();
    int slot = Slot();
    if (ThreadCurrent() == 0)
        return false;
    Event& cur = RuntimeInternal::Current();
    bool& skip = RuntimeInternal::SkipDefault();
    WindowModel* w = Find(window);
    // Only the loop that delivered the current event does its default handling, and for the window
    // the event was addressed to.
    if (w && r.loopWindow[slot] == window && cur.code != 0) {
        // The default handling belongs to the window the event was meant for.
        WindowModel* owner = cur.window ? Find(cur.window) : w;
        bool closeBelow = owner && owner != w && owner->state == WindowState::Open && w->state == WindowState::Open &&
                          owner->thread == w->thread &&
                          (cur.code == EVENT_CLOSE_WINDOW || cur.code == EVENT_CLOSE_DOWN);
        if (closeBelow && !skip) {
            // A close meant for a window under this one waits until this one has gone.
            w->deferred.push_back(cur);
        } else if (owner && !skip) {
            DefaultHandling(*owner, cur);
        } else if (owner && cur.code == EVENT_CLOSE_DOWN && owner->desc.kind == WindowKind::MdiChild) {
            // A child that keeps its window refuses the close-down of the frame.
            if (WindowModel* frame = Find(owner->frame)) {
                bool wasClosingDown = frame->closingDown;
                frame->closingDown = false;
                if (wasClosingDown && CloseDownRefusedHook())
                    CloseDownRefusedHook()(frame->id);
            }
        }
    }
    // Numbers grow with creation, so a higher number means a window made while this thread's loop
    // was still holding an event. Example: window 4's loop holds Accepted, the program opens 7 and
    // accepts on it: {7, 4, Accepted, skip} is saved, and when 7 closes that Accepted gets its
    // handling at window 4's next accept.
    if (r.loopWindow[slot] != 0 && window > r.loopWindow[slot] && cur.code != 0) {
        // A window opened (so numbered higher) while another loop of this thread handles an
        // event: that event's default handling waits until this window has gone.
        WindowModel* outer = Find(r.loopWindow[slot]);
        if (outer && outer->state != WindowState::Closed)
            r.suspended[slot].push_back({window, r.loopWindow[slot], cur, skip});
    }
    // Cleared so the handling just done is not repeated, and a loop that ends delivers nothing.
    cur = Event{};
    skip = false;
    r.loopWindow[slot] = window;
    w = Find(window);
    if (!w || w->state == WindowState::Closed) {
        r.loopWindow[slot] = 0;
        ResumeOuterLoop(slot, window);
        return false;
    }
    // Events of an accept-all pass come before the queue. After waiting, the window may have
    // closed meanwhile, so it is looked up again.
    for (;;) {
        Event e;
        if (!NextAcceptAll(*w, e)) {
            e = EventWait();
            w = Find(window);
            if (!w || w->state == WindowState::Closed) {
                r.loopWindow[slot] = 0;
                ResumeOuterLoop(slot, window);
                return false;
            }
            // Events for other windows: those of gone windows are dropped, timers of windows below
            // an open one are dropped, and program events (codes 0x400 and up) for windows of this
            // thread are held until this window ends. Other events are delivered here and handled
            // for their own window.
            if (e.window != 0 && e.window != window) {
                WindowModel* other = Find(e.window);
                if (!other || other->state == WindowState::Closed)
                    continue;       // meant for a window that has gone
                // A window under an open one of its thread does not tick.
                if (e.code == EVENT_TIMER && w->state == WindowState::Open)
                    continue;
                // The program's own events meant for a window under this one (a deferred refresh)
                // wait until this one has gone, so that the window they were meant for gets them.
                if (e.code >= 0x400 && w->state == WindowState::Open && other->thread == w->thread) {
                    w->deferred.push_back(e);
                    continue;
                }
            }
        }
        // Prepare runs on the window the event belongs to; events it refuses are dropped and the
        // loop waits again.
        WindowModel* owner = e.window ? Find(e.window) : w;
        if (owner && !Prepare(*owner, e))
            continue;
        cur = e;
        return true;
    }
}

// EndLoop runs first, while the model still exists, to repost held events and continue a frame's
// close-down. The suspended event is resumed only on the owning thread, whose slot holds it; the
// model is erased last, then events still queued for it are dropped.
void WindowClose(int window)
{
    CheckBaton("WindowClose");
    Registry& r = R();
    WindowModel* w = Find(window);
    if (!w)
        return;
    EndLoop(*w);
    int thread = w->thread;
    int slot = std::clamp(thread, 0, MAX_THREADS);
    auto& st = r.stack[slot];
    st.erase(std::remove(st.begin(), st.end(), window), st.end());
    if (r.target[slot] == window)
        r.target[slot] = 0;
    if (r.loopWindow[slot] == window)
        r.loopWindow[slot] = 0;
    if (thread > 0 && thread == ThreadCurrent())
        ResumeOuterLoop(slot, window);
    r.windows.erase(window);
    if (thread > 0)
        RuntimeInternal::DropQueued(thread, window);
}

// Returns the value stored before, even if that window has gone since.
int WindowSetTarget(int window)
{
    int before = R().target[Slot()];
    R().target[Slot()] = window;
    return before;
}

// An explicit target counts while its model exists; otherwise the newest window on the stack that
// is not closed, so a window created but not yet opened can be the target, unlike WindowTop.
int WindowTarget()
{
    Registry& r = R();
    int slot = Slot();
    if (r.target[slot] && Find(r.target[slot]))
        return r.target[slot];
    const auto& st = r.stack[slot];
    for (auto it = st.rbegin(); it != st.rend(); ++it) {
        WindowModel* w = Find(*it);
        if (w && w->state != WindowState::Closed)
            return *it;
    }
    return 0;
}

// Thread 0 means the calling thread; only open windows count.
int WindowTop(int thread)
{
    Registry& r = R();
    int slot = thread == 0 ? Slot() : std::clamp(thread, 0, MAX_THREADS);
    const auto& st = r.stack[slot];
    for (auto it = st.rbegin(); it != st.rend(); ++it) {
        WindowModel* w = Find(*it);
        if (w && w->state == WindowState::Open)
            return *it;
    }
    return 0;
}

bool WindowExists(int window) { return Find(window) != nullptr; }

int WindowThread(int window)
{
    WindowModel* w = Find(window);
    return w ? w->thread : 0;
}

std::vector<int> WindowList()
{
    std::vector<int> out;
    for (auto& [id, w] : R().windows)
        out.push_back(id);
    return out;
}

WindowModel* WindowFind(int window) { return Find(window); }

// Window 0 means the target; an unknown window is ignored, and a pass already running starts over.
void WindowAcceptAll(int window)
{
    WindowModel* w = window ? Find(window) : Target();
    if (!w)
        return;
    w->acceptAll = true;
    w->acceptAllNext = 0;
}

// ---- text measure --------------------------------------------------------------------------

void SetTextMeasure(TextWidthFn width, LineHeightFn lineHeight)
{
    R().textWidth = std::move(width);
    R().lineHeight = std::move(lineHeight);
}

// Without a measure the font is ignored and each UTF-8 character counts 5 units; continuation
// bytes (10xxxxxx) are skipped, so "Grüße", 7 bytes, is 5 characters and 25 units wide.
int TextWidth(const std::string& text, const std::string& fontName, int fontSize)
{
    if (R().textWidth)
        return R().textWidth(text, fontName, fontSize);
    int chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++chars;
    return chars * 5;
}

// Without a measure a line is 10 units high in every font.
int TextLineHeight(const std::string& fontName, int fontSize)
{
    return R().lineHeight ? R().lineHeight(fontName, fontSize) : 10;
}

// ---- pictures ------------------------------------------------------------------------------

void SetCloseDownRefusedHook(std::function<void(int frame)> hook) { CloseDownRefusedHook() = std::move(hook); }

// Passing empty functions brings back the fallbacks below.
void SetPictureFunctions(PictureFormatFn format, PictureParseFn parse)
{
    R().format = std::move(format);
    R().parse = std::move(parse);
}

// A picture that does not compile shows the value's text. A number picture given a text value
// formats it through PlainValue; other pictures format the value as an integer.
std::string PictureFormat(const PropValue& value, const std::string& picture)
{
    if (R().format)
        return R().format(value, picture);
    auto pic = Picture::Compile(picture);
    if (!pic)
        return value.Str();
    switch (pic->GetKind()) {
    case Picture::Kind::String:
        return FormatPicture(value.Str(), *pic);
    case Picture::Kind::Number:
        if (value.IsText())
            return FormatPicture(PlainValue(value.Str()), *pic);
        return FormatPicture(static_cast<long long>(value.Int()), *pic);
    default:
        return FormatPicture(static_cast<long long>(value.Int()), *pic);
    }
}

// Without a compiled picture the text is taken as it stands and always accepted. A number equal to
// its whole part is stored as an integer (12.0 becomes 12), otherwise as a plain number (12.5).
bool PictureParse(const std::string& text, const std::string& picture, PropValue& value)
{
    if (R().parse)
        return R().parse(text, picture, value);
    auto pic = Picture::Compile(picture);
    if (!pic) {
        value = text;
        return true;
    }
    PictureInput in = ParsePicture(text, *pic);
    if (!in.ok)
        return false;
    if (pic->GetKind() == Picture::Kind::String) {
        value = in.text;
    } else if (in.number != static_cast<double>(in.Whole())) {
        value = PlainNumber(in.number);
    } else {
        value = static_cast<long long>(in.Whole());
    }
    return true;
}
