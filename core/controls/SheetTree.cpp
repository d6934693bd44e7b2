/*
 * Keeps a tree list in step with a sheet's tabs. The rows live in TREEQUEUE, and the list reads
 * them through the source made in Init, whose lambdas read the vector directly. Init must come
 * first; AddRoot and AddTab then build the rows. Refresh re-reads each tab's text, icon and
 * disabled or hidden state and copies the sheet's selected tab into the list. SelectTabOfRow then
 * carries the list's choice back to the sheet, as OnEvent does when the user picks a row.
 */
#include "core/controls/SheetTree.h"

#include "core/util/Utilities.h"
#include "platform/ui/Events.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Locale.h"

namespace {

// A row's text holds at most 40 characters; cut whole UTF-8 characters, never a byte of one.
std::string RowText(const std::string& text) { return std::string(Utf8Prefix(text, 40)); }

} // namespace

CSheetTree::CSheetTree() = default;
CSheetTree::~CSheetTree() = default;

void CSheetTree::Init(int list, int sheet)
{
    FEQ = list;
    SHEETFEQ = sheet;
    TREEQUEUE.clear();
    source_ = std::make_shared<FunctionListSource>(
        [this] { return static_cast<int64_t>(TREEQUEUE.size()); },
        [this](int64_t row, int field) -> std::string {
            // List rows are 1-based; a row outside the vector gives an empty value for every
            // field.
            if (row < 1 || row > static_cast<int64_t>(TREEQUEUE.size()))
                return {};
            const TreeRow& r = TREEQUEUE[static_cast<size_t>(row - 1)];
            switch (field) {
            case 1: return r.TABTEXT;
            case 2: return std::to_string(r.FORECOLOR);
            case 3: return std::to_string(r.BACKCOLOR);
            case 4: return std::to_string(r.FORESELECTED);
            case 5: return std::to_string(r.BACKSELECTED);
            case 6: return std::to_string(r.ICON);
            case 7: return std::to_string(r.LEVEL + 1);   // the list's tree levels start at 1
            default: return {};
            }
        });
    ListSetSource(FEQ, source_);
    PropertySet(SHEETFEQ, Prop::Wizard, 1);
    PropertySet(FEQ, Prop::TreeRootLines, 0);
    HASROOT = 0;
}

void CSheetTree::AddRoot(const std::string& text, const std::string& iconName, bool noIcon)
{
    HASROOT = 1;
    TreeRow row;
    row.TABTEXT = RowText(text);
    if (!noIcon)
        row.ICON = IconIndex(iconName);
    row.LEVEL = 0;
    // The root goes to the front, so it is always list row 1; Refresh and SelectTabOfRow rely on
    // this whenever HASROOT is set.
    TREEQUEUE.insert(TREEQUEUE.begin(), row);
    PropertySet(FEQ, Prop::TreeRootLines, 1);
}

void CSheetTree::AddTab(int tab, const std::string& iconName, bool noIcon, int32_t ordinal, bool countOrdinal)
{
    TreeRow row;
    if (tab)
        row.TABTEXT = RowText(PropertyGet(tab, Prop::Text).Str());
    if (!noIcon)
        row.ICON = IconIndex(iconName);
    row.LEVEL = 1;
    row.TABFEQ = tab;
    // With countOrdinal a root row counts too: with a root and two tabs already added, the next
    // tab gets ordinal 3.
    row.TABORDINAL = countOrdinal ? static_cast<int32_t>(TREEQUEUE.size()) : ordinal;
    TREEQUEUE.push_back(row);
}

int32_t CSheetTree::IconIndex(const std::string& name)
{
    PropertySet(FEQ, Prop::LineHeight, 11);
    // Names are compared clipped and upper-cased, so spellings that differ only in case share one
    // entry.
    const std::string key = LocaleUpper(Clip(name));
    // Entries are filled from 1 upward without gaps, so the first empty entry means the name is
    // new and takes that slot; with all 255 holding other names the result is 0, no icon.
    for (int i = 1; i <= kMaxIcons; ++i) {
        const PropValue value = PropertyGet(FEQ, Prop::IconList, i);
        const std::string entry = value.IsText() ? value.Str() : std::string();   // unset reads as 0
        if (entry.empty()) {
            PropertySet(FEQ, Prop::IconList, key, i);
            return i;
        }
        if (entry == key)
            return i;
    }
    return 0;
}

