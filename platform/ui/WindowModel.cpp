/*
 * Implements the parts of the window model that need no window: each control kind's display name
 * and field classes, the use-variable bindings, the Ctl factories and property and control lookup
 * on the live models. Every factory starts from Make, which sets only kind and text, then fills
 * the fields its kind reads: picture, format, range, value, icon or colour. Lookups scan the
 * controls vector in declaration order and hand out pointers into it, which stay valid only until
 * that vector reallocates.
 */
#include "platform/ui/WindowModel.h"
#include "platform/values/PlainText.h"

#include <cstdio>
#include <cstdlib>

// Each enumerator maps to a fixed literal, so callers may keep the pointer; "?" is reached only by
// a value outside the enumerators, such as an integer cast to ControlKind.
const char* ControlKindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button: return "Button";
    case ControlKind::Prompt: return "Prompt";
    case ControlKind::String: return "String";
    case ControlKind::Entry: return "Entry";
    case ControlKind::Text: return "Text";
    case ControlKind::Spin: return "Spin";
    case ControlKind::Check: return "Check";
    case ControlKind::Option: return "Option";
    case ControlKind::Radio: return "Radio";
    case ControlKind::DropList: return "DropList";
    case ControlKind::Combo: return "Combo";
    case ControlKind::List: return "List";
    case ControlKind::Sheet: return "Sheet";
    case ControlKind::Tab: return "Tab";
    case ControlKind::Menubar: return "Menubar";
    case ControlKind::Menu: return "Menu";
    case ControlKind::Item: return "Item";
    case ControlKind::Separator: return "Separator";
    case ControlKind::Toolbar: return "Toolbar";
    case ControlKind::Image: return "Image";
    case ControlKind::Progress: return "Progress";
    case ControlKind::Group: return "Group";
    case ControlKind::Panel: return "Panel";
    case ControlKind::Box: return "Box";
    case ControlKind::Line: return "Line";
    }
    return "?";
}

bool IsValueKind(ControlKind kind)
{
    // Buttons, prompts, strings, images and every container or decoration kind fall to default and
    // hold no value.
    switch (kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Check:
    case ControlKind::Option:
    case ControlKind::Radio:
    case ControlKind::DropList:
    case ControlKind::Combo:
    case ControlKind::List:
        return true;
    default:
        return false;
    }
}

bool IsAcceptedInPass(ControlKind kind)
{
    return IsValueKind(kind) && kind != ControlKind::Radio && kind != ControlKind::List;
}

// Both lambdas capture v by reference, so the string must outlive this UseVar and every copy of
// it; Set stores the incoming value's Str form whatever type it holds.
UseVar::UseVar(std::string& v)
    : get_([&v] { return PropValue(v); }), set_([&v](const PropValue& x) { v = x.Str(); }), numeric_(false)
{
}

// Reads wrap v with PlainNumber and writes convert the incoming value's Str text with PlainValue,
// so the double passes through text both ways; v is captured by reference as in the string form.
UseVar::UseVar(double& v)
    : get_([&v] { return PropValue(PlainNumber(v)); }),
      set_([&v](const PropValue& x) { v = PlainValue(x.Str()); }), numeric_(true)
{
}

// Either function may be empty: Bound looks at the getter alone, Get then returns an empty
// PropValue and Set does nothing.
UseVar::UseVar(std::function<PropValue()> get, std::function<void(const PropValue&)> set, bool numeric)
    : get_(std::move(get)), set_(std::move(set)), numeric_(numeric)
{
}

