/*
 * Keeps one rest node per worked shift, in a vector reused between builds and linked into a ring
 * in the evaluation's shift order. Each node starts at a shift's end and lasts for that shift's
 * RUHEZEIT. Compensate books rest days and minutes against a node's free part. The lookups map a
 * span or a day range onto the cyclic time line of ANZAHLTAGE days.
 */
#include "assessment/evaluation/Ruhezeiten.h"

#include "assessment/evaluation/AZPBewertung.h"
#include "core/time/TimeHelpers.h"

#include <algorithm>

void CRuhezeitNode::Set(uint32_t begin, uint32_t minutes)
{
    // ENDE may pass the cycle's end; FindAt handles that wrap.
    TERMIN = {begin, begin + minutes};
    MRZ_OK = 0;
    RUHEZEIT = minutes;
    AUSGLEICHSRUHEZEIT = minutes;
    ANZAHLRUHETAGE = 0;
}

void CRuhezeitNode::Compensate(uint16_t days, uint32_t minutes)
{
    // Unsigned minutes: every subtraction stops at 0, so a booking larger than the rest can never
    // wrap round to a huge rest that would pass every later check.
    const uint32_t d = uint32_t(days) * kMinutesPerDay;
    if (uint64_t(minutes) + d > AUSGLEICHSRUHEZEIT)
        minutes = AUSGLEICHSRUHEZEIT > d ? AUSGLEICHSRUHEZEIT - d : 0;
    const uint32_t booked = d + minutes;
    RUHEZEIT -= std::min(RUHEZEIT, booked);
    // The first booking of whole days takes only the day minutes from the free part; later
    // bookings take days plus minutes.
    const uint32_t taken = ANZAHLRUHETAGE == 0 ? d : booked;
    AUSGLEICHSRUHEZEIT -= std::min(AUSGLEICHSRUHEZEIT, taken);
    ANZAHLRUHETAGE = uint16_t(ANZAHLRUHETAGE + days);
    MRZ_OK = 1;
}

void CRuhezeitNode::Consume()
{
    AUSGLEICHSRUHEZEIT = 0;
    MRZ_OK = 1;
}

void CRuhezeiten::Build(const CAZPBewertung* evaluation)
{
    ERSTERUHEZEIT = nullptr;
    ANZAHLTAGE = 0;
    COUNT = 0;
    // The old head and counts are cleared first, so an early return leaves an empty list.
    if (!evaluation || !evaluation->ERSTESCHICHT)
        return;
    ANZAHLTAGE = evaluation->CellCount();
    const std::size_t n = std::size_t(evaluation->ShiftCount());
    // Storage only grows, so earlier builds' nodes past COUNT stay allocated.
    if (NODES.size() < n)
        NODES.resize(n);
    COUNT = n;
    const CSchichtNode* shift = evaluation->ERSTESCHICHT;
    for (std::size_t i = 0; i < n; ++i, shift = shift->NEXT) {
        CRuhezeitNode& r = NODES[i];
        r.Set(shift->TERMIN.ENDE, shift->RUHEZEIT);
        // The indices wrap, so a single node links to itself.
        r.NEXT = &NODES[i + 1 < n ? i + 1 : 0];
        r.PREVIOUS = &NODES[i > 0 ? i - 1 : n - 1];
    }
    ERSTERUHEZEIT = &NODES[0];
}

void CRuhezeiten::Release()
{
    Build(nullptr);
    std::vector<CRuhezeitNode>().swap(NODES);
}

CRuhezeitNode* CRuhezeiten::FindAt(const ::TERMIN& interval) const
{
    if (!ERSTERUHEZEIT)
        return nullptr;
    const uint32_t period = Period();
    CRuhezeitNode* last = ERSTERUHEZEIT->PREVIOUS;
    // A rest past the cycle's end wraps to its start. For example, with period 10080 and last ENDE
    // 10200, the wrapped end is 120, so a span beginning at 60 belongs to the last rest.
    if (period > 0 && last->TERMIN.ENDE > period && interval.BEGINN < last->TERMIN.ENDE % period)
        return last;
    CRuhezeitNode* r = ERSTERUHEZEIT;
    do {
        if (CyclicIntervalOverlap(r->TERMIN, interval, period) > 0)
            return r;
        r = r->NEXT;
    } while (r != ERSTERUHEZEIT);
    return nullptr;
}

CRuhezeitNode* CRuhezeiten::FindRange(uint32_t firstDay, uint32_t lastDay, uint32_t minutes) const
{
    // Days are 1-based, so day 1 starts at minute 0; a firstDay of 0 is treated as 1.
    const ::TERMIN days{(firstDay > 0 ? firstDay - 1 : 0) * kMinutesPerDay, lastDay * kMinutesPerDay};
    CRuhezeitNode* start = FindAt(days);
    CRuhezeitNode* r = start;
    while (r) {
        if (r->AUSGLEICHSRUHEZEIT >= minutes)
            return r;
        CRuhezeitNode* next = r->NEXT;
        // The walk stops once it has gone round to the start or the next rest leaves the day
        // range.
        if (next == start || CyclicIntervalOverlap(next->TERMIN, days, Period()) == 0)
            return nullptr;
        r = next;
    }
    return nullptr;
}
