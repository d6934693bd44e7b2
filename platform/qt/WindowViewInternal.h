#pragma once
// What the files of the window view (WindowView*.cpp) share besides the class itself: which kinds
// of control belong to a menu (which hold a value is the window layer's IsValueKind), and how far
// a splitter's widget reaches beyond the line it draws. Not for other users.
#include "platform/ui/WindowModel.h"

namespace WindowViewParts {

// A splitter: the box is drawn where the model places it, and the widget reaches a few pixels
// beyond it on either side, so that a press on the drawn line or just beside it takes the drag.
constexpr int kSplitterGrip = 2;

inline bool IsMenuKind(ControlKind k)
{
    return k == ControlKind::Menubar || k == ControlKind::Menu || k == ControlKind::Item || k == ControlKind::Separator;
}

} // namespace WindowViewParts
