// Where a window's controls lie. The description gives most controls a place in units; those it
// leaves open flow from the top left of their container (AutoPlace). A sheet whose tab row is
// taller than designed moves its pages' controls down and what lies below it (FitSheets,
// UnitsRect); a one-line text may take the room free to its right (RoomRight). In a window the
// user can size, the controls follow its edges as Anchoring.h decides (Anchor) and are laid out
// again whenever the client area changes its size (Relayout). The syncing (WindowViewSync.cpp)
// asks these for every control's place.
#include "platform/qt/WindowView.h"

#include "platform/qt/Pictures.h"
#include "platform/qt/Style.h"
#include "platform/qt/WindowViewInternal.h"
#include "platform/ui/WindowInternal.h"

#include <QFontMetrics>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

using QtStyle::Q;
using QtStyle::ToUnits;
using namespace WindowViewParts;

// ---- automatic placement --------------------------------------------------------------------

void WindowView::AutoPlace(WindowModel& m)
{
    // Controls whose place the description leaves open flow from the top left of their container:
    // one per line, a prompt and its field side by side, buttons in a row.
    if (!client_)
        return;
    QFontMetrics fm(Top()->font());
    auto textUnits = [&](const std::string& t) {
        QString s = Q(t);
        s.remove(QLatin1Char('&'));
        return ToUnits(fm.horizontalAdvance(s));
    };
    // A control counts as open only when all four of x, y, width and height are zero. A control
    // with a place but a zero width or height keeps its place and takes the default only for the
    // missing side.
    auto open = [](const ControlModel& c) {
        return c.Get(Prop::Xpos).Int() == 0 && c.Get(Prop::Ypos).Int() == 0 && c.Get(Prop::Width).Int() == 0 &&
               c.Get(Prop::Height).Int() == 0;
    };
    // Default sizes are in the description's units. For example, a button whose text measures 12
    // units gets max(50, 12 + 16) = 50 wide and 15 high, or 18 high with an icon.
    auto defaultSize = [&](const ControlModel& c) -> QSize {
        std::string text = c.Get(Prop::Text).Str();
        bool icon = c.Has(Prop::Icon) && !c.Get(Prop::Icon).Str().empty();
        switch (c.kind) {
        case ControlKind::Button:
            if (text.empty() && icon)
                return {22, 20};
            return {std::max(50, textUnits(text) + 16 + (icon ? 14 : 0)), icon ? 18 : 15};
        case ControlKind::Prompt:
        case ControlKind::String: return {std::max(8, textUnits(text) + 2), 10};
        // A picture longer than two characters whose second character is s or S gives the
        // character count from the digits after it, clamped to 4..60. For example, "@s12" gives 12
        // * 4 + 10 = 58. Any other picture longer than two gives 50, and a shorter or empty one
        // gives 90. atoi yields 0 for no digits, which the clamp turns into 4.
        case ControlKind::Entry: {
            std::string pic = c.Get(Prop::Picture).Str();
            int chars = 20;
            if (pic.size() > 2 && (pic[1] == 's' || pic[1] == 'S'))
                chars = std::clamp(std::atoi(pic.c_str() + 2), 4, 60);
            else if (pic.size() > 2)
                chars = 10;
            return {chars * 4 + 10, 13};
        }
        case ControlKind::Spin: return {50, 13};
        case ControlKind::Check:
        case ControlKind::Radio: return {textUnits(text) + 18, 11};
        case ControlKind::DropList:
        case ControlKind::Combo: return {std::max(60, c.format.TotalWidth() / 2 + 20), 13};
        case ControlKind::Text: return {160, 48};
        case ControlKind::List: return {std::max(160, c.format.TotalWidth() + 12), 110};
        // The image is as large as its picture in units; a picture that fails to load gives zero
        // size.
        case ControlKind::Image: {
            QPixmap p = Pictures::Picture(c.Get(Prop::Icon).Str());
            if (p.isNull())
                return {0, 0};
            return {ToUnits(p.width()), ToUnits(p.height())};
        }
        case ControlKind::Progress: return {150, 10};
        case ControlKind::Line: return {150, 2};
        case ControlKind::Box: return {40, 20};
        default: return {0, 0};
        }
    };

    // Children are grouped by parent id in the order of m.controls, so siblings flow in
    // description order. Parent 0 holds the top-level controls, where the flow starts.
    std::map<int, std::vector<ControlModel*>> children;
    for (auto& c : m.controls)
        children[c.parent].push_back(&c);

    // Flows the children of `container` into the area starting at (x0, y0), `width` wide; returns
    // the lowest edge used.
    std::function<int(int, int, int, int)> flow = [&](int container, int x0, int y0, int width) -> int {
        int y = y0, bottom = y0;
        ControlModel* prev = nullptr;
        QRect prevRect;
        for (ControlModel* c : children[container]) {
            // Menus and toolbars take no room and get no ctls_ entry here. Tabs get an entry, so
            // Inside can walk through them, but no rect of their own, because their sheet flows
            // each tab's children itself.
            if (IsMenuKind(c->kind) || c->kind == ControlKind::Toolbar)
                continue;
            auto& v = ctls_[c->id];
            v.id = c->id;
            v.kind = c->kind;
            v.parent = c->parent;
            if (c->kind == ControlKind::Tab)
                continue;
            QRect r;
            // A placed control keeps its designed rect and does not advance y, so the next open
            // control continues from where the last open one ended.
            if (!open(*c)) {
                r = QRect(static_cast<int>(c->Get(Prop::Xpos).Int()), static_cast<int>(c->Get(Prop::Ypos).Int()),
                          static_cast<int>(c->Get(Prop::Width).Int()), static_cast<int>(c->Get(Prop::Height).Int()));
                QSize d = defaultSize(*c);
                if (r.width() <= 0)
                    r.setWidth(d.width());
                if (r.height() <= 0)
                    r.setHeight(d.height());
            } else if (c->kind == ControlKind::Group || c->kind == ControlKind::Option) {
                int inner = flow(c->id, x0 + 6, y + 12, width - 12);
                r = QRect(x0, y, width, std::max(24, inner - y + 6));
                y = r.bottom() + 5;
            } else if (c->kind == ControlKind::Sheet) {
                int deepest = y + 40;
                for (ControlModel* tab : children[c->id])
                    deepest = std::max(deepest, flow(tab->id, x0 + 8, y + 22, width - 16));
                r = QRect(x0, y, width, deepest - y + 8);
                y = r.bottom() + 5;
            } else {
                QSize d = defaultSize(*c);
                // A value control right after a prompt goes on the prompt's line, in a column at
                // least 60 in, with its width clipped to the room left but not under 20. It sits 2
                // higher because prompts are placed 2 lower. Lists and multi-line text keep their
                // own line.
                bool besidePrompt = prev && prev->kind == ControlKind::Prompt && IsValueKind(c->kind) &&
                                    c->kind != ControlKind::List && c->kind != ControlKind::Text;
                // Buttons form a row while the next one fits in the container width. A button
                // placed beside another leaves y alone, since the first one already advanced it.
                bool besideButton = prev && prev->kind == ControlKind::Button && c->kind == ControlKind::Button &&
                                    prevRect.right() + 4 + d.width() <= x0 + width;
                if (besidePrompt) {
                    int labelColumn = std::max(prevRect.width() + 4, 60);
                    r = QRect(x0 + labelColumn, prevRect.top() - 2, std::min(d.width(), std::max(20, width - labelColumn)), d.height());
                    y = std::max(y, r.bottom() + 4);
                } else if (besideButton) {
                    r = QRect(prevRect.right() + 5, prevRect.top(), d.width(), d.height());
                } else {
                    if (c->kind == ControlKind::Line || c->kind == ControlKind::Progress)
                        d.setWidth(std::max(d.width(), width));
                    r = QRect(x0, y + (c->kind == ControlKind::Prompt ? 2 : 0), d.width(), d.height());
                    y = r.bottom() + 5;
                }
            }
            v.autoRect = r;
            bottom = std::max(bottom, r.bottom() + 1);
            // A placed group or sheet still flows its open children, here inside its own rect; an
            // open one already did so before its rect was known.
            if (!open(*c) && (c->kind == ControlKind::Group || c->kind == ControlKind::Option))
                flow(c->id, r.x() + 6, r.y() + 12, r.width() - 12);
            if (!open(*c) && c->kind == ControlKind::Sheet)
                for (ControlModel* tab : children[c->id])
                    flow(tab->id, r.x() + 8, r.y() + 22, r.width() - 16);
            prev = c;
            prevRect = r;
            y = std::max(y, open(*c) ? y : y);
        }
        return std::max(bottom, y);
    };
    // Top-level controls flow from 6, 6 across the window width less both margins, never narrower
    // than 120.
    int width = static_cast<int>(m.Get(Prop::Width).Int());
    flow(0, 6, 6, std::max(120, width - 12));
}

