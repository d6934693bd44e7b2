#pragma once
// How the controls of a window the user can size follow its edges: which grow with the width or
// the height, which move down or keep their distance to the right edge, and how much narrower the
// window may get for each. Arithmetic on places only, without Qt, so that the rules can be checked
// on their own; WindowView hands it the controls' places and applies what it decides.
#include "platform/ui/WindowModel.h"

#include <vector>

// A place in whole units (or pixels). The right and bottom edges are the last unit inside, as
// the renderer's rectangles count them.
struct AnchorBox {
    int x = 0, y = 0, w = 0, h = 0;
    int left() const { return x; }
    int top() const { return y; }
    int right() const { return x + w - 1; }
    int bottom() const { return y + h - 1; }
    int width() const { return w; }
    int height() const { return h; }
};

// How one control follows the window's edges when the window is larger (or smaller) than designed.
struct Anchors {
    bool growX = false, growY = false, moveY = false, moveX = false;
    int slackX = 0;                       // units: how much narrower the window may get for it
};

// A control of such a window as it is placed (units) and whether it stands where it was first
// designed: one the program has placed anew is left where the program put it.
struct AnchoredControl {
    ControlKind kind = ControlKind::String;
    AnchorBox u;
    bool asDesigned = true;
    Anchors anchors;                      // set by AnchorControls
};

// A list (or text) reaching the right edge of a window `width` units wide as designed grows with
// the width, with the frames around it; the lowest list grows with the height, with its frames,
// and what lies below it moves down; of that row, the controls in the right half keep their
// distance to the right edge when the window is narrower than designed. A growing control keeps
// half its width; a moving one stops short of the control to its left.
void AnchorControls(std::vector<AnchoredControl>& controls, int width);

// The place (pixels) of a control laid out at `laidOut` in a client area `dx`, `dy` pixels larger
// than designed (negative: smaller).
AnchorBox FollowEdges(AnchorBox laidOut, const Anchors& anchors, int dx, int dy);
