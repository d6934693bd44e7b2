/*
 * Implements the shift demand editor. OnEvent receives the list's alert keys and turns a double
 * click, Enter, Delete, typed digits and a right click into calls to Edit and ContextMenu. Edit
 * writes one typed count into the current cell, or into every cell of the selection, through an
 * in-place field. Copy, Paste and Delete work on the cells that SelectionOrCursor or PasteTarget
 * return, and read and write counts through the plan. Edits of its own end in Stored, which makes
 * them one undo step through the worksheet. The remaining methods pass the period, display mode
 * and evaluation on to the grid.
 */
#include "worksheets/editors/SBPEditor.h"

#include "assessment/shifttypes/SchichttypDialoge.h"
#include "assessment/evaluation/Verstossliste.h"
#include "core/frame/Frame.h"
#include "core/controls/PopupMenu.h"
#include "core/store/Savable.h"
#include "platform/fw/FwEdit.h"
#include "platform/fw/FwWindow.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "plans/Schichttypen.h"
#include "worksheets/ArbeitsblattDialogs.h"
#include "worksheets/editors/EditorSupport.h"
#include "worksheets/editors/GridCellEditor.h"

#include <algorithm>
#include <climits>

// The in-place count field. Left and Right leave it only when a digit started the edit.
class CSBPEditInPlace : public CGridCellEditor<FwEditInPlace> {
public:
    // When a digit started the edit, Left and Right leave the cell. When the field opened with the
    // old count, the arrows are not alerted and stay with the field.
    explicit CSBPEditInPlace(bool arrowsLeave) : CGridCellEditor(0, 0xFFFFFF, arrowsLeave) { PICTURE = "@S10"; }
};

SBPClipboard& CSBPEditor::Clipboard()
{
    // A function-local static, made on first use. It is the one clipboard for every shift demand
    // editor of the run.
    static SBPClipboard clip;
    return clip;
}

void CSBPEditor::Init(IEditorOwner& owner, CSBPData& plan, int feq)
{
    Attach(owner, plan);
    GRID->SetFormat(feq, plan);
    // The true also reports digits, so typing one starts an edit through OnEvent's default branch;
    // letters are not registered.
    AlertListKeys(feq,
                  {Key::MOUSE_LEFT2, Key::ENTER, Key::DELETE, Key::MOUSE_RIGHT, Key::TAB, Key::SHIFT_TAB, Key::HOME,
                   Key::END, Key::SHIFT | Key::HOME, Key::SHIFT | Key::END},
                  true);
}

void CSBPEditor::Stored()
{
    // The worksheet's notice runs only when it has stored the step.
    StoreOwnEdit(GRID.get(), *ARBEITSBLATT, PLAN->GetSavable(), [this] { ARBEITSBLATT->OnSBPChanged(false); });
}

// ---- IStdEdit --------------------------------------------------------------------------------

void CSBPEditor::Copy()
{
    if (!Bound())
        return;
    // The previous content goes even if every row below is skipped.
    ClearClipboard();
    const SpreadsheetSelection s = SelectionOrCursor(*GRID);
    SBPClipboard& clip = Clipboard();
    // The number of days copied, capped at kPlanDays. For example, a selection over columns 3 to 9
    // gives 7.
    clip.WIDTH = std::min<int32_t>(s.ENDE.SPALTE - s.START.SPALTE + 1, int32_t(kPlanDays));
    for (int32_t row = s.START.ZEILE; row <= s.ENDE.ZEILE; ++row) {
        const QSBP* r = PLAN->GetRow(uint32_t(row));
        // A row the plan cannot give is skipped, so the clipboard can hold fewer rows than were
        // selected.
        if (!r)
            continue;
        QSBP copy = *r;
        // Counts are zeroed first so that days past WIDTH carry nothing. Day k of the copy is
        // column START+k of the plan.
        copy.ANZAHL = {};
        for (int32_t k = 0; k < clip.WIDTH; ++k)
            copy.ANZAHL[size_t(k)] = PLAN->GetCount(uint32_t(s.START.SPALTE + k), uint32_t(row));
        clip.ROWS.push_back(copy);
    }
}

