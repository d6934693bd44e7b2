/*
 * Draws a list control from the program's row source and turns the user's actions on it into input
 * for the program. Sync copies the control model into the view under the host's baton: source,
 * format, selection, scroll position, colours, fonts, styles and paint operations. It then
 * measures rows and headers, reports any changed geometry and reads the shown rows into a row
 * cache. paintEvent draws from that cache and asks the source for missing rows only when it can
 * take the baton at once. It draws the rows, then the header, then the program's paint operations,
 * then the cell texts held back to stand above them. Mouse, key, wheel, scroll and resize events
 * become closures handed to host_.Input, which runs them under the baton; while the host syncs, no
 * event is forwarded as input.
 */
#include "platform/qt/ListView.h"

#include "platform/qt/Pictures.h"
#include "platform/qt/Style.h"
#include "platform/ui/Input.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using QtStyle::Q;
using QtStyle::ToColor;
using QtStyle::HasColor;

namespace {

// FetchRow empties the whole cache once it holds more than this many rows, instead of dropping
// single rows, so it can reach 4001 entries before the next new row clears it.
constexpr size_t CACHE_LIMIT = 4000;    // rows kept for drawing while a thread holds the baton

// The expand box of a tree row: nine pixels square with a middle pixel, in the middle of the
// row's slot for it. A click anywhere in the slot opens or closes the row, so the whole box lies
// where a click takes.
QRect ExpandBox(const QRect& slot)
{
    constexpr int kSide = 9;
    // Centred in the slot with integer halves: a slot 16 wide and 18 high at (0,0) gives a box at
    // (3,4), 9 by 9.
    return QRect(slot.left() + (slot.width() - kSide) / 2, slot.top() + (slot.height() - kSide) / 2, kSide, kSide);
}

// The source fields of a column, in the order the format gives them.
struct Fields {
    // Each member is a 1-based field number within the row; 0 means the column has no such field.
    int text = 0, colors = 0, icon = 0, tree = 0, style = 0, tip = 0;
};

// The text field comes first at firstField, then the four colour fields (fore, back, selected
// fore, selected back, as Resolve reads them), then icon, tree, style and tip, each only when the
// column has it. Example: firstField 3 with colours and a tree gives text 3, colours 4 to 7, tree
// 8.
Fields FieldsOf(const ListColumn& c)
{
    Fields f;
    int n = c.firstField;
    f.text = n++;
    if (c.colors) {
        f.colors = n;
        n += 4;
    }
    if (c.icon || c.transparentIcon)
        f.icon = n++;
    if (c.tree)
        f.tree = n++;
    if (c.style)
        f.style = n++;
    if (c.tip)
        f.tip = n++;
    return f;
}

// Base 0 lets strtoll read a leading 0x as hex and a leading 0 as octal; an empty string or one
// without leading digits gives the fallback. When the parse stops at an H or h, the whole string
// is read again in base 16: "10H" gives 16.
long long Number(const std::string& s, long long fallback)
{
    if (s.empty())
        return fallback;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 0);
    if (end == s.c_str())
        return fallback;
    // Colour fields may be written as "0FFFFFFH".
    if (*end == 'H' || *end == 'h')
        return std::strtoll(s.c_str(), nullptr, 16);
    return v;
}

// An optional leading minus, then only digits and dots with at least one digit: "-12.5" and
// "1.2.3" pass; "-", "1,5" and " 1" do not.
bool LooksNumeric(const std::string& s)
{
    if (s.empty())
        return false;
    size_t i = s[0] == '-' ? 1 : 0;
    bool digit = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digit = true;
        else if (s[i] != '.')
            return false;
    }
    return digit;
}

