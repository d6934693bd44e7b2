// The search's incremental assessment against the full one: on random plans and random
// exchanges, the quality of a candidate and of the plan after a move or its undo must be the
// full evaluation's bit for bit, whatever criteria are switched on and wherever the week begins;
// a candidate assessed against a bound is exact below it and never answers below it otherwise.
#include "assessment/evaluation/AZPInkrementelleBewertung.h"
#include "assessment/evaluation/AZPTausch.h"

#include "tests/assessment/BewertungTestSupport.h"
#include "tests/assessment/SearchCriteriaSupport.h"
#include "platform/values/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace bewertungtest;
using namespace searchcriteria;

namespace {

constexpr uint32_t H(uint32_t hours, uint32_t minutes = 0) { return hours * 60 + minutes; }

class IncrementalAssessment : public ::testing::Test {
protected:
    IncrementalAssessment()
    {
        letters.Define('L', Shift("L", H(20), H(7), ART_NORMAL, {120, 30, 0}));  // Monday night across 23:00
        letters.Define('D', Shift("D", H(6), H(6), ART_NORMAL, {600, 45, 0}));   // 24 hours
        letters.Define('K', Shift("K", H(9), H(13)));                          // short
        letters.Define('E', Shift("E", H(4), H(12)));                          // early, after a short rest
    }

    double Full(CKriterienChecker& checker)
    {
        CAZPBewertung e;
        e.Evaluate(letters.plan);
        checker.CheckPlan(e, 1);
        return e.ComputeQuality();
    }

    static uint64_t Bits(double q) { return std::bit_cast<uint64_t>(q); }

    // The base's candidate (day, g1, g2), whose full quality is `full`, against bounds around it
    // (right at it for the rounding slack): below a bound AssessSwap answers it exactly, else never
    // below the bound; BracketSwap's range holds it, is it bit for bit when it says it is exact,
    // and is {bound, infinity} when the candidate was given up, which only one at or above the
    // bound may be.
    static void ExpectBoundedAndBracketed(CAZPInkrementelleBewertung& incremental, uint32_t day, uint32_t g1,
                                          uint32_t g2, double full, double other, const std::string& where)
    {
        const double inf = std::numeric_limits<double>::infinity();
        for (const double bound : {0.0, full, std::nextafter(full, 0.0), std::nextafter(full, inf),
                                   full * (1 + 1e-12), full * (1 - 1e-7), full + 0.001, full - 0.001, other, inf}) {
            const double q = incremental.AssessSwap(day, g1, g2, bound);
            if (full < bound)
                ASSERT_EQ(Bits(q), Bits(full)) << where << ", bound " << bound;
            else
                ASSERT_GE(q, bound) << where << ", bound " << bound;
            const AZPQualityRange range = incremental.BracketSwap(day, g1, g2, bound);
            if (range.HIGH == inf && range.LOW == bound && bound != inf) {
                ASSERT_GE(full, bound) << where << ", given up below the bound " << bound;
                continue;
            }
            ASSERT_LE(range.LOW, full) << where << ", bound " << bound;
            ASSERT_GE(range.HIGH, full) << where << ", bound " << bound;
            if (range.Exact()) {
                ASSERT_EQ(Bits(range.LOW), Bits(full)) << where << ", bound " << bound;
            }
        }
    }

