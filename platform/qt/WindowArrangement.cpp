// Where windows stand. A window's stored place may come from another screen set-up, so it is kept
// on a screen; inside the frame's area the planner's "nebeneinander" tiles the open windows, and a
// window the program puts at the area's right or bottom edge (the table inspector) gets its column
// or row from the windows it would cover; the places it imposes on them are marked as imposed, so
// that they are not stored as the windows' own. WindowView calls these when it applies a window's place
// and runs the frame's standard actions; they know nothing of window models.
#include "platform/qt/WindowArrangement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVariant>

#include <algorithm>
#include <vector>

// A stored place from another screen set-up (or a damaged settings file) must not put a window
// where nobody can reach it: the window is moved and, if need be, shrunk onto the screen that holds
// its top left corner, else the primary one.
void KeepOnScreen(QPoint& at, QSize& size)
{
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    size = size.boundedTo(room.size());
    at.setX(std::clamp(at.x(), room.left(), room.right() + 1 - size.width()));
    at.setY(std::clamp(at.y(), room.top(), room.bottom() + 1 - size.height()));
}

// The least size of a window inside the frame: its client's least (kept by its last sync; the
// first sync holds a window at its designed size) with the window's bars and frame around it.
static QSize LeastSize(QMdiSubWindow* s)
{
    for (QWidget* w : s->findChildren<QWidget*>())
        if (const QVariant least = w->property("varnLeast"); least.isValid()) {
            // Not shown yet, the client has no size of its own: the frame and bars around it are
            // what their size hints say.
            const QSize around = s->isVisible() ? s->size() - w->size() : s->sizeHint() - w->sizeHint();
            return least.toSize() + around.expandedTo(QSize(0, 0));
        }
    return s->minimumSizeHint().expandedTo(s->minimumSize());
}

// A window placed anew while another one is being synced (or by one of the frame's standard
// actions, run during a sync): its program hears of the place once the sync is over (a move heard
// during a sync is taken as the program's own and not reported), and lays its controls out anew.
static void ReportLater(QMdiSubWindow* s)
{
    QTimer::singleShot(0, s, [s] {
        QMoveEvent moved(s->pos(), s->pos());
        QCoreApplication::sendEvent(s, &moved);
    });
}

// The width a window keeps when it makes room for another: its least, and no less than its menu
// bar and tool bars need, so that none of their items goes behind the bar's extension button.
static int RoomyWidth(QMdiSubWindow* s)
{
    int bars = 0;
    if (QWidget* inside = s->widget()) {
        for (QToolBar* b : inside->findChildren<QToolBar*>())
            if (b->isVisible())
                bars = std::max(bars, b->sizeHint().width());
        for (QMenuBar* b : inside->findChildren<QMenuBar*>())
            if (b->isVisible())
                bars = std::max(bars, b->sizeHint().width());
        bars += s->width() - inside->width();
    }
    return std::max(LeastSize(s).width(), bars);
}

// The windows of the area that reach into the column from `edge` rightwards move left of it and
// give up width, down to the width their bars need; a maximised or minimised one stays as it is.
void MakeRoomLeftOf(QMdiSubWindow* side, int edge)
{
    for (QMdiSubWindow* s : side->mdiArea()->subWindowList()) {
        if (s == side || !s->isVisible() || s->isMinimized() || s->isMaximized() || s->geometry().right() < edge)
            continue;
        // Another side window there (another worksheet's inspector, about to be hidden) shares
        // the place; pushed aside, it would come back over the worksheets.
        if (s->property("varnToolWindow").toBool())
            continue;
        // It keeps its place and gives up width first; only at that width it moves left.
        const int width = std::max(std::min(s->width(), RoomyWidth(s)), std::min(s->width(), edge - s->x()));
        s->setGeometry(std::max(0, std::min(s->x(), edge - width)), s->y(), width, s->height());
        s->setProperty("varnImposed", true);
        ReportLater(s);
    }
}

