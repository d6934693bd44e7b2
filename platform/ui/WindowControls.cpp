// A window's properties and controls as the program reaches them: PropertyGet/PropertySet on a
// window, a control or the system (a list's columns and geometry included), the Control*
// operations on the calling thread's target window (select, show and take use variables, enable,
// hide, create, destroy, alert keys), and the use variables themselves: a bound value shown in
// its control through the control's picture, and the screen's text read back into it (refused
// when the picture cannot read it). The registry these act on is Window.cpp's.
#include "platform/ui/Window.h"

#include "platform/ui/WindowInternal.h"
#include "platform/ui/WindowRegistry.h"

#include <algorithm>

using namespace WindowRegistry;

namespace WindowRegistry {

// ---- showing and taking use variables ------------------------------------------------------

std::string Format(const PropValue& v, const std::string& picture) { return PictureFormat(v, picture); }

// Copies a bound use variable's value into the control, in the form that suits the control's kind.
// An unbound control is left as it is. Entry, Text and Spin get both the raw Value and the
// ScreenText made through the picture. String and Prompt get only Text. Check and Item become
// checked when the value's integer is nonzero.
void DisplayOne(WindowModel& w, ControlModel& c)
{
    if (!c.use.Bound())
        return;
    PropValue v = c.use.Get();
    std::string pic = c.Get(Prop::Picture).Str();
    switch (c.kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
        c.Set(Prop::Value, v);
        c.Set(Prop::ScreenText, Format(v, pic));
        break;
    case ControlKind::String:
    case ControlKind::Prompt:
        c.Set(Prop::Text, Format(v, pic));
        break;
    case ControlKind::Check:
        c.Set(Prop::Checked, v.Int() != 0);
        break;
    case ControlKind::Item:
        c.Set(Prop::Checked, v.Int() != 0);
        break;
    case ControlKind::Option: {
        c.Set(Prop::Value, v);
        // The count n is each radio's 1-based position among this option's radios, in the order
        // they appear in the window's controls.
        int ord = 0, n = 0;
        for (auto& r : w.controls)
            if (r.parent == c.id && r.kind == ControlKind::Radio) {
                ++n;
                std::string rv = r.Get(Prop::Value).Str();
                // A radio with a Value matches on equal strings. A radio without one matches when
                // the variable's integer equals its position and the variable's text is not empty.
                // There is no break, so the last match wins; for example, two radios with empty
                // values and v = 2 give ord = 2. With no match, ord stays 0.
                if ((!rv.empty() && rv == v.Str()) || (rv.empty() && v.Int() == n && !v.Str().empty()))
                    ord = n;
            }
        c.Set(Prop::Selected, ord);
        // Each radio's Checked flag is set by comparing its WindowInternal::Ordinal with ord, so
        // at most the chosen radio ends up checked.
        for (auto& r : w.controls)
            if (r.parent == c.id && r.kind == ControlKind::Radio)
                r.Set(Prop::Checked, WindowInternal::Ordinal(w, r) == ord);
        break;
    }
    case ControlKind::DropList:
    case ControlKind::Combo:
    case ControlKind::List:
        // A numeric variable is taken as the row number itself. A text variable is looked up
        // against field 1 of each source row, and the first equal row is chosen.
        if (c.use.Numeric()) {
            c.Set(Prop::Selected, v.Int());
        } else {
            // Without a source there are no rows, so sel stays 0.
            int64_t rows = c.source ? c.source->RowCount() : 0;
            int64_t sel = 0;
            for (int64_t r = 1; r <= rows; ++r)
                if (c.source->Field(r, 1) == v.Str()) {
                    sel = r;
                    break;
                }
            // A Combo whose text matches no row keeps its previous selection, because typed text
            // need not be one of its rows. Other list kinds drop to 0, meaning no row is selected.
            if (sel > 0 || c.kind != ControlKind::Combo)
                c.Set(Prop::Selected, sel);
        }
        if (c.kind == ControlKind::Combo)
            c.Set(Prop::ScreenText, Format(v, pic));
        break;
    case ControlKind::Sheet:
        c.Set(Prop::Selected, v.Int());
        break;
    case ControlKind::Progress:
        c.Set(Prop::Value, v);
        break;
    default:
        break;
    }
}

// Takes the screen value of one control into its use variable. False when the screen text does
// not fit the control's picture.
bool UpdateOne(WindowModel& w, ControlModel& c)
{
    // The picture is read first because Entry, Text, Spin and Combo parse the screen text through
    // it and then show the result formatted back through it.
    std::string pic = c.Get(Prop::Picture).Str();
    switch (c.kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Combo: {
        std::string screen = c.Get(Prop::ScreenText).Str();
        PropValue v;
        // A bound control follows its variable's numeric flag. An unbound Spin is treated as
        // numeric anyway, so its range clamp still applies.
        bool numeric = c.use.Bound() ? c.use.Numeric() : c.kind == ControlKind::Spin;
        // On a parse failure this returns at once, so Value, ScreenText and the variable all keep
        // their old contents.
        if (!PictureParse(screen, pic, v))
            return false;
        if (numeric && c.kind == ControlKind::Spin) {
            int64_t low = c.Get(Prop::RangeLow).Int(), high = c.Get(Prop::RangeHigh).Int();
            // The clamp applies only when the range is real (high > low). For example, with a
            // range of 1..10, a parsed 15 becomes 10. With equal or inverted bounds the value
            // passes through unchanged.
            if (high > low)
                v = PropValue(static_cast<long long>(std::clamp(v.Int(), low, high)));
        }
        // The Combo's selection follows an exact match of the raw screen text against field 1, and
        // becomes 0 when no row matches.
        if (c.kind == ControlKind::Combo && c.source) {
            int64_t rows = c.source->RowCount();
            int64_t sel = 0;
            for (int64_t r = 1; r <= rows; ++r)
                if (c.source->Field(r, 1) == screen) {
                    sel = r;
                    break;
                }
            c.Set(Prop::Selected, sel);
        }
        // The screen is reformatted from the parsed value, so what is shown becomes the picture's
        // own form of what was typed.
        c.Set(Prop::Value, v);
        c.Set(Prop::ScreenText, Format(v, pic));
        c.use.Set(v);
        return true;
    }
    case ControlKind::Check:
    case ControlKind::Item:
        // A checked state is stored as exactly 1 or 0, whatever integer the Checked property
        // holds.
        c.use.Set(PropValue(c.Get(Prop::Checked).Int() != 0 ? 1 : 0));
        return true;
    case ControlKind::Option:
        c.use.Set(c.Get(Prop::Value));
        return true;
    case ControlKind::DropList:
    case ControlKind::List: {
        int64_t sel = c.Get(Prop::Selected).Int();
        // An unbound DropList or List succeeds without doing anything.
        if (!c.use.Bound())
            return true;
        // A numeric variable gets the row number. A text variable gets field 1 of the selected
        // row, or an empty string when there is no source or no selection.
        if (c.use.Numeric())
            c.use.Set(PropValue(static_cast<long long>(sel)));
        else
            c.use.Set(PropValue(c.source && sel > 0 ? c.source->Field(sel, 1) : std::string()));
        return true;
    }
    case ControlKind::Sheet:
        c.use.Set(c.Get(Prop::Selected));
        return true;
    // Other kinds have nothing to take, and they never fail.
    default:
        return true;
    }
}

} // namespace WindowRegistry

