/*
 * Edits the entries of a flex plan through its list. The list's alert keys, double click and
 * context menu all lead to Edit, which either opens the entry dialog to insert or change an entry,
 * or deletes the selected row. After each accepted change the plan is sorted and the changed entry
 * is found again by date and begin and selected. One undo step is then stored, with the
 * worksheet's flex notice as its callback. The grid holds the violations per row, and the context
 * menu shows them. Bind must run first: until then the methods that check Bound do nothing or
 * return 0, false or 2.
 */
#include "worksheets/flex/FlexAZEditor.h"

#include "core/controls/PopupMenu.h"
#include "core/store/Savable.h"
#include "platform/fw/FwWindow.h"
#include "platform/ui/Events.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Date.h"
#include "plans/FlexAZ.h"
#include "worksheets/editors/EditorSupport.h"
#include "worksheets/flex/FlexzeitDialog.h"

#include <algorithm>

void CFlexAZEditor::Bind(IEditorOwner& owner, int feq, CFlexAZ& plan, int window)
{
    // Attach sets the binding, so Bound can hold only from here on.
    Attach(owner, plan);
    GRID->SetupFormat(feq, plan, window);
    // The alert keys belong to `window`, so it is made the target for the call. The previous
    // target is restored afterwards.
    const int before = WindowSetTarget(window);
    AlertListKeys(feq, {Key::MOUSE_LEFT2, Key::ENTER, Key::DELETE, Key::INSERT, Key::MOUSE_RIGHT, Key::HOME, Key::END},
                  false);
    WindowSetTarget(before);
    // A plan that is not empty starts with its first row selected. An empty plan leaves the
    // selection alone.
    if (plan.Count() > 0)
        GRID->Select(1);
}

long CFlexAZEditor::Selected() const
{
    if (!Bound())
        return 0;
    const int64_t row = GRID->Selected();
    // A list selection outside 1..Count, for example one left over after rows went away, counts as
    // no entry.
    return row >= 1 && row <= PLAN->Count() ? long(row) : 0;
}

// ---- IStdEdit -----------------------------------------------------------------------------------

void CFlexAZEditor::Insert() { Edit(1); }

void CFlexAZEditor::Delete() { Edit(3); }

bool CFlexAZEditor::IsEnabled(uint8_t action)
{
    if (!Bound())
        return false;
    switch (action) {
    case STDEDIT_INSERT: return true;
    // Every other action, change included, is reported as disabled.
    case STDEDIT_DELETE: return PLAN->Count() > 0;
    default: return false;
    }
}

uint8_t CFlexAZEditor::Edit(uint8_t request)
{
    // 2 is the "nothing changed" result, the same as for a cancelled dialog or an unknown request.
    if (!Bound())
        return 2;
    switch (request) {
    case 1: return InsertEntry();
    case 2: return ChangeEntry(Selected());
    case 3: return DeleteEntry(Selected());
    default: return 2;
    }
}

uint8_t CFlexAZEditor::InsertEntry()
{
    CFlexSchicht entry;
    entry.Clear();
    // The new entry is prefilled. With three entries it copies entry 3 and moves its date one day
    // on.
    if (PLAN->Count() > 0) {
        // The next day, as the last entry was.
        PLAN->getByIndex(PLAN->Count(), entry);
        entry.DATUM += 1;
    } else {
        // In an empty plan the new entry is a normal entry for today, and all five breaks are
        // marked paid.
        entry.ART = ART_NORMAL;
        entry.DATUM = int32_t(DateToday());
        for (int n = 1; n <= 5; ++n)
            entry.PAUSEN[size_t(n - 1)].BEZAHLT = 1;
    }
    // 0 means no entry is excluded, so the dialog checks the new entry for overlap against every
    // entry.
    PLAN->SKIPINCHECK = 0;
    if (UpdateFlexzeit(*PLAN, entry) != RESPONSE_COMPLETED)
        return 2;
    PLAN->Add(entry);
    Reposition(entry.DATUM, entry.TERMIN.BEGINN);
    return 1;
}

uint8_t CFlexAZEditor::ChangeEntry(long n)
{
    CFlexSchicht entry;
    entry.Clear();
    if (!PLAN->getByIndex(n, entry))
        return 2;
    // The entry being edited is excluded from the overlap check, so its own old times don't count
    // as an overlap.
    PLAN->SKIPINCHECK = int32_t(n);
    const int response = UpdateFlexzeit(*PLAN, entry);
    // This is reset before the response is tested, so a cancel does not leave the exclusion in
    // place.
    PLAN->SKIPINCHECK = 0;
    if (response != RESPONSE_COMPLETED)
        return 2;
    PLAN->Put(n, entry);
    Reposition(entry.DATUM, entry.TERMIN.BEGINN);
    return 1;
}

