/*
 * Implements the working-time criteria KR6 to KR10 against the linked constraints. KR6 and KR7
 * check a single shift type and write a bounded explanation. The plan checks walk the evaluation's
 * circular list of shift nodes, or its whole weeks, and add violation records to cells. KR9 and
 * KR10 also answer change queries. CheckChange rebuilds the records only for the weeks or runs
 * that changed cells reach. ChangeAmounts sums the dropped and added amounts of an exchange
 * against the base stored by KeepBase; KR10 does this with run counts of that base that it caches
 * and updates lazily.
 */
#include "assessment/criteria/KriterienArbeitszeit.h"

#include "assessment/evaluation/AZPBewertung.h"
#include "assessment/evaluation/AZPTausch.h"
#include "assessment/evaluation/KriteriumMarker.h"
#include "assessment/constraints/RahmenbedingungArbeitszeit.h"
#include "assessment/constraints/RahmenbedingungSchichten.h"
#include "assessment/evaluation/SchichtNode.h"
#include "core/time/Schicht.h"
#include "core/time/TimeHelpers.h"
#include "core/util/Utilities.h"
#include "platform/values/Picture.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Colour values passed to PaintMarkerLine: kRot marks violations, and kGruen marks KR7 records
// that are only warnings.
constexpr int kRot = 255;
constexpr int kGruen = 32768;

// A node's cell is the day its shift begins, so a night shift belongs to the cell of its start.
// KR10 decides adjacency from these numbers.
long CellOf(const CSchichtNode& node) { return long(MinuteStampDay(node.TERMIN.BEGINN)); }

// The explanation into the caller's buffer, never more than it holds (whole UTF-8 characters).
void PutText(std::string& buffer, std::string text, std::size_t size)
{
    // Cuts the text to the longest run of whole UTF-8 characters that fits in size bytes, then
    // moves it into the buffer and replaces what was there.
    text.resize(Utf8PrefixBytes(text, size).size());
    buffer = std::move(text);
}

std::string Clock(int32_t clock) { return FormatPicture(static_cast<long long>(clock), "@T7"); }

// Copies the linked constraint's contents from the other criterion's one of the same class.
template <class C, class R>
void AssignConstraint(R* C::*member, C& self, const CKriterium& other)
{
    // Copies only when the other criterion is of the same class and both have a linked constraint;
    // otherwise self keeps its constraint as it is. The pointer is not changed: the object it
    // points to takes the other's values.
    if (const auto* same = dynamic_cast<const C*>(&other); same && same->*member && self.*member)
        (self.*member)->Assign(*(same->*member));
}

} // namespace

std::string PlainNumberText(int64_t hundredths)
{
    const bool negative = hundredths < 0;
    // Negates through -(h+1)+1 so that INT64_MIN does not overflow in signed arithmetic.
    const uint64_t v = negative ? uint64_t(-(hundredths + 1)) + 1 : uint64_t(hundredths);
    std::string text = (negative ? "-" : "") + std::to_string(v / 100);
    const uint64_t fraction = v % 100;
    // A whole number gets no decimal point: 9000 gives "90".
    if (fraction != 0) {
        text += fraction < 10 ? ".0" : ".";
        // A single trailing zero is dropped: -8940 gives "-89" plus ".4". A fraction below ten
        // keeps its leading zero: 5 gives "0.05".
        text += std::to_string(fraction % 10 == 0 ? fraction / 10 : fraction);
    }
    return text;
}

// ---- KR6 ---------------------------------------------------------------------------------------

CKriteriumSchichtlaenge::CKriteriumSchichtlaenge()
{
    SetNummer(6);
    SetTableDivisor();
}

void CKriteriumSchichtlaenge::Assign(const CKriterium& other, IKriterienPool* pool)
{
    CKriterium::Assign(other, pool);
    AssignConstraint(&CKriteriumSchichtlaenge::RB10, *this, other);
}

