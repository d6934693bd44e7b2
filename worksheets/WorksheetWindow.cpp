#include "worksheets/WorksheetWindow.h"

#include <algorithm>
#include <initializer_list>

#include "core/frame/Frame.h"
#include "core/project/Projektmanager.h"
#include "core/frame/ShellAndEvents.h"
#include "platform/ui/Events.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "worksheets/Arbeitsblatt.h"
#include "worksheets/ArbeitsblattDialogs.h"

namespace {
constexpr int kTitleHeight = 11;
constexpr int kManagerGap = 6;   // units: the manager's frame, which its width leaves out
constexpr int kZoom[5] = {75, 90, 100, 125, 150};
} // namespace

CWorksheetWindow::CWorksheetWindow(std::string procedureName, CArbeitsblatt& sheet, const WorksheetBar& bar,
                                   std::span<const PaneControls> panes, std::span<const int> splitters)
    : FwWindow(std::move(procedureName)), SHEET(sheet), BAR(bar), PANES(panes, kTitleHeight, splitters)
{
}

void CWorksheetWindow::OpenSheetWindow(WindowDesc& d)
{
    d.kind = WindowKind::MdiChild;
    d.resizable = true;
    d.w = 520;
    d.h = 340;
    // Opened from the project tree, the window stands right of the project manager rather than
    // over it, so the tree stays in reach; where the frame's area is too narrow for that, the
    // renderer narrows it, down to its least width, and only then moves it left over the manager.
    const int manager = GlobalProjektmanager.WIN;
    if (manager != 0 && WindowExists(manager) && !PropertyGet(manager, 0, Prop::Maximize, 0).Bool() &&
        !PropertyGet(manager, 0, Prop::Iconize, 0).Bool()) {
        d.x = int(PropertyGet(manager, 0, Prop::Xpos, 0).Int() + PropertyGet(manager, 0, Prop::Width, 0).Int()) +
              kManagerGap;
        d.y = int(PropertyGet(manager, 0, Prop::Ypos, 0).Int());
    }
    d.Add(WorksheetMenubar(BAR));
    d.Add(WorksheetToolbar(BAR));
    PANES.Describe(d);
    CreateWindow(d);
    OpenWindow();
    // Said before the window is first shown: it may open narrower than designed beside the tree.
    // It may get as low as its panes need to show each a row (their title bars, the open panes'
    // lists with header and one row): so low, two worksheets and the inspectors still stand side
    // by side on a small screen.
    PropertySet(0, Prop::MinWidth, 300);
    FollowPanesLeast();
}

void CWorksheetWindow::FollowPanesLeast()
{
    PANES.MeasureLists();
    const int least = PANES.LeastHeight();
    if (PropertyGet(0, Prop::MinHeight).Int() == least)
        return;
    PropertySet(0, Prop::MinHeight, least);
    // Lower than its panes now need (a list's row or scroll bar grew), the window grows to them
    // rather than cut its lowest pane off.
    if (!PropertyGet(0, Prop::Maximize).Bool() && !PropertyGet(0, Prop::Iconize).Bool() &&
        PropertyGet(0, Prop::Height).Int() < least) {
        PropertySet(0, Prop::Height, least);
        LayoutIfResized();
    }
}

int CWorksheetWindow::OnEvent()
{
    const int event = EventCurrent();
    // While its plan is being optimised the window takes nothing: no command, no close now. A size
    // that came meanwhile is made up for once the search has ended. Another worksheet's search
    // holds nothing here.
    if (SHEET.HeldByOptimisation(event))
        return LEVEL_NOTIFY;
    LayoutIfResized();
    // The worksheet worked on judges shift types and ratings by its own pool, and shows its
    // inspectors.
    if (event == EVENT_GAIN_FOCUS)
        SHEET.TakeFocus();
    if (event == EventRefresh) {
        Refresh(true);
        return LEVEL_BENIGN;
    }
    if (event == EVENT_CLOSE_WINDOW || event == EVENT_CLOSE_DOWN) {
        SHEET.CloseRequest();
        return FwWindow::OnEvent();
    }
    if (event == EVENT_SIZED || event == EVENT_SIZE)
        Layout();
    if (event == EVENT_SELECTED)
        BeforeSheetSelection(EventControl());
    const uint8_t handled = SHEET.OnWindowEvent();
    if (event != EVENT_TIMER)
        FollowTwins();
    if (handled == LEVEL_NOTIFY)
        return LEVEL_NOTIFY;
    if (event == EVENT_SELECTED)
        AfterSheetSelection(EventControl());
    return FwWindow::OnEvent();
}

int CWorksheetWindow::OnAccepted()
{
    const int control = EventAccepted();
    if (!OwnCommand(control) && !SheetCommand(control) &&
        (PANES.OnButton(control) || PANES.OnSplitter(control, PaneRoom().second)))
        Layout();
    // A search run by the command took no size meanwhile: the panes follow the size the window has.
    LayoutIfResized();
    Refresh();
    return FwWindow::OnAccepted();
}

