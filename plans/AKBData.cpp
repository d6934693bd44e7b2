/*
 * Holds the labour demand of a plan as a list of spans, each a minute range from BEGINN to ENDE
 * with a person count. The list is kept in one normal form: sorted by begin, non-overlapping, each
 * span within one day with a count above 0, and touching spans of equal count joined except at
 * midnight. DAYCOUNT counts the spans beginning on each day and SPALTENSUMME holds their running
 * sums, so day d's spans sit at list positions SPALTENSUMME[d-1]+1 to SPALTENSUMME[d]; every
 * change must end in RecalcColumnSums or SumDayCounts. Edits go through ApplyRange, which rebuilds
 * only the spans around a range, while loaded lists are rebuilt whole by Normalize; NORMAL records
 * which case holds.
 */
#include "plans/AKBData.h"

#include "plans/AKBSavableManager.h"

#include "core/store/Savable.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Minutes per day; stamps count minutes from 0 at the start of day 1.
constexpr uint32_t kDay = 1440;

// 1-based day of a stamp: 0 to 1439 is day 1, 1440 is day 2.
uint32_t DayOf(uint32_t stamp) { return stamp / kDay + 1; }

Decimal HoursFromMinutes(uint64_t minutes) { return Decimal::FromRatio(int64_t(minutes), 60); }

// Ratio of two decimals through their cent values; the common scale cancels out.
Decimal Divide(Decimal a, Decimal b) { return Decimal::FromRatio(a.Cents(), b.Cents()); }

// Half-open range from b to e with count n.
struct Piece {
    uint32_t b, e;
    unsigned n;
};

// Cuts pieces at midnight, then joins touching pieces of equal count within a day, and drops
// empty pieces and pieces without demand: the one normal form of a step function.
std::vector<Piece> NormalForm(const std::vector<Piece>& in)
{
    std::vector<Piece> cut;
    cut.reserve(in.size() + 2);
    constexpr uint32_t kArrayEnd = AKB_TAGE * kDay;  // nothing past the plan arrays
    for (Piece p : in) {
        p.e = std::min(p.e, kArrayEnd);
        if (p.b >= p.e || p.n == 0)
            continue;
        // Splits at each midnight: 1380 to 1500 becomes 1380 to 1440 and 1440 to 1500, since
        // DayOf(1440) and DayOf(1499) are both 2.
        while (DayOf(p.b) != DayOf(p.e - 1)) {
            uint32_t midnight = (p.b / kDay + 1) * kDay;
            cut.push_back({p.b, midnight, p.n});
            p.b = midnight;
        }
        cut.push_back(p);
    }
    std::vector<Piece> out;
    out.reserve(cut.size());
    for (const Piece& p : cut) {
        // Joining looks only at the last piece kept, so the input must come sorted by begin; a
        // piece starting at midnight stays apart even with an equal count, keeping every span
        // inside one day.
        if (!out.empty() && out.back().e == p.b && out.back().n == p.n && p.b % kDay != 0)
            out.back().e = p.e;
        else
            out.push_back(p);
    }
    return out;
}

AKBRow MakeRow(const Piece& p)
{
    auto e = std::make_unique<CAKBEintrag>();
    e->TERMIN = {p.b, p.e};
    // Counts above AKB_MAX_ANZAHL are capped here; the sort field is the begin.
    e->ANZAHL = uint8_t(std::min<unsigned>(p.n, AKB_MAX_ANZAHL));
    return AKBRow{std::move(e), p.b};
}

} // namespace

CAKBData::CAKBData() : SAVABLEMANAGER(std::make_unique<CAKBSavableManager>(*this)) {}

CAKBData::~CAKBData() { Clear(); }

ISavable& CAKBData::GetSavable() { return *SAVABLEMANAGER; }

uint32_t CAKBData::GetSpaltensumme(uint32_t day) const
{
    // Day 0 gives 0, the sum before day 1.
    return day <= AKB_TAGE ? SPALTENSUMME[day] : 0;
}

