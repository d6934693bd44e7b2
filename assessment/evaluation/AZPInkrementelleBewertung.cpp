#include "assessment/evaluation/AZPInkrementelleBewertung.h"

#include "assessment/evaluation/AZPTausch.h"
#include "assessment/evaluation/KriterienChecker.h"
#include "assessment/evaluation/Kriterium.h"
#include "plans/AZPData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// A record's term of the quality value, as CAZPBewertung::ComputeQuality adds it.
double Term(uint32_t wert, double weight) { return wert / weight; }

// At most this many criteria are checked by their changes (one bit each per cell).
constexpr std::size_t kMaxChanging = 32;

} // namespace

bool CAZPInkrementelleBewertung::Follows(const CKriterienChecker& checker)
{
    for (CKriterium* k : checker.KRITERIEN) {
        const IAZPChecker* c = k->GetAZPChecker();
        if (c && CKriterienChecker::Runs(*k) && !c->KeepsToItsOwn())
            return false;
    }
    return true;
}

double CAZPInkrementelleBewertung::Reset(const CAZPData& plan, CKriterienChecker& checker)
{
    if (!Follows(checker)) {
        HASBASE = MOVED = false;
        BASE.Evaluate(plan);
        checker.CheckPlan(BASE, 1);
        return BASE.ComputeQuality();
    }
    CHECKS.clear();
    std::size_t changing = 0;
    for (CKriterium* k : checker.KRITERIEN) {
        IAZPChecker* c = k->GetAZPChecker();
        if (!c || !CKriterienChecker::Runs(*k))
            continue;
        Check check;
        check.KRITERIUM = k;
        check.CHECKER = c;
        check.WEIGHT = k->GetWeight();
        check.RECIPROCAL = 1.0 / check.WEIGHT;
        if (auto* a = dynamic_cast<IAZPAenderung*>(k); a && changing < kMaxChanging) {
            check.AENDERUNG = a;
            check.LOCAL = long(changing++);
        }
        CHECKS.push_back(check);
    }
    AENDERUNGEN.resize(changing);
    CHECKER = &checker;
    KEPT.VALID = false;  // a base made anew is not reached from the kept one by folded moves

    // The candidates' evaluation: the base without records, each candidate's cells exchanged in it.
    if (!MOVED || BASE.CellCount() != long(plan.CountGroups()) * long(plan.CountDays())) {
        BASE.Evaluate(plan);
        CANDIDATE.Evaluate(plan);
    }
    MOVED = false;
    checker.CheckPlan(BASE, 1);
    for (const Check& check : CHECKS)
        if (check.AENDERUNG)
            check.AENDERUNG->KeepBase(BASE);

    // The changing criteria's records of each cell, in the order the check added them.
    const long n = BASE.CellCount();
    DAYS = plan.CountDays();
    BASESTART.assign(std::size_t(n) + 1, 0);
    BASECHECK.clear();
    BASETERM.clear();
    BASEWERT.clear();
    ALLCHANGING = changing == CHECKS.size();
    for (long c = 1; c <= n; ++c) {
        if (const CSchichtNode* node = BASE.GetNode(c)) {
            std::size_t i = 0;
            for (const VERSTOSSINFO& r : node->VERSTOSSLISTE.VERSTOESSE) {
                if (!r.KRITERIUM)
                    continue;
                while (i < CHECKS.size() && CHECKS[i].KRITERIUM != r.KRITERIUM)
                    ++i;
                if (i == CHECKS.size()) {
                    ALLCHANGING = false;  // a record in another's name: summed with the candidate's
                    break;
                }
                if (CHECKS[i].AENDERUNG) {
                    BASECHECK.push_back(uint16_t(i));
                    BASETERM.push_back(Term(r.WERT, CHECKS[i].WEIGHT));
                    BASEWERT.push_back(r.WERT);
                }
            }
        }
        BASESTART[std::size_t(c)] = uint32_t(BASETERM.size());
    }
    // With every check following changes, the base's terms are all its records: the sum before
    // each cell is the candidate's too, up to its first changed cell.
    PREFIX.assign(std::size_t(n) + 2, 0.0);
    double sum = 0.0;
    for (long c = 1; c <= n; ++c) {
        PREFIX[std::size_t(c)] = sum;
        for (std::size_t b = BASESTART[std::size_t(c) - 1]; b < BASESTART[std::size_t(c)]; ++b)
            sum += BASETERM[b];
    }
    PREFIX[std::size_t(n) + 1] = sum;
    TOTAL.assign(changing, 0.0);
    for (std::size_t b = 0; b < BASETERM.size(); ++b)
        TOTAL[std::size_t(CHECKS[BASECHECK[b]].LOCAL)] += BASETERM[b];
    SumTotals();
    if (ASKED.size() != CHECKS.size()) {
        ASKED.assign(CHECKS.size(), 0);
        ENDED.assign(CHECKS.size(), 0);
    }
    SortOrder();
    MARK.assign(std::size_t(n) + 1, 0);
    ENTRY.assign(changing * MARK.size(), 0);
    MARKED.clear();
    NEIGHBOURS.Build(BASE);
    HASBASE = true;
    ++BASEID;
    if (KNOWN.empty())
        KNOWN.resize(2048);
    const double quality = BASEQUALITY = BASE.ComputeQuality();
    // The records are in the arrays now; the base goes on as an evaluation without records (as a
    // folded move leaves it), and the placeholders they put on free cells go with them.
    for (long c = 1; c <= n; ++c)
        BASE.ClearCell(c);
    return quality;
}