// The limit starts at the window's right edge less 2, or at u's own edge if u already reaches past
// it. Visible controls on overlapping lines that start further right, and a frame holding u's
// top-left, cut it back. The result never falls below u.right() + 1, so u never shrinks. Example:
// u spans 10..59, the window is 200 wide and a button starts at 120, giving min(198, 119) = 119.
int WindowView::RoomRight(WindowModel& m, const ControlModel& c, const QRect& u) const
{
    int limit = std::max(static_cast<int>(m.Get(Prop::Width).Int()), u.right() + 1) - 2;
    for (const ControlModel& other : m.controls) {
        if (other.id == c.id || IsMenuKind(other.kind) || other.kind == ControlKind::Toolbar ||
            other.kind == ControlKind::Tab || WindowInternal::HiddenInEffect(m, other))
            continue;
        // Controls without a view entry, or shown in a toolbar, have no place in the window and
        // block nothing.
        auto it = ctls_.find(other.id);
        if (it == ctls_.end() || it->second.inToolbar)
            continue;
        const QRect o = UnitsRect(other, it->second);
        if (o.bottom() < u.top() || o.top() > u.bottom())
            continue;
        const bool frame = other.kind == ControlKind::Group || other.kind == ControlKind::Option ||
                           other.kind == ControlKind::Sheet || other.kind == ControlKind::Panel ||
                           other.kind == ControlKind::Box;
        if (frame && o.contains(u.topLeft()))
            limit = std::min(limit, o.right() - 2);          // not out of its group
        else if (o.left() > u.left())
            limit = std::min(limit, o.left() - 1);            // not into the next control
    }
    return std::max(limit, u.right() + 1);
}