uint32_t CKriteriumSchichtlaenge::Check(const CSchicht& shift, uint8_t, std::string& text, std::size_t size)
{
    // Returns without touching text while switched off, for special shift types, or with no RB10
    // linked.
    if (!AKTIVIERT || shift.ART != ART_NORMAL || !RB10)
        return 0;
    // In minutes: a shift of 24 hours is not 00:00 long.
    const long gross = std::max<long>(shift.GrossMinutes(), 0);
    // Both limits are converted to minutes so they compare directly with the gross length.
    const long minimum = long(TimeToMinutesLong(RB10->SL_DAUER_MIN));
    const long maximum = long(TimeToMinutesLong(RB10->SL_DAUER_MAX));
    // The minimum is tested first, so a shift can report at most one of the two messages.
    if (gross < minimum) {
        PutText(text,
                "- Die Gesamtlänge der Schicht unterschreitet die empfohlene Mindestdauer um " +
                    Clock(int32_t(minimum - gross) * kClockPerMinute + 1) + " Stunden.",
                size);
        return 1;
    }
    if (gross > maximum) {
        PutText(text,
                "- Die Gesamtlänge der Schicht überschreitet die empfohlene Höchstdauer um " +
                    Clock(int32_t(gross - maximum) * kClockPerMinute + 1) + " Stunden.",
                size);
        return 1;
    }
    return 0;
}

double CKriteriumSchichtlaenge::GetCost(const CSchicht& shift, uint16_t, uint8_t)
{
    // The raw end minus begin of the shift's TERMIN in double, without the clamping at 0 that
    // Check applies.
    return double(shift.TERMIN.ENDE) - double(shift.TERMIN.BEGINN);
}

// ---- KR7 ---------------------------------------------------------------------------------------

CKriteriumWerktagAZ::CKriteriumWerktagAZ()
{
    SetNummer(7);
    SetTableDivisor();
}

void CKriteriumWerktagAZ::Assign(const CKriterium& other, IKriterienPool* pool)
{
    CKriterium::Assign(other, pool);
    AssignConstraint(&CKriteriumWerktagAZ::RB14, *this, other);
}

uint32_t CKriteriumWerktagAZ::Check(const CSchicht& shift, uint8_t, std::string& text, std::size_t size)
{
    // Unlike KR6, the text is cleared first, so a result of 0 always comes with an empty text.
    text.clear();
    if (!RB14)
        return 0;
    // The limit with compensation applies to a single shift whenever it is set (above 0). The plan
    // check treats the two limits separately.
    const int32_t limit =
        TimeToMinutes(RB14->WTAZ_MIT_AUSGLEICH > 0 ? RB14->WTAZ_MIT_AUSGLEICH : RB14->WTAZ_OHNE_AUSGLEICH);
    const int32_t net = shift.NetMinutes();
    // Net time equal to the limit is allowed.
    if (net <= limit)
        return 0;
    PutText(text,
            "- die Arbeitszeit dieser Schicht überschreitet die erlaubte werktägliche Arbeitszeit um " +
                Clock(MinuteStampToTime(uint32_t(net - limit))) + " Stunden.",
            size);
    return 1;
}

bool CKriteriumWerktagAZ::Compensated(const CAZPBewertung& evaluation, const CSchichtNode& node, long nights) const
{
    const long n = evaluation.CellCount();
    if (!RB14 || n < 1)
        return false;
    // Night shifts a year: 48 or more make the plan night work.
    const long perYear = 365 * nights / n;
    const long weeks = perYear >= 48 ? RB14->WTAZ_AUSGLEICHSZEITRAUM_NACHTARBEIT : RB14->WTAZ_AUSGLEICHSZEITRAUM_NORMAL;
    // A period of 0 weeks has no days to average over, so the shift counts as uncompensated.
    if (weeks == 0)
        return false;
    const long period = weeks * 7;
    // RowStart gives the first cell of the period-day block that holds the node's cell. NextCell
    // then walks on cyclically for exactly period cells.
    long cell = evaluation.RowStart(CellOf(node), period);
    uint64_t sum = 0;
    for (long k = 0; k < period; ++k, cell = evaluation.NextCell(cell)) {
        const CSchichtNode* other = evaluation.GetNode(cell);
        // Empty cells and placeholder nodes add nothing to the sum but still count as days of the
        // block.
        if (other && !other->IsPlaceholder())
            sum += other->REINEAZ;
    }
    // Six working days a week: average <= limit without dividing.
    return sum <= uint64_t(TimeToMinutes(RB14->WTAZ_OHNE_AUSGLEICH)) * uint64_t(weeks * 6);
}

