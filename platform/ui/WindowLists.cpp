// A window's lists: the geometry a list's rows and header take, the layer's own handling of a
// list's messages (a click or a key chooses a row and a column and keeps it in sight, a click on
// a tree's expand box is a zone of its own, Enter accepts), the hit tests in the window's units
// that the renderer and the driver ask, the List* operations on the target window's lists, and the
// Painter that records what the program draws into a list for the renderer to draw. The registry
// these act on is Window.cpp's.
#include "platform/ui/Window.h"

#include "platform/ui/WindowInternal.h"
#include "platform/ui/WindowRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace WindowRegistry;

namespace {

// The line height used when neither the caller nor the control gives one.
constexpr int DEFAULT_LINE_HEIGHT = 12;
// The height of the header band, used only when some column or group has a header.
constexpr int DEFAULT_HEADER_HEIGHT = 14;

// Columns on the screen from left to right: the fixed ones, then the others after the scrolled.
std::vector<int> VisibleColumns(const ControlModel& c)
{
    std::vector<int> cols;
    // HScrollPos counts how many non-fixed columns to skip. Fixed columns stay at any position;
    // for example, with column 1 fixed, 2 to 4 not fixed, and HScrollPos 1, the result is 1, 3, 4.
    int scrolled = static_cast<int>(c.Get(Prop::HScrollPos).Int());
    int skipped = 0;
    for (size_t i = 0; i < c.format.columns.size(); ++i) {
        if (c.format.columns[i].fixed) {
            cols.push_back(static_cast<int>(i) + 1);
        } else if (skipped < scrolled) {
            ++skipped;
        } else {
            cols.push_back(static_cast<int>(i) + 1);
        }
    }
    return cols;
}

int ListColumnAtModel(const ControlModel& c, int x)
{
    // x is measured from the list's left edge. Moving left of it, or past the last visible column,
    // yields 0.
    if (x < 0)
        return 0;
    int left = 0;
    for (int col : VisibleColumns(c)) {
        // Widths come from ShownWidth, given the list's width, rather than from the stored column
        // width.
        int w = c.format.ShownWidth(col, c.geometry.width);
        if (x < left + w)
            return col;
        left += w;
    }
    return 0;
}

int64_t RowAtModel(ControlModel& c, int y)
{
    // A point inside the header band, or a zero line height, hits no row.
    if (y < c.geometry.headerHeight || c.geometry.lineHeight <= 0)
        return 0;
    int64_t row = c.Get(Prop::VScrollPos).Int() + (y - c.geometry.headerHeight) / c.geometry.lineHeight + 1;
    return row <= RowCountOf(c) ? row : 0;
}

} // namespace

