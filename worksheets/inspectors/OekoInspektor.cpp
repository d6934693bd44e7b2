#include "worksheets/inspectors/OekoInspektor.h"

#include "assessment/constraints/RahmenbedingungArbeitszeit.h"
#include "platform/ui/Events.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"
#include "worksheets/editors/AKBEditor.h"
#include "worksheets/editors/AZPEditor.h"
#include "worksheets/Arbeitsblatt.h"
#include "worksheets/editors/SBPEditor.h"

#include <algorithm>

namespace {
uint16_t WeekOfDay(int day) { return uint16_t(day >= 1 ? (day - 1) / 7 + 1 : 1); }
} // namespace

int COekoInspektor::Run()
{
    KOSTENMATRIXVLB = std::make_unique<CKostenGrid>();
    const int result = StartThread(OekoInspektor, 50000, "OekoInspektor");
    if (result != 0)
        KOSTENMATRIXVLB.reset();
    return result;
}

void COekoInspektor::Init(FwWindow* windowManager, int window)
{
    CVisual::Init(windowManager, window);
    Recompute();
    if (ARBEITSBLATT && ARBEITSBLATT->IsActive())
        ARBEITSBLATT->PostToOwner(EventRefresh);
}

void COekoInspektor::Reset()
{
    CVisual::Reset();
    if (KOSTENMATRIXVLB)
        KOSTENMATRIXVLB->Release();
    KOSTENMATRIXVLB.reset();
    if (ARBEITSBLATT && ARBEITSBLATT->IsActive())
        ARBEITSBLATT->PostToOwner(EventRefresh);
}

void COekoInspektor::Prepare()
{
    if (!ARBEITSBLATT)
        return;
    auto* rb15 = dynamic_cast<CRahmenbedingungWAZMittel*>(ARBEITSBLATT->GetDefinitionspool().GetRahmenbedingung(15));
    RECHNUNG.SetKosten(ARBEITSBLATT->GetKosten(), rb15);
}

void COekoInspektor::Recompute()
{
    if (!IsActive() || !ARBEITSBLATT)
        return;
    CArbeitsblatt& sheet = *ARBEITSBLATT;
    if (sheet.GetTyp() == ARBEITSBLATT_AZ) {
        ComputeAKBCosts(sheet.GetAKB(), WeekOfDay(sheet.GetAKBEditor() ? sheet.GetAKBEditor()->GetCurrentDay() : 1));
        ComputeSBPCosts(sheet.GetSBP(), WeekOfDay(sheet.GetSBPEditor() ? sheet.GetSBPEditor()->GetCurrentDay() : 1));
    }
    ComputeAZPCosts(sheet.GetAZP(), WeekOfDay(sheet.GetAZPEditor() ? sheet.GetAZPEditor()->GetCurrentDay() : 1));
}

void COekoInspektor::ComputeAZPCosts(const CAZPData& plan, uint16_t week)
{
    if (!IsActive() || !ARBEITSBLATT)
        return;
    Prepare();
    RECHNUNG.ComputeAZP(KOSTENAZP, plan, week, ARBEITSBLATT->GetSchichtgruppenstaerke(),
                        ARBEITSBLATT->GetTyp() == ARBEITSBLATT_FLEX);
}

void COekoInspektor::ComputeSBPCosts(const CSBPData& plan, uint16_t week)
{
    if (!IsActive() || !ARBEITSBLATT)
        return;
    Prepare();
    RECHNUNG.ComputeSBP(KOSTENSBP, plan, ARBEITSBLATT->GetSchichttypen(), week,
                        ARBEITSBLATT->GetSchichtgruppenstaerke());
}

void COekoInspektor::ComputeAKBCosts(const CAKBData& demand, uint16_t week)
{
    if (!IsActive() || !ARBEITSBLATT)
        return;
    Prepare();
    RECHNUNG.ComputeAKB(KOSTENAKB, demand, week);
}

void COekoInspektor::SetView(int page)
{
    if (page != KOSTEN_AKB && page != KOSTEN_SBP && page != KOSTEN_AZP)
        return;
    // A window still opening selects the page at its first refresh.
    PAGE = page;
    if (IsActive())
        Notify();
}

void COekoInspektor::SetDisplayMode(uint8_t mode)
{
    if (!IsActive() || !KOSTENMATRIXVLB)
        return;
    KOSTENMATRIXVLB->DISPLAYKOSTENMATRIX = mode == KOSTEN_PRO_KOSTENART ? KOSTEN_PRO_KOSTENART : KOSTEN_PRO_WOCHENTAG;
    KOSTENMATRIXVLB->SetupFormat(KOSTENMATRIXVLB->CURRENTTAB, true);
}

void COekoInspektor::RefreshGrid(int percent)
{
    if (IsActive() && KOSTENMATRIXVLB)
        KOSTENMATRIXVLB->SetZoom(percent);
}

// ---- the window ---------------------------------------------------------------------------------

constexpr int kTabAKB = 12, kTabSBP = 13, kTabAZP = 14;

class OekoInspektorWindow : public InspektorWindow {
public:
    explicit OekoInspektorWindow(COekoInspektor& inspector) : InspektorWindow(inspector, "OekoInspektor"), OI(inspector) {}

