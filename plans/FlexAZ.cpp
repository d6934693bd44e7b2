/*
 * Holds flexible working times as QFLEXAZ entries ordered by date and then start minute, converts
 * them to and from CFlexSchicht, stores them as the sub-file "Flexzeiten", and builds a
 * working-time plan with one group per week from them. Add places each new entry by that order,
 * and Sort restores it after loading; Find, FindDate, FindOverlap, GetPeriod and BuildAZP rely on
 * it. Entry numbers start at 1, and Find and FindDate answer 0 for not found. Dates are day
 * numbers with day 1 a Monday.
 */
#include "plans/FlexAZ.h"

#include "core/store/Files.h"
#include "platform/values/Date.h"
#include "plans/AZPData.h"
#include "plans/Schichttypen.h"

#include <algorithm>
#include <utility>

namespace {

// Comparing (DATUM, BEGINN) pairs orders entries by date first and start second; Add, Sort and
// Find all use this key.
auto OrderKey = [](const QFLEXAZ& e) { return std::pair{e.DATUM, e.TERMIN.BEGINN}; };

QFLEXAZ EntryOf(const CFlexSchicht& s)
{
    QFLEXAZ e;
    e.ID = s.ID;
    e.STEP = s.STEP;
    e.SYSID = s.SYSID;
    e.ART = s.ART;
    e.DATUM = s.DATUM;
    e.ARBEITNEHMER = s.ARBEITNEHMER;
    e.AUSLASTUNG = s.AUSLASTUNG;
    e.AUSLASTUNG_BERUECKSICHTIGEN = s.AUSLASTUNG_BERUECKSICHTIGEN;
    e.TERMIN = s.TERMIN;
    e.PAUSEN = s.PAUSEN;
    return e;
}

void CopyInto(const QFLEXAZ& e, CFlexSchicht& s)
{
    s.ID = e.ID;
    s.STEP = e.STEP;
    s.SYSID = e.SYSID;
    s.ART = e.ART;
    s.DATUM = e.DATUM;
    s.ARBEITNEHMER = e.ARBEITNEHMER;
    s.AUSLASTUNG = e.AUSLASTUNG;
    s.AUSLASTUNG_BERUECKSICHTIGEN = e.AUSLASTUNG_BERUECKSICHTIGEN;
    s.TERMIN = e.TERMIN;
    s.PAUSEN = e.PAUSEN;
    // The position class is derived here from the start, as it is not among the fields copied
    // above.
    s.ClassifyLageByStart();
}

} // namespace

// Day 1 is a Monday; the weekday is taken on the whole number line.
int32_t WeekdayOf(int32_t date)
{
    // Adding 6 and taking the remainder gives 0 for a Monday, and a negative remainder is lifted
    // by 7. So date 0 is weekday 7 and date -6 is weekday 1.
    const int64_t r = (int64_t(date) + 6) % 7;
    return int32_t(r < 0 ? r + 7 : r) + 1;
}

// Example: date 10 is weekday 3, so its Monday is 8.
int32_t MondayOf(int32_t date) { return date - (WeekdayOf(date) - 1); }

void CFlexSchicht::Clear()
{
    CSchicht::Clear();
    DATUM = 0;
    ARBEITNEHMER = 0;
}

// ---- the stored part ---------------------------------------------------------------------------

void CFlexAZSavableManager::DefineSubfile(CSubfileManager* parent)
{
    FileManager().Init("Flexzeiten", ::FLEX, parent);
}

uint8_t CFlexAZSavableManager::ResetData() { return STORE_DONE; }

void CFlexAZSavableManager::ClearData() { FLEXAZ.Clear(); }

uint8_t CFlexAZSavableManager::TakeRecord()
{
    QFLEXAZ e;
    e.SYSID = uint32_t(::FLEX.GetInt("SYSID"));
    e.ART = uint8_t(::FLEX.GetInt("ART"));
    e.DATUM = int32_t(::FLEX.GetInt("DATUM"));
    e.ARBEITNEHMER = int32_t(::FLEX.GetInt("ARBEITNEHMER"));
    e.AUSLASTUNG = uint8_t(::FLEX.GetInt("AUSLASTUNG"));
    e.AUSLASTUNG_BERUECKSICHTIGEN = uint8_t(::FLEX.GetInt("AUSLASTUNG_BERUECKSICHTIGEN"));
    e.TERMIN.BEGINN = uint32_t(::FLEX.GetInt("BEGINN"));
    e.TERMIN.ENDE = uint32_t(::FLEX.GetInt("ENDE"));
    // Each entry carries five break slots, read as occurrences 1 to 5 of LAGE, DAUER and BEZAHLT.
    for (int k = 1; k <= 5; ++k) {
        PAUSE& p = e.PAUSEN[size_t(k - 1)];
        p.LAGE = uint16_t(::FLEX.GetInt("LAGE", k));
        p.DAUER = uint16_t(::FLEX.GetInt("DAUER", k));
        p.BEZAHLT = uint8_t(::FLEX.GetInt("BEZAHLT", k));
    }
    FLEXAZ.AppendLoaded(e);
    return STORE_DONE;
}