// ---- properties ----------------------------------------------------------------------------

PropValue PropertyGet(int control, Prop prop, int index)
{
    // The forms without a window argument act on WindowTarget(), the calling thread's target
    // window.
    return PropertyGet(WindowTarget(), control, prop, index);
}

void PropertySet(int control, Prop prop, const PropValue& value, int index)
{
    PropertySet(WindowTarget(), control, prop, value, index);
}

// Window 0 with control 0 addresses the system table. An unknown window or control yields an empty
// PropValue.
PropValue PropertyGet(int window, int control, Prop prop, int index)
{
    if (window == 0 && control == 0)
        return SystemPropertyGet(prop);
    WindowModel* w = Find(window);
    if (!w)
        return {};
    if (control == 0) {
        switch (prop) {
        // AcceptAll, Thread and Focus are read from the window's own fields, not from its property
        // store. Active is true only while this window is the registry's front window.
        case Prop::AcceptAll: return w->acceptAll;
        case Prop::Thread: return w->thread;
        case Prop::Focus: return w->focus;
        case Prop::Active: return R().front == w->id;
        case Prop::StatusText: {
            // StatusText is kept per index, and a missing entry reads as an empty string rather
            // than as an empty PropValue.
            auto it = w->indexed.find({static_cast<int>(prop), index});
            return it == w->indexed.end() ? PropValue(std::string()) : it->second;
        }
        default: return w->Get(prop);
        }
    }
    ControlModel* c = w->Find(control);
    if (!c)
        return {};
    const auto& cols = c->format.columns;
    // Maps the 1-based index to a column, or returns null when the index is outside the format's
    // columns.
    auto col = [&]() -> const ListColumn* {
        return index >= 1 && index <= static_cast<int>(cols.size()) ? &cols[static_cast<size_t>(index - 1)] : nullptr;
    };
    switch (prop) {
    case Prop::ListRowCount: return static_cast<long long>(RowCountOf(*c));
    case Prop::Tree: return c->format.hasTree;
    case Prop::Items: return c->geometry.visibleRows;
    case Prop::LineHeight: return c->geometry.lineHeight;
    case Prop::ColumnExists: return col() != nullptr;
    case Prop::ColumnWidth: return col() ? col()->width : 0;
    case Prop::ColumnHeader: return col() ? PropValue(col()->header) : PropValue(std::string());
    case Prop::ColumnPicture: return col() ? PropValue(col()->picture) : PropValue(std::string());
    case Prop::ColumnFixed: return col() ? col()->fixed : false;
    // ColumnX itself also returns -1 when the column is scrolled out of sight.
    case Prop::ColumnX: return col() ? ColumnX(*c, index) : -1;
    default: break;
    }
    // Any other property with a nonzero index lives in the control's indexed map, keyed by
    // (property, index). Index 0 uses the ordinary property store.
    if (index != 0) {
        auto it = c->indexed.find({static_cast<int>(prop), index});
        return it == c->indexed.end() ? PropValue() : it->second;
    }
    return c->Get(prop);
}

