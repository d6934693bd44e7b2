// A planner's click as the window system delivers it: sent to the top-level window at a pixel, so
// that it reaches whatever widget really lies there.
#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QPointF>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace apptest {

// The input's clock (milliseconds), one for every kind of click, so that it only runs forward.
inline int& InputClock()
{
    static int clock = 1000;
    return clock;
}

// A click at a point of `widget` (its own pixels). The clock moves on past a double click's
// interval between calls, so that two clicks stay two clicks.
inline void ClickAt(QWidget* widget, QPoint at)
{
    int& clock = InputClock();
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF local(widget->mapTo(top, at));
    const QPointF global(top->mapToGlobal(local.toPoint()));
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, clock);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        clock + 10);
    clock += 5000;
}

// Two clicks at a point within the double click's interval: the window system makes the second
// press a double click.
inline void DoubleClickAt(QWidget* widget, QPoint at)
{
    int& clock = InputClock();
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF local(widget->mapTo(top, at));
    const QPointF global(top->mapToGlobal(local.toPoint()));
    for (int t : {0, 40}) {
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                            clock + t);
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                            clock + t + 10);
    }
    clock += 5000;
}

// The mouse wheel turned by `notches` (up is positive) over a point of `widget`. The window
// system's wheel goes to the widget under the mouse and up to the first one that takes it; a wheel
// sent from here would stop at the first (a spin box's inner line), so it goes to `widget`, the
// one that takes it, at that point.
inline void WheelAt(QWidget* widget, QPoint at, int notches)
{
    const QPointF global(widget->mapToGlobal(at));
    QWheelEvent wheel(QPointF(at), global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

} // namespace apptest