uint8_t CFlexAZEditor::DeleteEntry(long n)
{
    // A failed delete (for example with no selection) stores nothing.
    if (!PLAN->Delete(n))
        return 2;
    // The entry before the deleted one (at least the first) becomes current.
    const long current = std::max(1L, n - 1);
    // Deleting entry 5 selects 4, and deleting entry 1 selects the new first entry. When nothing
    // is left, the selection is cleared with 0.
    GRID->Select(PLAN->Count() > 0 ? current : 0);
    StoreOwnEdit(GRID.get(), *ARBEITSBLATT, PLAN->GetSavable(), [this] { ARBEITSBLATT->OnFlexChanged(); });
    return 1;
}

void CFlexAZEditor::Reposition(int32_t date, uint32_t begin)
{
    // Add and Put may leave the entry out of date order. After sorting, its index is looked up
    // again by date and begin.
    PLAN->Sort();
    const long n = PLAN->Find(date, begin);
    GRID->Select(n);
    StoreOwnEdit(GRID.get(), *ARBEITSBLATT, PLAN->GetSavable(), [this] { ARBEITSBLATT->OnFlexChanged(); });
}

// ---- events -------------------------------------------------------------------------------------

uint8_t CFlexAZEditor::OnEvent(int event)
{
    // Events of other controls are left to the window.
    if (!Bound() || EventControl() != GRID->FEQ)
        return 0;
    if (event == EVENT_NEW_SELECTION) {
        // Moving the selection onto an entry tells the worksheet that entry's date. A row without
        // an entry does nothing.
        if (const QFLEXAZ* e = PLAN->Entry(Selected()))
            ARBEITSBLATT->SyncFlexDate(e->DATUM);
        return 0;
    }
    if (event != EVENT_ALERT_KEY)
        return 0;
    switch (EventKeyCode()) {
    case Key::MOUSE_LEFT2:
        // A double click on no entry inserts, and a double click on an entry changes it.
        Edit(Selected() > 0 ? 2 : 1);
        break;
    case Key::ENTER: Edit(2); break;
    case Key::INSERT: Edit(1); break;
    case Key::DELETE: Edit(3); break;
    case Key::MOUSE_RIGHT: ContextMenu(); break;
    default: break;
    }
    // 0 is returned in every case, including after an edit.
    return 0;
}

void CFlexAZEditor::ContextMenu()
{
    const int w = GRID->ListWindow();
    const int feq = GRID->FEQ;
    // The row under the right click becomes the selection first, so the menu acts on that row. A
    // click below the last row keeps the old selection.
    const int64_t row = PropertyGet(w, feq, Prop::ListMouseDownRow, 0).Int();
    if (row >= 1 && row <= PLAN->Count())
        GRID->Select(row);
    const long n = Selected();
    // hit needs both a row under the mouse and a valid selection.
    const bool hit = row >= 1 && n > 0;
    const CVerstossliste* list = GRID->Violations(n);
    const bool violated = hit && list && list->Count() > 0;
    // The bracketed prefix is the item's icon, which the popup menu leaves out.
    const std::string text =
        EditMenuText(*this, hit, hit) + (violated ? "" : "~") + "[2(~exclamation.ico)]Bewertungsinfo";
    switch (PopupMenu(text)) {
    // Results 4 to 6 are taken as insert, change and delete. Result 7 is the Bewertungsinfo item.
    case 4: Edit(1); break;
    case 5: Edit(2); break;
    case 6: Edit(3); break;
    case 7: {
        MessageRequest m;
        m.text = "Die Arbeitszeit an diesem Tag verstösst in folgenden Punkten gegen gesetzliche Bestimmungen bzw. "
                 "arbeitswissenschaftliche Empfehlungen: ||" +
                 (list ? list->FormatText() : std::string());
        m.caption = "Diese Arbeitszeit ist nicht erlaubt";
        m.icon = MessageIcon::Exclamation;
        m.buttonBits = BUTTON_OK;
        MessageShow(m);
        break;
    }
    default: break;
    }
}

// ---- the rest of the worksheet's operations ------------------------------------------------------

ISavable& CFlexAZEditor::GetSavable() { return PLAN->GetSavable(); }

void CFlexAZEditor::SetDarstellung(int mode)
{
    if (Bound())
        GRID->SetDarstellung(mode);
}


void CFlexAZEditor::ShowDate(int32_t date)
{
    if (!Bound())
        return;
    // FindDate returning 0 leaves the selection as it was.
    if (const long n = PLAN->FindDate(date)) {
        GRID->Select(n);
        GRID->Refresh();
    }
}

void CFlexAZEditor::Evaluate()
{
    // This checks GRID rather than Bound, so an unbound editor with a grid still re-evaluates. It
    // refreshes the list only when bound.
    if (!GRID)
        return;
    GRID->Evaluate();
    if (Bound())
        GRID->Refresh();
}

void CFlexAZEditor::SetChecker(CKriterienChecker& checker)
{
    if (Bound())
        GRID->SetChecker(checker);
}

void CFlexAZEditor::ClearChecker()
{
    if (Bound())
        GRID->ClearChecker();
}
