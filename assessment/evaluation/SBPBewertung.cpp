/*
 * Keeps one evaluation entry per shift type of the plan's shift-type list. Evaluate drops entries
 * whose type has vanished, releasing their lists, and appends entries with empty lists for new
 * types. It then recomputes every entry's weekday bits from the plan's daily counts. Records in
 * the lists of surviving entries are kept for the checker to clear and refill.
 */
#include "assessment/evaluation/SBPBewertung.h"

#include "core/time/Schicht.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"

#include <algorithm>

namespace {

// The weekdays on which some week of the plan asks for the shift type.
uint8_t Weekdays(const CSBPData& plan, uint32_t sysId)
{
    // Counts whole weeks only, so the days of a trailing part week are never looked at.
    const uint32_t weeks = plan.CountDays() / 7u;
    uint8_t days = 0;
    for (uint32_t w = 1; w <= 7; ++w)
        for (uint32_t k = 1; k <= weeks; ++k)
            if (plan.GetCountBySysId((k - 1) * 7 + w, sysId) != 0) {
                days = uint8_t(days | (1u << (w - 1)));
                // One week asking for the type is enough for that weekday.
                break;
            }
    return days;
}

bool InList(const CSchichttypen* types, uint32_t sysId)
{
    if (!types)
        return false;
    // The type list is indexed from 1.
    for (long n = 1; n <= types->Count(); ++n)
        if (const CSchicht* s = types->GetByIndex(n); s && s->SYSID == sysId)
            return true;
    return false;
}

} // namespace

void CSBPBewertung::Evaluate(const CSBPData& plan)
{
    SCHICHTEN = plan.GetSchichttypen();
    auto& rows = SBPBEWERTUNG.Rows();
    std::erase_if(rows, [this](SBPBewertungEintrag& e) {
        if (InList(SCHICHTEN, e.SCHICHTID))
            return false;
        // The list is released before the entry and its owned list are erased.
        if (e.VERSTOESSE)
            e.VERSTOESSE->Release();
        return true;
    });
    // With no type list, the erase above has already removed every entry.
    if (!SCHICHTEN)
        return;
    for (long n = 1; n <= SCHICHTEN->Count(); ++n) {
        const CSchicht* s = SCHICHTEN->GetByIndex(n);
        if (!s)
            continue;
        auto* entry = QueueGet(SBPBEWERTUNG, s->SYSID, &SBPBewertungEintrag::SCHICHTID);
        // Existing entries keep their lists and records; only their weekdays are recomputed.
        if (!entry) {
            SBPBewertungEintrag e;
            e.SCHICHTID = s->SYSID;
            e.VERSTOESSE = std::make_unique<CVerstossliste>();
            QueueAdd(SBPBEWERTUNG, std::move(e));
            // QueueAdd appends, so the new entry is the last row.
            entry = &rows.back();
        }
        entry->TAGE = Weekdays(plan, s->SYSID);
    }
}

void CSBPBewertung::Clear()
{
    for (SBPBewertungEintrag& e : SBPBEWERTUNG)
        if (e.VERSTOESSE)
            e.VERSTOESSE->Release();
    QueueFree(SBPBEWERTUNG);
    SCHICHTEN = nullptr;
}

CSchicht* CSBPBewertung::GetSchicht(long n) const
{
    return SCHICHTEN ? SCHICHTEN->GetByIndex(n) : nullptr;
}

const SBPBewertungEintrag* CSBPBewertung::Find(uint32_t sysId) const
{
    return QueueGet(SBPBEWERTUNG, sysId, &SBPBewertungEintrag::SCHICHTID);
}

uint8_t CSBPBewertung::GetTage(uint32_t sysId) const
{
    const SBPBewertungEintrag* e = Find(sysId);
    return e ? e->TAGE : 0;
}

CVerstossliste* CSBPBewertung::GetVerstossliste(uint32_t sysId) const
{
    const SBPBewertungEintrag* e = Find(sysId);
    return e ? e->VERSTOESSE.get() : nullptr;
}

long CSBPBewertung::CountViolatingShiftTypes() const
{
    return static_cast<long>(std::count_if(SBPBEWERTUNG.begin(), SBPBEWERTUNG.end(), [](const SBPBewertungEintrag& e) {
        // Entries without a list or with an empty list are not counted.
        return e.VERSTOESSE && e.VERSTOESSE->Count() > 0;
    }));
}
