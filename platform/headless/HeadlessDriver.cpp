/*
 * Drives the program's windows without a screen, for tests. The constructor resets the runtime and
 * becomes its host, and Start runs the program's main thread. Each query or input holds the host's
 * baton while it touches the window models, and each input then waits until all threads are idle.
 * While waiting, the driver answers shell-open and print requests itself and records them;
 * messages, file dialogs and popups stay pending for the test to inspect and answer. Each failure,
 * timeouts included, throws DriverError with the runtime's description appended.
 */
#include "platform/headless/HeadlessDriver.h"

#include "platform/ui/WindowInternal.h"

#include <algorithm>
#include <cstdio>

namespace {

// Wildcard match: '*' any text, '?' one character; case counts.
bool Match(const std::string& pattern, const std::string& text)
{
    // star holds the pattern position of the last '*' and mark the text position it covers up to.
    // On a mismatch the star takes one more character and matching resumes after it. Example:
    // "a*c" against "abc": 'a' matches, then the '*' is seen, 'c' fails on 'b', the star takes
    // 'b', and 'c' matches.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match empty text, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string WithoutAmpersand(const std::string& s)
{
    // Every '&' is dropped, so "&Datei" and "Datei" compare equal; "&&" loses both signs.
    std::string r;
    for (char c : s)
        if (c != '&')
            r += c;
    return r;
}

} // namespace

// The host's baton for one reading, bounded like every wait of the driver.
class HeadlessDriver::Baton {
public:
    // A constructor that throws runs no destructor, so a baton that was never acquired is never
    // released.
    explicit Baton(const HeadlessDriver* d)
    {
        if (!Runtime::HostTryAcquire(d->options_.timeoutMs))
            d->Fail("Der Treiber bekam den Staffelstab nicht");
    }
    ~Baton() { Runtime::HostRelease(); }
};

HeadlessDriver::HeadlessDriver() : HeadlessDriver(Options{}) {}

HeadlessDriver::HeadlessDriver(Options options) : options_(options)
{
    // The runtime is reset, with the chosen clock, before this driver becomes its host.
    Runtime::Reset(options_.virtualClock);
    Runtime::SetHost(this);
}

HeadlessDriver::~HeadlessDriver()
{
    std::vector<int> left;
    // WaitAllEnded(0) only checks and does not wait. Abort gets the full timeout to unwind and
    // returns the threads that did not end.
    if (!Runtime::WaitAllEnded(0)) {
        // Whatever still runs is unwound: waits end with ThreadAborted, so no test hangs here.
        left = Runtime::Abort(options_.timeoutMs);
    }
    if (!left.empty()) {
        std::fprintf(stderr, "HeadlessDriver: %zu Thread(s) liefen weiter und wurden losgelassen\n", left.size());
        Runtime::SetHost(nullptr);
        return;     // their OS threads are detached; the models stay as they are
    }
    // Only when every thread has ended is the host dropped and the runtime reset.
    Runtime::SetHost(nullptr);
    Runtime::Reset(true);
}

void HeadlessDriver::Wake() {}

void HeadlessDriver::Fail(const std::string& what) const
{
    // Fail always throws, so code after a call to it never runs.
    throw DriverError(what + "\n" + Runtime::Describe());
}

void HeadlessDriver::Start(std::function<void()> main)
{
    // A result of 0 means no thread was started.
    if (Runtime::StartMain(std::move(main)) == 0)
        Fail("Thread 1 konnte nicht gestartet werden");
    started_ = true;
    WaitIdle();
}

void HeadlessDriver::ApplyGeometry()
{
    // Lists get the fixed geometry of this driver: its line height unless the program set one.
    for (int id : WindowList()) {
        WindowModel* w = WindowFind(id);
        if (!w)
            continue;
        for (auto& c : w->controls)
            if (c.kind == ControlKind::List && c.geometry.headerHeight > 0 &&
                c.geometry.headerHeight != options_.listHeaderHeight) {
                c.geometry.headerHeight = options_.listHeaderHeight;
                // Only lists with a header whose height differs from the driver's are changed.
                // Example: height 200, header 20, line height 18 gives a body of 180 and 10
                // visible rows; a zero line height or no body gives 0.
                int body = c.geometry.height - c.geometry.headerHeight;
                c.geometry.visibleRows = c.geometry.lineHeight > 0 && body > 0 ? body / c.geometry.lineHeight : 0;
            }
    }
}

void HeadlessDriver::WaitIdle()
{
    // Answering a request lets its thread run on, and it may ask again, so idleness is awaited
    // anew until a pass answers nothing.
    for (;;) {
        if (!Runtime::WaitIdle(options_.timeoutMs))
            Fail("Die Threads wurden nicht untätig (Zeitgrenze " + std::to_string(options_.timeoutMs) + " ms)");
        bool answered = false;
        for (UiRequest* r : Runtime::PendingRequests())
            if (r->kind == UiRequest::Kind::ShellOpen) {
                shellOpens_.push_back({r->file, r->parameters, r->directory, r->minimized, r->thread});
                Runtime::Answer(*r, 0);
                answered = true;
            } else if (r->kind == UiRequest::Kind::Print && r->report) {
                // The asking thread waits, so its report holds still while it is copied.
                prints_.push_back({*r->report, r->fileName, r->thread});
                Runtime::Answer(*r, 0);
                answered = true;
            }
        if (!answered)
            break;
    }
    // ApplyGeometry changes window models, so it runs under the baton once the threads are idle.
    if (!Runtime::HostTryAcquire(options_.timeoutMs))
        Fail("Der Treiber bekam den Staffelstab nicht");
    ApplyGeometry();
    Runtime::HostRelease();
}

void HeadlessDriver::WaitEnd()
{
    WaitIdle();
    // Waiting for idle first answers pending shell-open and print requests, which threads may be
    // blocked on before they can end.
    if (!Runtime::WaitAllEnded(options_.timeoutMs))
        Fail("Die Threads endeten nicht (Zeitgrenze " + std::to_string(options_.timeoutMs) + " ms)");
}

bool HeadlessDriver::Ended() const { return Runtime::Threads().empty(); }

int HeadlessDriver::FindWindow(const std::string& titlePattern) const
{
    if (!Runtime::HostTryAcquire(options_.timeoutMs))
        Fail("Der Treiber bekam den Staffelstab nicht");
    // The last open window whose title matches wins; 0 when none matches.
    int found = 0;
    for (int id : WindowList()) {
        WindowModel* w = WindowFind(id);
        if (w && w->state == WindowState::Open && Match(titlePattern, w->Get(Prop::Text).Str()))
            found = id;
    }
    Runtime::HostRelease();
    return found;
}

int HeadlessDriver::Window(const std::string& titlePattern) const
{
    // The baton is released inside FindWindow before Windows and Title take it again for the error
    // text.
    int w = FindWindow(titlePattern);
    if (w == 0) {
        std::string titles;
        for (int id : Windows())
            titles += " \"" + Title(id) + "\"";
        Fail("Kein offenes Fenster \"" + titlePattern + "\"; offen sind:" + titles);
    }
    return w;
}

std::vector<int> HeadlessDriver::Windows() const
{
    Baton b(this);
    std::vector<int> out;
    for (int id : WindowList())
        if (WindowModel* w = WindowFind(id); w && w->state == WindowState::Open)
            out.push_back(id);
    return out;
}

std::string HeadlessDriver::Title(int window) const
{
    Baton b(this);
    WindowModel* w = WindowFind(window);
    return w ? w->Get(Prop::Text).Str() : std::string();
}

int HeadlessDriver::Control(int window, const std::string& nameOrText) const
{
    // Names are searched first across all controls, then text without '&' or tip. The baton's
    // scope ends before Fail, because Title takes the baton itself.
    int found = 0;
    {
        Baton b(this);
        WindowModel* w = WindowFind(window);
        if (w) {
            for (auto& c : w->controls)
                if (c.name == nameOrText) {
                    found = c.id;
                    break;
                }
            if (!found)
                for (auto& c : w->controls)
                    if (WithoutAmpersand(c.Get(Prop::Text).Str()) == WithoutAmpersand(nameOrText) ||
                        c.Get(Prop::Tip).Str() == nameOrText) {
                        found = c.id;
                        break;
                    }
        }
    }
    if (!found)
        Fail("Kein Steuerelement \"" + nameOrText + "\" im Fenster \"" + Title(window) + "\"");
    return found;
}

void HeadlessDriver::Act(const std::string& refusal, const std::string& what)
{
    // A non-empty refusal from the input call fails the test; otherwise the driver waits until the
    // threads have handled the input.
    if (!refusal.empty())
        Fail(what + ": " + refusal);
    WaitIdle();
}

// The input call runs under the baton and its refusal text is kept. The baton is released before
// Act, so the threads can run while it waits; do-while(0) makes the macro one statement.
#define DRIVER_ACT(call, what)                                                                   \
    do {                                                                                         \
        std::string why_;                                                                        \
        {                                                                                        \
            if (!Runtime::HostTryAcquire(options_.timeoutMs))                                    \
                Fail("Der Treiber bekam den Staffelstab nicht");                                 \
            why_ = call;                                                                         \
            Runtime::HostRelease();                                                              \
        }                                                                                        \
        Act(why_, what);                                                                         \
    } while (0)

void HeadlessDriver::Press(int window, int control) { DRIVER_ACT(InputPress(window, control), "Drücken"); }
// Control fails when no control matches, so this never presses control 0.
void HeadlessDriver::Press(int window, const std::string& nameOrText) { Press(window, Control(window, nameOrText)); }
void HeadlessDriver::Type(int window, int control, const std::string& text)
{
    DRIVER_ACT(InputType(window, control, text), "Eingeben");
}
void HeadlessDriver::Leave(int window, int control, const std::string& text)
{
    DRIVER_ACT(InputLeave(window, control, text), "Eingeben und verlassen");
}
void HeadlessDriver::Check(int window, int control, bool on) { DRIVER_ACT(InputCheck(window, control, on), "Ankreuzen"); }
void HeadlessDriver::Choose(int window, int control) { DRIVER_ACT(InputChoose(window, control), "Wählen"); }
void HeadlessDriver::ChooseRow(int window, int control, int64_t row, int column)
{
    DRIVER_ACT(InputChooseRow(window, control, row, column), "Zeile wählen");
}
void HeadlessDriver::Key(int window, int control, int keyCode) { DRIVER_ACT(InputKey(window, control, keyCode), "Taste"); }
void HeadlessDriver::Mouse(int window, int control, const WindowMessage& message)
{
    DRIVER_ACT(InputMouse(window, control, message), "Maus");
}
void HeadlessDriver::Expand(int window, int control, int64_t row, bool expand)
{
    DRIVER_ACT(InputExpand(window, control, row, expand), "Aufklappen");
}
void HeadlessDriver::Focus(int window, int control) { DRIVER_ACT(InputFocus(window, control), "Fokus"); }
void HeadlessDriver::Close(int window) { DRIVER_ACT(InputClose(window), "Schließen"); }
void HeadlessDriver::Post(int window, int code) { DRIVER_ACT(InputWindowEvent(window, code), "Fensterereignis"); }
void HeadlessDriver::Paint(int window, int control) { DRIVER_ACT(InputPaint(window, control), "Zeichnen"); }

void HeadlessDriver::ChooseMenu(int window, const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The path is split at '|' and each part loses its '&'. Example: "&Datei|&Öffnen" gives
    // "Datei" and "Öffnen"; an empty path gives one empty part.
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '|') {
            parts.push_back(WithoutAmpersand(path.substr(start, i - start)));
            start = i + 1;
        }
    int item = 0;
    {
        Baton b(this);
        WindowModel* w = WindowFind(window);
        int parent = -1;
        if (w) {
            for (size_t k = 0; k < parts.size(); ++k) {
                int next = 0;
                for (auto& c : w->controls) {
                    bool menuLike = c.kind == ControlKind::Menu || c.kind == ControlKind::Item;
                    // At the top, a menu or item counts when its parent is no control of the
                    // window or is the menubar; deeper down, its parent must be the previous
                    // part's control. The first match in control order is taken.
                    bool under = parent < 0 ? (w->Find(c.parent) == nullptr || w->Find(c.parent)->kind == ControlKind::Menubar)
                                            : c.parent == parent;
                    if (menuLike && under && WithoutAmpersand(c.Get(Prop::Text).Str()) == parts[k]) {
                        next = c.id;
                        break;
                    }
                }
                if (!next)
                    break;
                if (k + 1 < parts.size()) {
                    WindowModel* wm = w;
                    ControlModel* c = wm->Find(next);
                    // A disabled or hidden submenu ends the search, so the path fails as not
                    // found; the last part's own state is not checked here.
                    if (c->Get(Prop::Disable).Bool() || c->Get(Prop::Hide).Bool())
                        break;
                    parent = next;
                } else {
                    item = next;
                }
            }
        }
    }
    if (!item)
        Fail("Kein Menüpunkt \"" + path + "\" im Fenster \"" + Title(window) + "\"");
    // The item is pressed through DRIVER_ACT, so a refusal fails there.
    Press(window, item);
}

