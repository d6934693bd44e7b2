// Where windows stand. A window's stored place may come from another screen set-up, so it is kept
// on a screen; inside the frame's area the planner's "nebeneinander" tiles the open windows, and a
// window the program puts at the area's right or bottom edge (the table inspector) gets its column
// or row from the windows it would cover. WindowView calls these when it applies a window's place
// and runs the frame's standard actions; they know nothing of window models.
#include "platform/qt/WindowArrangement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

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
        if (const QVariant least = w->property("varnLeast"); least.isValid())
            return least.toSize() + (s->size() - w->size());
    return s->minimumSizeHint().expandedTo(s->minimumSize());
}

// A window placed anew while another one is being synced: its program hears of the place once the
// sync is over (a move heard during a sync is taken as the program's own and not reported).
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
        // It keeps its place and gives up width first; only at that width it moves left.
        const int width = std::max(std::min(s->width(), RoomyWidth(s)), std::min(s->width(), edge - s->x()));
        s->setGeometry(std::max(0, std::min(s->x(), edge - width)), s->y(), width, s->height());
        ReportLater(s);
    }
}

// The windows of the area above the columns of `below` that reach below its top end above it and
// give up height, down to their least height; where they cannot give all of it, `below` gives up
// height itself, down to its least. A maximised or minimised window stays as it is.
void MakeRoomAbove(QMdiSubWindow* below)
{
    const int edge = below->y();
    auto above = [below](QMdiSubWindow* s) {
        return s != below && s->isVisible() && !s->isMinimized() && !s->isMaximized() &&
               s->x() <= below->geometry().right() && s->geometry().right() >= below->x();
    };
    int top = edge;
    for (QMdiSubWindow* s : below->mdiArea()->subWindowList()) {
        if (!above(s) || s->geometry().bottom() < edge)
            continue;
        const int height = std::max(LeastSize(s).height(), std::min(s->height(), edge - s->y()));
        s->setGeometry(s->x(), std::max(0, std::min(s->y(), edge - height)), s->width(), height);
        ReportLater(s);
        top = std::max(top, s->geometry().bottom() + 1);
    }
    if (top > edge) {
        const int room = below->mdiArea()->viewport()->height();
        const int height = std::max(LeastSize(below).height(), room - top);
        below->setGeometry(below->x(), std::max(0, room - height), below->width(), height);
    }
}

// "nebeneinander": the open windows of the area side by side, in as few rows as their least sizes
// allow (one when no number of rows holds them); in a row each gets its least width and a like part of the width left over (when the
// least widths are more than the row, each its part of the row by its least width). Every window
// stays inside the area; one whose least size is more than its place keeps that size and lies over
// its neighbour.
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
    std::vector<QSize> least;
    for (QMdiSubWindow* s : windows)
        least.push_back(LeastSize(s));
    // The fewest rows whose windows fit side by side in the width and one above the other in the
    // height; when none do, one row: side by side, each its part of the width.
    int rows = 1;
    for (int r = 1; r <= n; ++r) {
        const int columns = (n + r - 1) / r;
        bool fits = true;
        for (int row = 0; row < r && fits; ++row) {
            int width = 0;
            for (int i = row * columns; i < std::min(n, (row + 1) * columns); ++i) {
                width += least[i].width();
                fits = fits && least[i].height() <= room.height() / r;
            }
            fits = fits && width <= room.width();
        }
        if (fits) {
            rows = r;
            break;
        }
    }
    const int columns = (n + rows - 1) / rows;
    for (int row = 0; row < rows; ++row) {
        const int first = row * columns, last = std::min(n, first + columns);
        int sum = 0;
        for (int i = first; i < last; ++i)
            sum += least[i].width();
        const int spare = room.width() - sum;
        const int y = room.height() * row / rows, h = room.height() * (row + 1) / rows - y;
        int x = 0;
        for (int i = first; i < last; ++i) {
            QMdiSubWindow* s = windows[i];
            if (s->isMaximized())
                s->showNormal();
            int w = spare >= 0 ? least[i].width() + spare / (last - first) : room.width() * least[i].width() / std::max(1, sum);
            if (i == last - 1 && spare >= 0)
                w = room.width() - x;
            const QSize size = QSize(w, h).expandedTo(least[i]).boundedTo(room.size());
            s->setGeometry(QRect(QPoint(std::clamp(x, 0, std::max(0, room.width() - size.width())),
                                        std::clamp(y, 0, std::max(0, room.height() - size.height()))),
                                 size));
            x += w;
        }
    }
}