bool CWorksheetWindow::SheetCommand(int control)
{
    const WorksheetBar& c = BAR;
    // Menu items with a toolbar twin post to the button, which the worksheet's dispatch takes.
    for (const SheetTwin& t : {c.undo, c.redo, c.cut, c.copy, c.paste, c.insert, c.change, c.remove, c.swap})
        if (t.item && t.button && control == t.item) {
            Post(t.button);
            return true;
        }
    // A field of the bar that is 0 (not offered in this window) matches no control.
    auto is = [control](int id) { return id != 0 && control == id; };
    auto either = [&is](const SheetTwin& t) { return is(t.item) || is(t.button); };
    // The flex window shows the items of shift types, reference period and table inspector
    // disabled: its sheet has none of them, so they run nothing there.
    const bool kind1 = !c.flex;
    if (is(c.exportSchichttypen)) SHEET.ExportSchichttypenCSV();
    else if (is(c.exportAzp)) SHEET.ExportAZPCSV();
    else if (is(c.importSchichttypen)) SHEET.ImportSchichttypenCSV();
    else if (is(c.importAzp)) SHEET.ImportAZPCSV();
    else if (is(c.exportFlex)) SHEET.ExportFlexCSV();
    else if (is(c.importFlex)) SHEET.ImportFlexCSV();
    else if (either(c.print)) SHEET.PrintAZP();
    else if (kind1 && either(c.schichttypen)) SHEET.EditSchichttypen();
    else if (either(c.belastung)) SHEET.EditBelastung();
    else if (either(c.oeko)) SHEET.EditKosten();
    else if (either(c.notizen)) SHEET.EditNotizen();
    else if (either(c.defpool)) SHEET.EditDefinitionspool();
    else if (kind1 && either(c.bezugsrahmen)) EditBezugsrahmen();
    else if (either(c.darstellung)) SHEET.EditDarstellung();
    else if (is(c.akbErrechnen)) SHEET.ComputeAKBFromSBP();
    else if (is(c.sbpErrechnen)) SHEET.ComputeSBPFromAZP();
    else if (is(c.sbpGenerieren)) SHEET.GenerateSBP();
    else if (is(c.azpGenerieren)) SHEET.GenerateAZP();
    else if (is(c.azpOptimieren)) SHEET.OptimizeAZP();
    else if (is(c.guetewert)) SHEET.ShowPlanQuality();
    else if (is(c.sync)) SHEET.SetSynchronScrollen(!SHEET.GetSynchronScrollen());
    else if (kind1 && is(c.tabellenInsp)) ToggleInspektor(1);
    else if (is(c.bewertungInsp)) ToggleInspektor(2);
    else if (is(c.oekoInsp)) ToggleInspektor(3);
    else if (is(c.normal)) SHEET.SetDarstellung(1);
    else if (is(c.kompakt)) SHEET.SetDarstellung(2);
    else if (c.zoom50 != 0 && control >= c.zoom50 && control < c.zoom50 + 5) SHEET.SetZoom(kZoom[control - c.zoom50]);
    else return false;
    return true;
}

void CWorksheetWindow::Post(int control)
{
    if (!PropertyGet(control, Prop::Disable).Bool())
        EventPost(EVENT_ACCEPTED, control);
}

void CWorksheetWindow::ToggleInspektor(int which)
{
    // Chosen in this window, the inspector is the worksheet's being worked on: it shows.
    SHEET.TakeFocus();
    if (SHEET.IsInspektorOpen(which))
        SHEET.CloseInspektor(which);
    else if (which == 1)
        SHEET.ShowTabellenInspektor();
    else if (which == 2)
        SHEET.ShowBewertungInspektor();
    else
        SHEET.ShowOekoInspektor();
}

// The reference period: only a value the user changed is applied, so a plan longer than the
// dialog offers keeps its weeks when the dialog is merely confirmed.
void CWorksheetWindow::EditBezugsrahmen()
{
    const int32_t before = SHEET.GetBezugsrahmen();
    const int32_t shown = std::clamp<int32_t>(before, 1, 8);
    int32_t weeks = shown;
    UpdateBezugsrahmen(weeks);
    if (LastResponse != RESPONSE_COMPLETED || weeks == shown)
        return;
    SHEET.SetBezugsrahmen(weeks, false);
}

std::pair<int, int> CWorksheetWindow::PaneRoom() const
{
    return {std::max(100, int(PropertyGet(0, Prop::Width).Int())), std::max(60, int(PropertyGet(0, Prop::Height).Int()))};
}

void CWorksheetWindow::LayoutIfResized()
{
    if (!SHEET.IsOptimising() && LAIDOUT.first >= 0 && PaneRoom() != LAIDOUT)
        Layout();
}

void CWorksheetWindow::Layout()
{
    FollowPanesLeast();
    LAIDOUT = PaneRoom();
    PANES.Layout(LAIDOUT.first, LAIDOUT.second);
}

void CWorksheetWindow::Refresh(bool force)
{
    if (DeferRefresh(force))
        return;
    SHEET.UpdateButtons();
    FollowTwins();
    ShowState();
    // The lists' rows may have grown with the zoom: the window's least follows them.
    FollowPanesLeast();
    FwWindow::Refresh(force);
}

int CWorksheetWindow::Teardown()
{
    const int level = FwWindow::Teardown();
    SHEET.Reset();
    return level;
}
