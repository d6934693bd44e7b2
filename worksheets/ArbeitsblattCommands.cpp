// The worksheet's commands and notices: what the window's menus, toolbar and edit buttons and the
// editors' context menus start, and how every change reaches the evaluations and inspectors.
// Everything here runs on the worksheet window's thread. An edit is one editor call, one undo step
// of the pane's part and one notice; a step that cannot be stored is reported and leaves the part
// as it was, and then no notice follows.
#include "worksheets/Arbeitsblatt.h"

#include "assessment/evaluation/AZPBewertung.h"
#include "assessment/evaluation/KriterienChecker.h"
#include "assessment/constraints/RahmenbedingungArbeitszeit.h"
#include "assessment/constraints/RahmenbedingungPausen.h"
#include "assessment/constraints/RahmenbedingungRuhezeiten.h"
#include "assessment/constraints/RahmenbedingungSchichten.h"
#include "assessment/evaluation/SBPBewertung.h"
#include "assessment/shifttypes/SchichttypDialoge.h"
#include "core/frame/Frame.h"
#include "core/frame/MessageDialog.h"
#include "core/project/Projektmanager.h"
#include "generation/AZPOptimizer.h"
#include "generation/AZWizard.h"
#include "generation/ProgressWindow.h"
#include "generation/SBPGenerator.h"
#include "generation/SBWizard.h"
#include "platform/fw/FwWindow.h"
#include "platform/ui/Events.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Picture.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/FlexAZ.h"
#include "plans/SBPData.h"
#include "plans/SBPInfo.h"
#include "plans/Schichttypen.h"
#include "worksheets/editors/AKBEditor.h"
#include "worksheets/editors/AZPEditor.h"
#include "worksheets/exchange/CSVFile.h"
#include "worksheets/flex/FlexAZEditor.h"
#include "worksheets/inspectors/Gesamtbewertung.h"
#include "worksheets/inspectors/Inspektoren.h"
#include "worksheets/Legende.h"
#include "worksheets/editors/SBPEditor.h"

namespace {
// Function-local static that holds the one set of inspector callbacks shared by every worksheet.
// SetInspektoren replaces the whole set, and every inspector call in this file reads it through
// here. Any callback left empty turns the matching call into a no-op.
CArbeitsblatt::Inspektoren& InstalledInspektoren()
{
    static CArbeitsblatt::Inspektoren inspectors;
    return inspectors;
}

// Returns the number of the button that was pressed. With button texts given, the default button
// is 1, the first text; without them it is 0. The generate commands pass "Fortfahren|Abbrechen"
// and go on only when the answer is 1.
int Message(const std::string& caption, const std::string& text, const std::string& buttons = {})
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = MessageIcon::Asterisk;
    request.buttonTexts = buttons;
    request.defaultButton = buttons.empty() ? 0 : 1;
    // A generation ended because the worksheet's window is being closed tells its result to
    // nobody: the message would hold up the close.
    if (TakeProgressOwnerClosing())
        return MessageDefaultAnswer(request);
    return MessageShow(request);
}

// Generating the shift demand plan needs a staff demand to cover.
void MessageNoDemand()
{
    // Used in two places: before the wizard when the staff demand has no entries, and after a run
    // whose generator found no demand.
    Message("Kein Arbeitskräftebedarf vorhanden.",
            "Der Arbeitskräftebedarf enthält keine Einträge, aus denen ein Schichtbedarfsplan generiert werden "
            "könnte. Der Schichtbedarfsplan bleibt unverändert.||Tragen Sie zuerst den Arbeitskräftebedarf ein.");
}

// What generating and optimising take from the worksheet's definitions pool.
AZPDefinitionen AZPDefinitionenOf(CDefinitionspool& pool)
{
    // Constraints 4 and 7 are taken by dynamic_cast, so an entry that is missing or of another
    // type leaves a null pointer in the result. Every non-null criterion of the pool is passed on,
    // in the pool's order.
    AZPDefinitionen d;
    d.RB4 = dynamic_cast<const CRahmenbedingungMindestruhezeit*>(pool.GetRahmenbedingung(4));
    d.RB7 = dynamic_cast<const CRahmenbedingungKontArbeitstage*>(pool.GetRahmenbedingung(7));
    for (CKriterium* k : pool.GetKriterien())
        if (k)
            d.KRITERIEN.push_back(k);
    return d;
}

// What the shift demand generator takes from it: the shift windows, the operating-day begin, the
// shift and break rules and the pricing criteria.
SBPDefinitionen SBPDefinitionenOf(CDefinitionspool& pool)
{
    // Unlike AZPDefinitionenOf, only a fixed choice of criteria is passed on, not all of them.
    // Each constraint pointer is null when the pool's entry is missing or of another type.
    SBPDefinitionen d;
    d.RB1 = dynamic_cast<const CRahmenbedingungNachtschicht*>(pool.GetRahmenbedingung(1));
    d.RB2 = dynamic_cast<const CRahmenbedingungFruehschicht*>(pool.GetRahmenbedingung(2));
    d.RB3 = dynamic_cast<const CRahmenbedingungTagschicht*>(pool.GetRahmenbedingung(3));
    d.RB8 = dynamic_cast<const CRahmenbedingungBetriebstagsbeginn*>(pool.GetRahmenbedingung(8));
    d.RB10 = dynamic_cast<const CRahmenbedingungSchichtzeit*>(pool.GetRahmenbedingung(10));
    d.RB11 = dynamic_cast<const CRahmenbedingungPausen*>(pool.GetRahmenbedingung(11));
    d.RB12 = dynamic_cast<const CRahmenbedingungErstePause*>(pool.GetRahmenbedingung(12));
    d.RB13 = dynamic_cast<const CRahmenbedingungMindestpausenlaenge*>(pool.GetRahmenbedingung(13));
    // Criteria are looked up by number in this order, and any number the pool lacks is skipped.
    // KRITERIEN can therefore hold fewer than ten entries.
    for (long n : {1L, 6L, 11L, 12L, 13L, 14L, 15L, 16L, 19L, 21L})
        if (CKriterium* k = pool.GetKriterium(n))
            d.KRITERIEN.push_back(k);
    return d;
}
} // namespace

// ---- inspectors -----------------------------------------------------------------------------------

void CArbeitsblatt::SetInspektoren(Inspektoren inspectors) { InstalledInspektoren() = std::move(inspectors); }

