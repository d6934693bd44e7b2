/*
 * Prices a span of minute stamps for a cost criterion from the linked CKosten settings. BasePay
 * and Allowances scale rates by the span's length. TimeSurcharges lays clock windows and weekend
 * windows over the span once it is placed on its day. OvertimeSurcharges pays bands of the span's
 * length through BandSurcharges, and OnCallCost prices on-call duties and reports the share of
 * normal pay they earn besides. Every rate is read through Rate, and setting names are built as an
 * item prefix followed by a member name such as VON or BIS, so without KOSTEN every price is 0.
 */
#include "assessment/criteria/KriteriumKosten.h"

#include "assessment/costs/Kosten.h"
#include "core/time/Schicht.h"
#include "core/time/TimeHelpers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t kSamstag = 5 * kMinutesPerDay;   // minute of the week at Saturday 00:00
// Sunday begins six days into the week; together with the week's end (kMinutesPerWeek) it frames
// all of Sunday.
constexpr uint32_t kSonntag = 6 * kMinutesPerDay;

// The length of [begin, end) as a double. An empty or reversed span gives 0, so an unsigned
// subtraction never wraps into a huge price.
double Minutes(uint32_t begin, uint32_t end) { return end > begin ? double(end - begin) : 0.0; }

// The setting's name is the prefix followed by the member, e.g. prefix UEBZ1 and member VON read
// UEBZ1VON.
double RealField(const CKosten& k, std::string_view prefix, const char* member)
{
    return k.KOSTEN.GetReal(std::string(prefix) + member);
}

int64_t ClockField(const CKosten& k, std::string_view prefix, const char* member)
{
    return k.KOSTEN.GetInt(std::string(prefix) + member);
}

// A stored clock value is clamped into 0..INT32_MAX before the narrowing cast, so a negative or
// oversized setting cannot wrap before TimeToMinutesLong converts it.
uint32_t ClockMinutes(int64_t clock) { return TimeToMinutesLong(int32_t(std::clamp<int64_t>(clock, 0, INT32_MAX))); }

::TERMIN Moved(::TERMIN t, int64_t minutes) { return {uint32_t(t.BEGINN + minutes), uint32_t(t.ENDE + minutes)}; }

// The span runs past the midnight after its begin.
bool RunsOverMidnight(uint32_t begin, uint32_t end) { return end > (begin / kMinutesPerDay + 1) * kMinutesPerDay; }

// Day 0 is replaced by the day of the span's begin stamp from MinuteStampDay; any other day is
// kept as given.
uint16_t DayOf(uint32_t begin, uint16_t day) { return day != 0 ? day : uint16_t(MinuteStampDay(begin)); }

} // namespace

void CKriteriumKosten::Assign(const CKriterium& other, IKriterienPool* pool)
{
    CKriterium::Assign(other, pool);
    // The settings pointer is copied only from another cost criterion; for any other criterion
    // KOSTEN keeps its current value.
    if (const auto* same = dynamic_cast<const CKriteriumKosten*>(&other))
        KOSTEN = same->KOSTEN;
}

double CKriteriumKosten::Rate(std::string_view prefix) const { return KOSTEN ? KOSTEN->EffectiveRate(prefix) : 0.0; }

double CKriteriumKosten::BasePay(uint32_t begin, uint32_t end) const
{
    if (!KOSTEN)
        return 0.0;
    // A wage that is NaN or infinite prices the span at 0, so it cannot spread into sums; e.g. a
    // wage of 18 over 450 minutes gives 18 x 450 / 60 = 135.
    const double wage = KOSTEN->KOSTEN.GetReal("STUNDENLOHN");
    return std::isfinite(wage) ? wage * Minutes(begin, end) / 60.0 : 0.0;
}

double CKriteriumKosten::Allowances(uint32_t begin, uint32_t end) const
{
    double rate = 0;
    // The five rates are summed first and applied once; e.g. rates 1.5 and 0.5 over 90 minutes
    // give 2 x 90 / 60 = 3.
    for (const char* p : {"LZ", "SP", "SZ1", "SZ2", "WS"})
        rate += Rate(p);
    return rate * Minutes(begin, end) / 60.0;
}