// 'R' and 'D' align right, 'C' centres, any other letter aligns left; every case is centred
// vertically.
Qt::Alignment AlignOf(char a)
{
    switch (a) {
    case 'R':
    case 'D': return Qt::AlignRight | Qt::AlignVCenter;
    case 'C': return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The tree field's number: its absolute value is the row's depth and a negative value marks the
// row as collapsed, as PaintRows and SendMouse read it. Text that is not a number gives 0, so the
// row gets no box.
int Level(const std::string& s) { return static_cast<int>(Number(s, 0)); }

} // namespace

ListView::ListView(QtHost& host, int window, int control, QWidget* parent)
    : QAbstractScrollArea(parent), host_(host), window_(window), control_(control)
{
    // Strong focus lets keys reach keyPressEvent; mouse tracking delivers moves without a button
    // to mouseMoveEvent; the opaque flag holds because paintEvent fills the whole viewport first.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Pixels per model unit, read once here; every conversion between units and pixels uses it.
    scale_ = QtStyle::UnitScale();
}

int ListView::ToViewport(double units) const { return static_cast<int>(std::lround(units * scale_)); }

// Floors with a small epsilon so that a pixel count that is a whole number of units does not drop
// a unit through floating error. With scale 1.5, 3 pixels give 2 units and 4 pixels also give 2.
int ListView::ToModel(int pixels) const { return static_cast<int>(std::floor(pixels / scale_ + 1e-9)); }

// What the list's height holds beyond its viewport (its frame, a horizontal scroll bar shown), in
// the model's units rounded up: a program that sizes the list for a number of rows adds it.
int ListView::ChromeUnits() const
{
    // Example: a list 100 pixels high with a 97 pixel viewport at scale 2 gives 3 / 2 = 1.5,
    // rounded up to 2 units.
    return static_cast<int>(std::ceil(std::max(0, height() - viewport()->height()) / scale_ - 1e-9));
}

int ListView::VisibleRows() const
{
    // Counts only whole rows below the header. Example: a 200 pixel viewport at scale 2 is 100
    // units; minus a 14 unit header leaves 86, which with 16 unit lines gives 5. Zero when the
    // line height is not positive or the header fills the view.
    const double body = viewport()->height() / scale_ - headerHeight_;
    return lineHeight_ > 0 && body > 0 ? static_cast<int>(std::floor(body / lineHeight_ + 1e-9)) : 0;
}

void ListView::Sync(WindowModel& window, ControlModel& c, bool modelChanged)
{
    // Held while the scroll bars are set below, so that scrollContentsBy does not send those
    // changes back to the program as the user's scrolling.
    syncing_ = true;
    int64_t rows = c.source ? c.source->RowCount() : 0;
    // Cached rows survive a sync unless the model says it changed, the source object is another
    // one or its row count differs.
    bool sourceChanged = c.source != source_ || rows != rows_;
    if (modelChanged || sourceChanged)
        cache_.clear();
    source_ = c.source;
    rows_ = rows;
    format_ = c.format;
    selected_ = c.Get(Prop::Selected).Int();
    column_ = static_cast<int>(c.Get(Prop::Column).Int());
    // Negative scroll positions from the model are taken as 0.
    top_ = std::max<int64_t>(0, c.Get(Prop::VScrollPos).Int());
    hscroll_ = static_cast<int>(std::max<int64_t>(0, c.Get(Prop::HScrollPos).Int()));
    hasHeaders_ = false;
    hasGroupHeaders_ = false;
    for (const auto& col : format_.columns)
        if (!col.header.empty())
            hasHeaders_ = true;
    for (const auto& g : format_.groups)
        if (!g.header.empty())
            hasGroupHeaders_ = true;
    noBar_ = c.Get(Prop::NoBar).Bool();
    fore_ = c.Get(Prop::FontColor).Int();
    // -1 marks a colour the control does not set.
    back_ = c.Has(Prop::Color) ? c.Get(Prop::Color).Int() : -1;
    selFore_ = c.Has(Prop::SelectedColor) ? c.Get(Prop::SelectedColor).Int() : -1;
    selBack_ = c.Has(Prop::SelectedFillColor) ? c.Get(Prop::SelectedFillColor).Int() : -1;
    // The font colour read above counts only when the control sets it.
    if (!c.Has(Prop::FontColor))
        fore_ = -1;
    // Name and size fall back to the window's font when the control has none of its own.
    std::string fontName = c.Has(Prop::FontName) ? c.Get(Prop::FontName).Str() : window.Get(Prop::FontName).Str();
    int fontSize = static_cast<int>(c.Has(Prop::FontSize) ? c.Get(Prop::FontSize).Int() : window.Get(Prop::FontSize).Int());
    font_ = QtStyle::MapFont(fontName, fontSize, static_cast<int>(c.Get(Prop::FontStyle).Int()));
    {
        // Rows and headers at least as tall as their font needs (the dots of capital umlauts
        // included); the model hears of it with the geometry.
        const QFontMetrics fm(font_);
        const auto units = [this](int pixels) { return static_cast<int>(std::ceil(pixels / scale_ - 1e-9)); };
        // At least 1, the model's line height and the font's height plus 2 pixels, in units
        // rounded up. Example: a 15 pixel font at scale 1.5 needs 17 / 1.5 = 11.33, so 12 units.
        lineHeight_ = std::max({1, c.geometry.lineHeight, units(fm.height() + 2)});
        const int headerLines = hasGroupHeaders_ ? 2 : 1;
        // Two lines of font when group headers exist; zero when no column and no group has a
        // title, so the rows start at the top.
        headerHeight_ = (hasHeaders_ || hasGroupHeaders_)
                            ? std::max({1, c.geometry.headerHeight, units(headerLines * (fm.height() + 4))})
                            : 0;
    }
    // Rebuilt from the indexed properties at each sync, so an index the model no longer has
    // disappears here too.
    styles_.clear();
    iconList_.clear();
    columnColors_.clear();
    // key.first is the property and key.second its index: a style number, an icon number or a
    // column number.
    for (const auto& [key, value] : c.indexed) {
        auto prop = static_cast<Prop>(key.first);
        int index = key.second;
        switch (prop) {
        case Prop::StyleFontName: styles_[index].fontName = value.Str(); break;
        case Prop::StyleFontSize: styles_[index].fontSize = static_cast<int>(value.Int()); break;
        case Prop::StyleFontStyle: styles_[index].fontWeight = static_cast<int>(value.Int()); break;
        case Prop::StyleFontColor: styles_[index].fore = value.Int(); break;
        case Prop::StyleBackColor: styles_[index].back = value.Int(); break;
        case Prop::IconList: iconList_[index] = value.Str(); break;
        case Prop::ColumnColor: columnColors_[index] = value.Int(); break;
        default: break;
        }
    }
    ops_ = c.paint;
    QString tip = c.Has(Prop::Tip) ? Q(c.Get(Prop::Tip).Str()) : QString();
    // Windows line ends become single newlines; the widget's tip is set only when it changed.
    tip.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (toolTip() != tip)
        setToolTip(tip);
    UpdateScrollBars();
    // Sends the geometry to the model only when a value differs from what the model already holds.
    ReportGeometry(window, c);
    // The drawing comes later, when a thread may hold the baton again (a search gives way only
    // between its steps, for a moment): the rows shown are read now, under the host's baton, so
    // that the list never draws empty while its owner works or waits.
    FetchShown();
    // Cleared before the update: the paint it schedules runs later, outside this sync.
    syncing_ = false;
    viewport()->update();
}

ListGeometry ListView::Measured() const
{
    ListGeometry g;
    g.width = ModelWidth();
    g.height = ToModel(viewport()->height());
    g.headerHeight = headerHeight_;
    g.lineHeight = lineHeight_;
    g.visibleRows = VisibleRows();
    // As PaintRows draws a picture: 2 pixels in, at most 16 square, 2 pixels to the text.
    g.pictureWidth = static_cast<int>(std::ceil((4 + std::min(16, LineHeight() - 2)) / scale_ - 1e-9));
    g.chrome = ChromeUnits();
    return g;
}

void ListView::ReportGeometry(WindowModel& window, ControlModel& c)
{
    const ListGeometry g = Measured();
    // Sync runs under the host's baton, so the model can be written directly here, unlike
    // resizeEvent, which goes through host_.Input.
    if (g.width != c.geometry.width || g.height != c.geometry.height || g.headerHeight != c.geometry.headerHeight ||
        g.lineHeight != c.geometry.lineHeight || g.visibleRows != c.geometry.visibleRows ||
        g.pictureWidth != c.geometry.pictureWidth || g.chrome != c.geometry.chrome)
        ListSetGeometry(window.id, c.id, g);
}

void ListView::UpdateScrollBars()
{
    // The previous value is restored at the end, so a call from Sync leaves syncing_ set and a
    // call from resizeEvent or the timer leaves it clear; setting ranges and values moves the
    // bars, and scrollContentsBy ignores that while syncing_ is set.
    bool was = syncing_;
    syncing_ = true;
    int vis = std::max(1, VisibleRows());
    int64_t maxTop = std::max<int64_t>(0, rows_ - vis);
    // The range reaches at least top_, so a top row the program set past the last full page is
    // kept rather than clamped by setValue. Example: 100 rows and 10 visible allow 90; with top_
    // 95 the range is 0 to 95. Capped at INT32_MAX because the bar holds an int.
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<int64_t>(std::max(maxTop, top_), INT32_MAX)));
    verticalScrollBar()->setPageStep(vis);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(static_cast<int>(std::min<int64_t>(top_, INT32_MAX)));
    int scrollable = 0, total = 0;
    for (const auto& col : format_.columns) {
        total += col.width;
        if (!col.fixed)
            ++scrollable;
    }
    if (SidewaysByPixels()) {
        // Scrolled by pixels, the range is how far the widest row drawn exceeds the viewport, and
        // shift_ is clamped into it; one step is one tree indent.
        const int room = std::max(0, contentWidth_ - viewport()->width());
        shift_ = std::min(shift_, room);
        horizontalScrollBar()->setRange(0, room);
        horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
        horizontalScrollBar()->setSingleStep(ToViewport(TREE_INDENT));
        horizontalScrollBar()->setValue(shift_);
        syncing_ = was;
        return;
    }
    // Otherwise the bar counts columns that are not fixed: with 4 of them and columns wider than
    // the list, values 0 to 3 each hide one more. When scrolling is not needed, the range shrinks
    // to the current position (clamped) so a position set by the program stays.
    bool needH = total > ModelWidth() && scrollable > 1;
    horizontalScrollBar()->setRange(0, needH ? scrollable - 1 : std::min(hscroll_, std::max(0, scrollable - 1)));
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setValue(hscroll_);
    syncing_ = was;
}