void CAZPInkrementelleBewertung::SumTotals()
{
    TOTALSUM = 0.0;
    for (double t : TOTAL)
        TOTALSUM += t;
}

void CAZPInkrementelleBewertung::SortOrder()
{
    ORDER.resize(CHECKS.size());
    for (std::size_t k = 0; k < ORDER.size(); ++k)
        ORDER[k] = k;
    // By the share of the candidates each ended when asked (a few made up first, so that a
    // check asked rarely is neither first nor last by chance); ties keep the checker's order.
    const auto share = [this](std::size_t k) { return (double(ENDED[k]) + 1.0) / (double(ASKED[k]) + 2.0); };
    for (std::size_t i = 1; i < ORDER.size(); ++i)
        for (std::size_t j = i; j > 0 && share(ORDER[j]) > share(ORDER[j - 1]); --j)
            std::swap(ORDER[j], ORDER[j - 1]);
}

void CAZPInkrementelleBewertung::Moved(uint32_t day, uint32_t g1, uint32_t g2)
{
    const long n = BASE.CellCount();
    const long a = long(g1 - 1) * DAYS + long(day), b = long(g2 - 1) * DAYS + long(day);
    const bool valid = HASBASE && n == CANDIDATE.CellCount() && day >= 1 && long(day) <= DAYS && g1 >= 1 &&
                       g2 >= 1 && a <= n && b <= n;
    if (valid && ALLCHANGING && a != b) {
        Fold(a, b);
        return;
    }
    HASBASE = false;
    ++BASEID;
    KEPT.VALID = false;
    MOVED = valid;
    if (!valid)
        return;
    // Both evaluations are without records (Reset cleared the base's).
    BASE.ExchangeCells(a, b);
    CANDIDATE.ExchangeCells(a, b);
}

