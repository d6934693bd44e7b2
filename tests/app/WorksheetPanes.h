#pragma once
// What the worksheet window tests ask of a worksheet's panes and of the windows in the frame's
// area, offscreen and on a real screen.
#include "platform/qt/ListView.h"
#include "platform/qt/Renderer.h"
#include "platform/qt/Style.h"
#include "platform/qt/WindowView.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "worksheets/ArbeitsblattWindow.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QWidget>

#include <cstdlib>
#include <string>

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

// "x,y wxh", for messages.
inline std::string PlaceText(QRect r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The pairs of shown windows in the area that lie over each other; empty when none do.
inline std::string Overlaps(QMdiArea* area)
{
    std::string out;
    const QList<QMdiSubWindow*> all = area->subWindowList();
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j)
            if (all[i]->isVisible() && all[j]->isVisible() && all[i]->geometry().intersects(all[j]->geometry()))
                out += "\"" + all[i]->windowTitle().toStdString() + "\" " + PlaceText(all[i]->geometry()) + " and \"" +
                       all[j]->windowTitle().toStdString() + "\" " + PlaceText(all[j]->geometry()) + "; ";
    return out;
}

// The shown windows that reach outside the area; empty when every one lies inside.
inline std::string OutsideTheArea(QMdiArea* area)
{
    std::string out;
    const QRect room = area->viewport()->rect();
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->isVisible() && !room.contains(s->geometry()))
            out += "\"" + s->windowTitle().toStdString() + "\" at " + PlaceText(s->geometry()) + " ";
    return out;
}

} // namespace apptest
