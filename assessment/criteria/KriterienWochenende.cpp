#include "assessment/criteria/KriterienWochenende.h"

#include "assessment/evaluation/AZPBewertung.h"
#include "assessment/evaluation/AZPTausch.h"
#include "assessment/criteria/AZRManager.h"
#include "assessment/evaluation/KriteriumMarker.h"
#include "assessment/constraints/RahmenbedingungRuhezeiten.h"
#include "assessment/constraints/RahmenbedingungWochenende.h"
#include "core/time/TimeHelpers.h"
#include "platform/ui/Window.h"
#include "platform/values/Picture.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

int64_t HoursToMinutes(const Decimal& hours) { return hours.Cents() * 60 / Decimal::kScale; }

int64_t Minutes(int32_t clock) { return int64_t(TimeToMinutesLong(clock)); }

// 5.3 days: the weekend rest's week begins on Tuesday 16:48, so the shifts of Monday and of
// Tuesday morning still belong to the weekend before them.
constexpr int64_t kWochenVersatz = 7632;

constexpr int kHellrosa = 14867710;  // red 254, green 220, blue 226
constexpr int kRot = 255;

bool HasRecordOf(const CSchichtNode& node, const CKriterium* criterion)
{
    const CVerstossliste& list = node.VERSTOSSLISTE;
    for (long k = 1; k <= list.Count(); ++k)
        if (list.At(k)->KRITERIUM == criterion)
            return true;
    return false;
}

// Whether the shift overlaps the window: IntervalOverlap(...) > 0, inline as it runs for every
// shift twice per check.
bool Overlaps(const ::TERMIN& t, int64_t from, int64_t to)
{
    if (to <= from)
        return false;
    const uint32_t b = uint32_t(from), e = uint32_t(to);
    return t.ENDE > b && e > t.BEGINN && std::min(t.ENDE, e) > std::max(t.BEGINN, b);
}

} // namespace

// ---- KR4 -------------------------------------------------------------------------------------

CKriteriumFreieSonntage::CKriteriumFreieSonntage()
{
    SetNummer(4);
    SetTableDivisor();
}

void CKriteriumFreieSonntage::Assign(const CKriterium& other, IKriterienPool* pool)
{
    CKriterium::Assign(other, pool);
    if (const auto* same = dynamic_cast<const CKriteriumFreieSonntage*>(&other)) {
        if (RB5 && same->RB5)
            RB5->Assign(*same->RB5);
        if (RB6 && same->RB6)
            RB6->Assign(*same->RB6);
    }
}

void CKriteriumFreieSonntage::Check(CAZPBewertung& evaluation, uint8_t)
{
    if (!RB5 || !RB6)
        return;
    VERSTOSSINFO record;
    record.KRITERIUM = this;
    record.TEXT = std::string();
    if (!evaluation.ERSTESCHICHT) {
        record.WERT = 0;
        record.INFO = kFreieSonntageLeererPlan;
        evaluation.AddVerstoss(1, record);
        return;
    }

    const long n = evaluation.CellCount();
    const uint32_t period = uint32_t(n) * kMinutesPerDay;
    const int64_t shift = Minutes(RB6->SAZ_VERSCHIEBUNG);
    // The Sunday of week 1, moved by up to the shift either way.
    int64_t frameBegin = 6 * int64_t(kMinutesPerDay) - shift;
    int64_t frameEnd = 7 * int64_t(kMinutesPerDay) + shift;

    // The rest running at the start of the cycle is the one after the cycle's last shift.
    ::TERMIN rest{}, folded{};
    auto restAfter = [&](const CSchichtNode& node) {
        rest = {node.TERMIN.ENDE, node.TERMIN.ENDE + node.RUHEZEIT};
        folded = rest.ENDE > period ? ::TERMIN{0, rest.ENDE - period} : ::TERMIN{};
    };
    restAfter(*evaluation.ERSTESCHICHT->PREVIOUS);

    long freeSundays = 0;
    bool free = false;
    for (long d = 1; d <= n; ++d) {
        if (const CSchichtNode* node = evaluation.GetNode(d); node && !node->IsPlaceholder())
            restAfter(*node);
        const ::TERMIN frame{uint32_t(std::max<int64_t>(0, frameBegin)), uint32_t(frameEnd)};
        if (RestOverlap(rest, frame, period) >= kMinutesPerDay
            || (folded.ENDE > 0 && RestOverlap(folded, frame, period) >= kMinutesPerDay))
            free = true;
        if (d % 7 == 0) {
            if (free)
                ++freeSundays;
            free = false;
            frameBegin += kMinutesPerWeek;
            frameEnd += kMinutesPerWeek;
        }
    }

    const uint32_t perYear = uint32_t(365000.0 / double(n) * double(freeSundays));
    record.WERT = perYear < uint32_t(RB5->FREIE_SONNTAGE) * 1000u ? 1 : 0;
    record.INFO = perYear;
    evaluation.AddVerstoss(1, record);
}