uint8_t CFlexAZSavableManager::PutRecord(int n)
{
    const QFLEXAZ* e = FLEXAZ.Entry(n);
    if (!e)
        return STORE_REFUSED;
    ::FLEX.SetInt("SYSID", e->SYSID);
    ::FLEX.SetInt("ART", e->ART);
    ::FLEX.SetInt("DATUM", e->DATUM);
    ::FLEX.SetInt("ARBEITNEHMER", e->ARBEITNEHMER);
    ::FLEX.SetInt("AUSLASTUNG", e->AUSLASTUNG);
    ::FLEX.SetInt("AUSLASTUNG_BERUECKSICHTIGEN", e->AUSLASTUNG_BERUECKSICHTIGEN);
    ::FLEX.SetInt("BEGINN", e->TERMIN.BEGINN);
    ::FLEX.SetInt("ENDE", e->TERMIN.ENDE);
    for (int k = 1; k <= 5; ++k) {
        const PAUSE& p = e->PAUSEN[size_t(k - 1)];
        ::FLEX.SetInt("LAGE", p.LAGE, k);
        ::FLEX.SetInt("DAUER", p.DAUER, k);
        ::FLEX.SetInt("BEZAHLT", p.BEZAHLT, k);
    }
    return STORE_DONE;
}

// Records are appended as read, so sorting here restores the order the searches need.
void CFlexAZSavableManager::AfterLoad() { FLEXAZ.Sort(); }

// ---- the plan ------------------------------------------------------------------------------------

CFlexAZ::CFlexAZ() : SAVABLEMANAGER(std::make_unique<CFlexAZSavableManager>(*this)) {}

CFlexAZ::~CFlexAZ() = default;

ISavable& CFlexAZ::GetSavable() { return *SAVABLEMANAGER; }

long CFlexAZ::Add(const CFlexSchicht& shift)
{
    return long(QueueAdd(FLEXZEITEN, EntryOf(shift), std::ranges::less{}, OrderKey));
}

bool CFlexAZ::getByIndex(long n, CFlexSchicht& shift) const
{
    const QFLEXAZ* e = Entry(n);
    if (!e)
        return false;
    CopyInto(*e, shift);
    return true;
}

bool CFlexAZ::Put(long n, const CFlexSchicht& shift)
{
    // The entry is overwritten in place without being moved, so a changed date or start keeps its
    // old position until Sort.
    QFLEXAZ* e = n >= 1 ? QueueGet(FLEXZEITEN, std::size_t(n)) : nullptr;
    if (!e)
        return false;
    *e = EntryOf(shift);
    return true;
}

bool CFlexAZ::Delete(long n) { return n >= 1 && QueueDelete(FLEXZEITEN, std::size_t(n)); }

void CFlexAZ::Clear() { QueueFree(FLEXZEITEN); }

void CFlexAZ::Sort() { QueueSort(FLEXZEITEN, std::ranges::less{}, OrderKey); }

long CFlexAZ::Find(int32_t date, uint32_t begin) const
{
    const auto& rows = FLEXZEITEN.Rows();
    auto at = std::ranges::lower_bound(rows, std::pair{date, begin}, std::ranges::less{}, OrderKey);
    // lower_bound lands on the first entry not before (date, begin). Only an exact match counts,
    // and its index plus 1 is the entry number.
    if (at == rows.end() || at->DATUM != date || at->TERMIN.BEGINN != begin)
        return 0;
    return long(at - rows.begin()) + 1;
}

long CFlexAZ::FindDate(int32_t date) const
{
    const auto& rows = FLEXZEITEN.Rows();
    // Searching by DATUM alone finds the first entry of the day, since entries of one date sit
    // together.
    auto at = std::ranges::lower_bound(rows, date, std::ranges::less{}, &QFLEXAZ::DATUM);
    return at == rows.end() || at->DATUM != date ? 0 : long(at - rows.begin()) + 1;
}