std::vector<int> ListView::VisibleColumns() const
{
    // Fixed columns always show; of the others the first hscroll_ are skipped. Numbers are
    // 1-based: columns fixed, a, b, c with hscroll_ 1 give 1, 3, 4.
    std::vector<int> cols;
    int skipped = 0;
    for (size_t i = 0; i < format_.columns.size(); ++i) {
        if (format_.columns[i].fixed)
            cols.push_back(static_cast<int>(i) + 1);
        else if (skipped < hscroll_)
            ++skipped;
        else
            cols.push_back(static_cast<int>(i) + 1);
    }
    return cols;
}

int ListView::ColumnLeft(int column) const
{
    const int left = ModelColumnLeft(column);
    // -1 for a column that is scrolled out of view.
    return left < 0 ? -1 : ToViewport(left);
}

int ListView::ModelColumnLeft(int column) const
{
    // Sums the stored widths of the shown columns before it, in units.
    int left = 0;
    for (int col : VisibleColumns()) {
        if (col == column)
            return left;
        left += format_.columns[static_cast<size_t>(col - 1)].width;
    }
    return -1;
}

void ListView::FetchShown()
{
    // The source belongs to the program, so it is read only while the host holds the baton. One
    // row beyond VisibleRows() is read for the partly shown row at the bottom.
    if (!Runtime::HostHoldsBaton())
        return;
    for (int i = 0, shown = VisibleRows() + 1; i < shown && top_ + 1 + i <= rows_; ++i)
        FetchRow(top_ + 1 + i, true);
}

const ListView::Row* ListView::FetchRow(int64_t row, bool mayAsk)
{
    // A cached row is returned whether or not asking is allowed; a missing one is read only when
    // mayAsk is set and a source exists, else the caller gets null.
    auto it = cache_.find(row);
    if (it != cache_.end())
        return &it->second;
    if (!mayAsk || !source_)
        return nullptr;
    // The returned pointer stays valid until the cache is cleared, here or in Sync.
    if (cache_.size() > CACHE_LIMIT)
        cache_.clear();
    // The whole row is read, every field of the format by its 1-based number, at least one.
    int fields = std::max(1, format_.fieldCount);
    Row r(static_cast<size_t>(fields));
    for (int f = 1; f <= fields; ++f)
        r[static_cast<size_t>(f - 1)] = source_->Field(row, f);
    return &cache_.emplace(row, std::move(r)).first->second;
}

QFont ListView::StyleFont(int style) const
{
    auto it = styles_.find(style);
    // A style that sets no font name, size or weight draws in the list's font.
    if (it == styles_.end() || (it->second.fontName.empty() && it->second.fontSize == 0 && it->second.fontWeight == 0))
        return font_;
    const Style& s = it->second;
    QFont f = QtStyle::MapFont(s.fontName.empty() ? "Tahoma" : s.fontName,
                               s.fontSize > 0 ? s.fontSize : static_cast<int>(font_.pointSizeF()), s.fontWeight);
    // A style without a size gets the list font's exact point size back, as the size passed above
    // was cut to a whole number (8.25 became 8).
    if (s.fontSize <= 0)
        f.setPointSizeF(font_.pointSizeF());
    return f;
}

void ListView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // The background is filled first because the viewport is marked opaque.
    p.fillRect(viewport()->rect(), HasColor(back_) ? ToColor(back_) : palette().color(QPalette::Base));
    // The source is the program's: it is asked only under the baton, else the last rows seen show.
    TryBaton baton;
    deferred_.clear();
    PaintRows(p, baton.Held());
    PaintHeader(p);
    PaintOps(p);
    PaintDeferredTexts(p);
}

