/*
 * Prices one week of a worksheet's plans with the cost rules held in KR22, which SetKosten must
 * have given its settings beforehand. Every Compute function first empties the queue it gets, then
 * adds one row per group, shift type or demand line, filling seven days and closing the row with
 * AddUp. Shift-based plans go through PriceShift, which prices the span PricedSpan derives from
 * the shift. Demand entries are priced directly over their own times, with base pay, allowances
 * and time surcharges only.
 */
#include "assessment/costs/Kostenrechnung.h"

#include "assessment/costs/Kosten.h"
#include "core/time/Schicht.h"
#include "core/time/TimeHelpers.h"
#include "core/util/Utilities.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"

#include <algorithm>

namespace {
// The first plan day (a Monday) of week w.
uint32_t FirstDay(uint16_t week) { return (uint32_t(std::max<uint16_t>(week, 1)) - 1) * 7 + 1; }

// The span a shift is priced over: a normal shift from its begin for its paid minutes, every
// other kind over its times. Empty when the end is not after the begin.
TERMIN PricedSpan(const CSchicht& shift)
{
    TERMIN span = shift.TERMIN;
    if (shift.ART == ART_NORMAL) {
        const int32_t paid = shift.PaidMinutes();
        // A normal shift counts only its paid minutes from its begin: begin 360 with 450 paid
        // minutes gives 360..810. No paid minutes leaves an empty span, which PriceShift prices at
        // 0.
        span.ENDE = paid > 0 ? span.BEGINN + uint32_t(paid) : span.BEGINN;
    }
    return span;
}
} // namespace

CKostenrechnung::CKostenrechnung() = default;

void CKostenrechnung::SetKosten(CKosten* kosten, CRahmenbedingungWAZMittel* rb15)
{
    KR22.SetKostenUndRB(kosten, rb15);
}

KostenTag CKostenrechnung::PriceShift(const CSchicht& shift, uint32_t day, int64_t persons) const
{
    KostenTag t;
    const TERMIN span = PricedSpan(shift);
    const uint32_t b = span.BEGINN, e = span.ENDE;
    // An empty span, or no persons, returns the all-zero day.
    if (e <= b || persons <= 0)
        return t;
    const double p = double(persons);
    const auto d = uint16_t(day);
    // f starts at 1 and is handed to OnCallCost, which may change it. Whatever value it ends with
    // scales base pay, allowances and time surcharges, but not the on-call amount.
    double f = 1;
    const double amount = KR22.OnCallCost(shift, d, &f);
    t.DIENSTE = p * amount;
    t.LOHN = f * p * KR22.BasePay(b, e);
    t.ZULAGEN = f * p * KR22.Allowances(b, e);
    // Overtime is paid for the whole span, whatever share of normal pay the duty earns.
    t.ZUSCHLAEGE = f * p * KR22.TimeSurcharges(b, e, d) + p * KR22.OvertimeSurcharges(b, e);
    t.SUMME = t.LOHN + t.ZULAGEN + t.ZUSCHLAEGE + t.DIENSTE;
    return t;
}

// All sums are reset first, so a row can be added up again without counting twice.
void CKostenrechnung::AddUp(KostenZeile& row)
{
    row.SUMME_LOHN = row.SUMME_ZULAGEN = row.SUMME_ZUSCHLAEGE = row.SUMME_DIENSTE = row.SUMME_GESAMT = 0;
    for (const KostenTag& t : row.WOCHENTAG) {
        row.SUMME_LOHN += t.LOHN;
        row.SUMME_ZULAGEN += t.ZULAGEN;
        row.SUMME_ZUSCHLAEGE += t.ZUSCHLAEGE;
        row.SUMME_DIENSTE += t.DIENSTE;
        row.SUMME_GESAMT += t.SUMME;
    }
    // The weekly-hours surcharges belong to no weekday, so they enter only the grand total.
    row.SUMME_GESAMT += row.WAZ_ZUSCHLAEGE;
}