// Picks one callback of the installed set through the pointer-to-member and passes on the
// inspector number. An empty std::function is skipped, so with no inspectors installed the call
// does nothing.
void CArbeitsblatt::Inspector(int which, std::function<void(CArbeitsblatt&, int)> Inspektoren::*what)
{
    auto& call = InstalledInspektoren().*what;
    if (call)
        call(*this, which);
}

// PublishChecker runs on every focus, even when this worksheet is already the worked-on one. The
// workedOn callback fires only when the slot changes to this worksheet; focusing the same
// worksheet twice in a row calls it once.
void CArbeitsblatt::TakeFocus()
{
    PublishChecker();
    if (WorkedOnSlot() == this)
        return;
    WorkedOnSlot() = this;
    if (InstalledInspektoren().workedOn)
        InstalledInspektoren().workedOn(*this);
}

// Inspector numbers run from 1 to 3. RecalcEvaluation refreshes only number 2, and RecalcCosts
// only number 3, the one FollowCostWeek checks.
void CArbeitsblatt::RefreshInspektoren()
{
    for (int which = 1; which <= 3; ++which)
        Inspector(which, &Inspektoren::refresh);
}

void CArbeitsblatt::CloseInspektoren()
{
    for (int which = 1; which <= 3; ++which)
        Inspector(which, &Inspektoren::close);
}

// False when no isOpen callback is installed, so FollowCostWeek then never recalculates costs.
bool CArbeitsblatt::IsInspektorOpen(int which)
{
    auto& call = InstalledInspektoren().isOpen;
    return call && call(*this, which);
}

void CArbeitsblatt::DisposeInspektoren()
{
    if (InstalledInspektoren().dispose)
        InstalledInspektoren().dispose(*this);
}

void CArbeitsblatt::ShowGesamtbewertung()
{
    // A plan without groups has nothing to rate.
    if (AZP->CountGroups() == 0)
        return;
    // The checker is published first, as in TakeFocus and EditSchichttypen, before the overall
    // rating window is shown.
    PublishChecker();
    ::ShowGesamtbewertung(*this);
}

// ---- window binding ---------------------------------------------------------------------------------

void CArbeitsblatt::BindAZPList(int list, int swapButton, int window)
{
    // Without an AZP editor nothing is bound and the swap button's number is not recorded. The
    // grid keeps a pointer to this worksheet's OPTIMISING, which OptimizeAZP sets for the length
    // of a search.
    if (!BROWSEAZP)
        return;
    BROWSEAZP->Bind(list, *AZP, *this, window, TYP);
    BROWSEAZP->SetBezugsrahmen(BEZUGSRAHMEN);
    // Only this worksheet's search leaves its markers out; another worksheet's does not.
    if (BROWSEAZP->Grid())
        BROWSEAZP->Grid()->SEARCHED = &OPTIMISING;
    SWAPFEQ = swapButton;
}

// Same binding as for the AZP list, but with no swap button; the SBP grid reads the same
// OPTIMISING flag.
void CArbeitsblatt::BindSBPList(int list)
{
    if (!BROWSESBP)
        return;
    BROWSESBP->Init(*this, *SBP, list);
    BROWSESBP->SetBezugsrahmen(BEZUGSRAHMEN);
    if (BROWSESBP->Grid())
        BROWSESBP->Grid()->SEARCHED = &OPTIMISING;
}

// INSERTFEQ is shared: BindFlexWindow and SetEditButtons write it too, so the last of these calls
// decides which button inserts.
void CArbeitsblatt::BindAKBList(int list, int insertButton)
{
    if (!BROWSEAKB)
        return;
    BROWSEAKB->Init(*this, *AKB, list);
    BROWSEAKB->SetBezugsrahmen(BEZUGSRAHMEN);
    INSERTFEQ = insertButton;
}

// FlexToAZP is run at once so that the AZP list shows the plan built from the flexible working
// times over their whole period.
void CArbeitsblatt::BindFlexWindow(int list, int insertButton, int changeButton, int window)
{
    if (!BROWSEFLEXAZ)
        return;
    BROWSEFLEXAZ->Bind(*this, list, *FLEXAZ, window);
    INSERTFEQ = insertButton;
    CHANGEFEQ = changeButton;
    FlexToAZP(0, 0, true);
}

// The button starts out disabled. SelectPane enables it for the SBP pane, and for the AZP pane
// only on ARBEITSBLATT_AZ worksheets.
void CArbeitsblatt::SetGenerateButton(int button)
{
    GENERATEFEQ = button;
    ControlEnable(button, false);
}

// The order cut, copy, paste, delete, insert must match STDEDIT_CUT through STDEDIT_INSERT,
// because UpdateButtons indexes these buttons by action minus one. A 0 stands for no button, and
// ControlEnable skips it.
void CArbeitsblatt::SetEditButtons(int cut, int copy, int paste, int del, int insert, int undo, int redo)
{
    CUTFEQ = cut;
    COPYFEQ = copy;
    PASTEFEQ = paste;
    DELETEFEQ = del;
    INSERTFEQ = insert;
    UNDOFEQ = undo;
    REDOFEQ = redo;
}

void CArbeitsblatt::ControlEnable(int feq, bool on)
{
    // Button number 0 means unbound, and an inactive worksheet has no window controls to change.
    if (feq != 0 && IsActive())
        ControlSetEnabled(feq, on);
}

// Maps a part back to its editor by comparing savable addresses. The result is null for a null
// part, for an unknown part, and for a part whose editor was never created.
CPlanEditor* CArbeitsblatt::EditorOfSavable(ISavable* part)
{
    if (!part)
        return nullptr;
    if (BROWSEAKB && part == &AKB->GetSavable())
        return BROWSEAKB.get();
    if (BROWSESBP && part == &SBP->GetSavable())
        return BROWSESBP.get();
    if (BROWSEAZP && part == &AZP->GetSavable())
        return BROWSEAZP.get();
    if (BROWSEFLEXAZ && part == &FLEXAZ->GetSavable())
        return BROWSEFLEXAZ.get();
    return nullptr;
}