void PropertySet(int window, int control, Prop prop, const PropValue& value, int index)
{
    CheckBaton("PropertySet");
    if (window == 0 && control == 0) {
        SystemPropertySet(prop, value);
        return;
    }
    WindowModel* w = Find(window);
    if (!w)
        return;
    // WindowInternal::Changed is called before the control is looked up, so it runs even when the
    // control does not exist.
    WindowInternal::Changed(*w);
    if (control == 0) {
        switch (prop) {
        case Prop::Timer:
            w->Set(prop, value);
            // The timer is always stored, but it reaches the runtime only while the window is
            // open.
            if (w->state == WindowState::Open)
                Runtime::SetWindowTimer(w->id, w->thread, static_cast<int>(value.Int()));
            return;
        case Prop::Active:
            // Active is not stored. Setting it true on an open window brings that window to the
            // front; setting it false does nothing.
            if (value.Bool() && w->state == WindowState::Open)
                R().front = w->id;
            return;
        case Prop::Iconize:
            w->Set(prop, value);
            // Iconize and Maximize exclude each other: turning one on turns the other off, while
            // turning one off leaves the other alone.
            if (value.Bool())
                w->Set(Prop::Maximize, false);
            return;
        case Prop::Maximize:
            w->Set(prop, value);
            if (value.Bool())
                w->Set(Prop::Iconize, false);
            return;
        // These reflect the window's state and are ignored as targets of a write.
        case Prop::AcceptAll:
        case Prop::Thread:
        case Prop::Focus:
            return;
        default:
            break;
        }
        if (index != 0)
            w->indexed[{static_cast<int>(prop), index}] = value;
        else
            w->Set(prop, value);
        return;
    }
    ControlModel* c = w->Find(control);
    if (!c)
        return;
    auto& cols = c->format.columns;
    // A null col makes the three column setters below do nothing for an out-of-range index.
    ListColumn* col = index >= 1 && index <= static_cast<int>(cols.size()) ? &cols[static_cast<size_t>(index - 1)] : nullptr;
    switch (prop) {
    case Prop::Format:
        c->Set(prop, value);
        // The format string is re-parsed into columns. The geometry is then rebuilt, keeping the
        // current line height, because header presence may have changed.
        c->format = ListFormat::Parse(value.Str());
        SetupGeometry(*c, c->geometry.lineHeight);
        return;
    case Prop::LineHeight:
        // The line height is floored at 1; for example, a value of 0 or -5 becomes 1.
        c->geometry.lineHeight = std::max<int>(1, static_cast<int>(value.Int()));
        SetupGeometry(*c, c->geometry.lineHeight);
        return;
    case Prop::ColumnWidth:
        if (col)
            col->width = static_cast<int>(value.Int());
        return;
    case Prop::ColumnHeader:
        if (col)
            col->header = value.Str();
        return;
    case Prop::ColumnPicture:
        if (col)
            col->picture = value.Str();
        return;
    case Prop::Value:
        c->Set(prop, value);
        // For kinds that show text, the screen text follows the new value through the picture. The
        // use variable is not written.
        if (HasTextValue(c->kind))
            c->Set(Prop::ScreenText, Format(value, c->Get(Prop::Picture).Str()));
        return;
    case Prop::Width:
    case Prop::Height:
        c->Set(prop, value);
        // Only list kinds derive their geometry from the size, so only they are rebuilt.
        if (c->kind == ControlKind::List || c->kind == ControlKind::DropList || c->kind == ControlKind::Combo)
            SetupGeometry(*c, c->geometry.lineHeight);
        return;
    case Prop::Selected:
        c->Set(prop, value);
        // A List scrolls so the new row is in sight. An Option checks the radio whose ordinal
        // equals the new value and clears the rest.
        if (c->kind == ControlKind::List)
            KeepVisible(*c);
        if (c->kind == ControlKind::Option)
            for (auto& r : w->controls)
                if (r.parent == c->id && r.kind == ControlKind::Radio)
                    r.Set(Prop::Checked, WindowInternal::Ordinal(*w, r) == value.Int());
        return;
    // These values are derived from the source, the format or the geometry, so writes to them are
    // ignored.
    case Prop::ListRowCount:
    case Prop::ColumnExists:
    case Prop::ColumnX:
    case Prop::Items:
        return;
    default:
        break;
    }
    if (index != 0)
        c->indexed[{static_cast<int>(prop), index}] = value;
    else
        c->Set(prop, value);
}