std::string CSheetTree::GetTabIcon(int tab)
{
    // Only the first row for the tab counts; a row without an icon gives an empty name.
    for (const TreeRow& row : TREEQUEUE) {
        if (row.TABFEQ != tab)
            continue;
        if (!row.ICON)
            return {};
        const PropValue value = PropertyGet(FEQ, Prop::IconList, row.ICON);
        return value.IsText() ? value.Str() : std::string();
    }
    return {};
}

void CSheetTree::Refresh(bool)
{
    // With a root, index 0 is the root, which has no tab to read.
    for (size_t i = HASROOT ? 1 : 0; i < TREEQUEUE.size(); ++i) {
        const int tab = TREEQUEUE[i].TABFEQ;
        if (!tab)
            continue;
        const std::string icon = GetTabIcon(tab);
        TreeRow& row = TREEQUEUE[i];   // GetTabIcon may be overridden; take the row afresh
        row.ICON = icon.empty() ? 0 : IconIndex(icon);
        const bool off = PropertyGet(tab, Prop::Disable).Bool() || PropertyGet(tab, Prop::Hide).Bool();
        row.FORECOLOR = off ? GREY : -1;
        row.TABTEXT = RowText(PropertyGet(tab, Prop::Text).Str());
    }
    const int64_t selectedTab = PropertyGet(SHEETFEQ, Prop::Selected).Int();
    // Vector index i is list row i + 1; the root has TABFEQ 0 and so never matches.
    for (size_t i = 0; i < TREEQUEUE.size(); ++i)
        if (TREEQUEUE[i].TABFEQ && TREEQUEUE[i].TABORDINAL == selectedTab) {
            PropertySet(FEQ, Prop::Selected, static_cast<int64_t>(i + 1));
            break;
        }
    PropertySet(FEQ, Prop::Disable, PropertyGet(SHEETFEQ, Prop::Disable).Bool());
    PropertySet(FEQ, Prop::Hide, PropertyGet(SHEETFEQ, Prop::Hide).Bool());
    ControlDisplay(FEQ);
    SelectTabOfRow();
}

int CSheetTree::OnEvent()
{
    if (FEQ && EventCurrent() == EVENT_NEW_SELECTION && EventControl() == FEQ)
        SelectTabOfRow();
    return LEVEL_BENIGN;
}

void CSheetTree::SelectTabOfRow()
{
    const int64_t count = static_cast<int64_t>(TREEQUEUE.size());
    if (count == 0)
        return;
    // Wrapping goes back to row 2, never to the root; with the root as the only row, row 1 is used
    // and then rejected below.
    const int64_t firstTab = HASROOT && count > 1 ? 2 : 1;
    int64_t start = PropertyGet(FEQ, Prop::Selected).Int();
    if (start < 1 || start > count)
        start = firstTab;
    int64_t row = start;
    // Bounded by the row count: with every row grey the loop would never meet its start again
    // when it began on the root.
    for (int64_t steps = 0; steps < count && Skipped(TREEQUEUE[static_cast<size_t>(row - 1)]); ++steps) {
        // Example: a root plus three tabs with row 4 grey; starting at 4, the next row is 2, which
        // is taken if it is not grey.
        row = row + 1 > count ? firstTab : row + 1;
        if (row == start)
            break;
    }
    PropertySet(FEQ, Prop::Selected, row);
    const TreeRow& chosen = TREEQUEUE[static_cast<size_t>(row - 1)];
    // When every candidate is grey or the root, the list keeps that row but the sheet's page stays
    // as it was.
    if (!chosen.TABFEQ || Skipped(chosen))
        return;
    // The event is posted only on a real change, so choosing the tab already shown raises no
    // new-selection event on the sheet.
    if (PropertyGet(SHEETFEQ, Prop::Selected).Int() != chosen.TABORDINAL) {
        PropertySet(SHEETFEQ, Prop::Selected, chosen.TABORDINAL);
        EventPost(EVENT_NEW_SELECTION, SHEETFEQ);
    }
}