    EmptyKri emptyKri;
    TempIni ini;
    LetterPlan letters;
};

// What an evaluation holds for the criteria, cell by cell and along the lists, as text.
std::string Describe(const CAZPBewertung& e)
{
    std::string out = "shifts " + std::to_string(e.ShiftCount()) + "\n";
    for (long c = 1; c <= e.CellCount(); ++c) {
        const CSchichtNode* node = e.GetNode(c);
        if (!node)
            continue;
        out += std::to_string(c) + ": " + (node->SCHICHT ? node->SCHICHT->KURZBEZEICHNUNG : "-") + " " +
               std::to_string(node->TERMIN.BEGINN) + "-" + std::to_string(node->TERMIN.ENDE) + " net " +
               std::to_string(node->REINEAZ) + " rest " + std::to_string(node->RUHEZEIT) + " next " +
               std::to_string(node->NEXT ? node->NEXT->TERMIN.BEGINN : 0) + " previous " +
               std::to_string(node->PREVIOUS ? node->PREVIOUS->TERMIN.BEGINN : 0) + " records " +
               std::to_string(node->VERSTOSSLISTE.Count()) + "\n";
    }
    out += "first " + std::to_string(e.ERSTESCHICHT ? e.ERSTESCHICHT->TERMIN.BEGINN : 0) + "\nlines";
    for (const CAZPBewertung::ShiftLine& l : e.ShiftLines())
        out += " " + std::to_string(l.CELL) + "/" + std::to_string(l.RUHEZEIT) + "/" + std::to_string(l.TYPE) + "/" +
               std::to_string(l.WOCHENTAG);
    out += "\nrests";
    const CRuhezeiten& rests = e.GetRuhezeiten();
    if (const CRuhezeitNode* r = rests.ERSTERUHEZEIT) {
        do {
            out += " " + std::to_string(r->TERMIN.BEGINN) + "-" + std::to_string(r->TERMIN.ENDE) + "/" +
                   std::to_string(r->RUHEZEIT);
            r = r->NEXT;
        } while (r != rests.ERSTERUHEZEIT);
    }
    return out;
}

// The candidates' evaluation exchanges two cells in place: it must hold what evaluating the
// exchanged plan anew gives, and exchanging back what it held before.
TEST_F(IncrementalAssessment, ExchangingTwoCellsEqualsEvaluatingTheExchangedPlan)
{
    std::mt19937 random(11);
    const struct {
        uint32_t groups, weeks;
        const char* alphabet;
    } cases[] = {{5, 2, "FSN..LDKX"}, {3, 1, "......N"}, {2, 1, "F"}, {4, 1, "N......."}, {2, 2, "FN.."}};
    for (const auto& c : cases) {
        letters.Set(RandomRows(random, c.groups, c.weeks, c.alphabet));
        const long days = long(c.weeks) * 7;
        CAZPBewertung exchanged;
        exchanged.Evaluate(letters.plan);
        for (int i = 0; i < 200; ++i) {
            const uint32_t day = uint32_t(random() % days) + 1;
            const uint32_t g1 = uint32_t(random() % c.groups) + 1, g2 = uint32_t(random() % c.groups) + 1;
            const long a = long(g1 - 1) * days + day, b = long(g2 - 1) * days + day;
            const std::string before = Describe(exchanged);
            exchanged.ExchangeCells(a, b);
            letters.plan.SwapCells(day, g1, g2);
            CAZPBewertung fresh;
            fresh.Evaluate(letters.plan);
            ASSERT_EQ(Describe(exchanged), Describe(fresh)) << "cells " << a << " and " << b;
            if (random() % 3 == 0) {
                exchanged.ExchangeCells(a, b);
                letters.plan.SwapCells(day, g1, g2);
                ASSERT_EQ(Describe(exchanged), before) << "back: cells " << a << " and " << b;
            }
        }
    }
}

// The criteria beyond the search's own: none, every other one that checks plans but KR3, or
// every one with KR3 (which the incremental assessment declines).
enum class Others { None, EveryButKR3, Every };

TEST_F(IncrementalAssessment, EqualsTheFullEvaluationAfterEveryMoveAndUndo)
{
    const struct {
        const char* what;
        Profile profile;
        int32_t weekBegin;
        uint32_t groups, weeks;
        const char* alphabet;
        bool fullCheck = false;  // with a criterion that only a full check judges
        bool restsOnly = false;  // only the rests and runs switched on (the weekly limits run, off)
        Others others = Others::None;
    } cases[] = {
        {"every criterion, week from Monday 00:00", Profile::Ordinary, 0, 4, 2, "FSN..LDK"},
        {"with a full check among them", Profile::Ordinary, SearchCriteria::Clock(23), 5, 2, "FSNL.DKE", true},
        {"with a full check, extreme", Profile::Extreme, 0, 4, 3, "FSNLDKEB.", true},
        {"every criterion, week from Monday 23:00", Profile::Ordinary, SearchCriteria::Clock(23), 5, 2, "FSNL.D"},
        {"every criterion, week from 06:00, one group", Profile::Ordinary, SearchCriteria::Clock(6), 1, 3, "FSN.LD"},
        {"none switched on", Profile::NoneOn, SearchCriteria::Clock(6), 6, 2, "FSN..X"},
        {"extreme limits", Profile::Extreme, SearchCriteria::Clock(23), 4, 3, "FSNLDKEB."},
        {"10 groups x 4 weeks", Profile::Ordinary, SearchCriteria::Clock(6), 10, 4, "FSNN..LDKE"},
        {"extreme limits, sparse", Profile::Extreme, 0, 6, 2, "L.E..D.."},
        {"mostly free", Profile::Ordinary, SearchCriteria::Clock(23), 6, 1, "......N"},
        {"no shift at all", Profile::Ordinary, 0, 3, 1, ".XB"},
        {"rests and runs only, one week", Profile::Ordinary, 0, 9, 1, "FSN..", false, true},
        {"rests and runs only, extreme", Profile::Extreme, SearchCriteria::Clock(6), 13, 1, "FSNL..E", false, true},
        {"every plan criterion but KR3", Profile::Ordinary, SearchCriteria::Clock(23), 5, 2, "FSNL.DKE", false, false,
         Others::EveryButKR3},
        {"every plan criterion but KR3, extreme", Profile::Extreme, 0, 4, 3, "FSNLDKEB.", false, false,
         Others::EveryButKR3},
        {"every plan criterion but KR3, week from 06:00", Profile::Ordinary, SearchCriteria::Clock(6), 8, 2,
         "FFSN..LDKE", false, false, Others::EveryButKR3},
        {"every plan criterion but KR3, free weekends", Profile::Ordinary, 0, 6, 2, "FFFFF..", false, false,
         Others::EveryButKR3},
        {"every plan criterion", Profile::Ordinary, 0, 4, 2, "FSN..LDK", false, false, Others::Every},
        {"every plan criterion, extreme", Profile::Extreme, SearchCriteria::Clock(23), 4, 3, "FSNLDKEB.", false,
         false, Others::Every},
    };
    std::mt19937 random(20261211);
    for (const auto& c : cases) {
        SearchCriteria criteria(c.profile, c.weekBegin);
        if (c.fullCheck)
            criteria.WithFullCheck();
        if (c.restsOnly)
            for (CKriterium* k : criteria.all)
                k->AKTIVIERT = k == &criteria.kr2 || k == &criteria.kr5 || k == &criteria.kr10;
        if (c.others != Others::None)
            criteria.WithEveryCriterion(c.others == Others::Every);
        letters.Set(RandomRows(random, c.groups, c.weeks, c.alphabet));

        CAZPInkrementelleBewertung incremental;
        ASSERT_EQ(Bits(incremental.Reset(letters.plan, criteria.checker)), Bits(Full(criteria.checker))) << c.what;
        // KR3 writes in KR2's name: such a checker is declined (the search assesses it in full).
        const bool declined = c.others == Others::Every;
        ASSERT_EQ(CAZPInkrementelleBewertung::Follows(criteria.checker), !declined) << c.what;
        ASSERT_EQ(incremental.HasBase(), !declined) << c.what;
        if (declined)
            continue;
        EXPECT_GE(incremental.ChangingCount(), 1) << c.what << ": KR9 (which always runs) follows the change";
        if (c.profile != Profile::NoneOn && !c.restsOnly) {
            EXPECT_EQ(incremental.ChangingCount() < long(criteria.checker.KRITERIEN.Rows().size()),
                      c.fullCheck || c.others != Others::None)
                << c.what << ": all but a criterion without a change check follow the change";
        }
        for (int i = 0; i < 150; ++i) {
            const uint32_t day = uint32_t(random() % (c.weeks * 7)) + 1;
            const uint32_t g1 = uint32_t(random() % c.groups) + 1;
            const uint32_t g2 = uint32_t(random() % c.groups) + 1;
            if (g1 == g2)
                continue;
            const std::string where = std::string(c.what) + ", move " + std::to_string(i) + " (day " +
                                      std::to_string(day) + ", groups " + std::to_string(g1) + "/" + std::to_string(g2) + ")";
            const double before = Full(criteria.checker);
            const double candidate = incremental.AssessSwap(day, g1, g2);
            letters.plan.SwapCells(day, g1, g2);
            const double full = Full(criteria.checker);
            ASSERT_EQ(Bits(candidate), Bits(full)) << where;
            ASSERT_NO_FATAL_FAILURE(ExpectBoundedAndBracketed(incremental, day, g1, g2, full, before, where));
            // The move made: the new base taken in place (never evaluated anew after the first),
            // and its undo as a candidate from it.
            incremental.Moved(day, g1, g2);
            ASSERT_EQ(Bits(incremental.Reset(letters.plan, criteria.checker)), Bits(candidate)) << where;
            ASSERT_EQ(Bits(incremental.AssessSwap(day, g1, g2)), Bits(before)) << where << ", undo";
            if (random() % 2) {
                letters.plan.SwapCells(day, g1, g2);
                incremental.Moved(day, g1, g2);
                ASSERT_EQ(Bits(incremental.Reset(letters.plan, criteria.checker)), Bits(before)) << where << ", undone";
            }
        }
    }
}

// A move made folds its changes into the base instead of checking the plan again: after every
// move the base must be what a fresh Reset of the plan gives (evaluation, records, sums, bit for
// bit), and its candidates as the full evaluation judges them. A checker with a criterion that
// only a full check judges gives the base up and is checked again; both ways must agree.
TEST_F(IncrementalAssessment, FoldingAMoveInEqualsCheckingThePlanAgain)
{
    const struct {
        const char* what;
        Profile profile;
        int32_t weekBegin;
        uint32_t groups, weeks;
        const char* alphabet;
        bool fullCheck = false;
        Others others = Others::None;
    } cases[] = {
        {"every criterion, 6 x 4", Profile::Ordinary, 0, 6, 4, "FSN..LDK"},
        {"every criterion, week from 23:00, 5 x 2 (weekends at the cycle's end)", Profile::Ordinary,
         SearchCriteria::Clock(23), 5, 2, "FSNL.DKE"},
        {"extreme limits, 4 x 3", Profile::Extreme, SearchCriteria::Clock(6), 4, 3, "FSNLDKEB."},
        {"mostly free, 7 x 1", Profile::Ordinary, 0, 7, 1, "......N"},
        {"one group", Profile::Extreme, 0, 1, 3, "FSN.LD"},
        {"12 x 6", Profile::Ordinary, SearchCriteria::Clock(6), 12, 6, "FFSSNN...LDKE"},
        {"none switched on", Profile::NoneOn, 0, 5, 2, "FSN..X"},
        {"with a full check: not folded", Profile::Ordinary, 0, 5, 2, "FSNL.DKE", true},
        {"every plan criterion but KR3: not folded", Profile::Ordinary, 0, 5, 2, "FSNL.DKE", false,
         Others::EveryButKR3},
    };
    std::mt19937 random(4611);
    for (const auto& c : cases) {
        // Each assessment with criteria of its own: the criteria keep what their base needs.
        SearchCriteria folding(c.profile, c.weekBegin), checking(c.profile, c.weekBegin);
        for (SearchCriteria* criteria : {&folding, &checking}) {
            if (c.fullCheck)
                criteria->WithFullCheck();
            if (c.others != Others::None)
                criteria->WithEveryCriterion(false);
        }
        letters.Set(RandomRows(random, c.groups, c.weeks, c.alphabet));
        const long days = long(c.weeks) * 7;
        CAZPInkrementelleBewertung incremental;
        incremental.Reset(letters.plan, folding.checker);
        ASSERT_TRUE(incremental.HasBase()) << c.what;
        const bool folds = !c.fullCheck && c.others == Others::None;
        for (int i = 0; i < 120; ++i) {
            const uint32_t day = uint32_t(random() % days) + 1;
            const uint32_t g1 = uint32_t(random() % c.groups) + 1, g2 = uint32_t(random() % c.groups) + 1;
            if (g1 == g2)
                continue;
            const std::string where = std::string(c.what) + ", move " + std::to_string(i) + " (day " +
                                      std::to_string(day) + ", groups " + std::to_string(g1) + "/" + std::to_string(g2) + ")";
            // A few candidates of the base first, as the search assesses them before it moves.
            for (int k = 0; k < 3; ++k) {
                const uint32_t d = uint32_t(random() % days) + 1;
                const uint32_t a = uint32_t(random() % c.groups) + 1, b = uint32_t(random() % c.groups) + 1;
                incremental.AssessSwap(d, a, b, k == 0 ? std::numeric_limits<double>::infinity() : 0.0);
            }
            const double candidate = incremental.AssessSwap(day, g1, g2);
            letters.plan.SwapCells(day, g1, g2);
            incremental.Moved(day, g1, g2);
            ASSERT_EQ(incremental.HasBase(), folds) << where;
            if (!folds) {
                ASSERT_EQ(Bits(incremental.Reset(letters.plan, folding.checker)), Bits(candidate)) << where;
            }
            ASSERT_EQ(Bits(incremental.BaseQuality()), Bits(candidate)) << where;
            CAZPInkrementelleBewertung fresh;
            ASSERT_EQ(Bits(fresh.Reset(letters.plan, checking.checker)), Bits(candidate)) << where;
            ASSERT_TRUE(incremental.SameBase(fresh)) << where;
            // The folded base's candidates: its undo and another exchange, as a full check has them.
            ASSERT_EQ(Bits(candidate), Bits(Full(checking.checker))) << where;
            const uint32_t d = uint32_t(random() % days) + 1;
            const double other = incremental.AssessSwap(d, g1, g2);
            letters.plan.SwapCells(d, g1, g2);
            const double full = Full(checking.checker);
            letters.plan.SwapCells(d, g1, g2);
            EXPECT_EQ(Bits(other), Bits(full)) << where << ", then day " << d;
            // ... and against bounds, as ranges: the folded sums and totals decide when to give up.
            ASSERT_NO_FATAL_FAILURE(
                ExpectBoundedAndBracketed(incremental, d, g1, g2, full, candidate, where + ", then day " + std::to_string(d)));
        }
    }
}

// The weekend rest alone, under weekends of several shapes, on plans whose first and last shifts
// move about: the walk meets the weekends at the cycle's ends twice (the first shift is seen a
// cycle later too) and weeks a cycle apart share one count, so a change there must be judged as
// a full check judges it, record by record.
TEST_F(IncrementalAssessment, TheWeekendRestFollowsChangesAtTheCycleEnds)
{
    const struct {
        const char* what;
        uint16_t beginDay;
        int32_t beginTime;
        uint16_t endDay;
        int32_t endTime;
        int64_t hundredthHours;
        uint32_t groups, weeks;
        const char* alphabet;
    } cases[] = {
        {"Saturday and Sunday, 48 hours (a shift alone cuts it short)", 6, SearchCriteria::Clock(0), 7,
         SearchCriteria::Clock(23, 59), 4800, 4, 2, "FSN.....LD"},
        {"Friday 18:00 to Monday 06:00, 36 hours", 5, SearchCriteria::Clock(18), 1, SearchCriteria::Clock(6), 3600,
         5, 2, "FSNLD...."},
        {"Saturday to Tuesday 10:00, 40 hours (the next cycle's first shift counts)", 6, SearchCriteria::Clock(0), 2,
         SearchCriteria::Clock(10), 4000, 3, 3, "FSNDE......"},
        {"a week per group, sparse", 6, SearchCriteria::Clock(0), 7, SearchCriteria::Clock(23, 59), 4800, 8, 1,
         "N........."},
        {"a week per group, dense with 24-hour shifts", 5, SearchCriteria::Clock(20), 1, SearchCriteria::Clock(8),
         3000, 6, 1, "DDNNLL."},
        {"Sunday 20:00 to Monday 08:00, 10 hours (the cycle's first Monday closes a weekend too)", 7,
         SearchCriteria::Clock(20), 1, SearchCriteria::Clock(8), 1000, 5, 1, "DNELEK."},
        {"two weeks in all (each weekend shares its count)", 6, SearchCriteria::Clock(0), 7,
         SearchCriteria::Clock(23, 59), 4800, 2, 1, "FSN..D"},
        {"one week in all", 6, SearchCriteria::Clock(6), 1, SearchCriteria::Clock(6), 2400, 1, 1, "FSN.D"},
    };
    std::mt19937 random(1712);
    for (const auto& c : cases) {
        SearchCriteria folding(Profile::Ordinary, 0), checking(Profile::Ordinary, 0);
        for (SearchCriteria* criteria : {&folding, &checking}) {
            for (CKriterium* k : criteria->all)
                k->AKTIVIERT = k == &criteria->kr17;
            criteria->rb17.WE_ANFANGSTAG = c.beginDay;
            criteria->rb17.WE_ANFANGSZEIT = c.beginTime;
            criteria->rb17.WE_ENDTAG = c.endDay;
            criteria->rb17.WE_ENDZEIT = c.endTime;
            criteria->rb17.WE_DAUER_MIN = Decimal::FromCents(c.hundredthHours);
        }
        const long days = long(c.weeks) * 7;
        for (int plan = 0; plan < 4; ++plan) {
            letters.Set(RandomRows(random, c.groups, c.weeks, c.alphabet));
            CAZPInkrementelleBewertung incremental;
            incremental.Reset(letters.plan, folding.checker);
            ASSERT_TRUE(incremental.HasBase()) << c.what;
            for (int i = 0; i < 80; ++i) {
                const uint32_t day = uint32_t(random() % days) + 1;
                const uint32_t g1 = uint32_t(random() % c.groups) + 1, g2 = uint32_t(random() % c.groups) + 1;
                if (g1 == g2)
                    continue;
                const std::string where = std::string(c.what) + ", plan " + std::to_string(plan) + ", move " +
                                          std::to_string(i) + " (day " + std::to_string(day) + ", groups " +
                                          std::to_string(g1) + "/" + std::to_string(g2) + ")";
                const double candidate = incremental.AssessSwap(day, g1, g2);
                letters.plan.SwapCells(day, g1, g2);
                ASSERT_EQ(Bits(candidate), Bits(Full(checking.checker))) << where;
                // Against bounds, as ranges: the weekends' amounts read from the base.
                ASSERT_NO_FATAL_FAILURE(ExpectBoundedAndBracketed(incremental, day, g1, g2, candidate,
                                                                  incremental.BaseQuality(), where));
                incremental.Moved(day, g1, g2);
                CAZPInkrementelleBewertung fresh;
                fresh.Reset(letters.plan, checking.checker);
                ASSERT_TRUE(incremental.SameBase(fresh)) << where;
            }
        }
    }
}

// A return to the best plan takes back the base kept when it was made instead of checking the
// plan again: the folded moves undone in both evaluations, the records and sums put back, and each
// criterion's kept state (the cost criterion's weekly surcharges among them). After every return
// the base must be what a fresh Reset gives, and its candidates as a full check judges them; a
// second return to the same kept base as well. A checker whose moves are not folded keeps nothing.
TEST_F(IncrementalAssessment, AReturnToTheKeptBaseEqualsCheckingThePlanAgain)
{
    const struct {
        const char* what;
        Profile profile;
        int32_t weekBegin;
        uint32_t groups, weeks;
        const char* alphabet;
        bool fullCheck = false;
    } cases[] = {
        {"every criterion, 6 x 4", Profile::Ordinary, 0, 6, 4, "FSN..LDK"},
        {"extreme limits, week from 23:00", Profile::Extreme, SearchCriteria::Clock(23), 4, 3, "FSNLDKEB."},
        {"mostly free: worked and free cells trade places", Profile::Ordinary, 0, 7, 1, "......N"},
        {"with a full check: nothing kept", Profile::Ordinary, 0, 5, 2, "FSNL.DKE", true},
    };
    std::mt19937 random(5501);
    for (const auto& c : cases) {
        SearchCriteria folding(c.profile, c.weekBegin), checking(c.profile, c.weekBegin);
        if (c.fullCheck) {
            folding.WithFullCheck();
            checking.WithFullCheck();
        }
        letters.Set(RandomRows(random, c.groups, c.weeks, c.alphabet));
        const long days = long(c.weeks) * 7;
        CAZPInkrementelleBewertung incremental;
        incremental.Reset(letters.plan, folding.checker);
        const auto move = [&](std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>>& made) {
            const uint32_t day = uint32_t(random() % days) + 1;
            const uint32_t g1 = uint32_t(random() % c.groups) + 1, g2 = uint32_t(random() % c.groups) + 1;
            if (g1 == g2)
                return;
            // Candidates asked first, under bounds, as the search asks them.
            incremental.BracketSwap(day, g1, g2, random() % 2 ? 0.0 : std::numeric_limits<double>::infinity());
            letters.plan.SwapCells(day, g1, g2);
            incremental.Moved(day, g1, g2);
            if (!incremental.HasBase())
                incremental.Reset(letters.plan, folding.checker);
            made.push_back({day, {g1, g2}});
        };
        double kept = 0.0;
        for (int round = 0; round < 12; ++round) {
            std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> made;
            for (int i = int(random() % 5); i > 0; --i)
                move(made);
            // Kept at every other round; otherwise the return goes to the base kept before (the
            // plan as the last round left it), undoing this round's moves.
            if (round % 2 == 0) {
                incremental.KeepForReturn();
                made.clear();
                kept = Full(checking.checker);
            }
            std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> since;
            for (int i = int(random() % 40); i > 0; --i)
                move(since);
            made.insert(made.end(), since.begin(), since.end());
            const std::string where = std::string(c.what) + ", round " + std::to_string(round) + " after " +
                                      std::to_string(since.size()) + " moves";
            // The plan goes back (the search copies the best plan), and the base with it.
            for (auto m = made.rbegin(); m != made.rend(); ++m)
                letters.plan.SwapCells(m->first, m->second.first, m->second.second);
            const bool returned = incremental.ReturnToKept();
            ASSERT_EQ(returned, !c.fullCheck) << where;
            if (!returned) {
                ASSERT_FALSE(incremental.HasBase()) << where;
                incremental.Reset(letters.plan, folding.checker);
            }
            ASSERT_EQ(Bits(incremental.BaseQuality()), Bits(kept)) << where;
            CAZPInkrementelleBewertung fresh;
            ASSERT_EQ(Bits(fresh.Reset(letters.plan, checking.checker)), Bits(kept)) << where;
            ASSERT_TRUE(incremental.SameBase(fresh)) << where;
            for (int k = 0; k < 6; ++k) {
                const uint32_t d = uint32_t(random() % days) + 1;
                const uint32_t g1 = uint32_t(random() % c.groups) + 1, g2 = uint32_t(random() % c.groups) + 1;
                if (g1 == g2)
                    continue;
                letters.plan.SwapCells(d, g1, g2);
                const double full = Full(checking.checker);
                letters.plan.SwapCells(d, g1, g2);
                ASSERT_EQ(Bits(incremental.AssessSwap(d, g1, g2)), Bits(full)) << where << ", day " << d;
                ASSERT_NO_FATAL_FAILURE(ExpectBoundedAndBracketed(incremental, d, g1, g2, full, kept,
                                                                  where + ", day " + std::to_string(d)));
            }
        }
    }
}

// The table of worked neighbours follows an exchange by the cells it changed: after every
// exchange it must be the table made anew from the exchanged evaluation, for plans with free
// cells of every kind, a single worked cell or none, and exchanges of any two cells.
TEST_F(IncrementalAssessment, TheNeighbourTableFollowsAnExchangeAsMakingItAgain)
{
    std::mt19937 random(9155);
    for (const char* alphabet : {"FSN....", "F......", "FSNLDKE", "N.E", "FXB.N", "......X"}) {
        for (const auto& [groups, weeks] : {std::pair{1u, 1u}, {2u, 1u}, {3u, 2u}, {5u, 1u}}) {
            letters.Set(RandomRows(random, groups, weeks, alphabet));
            CAZPBewertung e;
            e.Evaluate(letters.plan);
            const long n = e.CellCount();
            CAZPNachbarn followed;
            followed.Build(e);
            for (int i = 0; i < 60; ++i) {
                const long a = long(random() % n) + 1, b = long(random() % n) + 1;
                if (a == b)
                    continue;
                e.ExchangeCells(a, b);
                followed.Exchanged(e, a, b);
                CAZPNachbarn made;
                made.Build(e);
                for (long c = 1; c <= n; ++c) {
                    const std::string where = std::string(alphabet) + ", " + std::to_string(groups) + " x " +
                                              std::to_string(weeks) + ", exchange " + std::to_string(i) + " (" +
                                              std::to_string(a) + ", " + std::to_string(b) + "), cell " +
                                              std::to_string(c);
                    ASSERT_EQ(followed.Previous(c), made.Previous(c)) << where;
                    ASSERT_EQ(followed.Next(c), made.Next(c)) << where;
                    ASSERT_EQ(followed.Rest(c), made.Rest(c)) << where;
                }
            }
        }
    }
}

// Without a base there is no quality to give: the call is refused, never answered with 0.0 (the
// quality of a plan without any violation).
TEST_F(IncrementalAssessment, ACandidateWithoutABaseIsRefused)
{
    SearchCriteria criteria(Profile::Ordinary, 0);
    letters.Set({"FSN..LD", "N..FFSS"});
    CAZPInkrementelleBewertung incremental;
    EXPECT_THROW(incremental.AssessSwap(1, 2, 1), std::logic_error) << "never reset";
    incremental.Reset(letters.plan, criteria.checker);
    ASSERT_TRUE(incremental.HasBase());
    EXPECT_NO_THROW(incremental.AssessSwap(1, 2, 1));
    EXPECT_THROW(incremental.AssessSwap(8, 2, 1), std::logic_error) << "a day outside the plan";
    EXPECT_THROW(incremental.AssessSwap(1, 3, 1), std::logic_error) << "a group outside the plan";
    incremental.Invalidate();
    EXPECT_THROW(incremental.AssessSwap(1, 2, 1), std::logic_error) << "invalidated";

    // A checker that is declined (KR3 writes in KR2's name) gets no base either.
    criteria.WithEveryCriterion(true);
    incremental.Reset(letters.plan, criteria.checker);
    ASSERT_FALSE(incremental.HasBase());
    EXPECT_THROW(incremental.AssessSwap(1, 2, 1), std::logic_error) << "declined";
}

// KR3 books Sundays on the rests KR2 reads and writes its weekly rest records in KR2's name: a
// checker running it is declined rather than judged by changes (no base, so no candidate gets
// an answer of the incremental assessment), while one without KR3 running is still followed,
// bit for bit.
TEST_F(IncrementalAssessment, ACheckerRunningKR3IsDeclinedNotMisjudged)
{
    const struct {
        const char* what;
        bool kr3First;
        uint8_t kr3On;
        std::vector<std::string> rows;
        uint32_t day, g1, g2;
    } cases[] = {
        {"KR3 then KR2, weekly rest in KR2's name", true, 1, {"FFFFFS.", "FF.FF.."}, 3, 1, 2},
        {"KR2 then KR3", false, 1, {"FFFFFS.", "FF.FF.."}, 3, 1, 2},
        {"KR3 then KR2, a Sunday without rest", true, 1, {"FFFFFFF", "FFFFF.."}, 7, 1, 2},
        {"KR3 switched off", true, 0, {"FFFFFS.", "FF.FF.."}, 3, 1, 2},
    };
    for (const auto& c : cases) {
        SearchCriteria criteria(Profile::Ordinary, 0);
        criteria.kr3.AKTIVIERT = c.kr3On;
        std::vector<CKriterium*> order = {&criteria.kr3, &criteria.kr2};
        if (!c.kr3First)
            std::swap(order[0], order[1]);
        criteria.checker.SetKriterien(order);
        letters.Set(c.rows);

        CAZPInkrementelleBewertung incremental;
        ASSERT_EQ(Bits(incremental.Reset(letters.plan, criteria.checker)), Bits(Full(criteria.checker))) << c.what;
        EXPECT_EQ(incremental.HasBase(), c.kr3On == 0) << c.what;
        if (!incremental.HasBase())
            continue;
        const double candidate = incremental.AssessSwap(c.day, c.g1, c.g2);
        letters.plan.SwapCells(c.day, c.g1, c.g2);
        EXPECT_EQ(Bits(candidate), Bits(Full(criteria.checker))) << c.what;
    }
}

// The property above holds for every criterion a checker can hold: every criterion of the
// table that checks plans is among those it runs.
TEST_F(IncrementalAssessment, ThePropertyCoversEveryCriterionThatChecksPlans)
{
    SearchCriteria criteria(Profile::Ordinary, 0);
    std::set<long> covered, checking;
    for (CKriterium* k : criteria.Every()) {
        EXPECT_NE(k->GetAZPChecker(), nullptr) << "KR" << k->NUMMER;
        covered.insert(k->NUMMER);
    }
    for (const KriteriumEintrag& e : KriterienTabelle())
        if (e.SCHNITTSTELLEN & KR_AZP)
            checking.insert(e.NUMMER);
    EXPECT_EQ(covered, checking);
}

// A criterion that tells a bound what a change does to its amounts reads them from the base with
// the exchange, without the candidate's evaluation: the base's sum of amounts plus what it says
// is added, less what it says is dropped, must be the candidate's sum by a full check - for plans
// whose short rests, runs of disturbed days and weekends meet, cross the cycle's end or lie beside
// both changed cells, on a plan that changes as exchanges are made.
TEST_F(IncrementalAssessment, TheCriteriaTellTheAmountsAChangeAddsAndDropsFromTheBase)
{
    const struct {
        const char* what;
        Profile profile;
        uint32_t groups, weeks;
        const char* alphabet;
    } plans[] = {
        {"ordinary limits", Profile::Ordinary, 5, 2, "FSNL.DKE"},
        {"extreme limits", Profile::Extreme, 4, 3, "FSNLDKEB."},
        {"one week per group, short rests everywhere", Profile::Extreme, 9, 1, "NNEEL.."},
        {"night shifts and free days", Profile::Ordinary, 7, 1, "NN.N..F"},
        {"mostly free", Profile::Ordinary, 6, 1, "......NE"},
        {"mostly worked", Profile::Ordinary, 4, 2, "FSNLDKEB"},
    };
    const auto sum = [](const CAZPBewertung& e, const CKriterium& k) {
        uint64_t total = 0;
        for (long c = 1; c <= e.CellCount(); ++c)
            if (const CVerstossliste* list = e.GetVerstossliste(c))
                for (const VERSTOSSINFO& r : list->VERSTOESSE.Rows())
                    total += r.KRITERIUM == &k ? r.WERT : 0;
        return total;
    };
    std::mt19937 random(1112);
    long toldCount[2] = {};  // amounts told by the others and by the weekend rest
    for (const auto& c : plans) {
        SearchCriteria criteria(c.profile, 0);
        struct Telling {
            const char* name;
            CKriterium& kriterium;
            IAZPChecker& checker;
            IAZPAenderung& aenderung;
        } const tellers[] = {
            {"KR2", criteria.kr2, criteria.kr2, criteria.kr2},
            {"KR5", criteria.kr5, criteria.kr5, criteria.kr5},
            {"KR10", criteria.kr10, criteria.kr10, criteria.kr10},
            {"KR11", criteria.kr11, criteria.kr11, criteria.kr11},
            {"KR12", criteria.kr12, criteria.kr12, criteria.kr12},
            {"KR13", criteria.kr13, criteria.kr13, criteria.kr13},
            {"KR14", criteria.kr14, criteria.kr14, criteria.kr14},
            {"KR15", criteria.kr15, criteria.kr15, criteria.kr15},
            {"KR16", criteria.kr16, criteria.kr16, criteria.kr16},
            {"KR17", criteria.kr17, criteria.kr17, criteria.kr17},
        };
        letters.Set(RandomRows(random, c.groups, c.weeks, c.alphabet));
        const long days = long(c.weeks) * 7;
        for (int i = 0; i < 150; ++i) {
            const uint32_t day = uint32_t(random() % days) + 1;
            const uint32_t g1 = uint32_t(random() % c.groups) + 1, g2 = uint32_t(random() % c.groups) + 1;
            if (g1 == g2)
                continue;
            const long changed[2] = {long(g1 - 1) * days + day, long(g2 - 1) * days + day};
            CAZPBewertung base, candidate;
            base.Evaluate(letters.plan);
            CAZPNachbarn neighbours;
            neighbours.Build(base);
            letters.plan.SwapCells(day, g1, g2);
            candidate.Evaluate(letters.plan);
            letters.plan.SwapCells(day, g1, g2);
            for (const Telling& t : tellers) {
                for (long cell = 1; cell <= base.CellCount(); ++cell) {
                    base.ClearCell(cell);
                    candidate.ClearCell(cell);
                }
                t.checker.Check(base, 1);
                t.aenderung.KeepBase(base);
                AZPAmountChange amounts;
                // The weekend rest declines a change that meets the walk's ends (CheckChange judges it).
                const bool told = t.aenderung.ChangeAmounts(CAZPTausch(base, neighbours, changed[0], changed[1]), amounts);
                ASSERT_TRUE(told || &t.kriterium == &criteria.kr17) << c.what << ", " << t.name;
                if (!told)
                    continue;
                ++toldCount[&t.kriterium == &criteria.kr17];
                t.checker.Check(candidate, 1);
                ASSERT_EQ(sum(base, t.kriterium) + amounts.added - amounts.dropped, sum(candidate, t.kriterium))
                    << c.what << ", " << t.name << ", move " << i << " (day " << day << ", groups " << g1 << "/" << g2
                    << ")";
            }
            // Every third exchange is made: the criteria then follow a base that changed (KR10
            // brings its runs up to date from the cells that turned).
            if (i % 3 == 0)
                letters.plan.SwapCells(day, g1, g2);
        }
    }
    // Away from the walk's ends the weekend rest tells its amounts too.
    EXPECT_GT(toldCount[1] * 16, toldCount[0]) << "the weekend rest declined nearly every change";
}

// The exchange read from the base answers what the exchanged evaluation answers: each cell's
// shift, its worked neighbours and the rest after it.
TEST_F(IncrementalAssessment, AnExchangeReadFromTheBaseIsTheExchangedEvaluation)
{
    std::mt19937 random(77);
    // Free cells of every kind ("." none, X a free shift, B stand-by: no worked shift either).
    for (const char* alphabet : {"FSN....", "F......", "FSNLDKE", "N.E", "FXB.N"}) {
        for (const auto& [groups, weeks] : {std::pair{2u, 1u}, {3u, 2u}, {5u, 1u}}) {
            letters.Set(RandomRows(random, groups, weeks, alphabet));
            CAZPBewertung base, candidate;
            base.Evaluate(letters.plan);
            CAZPNachbarn neighbours;
            neighbours.Build(base);
            const long n = base.CellCount(), days = long(weeks) * 7;
            for (int i = 0; i < 40; ++i) {
                const uint32_t day = uint32_t(random() % days) + 1;
                const uint32_t g1 = uint32_t(random() % groups) + 1, g2 = uint32_t(random() % groups) + 1;
                if (g1 == g2)
                    continue;
                letters.plan.SwapCells(day, g1, g2);
                candidate.Evaluate(letters.plan);
                letters.plan.SwapCells(day, g1, g2);
                const CAZPTausch exchange(base, neighbours, long(g1 - 1) * days + day, long(g2 - 1) * days + day);
                for (std::size_t k = 0; k < 2; ++k) {
                    const long x = exchange.Changed()[k];
                    long previous = -1, next = -1;
                    exchange.AroundChanged(k, previous, next);
                    ASSERT_EQ(previous, candidate.PreviousWorkedCell(x)) << alphabet << ", move " << i;
                    ASSERT_EQ(next, candidate.NextWorkedCell(x)) << alphabet << ", move " << i;
                }
                for (long c = 1; c <= n; ++c) {
                    const std::string where = std::string(alphabet) + ", " + std::to_string(groups) + " x " +
                                              std::to_string(weeks) + ", cell " + std::to_string(c) + ", move " +
                                              std::to_string(i);
                    ASSERT_EQ(exchange.Worked(c), candidate.Worked(c)) << where;
                    if (base.Worked(c)) {
                        ASSERT_EQ(exchange.RestInBase(c), base.GetNode(c)->RUHEZEIT) << where;
                    }
                    ASSERT_EQ(exchange.PreviousWorkedCell(c), candidate.PreviousWorkedCell(c)) << where;
                    ASSERT_EQ(exchange.NextWorkedCell(c), candidate.NextWorkedCell(c)) << where;
                    if (candidate.Worked(c)) {
                        ASSERT_EQ(exchange.RestAfter(c), candidate.GetNode(c)->RUHEZEIT) << where;
                    }
                }
            }
        }
    }
}

} // namespace
