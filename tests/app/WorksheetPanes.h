#pragma once
// What the worksheet window tests ask of a worksheet's panes, offscreen and on a real screen.
#include "platform/qt/ListView.h"
#include "platform/qt/Renderer.h"
#include "platform/qt/Style.h"
#include "platform/qt/WindowView.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "worksheets/ArbeitsblattWindow.h"

#include <QWidget>

#include <cstdlib>

namespace apptest {

// Whether a worksheet's panes are laid out for the window's size: its program has heard of the
// size (its model's client height is the client's) and every pane's list ends inside the client
// (to the pixel its units round to).
inline bool PanesLaidOut(Renderer& renderer, int sheet)
{
    QWidget* client = renderer.View(sheet)->Client();
    long long height = 0;
    {
        Runtime::HostBaton b;
        height = PropertyGet(sheet, 0, Prop::Height, 0).Int();
    }
    if (std::abs(QtStyle::ToPixels(height) - client->height()) > 2)
        return false;
    for (int list : {AB_AKB_LIST, AB_SBP_LIST, AB_AZP_LIST}) {
        auto* grid = qobject_cast<ListView*>(renderer.ControlWidget(sheet, list));
        if (!grid || grid->geometry().bottom() > client->height() + 1)
            return false;
    }
    return true;
}

} // namespace apptest