void CKriteriumWerktagAZ::Check(CAZPBewertung& evaluation, uint8_t)
{
    // An empty plan, or one without RB14, gets no KR7 records.
    CSchichtNode* first = evaluation.ERSTESCHICHT;
    if (!first || !RB14)
        return;
    const uint32_t without = TimeToMinutes(RB14->WTAZ_OHNE_AUSGLEICH);
    const uint32_t with = TimeToMinutes(RB14->WTAZ_MIT_AUSGLEICH);
    // Night shifts are counted over the whole list only when the first shift inside the
    // compensation band appears. The count is then reused for every later shift.
    long nights = -1;  // counted when first needed
    CSchichtNode* node = first;
    do {
        const uint32_t net = node->REINEAZ;
        // Only shifts above the limit without compensation get a record. Above the limit with
        // compensation, the record always has amount 1.
        if (net > without) {
            bool compensated = false;
            if (net <= with) {
                if (nights < 0) {
                    nights = 0;
                    const CSchichtNode* s = first;
                    do {
                        // Nodes without a shift type are skipped. The walk covers the circular
                        // list once, ending back at first.
                        if (s->SCHICHT && s->SCHICHT->SCHICHTLAGE == LAGE_NACHT)
                            ++nights;
                        s = s->NEXT;
                    } while (s != first);
                }
                compensated = Compensated(evaluation, *node, nights);
            }
            // Amount 0 stores a warning record for a compensated shift, which Paint shows with the
            // warning icons and the green line.
            node->VERSTOSSLISTE.AddWithText(this, compensated ? 0 : 1, POSITION_EINZELN, {}, true, true);
        }
        node = node->NEXT;
    } while (node != first);
}

void CKriteriumWerktagAZ::Paint(long, const VERSTOSSINFO& record, const GridDC& dc, int left, int top, int width,
                                int height)
{
    // Any non-zero amount is drawn as a violation; amount 0 is drawn as a compensated warning.
    const bool red = record.WERT != 0;
    if (record.POSITION == POSITION_ANFANG || record.POSITION == POSITION_EINZELN)
        PaintBeginIcon(dc, left, top, width, height, red ? "KR7_anfang_ico" : "KR7_anfang_warnung_ico");
    if (record.POSITION == POSITION_ENDE || record.POSITION == POSITION_EINZELN)
        PaintEndIcon(dc, left, top, width, height, red ? "KR7_ende_ico" : "KR7_ende_warnung_ico");
    // The line sits 3 pixels above the cell's bottom; KR10 draws its line at 9, so the two do not
    // cover each other.
    const int y = top + height - 3;
    PaintMarkerLine(dc, red ? kRot : kGruen, left, y, left + width, y);
}

// ---- KR8 ---------------------------------------------------------------------------------------

namespace {

// The weekly target of RB15 in hundredths of a minute (hours with two places x 60).
int64_t TargetHundredths(const CRahmenbedingungWAZMittel* rb15) { return rb15 ? rb15->WAZ.Cents() * 60 : 0; }

uint32_t PackWeek(uint32_t minutes, int64_t target)
{
    // Integer division cuts towards zero. Example: a target of 231000 (38.5 h) and 2400 minutes
    // give (231000 - 240000) / 100 = -90.
    const int64_t diff = (target - int64_t(minutes) * 100) / 100;  // cut towards 0
    // Minutes above 0xFFFF are held at 0xFFFF, and the difference is clamped to the int16 range.
    // InfoText and InfoDiff unpack the two halves.
    const uint32_t low = std::min<uint32_t>(minutes, 0xFFFFu);
    const uint32_t high = uint16_t(int16_t(std::clamp<int64_t>(diff, INT16_MIN, INT16_MAX)));
    return (high << 16) | low;
}

} // namespace