// The windows of the area above the columns of `below` that reach below its top end above it and
// give up height, down to their least height, moving up no further than a window above them;
// where they cannot give all of it, `below` gives up height itself, down to its least. A
// maximised or minimised window stays as it is.
void MakeRoomAbove(QMdiSubWindow* below)
{
    const int edge = below->y();
    auto above = [below](QMdiSubWindow* s) {
        return s != below && s->isVisible() && !s->isMinimized() && !s->isMaximized() &&
               !s->property("varnToolWindow").toBool() &&
               s->x() <= below->geometry().right() && s->geometry().right() >= below->x();
    };
    int top = edge;
    for (QMdiSubWindow* s : below->mdiArea()->subWindowList()) {
        if (!above(s) || s->geometry().bottom() < edge)
            continue;
        const int height = std::max(LeastSize(s).height(), std::min(s->height(), edge - s->y()));
        // It moves up no further than the bottom of a window standing above it (tiled in a
        // column): rather than lie over that one, it leaves `below` less room.
        int floor = 0;
        for (QMdiSubWindow* t : below->mdiArea()->subWindowList())
            if (t != s && t != below && t->isVisible() && !t->isMinimized() && !t->isMaximized() &&
                t->x() <= s->geometry().right() && t->geometry().right() >= s->x() && t->geometry().bottom() < s->y())
                floor = std::max(floor, t->geometry().bottom() + 1);
        s->setGeometry(s->x(), std::max(floor, std::min(s->y(), edge - height)), s->width(), height);
        s->setProperty("varnImposed", true);
        ReportLater(s);
        top = std::max(top, s->geometry().bottom() + 1);
    }
    if (top > edge) {
        const int room = below->mdiArea()->viewport()->height();
        const int height = std::max(LeastSize(below).height(), room - top);
        below->setGeometry(below->x(), std::max(0, room - height), below->width(), height);
    }
}

// "nebeneinander": every open window of the area in rows (or in columns) without overlap, each at
// least its least size: the arrangement with the fewest rows (then columns) that holds their least
// sizes, the windows in an order that fits (the one they stand in first); the room left over is shared out
// alike. Where no arrangement holds them, they stand side by side in one row at their least sizes,
// as much of each inside the area as it can.
namespace {

struct Arrangement {
    bool rows = true;                   // rows of windows side by side, else columns of windows one below the other
    std::vector<int> order;             // the windows' indices in that order
    std::vector<int> breaks;            // first index (into order) of each line after the first
};

// Whether lines of windows (least sizes along and across each line) fit the room; a line is as
// thick as its thickest window, its windows' lengths add up.
bool LinesFit(const std::vector<QSize>& least, const std::vector<int>& order, const std::vector<int>& breaks,
              bool rows, QSize room)
{
    int thickness = 0;
    size_t b = 0;
    for (size_t start = 0; start < order.size();) {
        const size_t end = b < breaks.size() ? size_t(breaks[b++]) : order.size();
        int length = 0, thick = 0;
        for (size_t i = start; i < end; ++i) {
            const QSize s = least[size_t(order[i])];
            length += rows ? s.width() : s.height();
            thick = std::max(thick, rows ? s.height() : s.width());
        }
        if (length > (rows ? room.width() : room.height()))
            return false;
        thickness += thick;
        start = end;
    }
    return thickness <= (rows ? room.height() : room.width());
}

// `at`: where each window stands now. The windows' own order is the one they stand in: from the
// top, then from the left for rows; from the left, then from the top for columns.
bool FindArrangement(const std::vector<QSize>& least, const std::vector<QPoint>& at, QSize room, Arrangement& found)
{
    const int n = int(least.size());
    auto ownOrder = [&](bool rows) {
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QPoint p = at[size_t(a)], q = at[size_t(b)];
            return rows ? std::pair(p.y(), p.x()) < std::pair(q.y(), q.x()) : std::pair(p.x(), p.y()) < std::pair(q.x(), q.y());
        });
        return order;
    };
    // Every order for a few windows, their own first; else their own.
    std::vector<std::vector<int>> shuffles;
    std::vector<int> shuffle(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        shuffle[size_t(i)] = i;
    do
        shuffles.push_back(shuffle);
    while (n <= 6 && std::next_permutation(shuffle.begin(), shuffle.end()));
    for (int lines = 1; lines <= n; ++lines)
        for (const bool rows : {true, false}) {
            const std::vector<int> own = ownOrder(rows);
            for (const std::vector<int>& p : shuffles) {
                std::vector<int> o(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    o[size_t(i)] = own[size_t(p[size_t(i)])];
                // Every way to cut the order into `lines` lines: choose lines - 1 break points.
                std::vector<bool> cut(size_t(std::max(0, n - 1)), false);
                std::fill(cut.begin(), cut.begin() + (lines - 1), true);
                do {
                    std::vector<int> breaks;
                    for (int i = 0; i + 1 < n; ++i)
                        if (cut[size_t(i)])
                            breaks.push_back(i + 1);
                    if (LinesFit(least, o, breaks, rows, room)) {
                        found = {rows, o, breaks};
                        return true;
                    }
                } while (std::prev_permutation(cut.begin(), cut.end()));
            }
        }
    return false;
}

} // namespace