// Called with the selected control. Only the list of an existing editor changes the current pane;
// any other control returns before the inspectors are refreshed. Choosing the flex pane leaves the
// Generate button as it was.
void CArbeitsblatt::SelectPane(int list)
{
    if (BROWSEAKB && list == BROWSEAKB->GetListFeq()) {
        CURRENTSTDEDIT = BROWSEAKB.get();
        CURRENTSAVABLE = &AKB->GetSavable();
        ControlEnable(GENERATEFEQ, false);
    } else if (BROWSESBP && list == BROWSESBP->GetListFeq()) {
        CURRENTSTDEDIT = BROWSESBP.get();
        CURRENTSAVABLE = &SBP->GetSavable();
        ControlEnable(GENERATEFEQ, true);
    } else if (BROWSEAZP && list == BROWSEAZP->GetListFeq()) {
        CURRENTSTDEDIT = BROWSEAZP.get();
        CURRENTSAVABLE = &AZP->GetSavable();
        ControlEnable(GENERATEFEQ, TYP == ARBEITSBLATT_AZ);
    } else if (BROWSEFLEXAZ && list == BROWSEFLEXAZ->GetListFeq()) {
        CURRENTSTDEDIT = BROWSEFLEXAZ.get();
        CURRENTSAVABLE = &FLEXAZ->GetSavable();
    } else {
        return;
    }
    RefreshInspektoren();
}

uint8_t CArbeitsblatt::OnWindowEvent()
{
    // While a search is running no event is handled and 0 is returned, so no edit or button can
    // change the plan under the optimizer.
    if (OPTIMISING)
        return 0;
    const int event = EventCurrent();
    const int control = EventControl();
    if (event == EVENT_SELECTED)
        SelectPane(control);
    // Control 0 is ignored because an unbound button number is also 0; without this check such an
    // event would match the first unbound button in the chain. The change button counts only while
    // the flex pane is current.
    if (event == EVENT_ACCEPTED && control != 0) {
        if (control == UNDOFEQ)
            UndoCommand();
        else if (control == REDOFEQ)
            RedoCommand();
        else if (control == SWAPFEQ)
            ToggleSwapMode();
        else if (control == GENERATEFEQ)
            Generate();
        else if (control == CUTFEQ)
            EditCommand(STDEDIT_CUT);
        else if (control == COPYFEQ)
            EditCommand(STDEDIT_COPY);
        else if (control == PASTEFEQ)
            EditCommand(STDEDIT_PASTE);
        else if (control == DELETEFEQ)
            EditCommand(STDEDIT_DELETE);
        else if (control == INSERTFEQ)
            EditCommand(STDEDIT_INSERT);
        else if (control == CHANGEFEQ && BROWSEFLEXAZ && CURRENTSTDEDIT == BROWSEFLEXAZ.get())
            BROWSEFLEXAZ->Edit(2);
    }
    if (event == EVENT_GAIN_FOCUS)
        RefreshInspektoren();
    // The evaluation inspector's "Legende anzeigen" asks for the legend of the grid's markers.
    if (event == EventShowLegend)
        Legende();
    if (event == EVENT_TIMER)
        ScrollTogether();
    uint8_t result = 0;
    // Every existing editor gets every event, even after another editor has handled it. Any one
    // that handles it makes the result LEVEL_NOTIFY.
    for (CPlanEditor* editor : {static_cast<CPlanEditor*>(BROWSEAKB.get()), static_cast<CPlanEditor*>(BROWSESBP.get()),
                                static_cast<CPlanEditor*>(BROWSEAZP.get()), static_cast<CPlanEditor*>(BROWSEFLEXAZ.get())})
        if (editor && editor->OnEvent(event))
            result = LEVEL_NOTIFY;
    // Runs after the editors have handled the event, so GetCurrentDay reads the position as the
    // event left it.
    FollowCostWeek(control);
    // The window's timer (a few times a second) changes no button: set again, the unchanged states
    // would make the screen draw the whole window anew at every tick.
    if (event != EVENT_TIMER)
        UpdateButtons();
    return result;
}

// Recalculates costs only when the current day moves into another week. Example: with AKTTAG 12
// and a new day of 9, both give (day-1)/7 = 1, so nothing happens; a day of 15 gives 2 and
// triggers a recalc. AKTTAG 0 means no day was recorded yet. The flex editor is never considered.
void CArbeitsblatt::FollowCostWeek(int control)
{
    if (!IsActive() || !IsInspektorOpen(3))
        return;
    // Scrolling together, the list with the focus leads.
    if (SYNCHRONSCROLLEN)
        control = int(PropertyGet(0, Prop::Focus).Int());
    const CPlanEditor* editor = nullptr;
    for (const CPlanEditor* e : {static_cast<const CPlanEditor*>(BROWSEAKB.get()),
                                 static_cast<const CPlanEditor*>(BROWSESBP.get()),
                                 static_cast<const CPlanEditor*>(BROWSEAZP.get())})
        if (e && control != 0 && e->GetListFeq() == control)
            editor = e;
    if (!editor)
        return;
    // A current day below 1 counts as day 1, which keeps the week arithmetic from going negative.
    const int day = std::max(1, editor->GetCurrentDay());
    if (AKTTAG != 0 && (day - 1) / 7 == (AKTTAG - 1) / 7)
        return;
    AKTTAG = uint16_t(day);
    RecalcCosts();
}

// Runs on the window's timer. The position is written only when the follower differs, so an
// unchanged position causes no property write.
void CArbeitsblatt::ScrollTogether()
{
    if (!SYNCHRONSCROLLEN || !BROWSESBP || !BROWSEAZP || !IsActive())
        return;
    const int sbp = BROWSESBP->GetListFeq();
    const int azp = BROWSEAZP->GetListFeq();
    const int focus = int(PropertyGet(0, Prop::Focus).Int());
    // The list with the focus leads; the other one follows its horizontal position.
    const int leader = focus == sbp ? sbp : focus == azp ? azp : 0;
    if (leader == 0)
        return;
    const int follower = leader == sbp ? azp : sbp;
    const int64_t position = PropertyGet(leader, Prop::HScrollPos).Int();
    if (PropertyGet(follower, Prop::HScrollPos).Int() != position)
        PropertySet(follower, Prop::HScrollPos, position);
}

