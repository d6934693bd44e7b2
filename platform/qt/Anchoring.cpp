// How the controls of a window the user can size follow its edges. The window view lays a
// window's controls out at their designed places; when the planner makes the window larger or
// smaller, a list (or text) that reaches the right edge grows with it, the lowest list grows with
// the height and what lies below it moves down, and the buttons of that bottom row in the right
// half (OK, Abbrechen) keep their distance to the right edge of a narrower window. Deciding this
// is arithmetic on the controls' places in units; applying it is arithmetic on their pixels. Both
// are here, apart from the widgets, and WindowView (WindowViewPlace.cpp) calls them at every sync
// and every resize of the client area.
#include "platform/qt/Anchoring.h"

#include <algorithm>
#include <climits>

void AnchorControls(std::vector<AnchoredControl>& placed, int width)
{
    for (AnchoredControl& p : placed)
        p.anchors = Anchors{};
    auto stretches = [](ControlKind k) {
        return k == ControlKind::List || k == ControlKind::Text || k == ControlKind::Sheet || k == ControlKind::Group ||
               k == ControlKind::Option || k == ControlKind::Panel || k == ControlKind::Box;
    };
    int lowest = -1, lowestTop = INT_MAX;
    for (AnchoredControl& p : placed) {
        if (!p.asDesigned)
            continue;
        if (stretches(p.kind) && p.u.right() + 1 >= width - 12 && p.u.left() < width / 2)
            p.anchors.growX = true;
        if ((p.kind == ControlKind::List || p.kind == ControlKind::Text) && p.u.bottom() >= lowest)
            lowest = p.u.bottom();
    }
    if (lowest < 0)
        return;
    for (const AnchoredControl& p : placed)
        if ((p.kind == ControlKind::List || p.kind == ControlKind::Text) && p.asDesigned && p.u.bottom() == lowest)
            lowestTop = std::min(lowestTop, p.u.top());
    for (AnchoredControl& p : placed) {
        if (p.u.top() > lowest)
            p.anchors.moveY = true;
        else if (p.asDesigned && stretches(p.kind) && p.u.top() <= lowestTop && p.u.bottom() >= lowest)
            p.anchors.growY = true;
    }
    for (AnchoredControl& p : placed) {
        if (p.anchors.growX)
            p.anchors.slackX = p.u.width() / 2;
        else if (p.anchors.moveY && p.asDesigned && p.u.left() >= width / 2)
            p.anchors.moveX = true;
    }
    for (AnchoredControl& p : placed) {
        if (!p.anchors.moveX)
            continue;
        p.anchors.slackX = p.u.left();
        for (const AnchoredControl& q : placed)
            if (!q.anchors.moveX && !q.anchors.growX && q.u.right() < p.u.left() && q.u.top() <= p.u.bottom() &&
                q.u.bottom() >= p.u.top())
                p.anchors.slackX = std::min(p.anchors.slackX, std::max(0, p.u.left() - q.u.right() - 1 - 4));
    }
}

AnchorBox FollowEdges(AnchorBox r, const Anchors& a, int dx, int dy)
{
    // A window a little smaller than designed (its frame took the room) takes from them too.
    if (a.growX)
        r.w = std::max(r.width() + dx, std::min(r.width(), 16));
    if (a.growY)
        r.h = std::max(r.height() + dy, std::min(r.height(), 16));
    if (a.moveY)
        r.y += dy;
    if (a.moveX && dx < 0)
        r.x += dx;
    return r;
}
