/*
 * Lays out a vertical stack of panes. StackPanes turns weights and least list heights into each
 * pane's title top, list top and list height. CPaneStack holds what it feeds in: one hidden flag,
 * one share and one least height per pane. Describe adds the controls once. The buttons and
 * splitters change the flags or shares, MeasureLists refreshes the leasts, and Layout calls Places
 * with the current height and moves every control to match. The shares hold the default weights
 * until a splitter sets them to list heights; a button's Restack puts the defaults back.
 */
#include "worksheets/PaneStack.h"

#include "platform/ui/Input.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowModel.h"

#include <algorithm>
#include <cstdint>
#include <string>

std::vector<PanePlace> StackPanes(int top, int height, std::span<const int> weights, int titleHeight,
                                  std::span<const int> least)
{
    const size_t n = weights.size();
    // Room for the lists is what the n title bars leave, never negative: height 100, three panes
    // and titles of 10 leave 70.
    const int forLists = std::max(0, height - int(n) * titleHeight);
    // The lists held at their least: those whose share by weight would fall below it, found again
    // after each one held, since the others' shares shrink with it. Where the room cannot hold
    // every least, the lists share it by their leasts.
    std::vector<char> held(n, 0);
    if (least.size() == n) {
        int leastSum = 0;
        for (size_t i = 0; i < n; ++i)
            leastSum += weights[i] > 0 ? std::max(0, least[i]) : 0;
        // Example: 70 of room with leasts 50 and 40 recurses with weights 50 and 40, giving 38 and
        // the rest, 32. max(1, ...) keeps an open pane whose least is 0 open.
        if (leastSum > forLists) {
            std::vector<int> scaled;
            for (size_t i = 0; i < n; ++i)
                scaled.push_back(weights[i] > 0 ? std::max(1, least[i]) : 0);
            return StackPanes(top, height, scaled, titleHeight);
        }
        // Each pass shares the room left after the held leasts among the unheld open panes. With
        // room 70, weights 1, 1, 1 and leasts 30, 5, 5, the first pane's share of 23 is below 30,
        // so it is held. The next pass gives 20 each to the other two, which both keep. int64_t
        // keeps room times weight from overflowing.
        for (bool more = true; more;) {
            more = false;
            int room = forLists, open = 0;
            for (size_t i = 0; i < n; ++i)
                if (weights[i] > 0 && held[i])
                    room -= least[i];
                else if (weights[i] > 0)
                    open += weights[i];
            for (size_t i = 0; i < n && open > 0; ++i)
                if (weights[i] > 0 && !held[i] && int(int64_t(room) * weights[i] / open) < least[i]) {
                    held[i] = 1;
                    more = true;
                }
        }
        // One list takes what rounding left over: with every open one held, the last of them.
        bool anyFree = false;
        for (size_t i = 0; i < n; ++i)
            anyFree = anyFree || (weights[i] > 0 && !held[i]);
        // The released pane's remainder is no less than its least, since the leasts' sum fits the
        // room.
        if (!anyFree)
            for (size_t i = n; i-- > 0;)
                if (weights[i] > 0) {
                    held[i] = 0;
                    break;
                }
    }
    int open = 0, room = forLists;
    size_t lastOpen = n;
    for (size_t i = 0; i < n; ++i)
        if (weights[i] > 0 && held[i])
            room -= least[i];
        else if (weights[i] > 0) {
            open += weights[i];
            lastOpen = i;
        }
    std::vector<PanePlace> places(n);
    int y = top;
    int given = 0;
    // Each pane moves y by its title and list height, so panes follow with no gap. In the example
    // above, with top 0 and titles of 10, the lists get 30, 20 and 20, and the panes start at 0,
    // 40 and 70.
    for (size_t i = 0; i < n; ++i) {
        places[i].top = y;
        y += titleHeight;
        places[i].listTop = y;
        int h = 0;
        if (weights[i] > 0 && held[i]) {
            h = least[i];
        } else if (weights[i] > 0) {
            // The last open pane takes the rest, so the lists fill the room exactly: three equal
            // weights in 70 give 23, 23 and 24.
            h = i == lastOpen ? room - given : int(int64_t(room) * weights[i] / open);
            given += h;
        }
        places[i].listHeight = h;
        y += h;
    }
    return places;
}