CKriteriumWAZMittel::CKriteriumWAZMittel()
{
    // Setting this flag makes the record-freeing go through this class's FreeRecordText, which
    // clears INFO before the base class frees the text.
    FREERECORDTEXT = true;  // its hook clears INFO too
    SetNummer(8);
    SetTableDivisor();
}

void CKriteriumWAZMittel::FreeRecordText(VERSTOSSINFO& record)
{
    record.INFO = 0;
    CKriterium::FreeRecordText(record);
}

void CKriteriumWAZMittel::Check(CAZPBewertung& evaluation, uint8_t)
{
    if (!evaluation.ERSTESCHICHT)
        return;
    SetRahmenbedingung(RB15);
    // Only whole weeks are checked: leftover cells beyond the last multiple of 7 get no record,
    // and a plan under 7 cells gets none at all.
    const long w = evaluation.CellCount() / 7;
    if (w < 1)
        return;
    const int64_t target = TargetHundredths(RB15);
    weeks_.assign(std::size_t(w), 0);
    // Weeks are numbered from 1; week k occupies index k - 1.
    for (long k = 1; k <= w; ++k)
        weeks_[std::size_t(k - 1)] = WeeklyHours(evaluation, k);

    // While switched off, every average stays 0, so every amount below is 0 while the INFO figures
    // are still filled.
    average_.assign(std::size_t(w), 0);
    if (AKTIVIERT) {
        // An averaging period of 0 weeks is taken as one week (the constraint is left as set).
        const long p = std::max<long>(RB15 ? RB15->WAZ_AUSGLEICHSZEITRAUM : 0, 1);
        // Blocks start at weeks 1, 1+p, 1+2p and so on. With w = 5 and p = 2 the last block sums
        // weeks 5 and 1, and its average goes to week 5 only.
        for (long start = 1; start <= w; start += p) {
            uint64_t sum = 0;
            for (long k = 0; k < p; ++k)  // a block past the last week goes on with week 1
                sum += weeks_[std::size_t((start - 1 + k) % w)];
            // Integer division drops any fraction of a minute in the average.
            const uint32_t average = uint32_t(sum / uint64_t(p));
            for (long k = start; k < start + p && k <= w; ++k)
                average_[std::size_t(k - 1)] = average;
        }
    }

    for (long k = 1; k <= w; ++k) {
        // The average is scaled to hundredths so it compares with the target; only a value
        // strictly above the target is a violation.
        const uint32_t amount = AKTIVIERT && int64_t(average_[std::size_t(k - 1)]) * 100 > target ? 1 : 0;
        const uint32_t info = PackWeek(weeks_[std::size_t(k - 1)], target);
        // One record per week at cell 7k, the week's last cell.
        evaluation.AddVerstoss(7 * k, this, POSITION_EINZELN, amount, info);
    }
}

// ---- KR9 ---------------------------------------------------------------------------------------

CKriteriumWAZGrenzen::CKriteriumWAZGrenzen()
{
    SetNummer(9);
    SetTableDivisor();
}

void CKriteriumWAZGrenzen::SetRahmenbedingung(CRahmenbedingungWAZMittel* rb15, CRahmenbedingungWAZGrenzen* rb16)
{
    // RB16 is stored before the RB15 overload is called.
    RB16 = rb16;
    SetRahmenbedingung(rb15);
}

void CKriteriumWAZGrenzen::Assign(const CKriterium& other, IKriterienPool* pool)
{
    CKriteriumWoche::Assign(other, pool);
    AssignConstraint(&CKriteriumWAZGrenzen::RB16, *this, other);
}

uint32_t CKriteriumWAZGrenzen::WeekAmount(int64_t m) const
{
    int64_t amount = 0;
    if (AKTIVIERT && RB16)
        amount = std::max({int64_t(0), RB16->WAZ_MIN.Cents() * 60 - m, m - RB16->WAZ_MAX.Cents() * 60}) / 100;
    // Capped so a huge overshoot cannot wrap when narrowed to uint32_t.
    return uint32_t(std::min<int64_t>(amount, UINT32_MAX));
}