void CKriteriumFreieSonntage::ShowFreieSonntage(int window, int control, const VERSTOSSINFO* record)
{
    if (window == 0)
        return;
    if (!record) {
        PropertySet(window, control, Prop::Text, std::string(), 0);
        return;
    }
    PropertySet(window, control, Prop::Text, FormatPicture(double(record->INFO) / 1000.0, "@n3"), 0);
    const bool tooFew = record->WERT != 0;
    PropertySet(window, control, Prop::Color, tooFew ? kHellrosa : -1, 0);
    PropertySet(window, control, Prop::FontColor, tooFew ? kRot : -1, 0);
}

// ---- KR17 ------------------------------------------------------------------------------------

CKriteriumWochenende::CKriteriumWochenende()
{
    SetNummer(17);
    SetTableDivisor();
}

void CKriteriumWochenende::Assign(const CKriterium& other, IKriterienPool* pool)
{
    CKriterium::Assign(other, pool);
    if (const auto* same = dynamic_cast<const CKriteriumWochenende*>(&other); same && RB17 && same->RB17)
        RB17->Assign(*same->RB17);
}

int64_t CKriteriumWochenende::WeekOf(int64_t begin) { return (begin + kWochenVersatz) / kMinutesPerWeek; }

CKriteriumWochenende::Fenster CKriteriumWochenende::WindowsOf(int64_t week) const
{
    const int64_t begin = (int64_t(RB17->WE_ANFANGSTAG) - 1) * kMinutesPerDay + Minutes(RB17->WE_ANFANGSZEIT);
    int64_t end = (int64_t(RB17->WE_ENDTAG) - 1) * kMinutesPerDay + Minutes(RB17->WE_ENDZEIT);
    if (RB17->WE_ENDTAG < RB17->WE_ANFANGSTAG)
        end += kMinutesPerWeek;
    const int64_t offset = (week - 1) * int64_t(kMinutesPerWeek);
    // Signed throughout: in week 0 (and for a weekend reaching back into the week before) the
    // windows would lie before the cycle's start; they are cut at 0.
    auto at = [offset](int64_t minute) { return std::max<int64_t>(0, minute + offset); };
    return {at(begin), at(begin + duration_), at(end - duration_), at(end)};
}

void CKriteriumWochenende::Judge(int64_t week)
{
    if (!early_.empty() && !late_.empty() && late_.front().time - early_.back().time < duration_) {
        // One violation for the weekend, shown on every shift involved.
        const int64_t weeks = int64_t(counted_.size());
        uint8_t& counted = counted_[std::size_t((week % weeks + weeks) % weeks)];
        uint32_t amount = counted ? 0 : 1;
        counted = 1;
        auto mark = [&](CSchichtNode* node) {
            if (HasRecordOf(*node, this))
                return;  // a shift in both lists is marked once
            node->VERSTOSSLISTE.Add(this, POSITION_EINZELN, amount);
            amount = 0;
        };
        for (const Eintrag& e : early_)
            mark(e.node);
        for (const Eintrag& b : late_)
            mark(b.node);
    }
    early_.clear();
    late_.clear();
}