namespace WindowRegistry {

void SetupGeometry(ControlModel& c, int lineHeight)
{
    bool headers = false;
    for (const auto& col : c.format.columns)
        if (!col.header.empty())
            headers = true;
    for (const auto& g : c.format.groups)
        if (!g.header.empty())
            headers = true;
    c.geometry.width = static_cast<int>(c.Get(Prop::Width).Int());
    c.geometry.height = static_cast<int>(c.Get(Prop::Height).Int());
    // A positive lineHeight overrides the stored one. Otherwise the stored height is kept, falling
    // back to the default when it is not positive.
    if (lineHeight > 0)
        c.geometry.lineHeight = lineHeight;
    if (c.geometry.lineHeight <= 0)
        c.geometry.lineHeight = DEFAULT_LINE_HEIGHT;
    c.geometry.headerHeight = headers ? DEFAULT_HEADER_HEIGHT : 0;
    int body = c.geometry.height - c.geometry.headerHeight;
    c.geometry.visibleRows = body > 0 ? body / c.geometry.lineHeight : 0;
}

int64_t RowCountOf(ControlModel& c) { return c.source ? c.source->RowCount() : 0; }

// Scrolls just enough to bring the selected row into view. A row above the view becomes the top
// row. A row below it becomes the bottom row; for example, with 7 visible rows, VScrollPos 0 and
// selection 10, VScrollPos becomes 3 and rows 4 to 10 are shown.
void KeepVisible(ControlModel& c)
{
    int64_t sel = c.Get(Prop::Selected).Int();
    int64_t first = c.Get(Prop::VScrollPos).Int() + 1;
    // A list showing no whole row is treated as showing one, so the bottom-row case still moves.
    int vis = std::max(1, c.geometry.visibleRows);
    if (sel < first)
        c.Set(Prop::VScrollPos, static_cast<long long>(std::max<int64_t>(sel - 1, 0)));
    else if (sel >= first + vis)
        c.Set(Prop::VScrollPos, static_cast<long long>(sel - vis));
}

// The layer's own handling of a list message.
void ListDefault(WindowModel& w, ControlModel& c, const WindowMessage& m)
{
    using K = WindowMessage::Kind;
    switch (m.kind) {
    case K::MouseDown:
    case K::DoubleClick: {
        int64_t row = RowAtModel(c, m.y);
        int col = ListColumnAtModel(c, m.x);
        int zone = m.y < c.geometry.headerHeight ? LIST_ZONE_HEADER : LIST_ZONE_FIELD;
        // Only the first tree column is examined, because the loop breaks after it.
        if (zone == LIST_ZONE_FIELD && row > 0 && c.format.hasTree && c.source) {
            for (size_t i = 0; i < c.format.columns.size(); ++i) {
                const ListColumn& tc = c.format.columns[i];
                if (!tc.tree)
                    continue;
                // The level field comes after the tree column's first field, skipping its 4 color
                // fields and 1 icon field when present. For example, firstField 1 with colors and
                // an icon gives field 7.
                int levelField = tc.firstField + 1 + (tc.colors ? 4 : 0) + (tc.icon ? 1 : 0);
                int level = std::abs(std::atoi(c.source->Field(row, levelField).c_str()));
                int left = ColumnX(c, static_cast<int>(i) + 1);
                // The expand box is the indent slot for the row's level. When the tree column is
                // scrolled out of sight, left is -1 and no box is found.
                if (level > 0 && left >= 0 && m.x >= left + (level - 1) * TREE_INDENT && m.x < left + level * TREE_INDENT)
                    zone = LIST_ZONE_EXPANDBOX;
                break;
            }
        }
        // The position of the press is recorded even when it hits no row, and focus moves to the
        // list in every case.
        c.Set(Prop::ListMouseDownRow, static_cast<long long>(row));
        c.Set(Prop::ListMouseDownColumn, col);
        c.Set(Prop::ListMouseDownZone, zone);
        w.focus = c.id;
        // A press in the header or below the last row leaves the selection and the scroll position
        // unchanged.
        if (row > 0) {
            c.Set(Prop::Selected, static_cast<long long>(row));
            if (col > 0)
                c.Set(Prop::Column, col);
            KeepVisible(c);
        }
        // A second click on an expand box soon after the first is a click of its own, not a
        // double click that would open the row: every click on the box toggles it.
        const bool down = m.kind == K::MouseDown || (zone == LIST_ZONE_EXPANDBOX && m.button != Key::MOUSE_RIGHT);
        // A double click maps to a MOUSE_LEFT2 or MOUSE_RIGHT2 key. A single press uses its
        // button, or MOUSE_LEFT when the message has no button.
        int key = !down ? (m.button == Key::MOUSE_RIGHT ? Key::MOUSE_RIGHT2 : Key::MOUSE_LEFT2)
                        : (m.button ? m.button : Key::MOUSE_LEFT);
        if (row > 0 && down)
            PostField(w, EVENT_NEW_SELECTION, c.id);
        // An alert key takes the place of accepting, so an alerted double click on a row does not
        // post EVENT_ACCEPTED.
        if (WindowInternal::Alerted(w, &c, key))
            PostField(w, EVENT_ALERT_KEY, c.id, key);
        else if (!down && row > 0)
            PostField(w, EVENT_ACCEPTED, c.id);
        break;
    }
    case K::MouseUp:
        c.Set(Prop::ListMouseUpRow, static_cast<long long>(RowAtModel(c, m.y)));
        c.Set(Prop::ListMouseUpColumn, ListColumnAtModel(c, m.x));
        break;
    case K::MouseMove:
        c.Set(Prop::ListMouseMoveRow, static_cast<long long>(RowAtModel(c, m.y)));
        c.Set(Prop::ListMouseMoveColumn, ListColumnAtModel(c, m.x));
        break;
    case K::KeyDown: {
        // The order is: alert keys first, then Escape closing the window, then navigation.
        if (WindowInternal::Alerted(w, &c, m.key)) {
            PostField(w, EVENT_ALERT_KEY, c.id, m.key);
            break;
        }
        if (WindowInternal::ClosesOnEscape(w, m.key)) {
            Event close;
            close.code = EVENT_CLOSE_WINDOW;
            close.window = w.id;
            WindowInternal::PostTo(w, close);
            break;
        }
        int64_t rows = RowCountOf(c);
        int64_t sel = c.Get(Prop::Selected).Int();
        int64_t col = c.Get(Prop::Column).Int();
        // A page is the number of visible rows, at least 1.
        int64_t page = std::max(1, c.geometry.visibleRows);
        int64_t nsel = sel, ncol = col;
        switch (Key::Base(m.key)) {
        case Key::UP: nsel = sel - 1; break;
        case Key::DOWN: nsel = sel + 1; break;
        case Key::PAGE_UP: nsel = sel - page; break;
        case Key::PAGE_DOWN: nsel = sel + page; break;
        case Key::HOME: nsel = 1; break;
        case Key::END: nsel = rows; break;
        case Key::LEFT: ncol = col - 1; break;
        case Key::RIGHT: ncol = col + 1; break;
        // Enter accepts the current row without moving the selection.
        case Key::ENTER: PostField(w, EVENT_ACCEPTED, c.id); return;
        default: return;
        }
        // The new row is clamped to the existing rows, or set to 0 when there are none. For
        // example, with 20 rows, selection 18 and page 7, Page Down gives 25, clamped to 20.
        nsel = rows > 0 ? std::clamp<int64_t>(nsel, 1, rows) : 0;
        // The column stays within 1 to the column count, and stays 1 for a list without columns.
        ncol = std::clamp<int64_t>(ncol, 1, std::max<int64_t>(1, static_cast<int64_t>(c.format.columns.size())));
        // An event is posted only when the row or column actually changed, and it carries the key
        // that was pressed.
        if (nsel != sel || ncol != col) {
            c.Set(Prop::Selected, static_cast<long long>(nsel));
            c.Set(Prop::Column, static_cast<long long>(ncol));
            KeepVisible(c);
            PostField(w, EVENT_NEW_SELECTION, c.id, m.key);
        }
        break;
    }
    case K::Size:
        // The size is taken straight from the message while headerHeight is kept. A non-positive
        // line height or a negative body gives 0 rows.
        c.geometry.width = m.x;
        c.geometry.height = m.y;
        c.geometry.visibleRows =
            c.geometry.lineHeight > 0 ? std::max(0, (m.y - c.geometry.headerHeight) / c.geometry.lineHeight) : 0;
        break;
    case K::VScroll:
        // Scroll positions are floored at 0 but are not limited by the row count.
        c.Set(Prop::VScrollPos, std::max(0, m.y));
        break;
    case K::HScroll:
        c.Set(Prop::HScrollPos, std::max(0, m.x));
        break;
    default:
        break;
    }
}

// Sums each visible column's stored width up to the column asked for. Returns -1 when that column
// is scrolled away or does not exist.
int ColumnX(const ControlModel& c, int column)
{
    int left = 0;
    for (int col : VisibleColumns(c)) {
        if (col == column)
            return left;
        left += c.format.columns[static_cast<size_t>(col - 1)].width;
    }
    return -1;
}

} // namespace WindowRegistry