void CAZPInkrementelleBewertung::Fold(long a, long b)
{
    const long n = BASE.CellCount();
    const long changed[2] = {a, b};
    // The move's changes, as the candidate's assessment without a bound works them out; the
    // candidate's evaluation keeps the exchange (it is the new base's).
    CANDIDATE.ExchangeCells(a, b);
    uint32_t changedChecks = 0;
    for (std::size_t k = 0; k < CHECKS.size(); ++k) {
        const Check& check = CHECKS[k];
        const CAZPAenderung& change = ChangeOf(k, changed);
        if (change.CellCount() > 0)
            changedChecks |= 1u << check.LOCAL;
        Mark(check, n);
    }
    if (MARKED.size() <= 32)
        SortCells(MARKED.data(), MARKED.data() + MARKED.size());
    else
        std::sort(MARKED.begin(), MARKED.end());

    // The arrays again: the unmarked cells' runs copied as they are, each marked cell's records
    // check by check, the changed checks' from their changes and the others' from the base.
    NEWSTART.resize(BASESTART.size());
    NEWCHECK.clear();
    NEWTERM.clear();
    NEWWERT.clear();
    NEWSTART[0] = 0;
    long done = 0;  // cells up to here are in the new arrays
    const auto copyRun = [&](std::size_t from, std::size_t to) {
        NEWCHECK.insert(NEWCHECK.end(), BASECHECK.begin() + std::ptrdiff_t(from), BASECHECK.begin() + std::ptrdiff_t(to));
        NEWTERM.insert(NEWTERM.end(), BASETERM.begin() + std::ptrdiff_t(from), BASETERM.begin() + std::ptrdiff_t(to));
        NEWWERT.insert(NEWWERT.end(), BASEWERT.begin() + std::ptrdiff_t(from), BASEWERT.begin() + std::ptrdiff_t(to));
    };
    for (std::size_t m = 0; m <= MARKED.size(); ++m) {
        const long until = m < MARKED.size() ? MARKED[m] : n + 1;
        // Cells done + 1 .. until - 1 keep their records: one copy, their starts shifted alike.
        const std::size_t from = BASESTART[std::size_t(done)], to = BASESTART[std::size_t(until) - 1];
        const int64_t shift = int64_t(NEWTERM.size()) - int64_t(from);
        copyRun(from, to);
        for (long c = done + 1; c < until; ++c)
            NEWSTART[std::size_t(c)] = uint32_t(int64_t(BASESTART[std::size_t(c)]) + shift);
        if (m == MARKED.size())
            break;
        const long c = until;
        const uint32_t mark = MARK[std::size_t(c)];
        std::size_t r = BASESTART[std::size_t(c) - 1];
        const std::size_t re = BASESTART[std::size_t(c)];
        for (std::size_t k = 0; k < CHECKS.size(); ++k) {
            const Check& check = CHECKS[k];
            const std::size_t own = r;
            for (; r < re && BASECHECK[r] == k; ++r) {
            }
            if (!(mark & (1u << check.LOCAL))) {
                copyRun(own, r);
                continue;
            }
            const CAZPAenderung& change = AENDERUNGEN[std::size_t(check.LOCAL)];
            for (uint32_t wert : change.Amounts(ENTRY[std::size_t(check.LOCAL) * MARK.size() + std::size_t(c)])) {
                NEWCHECK.push_back(uint16_t(k));
                NEWTERM.push_back(Term(wert, check.WEIGHT));
                NEWWERT.push_back(wert);
            }
        }
        NEWSTART[std::size_t(c)] = uint32_t(NEWTERM.size());
        MARK[std::size_t(c)] = 0;
        done = c;
    }
    const long first = MARKED.empty() ? n + 1 : MARKED.front();
    MARKED.clear();
    BASESTART.swap(NEWSTART);
    BASECHECK.swap(NEWCHECK);
    BASETERM.swap(NEWTERM);
    BASEWERT.swap(NEWWERT);

    // The sums as Reset adds them, term by term in the same order: the prefix from the first
    // changed cell on, the totals of the checks whose records changed.
    double sum = PREFIX[std::size_t(first)];
    for (long c = first; c <= n; ++c) {
        PREFIX[std::size_t(c)] = sum;
        for (std::size_t t = BASESTART[std::size_t(c) - 1]; t < BASESTART[std::size_t(c)]; ++t)
            sum += BASETERM[t];
    }
    PREFIX[std::size_t(n) + 1] = sum;
    BASEQUALITY = sum;  // every record is a changing check's
    if (changedChecks != 0) {
        for (std::size_t k = 0; k < CHECKS.size(); ++k)
            if (CHECKS[k].AENDERUNG && (changedChecks & (1u << CHECKS[k].LOCAL)))
                TOTAL[std::size_t(CHECKS[k].LOCAL)] = 0.0;
        for (std::size_t t = 0; t < BASETERM.size(); ++t) {
            const long local = CHECKS[BASECHECK[t]].LOCAL;
            if (changedChecks & (1u << local))
                TOTAL[std::size_t(local)] += BASETERM[t];
        }
        SumTotals();
    }
    SortOrder();

    // The base takes the exchange; its criteria keep what their next changes start from.
    BASE.ExchangeCells(a, b);
    NEIGHBOURS.Exchanged(BASE, a, b);
    for (const Check& check : CHECKS)
        check.AENDERUNG->KeepBase(BASE);
    MOVED = false;
    HASBASE = true;
    ++BASEID;
    if (KEPT.VALID) {
        // Some dozens of moves lie between two returns; far more means no return is coming.
        if (KEPT.FOLDED.size() < 4096)
            KEPT.FOLDED.emplace_back(a, b);
        else
            KEPT.VALID = false;
    }
}