// A THREAD of 0 means no owning thread is recorded, and then the buttons are set directly.
void CArbeitsblatt::UpdateButtons()
{
    if (!IsActive())
        return;
    // Asked by another thread (the frame saving the project): the buttons are the window's, set on
    // its own thread, which refreshes the menu items beside them too.
    if (THREAD != 0 && ThreadCurrent() != THREAD) {
        PostToOwner(EventRefresh);
        return;
    }
    // No pane selected: nothing to edit, undo or redo.
    ControlEnable(UNDOFEQ, CURRENTSAVABLE && CURRENTSAVABLE->CanUndo(1));
    ControlEnable(REDOFEQ, CURRENTSAVABLE && CURRENTSAVABLE->CanRedo(1));
    if (SWAPFEQ && BROWSEAZP) {
        // Swapping applies only to the AZP pane. The button's checked state mirrors the editor's
        // mode every time the buttons are updated.
        ControlEnable(SWAPFEQ, CURRENTSAVABLE == &AZP->GetSavable());
        PropertySet(SWAPFEQ, Prop::Checked, BROWSEAZP->IsSwapMode() ? 1 : 0);
    }
    const int buttons[] = {CUTFEQ, COPYFEQ, PASTEFEQ, DELETEFEQ, INSERTFEQ};
    // Relies on STDEDIT_CUT being 1 and the five actions being consecutive, so that action - 1
    // indexes buttons[0] through buttons[4].
    for (uint8_t action = STDEDIT_CUT; action <= STDEDIT_INSERT; ++action)
        ControlEnable(buttons[action - 1], CURRENTSTDEDIT && CURRENTSTDEDIT->IsEnabled(action));
    // Changing an entry needs the flex pane to be current and at least one flexible entry to
    // exist.
    ControlEnable(CHANGEFEQ, BROWSEFLEXAZ && CURRENTSTDEDIT == BROWSEFLEXAZ.get() && FLEXAZ->Count() > 0);
}

// ---- edit operations -------------------------------------------------------------------------------------

bool CArbeitsblatt::EditCommand(uint8_t action)
{
    // Disabled actions and a missing pane return false, with no step stored and no notice.
    if (!CURRENTSTDEDIT || !CURRENTSAVABLE || !CURRENTSTDEDIT->IsEnabled(action))
        return false;
    // The flex editor stores the one step of an accepted edit itself; a cancelled dialog none.
    if (BROWSEFLEXAZ && CURRENTSTDEDIT == BROWSEFLEXAZ.get()) {
        // Only insert and delete reach the flex editor; true only when its Edit returns 1. No
        // StoreEditStep or OnEdited happens here. Other actions on the flex pane return false.
        if (action == STDEDIT_INSERT)
            return BROWSEFLEXAZ->Edit(1) == 1;
        if (action == STDEDIT_DELETE)
            return BROWSEFLEXAZ->Edit(3) == 1;
        return false;
    }
    switch (action) {
    case STDEDIT_CUT: CURRENTSTDEDIT->Cut(); break;
    case STDEDIT_COPY: CURRENTSTDEDIT->Copy(); break;
    case STDEDIT_PASTE: CURRENTSTDEDIT->Paste(); break;
    case STDEDIT_DELETE: CURRENTSTDEDIT->Delete(); break;
    case STDEDIT_INSERT: CURRENTSTDEDIT->Insert(); break;
    default: return false;
    }
    // A failed store has already rolled the part back, so the notice below is skipped.
    if (!StoreEditStep(*CURRENTSAVABLE))
        return false;
    OnEdited();
    return true;
}

bool CArbeitsblatt::UndoCommand()
{
    // Undoes one step of the current pane's part. A failure is reported and followed by no notice.
    if (!CURRENTSAVABLE || !CURRENTSAVABLE->CanUndo(1))
        return false;
    if (CURRENTSAVABLE->Undo(1) != STORE_DONE) {
        MessageShow({.text = "Der letzte Bearbeitungsschritt konnte nicht rückgängig gemacht werden.",
                     .caption = "Rückgängig",
                     .icon = MessageIcon::Exclamation});
        return false;
    }
    OnEdited();
    return true;
}

bool CArbeitsblatt::RedoCommand()
{
    // Redoes one step of the current pane's part. A failure is reported and followed by no notice.
    if (!CURRENTSAVABLE || !CURRENTSAVABLE->CanRedo(1))
        return false;
    if (CURRENTSAVABLE->Redo(1) != STORE_DONE) {
        MessageShow({.text = "Der Bearbeitungsschritt konnte nicht wiederhergestellt werden.",
                     .caption = "Wiederherstellen",
                     .icon = MessageIcon::Exclamation});
        return false;
    }
    OnEdited();
    return true;
}

bool CArbeitsblatt::StoreEditStep(ISavable& part)
{
    // Stores the part's current state as a step; only STORE_DONE counts as success.
    if (part.StoreStep() == STORE_DONE)
        return true;
    MessageShow({.text = "Die Änderung konnte nicht als Bearbeitungsschritt gespeichert werden und wurde deshalb "
                 "zurückgenommen. Prüfen Sie, ob auf dem Datenträger noch Platz ist.",
                 .caption = "Fehler beim Speichern",
                 .icon = MessageIcon::Hand});
    // Back to the last stored step: what is shown is what is stored.
    part.Undo(0);
    // OnEdited then runs for the current pane. Returning false tells the caller to skip its own
    // notice.
    OnEdited();
    return false;
}

void CArbeitsblatt::OnEdited()
{
    // Dispatches on the current pane's part. The AKB and SBP notices are called without type
    // syncing, and a part that matches none of the four gets no notice.
    if (CURRENTSAVABLE == &AKB->GetSavable())
        OnAKBChanged(false);
    else if (CURRENTSAVABLE == &SBP->GetSavable())
        OnSBPChanged(false);
    else if (CURRENTSAVABLE == &AZP->GetSavable())
        OnAZPChanged();
    else if (CURRENTSAVABLE == &FLEXAZ->GetSavable())
        OnFlexChanged();
}

// ---- notices -------------------------------------------------------------------------------------------

void CArbeitsblatt::OnAZPChanged()
{
    // Order: inspectors, then evaluation, then costs. The empty-state view is refreshed only once
    // the plan has no groups.
    RefreshInspektoren();
    RecalcEvaluation();
    RecalcCosts();
    if (AZP->CountGroups() == 0 && BROWSEAZP)
        BROWSEAZP->RefreshEmpty();
}

void CArbeitsblatt::OnSBPChanged(bool checkAZP)
{
    // With checkAZP, shifts in the AZP that match no known type are checked before anything is
    // re-evaluated.
    if (checkAZP)
        AZP->CheckUnknownShifts();
    RefreshInspektoren();
    RecalcEvaluation();
    if (SBP->CountRows() == 0 && BROWSESBP)
        BROWSESBP->RefreshEmpty();
    RecalcCosts();
}

