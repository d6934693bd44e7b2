/*
 * Keeps a program-wide list of open inspectors and provides the window behaviour that every
 * inspector window shares. OpenInspector adds the inspector to the list when its window opens;
 * Teardown and the inspector's destructor take it out again. OpenWindows filters the list by kind
 * for ShowForWorkedOn. CInspektor's methods touch the window only while it is active. The window's
 * OnEvent first checks every event against HeldBySearch, then handles docking, refresh and closing
 * before passing the rest to the framework.
 */
#include "worksheets/inspectors/InspektorWindow.h"

#include "core/project/Projektmanager.h"
#include "worksheets/Arbeitsblatt.h"
#include "platform/ui/Events.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {
constexpr int kDockedRight = 4;   // docking states: 1 left, 2 top, 4 right, 8 bottom, 16 floating

// One list for every kind; the one-thread-at-a-time rule guards it.
std::vector<CInspektor*>& OpenList()
{
    static std::vector<CInspektor*> open;
    return open;
}

void Leave(CInspektor* inspector)
{
    auto& open = OpenList();
    // Erase-remove drops every entry of this inspector and does nothing when it is absent, so
    // Teardown and the destructor may both call it.
    open.erase(std::remove(open.begin(), open.end(), inspector), open.end());
}
} // namespace

CInspektor::~CInspektor() { Leave(this); }

void CInspektor::Notify()
{
    if (IsActive())
        PostToOwner(EventRefresh);
}

bool CInspektor::IsDocked() const
{
    if (!IsActive())
        return true;
    return PropertyGet(WIN, 0, Prop::Docked, 0).Int() != DOCKED_FLOAT;
}

void CInspektor::SetHidden(bool hidden)
{
    if (!IsActive() || !WindowExists(WIN))
        return;
    // The property is written only when the state differs, so repeated calls from ShowForWorkedOn
    // write nothing.
    if (PropertyGet(WIN, 0, Prop::Hide, 0).Bool() != hidden)
        SetWindowProperty(WIN, Prop::Hide, hidden ? 1 : 0);
}

void CInspektor::Close()
{
    // A window whose thread has started but not yet opened it would open after the caller took it
    // for closed: it is waited for first (it reports ready, or closed when it failed to open).
    if (IsOpening() && ThreadCurrent() != THREAD)
        Wait(EventVisualReady);
    if (!IsActive())
        return;
    CloseRequest();
    // The inspector's own thread closes its window itself and has nobody to wait for.
    if (ThreadCurrent() != THREAD)
        Wait(EventVisualClosed);
}

bool CInspektor::HeldBySearch() const
{
    return ARBEITSBLATT ? ARBEITSBLATT->IsOptimising() : OptimizationRunning;
}

std::vector<CInspektor*> CInspektor::OpenWindows(int kind)
{
    std::vector<CInspektor*> result;
    for (CInspektor* i : OpenList())
        if (i->KIND == kind)
            result.push_back(i);
    return result;
}

// ---- the window ---------------------------------------------------------------------------------

InspektorWindow::InspektorWindow(CInspektor& inspector, std::string procedureName)
    : FwWindow(std::move(procedureName)), INSPEKTOR(inspector)
{
}

WindowDesc InspektorWindow::Describe(const std::string& title, int width, int height, bool caption)
{
    WindowDesc d;
    d.title = title;
    d.kind = WindowKind::MdiChild;
    d.icon = "Tabelle.ico";
    d.fontName = "Tahoma";
    d.resizable = true;
    d.w = width;
    d.h = height;
    if (!caption)
        return d;
    d.Add(Ctl::Panel().Id(INSPEKTOR_CAPTION).At(0, 0, width, kInspektorCaptionHeight));
    d.Add(Ctl::Prompt(title).Id(INSPEKTOR_CAPTION_TEXT).At(4, 1, width - 24, kInspektorCaptionHeight - 2));
    d.Add(Ctl::Button("x").Id(INSPEKTOR_CLOSE).Name("?Schliessen").Tip("Inspektor schließen")
              .At(width - 14, 1, 12, kInspektorCaptionHeight - 2));
    return d;
}

int InspektorWindow::OpenInspector(const WindowDesc& desc)
{
    const int level = FwWindow::Setup();
    if (level != LEVEL_BENIGN)
        return level;
    // The list is joined only after the framework's setup succeeded; a window that failed setup
    // never appears in OpenWindows.
    OpenList().push_back(&INSPEKTOR);
    CreateWindow(desc);
    OpenWindow();
    // A tool window docked at the right of the frame's area, not a document: Ctrl+Tab passes over it.
    PropertySet(0, Prop::Docked, kDockedRight);
    RegisterHotKeys();
    return LEVEL_BENIGN;
}

