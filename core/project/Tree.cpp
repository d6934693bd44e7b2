/*
 * Lists the project tree's nodes in a list control and turns list events into requests on the
 * selected node. Refresh empties TREEENTRIES and lets the root node add its rows, each node
 * through AddEntry; Shown derives from the rows' signed levels which rows the list displays, and
 * TreeListSource reads through that mapping, so a list row and a TREEENTRIES row differ once a
 * node is collapsed. OnEvent maps an event to a request, checks it against the selected node and
 * carries it out through TakeRequest, which for a rename first runs an editor over the row.
 * Redisplay works only on the window's own thread and posts EventRefresh from any other. CIconList
 * numbers the icon names the rows use.
 */
#include "core/project/Tree.h"

#include "core/util/Utilities.h"
#include <algorithm>
#include <cstdlib>

#include "platform/fw/FwEdit.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Locale.h"
#include "platform/values/Windows1252.h"

namespace {
} // namespace

// The tree's shown rows as the list's source: the text, the icon index and the tree level.
class TreeListSource : public ListSource {
public:
    explicit TreeListSource(CTree& tree) : tree_(tree) {}
    int64_t RowCount() override { return tree_.ListRowCount(); }
    // The list row is first mapped to its TREEENTRIES row; a list row beyond the shown ones maps
    // to 0, and a missing row gives empty text for every field.
    std::string Field(int64_t row, int field) override
    {
        const CTree::EntryRow* r = tree_.Row(tree_.EntryOfListRow(row));
        if (!r)
            return {};
        switch (field) {
        case 1: return r->SCREENTEXT;
        case 2: return std::to_string(r->ICONNR);
        // The level goes out signed, so a collapsed node's row reaches the list negative.
        case 3: return std::to_string(r->LEVEL);
        default: return {};
        }
    }

private:
    CTree& tree_;
};

void CTreeStdBehaviour::TakeRequest(int request)
{
    // Only collapse and expand change the flag; every other request leaves EXPANDED as it was.
    if (request == TREE_COLLAPSE)
        EXPANDED = 0;
    else if (request == TREE_EXPAND)
        EXPANDED = 1;
}

void CIconList::Init()
{
    QueueFree(ICONS);
}

// Names are compared clipped and upper-cased, so "mini_tabelle_neu.ico" and "MINI_TABELLE_NEU.ICO"
// share one index; a new name is appended and its index is the new record count, e.g. 3 when two
// icons were there.
int32_t CIconList::GetIndex(const std::string& name)
{
    const std::string key = LocaleUpper(Clip(name));
    std::size_t pos = 0;
    if (QueueGet(ICONS, key, &IconRow::NAME, &pos))
        return static_cast<int32_t>(pos);
    QueueAdd(ICONS, IconRow{key});
    return static_cast<int32_t>(QueueRecords(ICONS));
}

// Icon i of the list gets name i, so an ICONNR from GetIndex is also the list's icon number; it
// runs on every redisplay, so icons added by a rebuild reach the list.
void CIconList::Apply(int listControl)
{
    for (int32_t i = 1; i <= Count(); ++i)
        PropertySet(listControl, Prop::IconList, NameAt(i), i);
}

void CIconList::Release()
{
    QueueFree(ICONS);
}

CTree::CTree()
{
    ICONLIST.Init();
}

CTree::~CTree()
{
    ICONLIST.Release();
}

// The window remembered here is the calling thread's target window; Redisplay compares its thread
// with the current one.
void CTree::Init(int listControl)
{
    TREECONTROL = listControl;
    window_ = WindowTarget();
    source_ = std::make_shared<TreeListSource>(*this);
    ListSetSource(TREECONTROL, source_);
    // These keys raise EVENT_ALERT_KEY on the list, which GetRequest turns into requests.
    for (int k : {Key::MOUSE_LEFT2, Key::ENTER, Key::INSERT, Key::DELETE, Key::CTRL_D, Key::SHIFT | Key::UP,
                  Key::SHIFT | Key::DOWN, Key::MOUSE_RIGHT, Key::F2, Key::SPACE, Key::RIGHT, Key::LEFT,
                  Key::KEYPAD_PLUS, Key::KEYPAD_MINUS})
        ControlAlert(TREECONTROL, k);
}