void CArbeitsblatt::OnAKBChanged(bool syncTypes)
{
    if (syncTypes) {
        SBP->SyncSchichttypen();
        AZP->CheckUnknownShifts();
    }
    RefreshInspektoren();
    RecalcCosts();
    if (BROWSEAKB)
        BROWSEAKB->RefreshEmpty();
}

void CArbeitsblatt::OnFlexChanged()
{
    // The AZP is rebuilt from the flexible times first, so the evaluation and costs below see the
    // rebuilt plan.
    FlexToAZP(0, 0, true);
    RefreshInspektoren();
    RecalcEvaluation();
    RecalcCosts();
    if (AZP->CountGroups() == 0 && BROWSEAZP)
        BROWSEAZP->RefreshEmpty();
}

void CArbeitsblatt::FlexToAZP(int32_t from, int32_t to, bool whole)
{
    // Only flex worksheets derive their AZP from the flexible times. With whole set, the range
    // comes from FLEXAZ's own period; with no period it becomes 0 to 0. Without whole, the
    // caller's range is used as given.
    if (TYP != ARBEITSBLATT_FLEX)
        return;
    if (whole && !FLEXAZ->GetPeriod(from, to))
        from = to = 0;
    FLEXAZ->BuildAZP(*AZP, *SCHICHTEN, from, to, whole, whole);
    if (!BROWSEAZP)
        return;
    // The AZP editor takes the period and the reference frame the rebuilt plan now has.
    BROWSEAZP->SetPeriod(from, to);
    BROWSEAZP->SetBezugsrahmen(AZP->GetBezugsrahmen());
    BROWSEAZP->RefreshEmpty();
}

void CArbeitsblatt::SyncFlexDate(int32_t date)
{
    // The list that has the focus is not moved; only the other list jumps to the date. Example:
    // with the focus in the flex list, only the AZP list shows the date.
    if (TYP != ARBEITSBLATT_FLEX || !IsActive())
        return;
    const int focus = ControlFocus();
    if (BROWSEAZP && focus != BROWSEAZP->GetListFeq())
        BROWSEAZP->ShowDate(date);
    if (BROWSEFLEXAZ && focus != BROWSEFLEXAZ->GetListFeq())
        BROWSEFLEXAZ->ShowDate(date);
}

void CArbeitsblatt::OnSchichttypenChanged()
{
    // An inactive worksheet does nothing at all, not even syncing its types.
    if (!IsActive())
        return;
    // Types are synced into the SBP before the AZP is checked for unknown shifts; then inspectors,
    // evaluation, views and costs follow.
    SBP->SyncSchichttypen();
    AZP->CheckUnknownShifts();
    RefreshInspektoren();
    RecalcEvaluation();
    if (BROWSESBP)
        BROWSESBP->RefreshEmpty();
    if (BROWSEAZP)
        BROWSEAZP->RefreshEmpty();
    RecalcCosts();
}

void CArbeitsblatt::OnDefinitionsChanged()
{
    // A lighter notice than ApplyDefinitions: no inspector refresh and no cost recalc.
    if (!IsActive())
        return;
    SBP->SyncSchichttypen();
    AZP->CheckUnknownShifts();
    RecalcEvaluation();
}

void CArbeitsblatt::ApplyDefinitions()
{
    // The pool's own records, never whatever another worksheet or a cancelled dialog left in the
    // shared buffers.
    DEFINITIONSMANAGER->AssignFrom(*DEFINITIONSMANAGER);
    // The checker gets the freshly assigned criteria before anything is re-evaluated.
    CHECKER->SetKriterien(DEFINITIONSMANAGER->GetKriterien());
    SBP->SyncSchichttypen();
    AZP->CheckUnknownShifts();
    RefreshInspektoren();
    // The shift types take the definitions before RecalcEvaluation, so the evaluation uses them.
    SCHICHTEN->ApplyDefinitions();
    RecalcEvaluation();
    RecalcCosts();
}

void CArbeitsblatt::RecalcCosts()
{
    // Only the cost inspector, number 3, is refreshed, and only while the worksheet is active.
    if (!IsActive())
        return;
    Inspector(3, &Inspektoren::refresh);
}

void CArbeitsblatt::RecalcEvaluation()
{
    // Each plan is evaluated only when its evaluation object exists. Inspector 2 is refreshed
    // either way.
    if (SBPBEWERTUNG) {
        SBPBEWERTUNG->Evaluate(*SBP);
        CHECKER->CheckShiftTypes(*SBPBEWERTUNG);
    }
    if (AZPBEWERTUNG) {
        // An emptied plan is evaluated too, so that no old violation stays on screen.
        AZPBEWERTUNG->Evaluate(*AZP);
        CHECKER->CheckPlan(*AZPBEWERTUNG, 0);
        if (BROWSEFLEXAZ)
            BROWSEFLEXAZ->Evaluate();
        // Markers are repainted from the fresh AZP evaluation.
        if (BROWSEAZP && BROWSEAZP->Grid())
            BROWSEAZP->Grid()->PaintMarkers();
    }
    Inspector(2, &Inspektoren::refresh);
}

// Can be called repeatedly: only missing evaluations are created and attached, and the flex grid
// gets the checker only when it has none. The recalculation runs only when something new was made,
// so a second call does nothing.
void CArbeitsblatt::CreateEvaluations()
{
    bool made = false;
    if (!AZPBEWERTUNG) {
        AZPBEWERTUNG = std::make_unique<CAZPBewertung>();
        if (BROWSEAZP)
            BROWSEAZP->SetEvaluation(*AZPBEWERTUNG);
        made = true;
    }
    if (!SBPBEWERTUNG) {
        SBPBEWERTUNG = std::make_unique<CSBPBewertung>();
        if (BROWSESBP)
            BROWSESBP->AttachEvaluation(*SBPBEWERTUNG);
        made = true;
    }
    if (BROWSEFLEXAZ && BROWSEFLEXAZ->Grid() && !BROWSEFLEXAZ->Grid()->CHECKER) {
        BROWSEFLEXAZ->SetChecker(*CHECKER);
        made = true;
    }
    if (made)
        RecalcEvaluation();
}