void CKostenrechnung::ComputeAZP(Queue<KostenZeile>& rows, const CAZPData& plan, uint16_t week, int32_t strength,
                                 bool flex)
{
    QueueFree(rows);
    // The plan is evaluated on every call, because WeekSurcharge reads the evaluation.
    BEWERTUNG.Evaluate(plan);
    // A negative strength counts as 0 persons, which prices every day at 0.
    const int64_t p = std::max<int32_t>(strength, 0);
    const long days = plan.CountDays();
    const uint32_t first = FirstDay(week);
    for (uint32_t g = 1; g <= plan.CountGroups(); ++g) {
        KostenZeile row;
        row.BEZEICHNUNG = (flex ? "Woche " : "Gruppe ") + std::to_string(g);
        for (uint32_t i = 0; i < 7; ++i)
            if (const CSchicht* s = plan.GetCellSchicht(first + i, g))
                row.WOCHENTAG[i] = PriceShift(*s, first + i, p);
        // The group's week w is that week of its own part of the cycle.
        const long cycleWeek = long(g - 1) * days / 7 + week;
        // Example: a 28-day plan, group 2, week 1 gives cycle week 1*28/7+1 = 5.
        row.WAZ_ZUSCHLAEGE = double(p) * KR22.WeekSurcharge(BEWERTUNG, cycleWeek);
        AddUp(row);
        QueueAdd(rows, std::move(row));
    }
}

void CKostenrechnung::ComputeSBP(Queue<KostenZeile>& rows, const CSBPData& plan, const CSchichttypen& types,
                                 uint16_t week, int32_t strength)
{
    QueueFree(rows);
    const uint32_t first = FirstDay(week);
    for (int32_t r = 1; r <= plan.CountRows(); ++r) {
        // The row's own shift type, never the one at the same position of the list.
        const uint32_t id = plan.GetRowSysId(uint32_t(r));
        // A missing SYSID (0), or a type that cannot be found, skips the row.
        const CSchicht* shift = id != 0 ? const_cast<CSchichttypen&>(types).FindBySysId(id, false) : nullptr;
        if (!shift)
            continue;
        const TERMIN span = PricedSpan(*shift);
        // A type with an empty priced span would cost nothing, so it gets no row.
        if (span.ENDE <= span.BEGINN)
            continue;
        KostenZeile row;
        row.BEZEICHNUNG = std::string(Utf8Prefix(shift->BEZEICHNUNG, 20));
        for (uint32_t i = 0; i < 7; ++i) {
            // The product is formed in 64 bits, so a large count times the strength cannot wrap.
            const int64_t persons = int64_t(plan.GetCount(first + i, uint32_t(r))) * std::max<int32_t>(strength, 0);
            row.WOCHENTAG[i] = PriceShift(*shift, first + i, persons);
        }
        AddUp(row);
        QueueAdd(rows, std::move(row));
    }
}

void CKostenrechnung::ComputeAKB(Queue<KostenZeile>& rows, const CAKBData& demand, uint16_t week)
{
    QueueFree(rows);
    const uint32_t first = FirstDay(week);
    for (uint32_t n = 1; n <= demand.GetMaxZeilen(); ++n) {
        // A line is added even when no day has an entry; its days then stay 0 and its name stays
        // blank.
        KostenZeile row;
        for (uint32_t i = 0; i < 7; ++i) {
            const CAKBEintrag* entry = demand.GetEntry(first + i, n);
            if (!entry || entry->TERMIN.ENDE <= entry->TERMIN.BEGINN)
                continue;
            // ANZAHL multiplies each part directly, with no pay factor and no on-call or overtime
            // part.
            const double p = entry->ANZAHL;
            const uint32_t b = entry->TERMIN.BEGINN, e = entry->TERMIN.ENDE;
            KostenTag& t = row.WOCHENTAG[i];
            t.LOHN = p * KR22.BasePay(b, e);
            t.ZULAGEN = p * KR22.Allowances(b, e);
            t.ZUSCHLAEGE = p * KR22.TimeSurcharges(b, e, uint16_t(first + i));
            t.SUMME = t.LOHN + t.ZULAGEN + t.ZUSCHLAEGE;
        }
        AddUp(row);
        QueueAdd(rows, std::move(row));
    }
}
