/*
 * Acts on open windows the way the planner would, by changing the window model rather than the
 * renderer's widgets. Each entry point finds the window and control and checks that they can be
 * reached and are of the right kind; if not, it returns a German message saying why, and "" when
 * the input was taken. On success it updates properties and focus and marks the window changed
 * with Changed. Only then does it post the events the program would get, so they arrive after the
 * model already holds the new values. Keys and mouse input for lists go to the control as
 * WindowMessages instead of events.
 */
#include "platform/ui/Input.h"

#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowInternal.h"
#include "platform/values/Locale.h"

#include <algorithm>

using namespace WindowInternal;

namespace {

// For control 0 (the window itself) `c` stays null, and IsKind later treats a null control as no
// match.
std::string Reach(int window, int control, WindowModel*& w, ControlModel*& c)
{
    w = WindowFind(window);
    c = nullptr;
    if (!w)
        return LocaleMessageOr("Eingabe.KeinFenster", "kein Fenster %1", {std::to_string(window)});
    std::string why = Reachable(*w, control);
    if (!why.empty())
        return why;
    if (control)
        c = w->Find(control);
    return {};
}

// The event carries the window's own id, never 0, so it reaches this window even if another is on
// top.
void Post(WindowModel& w, int code, int control, int key = 0, int row = 0)
{
    PostTo(w, {.code = code, .control = control, .window = w.id, .keyCode = key, .row = row});
}

bool IsKind(const ControlModel* c, std::initializer_list<ControlKind> kinds)
{
    return c && std::find(kinds.begin(), kinds.end(), c->kind) != kinds.end();
}

// A field the planner types into.
bool IsTyped(const ControlModel* c)
{
    return IsKind(c, {ControlKind::Entry, ControlKind::Text, ControlKind::Spin, ControlKind::Combo});
}

// The Accepted of a typed field (see Event for `left` and `unlessTaken`).
void PostLeft(WindowModel& w, int control, bool left, bool unlessTaken)
{
    // Unlike Post, this leaves keyCode and row at 0 and sets the two flags that Event explains.
    PostTo(w, {.code = EVENT_ACCEPTED, .control = control, .window = w.id, .unlessTaken = unlessTaken, .left = left});
}

} // namespace

// Checks and radios are handed on to InputCheck and InputChoose, which post their own events.
// Buttons and plain items change no property but still get an Accepted.
std::string InputPress(int window, int control)
{
    WindowModel* w;
    ControlModel* c;
    if (auto why = Reach(window, control, w, c); !why.empty())
        return why;
    if (!IsKind(c, {ControlKind::Button, ControlKind::Item, ControlKind::Check, ControlKind::Radio}))
        return "Steuerelement " + std::to_string(control) + " lässt sich nicht drücken";
    if (c->kind == ControlKind::Check)
        return InputCheck(window, control, !c->Get(Prop::Checked).Bool());
    if (c->kind == ControlKind::Radio)
        return InputChoose(window, control);
    // Style 1 flips the item's check mark. Style 2 checks only this item among its parent's
    // style-2 items: pressing item 6 of items 5, 6 and 7 under menu 4 turns 6 on and 5 and 7 off.
    int style = c->itemStyle;
    if (c->kind == ControlKind::Item && style == 1)
        c->Set(Prop::Checked, !c->Get(Prop::Checked).Bool());
    if (c->kind == ControlKind::Item && style == 2) {
        for (auto& other : w->controls)
            if (other.parent == c->parent && other.kind == ControlKind::Item && other.itemStyle == 2)
                other.Set(Prop::Checked, other.id == c->id);
    }
    Changed(*w);
    Post(*w, EVENT_ACCEPTED, control);
    return {};
}

namespace {
std::string TypeInto(int window, int control, const std::string& text, bool left)
{
    WindowModel* w;
    ControlModel* c;
    if (auto why = Reach(window, control, w, c); !why.empty())
        return why;
    if (!IsTyped(c))
        return "in Steuerelement " + std::to_string(control) + " lässt sich nicht schreiben";
    if (c->Get(Prop::ReadOnly).Bool())
        return "Steuerelement " + std::to_string(control) + " ist schreibgeschützt";
    // The field typed into takes the focus, as a planner's typing would give it.
    w->focus = control;
    c->Set(Prop::ScreenText, text);
    Changed(*w);
    PostLeft(*w, control, left, false);
    return {};
}
} // namespace