CPaneStack::CPaneStack(std::span<const PaneControls> panes, int titleHeight, std::span<const int> splitters)
    : PANES(panes), SPLITTERS(splitters), HIDDEN(panes.size(), 0), TITLEHEIGHT(titleHeight)
{
    Restack();
}

void CPaneStack::Restack()
{
    WEIGHTS.clear();
    for (const PaneControls& p : PANES)
        WEIGHTS.push_back(p.weight);
}

void CPaneStack::Describe(WindowDesc& d) const
{
    for (const PaneControls& p : PANES) {
        // Every control starts at 0, and Layout moves and sizes it later. The collapsed bar, its
        // text and the show button start hidden, so each pane first shows in its open form.
        d.Add(Ctl::Panel().Id(p.bar).At(0, 0, d.w, TITLEHEIGHT).Hidden());
        d.Add(Ctl::Prompt(p.text).Id(p.barText).At(16, 0, 200, TITLEHEIGHT).Hidden());
        d.Add(Ctl::Button("").Id(p.show).Icon("maximized.ico").Tip(std::string(p.text) + " einblenden")
                  .At(2, 0, 12, TITLEHEIGHT - 1).Hidden());
        d.Add(Ctl::Prompt(p.text).Id(p.title).At(16, 0, 200, TITLEHEIGHT));
        d.Add(Ctl::Button("").Id(p.hide).Icon("minimized.ico").Tip(std::string(p.text) + " ausblenden")
                  .At(2, 0, 12, TITLEHEIGHT - 1));
        d.Add(Ctl::List("40L|").Id(p.list).At(0, 0, d.w, 40));
    }
    // After the lists, so that they lie over the lists' bottoms.
    for (int s : SPLITTERS) {
        ControlDesc splitter = Ctl::Box().Id(s).At(0, 0, d.w, kSplitterHeight)
                                   .Tip("Ziehen, um die Höhe der Bereiche zu ändern");
        splitter.cursor = kSplitterCursor;
        d.Add(std::move(splitter));
    }
}

bool CPaneStack::OnButton(int control)
{
    for (size_t i = 0; i < PANES.size(); ++i)
        if (control == PANES[i].hide || control == PANES[i].show) {
            HIDDEN[i] = control == PANES[i].hide;
            Restack();
            return true;
        }
    return false;
}

std::vector<PanePlace> CPaneStack::Places(int height) const
{
    std::vector<int> weights;
    for (size_t i = 0; i < PANES.size(); ++i)
        weights.push_back(HIDDEN[i] ? 0 : std::max(1, WEIGHTS[i]));
    return StackPanes(0, height, weights, TITLEHEIGHT, LEAST);
}

bool CPaneStack::MeasureLists()
{
    std::vector<int> least;
    for (const PaneControls& p : PANES) {
        const ListGeometry g = ListGeometryOf(p.list);
        const int line = g.lineHeight > 0 ? g.lineHeight : int(PropertyGet(p.list, Prop::LineHeight).Int());
        // A unit more keeps the row whole where the host rounds the list's height to its pixels.
        least.push_back(std::max(0, g.headerHeight) + std::max(1, line) + std::max(0, g.chrome) + 1);
    }
    // A splitter lies over the bottom of a list with an open pane below it.
    for (size_t k = 0; k < SPLITTERS.size() && k < least.size(); ++k)
        if (!HIDDEN[k] && OpenBelow(k) < PANES.size())
            least[k] += kSplitterHeight;
    if (least == LEAST)
        return false;
    LEAST = std::move(least);
    return true;
}