void CAZPInkrementelleBewertung::KeepForReturn()
{
    KEPT.VALID = HASBASE && ALLCHANGING;
    if (!KEPT.VALID)
        return;
    KEPT.START = BASESTART;
    KEPT.CHECK = BASECHECK;
    KEPT.TERM = BASETERM;
    KEPT.WERT = BASEWERT;
    KEPT.PREFIX = PREFIX;
    KEPT.TOTAL = TOTAL;
    KEPT.TOTALSUM = TOTALSUM;
    KEPT.QUALITY = BASEQUALITY;
    KEPT.FOLDED.clear();
    for (const Check& check : CHECKS)
        check.AENDERUNG->PutBaseAside();
}

bool CAZPInkrementelleBewertung::ReturnToKept()
{
    if (!KEPT.VALID || !HASBASE) {
        Invalidate();
        return false;
    }
    // The moves undone, latest first: each exchange undoes itself.
    for (auto m = KEPT.FOLDED.rbegin(); m != KEPT.FOLDED.rend(); ++m) {
        BASE.ExchangeCells(m->first, m->second);
        CANDIDATE.ExchangeCells(m->first, m->second);
        NEIGHBOURS.Exchanged(BASE, m->first, m->second);
    }
    KEPT.FOLDED.clear();
    BASESTART = KEPT.START;
    BASECHECK = KEPT.CHECK;
    BASETERM = KEPT.TERM;
    BASEWERT = KEPT.WERT;
    PREFIX = KEPT.PREFIX;
    TOTAL = KEPT.TOTAL;
    TOTALSUM = KEPT.TOTALSUM;
    BASEQUALITY = KEPT.QUALITY;
    for (const Check& check : CHECKS)
        check.AENDERUNG->TakeBaseBack(BASE);
    SortOrder();
    ++BASEID;
    return true;
}

double CAZPInkrementelleBewertung::FoldMarkedCell(double q, long c, const CVerstossliste* records) const
{
    const uint32_t mark = MARK[std::size_t(c)];
    std::size_t b = BASESTART[std::size_t(c) - 1];
    const std::size_t be = BASESTART[std::size_t(c)];
    const auto* r = records ? records->VERSTOESSE.Rows().data() : nullptr;
    const auto* re = records ? r + records->VERSTOESSE.Rows().size() : nullptr;
    for (std::size_t k = 0; k < CHECKS.size(); ++k) {
        const Check& check = CHECKS[k];
        if (!check.AENDERUNG) {
            for (; r != re && (!r->KRITERIUM || r->KRITERIUM == check.KRITERIUM); ++r)
                if (r->KRITERIUM)
                    q += Term(r->WERT, check.WEIGHT);
            continue;
        }
        if (!(mark & (1u << check.LOCAL))) {
            for (; b < be && BASECHECK[b] == k; ++b)
                q += BASETERM[b];
            continue;
        }
        for (; b < be && BASECHECK[b] == k; ++b) {
        }
        const CAZPAenderung& change = AENDERUNGEN[std::size_t(check.LOCAL)];
        for (uint32_t wert : change.Amounts(ENTRY[std::size_t(check.LOCAL) * MARK.size() + std::size_t(c)]))
            q += Term(wert, check.WEIGHT);
    }
    return q;
}

void CAZPInkrementelleBewertung::CheckInFull(const Check& check, std::size_t k, CAZPAenderung& change)
{
    check.CHECKER->Check(CANDIDATE, 1);
    const long n = CANDIDATE.CellCount();
    for (long c = 1; c <= n; ++c) {
        const CSchichtNode* node = CANDIDATE.GetNode(c);
        const bool marked = node && !node->VERSTOSSLISTE.VERSTOESSE.Rows().empty();
        bool inBase = false;
        for (std::size_t b = BASESTART[std::size_t(c) - 1]; b < BASESTART[std::size_t(c)] && !inBase; ++b)
            inBase = BASECHECK[b] == k;
        if (!marked && !inBase)
            continue;
        change.BeginCell(c);
        if (marked) {
            for (const VERSTOSSINFO& r : node->VERSTOSSLISTE.VERSTOESSE.Rows())
                if (r.KRITERIUM == check.KRITERIUM)
                    change.Add(r.WERT);
            CANDIDATE.ClearCell(c);
        }
    }
}