void CSBPEditor::Paste()
{
    const SBPClipboard& clip = Clipboard();
    if (!Bound() || clip.ROWS.empty())
        return;
    // PasteTarget keeps the region within the clipboard and the plan. When nothing fits, its end
    // lies before its start and the loops below do not run.
    const SpreadsheetSelection s =
        PasteTarget(*GRID, clip.WIDTH, clip.ROWS.size(), PLAN->CountDays(), PLAN->CountRows());
    // Counts go by position, whatever the shift type of the target row.
    for (int32_t row = s.START.ZEILE; row <= s.ENDE.ZEILE; ++row) {
        // Clipboard row 0 goes to the target's first row. For example, a target starting at row 4
        // takes ROWS[1] into row 5.
        const QSBP& from = clip.ROWS[size_t(row - s.START.ZEILE)];
        const uint32_t id = PLAN->GetRowSysId(uint32_t(row));
        for (int32_t day = s.START.SPALTE; day <= s.ENDE.SPALTE; ++day)
            PLAN->SetCount(uint32_t(day), id, from.ANZAHL[size_t(day - s.START.SPALTE)]);
    }
    // Paste stores no undo step itself; the menu's paste item is followed by Stored.
    GRID->SetSelection({});
    GRID->Refresh();
}

void CSBPEditor::Delete()
{
    if (!Bound())
        return;
    // Sets the counts of the selection, or of the cursor's cell, to 0. Storing is left to the
    // caller, as Edit(3) does.
    const SpreadsheetSelection s = SelectionOrCursor(*GRID);
    for (int32_t row = s.START.ZEILE; row <= s.ENDE.ZEILE; ++row)
        for (int32_t day = s.START.SPALTE; day <= s.ENDE.SPALTE; ++day)
            PLAN->SetCount(uint32_t(day), PLAN->GetRowSysId(uint32_t(row)), 0);
    GRID->Refresh();
}

bool CSBPEditor::IsEnabled(uint8_t action)
{
    // With no plan bound, every action is off.
    if (!PLAN)
        return false;
    switch (action) {
    case STDEDIT_CUT:
    case STDEDIT_COPY:
    // Insert ("Neu") and any other action stay off.
    case STDEDIT_DELETE: return PLAN->CountRows() > 0;
    case STDEDIT_PASTE: return !Clipboard().ROWS.empty() && PLAN->CountRows() > 0;
    default: return false;
    }
}

void CSBPEditor::ClearClipboard() { Clipboard().Clear(); }