// ---- lists ---------------------------------------------------------------------------------

void ListSetSource(int control, std::shared_ptr<ListSource> source)
{
    WindowModel* w = Target();
    ControlModel* c = w ? w->Find(control) : nullptr;
    if (!c)
        return;
    // The source is shared, not copied. The redisplay lets a bound use variable find its row again
    // among the new rows.
    c->source = std::move(source);
    DisplayOne(*w, *c);
    WindowInternal::Changed(*w);
}

void ListSetRows(int control, const std::vector<std::string>& rows)
{
    // Wraps the strings in a RowsSource and installs it as the list's source.
    ListSetSource(control, std::make_shared<RowsSource>(rows));
}

int64_t ListRowCount(int control)
{
    ControlModel* c = TargetControl(control);
    return c ? RowCountOf(*c) : 0;
}

std::string ListField(int control, int64_t row, int field)
{
    ControlModel* c = TargetControl(control);
    // Returns an empty string when there is no control or no source.
    return c && c->source ? c->source->Field(row, field) : std::string();
}

std::string ListCell(int control, int64_t row, int column)
{
    ControlModel* c = TargetControl(control);
    if (!c || !c->source)
        return {};
    // A list without format columns has only column 1, which reads field 1.
    if (c->format.columns.empty())
        return column == 1 ? c->source->Field(row, 1) : std::string();
    if (column < 1 || column > static_cast<int>(c->format.columns.size()))
        return {};
    // A column reads its first field.
    return c->source->Field(row, c->format.columns[static_cast<size_t>(column - 1)].firstField);
}