// Each editor is detached before its evaluation object is destroyed, so no editor still holds the
// object when it goes.
void CArbeitsblatt::DisposeEvaluations()
{
    if (BROWSEAZP)
        BROWSEAZP->DropEvaluation();
    AZPBEWERTUNG.reset();
    if (BROWSESBP)
        BROWSESBP->DetachEvaluation();
    SBPBEWERTUNG.reset();
    if (BROWSEFLEXAZ)
        BROWSEFLEXAZ->ClearChecker();
}

// ---- dialogs of the parts --------------------------------------------------------------------------------

void CArbeitsblatt::EditSchichttypen()
{
    // Published first, as in TakeFocus, before the shift-type dialog opens.
    PublishChecker();
    SCHICHTEN->Edit();
}

void CArbeitsblatt::EditNotizen() { KOMMENTARMANAGER.Edit(); }
void CArbeitsblatt::EditDefinitionspool() { DEFINITIONSMANAGER->EditFromWorksheet(); }

void CArbeitsblatt::EditDarstellung()
{
    if (BROWSEAZP)
        BROWSEAZP->EditGroupsOrPeriod();
}

// A negative n becomes 0 groups. With store false, no step is stored but the notice still follows.
// With store true and a failed store, the part is rolled back and no notice follows.
void CArbeitsblatt::SetGroupCountStep(long n, bool store)
{
    AZP->SetGroupCount(static_cast<uint32_t>(std::max(0L, n)));
    if (store && !StoreEditStep(AZP->GetSavable()))
        return;
    OnAZPChanged();
}

// The AKB editor does not get the display mode. Reapplying the current reference frame afterwards
// makes the editors lay out again.
void CArbeitsblatt::SetDarstellung(int mode)
{
    if (!IsActive())
        return;
    if (BROWSESBP)
        BROWSESBP->SetDarstellung(mode);
    if (BROWSEAZP)
        BROWSEAZP->SetDarstellung(mode);
    if (BROWSEFLEXAZ)
        BROWSEFLEXAZ->SetDarstellung(mode);
    SetBezugsrahmen(BEZUGSRAHMEN, true);
}

// The zoom reaches all four editors. The same SetBezugsrahmen call as in SetDarstellung then
// re-lays the lists out.
void CArbeitsblatt::SetZoom(int percent)
{
    if (!IsActive())
        return;
    for (CPlanEditor* editor : {static_cast<CPlanEditor*>(BROWSEAKB.get()), static_cast<CPlanEditor*>(BROWSESBP.get()),
                                static_cast<CPlanEditor*>(BROWSEAZP.get()), static_cast<CPlanEditor*>(BROWSEFLEXAZ.get())})
        if (editor)
            editor->SetZoom(percent);
    // The cost inspector's grid is zoomed with the plans while its window is open.
    if (InspektorSatz* inspectors = FindInspektoren(*this))
        inspectors->OEKO.RefreshGrid(percent);
    SetBezugsrahmen(BEZUGSRAHMEN, true);
}

void CArbeitsblatt::Generate()
{
    // Generation depends on the current pane: SBP or AZP. For the AKB or flex pane nothing
    // happens.
    if (CURRENTSAVABLE == &SBP->GetSavable())
        GenerateSBP();
    else if (CURRENTSAVABLE == &AZP->GetSavable())
        GenerateAZP();
}

void CArbeitsblatt::ToggleSwapMode()
{
    // Only while the AZP pane is current. The icon follows the new mode, and UpdateButtons later
    // sets the checked state.
    if (!BROWSEAZP || CURRENTSAVABLE != &AZP->GetSavable())
        return;
    BROWSEAZP->ToggleSwapMode();
    if (SWAPFEQ && IsActive())
        PropertySet(SWAPFEQ, Prop::Icon, BROWSEAZP->IsSwapMode() ? std::string("~select.ico") : std::string("~swap.ico"));
}

void CArbeitsblatt::PrintAZP()
{
    if (!IsActive() || !BROWSEAZP)
        return;
    // The print gets the project's file name and this worksheet's name.
    BROWSEAZP->Print(GlobalProjektmanager.Projekt().GetFileName(), BEZEICHNUNG);
}

// ---- CSV exchange ----------------------------------------------------------------------------------

void CArbeitsblatt::ExportSchichttypenCSV() { CCSVFile().ExportSchichttypen(*SCHICHTEN); }
// Each export uses a fresh CCSVFile that lives only for this call.
void CArbeitsblatt::ExportAZPCSV() { CCSVFile().ExportAZP(*AZP); }
void CArbeitsblatt::ExportFlexCSV() { CCSVFile().ExportFlexAZ(*FLEXAZ); }

void CArbeitsblatt::ImportSchichttypenCSV()
{
    // A failed or cancelled import leaves everything as it was. After a stored step, the
    // definitions are applied to the types before the notice goes out.
    if (!CCSVFile().ImportSchichttypen(*SCHICHTEN))
        return;
    if (!StoreEditStep(SCHICHTEN->GetSavable()))
        return;
    SCHICHTEN->ApplyDefinitions();
    OnSchichttypenChanged();
}

void CArbeitsblatt::ImportAZPCSV()
{
    // One CCSVFile is kept for the whole call, so TellUnknown reports what this import found.
    CCSVFile file;
    if (!file.ImportAZP(*AZP))
        return;
    // The reference frame becomes the number of whole weeks, e.g. 28 days gives 4 and 30 days also
    // gives 4. It is set before the step is stored.
    SetBezugsrahmen(AZP->CountDays() / 7, false);
    if (!StoreEditStep(AZP->GetSavable()))
        return;
    AZP->CheckUnknownShifts();
    OnAZPChanged();
    // Cells of short names no shift type has stayed empty: told once the plan shows them.
    file.TellUnknown();
}

void CArbeitsblatt::ImportFlexCSV()
{
    if (!CCSVFile().ImportFlexAZ(*FLEXAZ))
        return;
    // Sorted before storing, so the stored step holds the sorted entries.
    FLEXAZ->Sort();
    if (!StoreEditStep(FLEXAZ->GetSavable()))
        return;
    OnFlexChanged();
}

// ---- conversions ---------------------------------------------------------------------------------------

void CArbeitsblatt::ComputeSBPFromAZP()
{
    // Overwrites the SBP from the AZP as one step; the notice follows only when the step was
    // stored.
    AZP->FillSBP(*SBP);
    if (StoreEditStep(SBP->GetSavable()))
        OnSBPChanged(false);
}