double CKriteriumKosten::TimeSurcharges(uint32_t begin, uint32_t end, uint16_t dayIn) const
{
    if (!KOSTEN || begin >= end)
        return 0.0;
    const uint16_t day = DayOf(begin, dayIn);
    ::TERMIN span{begin, end};
    // The span is placed on the given day first, so its stamps and dayStart refer to the same day;
    // nextDay is that placed span one day later.
    MoveIntervalToDay(span, day);
    const ::TERMIN nextDay = Moved(span, kMinutesPerDay);
    // Day numbers begin at 1, so day 1 starts at stamp 0 and day 3 at 2 x kMinutesPerDay.
    const uint32_t dayStart = (uint32_t(day) - 1) * kMinutesPerDay;
    double sum = 0;

    // Windows of the day: this day's, the next day's, and the one of the day before (the span a
    // day later against this day's window) all count.
    for (const char* p : {"TZ1", "TZ2", "TZ3", "SOZ1", "SOZ2"}) {
        const double r = Rate(p);
        // Written as !(r > 0) so zero, negative and NaN rates are all skipped.
        if (!(r > 0))
            continue;
        const uint32_t from = ClockMinutes(ClockField(*KOSTEN, p, "VON"));
        uint32_t to = ClockMinutes(ClockField(*KOSTEN, p, "BIS"));
        // A window whose end clock lies before its start runs over midnight; e.g. VON 20:00 and
        // BIS 06:00 give minutes 1200 to 360 + 1440 = 1800.
        if (to < from)
            to += kMinutesPerDay;
        const ::TERMIN window{dayStart + from, dayStart + to};
        const uint32_t minutes = IntervalOverlap(span, window) +
                                 IntervalOverlap(span, Moved(window, kMinutesPerDay)) +
                                 IntervalOverlap(nextDay, window);
        sum += minutes * r / 60.0;
    }

    const uint32_t weekday = day % 7;
    // The first stamp of the week that holds the day; e.g. day 9 gives (9 - 1) / 7 = 1 week, so
    // the week starts at kMinutesPerWeek.
    const uint32_t week = (uint32_t(day) - 1) / 7 * kMinutesPerWeek;
    const bool overMidnight = RunsOverMidnight(begin, end);

    // Saturday, also for the part of a Friday shift after midnight.
    if (ClockField(*KOSTEN, "ZSA1", "BIS") != 0 && (weekday == 6 || (weekday == 5 && overMidnight))) {
        for (const char* p : {"ZSA1", "ZSA2"}) {
            const int64_t bis = ClockField(*KOSTEN, p, "BIS");
            if (bis == 0)
                continue;
            const uint32_t from = week + kSamstag + ClockMinutes(ClockField(*KOSTEN, p, "VON"));
            // A BIS of 1 or less moves the end one whole day later, so the window runs on to the
            // midnight that ends Saturday.
            const uint32_t to = week + kSamstag + ClockMinutes(bis) + (bis <= 1 ? kMinutesPerDay : 0);
            const double r = Rate(p);
            if (to > from && r > 0)
                sum += IntervalOverlap(span, ::TERMIN{from, to}) * r / 60.0;
        }
    }

    // Saturday night into Sunday.
    const ::TERMIN sunday{week + kSonntag, week + kMinutesPerWeek};
    if (weekday == 6 && overMidnight) {
        double rate;
        // With the overflow flag set and a ZSA1 begin, the Sunday part is paid at ZSA2 when that
        // has a rate and at ZSA1 otherwise.
        if (KOSTEN->KOSTEN.GetInt("SAMSTAGSZUSCHLAGUEBERLAUF") != 0 && ClockField(*KOSTEN, "ZSA1", "VON") != 0)
            rate = Rate("ZSA2") != 0 ? Rate("ZSA2") : Rate("ZSA1");
        else
            rate = Rate("ZSO");
        if (rate > 0)
            sum += IntervalOverlap(span, sunday) * rate / 60.0;
    }

    // A Sunday shift: all of it, its part after midnight too.
    if (weekday == 0) {
        const double r = Rate("ZSO");
        if (r > 0 && IntervalOverlap(span, sunday) > 0)
            sum += Minutes(begin, end) * r / 60.0;
    }
    return sum;
}

double CKriteriumKosten::BandSurcharges(std::string_view first, std::string_view second, double minutes) const
{
    if (!KOSTEN)
        return 0.0;
    double sum = 0;
    for (std::string_view p : {first, second}) {
        const double r = Rate(p);
        if (!(r > 0))
            continue;
        // VON and BIS are hours and are truncated to whole minutes here; e.g. 8.5 hours gives 510.
        const double from = std::trunc(RealField(*KOSTEN, p, "VON") * 60.0);
        const double to = std::trunc(RealField(*KOSTEN, p, "BIS") * 60.0);
        if (!std::isfinite(from) || !std::isfinite(to) || minutes < from)
            continue;
        // A BIS of 0 leaves the band open. For example, VON 8 and BIS 10 on a 660-minute span pay
        // 600 - 480 = 120 minutes, while BIS 0 pays 660 - 480 = 180.
        const double upTo = to != 0 && minutes > to ? to : minutes;
        if (upTo > from)
            sum += (upTo - from) * r / 60.0;
    }
    return sum;
}

double CKriteriumKosten::OvertimeSurcharges(uint32_t begin, uint32_t end) const
{
    return BandSurcharges("UEBZ1", "UEBZ2", Minutes(begin, end));
}

double CKriteriumKosten::OnCallCost(const CSchicht& shift, uint16_t dayIn, double* factor) const
{
    double amount = 0;
    double f = 1;
    // A free shift earns neither normal pay nor on-call pay, so the factor is 0 and the amount
    // stays 0.
    if (shift.ART == ART_FREISCHICHT) {
        f = 0;
    } else if (shift.ART == ART_BEREITSCHAFT || shift.ART == ART_RUFBEREITSCHAFT) {
        // Weekend means day mod 7 of 6 or 0, with day 0 taken from the duty's begin.
        const uint32_t weekday = DayOf(shift.TERMIN.BEGINN, dayIn) % 7;
        const bool weekend = weekday == 6 || weekday == 0;
        const char* item = shift.ART == ART_BEREITSCHAFT ? (weekend ? "BDWE" : "BD") : (weekend ? "RBWE" : "RB");
        const double share = KOSTEN ? RealField(*KOSTEN, item, "ANRECHENBAREAZ") : 0.0;
        const double a = std::isfinite(share) ? Rate(item) * share / 100.0 : 0.0;
        // For example, ANRECHENBAREAZ 40 gives a = rate x 0.4 and f = 0.6. An unpaid duty (a = 0)
        // gets f = 0 as well.
        f = a == 0 ? 0.0 : (100.0 - share) / 100.0;
        // The net length is the duration less unpaid breaks, floored at 0. For example, a
        // 720-minute duty with 60 unpaid minutes, a rate of 20 and a share of 50 pays 10 x 660 /
        // 60 = 110.
        const int64_t minutes = int64_t(IntervalDuration(shift.TERMIN)) - shift.PauseMinutes(PauseKind::Unpaid);
        amount = a * double(std::max<int64_t>(minutes, 0)) / 60.0;
    }
    // factor is optional; when it is null, only the amount is returned.
    if (factor)
        *factor = f;
    return amount;
}
