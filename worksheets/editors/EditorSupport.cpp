/*
 * Helpers the plan editors share for their grids, context menus, keys and number input. A context
 * menu takes three steps: PointAtMenuCell moves the list's cursor to the clicked cell,
 * EditMenuText builds the six items from the editor's enabled actions, and RunEditMenuItem carries
 * out the chosen one. SelectionOrCursor and PasteTarget turn the list's selection into the cells
 * an edit acts on. The message helpers show notices with one OK button or the default buttons.
 */
#include "worksheets/editors/EditorSupport.h"

#include "core/store/Savable.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Window.h"
#include "platform/values/Locale.h"
#include "platform/values/Picture.h"
#include "worksheets/editors/StdEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>

std::string EditMenuText(IStdEdit& editor, bool hit, bool change)
{
    // A "~" before an item marks it off, as the item lambda does for a disabled action. Without a
    // hit cell, every item is off.
    if (!hit)
        return "~Ausschneiden|~Kopieren|~Einfügen|-|~Neu|~Ändern|~Löschen|-|";
    auto item = [](bool on, const char* text) { return std::string(on ? "" : "~") + text; };
    return item(editor.IsEnabled(STDEDIT_CUT), "Ausschneiden|") + item(editor.IsEnabled(STDEDIT_COPY), "Kopieren|") +
           item(editor.IsEnabled(STDEDIT_PASTE), "Einfügen|-|") + item(editor.IsEnabled(STDEDIT_INSERT), "Neu|") +
           item(change, "Ändern|") + item(editor.IsEnabled(STDEDIT_DELETE), "Löschen|-|");
}

SpreadsheetSelection SelectionOrCursor(CSpreadsheet& grid)
{
    grid.SetCursor();
    if (grid.HasSelection())
        return grid.GetSelection();
    // Without a selection, the cursor's cell alone is the range.
    return {grid.GetCursor(), grid.GetCursor()};
}

SpreadsheetSelection PasteTarget(CSpreadsheet& grid, int32_t width, size_t rows, int32_t days, int32_t planRows)
{
    grid.SetCursor();
    SpreadsheetSelection s = grid.GetSelection();
    if (!grid.HasSelection())
        s = {grid.GetCursor(), {INT_MAX, INT_MAX}};
    // Summed in 64 bits, so START plus the clipboard size cannot overflow; the INT_MAX ends lose
    // to any other limit.
    const int64_t lastDay = std::min<int64_t>({s.ENDE.SPALTE, int64_t(s.START.SPALTE) + width - 1, days});
    const int64_t lastRow = std::min<int64_t>({s.ENDE.ZEILE, int64_t(s.START.ZEILE) + int64_t(rows) - 1, planRows});
    s.ENDE = {int32_t(lastDay), int32_t(lastRow)};
    return s;
}

MenuCell PointAtMenuCell(CSpreadsheet& grid, int64_t firstColumn)
{
    const int w = grid.ListWindow();
    const int feq = grid.FEQ;
    MenuCell cell;
    cell.row = PropertyGet(w, feq, Prop::ListMouseDownRow, 0).Int();
    cell.column = PropertyGet(w, feq, Prop::ListMouseDownColumn, 0).Int();
    // A row of 0 or less leaves the selection as it was; a column before firstColumn, such as a
    // head column, leaves the column.
    if (cell.row > 0)
        PropertySet(w, feq, Prop::Selected, PropValue(static_cast<long long>(cell.row)), 0);
    if (cell.column >= firstColumn)
        PropertySet(w, feq, Prop::Column, PropValue(static_cast<long long>(cell.column)), 0);
    grid.SetCursor();
    grid.Refresh();
    cell.hit = cell.row > 0 && cell.column >= firstColumn;
    return cell;
}

bool RunEditMenuItem(int item, IStdEdit& editor, const std::function<void()>& stored,
                     const std::function<void()>& change)
{
    // Cases 1 to 6 follow the six items of EditMenuText in order: "Neu" is Edit(1) and "Löschen"
    // Edit(3). Only cut and paste call `stored` afterwards.
    switch (item) {
    case 1:
        editor.Cut();
        stored();
        return true;
    case 2: editor.Copy(); return true;
    case 3:
        editor.Paste();
        stored();
        return true;
    case 4: editor.Edit(1); return true;
    case 5: change(); return true;
    case 6: editor.Edit(3); return true;
    default: return false;
    }
}