// Sets a window-level property with index 0, passing through PropertySet's window-level cases.
void SetWindowProperty(int window, Prop prop, const PropValue& value) { PropertySet(window, 0, prop, value, 0); }

PropValue SystemPropertyGet(Prop prop)
{
    // System properties live in the registry's map, keyed by the property's integer value. A
    // missing one reads as an empty PropValue.
    auto it = R().system.find(static_cast<int>(prop));
    return it == R().system.end() ? PropValue() : it->second;
}

void SystemPropertySet(Prop prop, const PropValue& value) { R().system[static_cast<int>(prop)] = value; }

// ---- controls ------------------------------------------------------------------------------

namespace {
// Applies f to the target window's controls. When last is 0, only the control with id control is
// affected. Otherwise every control whose id lies in [control, last] is affected, in the order of
// the window's controls, and ids that are absent are simply skipped. Changed runs even when
// nothing matches.
template <typename F>
void ForRange(int control, int last, F f)
{
    WindowModel* w = Target();
    if (!w)
        return;
    WindowInternal::Changed(*w);
    if (last == 0) {
        if (ControlModel* c = w->Find(control))
            f(*w, *c);
        return;
    }
    for (auto& c : w->controls)
        if (c.id >= control && c.id <= last)
            f(*w, c);
}
} // namespace

void ControlSelect(int control, int row)
{
    WindowModel* w = Target();
    if (!w)
        return;
    ControlModel* c = w->Find(control);
    if (!c)
        return;
    WindowInternal::Changed(*w);
    w->acceptAll = false;           // a selection during the pass stops it
    w->acceptAllNext = 0;
    // Selecting a tab selects that tab's ordinal on its parent sheet. Focus is left alone and no
    // event is posted.
    if (c->kind == ControlKind::Tab) {
        if (ControlModel* sheet = w->Find(c->parent))
            sheet->Set(Prop::Selected, WindowInternal::Ordinal(*w, *c));
        return;
    }
    w->focus = control;
    // A row is applied only when positive, so a row of 0 keeps the current list selection.
    if (row > 0 && (c->kind == ControlKind::List || c->kind == ControlKind::DropList || c->kind == ControlKind::Combo)) {
        c->Set(Prop::Selected, row);
        KeepVisible(*c);
    }
    if (c->kind == ControlKind::Sheet && row > 0)
        c->Set(Prop::Selected, row);
    // Every control other than a tab, whether or not a row was given, posts EVENT_SELECTED after
    // focus moves.
    PostField(*w, EVENT_SELECTED, control);
}

void ControlDisplay(int control, int last)
{
    WindowModel* w = Target();
    if (!w)
        return;
    WindowInternal::Changed(*w);
    // A control of 0 means every control. Otherwise the same single-or-range rule as ForRange
    // applies.
    for (auto& c : w->controls)
        if (control == 0 || (last == 0 ? c.id == control : c.id >= control && c.id <= last))
            DisplayOne(*w, c);
}

void WindowDisplay(int window)
{
    // Works on the window given by its id, not on the target window.
    WindowModel* w = Find(window);
    if (!w)
        return;
    WindowInternal::Changed(*w);
    for (auto& c : w->controls)
        DisplayOne(*w, c);
}