namespace Ctl {
namespace {
// Every other field keeps its ControlDesc default, for example color -1, step 1 and id 0.
ControlDesc Make(ControlKind kind, std::string text = {})
{
    ControlDesc d;
    d.kind = kind;
    d.text = std::move(text);
    return d;
}
} // namespace

ControlDesc Button(std::string text) { return Make(ControlKind::Button, std::move(text)); }
ControlDesc Prompt(std::string text) { return Make(ControlKind::Prompt, std::move(text)); }
ControlDesc String(std::string text) { return Make(ControlKind::String, std::move(text)); }
ControlDesc Entry(std::string picture)
{
    auto d = Make(ControlKind::Entry);
    d.picture = std::move(picture);
    return d;
}
ControlDesc Text() { return Make(ControlKind::Text); }
ControlDesc Spin(std::string picture, int low, int high, int step)
{
    auto d = Make(ControlKind::Spin);
    d.picture = std::move(picture);
    // Range stores low, high and step as given, so Spin(p, 1, 10, 2) holds rangeLow 1, rangeHigh
    // 10 and step 2.
    d.Range(low, high, step);
    return d;
}
ControlDesc Check(std::string text) { return Make(ControlKind::Check, std::move(text)); }
ControlDesc Option(std::string text) { return Make(ControlKind::Option, std::move(text)); }
ControlDesc Radio(std::string text, std::string value)
{
    auto d = Make(ControlKind::Radio, std::move(text));
    d.value = std::move(value);
    return d;
}
ControlDesc DropList(std::string format)
{
    // DropList, Combo and List keep only their format and picture here; rows come later through
    // From on the descriptor or a ListSource on the live model.
    auto d = Make(ControlKind::DropList);
    d.format = std::move(format);
    return d;
}
ControlDesc Combo(std::string picture, std::string format)
{
    auto d = Make(ControlKind::Combo);
    d.picture = std::move(picture);
    d.format = std::move(format);
    return d;
}
ControlDesc List(std::string format)
{
    auto d = Make(ControlKind::List);
    d.format = std::move(format);
    return d;
}
ControlDesc Sheet() { return Make(ControlKind::Sheet); }
ControlDesc Tab(std::string text) { return Make(ControlKind::Tab, std::move(text)); }
ControlDesc Menubar() { return Make(ControlKind::Menubar); }
ControlDesc Menu(std::string text) { return Make(ControlKind::Menu, std::move(text)); }
ControlDesc Item(std::string text) { return Make(ControlKind::Item, std::move(text)); }
ControlDesc CheckItem(std::string text)
{
    // All three menu item factories produce ControlKind::Item; only the checkable and radioItem
    // flags tell them apart, and RadioItem sets both.
    auto d = Make(ControlKind::Item, std::move(text));
    d.checkable = true;
    return d;
}
ControlDesc RadioItem(std::string text)
{
    auto d = Make(ControlKind::Item, std::move(text));
    d.checkable = true;
    d.radioItem = true;
    return d;
}
ControlDesc Separator() { return Make(ControlKind::Separator); }
ControlDesc Toolbar() { return Make(ControlKind::Toolbar); }
ControlDesc Image(std::string file)
{
    auto d = Make(ControlKind::Image);
    d.icon = std::move(file);
    return d;
}
ControlDesc Progress(int low, int high)
{
    auto d = Make(ControlKind::Progress);
    d.Range(low, high);
    return d;
}
ControlDesc Group(std::string text) { return Make(ControlKind::Group, std::move(text)); }
ControlDesc Panel() { return Make(ControlKind::Panel); }
ControlDesc Box(int color)
{
    auto d = Make(ControlKind::Box);
    d.color = color;
    return d;
}
ControlDesc Line() { return Make(ControlKind::Line); }
} // namespace Ctl

PropValue ControlModel::Get(Prop p) const
{
    // find, not operator[], so reading an unset property returns a default PropValue without
    // inserting it, and Has stays false.
    auto it = props.find(static_cast<int>(p));
    return it == props.end() ? PropValue() : it->second;
}

// Inserts or replaces; afterwards Has(p) is true even when v is an empty PropValue.
void ControlModel::Set(Prop p, PropValue v) { props[static_cast<int>(p)] = std::move(v); }

ControlModel* WindowModel::Find(int control)
{
    // With two controls of one id the first declared is returned; with none the result is null.
    for (auto& c : controls)
        if (c.id == control)
            return &c;
    return nullptr;
}

const ControlModel* WindowModel::Find(int control) const
{
    for (auto& c : controls)
        if (c.id == control)
            return &c;
    return nullptr;
}

ControlModel* WindowModel::FindByName(const std::string& name)
{
    // The empty-name test means an empty query never matches an unnamed control, so FindByName("")
    // returns null.
    for (auto& c : controls)
        if (!c.name.empty() && c.name == name)
            return &c;
    return nullptr;
}

PropValue WindowModel::Get(Prop p) const
{
    // Window-level properties read the same way as a control's: an unset one gives a default
    // PropValue and leaves the map unchanged.
    auto it = props.find(static_cast<int>(p));
    return it == props.end() ? PropValue() : it->second;
}

void WindowModel::Set(Prop p, PropValue v) { props[static_cast<int>(p)] = std::move(v); }