void CKriteriumWAZGrenzen::Check(CAZPBewertung& evaluation, uint8_t)
{
    if (!evaluation.ERSTESCHICHT)
        return;
    SetRahmenbedingung(RB15);
    const long w = evaluation.CellCount() / 7;
    const int64_t target = TargetHundredths(RB15);
    for (long k = 1; k <= w; ++k) {
        // Weekly minutes are scaled to hundredths to match the limits and the target.
        const int64_t m = int64_t(WeeklyHours(evaluation, k)) * 100;
        VERSTOSSINFO r;
        r.KRITERIUM = this;
        r.POSITION = POSITION_EINZELN;
        r.WERT = WeekAmount(m);
        // Example: m = 240000 against a target of 231000 gives the text "90", meaning 90 minutes
        // above target.
        r.TEXT = PlainNumberText(m - target);
        evaluation.AddVerstoss(7 * k, r);
    }
}

bool CKriteriumWAZGrenzen::CheckChange(const CAZPBewertung& candidate, std::span<const long> changed,
                                       CAZPAenderung& out)
{
    if (!candidate.ERSTESCHICHT)
        return true;
    SetRahmenbedingung(RB15);
    // Switched off or without limits every week's amount is 0, in the base as in any candidate:
    // no record's term changes.
    if (!AKTIVIERT || !RB16)
        return true;
    // ChangedWeeks turns the changed cells into the numbers of the weeks they lie in, held in
    // changedWeeks_.
    ChangedWeeks(changed, candidate.CellCount(), changedWeeks_);
    for (long k : changedWeeks_) {
        // Each changed week gets one amount, recomputed from the candidate at the week's last
        // cell, the same cell Check uses.
        out.BeginCell(7 * k);
        out.Add(WeekAmount(int64_t(WeeklyHours(candidate, k)) * 100));
    }
    return true;
}

bool CKriteriumWAZGrenzen::ChangeAmounts(const CAZPTausch&, AZPAmountChange&)
{
    // As CheckChange: every amount is 0 then, in the base as in any candidate.
    return !AKTIVIERT || !RB16;
}

void CKriteriumWAZGrenzen::Paint(long cell, const VERSTOSSINFO& record, const GridDC& dc, int left, int top, int width,
                                 int height)
{
    // Weekly-column records (cell 0) with amount 0, and every record in a day cell, are not drawn.
    if (cell != 0 || record.WERT == 0)
        return;
    PaintMarkerIcon(dc, left + width / 2 - kMarkerIconSize / 2, top + height / 2 - kMarkerIconSize / 2, "KR_WRZ_ico");
}

// ---- KR10 --------------------------------------------------------------------------------------

CKriteriumKontArbeitstage::CKriteriumKontArbeitstage()
{
    SetNummer(10);
    SetTableDivisor();
}

void CKriteriumKontArbeitstage::Assign(const CKriterium& other, IKriterienPool* pool)
{
    CKriterium::Assign(other, pool);
    AssignConstraint(&CKriteriumKontArbeitstage::RB7, *this, other);
}

bool CKriteriumKontArbeitstage::RunAmount(long length, uint32_t& amount) const
{
    // Callers make sure RB7 is linked before this is called. A length below 1 never counts as a
    // violation.
    const long lo = RB7->KONTAZ_MIN, hi = RB7->KONTAZ_MAX;
    if (length < 1 || (length >= lo && length <= hi))
        return false;
    // About 1000 per missing or surplus day, shared by the run's cells.
    amount = uint32_t((length < lo ? lo - length : length - hi) * 1000 / length);
    return true;
}

void CKriteriumKontArbeitstage::Report(CAZPBewertung& evaluation, long first, long length)
{
    uint32_t amount = 0;
    if (!RunAmount(length, amount))
        return;
    // A one-day run gets a single record that is both beginning and end.
    if (length == 1) {
        evaluation.AddVerstoss(first, this, POSITION_EINZELN, amount);
        return;
    }
    long cell = first;
    for (long k = 1; k <= length; ++k, cell = evaluation.NextCell(cell)) {
        // The first cell is the beginning, the last is the end, and every cell between is the
        // middle.
        const uint8_t position = k == 1 ? POSITION_ANFANG : k == length ? POSITION_ENDE : POSITION_MITTE;
        evaluation.AddVerstoss(cell, this, position, amount);
    }
}