void CKriteriumWochenende::Check(CAZPBewertung& evaluation, uint8_t)
{
    CSchichtNode* const first = evaluation.ERSTESCHICHT;
    if (!RB17 || !first)
        return;
    duration_ = HoursToMinutes(RB17->WE_DAUER_MIN);
    const uint32_t cycle = uint32_t(evaluation.CellCount()) * kMinutesPerDay;
    early_.clear();
    late_.clear();
    counted_.assign(std::size_t(std::max<long>(1, evaluation.CellCount() / 7)), 0);

    // Once round the cycle, then once more so that the weekend over the cycle's end sees the first
    // shift of the next cycle.
    //
    // In the second round only two runs of shifts can be judged differently from the first: the
    // one behind the first shift (which is now seen a cycle later) and the last one (whose shifts
    // the weekend over the cycle's end may have marked). Every run between them meets the same
    // unmarked shifts as before - none again when it was marked - so the second round jumps
    // from the end of the first run to the start of the last.
    constexpr int64_t kNoWeek = std::numeric_limits<int64_t>::min();
    long lastRunLength = 1;
    CSchichtNode* lastRun = first->PREVIOUS;
    if (lastRun != first) {
        const int64_t lastWeek = WeekOf(lastRun->TERMIN.BEGINN);
        while (lastRun->PREVIOUS != first && WeekOf(lastRun->PREVIOUS->TERMIN.BEGINN) == lastWeek) {
            lastRun = lastRun->PREVIOUS;
            ++lastRunLength;
        }
    }
    long count = 0;        // shifts in the round
    long index = 0;        // the node's place in the second round (the first shift is 0)
    long lastRunStart = 0;  // where the last run begins in the second round
    bool jumped = false;

    int64_t week = kNoWeek;
    Fenster windows{};
    CSchichtNode* node = first;
    int returns = 0;
    for (;;) {
        ::TERMIN t = node->TERMIN;
        if (node == first && returns == 1) {
            t.BEGINN += cycle;
            t.ENDE += cycle;
        }
        if (const int64_t w = WeekOf(t.BEGINN); w != week) {
            Judge(week);
            week = w;
            windows = WindowsOf(w);
        }
        // The windows first: most shifts lie outside both, and their record lists need not be
        // read at all.
        const bool inEarly = Overlaps(t, windows.earlyBegin, windows.earlyEnd);
        const bool inLate = Overlaps(t, windows.lateBegin, windows.lateEnd);
        if ((inEarly || inLate) && !HasRecordOf(*node, this)) {
            if (inEarly)
                early_.push_back({node, int64_t(t.ENDE)});
            if (inLate)
                late_.push_back({node, int64_t(t.BEGINN)});
        }
        CSchichtNode* const next = node->NEXT;
        if (returns == 0) {
            ++count;
        } else if (!jumped && index >= 1 && next != first && index + 1 < lastRunStart
                   && WeekOf(next->TERMIN.BEGINN) != week) {
            Judge(week);
            week = kNoWeek;
            node = lastRun;
            index = lastRunStart;
            jumped = true;
            continue;
        } else {
            ++index;
        }
        node = next;
        if (node == first && ++returns == 1)
            lastRunStart = count - lastRunLength;
        if (node == first && returns == 2) {
            Judge(week);
            break;
        }
    }
}