// An Accepted with `left` false: a field that edits in place keeps editing.
std::string InputType(int window, int control, const std::string& text) { return TypeInto(window, control, text, false); }

// An Accepted with `left` true: a field that edits in place ends its edit.
std::string InputLeave(int window, int control, const std::string& text) { return TypeInto(window, control, text, true); }

// The state is set to `on` as given, not toggled, and Accepted is posted even when it was already
// so.
std::string InputCheck(int window, int control, bool on)
{
    WindowModel* w;
    ControlModel* c;
    if (auto why = Reach(window, control, w, c); !why.empty())
        return why;
    if (!IsKind(c, {ControlKind::Check}))
        return "Steuerelement " + std::to_string(control) + " ist kein Kontrollkästchen";
    w->focus = control;
    c->Set(Prop::Checked, on);
    Changed(*w);
    Post(*w, EVENT_ACCEPTED, control);
    return {};
}

// Reach is not used here because a tab is judged by its sheet's reachability, so the control is
// looked up first and the parent is needed before the check.
std::string InputChoose(int window, int control)
{
    WindowModel* w;
    ControlModel* c;
    w = WindowFind(window);
    if (!w)
        return LocaleMessageOr("Eingabe.KeinFenster", "kein Fenster %1", {std::to_string(window)});
    c = w->Find(control);
    if (!IsKind(c, {ControlKind::Radio, ControlKind::Tab}))
        return "Steuerelement " + std::to_string(control) + " ist weder Optionsfeld noch Registerkarte";
    ControlModel* parent = w->Find(c->parent);
    if (!parent)
        return "Steuerelement " + std::to_string(control) + " gehört zu keiner Gruppe";
    // A tab of a sheet is reachable while its sheet is, whichever tab is shown.
    if (auto why = Reachable(*w, c->kind == ControlKind::Tab ? parent->id : control); !why.empty())
        return why;
    if (c->kind == ControlKind::Tab && c->Get(Prop::Disable).Bool())
        return "Registerkarte " + std::to_string(control) + " ist gesperrt";
    // For a radio, the group takes the radio's own Value, or the ordinal itself when the radio has
    // none. Only radios of the same parent are touched.
    int ord = Ordinal(*w, *c);
    parent->Set(Prop::Selected, ord);
    // A radio takes the focus and its group gets Accepted; a tab leaves the focus alone and its
    // sheet gets NewSelection.
    if (c->kind == ControlKind::Radio) {
        std::string v = c->Get(Prop::Value).Str();
        parent->Set(Prop::Value, v.empty() ? PropValue(ord) : PropValue(v));
        for (auto& r : w->controls)
            if (r.parent == parent->id && r.kind == ControlKind::Radio)
                r.Set(Prop::Checked, r.id == c->id);
        w->focus = control;
        Changed(*w);
        Post(*w, EVENT_ACCEPTED, parent->id);
    } else {
        Changed(*w);
        Post(*w, EVENT_NEW_SELECTION, parent->id);
    }
    return {};
}

std::string InputChooseRow(int window, int control, int64_t row, int column)
{
    WindowModel* w;
    ControlModel* c;
    if (auto why = Reach(window, control, w, c); !why.empty())
        return why;
    if (!IsKind(c, {ControlKind::List, ControlKind::DropList, ControlKind::Combo}))
        return "Steuerelement " + std::to_string(control) + " ist keine Liste";
    // Rows count from 1. A list without a source has 0 rows, so every row is refused, and the
    // Combo branch never calls Field on a null source.
    int64_t rows = c->source ? c->source->RowCount() : 0;
    if (row < 1 || row > rows)
        return "Zeile " + std::to_string(row) + " gibt es nicht (" + std::to_string(rows) + " Zeilen)";
    w->focus = control;
    c->Set(Prop::Selected, static_cast<long long>(row));
    if (column > 0)
        c->Set(Prop::Column, column);
    // A combo shows the text of the row's first column, as if that text had been chosen.
    if (c->kind == ControlKind::Combo)
        c->Set(Prop::ScreenText, c->source->Field(row, 1));
    Changed(*w);
    Post(*w, EVENT_NEW_SELECTION, control);
    // A plain list gets only NewSelection; drop lists and combos also report the value as taken
    // with Accepted.
    if (c->kind != ControlKind::List)
        Post(*w, EVENT_ACCEPTED, control);
    return {};
}