uint8_t CSBPEditor::Edit(uint8_t request)
{
    // The start key is taken before any check, so a refused edit does not leave it for the next
    // one.
    const int key = TakeStartKey();
    if (!Bound())
        return 2;
    const int32_t day = GRID->CurrentColumn();
    const int32_t row = GRID->CurrentRow();
    // Only a day cell of an existing row is edited. With no rows, every edit is refused here.
    if (day < 1 || day > PLAN->CountDays() || row < 1 || row > PLAN->CountRows())
        return 2;
    GRID->SetCursor();
    uint8_t result = 2;
    if (request == 3) {
        Delete();
        result = 1;
    } else if (request == 2) {
        const uint8_t old = PLAN->GetCount(uint32_t(day), uint32_t(row));
        // A typed digit is the starting text; without one, the field opens with the old count.
        std::string text = StartText(key);
        if (text.empty())
            text = std::to_string(old);
        CSBPEditInPlace editor(key != 0);
        // One check of the typed text for the whole selection, while the editor is open, so that a
        // refused count can be put right before any cell is written.
        auto check = [](const PropValue& v) {
            uint8_t count = 0;
            return ParseHeadCount(v.Str(), count, "Schichtbedarf");
        };
        // Anything but a completed edit changes nothing.
        if (GRID->EditCell(editor, UseVar(text), check) != EDITCELL_COMPLETED)
            return 2;
        uint8_t count = 0;
        // The check above only validated the text; here it is read again for the value itself.
        if (!ParseHeadCount(text, count, "Schichtbedarf"))
            return 2;
        const bool selection = GRID->HasSelection();
        // An unchanged count in a single cell makes no undo step. With a selection, the count is
        // written to every cell even if the current one already had it.
        if (count == old && !selection)
            return 2;
        SpreadsheetSelection s = GRID->GetSelection();
        if (!selection)
            s = {{day, row}, {day, row}};
        for (int32_t r = s.START.ZEILE; r <= s.ENDE.ZEILE; ++r)
            for (int32_t d = s.START.SPALTE; d <= s.ENDE.SPALTE; ++d)
                PLAN->SetCount(uint32_t(d), PLAN->GetRowSysId(uint32_t(r)), count);
        result = 1;
    }
    // A cleared region and a written count each become one undo step here.
    if (result == 1)
        Stored();
    return result;
}

// ---- events ----------------------------------------------------------------------------------

uint8_t CSBPEditor::OnEvent(int event)
{
    // Returns 0 unless the event is an alert key of the bound list; while bound, the grid has
    // already taken the event.
    const int key = TakeAlertKey(event);
    if (!key)
        return 0;
    // The column keys just below run from list column 2 to weeks × kColumnsPerWeek + 1, the last
    // week's last column. CurrentColumn later moves the cursor off a filler.
    const int w = GRID->ListWindow();
    const int feq = GRID->FEQ;
    // Column 1 holds the shift types' names; a day is one list column.
    if (MoveColumnByKey(*GRID, key, 1, 2, int64_t(PLAN->GetBezugsrahmen()) * CSBPGrid::kColumnsPerWeek + 1))
        return 0;
    switch (key) {
    case Key::MOUSE_LEFT2: {
        // The clicked cell is checked, but Edit works on the list's current cell. A click off the
        // days or below the rows (the name column, a filler) opens the shift types dialog instead.
        const int32_t day = CSBPGrid::DayOfColumn(int32_t(PropertyGet(w, feq, Prop::ListMouseDownColumn, 0).Int()));
        const int64_t row = PropertyGet(w, feq, Prop::ListMouseDownRow, 0).Int();
        if (day >= 1 && day <= PLAN->CountDays() && row >= 1 && row <= PLAN->CountRows())
            Edit(2);
        else
            ARBEITSBLATT->EditSchichttypen();
        break;
    }
    case Key::ENTER: Edit(2); break;
    case Key::DELETE: Edit(3); break;
    case Key::MOUSE_RIGHT: ContextMenu(); break;
    default:
        // Apart from the keys handled above, only digits are registered, so only they can start an
        // edit here.
        EditByTypedKey(key);
        break;
    }
    return 0;
}

void CSBPEditor::ContextMenu()
{
    // The clicked cell becomes the current one, so the edit items act on it. With no cell hit, the
    // six edit items are off.
    const MenuCell cell = PointAtMenuCell(*GRID, 1);
    std::string text = EditMenuText(*this, cell.hit, IsEnabled(STDEDIT_DELETE));
    // Bewertungsinfo needs a clicked row and the global checker. The items after the six edit
    // items count on from 7, separators not counted: 7 Bewertungsinfo, through to 11 for
    // generating the demand.
    text += std::string(cell.row > 0 && GlobalSchichtChecker ? "" : "~") + "Bewertungsinfo|-|";
    text += "Schichttypen|Personen/Schichtgruppe|aus Arbeitszeitplan errechnen|aus Arbeitskräftebedarf generieren";
    const int item = PopupMenu(text);
    // Cut and paste are followed by Stored. "Ändern" runs Edit(2), which stores on its own.
    if (RunEditMenuItem(item, *this, [this] { Stored(); }, [this] { Edit(2); }))
        return;
    switch (item) {
    case 7: CheckShiftType(int32_t(cell.row)); break;
    case 8: ARBEITSBLATT->EditSchichttypen(); break;
    case 9: EditSchichtgruppenstaerke(); break;
    case 10: ARBEITSBLATT->ComputeSBPFromAZP(); break;
    case 11: ARBEITSBLATT->GenerateSBP(); break;
    default: break;
    }
}

