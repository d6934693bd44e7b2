/*
 * Makes a group of criteria into a node of the inspector's tree, with its name, its expanded flag,
 * an icon that reflects how many of its criteria are switched on, and requests that fold the group
 * or switch all its criteria at once. Each added criterion gets GROUPNAME from NAME as it is when
 * Add runs.
 */
#include "assessment/evaluation/KriterienGruppe.h"

#include "core/util/Utilities.h"

void CKriterienGruppe::SetName(const std::string& text)
{
    NAME = Utf8Prefix(text, kKriteriumNameMax);
    EXPANDED = 1;
}

void CKriterienGruppe::Add(CKriterium* criterion)
{
    if (!criterion)
        return;
    CKriterienChecker::Add(criterion);
    criterion->GROUPNAME = NAME;
}

std::string CKriterienGruppe::GetIcon()
{
    long on = 0;
    for (const CKriterium* k : KRITERIEN)
        if (k->AKTIVIERT)
            ++on;
    // This compares against the count of listed criteria, so an empty group has 0 of 0 switched on
    // and gets the checked icon.
    if (on == CountEntries())
        return "~checked.ico";
    return on == 0 ? "~unchecked.ico" : "~checked_partly.ico";
}

bool CKriterienGruppe::ForceReset()
{
    for (const CKriterium* k : KRITERIEN)
        if (k->TREEENTRYFORCERESET)
            return true;
    return false;
}

void CKriterienGruppe::RefreshTree(int level, CTree& tree)
{
    tree.AddEntry(*this, level, GetText(), GetIcon());
    for (CKriterium* k : KRITERIEN)
        k->RefreshTree(level + 1, tree);
}

bool CKriterienGruppe::AcceptsRequest(int request)
{
    return request == TREE_OPEN || request == TREE_COLLAPSE || request == TREE_EXPAND || request == TREE_TOGGLE;
}

uint8_t CKriterienGruppe::TakeRequest(int request, const std::string&)
{
    switch (request) {
    case TREE_COLLAPSE:
    case TREE_EXPAND:
        // Both requests flip the flag, whichever of the two is sent.
        EXPANDED = EXPANDED ? 0 : 1;
        break;
    case TREE_TOGGLE: {
        if (QueueRecords(KRITERIEN) == 0)
            break;
        CKriterium* first = KRITERIEN.Rows().front();
        // The first criterion's state is read before the loop because the loop changes it too.
        // Every criterion is set to this state before its toggle, so all end alike even if they
        // differed before.
        const uint8_t old = first->AKTIVIERT;
        for (CKriterium* k : KRITERIEN) {
            // Through ToggleActive, so a criterion's own reaction to being switched runs.
            k->AKTIVIERT = old;
            k->ToggleActive();
            k->StoreToKRI();
            k->TREEENTRYFORCERESET = 1;
        }
        // The first criterion's pool is told once for the whole group, after all criteria are
        // switched.
        if (first->DEFINITIONSMANAGER)
            first->DEFINITIONSMANAGER->NotifyArbeitsblatt();
        break;
    }
    default:
        break;
    }
    return 0;
}