double CAZPInkrementelleBewertung::AssessInFull()
{
    for (long c : MARKED)
        MARK[std::size_t(c)] = 0;
    MARKED.clear();
    const long n = CANDIDATE.CellCount();
    for (long c = 1; c <= n; ++c)
        CANDIDATE.ClearCell(c);
    CHECKER->CheckPlan(CANDIDATE, 1);
    const double q = CANDIDATE.ComputeQuality();
    for (long c = 1; c <= n; ++c)
        CANDIDATE.ClearCell(c);
    return q;
}

AZPQualityRange CAZPInkrementelleBewertung::BracketSwap(uint32_t day, uint32_t g1, uint32_t g2, double bound)
{
    if (!ALLCHANGING || !HASBASE || BASE.CellCount() != CANDIDATE.CellCount() || day < 1 || long(day) > DAYS ||
        g1 < 1 || g2 < 1) {
        const double q = AssessSwap(day, g1, g2, bound);  // refuses what it must
        return {q, q};
    }
    const long n = CANDIDATE.CellCount();
    const long changed[2] = {long(g1 - 1) * DAYS + long(day), long(g2 - 1) * DAYS + long(day)};
    if (changed[0] > n || changed[1] > n) {
        const double q = AssessSwap(day, g1, g2, bound);
        return {q, q};
    }
    // Two equal cells exchanged leave the plan as it is, and its quality.
    const int32_t* type = BASE.CellTypes().data() - 1;
    if (type[changed[0]] == type[changed[1]])
        return {BASEQUALITY, BASEQUALITY};
    AZPQualityRange range;
    range.LOW = AssessChanges(n, changed, bound, &range.HIGH);
    return range;
}

double CAZPInkrementelleBewertung::AssessSwap(uint32_t day, uint32_t g1, uint32_t g2, double bound)
{
    const long n = CANDIDATE.CellCount();
    const long changed[2] = {long(g1 - 1) * DAYS + long(day), long(g2 - 1) * DAYS + long(day)};
    // Without a base there is nothing to compare with: an answer here would be taken for a
    // quality (0.0 the best of all), so the wrong call is refused loudly.
    if (!HASBASE || n != BASE.CellCount())
        throw std::logic_error("AssessSwap ohne Grundlage: erst Reset (und HasBase prüfen)");
    if (day < 1 || long(day) > DAYS || g1 < 1 || g2 < 1 || changed[0] > n || changed[1] > n)
        throw std::logic_error("AssessSwap: Tausch außerhalb des Plans");
    if (BASE.TypeIndex(changed[0]) == BASE.TypeIndex(changed[1]))
        return BASEQUALITY;  // the plan as it is
    if (ALLCHANGING)
        return AssessChanges(n, changed, bound);
    CANDIDATE.ExchangeCells(changed[0], changed[1]);

    // The criteria that cannot tell what a change does check the candidate in full.
    for (const Check& check : CHECKS)
        if (!check.AENDERUNG)
            check.CHECKER->Check(CANDIDATE, 1);

    for (std::size_t k = 0; k < CHECKS.size(); ++k) {
        const Check& check = CHECKS[k];
        if (!check.AENDERUNG)
            continue;
        CAZPAenderung& change = AENDERUNGEN[std::size_t(check.LOCAL)];
        change.Clear();
        if (!check.AENDERUNG->CheckChange(CANDIDATE, changed, change)) {
            const double q = AssessInFull();
            CANDIDATE.ExchangeCells(changed[0], changed[1]);
            return q;
        }
        Mark(check, n);
    }

    // Cell by cell, each cell's records in the checks' order: the base's terms of the changing
    // criteria merged with the candidate's records of the others, which go once read.
    double q = 0.0;
    for (long c = 1; c <= n; ++c) {
        const CSchichtNode* node = CANDIDATE.GetNode(c);
        const CVerstossliste* records = node ? &node->VERSTOSSLISTE : nullptr;
        if (MARK[std::size_t(c)] != 0) {
            q = FoldMarkedCell(q, c, records);
            if (records && !records->VERSTOESSE.Rows().empty())
                CANDIDATE.ClearCell(c);
            continue;
        }
        std::size_t b = BASESTART[std::size_t(c) - 1];
        const std::size_t be = BASESTART[std::size_t(c)];
        if (!records || records->VERSTOESSE.Rows().empty()) {
            for (; b < be; ++b)
                q += BASETERM[b];
            continue;
        }
        std::size_t k = 0;
        for (const VERSTOSSINFO& r : records->VERSTOESSE.Rows()) {
            if (!r.KRITERIUM)
                continue;
            while (k < CHECKS.size() && CHECKS[k].KRITERIUM != r.KRITERIUM)
                ++k;
            if (k == CHECKS.size())
                break;
            for (; b < be && BASECHECK[b] < k; ++b)
                q += BASETERM[b];
            q += Term(r.WERT, CHECKS[k].WEIGHT);
        }
        for (; b < be; ++b)
            q += BASETERM[b];
        CANDIDATE.ClearCell(c);
    }
    for (long c : MARKED)
        MARK[std::size_t(c)] = 0;
    MARKED.clear();
    CANDIDATE.ExchangeCells(changed[0], changed[1]);
    return q;
}