void CSBPEditor::CheckShiftType(int32_t row)
{
    if (!GlobalSchichtChecker || !PLAN || !ARBEITSBLATT)
        return;
    // The row's own shift type, by its id: the rows need not stand in the order of the shift types.
    const CSchicht* shift = ARBEITSBLATT->GetSchichttypen().FindBySysId(PLAN->GetRowSysId(uint32_t(row)));
    if (!shift)
        return;
    CVerstossliste list;
    ARBEITSBLATT->GetChecker().CheckShiftType(*shift, 0x7F, list);
    if (list.Count() > 0)
        ShowInfo("Dieser Schichttyp verstößt in folgenden Punkten gegen gesetzliche Bestimmungen bzw. "
                 "arbeitswissenschaftliche Empfehlungen: ||" + list.FormatText(),
                 "Schicht ist nicht erlaubt");
    else
        ShowInfo("Dieser Schichttyp verstößt nicht gegen gesetzliche Bestimmungen bzw. arbeitswissenschaftliche "
                 "Empfehlungen.",
                 "Schicht ist in Ordnung");
    // The list is released on both paths, after its text has been shown.
    list.Release();
}

void CSBPEditor::EditSchichtgruppenstaerke()
{
    int32_t strength = ARBEITSBLATT->GetSchichtgruppenstaerke();
    // The dialog changes strength in place. Only a completed dialog is applied and stored as one
    // undo step.
    UpdateSchichtgruppenstaerke(strength);
    if (LastResponse != RESPONSE_COMPLETED)
        return;
    ARBEITSBLATT->SetSchichtgruppenstaerke(strength, false);
    Stored();
}

// ---- the rest of the worksheet's operations --------------------------------------------------

ISavable& CSBPEditor::GetSavable() { return PLAN->GetSavable(); }

// Day 1 while the grid is on no list.
int CSBPEditor::GetCurrentDay() const { return Shown() ? GRID->CurrentColumn() : 1; }

void CSBPEditor::SetBezugsrahmen(int32_t weeks)
{
    if (!PLAN)
        return;
    // Only a different period changes and saves the plan, clamped to 0..kPlanWeeks. While bound,
    // the format is rebuilt in any case.
    if (weeks != PLAN->GetBezugsrahmen()) {
        PLAN->SetBezugsrahmen(uint16_t(std::clamp<int32_t>(weeks, 0, kPlanWeeks)));
        SaveAfterNewPeriod(PLAN->GetSavable(), "Der Schichtbedarf");
    }
    if (Bound())
        GRID->BuildFormat();
}

void CSBPEditor::SetDarstellung(int mode)
{
    if (Bound())
        GRID->SetDarstellung(mode);
}

void CSBPEditor::AttachEvaluation(CSBPBewertung& evaluation)
{
    // The grid is made again if it was released, so the evaluation is kept for a later binding.
    // While bound, the grid also lays itself out again to draw its marks.
    CreateGrid();
    GRID->SBPBEWERTUNG = &evaluation;
    if (Bound())
        GRID->AttachEvaluation(evaluation);
}

void CSBPEditor::DetachEvaluation()
{
    // Unbound, only the pointer is dropped, as there is no list to lay out.
    if (Bound())
        GRID->DetachEvaluation();
    else if (GRID)
        GRID->SBPBEWERTUNG = nullptr;
}