void CFlexAZ::CopyFrom(const CFlexAZ& source)
{
    if (&source != this)
        FLEXZEITEN.Rows() = source.FLEXZEITEN.Rows();
}

uint8_t CFlexAZ::FindOverlap(const CFlexSchicht& shift) const
{
    const int64_t d = shift.DATUM;
    const auto& rows = FLEXZEITEN.Rows();
    // The entries of the day before up to the day after stand together in the sorted list.
    auto at = std::ranges::lower_bound(rows, d - 1, std::ranges::less{}, [](const QFLEXAZ& e) { return int64_t(e.DATUM); });
    // The loop stops once dates pass d + 1, so only the day itself and its two neighbours are
    // compared.
    for (; at != rows.end() && int64_t(at->DATUM) <= d + 1; ++at) {
        const long n = long(at - rows.begin()) + 1;
        // The entry whose number equals SKIPINCHECK is passed over, so one entry of the list can
        // be left out of the check.
        if (n == SKIPINCHECK)
            continue;
        // Both on a two-day line: the earlier date on day 1, the later on day 2.
        TERMIN entry = at->TERMIN;
        TERMIN own = shift.TERMIN;
        if (at->DATUM == d - 1) {
            own.BEGINN += 1440;
            // Example: an entry of day d - 1 from 1320 to 1560 against an own shift from 0 to 120.
            // The own shift moves to 1440 to 1560, and 1440 < 1560 is an overlap.
            own.ENDE += 1440;
        } else if (at->DATUM == d + 1) {
            entry.BEGINN += 1440;
            entry.ENDE += 1440;
        }
        // At least one minute in common; touching ends do not overlap.
        if (std::max(entry.BEGINN, own.BEGINN) < std::min(entry.ENDE, own.ENDE))
            return 0;
    }
    // The answer is 1 when no neighbouring entry shares a minute with the shift, and 0 otherwise.
    return 1;
}

bool CFlexAZ::GetPeriod(int32_t& first, int32_t& last) const
{
    const QFLEXAZ* a = nullptr;
    const QFLEXAZ* b = nullptr;
    for (const QFLEXAZ& e : FLEXZEITEN) {
        // Invalid dates are left out, so in sorted order first and last come from the earliest and
        // latest valid entries.
        if (!DateValid(e.DATUM))
            continue;
        if (!a)
            a = &e;
        b = &e;
    }
    if (!a)
        return false;
    first = MondayOf(a->DATUM);
    // The period widens to whole weeks: dates 10 and 17 give 8 to 21.
    last = MondayOf(b->DATUM) + 6;
    return true;
}

void CFlexAZ::BuildAZP(CAZPData& azp, CSchichttypen& types, int32_t from, int32_t to, bool toEnd, bool fromStart) const
{
    // Both the plan and the shift types are emptied first, and the types are rebuilt from the
    // entries that fall in the period.
    azp.DeleteAllGroups();
    types.Clear();
    // One week per group.
    azp.SetBezugsrahmen(1);
    // A chosen period starts with its own week, so that every row stands under its dates.
    bool based = !fromStart;
    // Without a chosen start, the base becomes the Monday of the first valid entry, set inside the
    // loop.
    int64_t base = based ? MondayOf(from) : 0;
    for (const QFLEXAZ& e : FLEXZEITEN) {
        if (!DateValid(e.DATUM))
            continue;
        if (!fromStart && e.DATUM < from)
            continue;
        // break relies on date order, since every later entry also lies past to.
        if (!toEnd && e.DATUM > to)
            break;
        if (!based) {
            base = MondayOf(e.DATUM);
            based = true;
        }
        // Example: base 8 and date 17 give group 2, the second week.
        const int64_t group = (e.DATUM - base) / 7 + 1;
        // Weeks beyond kMaxGruppen are dropped, since the plan can hold no more groups.
        if (group < 1 || group > int64_t(kMaxGruppen))
            continue;
        CFlexSchicht shift;
        CopyInto(e, shift);
        CSchichttypen::Normalize(shift);
        types.AddSchicht(shift, false);
        // The group count only grows, so weeks without entries stay as empty groups between filled
        // ones.
        if (group > azp.CountGroups())
            azp.SetGroupCount(uint32_t(group));
        // Each group spans one week, so the weekday 1-7 serves as the day column.
        azp.SetCell(uint32_t(WeekdayOf(e.DATUM)), uint32_t(group), shift.SYSID);
    }
}