void CAZPInkrementelleBewertung::Mark(const Check& check, long n)
{
    const CAZPAenderung& change = AENDERUNGEN[std::size_t(check.LOCAL)];
    for (long i = 0; i < change.CellCount(); ++i) {
        const long c = change.Cell(i);
        if (c < 1 || c > n)
            continue;
        if (MARK[std::size_t(c)] == 0)
            MARKED.push_back(c);
        ENTRY[std::size_t(check.LOCAL) * MARK.size() + std::size_t(c)] = int32_t(i);
        MARK[std::size_t(c)] |= 1u << check.LOCAL;
    }
}

const CAZPAenderung& CAZPInkrementelleBewertung::ChangeOf(std::size_t k, const long (&changed)[2])
{
    const Check& check = CHECKS[k];
    CAZPAenderung& change = AENDERUNGEN[std::size_t(check.LOCAL)];
    change.Clear();
    if (!check.AENDERUNG->CheckChange(CANDIDATE, changed, change)) {
        // The candidate holds no other records: this criterion's full check, read as a change
        // of every cell where it marks the base or the candidate.
        change.Clear();
        CheckInFull(check, k, change);
    }
    return change;
}

void CAZPInkrementelleBewertung::RecordsOf(std::size_t k, long n, const long (&changed)[2], bool& exchanged,
                                           AZPAmountChange& amounts, bool& same)
{
    if (!exchanged) {
        CANDIDATE.ExchangeCells(changed[0], changed[1]);
        exchanged = true;
    }
    const CAZPAenderung& change = ChangeOf(k, changed);
    for (long i = 0; i < change.CellCount(); ++i) {
        const long c = change.Cell(i);
        if (c < 1 || c > n)
            continue;
        std::size_t b = BASESTART[std::size_t(c) - 1];
        const std::size_t be = BASESTART[std::size_t(c)];
        amounts.records += be - b;
        while (b < be && BASECHECK[b] < k)
            ++b;
        const std::span<const uint32_t> werte = change.Amounts(i);
        amounts.records += werte.size();
        for (const uint32_t wert : werte) {
            amounts.added += wert;
            if (b < be && BASECHECK[b] == k) {
                same = same && wert == BASEWERT[b];
                amounts.dropped += BASEWERT[b++];
            } else {
                same = false;
            }
        }
        for (; b < be && BASECHECK[b] == k; ++b) {
            same = false;
            amounts.dropped += BASEWERT[b];
        }
    }
}

