#pragma once
// Where windows stand: a window kept on a screen, and the windows inside the frame's area side by
// side ("nebeneinander"), cascaded ("überlappen") or making room for a window the program puts at the area's edge. Free
// functions on Qt's windows, used by WindowView when it places a window and runs the frame's
// standard actions.
#include <QPoint>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

// Moves a window (and, if need be, shrinks it) onto the screen that holds its top left corner,
// else onto the primary one.
void KeepOnScreen(QPoint& at, QSize& size);

// The area's open windows in rows (or columns) without overlap, each at least its least size.
void TileInArea(QMdiArea* area);

// The area's open windows one below and right of the other, each keeping its size.
void CascadeInArea(QMdiArea* area);

// How far a cascaded window stands below and right of the one before: a title bar.
int CascadeStep(QMdiArea* area);

// Whether another shown window of `self`'s area, not a tool window, has its title bar where `self`
// would have its own at `place`: the same top, columns in common.
bool TitleBarTaken(QMdiSubWindow* self, QRect place);

// The area's windows reaching into the column from `edge` rightwards move left of it and give up
// width, for `side` standing there. Other side windows (tool windows) share such places: they stay.
void MakeRoomLeftOf(QMdiSubWindow* side, int edge);

// The area's windows above `below` that reach below its top end above it and give up height;
// tool windows stay.
void MakeRoomAbove(QMdiSubWindow* below);