namespace {

// A few weeks in ascending order: a change's, with the weeks their weekend counts and the walk's
// second round tie them to.
struct Weeks {
    int64_t at[12];
    std::size_t count = 0;
    bool Has(int64_t w) const { return std::find(at, at + count, w) != at + count; }
    // False when full.
    bool Add(int64_t w)
    {
        if (Has(w))
            return true;
        if (count == std::size(at))
            return false;
        std::size_t i = count++;
        for (; i > 0 && at[i - 1] > w; --i)
            at[i] = at[i - 1];
        at[i] = w;
        return true;
    }
    // Adds every week up to `highest` that counts its weekend with one of the set (a week and
    // the one `weeks` later share a count); false when full.
    bool Close(int64_t weeks, int64_t highest)
    {
        int64_t own[std::size(at)];
        const std::size_t k = count;
        std::copy(at, at + k, own);
        for (std::size_t i = 0; i < k; ++i)
            for (int64_t w = own[i] % weeks; w <= highest; w += weeks)
                if (!Add(w))
                    return false;
        return true;
    }
};

} // namespace

bool CKriteriumWochenende::CheckChange(const CAZPBewertung& candidate, std::span<const long> changed,
                                       CAZPAenderung& out)
{
    const long n = candidate.CellCount();
    if (!RB17 || !candidate.ERSTESCHICHT || !base_ || base_->CellCount() != n)
        return true;
    if (!base_->ERSTESCHICHT)
        return false;
    duration_ = HoursToMinutes(RB17->WE_DAUER_MIN);
    const int64_t weeks = std::max<long>(1, n / 7);
    const uint32_t cycle = uint32_t(n) * kMinutesPerDay;
    const CAZPBewertung* const plans[2] = {base_, &candidate};

    // Where Check's walk meets weekends more than once: the week of the first shift, of the one
    // after it (the second round's first run), of the last shift (its run judged again at the
    // end) and of the first shift a cycle later (judged with the last run, or alone).
    struct Ends {
        const CSchichtNode* first;
        int64_t own, next, last, again;
    };
    Ends ends[2];
    int64_t highest = 0;
    for (std::size_t p = 0; p < 2; ++p) {
        const CSchichtNode* first = plans[p]->ERSTESCHICHT;
        ends[p] = {first, WeekOf(first->TERMIN.BEGINN), WeekOf(first->NEXT->TERMIN.BEGINN),
                   WeekOf(first->PREVIOUS->TERMIN.BEGINN), WeekOf(int64_t(first->TERMIN.BEGINN) + cycle)};
        highest = std::max(highest, ends[p].again);  // no shift's week lies beyond
    }

    // The weeks judged again: those of the changed shifts and every week sharing a weekend count
    // with them. When they meet a week of the walk's ends (in either plan), those ends are
    // judged again too, as the walk judges them.
    Weeks judged;
    for (long x : changed)
        for (const CAZPBewertung* e : plans)
            if (const CSchichtNode* node = e->GetNode(x); node && !node->IsPlaceholder())
                if (!judged.Add(WeekOf(node->TERMIN.BEGINN)))
                    return false;
    if (!judged.Close(weeks, highest))
        return false;
    bool atTheEnds = false;
    for (const Ends& e : ends)
        for (int64_t w : {e.own, e.next, e.last, e.again})
            atTheEnds = atTheEnds || judged.Has(w);
    const Ends& walk = ends[1];
    if (atTheEnds) {
        // A plan whose shifts after the first all lie in one week is walked differently.
        if (walk.next >= walk.last)
            return false;
        for (const Ends& e : ends)
            for (int64_t w : {e.own, e.next, e.last, e.again})
                if (!judged.Add(w))
                    return false;
        if (!judged.Close(weeks, highest))
            return false;
    }

    // The candidate's weeks judged as the walk judges them, with the marks and the weekends
    // counted kept here.
    struct Mark {
        long cell;
        uint32_t amount;
    };
    struct Entry {
        long cell;
        int64_t time;
    };
    Mark marks[96];
    std::size_t marked = 0;
    int64_t counted[std::size(judged.at)];
    std::size_t countedCount = 0;
    Entry early[16], late[16];
    std::size_t earlyCount = 0, lateCount = 0;
    const auto isMarked = [&](long cell) {
        for (std::size_t k = 0; k < marked; ++k)
            if (marks[k].cell == cell)
                return true;
        return false;
    };
    const auto cellsOf = [n](int64_t w, long& from, long& to) {
        const int64_t begin = w * int64_t(kMinutesPerWeek) - kWochenVersatz;
        from = std::max<long>(1, long(begin / kMinutesPerDay) + 1);
        to = std::min<long>(n, long((begin + kMinutesPerWeek - 1) / kMinutesPerDay) + 1);
    };
    // A shift (moved by `later` minutes) into the week's lists unless marked; false when full.
    const auto take = [&](const CSchichtNode& node, uint32_t later, const Fenster& windows) {
        const long cell = long(MinuteStampDay(node.TERMIN.BEGINN));
        ::TERMIN t = node.TERMIN;
        t.BEGINN += later;
        t.ENDE += later;
        const bool inEarly = Overlaps(t, windows.earlyBegin, windows.earlyEnd);
        const bool inLate = Overlaps(t, windows.lateBegin, windows.lateEnd);
        if ((!inEarly && !inLate) || isMarked(cell))
            return true;
        if (earlyCount == std::size(early) || lateCount == std::size(late))
            return false;
        if (inEarly)
            early[earlyCount++] = {cell, int64_t(t.ENDE)};
        if (inLate)
            late[lateCount++] = {cell, int64_t(t.BEGINN)};
        return true;
    };
    // The candidate's shifts of week w but `skip`.
    const auto gather = [&](int64_t w, const CSchichtNode* skip) {
        const Fenster windows = WindowsOf(w);
        long from = 0, to = 0;
        cellsOf(w, from, to);
        for (long c = from; c <= to; ++c) {
            const CSchichtNode* node = candidate.GetNode(c);
            if (node && node != skip && !node->IsPlaceholder() && WeekOf(node->TERMIN.BEGINN) == w
                && !take(*node, 0, windows))
                return false;
        }
        return true;
    };
    // As Judge.
    const auto judge = [&](int64_t w) {
        if (earlyCount > 0 && lateCount > 0 && late[0].time - early[earlyCount - 1].time < duration_) {
            const int64_t index = w % weeks;
            const bool already = std::find(counted, counted + countedCount, index) != counted + countedCount;
            if (!already)
                counted[countedCount++] = index;
            uint32_t amount = already ? 0 : 1;
            const auto mark = [&](const Entry* list, std::size_t count) {
                for (std::size_t k = 0; k < count; ++k)
                    if (!isMarked(list[k].cell)) {
                        if (marked == std::size(marks))
                            return false;
                        marks[marked++] = {list[k].cell, amount};
                        amount = 0;
                    }
                return true;
            };
            if (!mark(early, earlyCount) || !mark(late, lateCount))
                return false;
        }
        earlyCount = lateCount = 0;
        return true;
    };
    // The first round, week by week; the first shift a cycle later joins the week it falls in
    // (the last shift's or one after it).
    for (std::size_t i = 0; i < judged.count; ++i) {
        const int64_t w = judged.at[i];
        if (!gather(w, nullptr))
            return false;
        if (atTheEnds && w == walk.again && !take(*walk.first, cycle, WindowsOf(w)))
            return false;
        if (!judge(w))
            return false;
    }
    // The second round: the run behind the first shift, then the last run.
    if (atTheEnds && !(gather(walk.next, walk.first) && judge(walk.next) && gather(walk.last, nullptr)
                       && judge(walk.last)))
        return false;

    // Every cell with a shift of those weeks in either plan, with its mark.
    long cells[2 * std::size(judged.at) * 8];
    std::size_t cellCount = 0;
    for (std::size_t i = 0; i < judged.count; ++i) {
        const int64_t w = judged.at[i];
        long from = 0, to = 0;
        cellsOf(w, from, to);
        for (long c = from; c <= to; ++c)
            for (const CAZPBewertung* e : plans)
                if (const CSchichtNode* node = e->GetNode(c);
                    node && !node->IsPlaceholder() && WeekOf(node->TERMIN.BEGINN) == w) {
                    if (cellCount == std::size(cells))
                        return false;
                    cells[cellCount++] = c;
                    break;
                }
    }
    SortCells(cells, cells + cellCount);
    for (std::size_t i = 0; i < cellCount; ++i) {
        if (i > 0 && cells[i] == cells[i - 1])
            continue;
        out.BeginCell(cells[i]);
        for (std::size_t k = 0; k < marked; ++k)
            if (marks[k].cell == cells[i])
                out.Add(marks[k].amount);
    }
    return true;
}