double CAZPInkrementelleBewertung::AssessChanges(long n, const long (&changed)[2], double bound, double* high)
{
    // The base's sum and what the checks give up or add, each a sum of terms that are never
    // negative: the candidate's exact sum is at least the base's, less what the checks not yet
    // asked hold in the base (they may lose all of it), with the asked ones' differences. The
    // sums here and the full sum round; the slack below covers both many times over (relative
    // 2^-50 per term summed, 2^-53 being a rounding's worst), and the bound is raised by 2^-20 of
    // itself for the rounding of a full sum of up to 2^32 records.
    const double base = PREFIX[std::size_t(n) + 1];
    double remaining = TOTALSUM;
    double delta = 0.0;
    double magnitude = base + remaining;
    uint64_t terms = BASETERM.size() + 16;
    const double beaten = bound * (1.0 + 0x1p-20);
    // A range asked before for this base comes as it was found: whole, or given up again where
    // what was known of it then still shows it.
    Known* known = nullptr;
    if (high && !KNOWN.empty()) {
        known = &KnownFor(changed[0], changed[1]);
        if (known->BASEID == BASEID && known->A == changed[0] && known->B == changed[1]) {
            if (known->RANGE) {
                *high = known->HIGH;
                return known->LOW;
            }
            if (known->LOW >= beaten) {
                *high = std::numeric_limits<double>::infinity();
                return bound;
            }
        }
    }
    bool same = true;  // every changed cell keeps its terms: the base's sum is the candidate's
    // No check adds or drops any amount: every term that comes or goes is 0, and adding 0 leaves
    // a sum as it is, so the base's sum is the candidate's too.
    bool nothing = true;
    // The candidate's evaluation is made (the cells exchanged in CANDIDATE) only when a check
    // gives its records; amounts alone are read from the base with the exchange.
    bool exchanged = false;
    const auto unexchange = [&] {
        if (exchanged)
            CANDIDATE.ExchangeCells(changed[0], changed[1]);
        exchanged = false;
    };
    const CAZPTausch exchange(BASE, NEIGHBOURS, changed[0], changed[1]);
    const bool viewable = changed[0] != changed[1];
    uint64_t pending = 0;  // bit k: check k gave its amounts only, its records are still to come
    // Without a bound nothing ends the candidate early: only the records count.
    const bool unbounded = !high && bound == std::numeric_limits<double>::infinity();
    if (unbounded)
        pending = (uint64_t(1) << CHECKS.size()) - 1;
    for (const std::size_t k : ORDER) {
        if (unbounded)
            break;
        const Check& check = CHECKS[k];
        AZPAmountChange amounts;
        if (viewable && check.AENDERUNG->ChangeAmounts(exchange, amounts))
            pending |= uint64_t(1) << k;
        else
            RecordsOf(k, n, changed, exchanged, amounts, same);
        // One check's terms share its weight: their amounts are summed as whole numbers and
        // multiplied by the reciprocal once (the slack allows for both roundings).
        terms += amounts.records;
        nothing = nothing && amounts.added == 0 && amounts.dropped == 0;
        // (Through int64_t, which converts in one instruction; no sum of amounts comes near 2^63.)
        const double plus = double(int64_t(amounts.added)) * check.RECIPROCAL,
                     minus = double(int64_t(amounts.dropped)) * check.RECIPROCAL;
        delta += plus - minus;
        magnitude += plus + minus;
        remaining -= TOTAL[std::size_t(check.LOCAL)];
        const double low = base + delta - remaining;
        const double proven = low - double(int64_t(terms)) * 0x1p-50 * magnitude;
        const bool ended = proven >= beaten;
        Count(k, ended);
        if (ended) {
            unexchange();
            if (known)
                *known = {BASEID, changed[0], changed[1], false, proven, 0.0};
            if (high)
                *high = std::numeric_limits<double>::infinity();
            return bound;
        }
    }
    if (high) {
        // Every check asked: the candidate's real sum lies within the slack of the base's with
        // the differences (what is left of `remaining` is rounding), and a full sum's rounding
        // within 2^-20 of it (taken twice here); the sum is never below 0.
        unexchange();
        double low = base;
        *high = base;
        if (!nothing) {
            const double mid = base + delta;
            const double slack = double(int64_t(terms)) * 0x1p-50 * magnitude + std::abs(remaining);
            *high = (mid + slack) * (1.0 + 0x1p-19);
            low = std::max(0.0, (mid - slack) * (1.0 - 0x1p-19));
        }
        if (known)
            *known = {BASEID, changed[0], changed[1], true, low, *high};
        return low;
    }
    for (std::size_t k = 0; pending != 0; ++k, pending >>= 1)
        if (pending & 1) {
            AZPAmountChange amounts;
            RecordsOf(k, n, changed, exchanged, amounts, same);
        }
    unexchange();
    if (same)
        return base;
    for (const Check& check : CHECKS)
        Mark(check, n);
    return SumChanges(n);
}

void CAZPInkrementelleBewertung::Count(std::size_t k, bool ended)
{
    ++ASKED[k];
    ENDED[k] += ended ? 1 : 0;
    if (ASKED[k] < (1u << 16))
        return;
    for (std::size_t i = 0; i < ASKED.size(); ++i) {
        ASKED[i] /= 2;
        ENDED[i] /= 2;
    }
}