std::string InputFocus(int window, int control)
{
    WindowModel* w;
    ControlModel* c;
    if (auto why = Reach(window, control, w, c); !why.empty())
        return why;
    // Changed only when the focus moves, but Selected is posted either way.
    if (w->focus != control) {
        w->focus = control;
        Changed(*w);
    }
    Post(*w, EVENT_SELECTED, control);
    return {};
}

std::string InputKey(int window, int control, int keyCode)
{
    WindowModel* w;
    ControlModel* c;
    if (auto why = Reach(window, control, w, c); !why.empty())
        return why;
    // Lists and drop lists handle keys themselves, so they get a key-down then key-up message and
    // no event.
    if (c && (c->kind == ControlKind::List || c->kind == ControlKind::DropList)) {
        WindowMessage m;
        m.kind = WindowMessage::Kind::KeyDown;
        m.key = keyCode;
        PostMessage(*w, control, m);
        m.kind = WindowMessage::Kind::KeyUp;
        PostMessage(*w, control, m);
        return {};
    }
    // Other keys belong to the control itself (the renderer's widget); only alerted keys are events.
    if (Alerted(*w, c, keyCode)) {
        Post(*w, EVENT_ALERT_KEY, control, keyCode);
        // Tab and Enter alerted for the whole window still leave the field: what the program did
        // not take while it handled the key is taken now, as a field left with the mouse is.
        // (Enter in a text of several lines breaks the line there.)
        const bool tab = keyCode == Key::TAB || keyCode == Key::SHIFT_TAB;
        const bool enter = keyCode == Key::ENTER || keyCode == Key::SHIFT_ENTER;
        const bool leaves = tab || (enter && c && c->kind != ControlKind::Text);
        const bool claimed = c && std::find(c->alertKeys.begin(), c->alertKeys.end(), keyCode) != c->alertKeys.end();
        if (leaves && !claimed && IsTyped(c) && !c->Get(Prop::ReadOnly).Bool())
            PostLeft(*w, control, false, true);
    } else if (ClosesOnEscape(*w, keyCode))
        Post(*w, EVENT_CLOSE_WINDOW, 0);
    return {};
}

std::string InputMouse(int window, int control, WindowMessage message)
{
    WindowModel* w;
    ControlModel* c;
    if (auto why = Reach(window, control, w, c); !why.empty())
        return why;
    // Only lists take mouse messages here; the message goes on as given, without checking its
    // content.
    if (!IsKind(c, {ControlKind::List}))
        return "Steuerelement " + std::to_string(control) + " ist keine Liste";
    PostMessage(*w, control, message);
    return {};
}

std::string InputExpand(int window, int control, int64_t row, bool expand)
{
    WindowModel* w;
    ControlModel* c;
    if (auto why = Reach(window, control, w, c); !why.empty())
        return why;
    // Only a list shown as a tree expands. The model is not changed; the event carries the row,
    // narrowed to int, for the program to act on.
    if (!IsKind(c, {ControlKind::List}) || !c->format.hasTree)
        return "Steuerelement " + std::to_string(control) + " ist keine Baumliste";
    int64_t rows = c->source ? c->source->RowCount() : 0;
    if (row < 1 || row > rows)
        return "Zeile " + std::to_string(row) + " gibt es nicht";
    Post(*w, expand ? EVENT_EXPANDED : EVENT_CONTRACTED, control, 0, static_cast<int>(row));
    return {};
}

std::string InputClose(int window)
{
    WindowModel* w = WindowFind(window);
    if (!w)
        return LocaleMessageOr("Eingabe.KeinFenster", "kein Fenster %1", {std::to_string(window)});
    // Control 0 checks the window itself. The window only gets the request to close and may refuse
    // it.
    if (auto why = Reachable(*w, 0); !why.empty())
        return why;
    Post(*w, EVENT_CLOSE_WINDOW, 0);
    return {};
}