void CArbeitsblatt::ComputeAKBFromSBP()
{
    // Overwrites the staff demand from the SBP as one step; the notice follows only when the step
    // was stored.
    SBP->ComputeAKB(*AKB);
    if (StoreEditStep(AKB->GetSavable()))
        OnAKBChanged(false);
}

// ---- generation and optimisation ------------------------------------------------------------------------

double CArbeitsblatt::WeeklyHours() const
{
    CSBPInfo info;
    info.Compute(*SBP);
    // Example: a total of 400 with group strength 5 and reference frame 4 gives 400 / (5 * 4) =
    // 20. A strength or frame of 0 or less counts as 1, so the division never meets 0.
    const double divisor = double(std::max<int32_t>(1, info.SCHICHTGRUPPENSTAERKE)) * std::max<int32_t>(1, BEZUGSRAHMEN);
    return info.BMSGESAMT_REINEAZ.ToDouble() / divisor;
}

double CArbeitsblatt::ComputePlanQuality()
{
    // -1 marks a plan without groups; ShowPlanQuality shows that as 0.
    if (AZP->CountGroups() == 0)
        return -1;
    CAZPOptimizer optimizer;
    const AZPDefinitionen defs = AZPDefinitionenOf(*DEFINITIONSMANAGER);
    return optimizer.ComputePlanQuality(*AZP, defs);
}

void CArbeitsblatt::ShowPlanQuality()
{
    const double value = CAZPBewertung::Shown(std::max(0.0, ComputePlanQuality()));
    MessageRequest request;
    request.caption = "Plangütewert AZP";
    request.text = "Die Bewertungskennzahl des aktuellen Arbeitszeitplans beträgt " + FormatPicture(value, "@N8.`4");
    request.icon = MessageIcon::Asterisk;
    MessageDialog(request);
}

void CArbeitsblatt::OptimizeAZP()
{
    // One search at a time: the flag belongs to the search that set it.
    if (OptimizationRunning) {
        Message("Optimierung läuft bereits",
                "Es wird bereits ein Arbeitszeitplan optimiert. Bitte warten Sie, bis diese Berechnung "
                "beendet ist, oder brechen Sie sie ab.");
        return;
    }
    if (AZP->CountGroups() == 0) {
        Message("Keine Einträge vorhanden.",
                "Der aktuelle Arbeitszeitplan enthält keine Einträge, und kann daher nicht weiter optimiert "
                "werden. ||Wählen Sie \"Arbeitszeitplan generieren\", um einen AZP zu erstellen.");
        return;
    }
    CAZPOptimizer optimizer;
    CSBPInfo info;
    info.Compute(*SBP);
    // The wizard gets the largest number of shifts on one day from the SBP and the weekly hours.
    // Only a completed wizard leads on.
    AZWizard(optimizer, static_cast<long>(info.MAXSCHICHTEN), DEFINITIONSMANAGER.get(), AZWIZARD_OPTIMIZE, WeeklyHours());
    if (LastResponse != RESPONSE_COMPLETED)
        return;
    const AZPDefinitionen defs = AZPDefinitionenOf(*DEFINITIONSMANAGER);
    // OPTIMISING stops this window's event handling and tells the grids reading it through
    // SEARCHED that a search is running. Both flags are cleared right after Run returns.
    OptimizationRunning = OPTIMISING = true;
    if (BROWSEAZP && BROWSEAZP->Grid())
        BROWSEAZP->Grid()->PaintMarkers();   // no markers of the plan being changed
    // Runs to the end before the flags are cleared.
    const uint8_t result = optimizer.Run(*AZP, defs);
    OptimizationRunning = OPTIMISING = false;
    if (BROWSEAZP && BROWSEAZP->Grid())
        BROWSEAZP->Grid()->PaintMarkers();
    // The grids of every worksheet skipped their repaints meanwhile: each window draws again.
    CProjekt& project = GlobalProjektmanager.Projekt();
    // Walks the project's worksheets from number 1 until none is returned. Only other active
    // worksheets are asked to refresh; this one repainted its markers just above.
    for (int32_t i = 1; CArbeitsblattBase* sheet = project.GetArbeitsblatt(i); ++i)
        if (auto* other = dynamic_cast<CArbeitsblatt*>(sheet); other && other != this && other->IsActive())
            other->PostToOwner(EventRefresh);
    // Only result 1 stores the optimised plan as one step and sends the notice. Any other result
    // only shows a message, with no step and no notice.
    if (result == 1) {
        Message("Arbeitszeitplan optimiert", "Der Arbeitszeitplan wurde optimiert.");
        if (StoreEditStep(AZP->GetSavable()))
            OnAZPChanged();
    } else {
        Message("keinen besseren Arbeitszeitplan gefunden", "Der Arbeitszeitplan konnte nicht weiter optimiert werden.");
    }
}