void TileInArea(QMdiArea* area)
{
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->isVisible() && !s->isMinimized())
            windows.push_back(s);
    const int n = static_cast<int>(windows.size());
    const QRect room = area->viewport()->rect();
    if (n == 0 || room.width() < 100 || room.height() < 100)
        return;
    for (QMdiSubWindow* s : windows)
        if (s->isMaximized())
            s->showNormal();
    std::vector<QSize> least;
    std::vector<QPoint> at;
    for (QMdiSubWindow* s : windows) {
        least.push_back(LeastSize(s).boundedTo(room.size()));
        at.push_back(s->pos());
    }
    Arrangement a;
    const bool fits = FindArrangement(least, at, room.size(), a);
    if (!fits) {
        a.rows = true;
        a.order.clear();
        for (int i = 0; i < n; ++i)
            a.order.push_back(i);
        a.breaks.clear();
    }
    // Lines: the room across them shared out by their thickness, along each line by the windows'
    // least lengths; a line that cannot hold them gives each its part of the line.
    std::vector<std::pair<size_t, size_t>> lines;
    for (size_t start = 0, b = 0; start < a.order.size();) {
        const size_t end = b < a.breaks.size() ? size_t(a.breaks[b++]) : a.order.size();
        lines.push_back({start, end});
        start = end;
    }
    const int across = a.rows ? room.height() : room.width();
    const int along = a.rows ? room.width() : room.height();
    std::vector<int> thick;
    int thickSum = 0;
    for (auto [start, end] : lines) {
        int t = 0;
        for (size_t i = start; i < end; ++i)
            t = std::max(t, a.rows ? least[size_t(a.order[i])].height() : least[size_t(a.order[i])].width());
        thick.push_back(t);
        thickSum += t;
    }
    const int spareAcross = std::max(0, across - thickSum);
    int offset = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        int t = fits ? thick[l] + spareAcross / int(lines.size()) : across;
        if (l + 1 == lines.size() && fits)
            t = across - offset;
        const auto [start, end] = lines[l];
        int sum = 0;
        for (size_t i = start; i < end; ++i)
            sum += a.rows ? least[size_t(a.order[i])].width() : least[size_t(a.order[i])].height();
        const int spare = along - sum;
        const int count = int(end - start);
        int pos = 0;
        for (size_t i = start; i < end; ++i) {
            const size_t w = size_t(a.order[i]);
            const int own = a.rows ? least[w].width() : least[w].height();
            int length = spare >= 0 ? own + spare / count : along * own / std::max(1, sum);
            if (i + 1 == end && spare >= 0)
                length = along - pos;
            QRect r = a.rows ? QRect(pos, offset, length, t) : QRect(offset, pos, t, length);
            const QSize size = r.size().expandedTo(least[w]).boundedTo(room.size());
            r = QRect(QPoint(std::clamp(r.x(), 0, std::max(0, room.width() - size.width())),
                             std::clamp(r.y(), 0, std::max(0, room.height() - size.height()))),
                      size);
            windows[w]->setGeometry(r);
            windows[w]->setProperty("varnImposed", QVariant());   // the planner's own arrangement
            ReportLater(windows[w]);
            pos += length;
        }
        offset += t;
    }
}

// "überlappen": the open windows one a title bar lower and further right than the one below it,
// each at its own size and inside the area as far as it fits; the steps start again at the top
// left corner where they leave no room.
int CascadeStep(QMdiArea* area)
{
    return std::max(20, area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area) + 4);
}

bool TitleBarTaken(QMdiSubWindow* self, QRect place)
{
    for (QMdiSubWindow* s : self->mdiArea()->subWindowList())
        if (s != self && s->isVisible() && !s->isMinimized() && !s->isMaximized() && s->y() == place.y() &&
            s->x() <= place.right() && place.x() <= s->geometry().right() && !s->property("varnToolWindow").toBool())
            return true;
    return false;
}

void CascadeInArea(QMdiArea* area)
{
    const QRect room = area->viewport()->rect();
    QMdiSubWindow* active = area->activeSubWindow();
    const int step = CascadeStep(area);
    // Docked tool windows stay above the others: they come last, in front of the cascade, rather
    // than first at its top left corner, over every window cascaded after them.
    QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
    std::stable_partition(order.begin(), order.end(), [](QMdiSubWindow* s) { return !s->property("varnToolWindow").toBool(); });
    int i = 0;
    for (QMdiSubWindow* s : order) {
        if (!s->isVisible() || s->isMinimized())
            continue;
        if (s->isMaximized())
            s->showNormal();
        QPoint at(i * step, i * step);
        if (i > 0 && (at.x() + 100 > room.width() || at.y() + 60 > room.height())) {
            i = 0;
            at = QPoint(0, 0);
        }
        // A window too large for its step stands as far down and right as the area lets it; a
        // title bar further right than the one before, it still shows that one's title.
        at = QPoint(std::max(0, std::min(at.x(), room.width() - s->width())),
                    std::max(0, std::min(at.y(), room.height() - s->height())));
        s->move(at);
        s->raise();
        s->setProperty("varnImposed", QVariant());
        ReportLater(s);
        ++i;
    }
    if (active)
        area->setActiveSubWindow(active);
}