void ListView::PaintHeader(QPainter& p)
{
    if (headerHeight_ <= 0)
        return;
    const int bottom = ToViewport(headerHeight_);
    QRect all(0, 0, viewport()->width(), bottom);
    p.fillRect(all, palette().color(QPalette::Button));
    p.setFont(font_);
    p.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm(font_);
    // A title wider than its column shows its beginning rather than being cut on both sides.
    auto title = [&](const QRect& r, Qt::Alignment align, const QString& text) {
        // Too wide for its room, the title is drawn from the left and clipped, so its beginning
        // shows.
        if (fm.horizontalAdvance(text) > r.width())
            align = Qt::AlignLeft | Qt::AlignVCenter;
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawText(r, align | Qt::TextSingleLine, text);
        p.restore();
    };
    // With group headers, the upper half of the header holds the group titles and the column
    // titles sit below: a 28 unit header at scale 1.5 puts the split at 21 pixels.
    const int groupRow = hasGroupHeaders_ ? ToViewport(headerHeight_ / 2.0) : 0;
    int x = 0;
    const int listWidth = ModelWidth();
    for (int col : VisibleColumns()) {
        const ListColumn& c = format_.columns[static_cast<size_t>(col - 1)];
        const int width = format_.ShownWidth(col, listWidth);
        QRect r(QPoint(ToViewport(x), groupRow), QPoint(ToViewport(x + width) - 1, bottom - 1));
        p.setPen(palette().color(QPalette::ButtonText));
        title(r.adjusted(ToViewport(c.headerIndent) + 2, 0, -2, 0), AlignOf(c.headerAlign), Q(c.header));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        x += width;
    }
    if (hasGroupHeaders_) {
        for (const auto& g : format_.groups) {
            int left = -1, right = -1;
            // A group is drawn across those of its columns that are shown now, from the left of
            // the first to the right of the last; a group with none shown is skipped.
            for (int col = g.firstColumn; col <= g.lastColumn; ++col) {
                int l = ModelColumnLeft(col);
                if (l < 0)
                    continue;
                if (left < 0)
                    left = l;
                right = l + format_.columns[static_cast<size_t>(col - 1)].width;
            }
            if (left < 0)
                continue;
            QRect r(QPoint(ToViewport(left), 0), QPoint(ToViewport(right) - 1, groupRow - 1));
            p.setPen(palette().color(QPalette::ButtonText));
            title(r.adjusted(2, 0, -2, 0), Qt::AlignCenter, Q(g.header));
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
    }
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, bottom - 1, all.right(), bottom - 1);
}

ListView::Resolved ListView::Resolve(const ListColumn& c, int col, const Row& fields) const
{
    // Field 0 or a number beyond the row reads as an empty string, so an absent field behaves as
    // an empty one.
    auto field = [&](int f) -> const std::string& {
        static const std::string none;
        return f >= 1 && f <= static_cast<int>(fields.size()) ? fields[static_cast<size_t>(f - 1)] : none;
    };
    Fields f = FieldsOf(c);
    Resolved r;
    r.style = c.columnStyle;
    // The row's style field overrides the column's style only when it holds a number.
    if (f.style)
        r.style = static_cast<int>(Number(field(f.style), r.style));
    const Style* st = nullptr;
    if (auto it = styles_.find(r.style); it != styles_.end())
        st = &it->second;
    // Colours are settled in order, each step only while no colour is set yet: the row's four
    // colour fields, then the style's fore and back, then (back only) the colour set for the
    // column, then the column's defaults.
    if (f.colors) {
        r.fore = Number(field(f.colors), -1);
        r.back = Number(field(f.colors + 1), -1);
        r.selFore = Number(field(f.colors + 2), -1);
        r.selBack = Number(field(f.colors + 3), -1);
    }
    if (!HasColor(r.fore) && st)
        r.fore = st->fore;
    if (!HasColor(r.back) && st)
        r.back = st->back;
    if (!HasColor(r.back))
        if (auto it = columnColors_.find(col); it != columnColors_.end())
            r.back = it->second;
    if (!HasColor(r.fore))
        r.fore = c.defaultColors[0];
    if (!HasColor(r.back))
        r.back = c.defaultColors[1];
    if (!HasColor(r.selFore))
        r.selFore = c.defaultColors[2];
    if (!HasColor(r.selBack))
        r.selBack = c.defaultColors[3];
    if (f.icon) {
        // A number picks from the list's icons; anything else names the picture itself.
        const std::string& v = field(f.icon);
        long long n = Number(v, -1);
        // Zero gives no picture, and so does a number absent from the icon list.
        if (n > 0) {
            if (auto it = iconList_.find(static_cast<int>(n)); it != iconList_.end())
                r.icon = it->second;
        } else if (n < 0 && !v.empty()) {
            r.icon = v;
        }
    }
    return r;
}

std::string ListView::CellText(const ListColumn& c, const Row& fields) const
{
    int f = FieldsOf(c).text;
    std::string text = f >= 1 && f <= static_cast<int>(fields.size()) ? fields[static_cast<size_t>(f - 1)] : std::string();
    // Only text that looks numeric is formatted, and only when the column's picture does not start
    // with s or S.
    if (!c.picture.empty() && c.picture[0] != 's' && c.picture[0] != 'S' && LooksNumeric(text))
        text = PictureFormat(PropValue(text), "@" + c.picture);
    return text;
}

ListView::CellLook ListView::Look(int64_t row, int column)
{
    CellLook look;
    // A cell outside the list, or a row not cached while the baton is taken, gives a look with
    // known left false.
    if (row < 1 || row > rows_ || column < 1 || column > static_cast<int>(format_.columns.size()))
        return look;
    TryBaton baton;
    const Row* fields = FetchRow(row, baton.Held());
    if (!fields)
        return look;
    const ListColumn& c = format_.columns[static_cast<size_t>(column - 1)];
    Resolved r = Resolve(c, column, *fields);
    bool selected = row == selected_ && !noBar_;
    QColor baseFore = HasColor(fore_) ? ToColor(fore_) : palette().color(QPalette::Text);
    look.known = true;
    look.text = CellText(c, *fields);
    look.icon = r.icon;
    // Selected, the row's own selected colours win, then the list's, then the palette's highlight;
    // unselected, a cell without a background colour gets an invalid QColor.
    if (selected) {
        look.fore = HasColor(r.selFore) ? ToColor(r.selFore) : HasColor(selFore_) ? ToColor(selFore_) : palette().color(QPalette::HighlightedText);
        look.back = HasColor(r.selBack) ? ToColor(r.selBack) : HasColor(selBack_) ? ToColor(selBack_) : palette().color(QPalette::Highlight);
    } else {
        look.fore = HasColor(r.fore) ? ToColor(r.fore) : baseFore;
        look.back = HasColor(r.back) ? ToColor(r.back) : QColor();
    }
    return look;
}