void CKriteriumKontArbeitstage::Check(CAZPBewertung& evaluation, uint8_t)
{
    CSchichtNode* first = evaluation.ERSTESCHICHT;
    const long n = evaluation.CellCount();
    if (!first || !RB7 || n < 1)
        return;
    auto follows = [n](const CSchichtNode& before, const CSchichtNode& after) {
        // The cell right after before's, with cell n followed by cell 1: n % n + 1 = 1.
        return CellOf(before) % n + 1 == CellOf(after);
    };

    // The walk starts where a run begins, so no run is cut at the cycle's end.
    CSchichtNode* start = first;
    // Moves start forward to a node that does not follow its predecessor, so start is the first
    // cell of a run.
    while (follows(*start->PREVIOUS, *start)) {
        start = start->NEXT;
        // Having gone round the whole list, every node followed its predecessor.
        if (start == first) {
            // Every cell is worked: one run as long as the cycle, tested like any other.
            Report(evaluation, CellOf(*first), n);
            return;
        }
    }

    long runStart = CellOf(*start);
    long length = 1;
    // The loop stops before the link from the last node back to start, which is a break by
    // construction.
    for (CSchichtNode* node = start; node->NEXT != start; node = node->NEXT) {
        if (follows(*node, *node->NEXT)) {
            ++length;
        } else {
            Report(evaluation, runStart, length);
            runStart = CellOf(*node->NEXT);
            length = 1;
        }
    }
    // Reports the run that was still open when the walk ended.
    Report(evaluation, runStart, length);
}

bool CKriteriumKontArbeitstage::CheckChange(const CAZPBewertung& candidate, std::span<const long> changed,
                                            CAZPAenderung& out)
{
    const long n = candidate.CellCount();
    // Without a kept base of the same size, nothing is reported as changed.
    if (!candidate.ERSTESCHICHT || !RB7 || !base_ || n < 1 || base_->CellCount() != n)
        return true;
    // Only a cell that turns from worked to free or back changes runs.
    long origins[2];
    std::size_t count = 0;
    // Only the first two cells that switched between worked and free are used; cells outside 1..n
    // are ignored.
    for (long x : changed)
        if (x >= 1 && x <= n && count < std::size(origins) && candidate.Worked(x) != base_->Worked(x))
            origins[count++] = x;
    // ChangedRuns compares the runs around these cells in the base and in the candidate, using
    // RunAmount for each length.
    ChangedRuns(
        std::span<const long>(origins, count), n, [&](long c) { return base_->Worked(c); },
        [&](long c) { return candidate.Worked(c); },
        [&](long length, uint32_t& amount) { return RunAmount(length, amount); }, out);
    return true;
}

