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

// A point of `widget` (its own pixels) as the window system sees it: in its top-level window, on
// the screen, and that window.
struct TopPoint {
    QWindow* window;
    QPointF local, global;
};
inline TopPoint InTop(QWidget* widget, QPoint at)
{
    QWidget* top = widget->window();
    const QPointF local(widget->mapTo(top, at));
    return {top->windowHandle(), local, QPointF(top->mapToGlobal(local.toPoint()))};
}

// A press and release at `p` at `time` on the input's clock.
inline void PressAndRelease(const TopPoint& p, int time)
{
    qt_handleMouseEvent(p.window, p.local, p.global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time);
    qt_handleMouseEvent(p.window, p.local, p.global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        time + 10);
}

// A click at a point of `widget` (its own pixels). The clock moves on past a double click's
// interval between calls, so that two clicks stay two clicks.
inline void ClickAt(QWidget* widget, QPoint at)
{
    const TopPoint p = InTop(widget, at);
    ASSERT_NE(p.window, nullptr);
    PressAndRelease(p, InputClock());
    InputClock() += 5000;
}

// Two clicks at a point within the double click's interval: the window system makes the second
// press a double click.
inline void DoubleClickAt(QWidget* widget, QPoint at)
{
    const TopPoint p = InTop(widget, at);
    ASSERT_NE(p.window, nullptr);
    for (int t : {0, 40})
        PressAndRelease(p, InputClock() + t);
    InputClock() += 5000;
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