void ListView::PaintRows(QPainter& p, bool mayAsk)
{
    std::vector<int> cols = VisibleColumns();
    // One more than the whole rows, for the partly shown row at the bottom.
    int vis = VisibleRows() + 1;
    QColor baseFore = HasColor(fore_) ? ToColor(fore_) : palette().color(QPalette::Text);
    QColor selFore = HasColor(selFore_) ? ToColor(selFore_) : palette().color(QPalette::HighlightedText);
    QColor selBack = HasColor(selBack_) ? ToColor(selBack_) : palette().color(QPalette::Highlight);
    bool noColumns = format_.columns.empty();
    const int headerBottom = ToViewport(headerHeight_);
    const bool sideways = SidewaysByPixels();
    // Scrolled sideways, the row reaches as far as the widest row drawn.
    const int listWidth = sideways ? std::max(ModelWidth(), ToModel(contentWidth_) + 1) : ModelWidth();
    const int indentPx = ToViewport(TREE_INDENT);
    // Rows are clipped below the header; when scrolled by pixels, everything is drawn shifted left
    // by shift_.
    p.setClipRect(QRect(0, headerBottom, viewport()->width(), viewport()->height() - headerBottom));
    if (sideways)
        p.translate(-shift_, 0);
    int widest = 0;
    int x = 0;
    for (int i = 0; i < vis; ++i) {
        int64_t row = top_ + 1 + i;
        if (row > rows_)
            break;
        const int y = RowTop(i);
        const int line = RowTop(i + 1) - y;
        const Row* fields = FetchRow(row, mayAsk);
        // A row neither cached nor readable now is left as background.
        if (!fields)
            continue;
        auto field = [&](int f) -> const std::string& {
            static const std::string none;
            return f >= 1 && f <= static_cast<int>(fields->size()) ? (*fields)[static_cast<size_t>(f - 1)] : none;
        };
        bool selected = row == selected_ && !noBar_;
        // A list without columns draws field 1 across the whole width.
        if (noColumns) {
            QRect r(0, y, viewport()->width(), line);
            if (selected)
                p.fillRect(r, selBack);
            p.setFont(font_);
            p.setPen(selected ? selFore : baseFore);
            p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Q(field(1)));
            continue;
        }
        int left = 0;
        for (int col : cols) {
            const ListColumn& c = format_.columns[static_cast<size_t>(col - 1)];
            Fields f = FieldsOf(c);
            const int width = format_.ShownWidth(col, listWidth);
            QRect cell(QPoint(ToViewport(left), y), QPoint(ToViewport(left + width) - 1, y + line - 1));
            left += width;
            // The right edge of the last cell drawn, which the focus rectangle reaches to.
            x = cell.right() + 1;
            Resolved look = Resolve(c, col, *fields);
            QColor cf = HasColor(look.fore) ? ToColor(look.fore) : baseFore;
            if (selected) {
                p.fillRect(cell, HasColor(look.selBack) ? ToColor(look.selBack) : selBack);
                cf = HasColor(look.selFore) ? ToColor(look.selFore) : selFore;
            } else if (HasColor(look.back)) {
                p.fillRect(cell, ToColor(look.back));
            }
            // The picture stands at the start of its cell; the column's indent moves the text (a
            // column that shows only its picture pushes its text out of sight that way).
            int iconLeft = cell.left() + 2;
            // The box shows when the row is collapsed or the next row is deeper. The next row is
            // read with the same permission, so when it is not cached an open parent draws no box.
            // The box's slot starts (depth - 1) indents into the cell and the picture follows
            // depth indents in.
            if (f.tree) {
                int level = Level(field(f.tree));
                int depth = std::abs(level);
                if (depth > 0) {
                    int slot = cell.left() + ToViewport((depth - 1) * TREE_INDENT);
                    int nextDepth = 0;
                    if (row < rows_)
                        if (const Row* next = FetchRow(row + 1, mayAsk))
                            nextDepth = std::abs(Level(f.tree <= static_cast<int>(next->size()) ? (*next)[static_cast<size_t>(f.tree - 1)] : std::string()));
                    bool collapsed = level < 0;
                    if (collapsed || nextDepth > depth) {
                        // The sign goes through the box's middle pixel, two pixels short of its edges.
                        const QRect box = ExpandBox(QRect(slot, y, indentPx, line));
                        p.fillRect(box, palette().color(QPalette::Base));
                        p.setPen(palette().color(QPalette::Mid));
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(box.adjusted(0, 0, -1, -1));
                        p.setPen(palette().color(QPalette::Text));
                        // A minus through the middle pixel, five pixels long in the 9 pixel box; a
                        // collapsed row adds the upright stroke to make a plus.
                        const int cx = box.left() + box.width() / 2, cy = box.top() + box.height() / 2;
                        p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
                        if (collapsed)
                            p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
                    }
                    iconLeft = cell.left() + ToViewport(depth * TREE_INDENT) + 2;
                }
            }
            // The column's indent is counted from the picture's start, and the picture's width
            // plus 2 pixels is added after it.
            int textLeft = iconLeft + ToViewport(c.indent);
            if (!look.icon.empty()) {
                // Two pixels less than the row, at most 16: a 14 pixel row gets 12 pixel pictures.
                int size = std::max(1, std::min(16, line - 2));
                QPixmap pm = Pictures::Picture(look.icon, size, size);
                if (!pm.isNull()) {
                    p.save();
                    p.setClipRect(cell, Qt::IntersectClip);
                    p.drawPixmap(iconLeft, y + (line - pm.height()) / 2, pm);
                    p.restore();
                }
                textLeft += size + 2;
            }
            std::string text = CellText(c, *fields);
            if (!text.empty()) {
                QFont f = StyleFont(look.style);
                if (p.font() != f)
                    p.setFont(f);
                p.setPen(cf);
                QRect tr(textLeft, y, cell.right() - 2 - textLeft, line);
                // With paint operations present, the text is held back and drawn after them with a
                // rim of its cell's colour; its rectangle is moved into viewport coordinates
                // because the shift is undone before those texts are drawn.
                if (ops_.empty()) {
                    DrawCellText(p, tr, AlignOf(c.align), Q(text));
                } else {
                    const QColor ground = selected ? (HasColor(look.selBack) ? ToColor(look.selBack) : selBack)
                                          : HasColor(look.back) ? ToColor(look.back)
                                          : HasColor(back_)     ? ToColor(back_)
                                                                : palette().color(QPalette::Base);
                    deferred_.push_back({tr.translated(sideways ? -shift_ : 0, 0), AlignOf(c.align), Q(text), f, cf, ground});
                }
                if (sideways)
                    widest = std::max(widest, textLeft + QFontMetrics(f).horizontalAdvance(Q(text)) + 4);
            }
            p.setPen(palette().color(QPalette::Mid));
            // A list's only column reaches to the list's edge: its border there would stand apart
            // from the rows as a stray line.
            if (c.rightBorder && width == c.width)
                p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            if (c.underline)
                p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        }
        // A dotted frame marks the selected row while the list has focus, capped at the viewport's
        // width plus the shift.
        if (selected && hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(0, y, std::min(x, viewport()->width() + shift_) - 1, line - 1));
        }
    }
    p.setClipping(false);
    if (sideways) {
        p.translate(shift_, 0);
        // The scroll bar follows the rows drawn, once the drawing is over.
        if (widest != contentWidth_) {
            contentWidth_ = widest;
            QTimer::singleShot(0, this, [self = QPointer<ListView>(this)] {
                if (self)
                    self->UpdateScrollBars();
            });
        }
    }
}