CAKBEintrag* CAKBData::GetByIndex(long n) const
{
    // Positions are 1-based over the whole list.
    const AKBRow* row = n >= 1 ? QueueGet(EINTRAEGE, size_t(n)) : nullptr;
    return row ? row->AKBEINTRAG.get() : nullptr;
}

CAKBEintrag* CAKBData::GetEntry(uint32_t day, uint32_t row) const
{
    if (day == 0 || day > AKB_TAGE || row == 0)
        return nullptr;
    // With sums 0, 3, 5 day 2 holds positions 4 and 5, so row 2 is position 5 and row 3 gives
    // nullptr.
    uint32_t first = SPALTENSUMME[day - 1] + 1;
    uint32_t last = SPALTENSUMME[day];
    if (last < first || row > last - first + 1)
        return nullptr;
    return GetByIndex(long(first + row - 1));
}

CAKBEintrag* CAKBData::FindEntryAt(uint32_t stamp) const
{
    uint32_t day = DayOf(stamp);
    if (day > AKB_TAGE)
        return nullptr;
    // Both ends count here, so where two spans touch the earlier one of the stamp's day is found;
    // a stamp of 1440 searches only day 2.
    for (uint32_t pos = SPALTENSUMME[day - 1] + 1; pos <= SPALTENSUMME[day]; ++pos) {
        CAKBEintrag* e = GetByIndex(long(pos));
        if (e && e->TERMIN.BEGINN <= stamp && stamp <= e->TERMIN.ENDE)
            return e;
    }
    return nullptr;
}

bool CAKBData::DeleteEntry(const CAKBEintrag* span)
{
    size_t pos = 0;
    // The span is found by pointer identity, not by equal contents.
    if (!span || !QueueGet(EINTRAEGE, span, [](const AKBRow& r) { return r.AKBEINTRAG.get(); }, &pos))
        return false;
    QueueDelete(EINTRAEGE, pos);
    RecalcColumnSums();
    return true;
}

void CAKBData::AppendLoaded(const CAKBEintrag& span)
{
    // Raw append while loading: order and form are not checked, so NORMAL is cleared and AfterLoad
    // has to run.
    QueueAdd(EINTRAEGE, AKBRow{std::make_unique<CAKBEintrag>(span), span.TERMIN.BEGINN});
    NORMAL = false;
}

uint32_t CAKBData::Fold(uint32_t stamp) const
{
    // Maps a stamp into 1 to p and keeps 0 as 0: with p = 10080, 10080 stays 10080 and 10081
    // becomes 1, so a range ending at the plan's end keeps its end.
    uint32_t p = PlanMinutes();
    return stamp == 0 || p == 0 ? stamp : (stamp - 1) % p + 1;
}

// ---- Changing the demand over a range ---------------------------------------------------------