double CAZPInkrementelleBewertung::SumChanges(long n)
{
    // The candidate has no records of its own: from its first changed cell on, the base's terms
    // with the changed cells' in their place.
    if (MARKED.size() <= 32)
        SortCells(MARKED.data(), MARKED.data() + MARKED.size());
    else
        std::sort(MARKED.begin(), MARKED.end());
    const long from = MARKED.empty() ? n + 1 : MARKED.front();
    double q = PREFIX[std::size_t(from)];
    std::size_t b = BASESTART[std::size_t(from) - 1];
    for (std::size_t m = 0; m <= MARKED.size(); ++m) {
        const long until = m < MARKED.size() ? MARKED[m] : n + 1;
        for (const std::size_t be = BASESTART[std::size_t(until) - 1]; b < be; ++b)
            q += BASETERM[b];
        if (m == MARKED.size())
            break;
        q = FoldMarkedCell(q, until, nullptr);
        b = BASESTART[std::size_t(until)];
        MARK[std::size_t(until)] = 0;
    }
    MARKED.clear();
    return q;
}

bool CAZPInkrementelleBewertung::SameBase(const CAZPInkrementelleBewertung& other) const
{
    const auto bits = [](const std::vector<double>& a, const std::vector<double>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
                   return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
               });
    };
    if (HASBASE != other.HASBASE || DAYS != other.DAYS || ALLCHANGING != other.ALLCHANGING ||
        BASESTART != other.BASESTART || BASECHECK != other.BASECHECK || BASEWERT != other.BASEWERT ||
        !bits(BASETERM, other.BASETERM) || !bits(PREFIX, other.PREFIX) || !bits(TOTAL, other.TOTAL))
        return false;
    const CAZPBewertung& x = BASE;
    const CAZPBewertung& y = other.BASE;
    const long n = x.CellCount();
    if (n != y.CellCount() || x.ShiftCount() != y.ShiftCount())
        return false;
    const auto begin = [](const CSchichtNode* node) { return node ? std::optional(node->TERMIN.BEGINN) : std::nullopt; };
    if (begin(x.ERSTESCHICHT) != begin(y.ERSTESCHICHT))
        return false;
    for (long c = 1; c <= n; ++c) {
        const CSchichtNode* p = x.GetNode(c);
        const CSchichtNode* q = y.GetNode(c);
        if (!p || !q) {
            if (p != q)
                return false;
            continue;
        }
        if (p->SCHICHT != q->SCHICHT || p->TERMIN.BEGINN != q->TERMIN.BEGINN || p->TERMIN.ENDE != q->TERMIN.ENDE ||
            p->AZGESAMT != q->AZGESAMT || p->REINEAZ != q->REINEAZ || p->BEZAHLTEAZ != q->BEZAHLTEAZ ||
            p->RUHEZEIT != q->RUHEZEIT || p->VERSTOSSLISTE.Count() != q->VERSTOSSLISTE.Count() ||
            x.TypeIndex(c) != y.TypeIndex(c) || begin(p->NEXT) != begin(q->NEXT) ||
            begin(p->PREVIOUS) != begin(q->PREVIOUS))
            return false;
    }
    const auto lines = x.ShiftLines(), otherLines = y.ShiftLines();
    if (!std::equal(lines.begin(), lines.end(), otherLines.begin(), otherLines.end(), [](const auto& l, const auto& m) {
            return l.CELL == m.CELL && l.RUHEZEIT == m.RUHEZEIT && l.TYPE == m.TYPE && l.WOCHENTAG == m.WOCHENTAG;
        }))
        return false;
    const CRuhezeiten& r = x.GetRuhezeiten();
    const CRuhezeiten& s = y.GetRuhezeiten();
    if (r.Count() != s.Count() || r.ANZAHLTAGE != s.ANZAHLTAGE || !r.ERSTERUHEZEIT != !s.ERSTERUHEZEIT)
        return false;
    if (const CRuhezeitNode* a = r.ERSTERUHEZEIT) {
        const CRuhezeitNode* b = s.ERSTERUHEZEIT;
        do {
            if (a->TERMIN.BEGINN != b->TERMIN.BEGINN || a->TERMIN.ENDE != b->TERMIN.ENDE || a->RUHEZEIT != b->RUHEZEIT)
                return false;
            a = a->NEXT;
            b = b->NEXT;
        } while (a != r.ERSTERUHEZEIT);
    }
    return true;
}