    int Setup() override
    {
        // As wide as the widest page's columns and as high as the most rows a page of this
        // worksheet has (at most 16; more scroll), so that it shows its matrices whole.
        size_t rows = 6;
        if (CArbeitsblatt* sheet = OI.GetArbeitsblatt()) {
            rows = std::max<size_t>(rows, size_t(sheet->GetAZP().CountGroups()) + 1);
            rows = std::max<size_t>(rows, size_t(std::max(0, sheet->GetSBP().CountRows())) + 1);
        }
        rows = std::min<size_t>(rows, 16);
        const int columns = std::max({CKostenGrid::PageWidth(KOSTEN_AZP, KOSTEN_PRO_WOCHENTAG, 0),
                                      CKostenGrid::PageWidth(KOSTEN_SBP, KOSTEN_PRO_WOCHENTAG, 0),
                                      CKostenGrid::PageWidth(KOSTEN_AKB, KOSTEN_PRO_KOSTENART, 0)});
        const int w = std::max(420, columns + columns / 10 + 20);
        // The list from 34 down to 6 above the bottom: its header, the rows at the grid's line
        // height, its frame; no more, so that the worksheet above keeps the rest.
        const int h = 34 + 14 + int(rows) * 10 + 2 + 6;
        WindowDesc d = Describe("Ökonomie-Inspektor", w, h, false);
        // Wide and low, it stands at the bottom edge of the frame's area below its worksheet, whose
        // window gives up height for it (the renderer keeps it inside the area): beside the
        // worksheet it would cover the plans' values or narrow the worksheet's tool bar away.
        d.y = 10000;
        if (const CArbeitsblatt* sheet = OI.GetArbeitsblatt(); sheet && sheet->WIN != 0 && WindowExists(sheet->WIN))
            d.x = int(PropertyGet(sheet->WIN, 0, Prop::Xpos, 0).Int());
        d.Add(Ctl::Check(" nach Kosten&arten getrennt anzeigen").Id(OEKO_KOSTENMATRIX).Name("?KOSTENMATRIX")
                  .Tip("Bei Aktivierung dieser Option werden die Kosten\r\nnach der jeweiligen Kostenart aufgeschlüsselt")
                  .At(4, 3, 180, 10).Use(ARTEN));
        d.Add(Ctl::Sheet().Id(OEKO_SHEET).At(2, 16, w - 4, h - 18)
                  .Add(Ctl::Tab("AKB").Id(kTabAKB).Name("?TABAKB"))
                  .Add(Ctl::Tab("SBP").Id(kTabSBP).Name("?TABSBP"))
                  .Add(Ctl::Tab("AZP").Id(kTabAZP).Name("?TABAZP")));
        d.Add(Ctl::List("40L|").Id(OEKO_LIST).Name("?LISTKOSTENMATRIX").At(6, 34, w - 12, h - 40));
        const int level = OpenInspector(d);
        // Its columns stay in sight: it rather moves left than narrows where the area ends. Lower
        // than designed, its list scrolls: it may give up height below a worksheet.
        if (level == LEVEL_BENIGN) {
            PropertySet(0, Prop::MinWidth, w);
            PropertySet(0, Prop::MinHeight, 90);
        }
        return level;
    }

    void AfterOpen() override
    {
        if (OI.KOSTENMATRIXVLB)
            OI.KOSTENMATRIXVLB->Init(OEKO_LIST, OI.KOSTENAKB, OI.KOSTENSBP, OI.KOSTENAZP);
        INSPEKTOR.Init(this, Win());
        if (CArbeitsblatt* sheet = INSPEKTOR.GetArbeitsblatt(); sheet && sheet->GetTyp() == ARBEITSBLATT_FLEX) {
            ControlHide(kTabAKB, kTabSBP);
            PropertySet(OEKO_SHEET, Prop::Selected, 3);
        }
        Refresh(true);
    }

    int OnAccepted() override
    {
        if (EventAccepted() == OEKO_KOSTENMATRIX && !AcceptAllRunning()) {
            OI.SetDisplayMode(ARTEN == 1 ? KOSTEN_PRO_KOSTENART : KOSTEN_PRO_WOCHENTAG);
            return LEVEL_BENIGN;
        }
        return InspektorWindow::OnAccepted();
    }

    int OnNewSelection() override
    {
        if (EventControl() == OEKO_SHEET)
            SyncGridPage();
        return InspektorWindow::OnNewSelection();
    }

    void RefreshContent() override
    {
        if (OI.PAGE != 0) {
            PropertySet(OEKO_SHEET, Prop::Selected, OI.PAGE / 1000 - 1);
            OI.PAGE = 0;
        }
        SyncGridPage();
    }

private:
    void SyncGridPage()
    {
        CKostenGrid* grid = OI.KOSTENMATRIXVLB.get();
        if (!grid)
            return;
        const long long tab = std::clamp<long long>(PropertyGet(OEKO_SHEET, Prop::Selected).Int(), 1, 3);
        grid->SetupFormat(int32_t(tab + 1) * 1000, false);
        CArbeitsblatt* sheet = INSPEKTOR.GetArbeitsblatt();
        if (tab == 3 && sheet && sheet->GetTyp() == ARBEITSBLATT_FLEX)
            grid->RenameGroupHeader();
    }

    COekoInspektor& OI;
    int ARTEN = 0;   // the check box: 1 per cost type
};

void OekoInspektor(const std::string& parameter)
{
    auto* inspector = dynamic_cast<COekoInspektor*>(CVisual::FromParameter(parameter));
    if (!inspector)
        return;
    OekoInspektorWindow w(*inspector);
    w.RunWindow();
}
