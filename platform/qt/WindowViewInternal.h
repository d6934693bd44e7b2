#pragma once
// What the files of the window view (WindowView*.cpp) share besides the class itself: which kinds
// of control hold a value or belong to a menu, and how far a splitter's widget reaches beyond the
// line it draws. Not for other users.
#include "platform/ui/WindowModel.h"

namespace WindowViewParts {

// A splitter: the box is drawn where the model places it, and the widget reaches a few pixels
// beyond it on either side, so that a press on the drawn line or just beside it takes the drag.
constexpr int kSplitterGrip = 2;

inline bool IsValueKind(ControlKind k)
{
    switch (k) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Check:
    case ControlKind::Option:
    case ControlKind::Radio:
    case ControlKind::DropList:
    case ControlKind::Combo:
    case ControlKind::List:
        return true;
    default:
        return false;
    }
}

inline bool IsMenuKind(ControlKind k)
{
    return k == ControlKind::Menubar || k == ControlKind::Menu || k == ControlKind::Item || k == ControlKind::Separator;
}

} // namespace WindowViewParts