void ListView::DrawCellText(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text)
{
    // Cell texts are short and mostly Latin: their glyphs come straight from the font's table and
    // are drawn as one run, without a shaping pass per cell (which is what a repaint of a wide
    // grid would spend its time on). Anything else takes Qt's full text path.
    const QFont& font = p.font();
    // The raw font and its metrics are cached and rebuilt only when the painter's font changes.
    if (!rawValid_ || !(font == rawFont_)) {
        rawFont_ = font;
        raw_ = QRawFont::fromFont(font);
        rawValid_ = true;
        QFontMetrics fm(font);
        rawAscent_ = fm.ascent();
        rawHeight_ = fm.height();
    }
    bool simple = raw_.isValid();
    for (QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() >= 0x2000) {
            simple = false;
            break;
        }
    QList<quint32> glyphs;
    if (simple) {
        glyphs = raw_.glyphIndexesForString(text);
        for (quint32 g : glyphs)
            if (g == 0) {
                simple = false;     // a character the font lacks: Qt's fallback fonts have it
                break;
            }
    }
    // Centred on the font's height: a cell 18 high with a 14 pixel font of ascent 11 puts the
    // baseline at top + 2 + 11.
    int baseline = r.top() + (r.height() - rawHeight_) / 2 + rawAscent_;
    qreal width = 0;
    QList<QPointF> positions;
    if (simple) {
        QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
        positions.reserve(advances.size());
        // Positions are running sums of the advances: advances 5 and 6 give positions 0 and 5 and
        // a width of 11.
        for (const QPointF& a : advances) {
            positions.append(QPointF(width, 0));
            width += a.x();
        }
    } else {
        width = p.fontMetrics().horizontalAdvance(text);
    }
    qreal x = r.left();
    if (align & Qt::AlignRight)
        x = r.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    // A text wider than its rectangle is clipped and starts at the left, whatever its alignment,
    // so its beginning shows.
    bool clip = width > r.width();
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        x = r.left();
    }
    if (simple) {
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p.drawGlyphRun(QPointF(x, baseline), run);
    } else {
        p.drawText(QPointF(x, baseline), text);
    }
    if (clip)
        p.restore();
}

namespace {
// A text drawn over others' drawing: first its rim in the ground's colour, a pixel around every
// stroke, then the text itself.
template <typename Draw>
void WithRim(QPainter& p, const QColor& fore, const QColor& ground, Draw draw)
{
    // Eight draws offset by one pixel in every direction in the ground colour, then one in the
    // text colour: nine draws per text.
    p.setPen(ground);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0)
                draw(QPoint(dx, dy));
    p.setPen(fore);
    draw(QPoint(0, 0));
}
} // namespace

void ListView::PaintDeferredTexts(QPainter& p)
{
    if (deferred_.empty())
        return;
    p.save();
    // Clipped below the header; the list is emptied so that every paint gathers its own texts.
    p.setClipRect(QRect(0, ToViewport(headerHeight_), viewport()->width(), viewport()->height()));
    for (const DeferredText& t : deferred_) {
        p.setFont(t.font);
        WithRim(p, t.fore, t.ground, [&](QPoint by) { DrawCellText(p, t.rect.translated(by), t.align, t.text); });
    }
    p.restore();
    deferred_.clear();
}