bool HeadlessDriver::HasMessage() const
{
    // These message, file-dialog and popup queries read the pending requests without taking the
    // baton.
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::Message)
            return true;
    return false;
}

MessageRequest HeadlessDriver::Message() const
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::Message)
            return r->message;
    Fail("Keine Meldung offen");
    // Never reached, since Fail throws; it only gives the function its return value.
    return {};
}

void HeadlessDriver::AnswerMessage(int button)
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::Message) {
            // The answer lets the thread that showed the message run on, and WaitIdle lets it
            // settle before the test continues.
            Runtime::Answer(*r, button);
            WaitIdle();
            return;
        }
    Fail("Keine Meldung offen");
}

bool HeadlessDriver::HasFileDialog() const
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::FileDialog)
            return true;
    return false;
}

UiRequest HeadlessDriver::FileDialogRequest() const
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::FileDialog)
            return *r;
    Fail("Keine Dateiauswahl offen");
    return {};
}

void HeadlessDriver::AnswerFileDialog(const std::string& path)
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::FileDialog) {
            // A chosen path is answered with 1 and the path; CancelFileDialog answers 0 without
            // one.
            Runtime::Answer(*r, 1, path);
            WaitIdle();
            return;
        }
    Fail("Keine Dateiauswahl offen");
}