bool CKriteriumKontArbeitstage::KnowRuns()
{
    // The cached table serves every exchange against the same base until KeepBase resets
    // runsKnown_.
    if (runsKnown_)
        return !runsAll_;
    runsKnown_ = true;
    const long n = base_->CellCount();
    // Shifted by one so that cells index from 1. A type of 0 or above means the cell is worked; a
    // negative type means it is free.
    const int32_t* type = base_->CellTypes().data() - 1;  // type[c] for cell c
    const auto next = [n](long c) { return c == n ? 1 : c + 1; };
    const auto previous = [n](long c) { return c == 1 ? n : c - 1; };
    // A base folded on from the last one differs in the cells an exchange turned from worked to
    // free or back (two or none): only the runs beside them are counted again.
    if (!runsAll_ && runsWorked_.size() == std::size_t(n) + 1) {
        // First only how many turned (a loop the compiler does several cells at a time), then
        // where.
        const int32_t* worked = runsWorked_.data();
        // Compares the current base with the worked flags the counts were built from.
        long turnedCount = 0;
        for (long c = 1; c <= n; ++c)
            turnedCount += (type[c] >= 0 ? 1 : 0) != worked[c] ? 1 : 0;
        long turned[2];
        std::size_t count = 0;
        for (long c = 1; c <= n && turnedCount <= 2 && long(count) < turnedCount; ++c)
            if ((type[c] >= 0 ? 1 : 0) != worked[c])
                turned[count++] = c;
        // The update needs at least one free cell to remain; otherwise, or with more than two
        // turned cells, the table is rebuilt.
        long free = runsFree_;
        for (std::size_t i = 0; i < count; ++i)
            free += type[turned[i]] >= 0 ? -1 : 1;
        if (turnedCount <= 2 && free > 0) {
            for (std::size_t i = 0; i < count; ++i)
                runsWorked_[std::size_t(turned[i])] = type[turned[i]] >= 0 ? 1 : 0;
            runsFree_ = free;
            // From each turned cell on (and back) to the first free cell: the counts behind a cell
            // depend on nothing beyond it. Where both lie in one stretch, the walk from the
            // earlier one passes the later one and leaves every count as a new table would.
            for (std::size_t i = 0; i < count; ++i) {
                const long x = turned[i];
                // Turned worked, x continues the run before it; turned free, the count starts
                // again at 0. Example: cells 1, 2 and 4 worked, 5 free, 3 turning worked with
                // runsBefore_[3] = 2: cell 4 gets 3, cell 5 gets 4, and the walk stops at 5.
                int32_t before = type[x] >= 0 ? runsBefore_[std::size_t(x)] + 1 : 0;
                for (long k = 1, y = next(x); k < n; ++k, y = next(y)) {
                    runsBefore_[std::size_t(y)] = before++;
                    if (type[y] < 0)
                        break;
                }
                // The same walk backwards, fed from runsAfter_[x]. The entries of x itself stay as
                // they were, since they depend only on the cells on the other side.
                int32_t after = type[x] >= 0 ? runsAfter_[std::size_t(x)] + 1 : 0;
                for (long k = 1, y = previous(x); k < n; ++k, y = previous(y)) {
                    runsAfter_[std::size_t(y)] = after++;
                    if (type[y] < 0)
                        break;
                }
            }
            return true;
        }
    }
    long free = 0, first = 0;
    for (long c = 1; c <= n; ++c)
        if (type[c] < 0) {
            ++free;
            // first is the lowest free cell, the anchor for the full count.
            first = first ? first : c;
        }
    // With every cell worked there is no free anchor. runsWorked_ stays empty, so the next call
    // rebuilds as well.
    runsAll_ = free == 0;
    runsFree_ = free;
    runsWorked_.clear();
    if (runsAll_)
        return false;
    runsWorked_.resize(std::size_t(n) + 1);
    runsBefore_.resize(std::size_t(n) + 1);
    runsAfter_.resize(std::size_t(n) + 1);
    for (long c = 1; c <= n; ++c)
        runsWorked_[std::size_t(c)] = type[c] >= 0 ? 1 : 0;
    // From the free cell on round the cycle: a free cell ends every run before it.
    int32_t count = 0;
    // Starts just after the free anchor and goes one full lap, so the anchor itself is set last.
    // Each free cell resets the count.
    for (long k = 1, c = next(first); k <= n; ++k, c = next(c)) {
        runsBefore_[std::size_t(c)] = count;
        count = type[c] >= 0 ? count + 1 : 0;
    }
    count = 0;
    for (long k = 1, c = previous(first); k <= n; ++k, c = previous(c)) {
        runsAfter_[std::size_t(c)] = count;
        count = type[c] >= 0 ? count + 1 : 0;
    }
    return true;
}