// Without any root ever given it returns before clearing anything; otherwise every row is dropped
// and rebuilt from level 1 down, then redisplayed.
void CTree::Refresh(ITreeEntry* root)
{
    if (root)
        root_ = root;
    if (!root_)
        return;
    QueueFree(TREEENTRIES);
    shownValid_ = false;
    root_->RefreshTree(1, *this);
    Redisplay();
}

// The cache is rebuilt only after a change has cleared shownValid_. Worked: levels 1, -2, 3, 3, 2
// show rows 1 and 2; row 2 is collapsed, so hiddenBelow is 2; rows 3 and 4 (depth 3) are skipped,
// and row 5 (depth 2, not below 2) is shown again, giving {1, 2, 5}.
const std::vector<int32_t>& CTree::Shown() const
{
    if (shownValid_)
        return shown_;
    shown_.clear();
    int32_t hiddenBelow = 0;   // depth of a collapsed node whose children are being passed over
    for (int32_t i = 1; i <= RowCount(); ++i) {
        const int32_t level = Row(i)->LEVEL;
        const int32_t depth = std::abs(level);
        if (hiddenBelow > 0 && depth > hiddenBelow)
            continue;
        // A shown row sets hiddenBelow anew: its own depth when it is collapsed, else 0, so a
        // collapsed node ends the hiding of an earlier one at its own depth.
        hiddenBelow = level < 0 ? depth : 0;
        shown_.push_back(i);
    }
    shownValid_ = true;
    return shown_;
}

int32_t CTree::ListRowCount() const { return static_cast<int32_t>(Shown().size()); }

int32_t CTree::EntryOfListRow(int64_t listRow) const
{
    const auto& shown = Shown();
    // List rows count from 1; 0 or one past the end gives 0.
    return listRow >= 1 && listRow <= static_cast<int64_t>(shown.size()) ? shown[static_cast<size_t>(listRow - 1)] : 0;
}

int64_t CTree::ListRowOfEntry(int32_t row) const
{
    const auto& shown = Shown();
    auto it = std::find(shown.begin(), shown.end(), row);
    // A linear search of the shown rows; a row hidden under a collapsed node gives 0.
    return it == shown.end() ? 0 : (it - shown.begin()) + 1;
}

// The cache is cleared even when nothing can be shown, so the next read works the rows out again.
void CTree::Redisplay()
{
    shownValid_ = false;
    if (!TREECONTROL || !window_ || !WindowExists(window_))
        return;
    if (WindowThread(window_) != ThreadCurrent()) {
        // The list belongs to the manager window's thread: it rebuilds there.
        EventPost(EventRefresh, 0, WindowThread(window_));
        return;
    }
    // The manager window is made the target so the property calls reach its list; the previous
    // target is restored at the end.
    int before = WindowSetTarget(window_);
    ICONLIST.Apply(TREECONTROL);
    // The selection is kept within the shown rows: 7 selected with 5 shown becomes 5, and none
    // selected with rows present becomes 1.
    int64_t selected = PropertyGet(TREECONTROL, Prop::Selected).Int();
    if (selected > ListRowCount())
        PropertySet(TREECONTROL, Prop::Selected, static_cast<long long>(ListRowCount()));
    else if (selected < 1 && ListRowCount() > 0)
        PropertySet(TREECONTROL, Prop::Selected, 1LL);
    ControlDisplay(TREECONTROL);
    WindowSetTarget(before);
}

void CTree::AddEntry(ITreeEntry& entry, int level, const std::string& text, const std::string& icon)
{
    EntryRow row;
    row.SCREENTEXT = text.substr(0, 100);
    // A collapsed node is stored with a negative level; Shown then hides the deeper rows that
    // follow it.
    row.LEVEL = entry.IsExpanded() ? level : -level;
    row.ICONNR = ICONLIST.GetIndex(icon);
    row.ENTRY = &entry;
    QueueAdd(TREEENTRIES, row);
    shownValid_ = false;
}