void ControlUpdate(int control, int last)
{
    WindowModel* w = Target();
    if (!w)
        return;
    // Only bound controls are taken. UpdateOne's false result is ignored, so a control whose text
    // fails its picture keeps its old variable and the loop goes on.
    for (auto& c : w->controls)
        if (c.use.Bound() && (control == 0 || (last == 0 ? c.id == control : c.id >= control && c.id <= last)))
            UpdateOne(*w, c);
}

void ControlEnable(int control, int last)
{
    ForRange(control, last, [](WindowModel&, ControlModel& c) { c.Set(Prop::Disable, false); });
}
void ControlDisable(int control, int last)
{
    ForRange(control, last, [](WindowModel&, ControlModel& c) { c.Set(Prop::Disable, true); });
}
void ControlSetEnabled(int control, bool on, int last)
{
    // on == true clears Disable, matching ControlEnable.
    ForRange(control, last, [on](WindowModel&, ControlModel& c) { c.Set(Prop::Disable, !on); });
}
void ControlHide(int control, int last)
{
    ForRange(control, last, [](WindowModel&, ControlModel& c) { c.Set(Prop::Hide, true); });
}
void ControlUnhide(int control, int last)
{
    ForRange(control, last, [](WindowModel&, ControlModel& c) { c.Set(Prop::Hide, false); });
}

int ControlCreate(const ControlDesc& desc, int id, int parent)
{
    WindowModel* w = Target();
    if (!w)
        return 0;
    int maxId = 0;
    for (auto& c : w->controls)
        maxId = std::max(maxId, c.id);
    ControlDesc d = desc;
    // An id of 0 or less picks one past the highest id in the window. For example, existing ids 1,
    // 2 and 7 give 8.
    d.id = id > 0 ? id : maxId + 1;
    int lastId = d.id - 1;
    size_t first = w->controls.size();
    AddControl(*w, d, parent, lastId);
    // Every control that AddControl appended, from index first onward, is flagged as created.
    for (size_t i = first; i < w->controls.size(); ++i)
        w->controls[i].created = true;
    // Values are shown only when the window is already open.
    if (w->state == WindowState::Open)
        for (size_t i = first; i < w->controls.size(); ++i)
            DisplayOne(*w, w->controls[i]);
    WindowInternal::Changed(*w);
    return w->controls[first].id;
}

void ControlDestroy(int control)
{
    WindowModel* w = Target();
    if (!w)
        return;
    // Collects the control and all of its descendants breadth-first. An index loop is used because
    // gone grows while it is being walked.
    std::vector<int> gone{control};
    for (size_t i = 0; i < gone.size(); ++i)
        for (auto& c : w->controls)
            if (c.parent == gone[i])
                gone.push_back(c.id);
    w->controls.erase(std::remove_if(w->controls.begin(), w->controls.end(),
                                     [&](const ControlModel& c) {
                                         return std::find(gone.begin(), gone.end(), c.id) != gone.end();
                                     }),
                      w->controls.end());
    // Focus drops to 0 when the focused control was removed.
    if (std::find(gone.begin(), gone.end(), w->focus) != gone.end())
        w->focus = 0;
    WindowInternal::Changed(*w);
}

void ControlUse(int control, UseVar use)
{
    WindowModel* w = Target();
    ControlModel* c = w ? w->Find(control) : nullptr;
    if (!c)
        return;
    // The new binding replaces any old one and is shown immediately.
    c->use = std::move(use);
    DisplayOne(*w, *c);
}

void ControlAlert(int control, int keyCode)
{
    WindowModel* w = Target();
    if (!w)
        return;
    if (control == 0) {
        // A control of 0 adds to the window's own alert keys. Keys are appended, so duplicates are
        // kept. An unknown control is ignored.
        w->alertKeys.push_back(keyCode);
        return;
    }
    if (ControlModel* c = w->Find(control))
        c->alertKeys.push_back(keyCode);
}

void ControlAlertClear(int control)
{
    WindowModel* w = Target();
    if (!w)
        return;
    if (control == 0)
        w->alertKeys.clear();
    else if (ControlModel* c = w->Find(control))
        c->alertKeys.clear();
}

int ControlFocus()
{
    WindowModel* w = Target();
    // Returns 0 when the thread has no target window.
    return w ? w->focus : 0;
}

int ControlByName(const std::string& name)
{
    WindowModel* w = Target();
    ControlModel* c = w ? w->FindByName(name) : nullptr;
    // Returns 0 when there is no target window or no control with that name.
    return c ? c->id : 0;
}

ControlKind ControlKindOf(int control)
{
    ControlModel* c = TargetControl(control);
    // A missing control reports ControlKind::String, which cannot be told apart from a real String
    // control.
    return c ? c->kind : ControlKind::String;
}
