/*
 * Collects the compensatory rest times of one averaging block of a rest-time cycle into QARZ, then
 * hands them out one by one to callers that need a given duration. Collect works out which block a
 * day lies in and rebuilds the queue only when that block changes. A block that runs past the
 * cycle's end goes on at its start. FindFirst and FindNext walk the queue through CURRENT, and
 * ConsumeCurrent uses up the rest they found last.
 */
#include "assessment/criteria/AZRManager.h"

#include "assessment/evaluation/Ruhezeiten.h"
#include "core/time/TimeHelpers.h"

#include <algorithm>

namespace {

::TERMIN IntoCycle(::TERMIN t, uint32_t period)
{
    // This moves a span back by whole periods so that its begin falls inside the cycle. With a
    // period of 10080, the span 11000..11500 becomes 920..1420.
    if (period > 0 && t.BEGINN >= period) {
        const uint32_t shift = t.BEGINN / period * period;
        t.BEGINN -= shift;
        t.ENDE -= shift;
    }
    return t;
}

} // namespace

uint32_t RestOverlap(const ::TERMIN& a, const ::TERMIN& b, uint32_t period)
{
    return CyclicIntervalOverlap(IntoCycle(a, period), IntoCycle(b, period), period);
}

void CAZRManager::Clear()
{
    AZ_BEGINN = 0;
    AZ_ENDE = 0;
    // -1 matches no block, so the next Collect always rebuilds.
    AZ_ZYKLUS = -1;
    QueueFree(QARZ);
    CURRENT = 0;
}

void CAZRManager::CopyFrom(const CAZRManager& other)
{
    if (&other == this)
        return;
    QARZ = other.QARZ;
    AZ_BEGINN = other.AZ_BEGINN;
    AZ_ENDE = other.AZ_ENDE;
    AZ_ZYKLUS = other.AZ_ZYKLUS;
    CURRENT = other.CURRENT;
}

void CAZRManager::Collect(long day, long periodDays, const CRuhezeiten& rests, uint32_t minimum)
{
    const long n = rests.ANZAHLTAGE;
    const long weeks = periodDays / 7;
    if (!rests.ERSTERUHEZEIT || n <= 0 || weeks <= 0 || day < 1) {
        Clear();
        return;
    }
    // Example: 28 cycle days, 21-day blocks, day 25 gives block 1, days 22..28. AZ_ENDE is 42,
    // which is past 28, so the block goes on with days 1..14 (42 % 28).
    day = (day - 1) % n + 1;
    const long block = (day - 1) / 7 / weeks;
    // The same block as last time keeps the queue and the walk position.
    if (block == AZ_ZYKLUS)
        return;

    QueueFree(QARZ);
    CURRENT = 0;
    AZ_ZYKLUS = block;
    AZ_BEGINN = periodDays * block + 1;
    AZ_ENDE = AZ_BEGINN + periodDays - 1;
    const bool fromStart = AZ_BEGINN == 1;
    CollectDays(AZ_BEGINN, std::min(AZ_ENDE, n), rests, minimum);
    if (AZ_ENDE > n) {
        // The block goes on at the cycle's start, up to its own last day there. A block that
        // began on day 1 already holds the whole cycle.
        AZ_BEGINN = 1;
        AZ_ENDE %= n;
        // An end that is a whole multiple of the cycle leaves 0 here, and then nothing more is
        // added.
        if (!fromStart && AZ_ENDE > 0)
            CollectDays(1, AZ_ENDE, rests, minimum);
    }
}

void CAZRManager::CollectDays(long firstDay, long lastDay, const CRuhezeiten& rests, uint32_t minimum)
{
    const uint32_t period = uint32_t(rests.ANZAHLTAGE) * kMinutesPerDay;
    // The span runs from the start of firstDay to the end of lastDay, in minutes.
    const ::TERMIN days{uint32_t(firstDay - 1) * kMinutesPerDay, uint32_t(lastDay) * kMinutesPerDay};
    CRuhezeitNode* const start = rests.FindRange(uint32_t(firstDay), uint32_t(lastDay), minimum);
    CRuhezeitNode* r = start;
    while (r) {
        if (r->AUSGLEICHSRUHEZEIT >= minimum)
            QueueAdd(QARZ, AZRENTRY{r, r->AUSGLEICHSRUHEZEIT}, std::ranges::less{}, &AZRENTRY::DAUER);
        r = r->NEXT;
        // The ring of rests ends the walk, as does the first rest outside the days. The starting
        // rest is taken without this check.
        if (r == start || RestOverlap(r->TERMIN, days, period) == 0)
            break;
    }
}

CRuhezeitNode* CAZRManager::FindFirst(int64_t need)
{
    CURRENT = 0;
    return FindNext(need);
}

CRuhezeitNode* CAZRManager::FindNext(int64_t need)
{
    const std::size_t count = QueueRecords(QARZ);
    // Positions are 1-based, and CURRENT 0 starts before the first entry.
    for (std::size_t pos = CURRENT + 1; pos <= count; ++pos) {
        const AZRENTRY* e = QueueGet(QARZ, pos);
        if (int64_t(e->DAUER) >= need) {
            CURRENT = pos;
            return e->ARZ;
        }
    }
    // Without a hit the walk stays at the end, so later FindNext calls return null until
    // FindFirst.
    CURRENT = count;
    return nullptr;
}

void CAZRManager::ConsumeCurrent()
{
    if (AZRENTRY* e = QueueGet(QARZ, CURRENT); e && e->ARZ)
        e->ARZ->Consume();
}