const ListFormat& ListFormatOf(int control)
{
    ControlModel* c = TargetControl(control);
    // Without the control, the registry's shared empty format is returned, so the caller always
    // gets a reference.
    return c ? c->format : R().noFormat;
}

ListGeometry ListGeometryOf(int control)
{
    ControlModel* c = TargetControl(control);
    return c ? c->geometry : ListGeometry();
}

// Replaces the whole geometry of the control in the given window. Nothing is recomputed and
// Changed is not called.
void ListSetGeometry(int window, int control, const ListGeometry& geometry)
{
    WindowModel* w = Find(window);
    ControlModel* c = w ? w->Find(control) : nullptr;
    if (c)
        c->geometry = geometry;
}

// The hit test uses the target window's control and returns 0 when there is none.
int64_t ListRowAt(int control, int y)
{
    ControlModel* c = TargetControl(control);
    return c ? RowAtModel(*c, y) : 0;
}

int ListColumnAt(int control, int x)
{
    ControlModel* c = TargetControl(control);
    return c ? ListColumnAtModel(*c, x) : 0;
}

void ListSetHook(int control, ListHook* hook)
{
    // The hook pointer is stored as given. It is not owned by the control.
    ControlModel* c = TargetControl(control);
    if (c)
        c->hook = hook;
}

const std::vector<PaintOp>& ListPaintOps(int window, int control)
{
    WindowModel* w = Find(window);
    ControlModel* c = w ? w->Find(control) : nullptr;
    // Without the control, the registry's shared empty list is returned.
    return c ? c->paint : R().noPaint;
}

// ---- painter -------------------------------------------------------------------------------

Painter::Painter(int control) : window_(WindowTarget()), control_(control) {}
// This constructor names its window explicitly, while the other binds the thread's target window
// when it is built. Either way the window and control are looked up again on every operation.
Painter::Painter(int window, int control) : window_(window), control_(control) {}

void Painter::Add(PaintOp op)
{
    // An operation for a window or control that no longer exists is dropped.
    WindowModel* w = Find(window_);
    ControlModel* c = w ? w->Find(control_) : nullptr;
    if (!c)
        return;
    c->paint.push_back(std::move(op));
    WindowInternal::Changed(*w);
}

void Painter::Clear()
{
    WindowModel* w = Find(window_);
    ControlModel* c = w ? w->Find(control_) : nullptr;
    if (c) {
        c->paint.clear();
        WindowInternal::Changed(*w);
    }
}

void Painter::SetPen(int color, int width, int style)
{
    PaintOp op;
    op.kind = PaintOp::Kind::Pen;
    op.color = color;
    op.width = width;
    op.style = style;
    Add(op);
}

void Painter::SetBrush(int color)
{
    PaintOp op;
    op.kind = PaintOp::Kind::Brush;
    op.color = color;
    Add(op);
}

void Painter::Line(int x1, int y1, int x2, int y2)
{
    PaintOp op;
    op.kind = PaintOp::Kind::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    Add(op);
}

void Painter::Rectangle(int x1, int y1, int x2, int y2)
{
    PaintOp op;
    op.kind = PaintOp::Kind::Rectangle;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    Add(op);
}

void Painter::Text(int x, int y, int w, int h, const std::string& text, int color, int align,
                   const std::string& fontName, int fontSize)
{
    // Width and height become the right and bottom corners, and the alignment travels in the op's
    // style field.
    PaintOp op;
    op.kind = PaintOp::Kind::Text;
    op.x1 = x;
    op.y1 = y;
    op.x2 = x + w;
    op.y2 = y + h;
    op.text = text;
    op.color = color;
    op.style = align;
    op.fontName = fontName;
    op.fontSize = fontSize;
    Add(op);
}

void Painter::Icon(int x, int y, const std::string& name, int size)
{
    PaintOp op;
    op.kind = PaintOp::Kind::Icon;
    op.x1 = x;
    op.y1 = y;
    // With a size of 0 or less, x2 and y2 keep PaintOp's defaults.
    if (size > 0) {
        op.x2 = x + size;
        op.y2 = y + size;
    }
    op.text = name;
    Add(op);
}