// Replaces the demand over [b, e) (0 <= b < e <= P) by op(old count) on a list in normal form.
// Only the spans around the range are touched, so computing a whole plan's demand stays fast.
template <class Op>
void CAKBData::ApplyRange(uint32_t b, uint32_t e, Op op)
{
    // An empty or reversed range changes nothing.
    if (b >= e)
        return;
    // Spans are disjoint and sorted by begin, so their ends are sorted too, which the binary
    // search relies on.
    auto& rows = EINTRAEGE.Rows();
    auto endOf = [](const AKBRow& r) { return r.AKBEINTRAG->TERMIN.ENDE; };
    // First span ending after b; a span ending exactly at b may have to join the new demand.
    size_t lo = size_t(std::ranges::upper_bound(rows, b, {}, endOf) - rows.begin());
    if (lo > 0 && rows[lo - 1].AKBEINTRAG->TERMIN.ENDE == b)
        --lo;
    // hi takes every span beginning before e, and one beginning exactly at e, so that it too can
    // join the new demand.
    size_t hi = lo;
    while (hi < rows.size() && rows[hi].AKBEINTRAG->TERMIN.BEGINN < e)
        ++hi;
    if (hi < rows.size() && rows[hi].AKBEINTRAG->TERMIN.BEGINN == e)
        ++hi;

    std::vector<Piece> pieces;
    pieces.reserve(hi - lo + 4);
    uint32_t pos = b;
    // Each span splits into its part before b (old count), a gap inside the range (op(0)), its
    // part inside the range (op(old)) and its part after e (old count). A span 480 to 600 of count
    // 2 with SetRange(540, 660, 3) gives 480-540:2, 540-600:3 and 600-660:3, and NormalForm joins
    // the last two.
    for (size_t i = lo; i < hi; ++i) {
        const CAKBEintrag& s = *rows[i].AKBEINTRAG;
        uint32_t sb = s.TERMIN.BEGINN, se = s.TERMIN.ENDE;
        if (sb < b)
            pieces.push_back({sb, std::min(se, b), s.ANZAHL});
        uint32_t ib = std::max(sb, b), ie = std::min(se, e);
        if (ib < ie) {
            if (pos < ib)
                pieces.push_back({pos, ib, op(0u)});
            pieces.push_back({ib, ie, op(unsigned(s.ANZAHL))});
            pos = ie;
        }
        if (se > e) {
            if (pos < e) {
                pieces.push_back({pos, e, op(0u)});
                pos = e;
            }
            pieces.push_back({std::max(sb, e), se, s.ANZAHL});
        }
    }
    if (pos < e)
        pieces.push_back({pos, e, op(0u)});
    // NormalForm joins only with the last piece kept, so the pieces must be in begin order.
    std::ranges::sort(pieces, {}, &Piece::b);

    std::vector<Piece> normal = NormalForm(pieces);
    // Day counts change only for the removed and the new spans, so only the running sums need
    // redoing.
    for (size_t i = lo; i < hi; ++i)
        --DAYCOUNT[DayOf(rows[i].AKBEINTRAG->TERMIN.BEGINN)];
    std::vector<AKBRow> fresh;
    fresh.reserve(normal.size());
    for (const Piece& p : normal) {
        ++DAYCOUNT[DayOf(p.b)];
        fresh.push_back(MakeRow(p));
    }
    rows.erase(rows.begin() + std::ptrdiff_t(lo), rows.begin() + std::ptrdiff_t(hi));
    rows.insert(rows.begin() + std::ptrdiff_t(lo), std::make_move_iterator(fresh.begin()),
                std::make_move_iterator(fresh.end()));
    SumDayCounts();
}

void CAKBData::SetRange(uint32_t b, uint32_t e, unsigned count)
{
    // A count of 0 yields empty pieces, which NormalForm drops, so the range is erased.
    ApplyRange(b, e, [count](unsigned) { return count; });
}

bool CAKBData::AddRange(uint32_t b, uint32_t e, unsigned count)
{
    bool capped = false;
    // Sums above AKB_MAX_ANZAHL are capped, and the result reports it.
    ApplyRange(b, e, [count, &capped](unsigned old) {
        unsigned sum = old + count;
        if (sum > AKB_MAX_ANZAHL) {
            capped = true;
            sum = AKB_MAX_ANZAHL;
        }
        return sum;
    });
    return capped;
}

// ---- MergeDemand, AddDemand ------------------------------------------------------------------