void CArbeitsblatt::GenerateAZP()
{
    if (AZP->CountGroups() > 0) {
        const int answer = Message("Vorhandene Einträge werden überschrieben.",
                                   "Der aktuelle Arbeitszeitplan enthält bereits Einträge. Erneutes Generieren führt "
                                   "zu einer Löschung der vorhandenen Einträge!||Tipp: Sichern Sie die Daten durch "
                                   "Duplizieren des Arbeitszeitblattes.",
                                   "Fortfahren|Abbrechen");
        // 1 is "Fortfahren". Any other answer leaves the plan untouched.
        if (answer != 1)
            return;
    }
    CAZPOptimizer optimizer;
    CSBPInfo info;
    info.Compute(*SBP);
    AZWizard(optimizer, static_cast<long>(info.MAXSCHICHTEN), DEFINITIONSMANAGER.get(), AZWIZARD_GENERATE, WeeklyHours());
    if (LastResponse != RESPONSE_COMPLETED)
        return;
    // The plan is cleared only for a run the wizard completed, and put back when no plan comes
    // out: the generated plan is the one undo step, and undoing it gives the planner's plan.
    CAZPData previous;
    previous.CopyFrom(*AZP);
    // The plan is emptied so that Generate builds it from scratch; previous holds the planner's
    // plan.
    AZP->SetGroupCount(0);
    const AZPDefinitionen defs = AZPDefinitionenOf(*DEFINITIONSMANAGER);
    if (optimizer.Generate(*SBP, *AZP, defs) == 1) {
        // A negative group count from the optimizer becomes 0.
        AZP->SetGroupCount(static_cast<uint32_t>(std::max(0L, optimizer.GroupCount(0, true))));
        // Complete only when every demanded shift stands in the plan: a day that asks for more
        // shifts than there are groups leaves the surplus out.
        const long unplaced = CountUnplacedShifts(*SBP, *AZP);
        if (unplaced == 0) {
            Message("Arbeitszeitplan generiert", "Ein Arbeitszeitplan konnte vollständig generiert werden.");
        } else {
            std::string text = "Ein Arbeitszeitplan konnte nur teilweise generiert werden: " +
                               (unplaced == 1 ? std::string("1 im Schichtbedarfsplan geforderte Schicht ist")
                                              : std::to_string(unplaced) + " im Schichtbedarfsplan geforderte Schichten sind") +
                               " nicht eingeplant.";
            // Example: when a day asks for 6 shifts and the plan has 4 groups, this extra sentence
            // explains the gap. When groups suffice it is left out.
            if (info.MAXSCHICHTEN > AZP->CountGroups())
                text += "||An einem Tag sind bis zu " + std::to_string(info.MAXSCHICHTEN) +
                        " Schichten gefordert, der Arbeitszeitplan hat aber nur " + std::to_string(AZP->CountGroups()) +
                        " Schichtgruppen.";
            Message("Arbeitszeitplan teilweise generiert", text);
        }
        if (StoreEditStep(AZP->GetSavable()))
            OnAZPChanged();
    } else {
        // After a failed run the planner's plan is put back; no step is stored and no notice
        // follows.
        AZP->CopyFrom(previous);
        Message("kein Arbeitszeitplan generiert", "Es konnte kein Arbeitszeitplan generiert werden.");
    }
}

void CArbeitsblatt::StoreGeneratedSteps()
{
    // Save is called for each of the three parts in turn, and each part's notice follows even when
    // its save failed. A single message then reports any failure; nothing is rolled back here.
    bool failed = AZP->GetSavable().Save() != STORE_DONE;
    OnAZPChanged();
    failed |= SBP->GetSavable().Save() != STORE_DONE;
    OnSBPChanged(false);
    failed |= SCHICHTEN->GetSavable().Save() != STORE_DONE;
    OnSchichttypenChanged();
    if (failed)
        MessageShow({.text = "Die generierten Pläne konnten nicht vollständig in der Arbeitskopie gespeichert werden. "
                     "Prüfen Sie, ob auf dem Datenträger noch Platz ist, und speichern Sie das Projekt.",
                     .caption = "Fehler beim Speichern",
                     .icon = MessageIcon::Hand});
}

void CArbeitsblatt::GenerateSBP()
{
    // Checked before the confirmation and the wizard, so an empty demand never reaches the
    // generator.
    if (AKB->Count() == 0) {
        MessageNoDemand();
        return;
    }
    // Replacing an SBP that has rows also clears the AZP's cells and starts from no shift types,
    // as the confirmation below warns.
    const bool replace = SBP->CountRows() > 0;
    if (replace) {
        const int answer = Message("Vorhandene Einträge werden überschrieben.",
                                   "Der aktuelle Schichtbedarfsplan enthält bereits Einträge. Erneutes Generieren führt "
                                   "zu einer Löschung der vorhandenen Einträge im Schichtbedarfsplan und "
                                   "Arbeitszeitplan sowie der Schichttypen!||Tipp: Sichern Sie die Daten durch "
                                   "Duplizieren des Arbeitszeitblattes.",
                                   "Fortfahren|Abbrechen");
        if (answer != 1)
            return;
    }
    CSBPGenerator generator;
    generator.GroupStrength(SCHICHTGRUPPENSTAERKE);
    SBWizard(generator, DEFINITIONSMANAGER.get());
    if (LastResponse != RESPONSE_COMPLETED)
        return;
    // The generator works on a scratch plan with scratch shift types: the worksheet's parts are
    // replaced only when a plan came out, so a cancelled or failed run leaves them as they were.
    // A replaced plan starts from no shift types; otherwise the present ones are reused.
    CSchichttypen types;
    // Without a replacement, the generator starts from a copy of the present shift types.
    if (!replace)
        types.CopyFrom(*SCHICHTEN);
    CSBPData plan;
    // The scratch plan uses the scratch types and takes the current SBP's reference frame before
    // syncing.
    plan.SetSchichttypen(&types);
    plan.SetBezugsrahmen(SBP->GetBezugsrahmen());
    plan.SyncSchichttypen();
    const SBPDefinitionen defs = SBPDefinitionenOf(*DEFINITIONSMANAGER);
    const uint8_t result = generator.Run(*AKB, plan, defs);
    const std::string advice = " Versuchen Sie das Zeitraster zu verlängern (z.B. auf 1 Stunde), um zu einer "
                               "verwertbaren Lösung zu gelangen, oder setzen Sie die Personen pro Schichtgruppe herab.";
    // Checked in this order: cancelled, then no usable result, then no demand found. Each case
    // returns before any part of the worksheet is touched.
    if (generator.Cancelled()) {
        Message("Generierung abgebrochen",
                "Die Generierung des Schichtbedarfsplans wurde abgebrochen. Schichtbedarfsplan, Arbeitszeitplan und "
                "Schichttypen sind unverändert.");
        return;
    }
    if (result != SBP_KOMPLETT && result != SBP_TEILWEISE) {
        Message("kein Schichtbedarfsplan generiert", "Es konnte kein Schichtbedarfsplan generiert werden." + advice);
        return;
    }
    if (!generator.DemandFound()) {
        MessageNoDemand();
        return;
    }
    if (replace) {
        // Every cell of the working-time plan is cleared; its groups stay.
        const uint16_t groups = AZP->CountGroups();
        AZP->SetGroupCount(0);
        AZP->SetGroupCount(groups);
    }
    // The types are copied before the plan, which refers to them.
    SCHICHTEN->CopyFrom(types);
    SBP->CopyFrom(plan);
    SetSchichtgruppenstaerke(generator.GroupStrength(0, true), false);
    if (result == SBP_KOMPLETT)
        Message("Schichtbedarfsplan generiert", "Ein Schichtbedarfsplan konnte vollständig generiert werden.");
    else
        Message("kein Schichtbedarfsplan generiert",
                "Ein Schichtbedarfsplan konnte nur teilweise generiert werden." + advice);
    // The three parts replaced here are saved and announced together.
    StoreGeneratedSteps();
}
