/*
 * Thin drawing helpers for violation markers in plan grid cells, each building a Painter on the
 * grid's window and control. The icon helpers place a 32-pixel icon flush with the cell's lower
 * left or right corner. The line helper looks up the last pen recorded on the control, draws with
 * its own pen, and then selects that earlier pen again.
 */
#include "assessment/evaluation/KriteriumMarker.h"

#include "platform/ui/Window.h"

void PaintMarkerIcon(const GridDC& dc, int x, int y, const std::string& name)
{
    Painter(dc.window, dc.control).Icon(x, y, name, kMarkerIconSize);
}

void PaintBeginIcon(const GridDC& dc, int left, int top, int width, int height, const std::string& name)
{
    // The icon's bottom meets the cell's bottom; for example, top 100 and height 40 give y 108,
    // and the width is not used.
    PaintMarkerIcon(dc, left, top + height - kMarkerIconSize, name);
}

void PaintEndIcon(const GridDC& dc, int left, int top, int width, int height, const std::string& name)
{
    // x = left + width - 32 puts the icon's right edge on the cell's right edge.
    PaintMarkerIcon(dc, left + width - kMarkerIconSize, top + height - kMarkerIconSize, name);
}

void PaintMarkerText(const GridDC& dc, int left, int top, int width, int height, const std::string& text)
{
    Painter(dc.window, dc.control)
        .Text(left, top, width, height, text, kMarkerTextColor, kMarkerTextFormat, kMarkerFontName, kMarkerFontSize);
}

void PaintMarkerLine(const GridDC& dc, int color, int x1, int y1, int x2, int y2)
{
    // The pen in use is the last one recorded on the control; without one the renderer's
    // starting pen (black, width 1, solid).
    PaintOp previous;
    previous.kind = PaintOp::Kind::Pen;
    previous.color = 0;
    previous.width = 1;
    previous.style = 0;
    const std::vector<PaintOp>& ops = ListPaintOps(dc.window, dc.control);
    // Searches backwards, so the newest recorded pen wins.
    for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
        if (it->kind == PaintOp::Kind::Pen) {
            previous = *it;
            break;
        }
    }
    Painter p(dc.window, dc.control);
    p.SetPen(color, 1, 0);
    p.Line(x1, y1, x2, y2);
    // Restores the earlier pen so that later drawing on the control is unaffected.
    p.SetPen(previous.color, previous.width, previous.style);
}