void CAKBData::MergeDemand(const CAKBEintrag& span, bool continuous)
{
    // A plan of no minutes has nothing to merge into.
    const uint32_t p = PlanMinutes();
    if (p == 0)
        return;
    // The range edits assume normal form, so a loaded list is rebuilt first.
    if (!NORMAL)
        Normalize(nullptr);
    const uint32_t b = span.TERMIN.BEGINN, e = span.TERMIN.ENDE;
    const unsigned n = span.ANZAHL;

    if (continuous) {
        if (e >= b && e - b >= p) {  // covers the whole plan
            SetRange(0, p, n);
            return;
        }
        // With p = 10080 a span 9600 to 10560 folds to 9600 and 480, so it is set as 0 to 480 and
        // 9600 to 10080.
        uint32_t fb = Fold(b), fe = Fold(e);
        if (fe < fb) {  // runs over the end of the plan
            SetRange(0, fe, n);
            SetRange(fb, p, n);
        } else {
            SetRange(fb, fe, n);
        }
        return;
    }

    if (e < b) {
        // Reversed: taken as running over the end of the plan, each part as a daily window.
        uint32_t fb = Fold(b), fe = Fold(e);
        if (fe < fb) {
            MergeDemand({{0, fe}, span.ANZAHL}, false);
            MergeDemand({{fb, p}, span.ANZAHL}, false);
            return;
        }
        MergeDemand({{fb, fe}, span.ANZAHL}, false);
        return;
    }
    if (e == b)
        return;
    // The span's time of day repeated on every day from its first to its last day; a window over
    // midnight runs into the next day, and a day past the plan's end is the plan's first day.
    const uint32_t firstDay = DayOf(b), lastDay = (e - 1) / kDay + 1;
    // to uses (e - 1) % kDay + 1, so an end at midnight gives 1440 instead of 0. Take 1320 to 3240
    // (22:00 of day 1 to 06:00 of day 3): from is 1320, to is 360 and is raised to 1800, and days
    // 1 to 3 each get a window of 1320 to 1800 past their start.
    const uint32_t from = b % kDay;
    uint32_t to = (e - 1) % kDay + 1;
    if (to < from)
        to += kDay;
    const uint32_t planDays = p / kDay;
    // No more windows than plan days, since later days would fold onto ones already set.
    const uint32_t days = std::min(lastDay - firstDay + 1, planDays);
    for (uint32_t k = 0; k < days; ++k) {
        uint32_t d = (firstDay + k - 1) % planDays;  // 0-based day in the plan
        uint32_t pb = d * kDay + from, pe = d * kDay + to;
        // A window past the plan's end continues at stamp 0.
        if (pe > p) {
            SetRange(pb, p, n);
            SetRange(0, pe - p, n);
        } else {
            SetRange(pb, pe, n);
        }
    }
}

bool CAKBData::AddDemand(const CAKBEintrag& span)
{
    const uint32_t p = PlanMinutes();
    // A count of 0 adds nothing and reports no cap.
    if (span.ANZAHL == 0 || p == 0)
        return false;
    if (!NORMAL)
        Normalize(nullptr);
    const uint32_t b = span.TERMIN.BEGINN, e = span.TERMIN.ENDE;
    // Same folding as the continuous merge, but counts are added, and the result tells whether any
    // sum was capped.
    if (e >= b && e - b >= p)
        return AddRange(0, p, span.ANZAHL);
    uint32_t fb = Fold(b), fe = Fold(e);
    if (fe < fb) {
        bool capped = AddRange(0, fe, span.ANZAHL);
        // AddRange stands before the ||, so the second part is always added.
        return AddRange(fb, p, span.ANZAHL) || capped;
    }
    return AddRange(fb, fe, span.ANZAHL);
}

// ---- Normalize ----------------------------------------------------------------------------------