int CTree::GetRequest(int event)
{
    switch (event) {
    case EVENT_ALERT_KEY:
        switch (EventKeyCode()) {
        case Key::MOUSE_LEFT2:
        case Key::ENTER: return TREE_OPEN;
        case Key::F2: return TREE_RENAME;
        case Key::CTRL_D: return TREE_DUPLICATE;
        case Key::DELETE: return TREE_DELETE;
        case Key::INSERT: return TREE_NEW;
        case Key::SPACE: return TREE_TOGGLE;
        case Key::LEFT:
        case Key::KEYPAD_MINUS: return TREE_COLLAPSE;
        case Key::RIGHT:
        case Key::KEYPAD_PLUS: return TREE_EXPAND;
        default: return 0;
        }
    case EVENT_EXPANDED:
    case EVENT_CONTRACTED:
        // The row whose box was clicked becomes the selection first, so the request acts on that
        // node rather than on the row selected before.
        if (EventRow() >= 1 && EventRow() <= ListRowCount())
            PropertySet(TREECONTROL, Prop::Selected, static_cast<long long>(EventRow()));
        return event == EVENT_EXPANDED ? TREE_EXPAND : TREE_COLLAPSE;
    case EVENT_NEW_SELECTION:
        // A click on the expand box of a row toggles it.
        if (PropertyGet(TREECONTROL, Prop::ListMouseDownZone).Int() == LIST_ZONE_EXPANDBOX)
            return TREE_TOGGLE;
        return 0;
    default: return 0;
    }
}

int32_t CTree::SelectedRow() const
{
    if (!TREECONTROL)
        return 0;
    // Prop::Selected is a list row; it is mapped to its TREEENTRIES row, and 0 before the tree is
    // bound.
    return EntryOfListRow(PropertyGet(TREECONTROL, Prop::Selected).Int());
}

ITreeEntry* CTree::SelectedEntry() const
{
    const EntryRow* r = Row(SelectedRow());
    return r ? r->ENTRY : nullptr;
}

bool CTree::AcceptsRequest(int request)
{
    ITreeEntry* e = SelectedEntry();
    return e && e->AcceptsRequest(request);
}

// Runs its own event loop on the manager window until the edit ends; text comes back changed only
// when completed.
bool CTree::EditRowText(std::string& text)
{
    int column = static_cast<int>(PropertyGet(TREECONTROL, Prop::Column).Int());
    if (column < 1)
        column = 1;
    FwEditInPlace editor;
    editor.PICTURE = "@s100";
    // The field stands where the name stands, right of the row's box and picture in the tree's
    // column, and comes up with the name selected, so that typing replaces it.
    if (const EntryRow* row = column == 1 ? Row(SelectedRow()) : nullptr)
        editor.INDENT = std::abs(row->LEVEL) * TREE_INDENT +
                        (row->ICONNR > 0 ? ListGeometryOf(TREECONTROL).pictureWidth : 0);
    editor.Init(TREECONTROL, column, UseVar(text));
    PropertySet(editor.FEQ, Prop::FontName, std::string("Tahoma"));
    PropertySet(editor.FEQ, Prop::FontSize, 8LL);
    PropertySet(editor.FEQ, Prop::SelStart, 1LL);
    // The end is counted in Windows-1252 characters as the field holds them: "Büro" is 5 bytes in
    // UTF-8 but 4 here, so SelEnd is 4.
    PropertySet(editor.FEQ, Prop::SelEnd, static_cast<long long>(Utf8ToCp1252(text).size()));
    bool completed = false;
    bool repost = false;
    Event pending;
    while (WindowAccept(window_)) {
        int code = EventCurrent();
        // Timer and suspend events have their default handling skipped and do not end the edit.
        if (code == EVENT_TIMER || code == EVENT_SUSPEND || code == EVENT_RESUME) {
            EventSkipDefault();
            continue;
        }
        // Focus arriving somewhere (the list selected after a refused name) is no user action.
        if (code == EVENT_LOSE_FOCUS || code == EVENT_GAIN_FOCUS || code == EVENT_SELECTED)
            continue;
        if (EventControl() == editor.FEQ && !IsWindowEvent(code)) {
            EditAction a = editor.TakeEvent(code);
            // Enter, or the field left by the mouse or a command: the name is taken.
            if (a == EditAction::Complete || a == EditAction::Left) {
                ControlUpdate(editor.FEQ);
                completed = true;
                break;
            }
            if (a == EditAction::Cancel)
                break;
            continue;
        }
        // Anything else ends the edit; it is handled once the edit is over.
        pending.code = code;
        pending.control = EventControl();
        pending.window = window_;
        pending.keyCode = EventKeyCode();
        pending.mouseX = EventMouseX();
        pending.mouseY = EventMouseY();
        pending.row = EventRow();
        repost = true;
        // The event's default handling is skipped now and it is posted again after the editor has
        // gone, so it reaches the window with the edit over.
        EventSkipDefault();
        break;
    }
    editor.Kill();
    // The list is selected again only while the window still exists.
    if (WindowExists(window_))
        ControlSelect(TREECONTROL);
    if (repost)
        EventPost(pending);
    return completed;
}