bool CKriteriumKontArbeitstage::ChangeAmounts(const CAZPTausch& exchange, AZPAmountChange& out)
{
    const CAZPBewertung& base = exchange.Base();
    // Returning false means this base cannot be answered from the kept state.
    if (base_ != &base)
        return false;  // not the base it kept
    const long n = base.CellCount();
    const std::span<const long> changed = exchange.Changed();
    // Only a cell that turns from worked to free or back changes runs; an exchange turns both
    // or neither.
    if (!base.ERSTESCHICHT || !RB7 || n < 2 || exchange.Worked(changed[0]) == exchange.WorkedInBase(changed[0]))
        return true;
    const auto run = [&](uint64_t& to, long length) {
        uint32_t amount = 0;
        if (length > 0 && RunAmount(length, amount)) {
            to += uint64_t(amount) * uint64_t(length);
            // Each cell of a violating run is one record.
            out.records += uint64_t(length);
        }
    };
    // Cells far apart: each changed cell's runs (its own, or those beside it) lie between free
    // cells that stay free, apart from the other's, and their lengths come from the base's.
    if (KnowRuns()) {
        const long a = changed[0], b = changed[1];
        const auto apart = [&](long x, long o) {
            const long before = runsBefore_[std::size_t(x)], after = runsAfter_[std::size_t(x)];
            const long onward = o > x ? o - x : o - x + n;  // 1 .. n - 1
            // x's run, with its two bounding free cells, must fit in the cycle, and o must lie
            // beyond both of them. Example: n = 20, x = 5, before 2, after 1: o may be 8 to 20 or
            // 1, but not 2 to 7.
            return before + after + 3 <= n && onward > after + 1 && onward < n - before - 1;
        };
        if (apart(a, b) && apart(b, a)) {
            for (const long x : changed) {
                const long before = runsBefore_[std::size_t(x)], after = runsAfter_[std::size_t(x)];
                const bool worked = exchange.WorkedInBase(x);
                // Working a free cell joins the two runs beside it into one, and freeing a worked
                // cell splits its run. That decides which total gains the whole run and which
                // gains the parts.
                uint64_t& whole = worked ? out.dropped : out.added;
                uint64_t& parts = worked ? out.added : out.dropped;
                run(whole, before + 1 + after);
                run(parts, before);
                run(parts, after);
            }
            return true;
        }
    }
    // Per plan the runs through or beside the changed cells, each once (by its first cell; 0 for
    // a run round the whole cycle).
    long seen[2][6];
    std::size_t count[2] = {};
    const auto previous = [n](long c) { return c == 1 ? n : c - 1; };
    const auto next = [n](long c) { return c == n ? 1 : c + 1; };
    const auto runAt = [&](std::size_t side, long x, auto worked) {
        if (!worked(x))
            return;
        long first = x, length = 1;
        // Both extensions stop at n cells, so a fully worked cycle ends the loop with length n.
        while (length < n && worked(previous(first)))
            first = previous(first), ++length;
        for (long last = x; length < n && worked(next(last)); last = next(last))
            ++length;
        if (length == n)
            first = 0;
        // A run reached from both changed cells, or from both neighbours, is counted once.
        for (std::size_t k = 0; k < count[side]; ++k)
            if (seen[side][k] == first)
                return;
        seen[side][count[side]++] = first;
        uint32_t amount = 0;
        if (RunAmount(length, amount)) {
            (side == 0 ? out.dropped : out.added) += uint64_t(amount) * uint64_t(length);
            out.records += uint64_t(length);
        }
    };
    const auto inBase = [&](long c) { return exchange.WorkedInBase(c); };
    const auto inCandidate = [&](long c) { return exchange.Worked(c); };
    for (long x : changed) {
        // A cell worked in the base drops its base run, and the runs beside it are counted as they
        // stand in the candidate. A cell turned worked works the other way round.
        if (exchange.WorkedInBase(x)) {
            runAt(0, x, inBase);
            runAt(1, previous(x), inCandidate);
            runAt(1, next(x), inCandidate);
        } else {
            runAt(0, previous(x), inBase);
            runAt(0, next(x), inBase);
            runAt(1, x, inCandidate);
        }
    }
    return true;
}

void CKriteriumKontArbeitstage::Paint(long, const VERSTOSSINFO& record, const GridDC& dc, int left, int top,
                                      int width, int height)
{
    // Beginning and end icons mark the run's bounds, and a single-day run gets both.
    if (record.POSITION == POSITION_ANFANG || record.POSITION == POSITION_EINZELN)
        PaintBeginIcon(dc, left, top, width, height, "KR10_anfang_ico");
    if (record.POSITION == POSITION_ENDE || record.POSITION == POSITION_EINZELN)
        PaintEndIcon(dc, left, top, width, height, "KR10_ende_ico");
    // The line sits 9 pixels above the cell's bottom, away from KR7's line at 3.
    const int y = top + height - 9;
    PaintMarkerLine(dc, kRot, left, y, left + width, y);
}