// This follows the same rule as AutoPlace: an all-zero place takes the whole autoRect, otherwise
// only a missing width or height comes from it. AutoPlace must have run first.
QRect WindowView::DesignedRect(const ControlModel& c, const Ctl& v) const
{
    QRect r(static_cast<int>(c.Get(Prop::Xpos).Int()), static_cast<int>(c.Get(Prop::Ypos).Int()),
            static_cast<int>(c.Get(Prop::Width).Int()), static_cast<int>(c.Get(Prop::Height).Int()));
    if (r.x() == 0 && r.y() == 0 && r.width() == 0 && r.height() == 0)
        return v.autoRect;
    if (r.width() <= 0)
        r.setWidth(v.autoRect.width());
    if (r.height() <= 0)
        r.setHeight(v.autoRect.height());
    return r;
}

// Walks parent links through ctls_ and is true once ancestor is reached. It is false at parent 0,
// at a control with no entry, or after 64 steps, so a parent cycle cannot loop forever. A control
// is never Inside itself.
bool WindowView::Inside(int control, int ancestor) const
{
    for (int guard = 0; control && guard < 64; ++guard) {
        auto it = ctls_.find(control);
        if (it == ctls_.end())
            return false;
        control = it->second.parent;
        if (control == ancestor)
            return true;
    }
    return false;
}

// Every shift from FitSheets applies in turn. Columns widen only the sheet. Lines make the sheet
// and any frame enclosing it taller, and move its pages' controls and anything starting below its
// designed bottom down. For example, with 5 lines, a control at 120 under a sheet ending at 100
// moves to 125.
QRect WindowView::UnitsRect(const ControlModel& c, const Ctl& v) const
{
    QRect r = DesignedRect(c, v);
    // Below a sheet whose tab bar is taller than the design allowed for, its pages' controls and
    // whatever lies under the sheet move down; the sheet and frames around it grow.
    for (const auto& [sheet, shift] : sheetShifts_) {
        if (c.id == sheet)
            r.setWidth(r.width() + shift.columns);      // the pages hold all their controls
        if (shift.lines <= 0)
            continue;
        if (c.id == sheet || (r.contains(shift.designed.topLeft()) && r.bottom() >= shift.designed.bottom()))
            r.setHeight(r.height() + shift.lines);
        else if (Inside(c.id, sheet) || r.top() > shift.designed.bottom())
            r.translate(0, shift.lines);
    }
    return r;
}

// Hidden by itself or by a group around it (not by its tab, which only is not the page shown):
// such a control takes no room the sheet or the window would have to grow for.
bool WindowView::HiddenOnItsPage(const WindowModel& m, const ControlModel& c, int sheet)
{
    // The walk checks the control and each ancestor up to the sheet, and stops early where Find
    // gives null.
    for (const ControlModel* p = &c; p && p->id != sheet; p = m.Find(p->parent))
        if (p->kind != ControlKind::Tab && p->Get(Prop::Hide).Bool())
            return true;
    return false;
}