void InspektorWindow::Dock(bool docked)
{
    // A window described without a caption has no panel at INSPEKTOR_CAPTION, and Dock leaves it
    // alone.
    if (ControlKindOf(INSPEKTOR_CAPTION) != ControlKind::Panel)
        return;
    const bool captionHidden = PropertyGet(INSPEKTOR_CAPTION, Prop::Hide).Bool();
    // Nothing to do when the caption already matches (shown while docked, hidden while floating);
    // this keeps a repeated event from moving the body twice.
    if (docked == !captionHidden)
        return;
    const int height = int(PropertyGet(INSPEKTOR_CAPTION, Prop::Height).Int());
    // With a caption 12 high, floating moves the body up 12 and makes it 12 taller; docking
    // reverses this, with the height kept at 0 or more.
    const int shift = docked ? height : -height;
    if (docked)
        ControlUnhide(INSPEKTOR_CAPTION, INSPEKTOR_CLOSE);
    else
        ControlHide(INSPEKTOR_CAPTION, INSPEKTOR_CLOSE);
    if (BODY != 0) {
        PropertySet(BODY, Prop::Ypos, PropertyGet(BODY, Prop::Ypos).Int() + shift);
        PropertySet(BODY, Prop::Height, std::max<long long>(0, PropertyGet(BODY, Prop::Height).Int() - shift));
    }
}

int InspektorWindow::OnEvent()
{
    // The optimiser's candidates must not be read half made.
    if (INSPEKTOR.HeldBySearch()) {
        EventSkipDefault();
        return LEVEL_NOTIFY;
    }
    switch (EventCurrent()) {
    case EVENT_DOCKED:
    case EVENT_UNDOCKED:
        Dock(EventCurrent() == EVENT_DOCKED);
        break;
    case EventRefresh:
    case EVENT_RESUME:
        Refresh(true);
        return LEVEL_BENIGN;
    case EVENT_CLOSE_WINDOW:
    case EVENT_CLOSE_DOWN:
        // A nonzero answer from CloseRequest skips the default close, and the window stays open.
        if (INSPEKTOR.CloseRequest() != 0) {
            EventSkipDefault();
            return LEVEL_NOTIFY;
        }
        break;
    default:
        break;
    }
    return FwWindow::OnEvent();
}

int InspektorWindow::OnAccepted()
{
    if (EventAccepted() == INSPEKTOR_CLOSE) {
        UpdateComponents();
        EventPost(EVENT_CLOSE_WINDOW);
        return LEVEL_BENIGN;
    }
    return FwWindow::OnAccepted();
}

void InspektorWindow::Refresh(bool force)
{
    if (DeferRefresh(force))
        return;
    ShowForWorkedOn();
    RefreshContent();
    FwWindow::Refresh(force);
}

void InspektorWindow::ShowForWorkedOn()
{
    const CArbeitsblatt* sheet = INSPEKTOR.GetArbeitsblatt();
    const CArbeitsblatt* workedOn = CArbeitsblatt::WorkedOn();
    // While another worksheet is worked on, this inspector hides itself and leaves the others as
    // they are.
    if (workedOn && sheet && sheet != workedOn) {
        INSPEKTOR.SetHidden(true);
        return;
    }
    // Across kinds 1 to 3, this inspector is shown, and hidden are the others of its own kind and,
    // when it has a worksheet, those of other worksheets. Example: sheet A's Bewertung inspector
    // hides sheet B's Tabelle inspector and any other Bewertung inspector, but leaves sheet A's
    // Tabelle inspector as it is.
    for (int kind = INSPEKTOR_TABELLE; kind <= INSPEKTOR_OEKO; ++kind)
        for (CInspektor* other : CInspektor::OpenWindows(kind))
            if (other == &INSPEKTOR || kind == INSPEKTOR.GetKind() || (sheet && other->GetArbeitsblatt() != sheet))
                other->SetHidden(other != &INSPEKTOR);
}

int InspektorWindow::Teardown()
{
    // The inspector is reset and leaves the list before the framework tears the window down, so
    // OpenWindows no longer returns it.
    INSPEKTOR.Reset();
    Leave(&INSPEKTOR);
    return FwWindow::Teardown();
}