// Where spans conflict: a span with count 0 erases the demand, else the new span wins, else the
// span that comes first in begin order (the one that was there before).
void CAKBData::Normalize(CAKBEintrag* newSpan)
{
    auto& rows = EINTRAEGE.Rows();
    // Sorting by begin makes list order, and with it the index order of the active set, begin
    // order.
    for (AKBRow& r : rows)
        r.SORTFIELD = r.AKBEINTRAG->TERMIN.BEGINN;
    QueueSort(EINTRAEGE, {}, &AKBRow::SORTFIELD);

    struct Event {
        uint32_t at;
        bool start;
        size_t index;
    };
    std::vector<Event> events;
    events.reserve(rows.size() * 2);
    // Empty or reversed spans give no events and vanish from the result.
    for (size_t i = 0; i < rows.size(); ++i) {
        const ::TERMIN& t = rows[i].AKBEINTRAG->TERMIN;
        if (t.BEGINN < t.ENDE) {
            events.push_back({t.BEGINN, true, i});
            events.push_back({t.ENDE, false, i});
        }
    }
    // All events at one stamp are handled together below, so their order after this sort does not
    // matter.
    std::ranges::sort(events, {}, &Event::at);

    std::vector<Piece> pieces;
    std::set<size_t> active;  // old spans with demand, by list order
    int zeros = 0, news = 0;
    unsigned newCount = newSpan ? newSpan->ANZAHL : 0;
    for (size_t k = 0; k < events.size();) {
        uint32_t at = events[k].at;
        for (; k < events.size() && events[k].at == at; ++k) {
            const CAKBEintrag& s = *rows[events[k].index].AKBEINTRAG;
            int delta = events[k].start ? 1 : -1;
            if (s.ANZAHL == 0)
                zeros += delta;
            else if (&s == newSpan)
                news += delta;
            else if (events[k].start)
                active.insert(events[k].index);
            else
                active.erase(events[k].index);
        }
        // After the last stamp there is no range left to fill.
        if (k == events.size())
            break;
        // Count up to the next stamp: spans 480 to 720 with 2 and 600 to 900 with 5 (neither new)
        // give 2 from 600 to 720, taken from the earlier span, then 5 up to 900.
        unsigned n = zeros > 0 ? 0
                   : news > 0  ? newCount
                   : active.empty() ? 0
                                    : rows[*active.begin()].AKBEINTRAG->ANZAHL;
        if (n)
            pieces.push_back({at, events[k].at, n});
    }

    std::vector<Piece> normal = NormalForm(pieces);
    // The rows were only read above; the whole list is replaced by the normal form.
    QueueFree(EINTRAEGE);
    rows.reserve(normal.size());
    for (const Piece& p : normal)
        rows.push_back(MakeRow(p));
    NORMAL = true;
    RecalcColumnSums();
}

// ---- Column sums --------------------------------------------------------------------------------

bool CAKBData::IsNormal() const
{
    // Each span must be non-empty, carry demand, lie within one day and begin on a day of the
    // arrays.
    const CAKBEintrag* prev = nullptr;
    for (const AKBRow& r : EINTRAEGE) {
        const CAKBEintrag& s = *r.AKBEINTRAG;
        if (s.TERMIN.BEGINN >= s.TERMIN.ENDE || s.ANZAHL == 0 ||
            DayOf(s.TERMIN.BEGINN) != DayOf(s.TERMIN.ENDE - 1) || DayOf(s.TERMIN.BEGINN) > AKB_TAGE)
            return false;
        // Neighbours must not overlap, nor touch with equal counts except at midnight.
        if (prev && (prev->TERMIN.ENDE > s.TERMIN.BEGINN ||
                     (prev->TERMIN.ENDE == s.TERMIN.BEGINN && prev->ANZAHL == s.ANZAHL &&
                      s.TERMIN.BEGINN % kDay != 0)))
            return false;
        prev = &s;
    }
    return true;
}

void CAKBData::RecalcColumnSums()
{
    // A list marked normal stays marked; an unmarked one is checked again.
    if (!NORMAL)
        NORMAL = IsNormal();
    DAYCOUNT.fill(0);
    for (const AKBRow& r : EINTRAEGE) {
        uint32_t day = DayOf(r.AKBEINTRAG->TERMIN.BEGINN);
        if (day <= AKB_TAGE)  // a span past the arrays can only come from a damaged file
            ++DAYCOUNT[day];
    }
    SumDayCounts();
}

void CAKBData::SumDayCounts()
{
    // MAXZEILEN ends as the most spans any one day holds.
    MAXZEILEN = 0;
    SPALTENSUMME[0] = 0;
    for (uint32_t d = 1; d <= AKB_TAGE; ++d) {
        MAXZEILEN = std::max(MAXZEILEN, DAYCOUNT[d]);
        SPALTENSUMME[d] = SPALTENSUMME[d - 1] + DAYCOUNT[d];
    }
}

void CAKBData::Clear()
{
    QueueFree(EINTRAEGE);
    SPALTENSUMME.fill(0);
    DAYCOUNT.fill(0);
    MAXZEILEN = 0;
    NORMAL = true;
}

// ---- Reference period, copy ---------------------------------------------------------------------