void HeadlessDriver::CancelFileDialog()
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::FileDialog) {
            Runtime::Answer(*r, 0);
            WaitIdle();
            return;
        }
    Fail("Keine Dateiauswahl offen");
}

// A copy of the records, in the order WaitIdle collected them.
std::vector<ShellOpenRecord> HeadlessDriver::ShellOpens() const { return shellOpens_; }

bool HeadlessDriver::HasPopup() const
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::Popup)
            return true;
    return false;
}

UiRequest HeadlessDriver::Popup() const
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::Popup)
            return *r;
    Fail("Kein Kontextmenü offen");
    return {};
}

void HeadlessDriver::ChoosePopup(int number)
{
    for (UiRequest* r : Runtime::PendingRequests())
        if (r->kind == UiRequest::Kind::Popup) {
            Runtime::Answer(*r, number);
            WaitIdle();
            return;
        }
    Fail("Kein Kontextmenü offen");
}

void HeadlessDriver::ChoosePopup(const std::string& path)
{
    // The request is copied so its entries stay valid while the path is walked;
    // ChoosePopup(number) then finds the pending request anew.
    UiRequest r = Popup();
    const std::vector<PopupEntry>* level = &r.popup;
    size_t start = 0;
    for (;;) {
        size_t bar = path.find('|', start);
        // Without a further '|' the rest of the path is the last part. The loop keeps the last
        // non-separator entry that matches, not the first.
        std::string part = WithoutAmpersand(path.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        const PopupEntry* hit = nullptr;
        for (const PopupEntry& e : *level)
            if (!e.separator && WithoutAmpersand(e.text) == part)
                hit = &e;
        if (!hit)
            Fail("Kein Menüeintrag \"" + path + "\"");
        if (bar == std::string::npos) {
            if (hit->disabled || hit->number == 0)
                Fail("Menüeintrag \"" + path + "\" ist nicht wählbar");
            ChoosePopup(hit->number);
            return;
        }
        if (hit->disabled)
            Fail("Untermenü \"" + part + "\" ist gesperrt");
        level = &hit->submenu;
        start = bar + 1;
    }
}

PropValue HeadlessDriver::Property(int window, int control, Prop prop, int index) const
{
    Baton b(this);
    return PropertyGet(window, control, prop, index);
}

std::string HeadlessDriver::Text(int window, int control) const
{
    Baton b(this);
    WindowModel* w = WindowFind(window);
    ControlModel* c = w ? w->Find(control) : nullptr;
    // Control 0 of an existing window gives the window's title; an unknown control gives "".
    if (!c)
        return w && control == 0 ? w->Get(Prop::Text).Str() : std::string();
    // The text on screen, when set, takes precedence over the stored text.
    if (c->Has(Prop::ScreenText))
        return c->Get(Prop::ScreenText).Str();
    return c->Get(Prop::Text).Str();
}

bool HeadlessDriver::Hidden(int window, int control) const
{
    Baton b(this);
    WindowModel* w = WindowFind(window);
    ControlModel* c = w ? w->Find(control) : nullptr;
    // An unknown window or control counts as hidden, and in Disabled as disabled.
    return c ? WindowInternal::HiddenInEffect(*w, *c) : true;
}

bool HeadlessDriver::Disabled(int window, int control) const
{
    Baton b(this);
    WindowModel* w = WindowFind(window);
    ControlModel* c = w ? w->Find(control) : nullptr;
    return c ? WindowInternal::DisabledInEffect(*w, *c) : true;
}

int64_t HeadlessDriver::RowCount(int window, int control) const
{
    Baton b(this);
    return PropertyGet(window, control, Prop::ListRowCount, 0).Int();
}

std::string HeadlessDriver::Cell(int window, int control, int64_t row, int column) const
{
    Baton b(this);
    WindowModel* w = WindowFind(window);
    ControlModel* c = w ? w->Find(control) : nullptr;
    // Without a format, only column 1 exists and reads field 1. Otherwise column n reads the first
    // field of the n-th format column. Example: column 2 whose format column starts at field 3
    // reads field 3 of the row; an out-of-range column gives "".
    if (!c || !c->source)
        return {};
    if (c->format.columns.empty())
        return column == 1 ? c->source->Field(row, 1) : std::string();
    if (column < 1 || column > static_cast<int>(c->format.columns.size()))
        return {};
    return c->source->Field(row, c->format.columns[static_cast<size_t>(column - 1)].firstField);
}

std::vector<PaintOp> HeadlessDriver::PaintOps(int window, int control) const
{
    Baton b(this);
    return ListPaintOps(window, control);
}

void HeadlessDriver::AdvanceTime(int64_t hundredths)
{
    // A false result fails the test with the timer message; afterwards WaitIdle answers any
    // requests the woken threads made.
    if (!Runtime::AdvanceClock(hundredths, options_.timeoutMs))
        Fail("Die Threads wurden nach einem Zeitgeber nicht untätig");
    WaitIdle();
}

std::string HeadlessDriver::Describe() const { return Runtime::Describe(); }
