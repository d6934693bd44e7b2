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

// The mouse wheel turned by `notches` (up is positive) over a point of `widget`, delivered to its
// top-level window, which hands it to whatever lies there.
inline void WheelAt(QWidget* widget, QPoint at, int notches)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF local(widget->mapTo(top, at));
    const QPointF global(top->mapToGlobal(local.toPoint()));
    QWheelEvent wheel(local, global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
}

} // namespace apptest