uint8_t CAKBData::SetBezugsrahmen(uint16_t weeks)
{
    // Shrinking drops the spans beginning after the new last day, so 4 weeks keep days 1 to 28;
    // growing only sets the value.
    weeks = std::min(weeks, AKB_MAX_WOCHEN);
    uint8_t result = STORE_DONE;
    if (weeks < BEZUGSRAHMEN) {
        const uint32_t lastDay = uint32_t(weeks) * 7;
        std::erase_if(EINTRAEGE.Rows(), [lastDay](const AKBRow& r) {
            return DayOf(r.AKBEINTRAG->TERMIN.BEGINN) > lastDay;
        });
        RecalcColumnSums();
        // Only while the part belongs to a project: a part without a table has nothing to save.
        if (SAVABLEMANAGER->FileManager().File()) {
            result = SAVABLEMANAGER->Save();
            if (result != STORE_DONE) {
                MessageRequest m;
                m.text = "Der gekürzte Arbeitskräftebedarf konnte nicht gespeichert werden.|"
                         "Die bisherigen Bearbeitungsschritte bleiben erhalten.";
                m.caption = "Speichern fehlgeschlagen";
                m.icon = MessageIcon::Exclamation;
                MessageShow(m);
            }
        }
    }
    // The new period holds even when saving failed; the result then carries the store's answer.
    BEZUGSRAHMEN = weeks;
    return result;
}

void CAKBData::ResetWeeks(uint16_t weeks)
{
    // Sets the period without trimming or saving.
    BEZUGSRAHMEN = std::min(weeks, AKB_MAX_WOCHEN);
}

void CAKBData::AfterLoad()
{
    // A list already in normal form keeps its order and only gets its sums; otherwise Normalize
    // rebuilds it.
    if (IsNormal()) {
        NORMAL = true;
        RecalcColumnSums();
    } else {
        Normalize(nullptr);
    }
}

void CAKBData::CopyFrom(const CAKBData& source)
{
    // Copying into itself would clear the source first.
    if (&source == this)
        return;
    Clear();
    BEZUGSRAHMEN = source.BEZUGSRAHMEN;
    for (const AKBRow& r : source.EINTRAEGE)
        QueueAdd(EINTRAEGE, AKBRow{std::make_unique<CAKBEintrag>(*r.AKBEINTRAG), r.SORTFIELD});
    // The source's flag is taken over; RecalcColumnSums checks the list again only when it is
    // false.
    NORMAL = source.NORMAL;
    RecalcColumnSums();
}

// ---- Key figures ---------------------------------------------------------------------------------

void CAKBData::ComputeInfo(CAKBInfo& info) const
{
    info.Clear();
    uint64_t minutes = 0, personMinutes = 0;
    long count = 0;
    for (const AKBRow& r : EINTRAEGE) {
        const CAKBEintrag& s = *r.AKBEINTRAG;
        uint64_t length = s.TERMIN.ENDE > s.TERMIN.BEGINN ? s.TERMIN.ENDE - s.TERMIN.BEGINN : 0;
        minutes += length;
        personMinutes += length * s.ANZAHL;
        ++count;
    }
    // From the minute sums, so that many short spans do not pile up rounding errors.
    info.BSGESAMT = HoursFromMinutes(minutes);
    info.BMSGESAMT = HoursFromMinutes(personMinutes);

    // The status line is set only when the runtime allows touching models and a target window
    // exists.
    if (Runtime::MayTouchModels()) {
        if (int window = WindowTarget())
            PropertySet(window, 0, Prop::StatusText,
                        "Anzahl Einträge im AKB: " + std::to_string(count), 1);
    }

    const Decimal weeks = Decimal::FromCents(int64_t(BEZUGSRAHMEN) * Decimal::kScale);
    info.BSPROWOCHE = Divide(info.BSGESAMT, weeks);
    info.BMSPROWOCHE = Divide(info.BMSGESAMT, weeks);
    // Spans 480 to 960 with 2 and 960 to 1200 with 3 give 720 minutes (12 hours) and 1680 person
    // minutes (28 hours), so BELEGSCHAFT is 28 / 12, about 2.33.
    info.BELEGSCHAFT = Divide(info.BMSGESAMT, info.BSGESAMT);
}