void CKriteriumWochenende::KeepBase(const CAZPBewertung& base)
{
    base_ = &base;
    baseSecond_ = baseLast_ = 0;
    if (const CSchichtNode* first = base.ERSTESCHICHT) {
        const int64_t cycle = int64_t(base.CellCount()) * kMinutesPerDay;
        baseSecond_ = long(MinuteStampDay(first->NEXT->TERMIN.BEGINN));
        baseLast_ = long(MinuteStampDay(first->PREVIOUS->TERMIN.BEGINN));
        baseEnds_[0] = WeekOf(first->TERMIN.BEGINN);
        baseEnds_[1] = WeekOf(first->NEXT->TERMIN.BEGINN);
        baseEnds_[2] = WeekOf(first->PREVIOUS->TERMIN.BEGINN);
        baseEnds_[3] = WeekOf(int64_t(first->TERMIN.BEGINN) + cycle);
    }
}

bool CKriteriumWochenende::ChangeAmounts(const CAZPTausch& exchange, AZPAmountChange& out)
{
    const CAZPBewertung& base = exchange.Base();
    if (base_ != &base)
        return false;  // not the base it kept
    const long n = exchange.CellCount();
    if (!RB17)
        return true;
    if (!base.ERSTESCHICHT || n < 1)
        return false;
    duration_ = HoursToMinutes(RB17->WE_DAUER_MIN);
    const int64_t weeks = std::max<long>(1, n / 7);
    const int64_t cycle = int64_t(n) * kMinutesPerDay;
    const CAZPBewertung::TypeInfo* const types = base.Types().data();
    const auto begin = [&](long c, int32_t type) { return int64_t(c - 1) * kMinutesPerDay + types[type].OFFSET; };

    // Cells strictly between the base's second and last shift leave the walk's ends as they are;
    // a shift there that reaches into no window of its week, in either plan, changes no week's
    // lists: the candidate's records are the base's.
    const std::span<const long> changed = exchange.Changed();
    bool inside = true, inWindows = false;
    for (const long x : changed) {
        inside = inside && baseSecond_ < x && x < baseLast_;
        for (const int32_t t : {exchange.TypeInBase(x), exchange.TypeIndex(x)}) {
            if (t < 0 || inWindows)
                continue;
            const uint32_t b = uint32_t(begin(x, t));
            const ::TERMIN shift{b, b + types[t].LENGTH};
            const Fenster windows = WindowsOf(WeekOf(b));
            inWindows = Overlaps(shift, windows.earlyBegin, windows.earlyEnd) ||
                        Overlaps(shift, windows.lateBegin, windows.lateEnd);
        }
    }
    if (inside && !inWindows)
        return true;

    // The walk's ends in both plans, as CheckChange takes them: the weeks of the first shift,
    // the one after it, the last one and the first a cycle later.
    int64_t ends[8] = {};
    std::copy(baseEnds_, baseEnds_ + 4, ends);
    if (inside) {
        std::copy(baseEnds_, baseEnds_ + 4, ends + 4);
    } else {
        const long f = exchange.Worked(1) ? 1 : exchange.NextWorkedCell(1);
        if (f == 0)
            return false;
        const long after = exchange.NextWorkedCell(f), before = exchange.PreviousWorkedCell(f);
        const auto weekOf = [&](long c) { return WeekOf(begin(c, exchange.TypeIndex(c))); };
        ends[4] = weekOf(f);
        ends[5] = after ? weekOf(after) : ends[4];
        ends[6] = before ? weekOf(before) : ends[4];
        ends[7] = WeekOf(begin(f, exchange.TypeIndex(f)) + cycle);
    }
    const int64_t highest = std::max(ends[3], ends[7]);

    // The weeks judged again, as CheckChange finds them.
    int64_t judged[12];
    std::size_t count = 0;
    const auto judge = [&](int64_t w) {
        for (std::size_t i = 0; i < count; ++i)
            if (judged[i] == w)
                return true;
        if (count == std::size(judged))
            return false;
        judged[count++] = w;
        return true;
    };
    for (const long x : changed) {
        if (const int32_t t = exchange.TypeInBase(x); t >= 0 && !judge(WeekOf(begin(x, t))))
            return false;
        if (const int32_t t = exchange.TypeIndex(x); t >= 0 && !judge(WeekOf(begin(x, t))))
            return false;
    }
    for (std::size_t i = 0, own = count; i < own; ++i)
        for (int64_t w = judged[i] % weeks; w <= highest; w += weeks)
            if (!judge(w))
                return false;
    for (std::size_t i = 0; i < count; ++i)
        for (const int64_t e : ends)
            if (judged[i] == e)
                return false;
    std::sort(judged, judged + count);

    // Each week from its own shifts in cell order; a weekend marked counts one for its count
    // (the first week of the count marked), every shift marked is a record.
    const auto weekend = [&](int64_t w, bool candidate, uint64_t& marked) {
        const Fenster windows = WindowsOf(w);
        const int64_t from = w * int64_t(kMinutesPerWeek) - kWochenVersatz;
        const long first = std::max<long>(1, long(from / kMinutesPerDay) + 1);
        const long last = std::min<long>(n, long((from + kMinutesPerWeek - 1) / kMinutesPerDay) + 1);
        int64_t earlyEnd = 0, lateBegin = 0;
        bool early = false, late = false;
        uint64_t shifts = 0;
        for (long c = first; c <= last; ++c) {
            const int32_t t = candidate ? exchange.TypeIndex(c) : exchange.TypeInBase(c);
            if (t < 0)
                continue;
            const uint32_t b = uint32_t(begin(c, t));
            const ::TERMIN shift{b, b + types[t].LENGTH};
            if (WeekOf(shift.BEGINN) != w)
                continue;
            const bool inEarly = Overlaps(shift, windows.earlyBegin, windows.earlyEnd);
            const bool inLate = Overlaps(shift, windows.lateBegin, windows.lateEnd);
            if (inEarly)
                early = true, earlyEnd = shift.ENDE;
            if (inLate && !late)
                late = true, lateBegin = shift.BEGINN;
            shifts += inEarly || inLate ? 1 : 0;
        }
        marked = shifts;
        return early && late && lateBegin - earlyEnd < duration_;
    };
    for (std::size_t side = 0; side < 2; ++side) {
        int64_t counted[std::size(judged)];
        std::size_t countedCount = 0;
        uint64_t amounts = 0, records = 0;
        for (std::size_t i = 0; i < count; ++i) {
            uint64_t marked = 0;
            if (!weekend(judged[i], side == 1, marked))
                continue;
            records += marked;
            const int64_t index = judged[i] % weeks;
            if (std::find(counted, counted + countedCount, index) == counted + countedCount) {
                counted[countedCount++] = index;
                ++amounts;
            }
        }
        (side == 0 ? out.dropped : out.added) += amounts;
        out.records += records;
    }
    return true;
}

void CKriteriumWochenende::Paint(long, const VERSTOSSINFO&, const GridDC& dc, int left, int top, int width,
                                 int height)
{
    PaintMarkerIcon(dc, left + width / 2 - kMarkerIconSize / 2, top + height - kMarkerIconSize, "KR_WE_ico");
}