// Content must start under the real tab bar: the designed top plus the bar's hinted height in
// units plus 3. Lines is how far the highest visible content lies above that; columns is how far
// the rightmost content plus 4 reaches past the sheet's right. Example: top 20 and a bar of 14
// give 37, so content at 32 needs 5 lines. Designed rects are used and the map is cleared first,
// so repeated calls never add shifts up.
void WindowView::FitSheets(WindowModel& m)
{
    sheetShifts_.clear();
    for (auto& c : m.controls) {
        if (c.kind != ControlKind::Sheet)
            continue;
        auto it = ctls_.find(c.id);
        auto* sheet = it == ctls_.end() ? nullptr : qobject_cast<QTabWidget*>(it->second.widget.data());
        if (!sheet || c.Get(Prop::Wizard).Bool())
            continue;
        const QRect designed = DesignedRect(c, it->second);
        const int contentTop = designed.top() + ToUnits(sheet->tabBar()->sizeHint().height()) + 3;
        int top = INT_MAX, right = designed.right();
        for (auto& other : m.controls) {
            auto o = ctls_.find(other.id);
            if (o != ctls_.end() && other.kind != ControlKind::Tab && Inside(other.id, c.id) &&
                !HiddenOnItsPage(m, other, c.id)) {
                const QRect r = DesignedRect(other, o->second);
                top = std::min(top, r.top());
                right = std::max(right, r.right() + 4);
            }
        }
        // Only sheets that need lines or columns are stored, so UnitsRect leaves all others
        // unchanged.
        SheetShift shift{designed, top != INT_MAX && top < contentTop ? contentTop - top : 0, right - designed.right()};
        if (shift.lines > 0 || shift.columns > 0)
            sheetShifts_[c.id] = shift;
    }
}

// ---- following the window's edges ----------------------------------------------------------

void WindowView::Anchor(WindowModel& m)
{
    // Anchors are reset on every call, so a fixed-size window or a control left out below ends
    // with none.
    for (auto& [id, v] : ctls_)
        v.anchors = Anchors{};
    if (!client_ || !m.desc.resizable)
        return;
    std::vector<AnchoredControl> placed;
    std::vector<Ctl*> views;
    for (const ControlModel& c : m.controls) {
        if (IsMenuKind(c.kind) || c.kind == ControlKind::Toolbar || c.kind == ControlKind::Tab)
            continue;
        auto it = ctls_.find(c.id);
        if (it == ctls_.end() || !it->second.widget || it->second.inToolbar)
            continue;
        Ctl& v = it->second;
        const QRect designed = DesignedRect(c, v);
        // firstDesigned keeps the first designed place seen. A control whose designed place has
        // since changed goes to AnchorControls with that flag false.
        if (v.firstDesigned.isNull())
            v.firstDesigned = designed;
        const QRect u = UnitsRect(c, v);
        placed.push_back({c.kind, {u.x(), u.y(), u.width(), u.height()}, designed == v.firstDesigned, {}});
        views.push_back(&v);
    }
    // AnchorControls judges all places together against the designed window width. placed and
    // views share indices, so the results copy back by position.
    AnchorControls(placed, m.desc.w);
    for (size_t i = 0; i < placed.size(); ++i)
        views[i]->anchors = placed[i].anchors;
}

// Starts from laidOut. A splitter's widget reaches kSplitterGrip above and below its line. Without
// anchors, a client widget or a designed client size, the rect stays as laid out. Otherwise
// FollowEdges moves or sizes it by how much the client area differs from its designed size.
QRect WindowView::Anchored(const Ctl& v) const
{
    QRect r = v.laidOut;
    if (v.splitter)
        r.adjust(0, -kSplitterGrip, 0, kSplitterGrip);
    const Anchors& a = v.anchors;
    if (!client_ || designedClient_.isEmpty() || !(a.growX || a.growY || a.moveY || a.moveX))
        return r;
    const AnchorBox followed = FollowEdges({r.x(), r.y(), r.width(), r.height()}, a,
                                           client_->width() - designedClient_.width(),
                                           client_->height() - designedClient_.height());
    return QRect(followed.x, followed.y, followed.w, followed.h);
}

// Skips widgets not yet laid out, and a splitter while it is pressed, so a resize does not undo a
// drag. setGeometry runs only when the rect changed.
void WindowView::Relayout()
{
    for (auto& [id, v] : ctls_)
        if (v.widget && !v.inToolbar && !v.laidOut.isNull() && !(v.splitter && v.pressY >= 0)) {
            const QRect r = Anchored(v);
            if (v.widget->geometry() != r)
                v.widget->setGeometry(r);
        }
}