bool MoveColumnByKey(CSpreadsheet& grid, int key, int64_t step, int64_t first, int64_t last)
{
    const int w = grid.ListWindow();
    const int feq = grid.FEQ;
    const int64_t column = PropertyGet(w, feq, Prop::Column, 0).Int();
    auto moveTo = [&](int64_t c) {
        PropertySet(w, feq, Prop::Column, PropValue(static_cast<long long>(c)), 0);
        grid.SetCursor();
        grid.Refresh();
    };
    // A handled key returns true even when no move is possible, so Tab on the last column is still
    // consumed.
    switch (key) {
    case Key::TAB:
        if (PropertyGet(w, feq, Prop::ColumnExists, int(column + step)).Int())
            moveTo(column + step);
        return true;
    case Key::SHIFT_TAB:
        if (column - step >= first)
            moveTo(column - step);
        return true;
    case Key::HOME:
    case Key::SHIFT | Key::HOME: moveTo(first); return true;
    case Key::END:
    case Key::SHIFT | Key::END: moveTo(last); return true;
    default: return false;
    }
}

void AlertListKeys(int feq, std::initializer_list<int> keys, bool digits, bool letters)
{
    for (int k : keys)
        ControlAlert(feq, k);
    // Digits are alerted on both the main row and the keypad, letters with and without Shift.
    if (digits)
        for (int d = 0; d <= 9; ++d) {
            ControlAlert(feq, Key::Digit(d));
            ControlAlert(feq, Key::Keypad(d));
        }
    if (letters)
        for (char c = 'A'; c <= 'Z'; ++c) {
            ControlAlert(feq, Key::Letter(c));
            ControlAlert(feq, Key::SHIFT | Key::Letter(c));
        }
}

std::string StartText(int keyCode)
{
    const int base = Key::Base(keyCode);
    // Keys held with Ctrl or Alt start no text.
    if (keyCode & (Key::CTRL | Key::ALT))
        return {};
    if (base >= Key::DIGIT_0 && base <= Key::DIGIT_0 + 9)
        return std::string(1, char('0' + base - Key::DIGIT_0));
    if (base >= Key::KEYPAD_0 && base <= Key::KEYPAD_0 + 9)
        return std::string(1, char('0' + base - Key::KEYPAD_0));
    // Letters come out upper case.
    if (base >= Key::LETTER_A && base <= Key::LETTER_A + 25)
        return std::string(1, char('A' + base - Key::LETTER_A));
    return {};
}

bool ParseHeadCount(const std::string& text, uint8_t& count, const std::string& caption)
{
    // The picture leaves room for more digits than a byte holds, so that a number above 255 is
    // refused as too large instead of being cut to its last digits.
    const PictureInput in = ParsePicture(text, "@n6");
    std::string message = in.message;
    // Checked in order: fraction, negative, above 255. A failed parse keeps the parser's message,
    // and a generic one fills in when that is empty.
    if (in.ok && in.number != std::floor(in.number))
        message = LocaleMessage("Zahl.NurGanze");
    else if (in.ok && in.number < 0)
        message = LocaleMessage("Zahl.Negativ");
    else if (in.ok && in.number > 255)
        message = LocaleMessage("Zahl.ZuGross", {text});
    else if (in.ok) {
        count = uint8_t(in.number);
        return true;
    }
    if (message.empty())
        message = LocaleMessage("Zahl.Ungueltig", {text});
    ShowInfo(message, caption, MessageIcon::Exclamation);
    return false;
}

void ShowInfo(const std::string& text, const std::string& caption, MessageIcon icon)
{
    MessageRequest m;
    m.text = text;
    m.caption = caption;
    m.icon = icon;
    m.buttonBits = BUTTON_OK;
    MessageShow(m);
}

void SaveAfterNewPeriod(ISavable& part, const std::string& partName)
{
    // Only a failed save shows a message.
    if (part.Save() == STORE_DONE)
        return;
    MessageRequest m;
    m.text = partName + " konnte nach der Änderung des Bezugsrahmens nicht gespeichert werden.";
    m.caption = "Bezugsrahmen ändern";
    m.icon = MessageIcon::Exclamation;
    MessageShow(m);
}

void StyleCellEditor(int feq, int selectedText, int selectedFill)
{
    // The cell editor takes the grid's Tahoma 8 list font on white, with the caller's selection
    // colours.
    PropertySet(feq, Prop::FontName, PropValue("Tahoma"));
    PropertySet(feq, Prop::FontSize, PropValue(8));
    PropertySet(feq, Prop::Color, PropValue(0xFFFFFF));
    PropertySet(feq, Prop::SelectedColor, PropValue(selectedText));
    PropertySet(feq, Prop::SelectedFillColor, PropValue(selectedFill));
}