void ListView::PaintOps(QPainter& p)
{
    if (ops_.empty())
        return;
    // Pen and brush are set by the operations that precede a shape, starting afresh with each
    // paint.
    QPen pen(Qt::black);
    QBrush brush(Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Lines, frames and icons first, the program's texts above them (a figure beside a marker's
    // arrows stays readable).
    for (const bool texts : {false, true})
    for (const PaintOp& op : ops_) {
        // The first pass skips the texts and the second draws only them, so texts lie above every
        // line, frame and icon.
        if ((op.kind == PaintOp::Kind::Text) != texts)
            continue;
        switch (op.kind) {
        case PaintOp::Kind::Pen:
            // A negative colour is taken as 0 and the width is at least 1; style 1 dashes, 2 dots,
            // anything else is solid.
            pen = QPen(ToColor(std::max(0, op.color)), std::max(1, op.width));
            pen.setStyle(op.style == 1 ? Qt::DashLine : op.style == 2 ? Qt::DotLine : Qt::SolidLine);
            break;
        case PaintOp::Kind::Brush:
            // A negative colour leaves shapes unfilled.
            brush = op.color < 0 ? QBrush(Qt::NoBrush) : QBrush(ToColor(op.color));
            break;
        case PaintOp::Kind::Line:
            p.setPen(pen);
            p.drawLine(ToViewport(op.x1), ToViewport(op.y1), ToViewport(op.x2), ToViewport(op.y2));
            break;
        case PaintOp::Kind::Rectangle:
            // Like the platform's rectangle: the right and bottom edges are outside.
            p.setPen(pen);
            p.setBrush(brush);
            p.drawRect(QRect(QPoint(ToViewport(op.x1), ToViewport(op.y1)), QPoint(ToViewport(op.x2) - 1, ToViewport(op.y2) - 1)));
            p.setBrush(Qt::NoBrush);
            break;
        case PaintOp::Kind::Text: {
            // Style bits: 1 centres, 2 aligns right, 4 centres vertically, 8 aligns to the bottom,
            // 0x20 keeps one line (else the text wraps); 2 and 8 are applied later, so they win
            // over 1 and 4. Style 6 is right and vertically centred.
            Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop;
            if (op.style & 1)
                a = (a & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
            if (op.style & 2)
                a = (a & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight;
            if (op.style & 4)
                a = (a & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter;
            if (op.style & 8)
                a = (a & ~Qt::AlignVertical_Mask) | Qt::AlignBottom;
            int flags = static_cast<int>(a) | ((op.style & 0x20) ? Qt::TextSingleLine : Qt::TextWordWrap);
            // With neither a font name nor a size the list's font is used.
            p.setFont(op.fontName.empty() && op.fontSize == 0 ? font_ : QtStyle::MapFont(op.fontName, op.fontSize));
            const QRect r(QPoint(ToViewport(op.x1), ToViewport(op.y1)), QPoint(ToViewport(op.x2) - 1, ToViewport(op.y2) - 1));
            // The rim takes the list's background colour.
            WithRim(p, ToColor(std::max(0, op.color)), HasColor(back_) ? ToColor(back_) : palette().color(QPalette::Base),
                    [&](QPoint by) { p.drawText(r.translated(by), flags, Q(op.text)); });
            break;
        }
        case PaintOp::Kind::Icon: {
            if (op.x2 > op.x1) {
                // A picture of a given size (a marker's icon): drawn to fill its square, so that
                // it scales with the list like the cells it marks.
                const QRect r(QPoint(ToViewport(op.x1), ToViewport(op.y1)), QPoint(ToViewport(op.x2) - 1, ToViewport(op.y2) - 1));
                QPixmap pm = Pictures::Picture(op.text, r.width(), r.height());
                if (!pm.isNull())
                    p.drawPixmap(r.topLeft(), pm);
                break;
            }
            // A small picture in the middle of the 16 units the program leaves for it.
            QPixmap pm = Pictures::Picture(op.text, 16, 16);
            // Example: at scale 1.5 the room is 24 pixels, so a 16 pixel picture stands 4 pixels
            // in from each side.
            const int room = ToViewport(16);
            if (!pm.isNull())
                p.drawPixmap(ToViewport(op.x1) + (room - pm.width()) / 2, ToViewport(op.y1) + (room - pm.height()) / 2, pm);
            break;
        }
        }
    }
}

void ListView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The bars follow every resize; the program hears of the size only when the resize does not
    // come from the host's sync.
    UpdateScrollBars();
    if (host_.Syncing())
        return;
    // The whole geometry, as a sync reports it: the owner's thread reads it before the next sync
    // (when it hears of the size, or of a key the planner gave right after: a tree's rename
    // places its field past the row's picture).
    int w = window_, c = control_;
    const ListGeometry g = Measured();
    // The closure captures numbers, not the view, so it runs even if the view is gone by then. It
    // writes the geometry first and then sends a Size message with the width and height in units.
    host_.Input([w, c, g]() -> std::string {
        ListSetGeometry(w, c, g);
        WindowMessage m;
        m.kind = WindowMessage::Kind::Size;
        m.x = g.width;
        m.y = g.height;
        return InputMouse(w, c, m);
    });
}

void ListView::SendMouse(QMouseEvent* e, int kind)
{
    if (host_.Syncing())
        return;
    WindowMessage m;
    m.kind = static_cast<WindowMessage::Kind>(kind);
    QPoint pos = e->position().toPoint();
    // Units in content coordinates: scrolled by pixels, the shift is added, so the program sees
    // the same x for a cell wherever it is scrolled.
    m.x = ToModel(pos.x() + (SidewaysByPixels() ? shift_ : 0));
    m.y = ToModel(pos.y());
    Qt::MouseButton b = kind == static_cast<int>(WindowMessage::Kind::MouseMove) ? Qt::NoButton : e->button();
    m.button = b == Qt::RightButton ? Key::MOUSE_RIGHT : b == Qt::MiddleButton ? Key::MOUSE_CENTER
               : b == Qt::LeftButton ? Key::MOUSE_LEFT : 0;
    m.buttonHeld = (e->buttons() & Qt::LeftButton) != 0;
    int w = window_, c = control_;
    // The box in front of a tree row opens or closes it, besides the mouse message itself: a
    // click in the box's slot (the row's height, one indent wide) takes, the drawn box lies in
    // its middle (ExpandBox).
    int64_t expandRow = 0;
    bool expand = false;
    // A double click on the box is two clicks on it: the second one toggles the row again.
    if ((m.kind == WindowMessage::Kind::MouseDown || m.kind == WindowMessage::Kind::DoubleClick) &&
        e->button() == Qt::LeftButton && format_.hasTree &&
        m.y >= headerHeight_ && lineHeight_ > 0) {
        int64_t row = top_ + (m.y - headerHeight_) / lineHeight_ + 1;
        // Only the first tree column is tested, and only from the cache: no source is read in a
        // GUI event.
        for (size_t i = 0; i < format_.columns.size() && row <= rows_; ++i) {
            if (!format_.columns[i].tree)
                continue;
            int left = ModelColumnLeft(static_cast<int>(i) + 1);
            Fields f = FieldsOf(format_.columns[i]);
            auto it = cache_.find(row);
            if (left >= 0 && it != cache_.end() && f.tree <= static_cast<int>(it->second.size())) {
                int level = Level(it->second[static_cast<size_t>(f.tree - 1)]);
                int depth = std::abs(level);
                // The slot runs from (depth - 1) indents to depth indents into the column; a
                // collapsed row is asked to open, an open one to close.
                if (depth > 0 && m.x >= left + (depth - 1) * TREE_INDENT && m.x < left + depth * TREE_INDENT) {
                    expandRow = row;
                    expand = level < 0;
                }
            }
            break;
        }
    }
    // The host runs input in the order given, so the mouse message reaches the program before the
    // expand.
    host_.Input([w, c, m]() { return InputMouse(w, c, m); });
    if (expandRow > 0)
        host_.Input([w, c, expandRow, expand]() { return InputExpand(w, c, expandRow, expand); });
}

void ListView::mousePressEvent(QMouseEvent* e)
{
    // Focus is taken before the press is sent.
    setFocus(Qt::MouseFocusReason);
    SendMouse(e, static_cast<int>(WindowMessage::Kind::MouseDown));
}

void ListView::mouseReleaseEvent(QMouseEvent* e) { SendMouse(e, static_cast<int>(WindowMessage::Kind::MouseUp)); }

void ListView::mouseMoveEvent(QMouseEvent* e)
{
    // Moves without a button matter only when the pointer enters another cell; keep the queue short.
    const QPoint px = e->position().toPoint();
    const QPoint pos(ToModel(px.x()), ToModel(px.y()));
    int64_t row = pos.y() < headerHeight_ || lineHeight_ <= 0 ? 0 : top_ + (pos.y() - headerHeight_) / lineHeight_ + 1;
    int column = 0, left = 0;
    const int listWidth = ModelWidth();
    for (int col : VisibleColumns()) {
        int w = format_.ShownWidth(col, listWidth);
        if (pos.x() >= left && pos.x() < left + w) {
            column = col;
            break;
        }
        left += w;
    }
    bool held = (e->buttons() & Qt::LeftButton) != 0;
    // Without the left button, a move within the same cell is dropped.
    if (!held && row == moveRow_ && column == moveColumn_)
        return;
    moveRow_ = row;
    moveColumn_ = column;
    SendMouse(e, static_cast<int>(WindowMessage::Kind::MouseMove));
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    SendMouse(e, static_cast<int>(WindowMessage::Kind::DoubleClick));
}

void ListView::keyPressEvent(QKeyEvent* e)
{
    int code = QtStyle::KeyCodeOf(*e);
    // Keys the style layer does not map, and every key during a sync, get the scroll area's own
    // handling.
    if (code == 0 || host_.Syncing()) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // Key::Base strips the modifiers, so Tab with any of them is ignored and never sent to the
    // program.
    if (Key::Base(code) == Key::TAB) {
        // Tab leaves the list unless the program asked for it.
        e->ignore();
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    int w = window_, c = control_;
    host_.Input([w, c, code]() { return InputKey(w, c, code); });
    e->accept();
}

void ListView::wheelEvent(QWheelEvent* e)
{
    // A standard notch of 120 gives 3 rows; a delta under 40 gives no step, and the event is
    // ignored so that the parent can take it.
    int steps = -e->angleDelta().y() / 40;   // three rows per notch
    if (steps == 0) {
        e->ignore();
        return;
    }
    // setValue keeps the value inside the bar's range; a change reaches scrollContentsBy.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + steps);
    e->accept();
}

void ListView::scrollContentsBy(int, int)
{
    // Scroll bar moves made by Sync or UpdateScrollBars are no input.
    if (syncing_ || host_.Syncing())
        return;
    int64_t newTop = verticalScrollBar()->value();
    int newH = horizontalScrollBar()->value();
    // Scrolled by pixels, the bar's value is the shift, and the program's column position stays as
    // it was.
    if (SidewaysByPixels()) {
        // Scrolled by pixels, the view's own matter: the program's columns do not move.
        shift_ = newH;
        newH = hscroll_;
    }
    bool v = newTop != top_, h = newH != hscroll_;
    // The view takes the new position at once and repaints, before the program hears of it.
    top_ = newTop;
    hscroll_ = newH;
    viewport()->update();
    int w = window_, c = control_;
    // The model scrolls at once (the next sync must not jump back); the list's owner hears of it.
    // The rows scrolled in are read under the same baton: the owner may be busy when they draw.
    if (v)
        host_.Input([w, c, newTop, self = QPointer<ListView>(this)]() -> std::string {
            if (WindowModel* wm = WindowFind(w))
                if (ControlModel* cm = wm->Find(c))
                    cm->Set(Prop::VScrollPos, static_cast<long long>(newTop));
            WindowMessage m;
            m.kind = WindowMessage::Kind::VScroll;
            m.y = static_cast<int>(newTop);
            std::string why = InputMouse(w, c, m);
            if (self) {
                self->FetchShown();
                self->viewport()->update();
            }
            return why;
        });
    if (h)
        host_.Input([w, c, newH]() -> std::string {
            if (WindowModel* wm = WindowFind(w))
                if (ControlModel* cm = wm->Find(c))
                    cm->Set(Prop::HScrollPos, newH);
            WindowMessage m;
            m.kind = WindowMessage::Kind::HScroll;
            m.x = newH;
            return InputMouse(w, c, m);
        });
}

std::string ListView::CellTipAt(const QPoint& px)
{
    const QPoint pos(ToModel(px.x()), ToModel(px.y()));
    // Points in the header, or with no line height, have no cell tip.
    if (pos.y() < headerHeight_ || lineHeight_ <= 0)
        return {};
    int64_t row = top_ + (pos.y() - headerHeight_) / lineHeight_ + 1;
    if (row > rows_)
        return {};
    int x = 0;
    for (int col : VisibleColumns()) {
        const ListColumn& c = format_.columns[static_cast<size_t>(col - 1)];
        const int width = format_.ShownWidth(col, ModelWidth());
        if (pos.x() >= x && pos.x() < x + width) {
            if (!c.tip)
                return {};
            TryBaton baton;
            // The row is read from the source only if the baton is free; an uncached row then has
            // no tip.
            const Row* fields = FetchRow(row, baton.Held());
            int f = FieldsOf(c).tip;
            return fields && f <= static_cast<int>(fields->size()) ? (*fields)[static_cast<size_t>(f - 1)] : std::string();
        }
        x += width;
    }
    return {};
}

bool ListView::viewportEvent(QEvent* e)
{
    // Handled here in full: a cell's tip or the list's own is shown, and an empty one hides any
    // tip showing.
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        QString tip = TipAt(he->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), tip, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

QString ListView::TipAt(const QPoint& pos)
{
    QString tip = Q(CellTipAt(pos));
    tip.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A cell's own tip wins; without one the list's tip set in Sync shows.
    return tip.isEmpty() ? toolTip() : tip;
}

void ListView::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    // Repainted so the dotted frame around the selected row appears.
    viewport()->update();
}