// ---- Step searches ---------------------------------------------------------------------------------

uint32_t CAKBData::WrapStamp(int64_t stamp) const
{
    // Reduces a stamp into 0 to p - 1, negative ones too: -60 with p = 10080 gives 10020; the
    // callers here return early when p is 0.
    int64_t p = PlanMinutes();
    int64_t m = stamp % p;
    return uint32_t(m < 0 ? m + p : m);
}

uint16_t CAKBData::PeakDemand(int64_t from, int64_t to) const
{
    const int64_t p = PlanMinutes();
    if (p == 0 || from >= to)
        return 0;
    to = std::min(to, from + p);  // a longer range meets every minute of the plan once anyway
    uint16_t peak = 0;
    // Piece by piece within one day, where the column sums find the day's spans.
    while (from < to) {
        const uint32_t a = WrapStamp(from);
        const uint32_t day = DayOf(a);
        // The piece ends at the day's end or at to: 1380 to 1500 gives 1380-1440 on day 1, then
        // 1440-1500 on day 2, and a range past the plan's end continues at stamp 0 through
        // WrapStamp.
        const int64_t piece = std::min<int64_t>(to - from, int64_t(day) * kDay - a);
        const uint32_t b = uint32_t(a + piece);
        if (day <= AKB_TAGE)
            for (uint32_t pos = SPALTENSUMME[day - 1] + 1; pos <= SPALTENSUMME[day]; ++pos) {
                const CAKBEintrag* e = GetByIndex(long(pos));
                // Half-open overlap: a span that only touches the piece does not count.
                if (e && e->TERMIN.BEGINN < b && e->TERMIN.ENDE > a)
                    peak = std::max<uint16_t>(peak, e->ANZAHL);
            }
        from += piece;
    }
    return peak;
}

uint16_t CAKBData::DemandAt(uint16_t day, uint16_t step, uint16_t offset, uint16_t length) const
{
    if (PlanMinutes() == 0 || day == 0 || step == 0)
        return 0;
    // step is 1-based: day 2, step 3, offset 360 and length 30 give the range 1860 to 1890.
    const int64_t a = int64_t(day - 1) * kDay + offset + int64_t(step - 1) * length;
    return PeakDemand(a, a + length);
}

uint32_t CAKBData::FindFirstDemandStep(uint16_t day, uint16_t offset, uint16_t length) const
{
    if (PlanMinutes() == 0 || day == 0 || length == 0)
        return 0;
    // Steps start at the day's offset and must end by the next day's offset; the first with demand
    // gives its begin stamp, none gives 0.
    const int64_t to = int64_t(day) * kDay + offset - length;
    for (int64_t m = int64_t(day - 1) * kDay + offset; m <= to; m += length)
        if (PeakDemand(m, m + length) > 0)
            return uint32_t(m);
    return 0;
}

uint32_t CAKBData::FindLastDemandStep(uint16_t day, uint16_t offset, uint16_t length) const
{
    if (PlanMinutes() == 0 || day == 0 || length == 0)
        return 0;
    const int64_t to = int64_t(day - 1) * kDay + offset + length;
    // Walks back from the next day's offset and returns the end stamp of the last step with
    // demand: day 1, offset 360, length 60 checks 1740-1800 first, then earlier steps down to
    // 360-420.
    for (int64_t m = int64_t(day) * kDay + offset; m >= to; m -= length)
        if (PeakDemand(m - length, m) > 0)
            return uint32_t(m);
    return 0;
}

// Warns the user that some demand counts were held at the cap.
void ShowAKBCapMessage()
{
    MessageRequest m;
    m.text = "Der errechnete Arbeitskräftebedarf übersteigt an einigen Stellen 255 Personen.|"
             "Dort wurden 255 Personen eingetragen.";
    m.caption = "Arbeitskräftebedarf begrenzt";
    m.icon = MessageIcon::Exclamation;
    MessageShow(m);
}