std::string InputWindowEvent(int window, int code)
{
    WindowModel* w = WindowFind(window);
    if (!w)
        return LocaleMessageOr("Eingabe.KeinFenster", "kein Fenster %1", {std::to_string(window)});
    // The state must be Open, and Reachable is not asked. Codes without a matching property change
    // are still marked changed and posted as given.
    if (w->state != WindowState::Open)
        return LocaleMessageOr("Eingabe.FensterNichtOffen", "Fenster ist nicht offen");
    if (code == EVENT_UNDOCKED)
        w->Set(Prop::Docked, DOCKED_FLOAT);
    else if (code == EVENT_DOCKED)
        w->Set(Prop::Docked, 0);
    else if (code == EVENT_ICONIZED)
        w->Set(Prop::Iconize, true);
    else if (code == EVENT_MAXIMIZED)
        w->Set(Prop::Maximize, true);
    else if (code == EVENT_RESTORED) {
        w->Set(Prop::Iconize, false);
        w->Set(Prop::Maximize, false);
    } else if (code == EVENT_GAIN_FOCUS) {
        // The window the planner brought to the front is the front one: a program that brings
        // another window forward later (a worksheet opened again from the tree) then changes it,
        // and the host follows.
        PropertySet(window, 0, Prop::Active, 1, 0);
    }
    Changed(*w);
    Post(*w, code, 0);
    return {};
}

std::string InputPlace(int window, int x, int y, int width, int height, bool imposed)
{
    WindowModel* w = WindowFind(window);
    if (!w)
        return LocaleMessageOr("Eingabe.KeinFenster", "kein Fenster %1", {std::to_string(window)});
    // An imposed placement keeps the window's own place under PLACE_OWN the first time only, so
    // repeated imposed placements still remember the first one. A placement of its own drops that
    // saved place.
    for (Prop p : {Prop::Xpos, Prop::Ypos, Prop::Width, Prop::Height}) {
        const std::pair<int, int> own{static_cast<int>(p), PLACE_OWN};
        if (!imposed)
            w->indexed.erase(own);
        else if (!w->indexed.count(own))
            w->indexed[own] = w->Get(p);
    }
    // Compared before the new values are set, so Moved and Sized are posted only for real changes.
    bool moved = w->Get(Prop::Xpos).Int() != x || w->Get(Prop::Ypos).Int() != y;
    bool sized = w->Get(Prop::Width).Int() != width || w->Get(Prop::Height).Int() != height;
    w->Set(Prop::Xpos, x);
    w->Set(Prop::Ypos, y);
    w->Set(Prop::Width, width);
    w->Set(Prop::Height, height);
    Changed(*w);
    if (moved)
        Post(*w, EVENT_MOVED, 0);
    if (sized)
        Post(*w, EVENT_SIZED, 0);
    return {};
}

std::string InputSplit(int window, int control, int y)
{
    WindowModel* w = WindowFind(window);
    if (!w)
        return LocaleMessageOr("Eingabe.KeinFenster", "kein Fenster %1", {std::to_string(window)});
    // Neither reachability nor the control's kind is checked; the split position is the control's
    // Ypos, reported as Accepted.
    ControlModel* c = w->Find(control);
    if (!c)
        return "kein Steuerelement " + std::to_string(control);
    c->Set(Prop::Ypos, y);
    Changed(*w);
    Post(*w, EVENT_ACCEPTED, control);
    return {};
}

std::string InputPaint(int window, int control)
{
    WindowModel* w = WindowFind(window);
    if (!w)
        return LocaleMessageOr("Eingabe.KeinFenster", "kein Fenster %1", {std::to_string(window)});
    if (!w->Find(control))
        return "kein Steuerelement " + std::to_string(control);
    // A paint request goes straight to the control as a message, with no event for the program.
    WindowMessage m;
    m.kind = WindowMessage::Kind::Paint;
    PostMessage(*w, control, m);
    return {};
}