int CPaneStack::LeastHeight() const
{
    int height = int(PANES.size()) * TITLEHEIGHT;
    for (size_t i = 0; i < PANES.size() && i < LEAST.size(); ++i)
        height += HIDDEN[i] ? 0 : LEAST[i];
    return height;
}

size_t CPaneStack::OpenBelow(size_t k) const
{
    for (size_t j = k + 1; j < PANES.size(); ++j)
        if (!HIDDEN[j])
            return j;
    return PANES.size();
}

bool CPaneStack::OnSplitter(int control, int height)
{
    for (size_t k = 0; k < SPLITTERS.size() && k + 1 < PANES.size(); ++k) {
        if (control != SPLITTERS[k])
            continue;
        const size_t j = OpenBelow(k);
        // A splitter under a hidden pane, or with no open pane below, is taken but changes
        // nothing; Layout hides it in that case.
        if (HIDDEN[k] || j == PANES.size())
            return true;
        const std::vector<PanePlace> places = Places(height);
        const int both = places[k].listHeight + places[j].listHeight;
        if (both < 2 * kSplitterMinList)
            return true;
        // The splitter's bottom is the new end of the upper list.
        const int wanted = int(PropertyGet(control, Prop::Ypos).Int()) + kSplitterHeight - places[k].listTop;
        // Neither list below its least, where both leasts fit.
        int above = kSplitterMinList, below = kSplitterMinList;
        if (LEAST.size() == PANES.size() && LEAST[k] + LEAST[j] <= both) {
            above = std::max(above, LEAST[k]);
            below = std::max(below, LEAST[j]);
        }
        // Example: both is 100, the leasts are 30 and 20, and the splitter is dragged to give 10.
        // The bounds are 30 and 80, so the upper list gets 30 and the lower 70. The outer max
        // keeps the upper bound no lower than the lower one, as std::clamp requires.
        const int upper = std::clamp(wanted, above, std::max(above, both - below));
        // The open panes' shares become their heights, which they keep when the window is sized.
        for (size_t i = 0; i < PANES.size(); ++i)
            WEIGHTS[i] = HIDDEN[i] ? 1 : places[i].listHeight;
        WEIGHTS[k] = upper;
        WEIGHTS[j] = both - upper;
        return true;
    }
    return false;
}

void CPaneStack::Layout(int width, int height) const
{
    std::vector<PanePlace> places = Places(height);
    for (size_t k = 0; k < SPLITTERS.size(); ++k) {
        const bool shown = k + 1 < PANES.size() && !HIDDEN[k] && OpenBelow(k) < PANES.size();
        if (!shown) {
            ControlHide(SPLITTERS[k]);
            continue;
        }
        ControlUnhide(SPLITTERS[k]);
        // The splitter covers the last kSplitterHeight units of the list above it; a list shorter
        // than that puts it at the list's top.
        PropertySet(SPLITTERS[k], Prop::Ypos, places[k].listTop + std::max(0, places[k].listHeight - kSplitterHeight));
        PropertySet(SPLITTERS[k], Prop::Width, width);
        PropertySet(SPLITTERS[k], Prop::Height, kSplitterHeight);
    }
    for (size_t i = 0; i < PANES.size(); ++i) {
        const PaneControls& p = PANES[i];
        const bool hidden = HIDDEN[i];
        for (int c : {p.bar, p.barText, p.show})
            hidden ? ControlUnhide(c) : ControlHide(c);
        for (int c : {p.title, p.hide, p.list})
            hidden ? ControlHide(c) : ControlUnhide(c);
        for (int c : {p.bar, p.barText, p.show, p.title, p.hide})
            PropertySet(c, Prop::Ypos, places[i].top);
        PropertySet(p.bar, Prop::Width, width);
        PropertySet(p.list, Prop::Ypos, places[i].listTop);
        PropertySet(p.list, Prop::Width, width);
        PropertySet(p.list, Prop::Height, places[i].listHeight);
    }
}