uint8_t CTree::TakeRequest(int request)
{
    // 0 when no row is selected, 5 when the node refuses the request.
    int32_t selected = SelectedRow();
    if (!selected)
        return 0;
    // The list row is read before the request because a delete rebuilds the rows.
    const int64_t selectedListRow = PropertyGet(TREECONTROL, Prop::Selected).Int();
    // A copy of the row, since the request may rebuild TREEENTRIES under it.
    EntryRow row = *Row(selected);
    ITreeEntry* entry = row.ENTRY;
    if (!entry->AcceptsRequest(request))
        return 5;
    uint8_t result = 0;
    if (request == TREE_RENAME) {
        std::string text = row.SCREENTEXT;
        // A name the node refuses (non-zero) opens the editor again with the typed text; only a
        // cancel or an accepted name ends the loop.
        for (;;) {
            if (!EditRowText(text))
                break;
            result = entry->TakeRequest(TREE_RENAME, text);
            if (result == 0)
                break;
        }
    } else {
        result = entry->TakeRequest(request, {});
        if (request == TREE_DELETE && result == 0) {
            // The node is gone (the tree was rebuilt); the row above takes the selection.
            int64_t above = std::max<int64_t>(selectedListRow - 1, 1);
            if (above <= ListRowCount())
                PropertySet(TREECONTROL, Prop::Selected, static_cast<long long>(above));
            return result;
        }
    }
    // The row may have been rebuilt meanwhile (a new or duplicated worksheet): only a row that
    // still shows the node is written back.
    EntryRow* current = QueueGet(TREEENTRIES, selected);
    if (current && current->ENTRY == entry) {
        current->SCREENTEXT = entry->GetText().substr(0, 100);
        if (request == TREE_COLLAPSE || request == TREE_EXPAND) {
            int level = std::abs(current->LEVEL);
            // A node that does not accept TREE_EXPAND is shown at a positive level, so nothing
            // below it is hidden.
            current->LEVEL = entry->IsExpanded() || !entry->AcceptsRequest(TREE_EXPAND) ? level : -level;
        }
        Redisplay();
    }
    return result;
}

// 0 is returned both when nothing was asked and when a request succeeded.
uint8_t CTree::OnEvent(int event)
{
    int request = GetRequest(event);
    uint8_t result = 0;
    if (request != 0 && AcceptsRequest(request))
        result = TakeRequest(request);
    if (result == 0 && RowCount() > 0) {
        ITreeEntry* e = SelectedEntry();
        // A node that asks for it gets the whole tree rebuilt from the remembered root.
        if (e && e->ForceReset())
            Refresh();
    }
    return result;
}
