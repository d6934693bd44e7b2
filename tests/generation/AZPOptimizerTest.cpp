#include "generation/AZPOptimizer.h"

#include "../assessment/SearchCriteriaSupport.h"
#include "../plans/PlanTestSupport.h"
#include "assessment/evaluation/AZPBewertung.h"
#include "assessment/criteria/KriterienArbeitszeit.h"
#include "assessment/criteria/KriterienRuhe.h"
#include "assessment/evaluation/Kriterium.h"
#include "assessment/constraints/RahmenbedingungArbeitszeit.h"
#include "assessment/constraints/RahmenbedingungRuhezeiten.h"
#include "core/frame/IniFile.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Random.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace plantest;

namespace {

namespace fs = std::filesystem;

constexpr long kDayClock = 8'640'000;
constexpr const char* kProgressTitle = "Berechnung läuft...";
constexpr const char* kResultCaption = "Plangütewert AZP";

// ---- moves ------------------------------------------------------------------------------------

TEST(AZPMoveTest, MovesDecodeDayByDayIntoPairs)
{
    struct Case {
        uint32_t groups, days;
        uint64_t move;
        AZPMove expected;
    };
    const std::vector<Case> cases = {
        {2, 7, 1, {1, 2, 1}},    {2, 7, 7, {7, 2, 1}},     {3, 7, 1, {1, 2, 1}},
        {3, 7, 2, {1, 3, 1}},    {3, 7, 3, {1, 3, 2}},     {3, 7, 4, {2, 2, 1}},
        {4, 1, 4, {1, 4, 1}},    {4, 1, 6, {1, 4, 3}},     {5, 2, 11, {2, 2, 1}},
        {30, 56, 435, {1, 30, 29}}, {30, 56, 436, {2, 2, 1}},
        // 50 groups over 8 weeks: 68,600 moves, beyond 16 bits
        {50, 56, 68'600, {56, 50, 49}}, {50, 56, 65'536, {54, 36, 16}},
        // outside the moves
        {3, 7, 0, {}}, {3, 7, 22, {}}, {1, 7, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeAZPMove(c.move, c.groups, c.days), c.expected)
            << c.groups << " groups, " << c.days << " days, move " << c.move;
    EXPECT_EQ(AZPPairCount(50), 1225u);
    EXPECT_EQ(AZPPairCount(65535), 2'147'385'345u);
    EXPECT_EQ(AZPPairCount(1), 0u);
}

TEST(AZPMoveTest, EveryPairOnceOnEveryDay)
{
    for (uint32_t groups : {2u, 3u, 7u, 30u, 50u, 120u}) {
        const uint32_t days = 14;
        const uint64_t pairs = AZPPairCount(groups);
        std::vector<std::set<std::pair<uint32_t, uint32_t>>> seen(days + 1);
        for (uint64_t m = 1; m <= pairs * days; ++m) {
            const AZPMove move = DecodeAZPMove(m, groups, days);
            ASSERT_GE(move.day, 1u);
            ASSERT_LE(move.day, days);
            ASSERT_GT(move.group1, move.group2) << "move " << m;
            ASSERT_LE(move.group1, groups);
            ASSERT_GE(move.group2, 1u);
            EXPECT_TRUE(seen[move.day].insert({move.group1, move.group2}).second) << "move " << m;
        }
        for (uint32_t d = 1; d <= days; ++d)
            EXPECT_EQ(seen[d].size(), pairs) << groups << " groups, day " << d;
    }
}

// ---- plans and a criterion that wants a given plan ---------------------------------------------

// Shift types F, S, N, W (an extra early shift); rows as letters, "." free.
class LetterPlan {
public:
    LetterPlan()
    {
        ids['F'] = Add(types, Shift("F", 360, 840));
        ids['S'] = Add(types, Shift("S", 840, 1320));
        ids['N'] = Add(types, Shift("N", 1320, 360));
        ids['W'] = Add(types, Shift("W", 420, 900));
        ids['.'] = 0;
    }
    void Set(const std::vector<std::string>& rows)
    {
        plan.DeleteAllGroups();
        plan.SetSchichttypen(&types, uint32_t(rows.size()));
        plan.SetBezugsrahmen(uint16_t(rows[0].size() / 7));
        for (uint32_t g = 1; g <= rows.size(); ++g)
            for (uint32_t d = 1; d <= rows[0].size(); ++d)
                plan.SetCell(d, g, ids.at(rows[g - 1][d - 1]));
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (uint32_t g = 1; g <= plan.CountGroups(); ++g) {
            std::string row;
            for (uint32_t d = 1; d <= plan.CountDays(); ++d)
                for (const auto& [letter, id] : ids)
                    if (id == plan.GetCell(d, g))
                        row += letter;
            rows.push_back(row);
        }
        return rows;
    }
    // Day d's cells, sorted.
    std::string DayShifts(const std::vector<std::string>& rows, size_t d) const
    {
        std::string out;
        for (const std::string& r : rows)
            out += r[d];
        std::sort(out.begin(), out.end());
        return out;
    }
    CSchichttypen types;
    CAZPData plan;
    std::map<char, uint32_t> ids;
};

// Counts 1 for every cell that differs from the wanted plan (weight 1).
class WantedPlan : public CKriterium, public IAZPChecker {
public:
    WantedPlan(const LetterPlan& letters, const std::vector<std::string>& rows, long number = 10)
    {
        NUMMER = number;
        AKTIVIERT = 1;
        RELEVANZ = 0;
        TEILER = 0.9;
        for (const std::string& r : rows)
            for (char c : r)
                wanted.push_back(letters.ids.at(c));
    }
    IAZPChecker* GetAZPChecker() override { return this; }
    void Check(CAZPBewertung& e, uint8_t quick) override
    {
        lastQuick = quick;
        ++checks;
        for (long i = 1; i <= e.CellCount(); ++i) {
            const CSchichtNode* node = e.GetNode(i);
            const uint32_t id = node && node->SCHICHT ? node->SCHICHT->SYSID : 0;
            if (size_t(i) <= wanted.size() && id != wanted[size_t(i - 1)]) {
                VERSTOSSINFO r;
                r.KRITERIUM = this;
                r.WERT = 1;
                e.AddVerstoss(i, r);
            }
        }
    }
    void Paint(long, const VERSTOSSINFO&, const GridDC&, int, int, int, int) override {}

    std::vector<uint32_t> wanted;
    int lastQuick = -1;
    long checks = 0;
};

// The settings file in a folder of its own.
class IniFolder {
public:
    IniFolder()
    {
        dir = fs::temp_directory_path() /
              ("tabu_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        GlobalIni.Setup((dir / "varn4.ini").string());
    }
    ~IniFolder()
    {
        GlobalIni.Teardown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// ---- choosing the move --------------------------------------------------------------------------

// Candidates judged by a table: move -> quality (others `other`); remembers what was assessed.
// A move with a range answers it when bracketed, as the incremental assessment does ({bound,
// infinity} when it lies wholly at or above the bound), and its quality only when asked exactly.
class StubOptimizer : public CAZPOptimizer {
public:
    std::map<uint64_t, double> quality;
    std::map<uint64_t, AZPQualityRange> ranges;
    double other = 50.0;
    std::vector<uint64_t> assessed;
    std::vector<uint64_t> exactly;  // moves with a range asked for their exact quality

protected:
    double AssessMove(uint64_t m, double) override
    {
        assessed.push_back(m);
        if (ranges.count(m))
            exactly.push_back(m);
        auto it = quality.find(m);
        return it == quality.end() ? other : it->second;
    }
    AZPQualityRange BracketMove(uint64_t m, double bound) override
    {
        if (auto it = ranges.find(m); it != ranges.end()) {
            if (it->second.LOW >= bound)
                return {bound, std::numeric_limits<double>::infinity()};
            return it->second;
        }
        const double q = AssessMove(m, bound);
        return {q, q};
    }
};

class MakeMoveTest : public ::testing::Test {
protected:
    // 3 groups x 1 week: 21 moves; every day F S N.
    void SetUp() override
    {
        letters.Set({"FFFFFFF", "SSSSSSS", "NNNNNNN"});
        opt.BeginSearch(letters.plan, pool);
        opt.ITSITERATION = 20;
        opt.ITSTABUDAUER = 10;
        opt.ITSRANDOMITY = 0;   // every move is tried
    }
    IniFolder ini;
    LetterPlan letters;
    AZPDefinitionen pool;
    StubOptimizer opt;
};

TEST_F(MakeMoveTest, TheBestAdmissibleCandidateIsMadeAndBecomesTabu)
{
    struct Case {
        const char* what;
        std::map<uint64_t, double> quality;
        std::map<uint64_t, int32_t> tabu;   // move -> iteration it was made in
        uint64_t chosen;
    };
    const std::vector<Case> cases = {
        {"the lowest quality", {{5, 3.0}, {9, 1.0}, {12, 2.0}}, {}, 9},
        {"ties keep the earlier move", {{4, 1.0}, {9, 1.0}}, {}, 4},
        {"a tabu move is refused even when it would be best", {{9, 0.0}, {12, 2.0}}, {{9, 11}}, 12},
        {"a move made a tenure ago is admissible again", {{9, 0.0}, {12, 2.0}}, {{9, 10}}, 9},
        {"worse than the plan is still taken", {{3, 90.0}}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        letters.Set({"FFFFFFF", "SSSSSSS", "NNNNNNN"});
        std::fill(opt.ITSTABULISTE.begin(), opt.ITSTABULISTE.end(), 0);
        for (const auto& [m, it] : c.tabu)
            opt.ITSTABULISTE[m - 1] = it;
        opt.quality = c.quality;
        opt.assessed.clear();
        opt.MakeMove();
        EXPECT_EQ(opt.LastMove(), c.chosen);
        EXPECT_EQ(opt.ITSTABULISTE[c.chosen - 1], 20);
        // The move was made on the plan: its day's two groups exchanged.
        const AZPMove move = DecodeAZPMove(c.chosen, 3, 7);
        const std::vector<std::string> rows = letters.Rows();
        EXPECT_EQ(rows[move.group1 - 1][move.day - 1], "FSN"[move.group2 - 1]);
        EXPECT_EQ(rows[move.group2 - 1][move.day - 1], "FSN"[move.group1 - 1]);
        // Tabu moves are never taken, so they are not assessed either.
        for (const auto& [m, it] : c.tabu) {
            if (20 - it < 10) {
                EXPECT_EQ(std::count(opt.assessed.begin(), opt.assessed.end(), m), 0);
            }
        }
    }
}

// Ranges that do not overlap decide without exact values; where two overlap, the exact values
// decide as they always did (ties keep the earlier move), and only those are worked out.
TEST_F(MakeMoveTest, RangesChooseAsTheExactQualitiesWouldAndAreWorkedOutOnlyWhereTheyOverlap)
{
    struct Case {
        const char* what;
        std::map<uint64_t, AZPQualityRange> ranges;
        std::map<uint64_t, double> quality;  // the exact values
        uint64_t chosen;
        std::vector<uint64_t> exactly;
    };
    const std::vector<Case> cases = {
        {"ranges apart", {{5, {2.9, 3.1}}, {9, {0.9, 1.1}}, {12, {1.9, 2.1}}}, {{5, 3.0}, {9, 1.0}, {12, 2.0}}, 9, {}},
        {"a tie inside overlapping ranges keeps the earlier move", {{4, {0.99, 1.01}}, {9, {0.99, 1.01}}},
         {{4, 1.0}, {9, 1.0}}, 4, {4, 9}},
        {"overlapping, the later one lower", {{4, {0.99, 1.01}}, {9, {0.98, 1.005}}}, {{4, 1.0}, {9, 0.99}}, 9, {4, 9}},
        {"the best one's exact value settles it", {{4, {0.99, 1.01}}, {9, {1.0, 1.02}}}, {{4, 0.995}, {9, 1.01}}, 4, {4}},
        {"a first range, then an exact value inside it", {{1, {2.0, 2.2}}}, {{1, 2.1}, {3, 2.1}}, 1, {1}},
        {"an exact value, then a range holding a lower one", {{7, {1.9, 2.1}}}, {{3, 2.0}, {7, 1.95}}, 7, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        letters.Set({"FFFFFFF", "SSSSSSS", "NNNNNNN"});
        std::fill(opt.ITSTABULISTE.begin(), opt.ITSTABULISTE.end(), 0);
        opt.ranges = c.ranges;
        opt.quality = c.quality;
        opt.assessed.clear();
        opt.exactly.clear();
        opt.MakeMove();
        EXPECT_EQ(opt.LastMove(), c.chosen);
        EXPECT_EQ(opt.exactly, c.exactly);
    }
    opt.ranges.clear();
}

TEST_F(MakeMoveTest, AllMovesTabuMakesMoveOne)
{
    std::fill(opt.ITSTABULISTE.begin(), opt.ITSTABULISTE.end(), 19);
    opt.quality = {{1, 9.0}, {2, 0.0}};
    opt.MakeMove();
    EXPECT_EQ(opt.LastMove(), 1u);
    EXPECT_TRUE(opt.assessed.empty());
    EXPECT_EQ(letters.Rows(), (std::vector<std::string>{"SFFFFFF", "FSSSSSS", "NNNNNNN"}));
    EXPECT_EQ(opt.ITSTABULISTE[0], 20);
}

// One draw per move in the moves' order, whether taken one by one or a block at a time; where
// the time limit ends the scan, the draws behind the last move looked at are not taken, so the
// sequence goes on from there.
TEST_F(MakeMoveTest, RandomityThinsTheFullScanDrawForDraw)
{
    struct Case {
        const char* what;
        std::size_t groups;  // 1 week each: 7 x groups (groups - 1) / 2 moves
        long randomity;
        uint64_t lookedAt;   // moves looked at before the time limit ends the scan; 0 none
    };
    const std::vector<Case> cases = {
        {"21 moves, one block", 3, 3, 0},
        {"105 moves, two blocks", 6, 3, 0},
        {"a span of three, drawn one by one", 6, 2, 0},
        {"the limit inside the second block", 6, 3, 70},
        {"the limit at the first move", 6, 3, 1},
        {"the limit at a block's last move", 6, 3, 64},
        {"the limit with a span of three", 6, 2, 9},
    };
    const std::string rows[] = {"FFFFFFF", "SSSSSSS", "NNNNNNN", "FFFFFFF", "SSSSSSS", "NNNNNNN"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        letters.Set(std::vector<std::string>(rows, rows + c.groups));
        opt.SetClock({});
        opt.ITSTIMEOUT = 0;
        opt.BeginSearch(letters.plan, pool);
        opt.ITSITERATION = 20;
        opt.ITSTABUDAUER = 10;
        opt.ITSRANDOMITY = c.randomity;
        const uint64_t moves = opt.ITSKOMBINATIONEN;
        ASSERT_EQ(moves, 7 * c.groups * (c.groups - 1) / 2);
        const uint64_t looked = c.lookedAt ? c.lookedAt : moves;
        // The clock passes the limit at the move looked at last.
        long looks = 0;
        if (c.lookedAt) {
            opt.ITSTIMEOUT = long(c.lookedAt);  // look m reads 1000 + m: past the limit at lookedAt
            opt.ITSSTARTZEIT = 999;
            opt.SetClock([&looks] { return 1001 + looks++; });
        }
        RandomRestart(11);
        std::vector<uint64_t> expected;
        for (uint64_t m = 1; m <= looked; ++m)
            if (RandomBetween(0, int32_t(c.randomity)) == 0)
                expected.push_back(m);
        const uint32_t after = RandomNext();
        RandomRestart(11);
        opt.assessed.clear();
        opt.MakeMove();
        EXPECT_EQ(opt.assessed, expected);
        // All equal: the earliest tried; none tried, move 1.
        EXPECT_EQ(opt.LastMove(), expected.empty() ? 1u : expected.front());
        EXPECT_EQ(RandomNext(), after);
        if (c.lookedAt) {
            EXPECT_EQ(looks, long(c.lookedAt));
        }
    }
    opt.SetClock({});
    opt.ITSTIMEOUT = 0;
}

TEST_F(MakeMoveTest, FromFiveHundredMovesTheIterationSamples)
{
    // 12 groups over 2 weeks: 66 x 14 = 924 moves.
    std::vector<std::string> rows(12, std::string(14, 'F'));
    rows[0] = std::string(14, 'S');
    letters.Set(rows);
    opt.BeginSearch(letters.plan, pool);
    ASSERT_EQ(opt.ITSKOMBINATIONEN, 924u);
    opt.ITSITERATION = 1;
    struct Case {
        long randomity;
        size_t samples;
    };
    for (const Case& c : std::vector<Case>{{3, 25}, {1, 50}, {2, 34}, {99, 1}, {100000, 1}, {0, 924}}) {
        SCOPED_TRACE("Randomity " + std::to_string(c.randomity));
        opt.ITSRANDOMITY = c.randomity;
        std::fill(opt.ITSTABULISTE.begin(), opt.ITSTABULISTE.end(), 0);
        RandomRestart(4);
        std::vector<uint64_t> draws;
        if (c.randomity != 0)
            for (size_t i = 0; i < c.samples; ++i)
                draws.push_back(uint64_t(RandomBetween(1, 924)));
        // The later of two equal best draws loses; a draw repeated counts once more.
        opt.quality.clear();
        opt.other = 7.0;
        RandomRestart(4);
        opt.assessed.clear();
        opt.MakeMove();
        ASSERT_EQ(opt.assessed.size(), c.samples);
        if (c.randomity != 0) {
            EXPECT_EQ(opt.assessed, draws);
            EXPECT_EQ(opt.LastMove(), draws.front());
        }
        letters.Set(rows);
    }
    // Ties in sampling keep the earlier draw: make the third draw and the fifth equally best.
    opt.ITSRANDOMITY = 3;
    RandomRestart(8);
    std::vector<uint64_t> draws;
    for (int i = 0; i < 25; ++i)
        draws.push_back(uint64_t(RandomBetween(1, 924)));
    opt.quality = {{draws[2], 1.0}, {draws[4], 1.0}};
    std::fill(opt.ITSTABULISTE.begin(), opt.ITSTABULISTE.end(), 0);
    RandomRestart(8);
    opt.MakeMove();
    EXPECT_EQ(opt.LastMove(), draws[2]);
}

// ---- the search without its window --------------------------------------------------------------

class SearchTest : public ::testing::Test {
protected:
    IniFolder ini;
    LetterPlan letters;
    AZPDefinitionen pool;
};

TEST_F(SearchTest, TheShiftsOfEachDayNeverChange)
{
    struct Case {
        std::vector<std::string> rows;
        long randomity;
    };
    const std::vector<Case> cases = {
        {{"FFSSNN.", "SSNN..F", "NN..FFS", "..FFSSN"}, 3},   // 42 moves: full scans thinned
        {{"FFSSNN.FFSSNN.", "SSNN..FSSNN..F", "NN..FFSNN..FFS", "..FFSSN..FFSSN", "WWWWWW.WWWWWW.",
          "F.F.F.FF.F.F.F", "N.N.N.NN.N.N.N", "S.S.S.SS.S.S.S", ".W.W.W..W.W.W.", "FSNFSNFSNFSNFS",
          "NSFNSFNSFNSFNS"},
         3},   // 770 moves: samples
    };
    for (const Case& c : cases) {
        letters.Set(c.rows);
        // Wanted: the rows turned by one day; reachable only in part.
        std::vector<std::string> wanted = c.rows;
        for (std::string& r : wanted)
            std::rotate(r.begin(), r.begin() + 1, r.end());
        WantedPlan criterion(letters, wanted);
        pool.KRITERIEN = {&criterion};
        RandomRestart(21);
        CAZPOptimizer opt;
        opt.BeginSearch(letters.plan, pool);
        opt.ITSRANDOMITY = c.randomity;
        double previousBest = opt.BestQuality();
        for (int i = 0; i < 150; ++i) {
            opt.Iteration();
            EXPECT_LE(opt.BestQuality(), previousBest);
            previousBest = opt.BestQuality();
            const std::vector<std::string> rows = letters.Rows();
            for (size_t d = 0; d < c.rows[0].size(); ++d)
                ASSERT_EQ(letters.DayShifts(rows, d), letters.DayShifts(c.rows, d)) << "day " << d + 1;
        }
        EXPECT_EQ(criterion.lastQuick, 1);
        EXPECT_GT(opt.Improvements(), 0);
        const double best = opt.BestQuality();
        opt.EndSearch();
        // The plan ends as the best plan met, and that plan has the best quality.
        CAZPOptimizer judge;
        EXPECT_EQ(judge.ComputePlanQuality(letters.plan, pool), best);
    }
}

// The shortcuts of the search (an exchange of equal cells, the made move's quality taken for
// the plan's) must give exactly what a full assessment gives.
class OpenOptimizer : public CAZPOptimizer {
public:
    using CAZPOptimizer::AssessMove;
    using CAZPOptimizer::AssessPlan;
};

TEST_F(SearchTest, ShortcutQualitiesEqualAFullAssessment)
{
    const std::vector<std::string> rows = {"FFSSNN.", "FSNN..F", "NN.WFFS", "S..FFNN"};
    letters.Set(rows);
    WantedPlan criterion(letters, {"SFSSNNN", "FFNN..F", "NN..FFS", "S.WFFN."});
    pool.KRITERIEN = {&criterion};
    OpenOptimizer opt;
    opt.BeginSearch(letters.plan, pool);
    auto full = [&] {
        CAZPOptimizer judge;
        return judge.ComputePlanQuality(letters.plan, pool);
    };
    int equalCells = 0;
    for (uint64_t m = 1; m <= opt.ITSKOMBINATIONEN; ++m) {
        const AZPMove move = DecodeAZPMove(m, 4, 7);
        equalCells += letters.plan.GetCell(move.day, move.group1) == letters.plan.GetCell(move.day, move.group2);
        const double q = opt.AssessMove(m);
        letters.plan.SwapCells(move.day, move.group1, move.group2);
        EXPECT_EQ(q, full()) << "move " << m;
        letters.plan.SwapCells(move.day, move.group1, move.group2);
    }
    EXPECT_GT(equalCells, 0);
    EXPECT_EQ(letters.Rows(), rows);
    for (int i = 0; i < 30; ++i) {
        const long returns = opt.Returns();
        opt.Iteration();
        if (opt.Returns() == returns) {
            EXPECT_EQ(opt.CurrentQuality(), full()) << "iteration " << i + 1;
        }
        EXPECT_EQ(opt.AssessPlan(), full()) << "iteration " << i + 1;
    }
}

TEST_F(SearchTest, WithTheRealCriteriaTheSearchReachesTheKnownBestPlan)
{
    // Saturday night, a free Sunday and the next row's Monday early: 24 h of rest where 48 h are
    // asked after night work. KR9, checked before KR5 in the search, puts its weekly record on
    // the free Sunday; KR5 must still see the day as free. Exchanging day 1 (or day 6) of the two
    // groups gives a plan without violations.
    CRahmenbedingungWAZMittel rb15;
    rb15.WAZ = Decimal::FromCents(800);
    rb15.WAZ_AUSGLEICHSZEITRAUM = 1;
    CRahmenbedingungWAZGrenzen rb16;
    rb16.WAZ_MIN = Decimal::FromCents(0);
    rb16.WAZ_MAX = Decimal::FromCents(6000);
    CKriteriumWAZGrenzen kr9;
    kr9.SetRahmenbedingung(&rb15, &rb16);
    kr9.AKTIVIERT = 1;
    CRahmenbedingungRZNachtarbeit rb21;
    rb21.RZNACHTARBEIT_MIN = Decimal::FromCents(4800);
    CKriteriumNachtFrueh kr5;
    kr5.SetRahmenbedingung(&rb21);
    kr5.AKTIVIERT = 1;
    pool.KRITERIEN = {&kr5, &kr9};
    letters.Set({".....N.", "F......"});
    CAZPOptimizer opt;
    opt.BeginSearch(letters.plan, pool);
    EXPECT_GT(opt.BestQuality(), 0.0);
    for (int i = 0; i < 10 && opt.CurrentQuality() > 0.0; ++i)
        opt.Iteration();
    EXPECT_EQ(opt.BestQuality(), 0.0);
    opt.EndSearch();
    const std::vector<std::string> rows = letters.Rows();
    EXPECT_TRUE(rows == (std::vector<std::string>{"F....N.", "......."}) ||
                rows == (std::vector<std::string>{".......", "F....N."}))
        << rows[0] << " " << rows[1];
}

// The incremental assessment of candidates must leave every decision of the search as the full
// one makes it: the same moves in the same order, the same qualities, the same best plan.
TEST_F(SearchTest, IncrementalAndFullAssessmentMakeTheSameMoves)
{
    using searchcriteria::Profile;
    using searchcriteria::SearchCriteria;
    const struct {
        const char* what;
        Profile profile;
        int32_t weekBegin;
        uint32_t groups, weeks;
        const char* alphabet;
        int iterations;
        bool restsOnly = false;  // only the rests and runs on, as the rota benchmark sets them
    } cases[] = {
        {"small: full scans", Profile::Ordinary, SearchCriteria::Clock(23), 4, 1, "FSN..", 60},
        {"12 x 4, samples", Profile::Ordinary, SearchCriteria::Clock(6), 12, 4, "FSNW...", 60},
        {"30 x 8", Profile::Ordinary, 0, 30, 8, "FSN..", 15},
        {"every criterion off", Profile::NoneOn, SearchCriteria::Clock(23), 6, 2, "FSNW..", 40},
        {"extreme limits", Profile::Extreme, SearchCriteria::Clock(23), 6, 2, "FSNNW.", 40},
        {"rests and runs only, 13 x 1", Profile::Ordinary, 0, 13, 1, "FSN..", 80, true},
    };
    std::mt19937 random(33);
    for (const auto& c : cases) {
        SearchCriteria criteria(c.profile, c.weekBegin);
        if (c.restsOnly)
            for (CKriterium* k : criteria.all)
                k->AKTIVIERT = k == &criteria.kr2 || k == &criteria.kr5 || k == &criteria.kr10;
        pool.KRITERIEN = criteria.all;
        const std::vector<std::string> rows = searchcriteria::RandomRows(random, c.groups, c.weeks, c.alphabet);

        struct Run {
            std::vector<uint64_t> moves;
            std::vector<double> qualities;
            double best = 0;
            std::vector<std::string> plan;
        };
        auto run = [&](uint8_t incremental) {
            letters.Set(rows);
            RandomRestart(7);
            CAZPOptimizer opt;
            opt.ITSINKREMENTELL = incremental;
            opt.BeginSearch(letters.plan, pool);
            Run r;
            for (int i = 0; i < c.iterations; ++i) {
                opt.Iteration();
                r.moves.push_back(opt.LastMove());
                r.qualities.push_back(opt.CurrentQuality());
            }
            r.best = opt.BestQuality();
            opt.EndSearch();
            r.plan = letters.Rows();
            return r;
        };
        const Run full = run(0);
        const Run incremental = run(1);
        EXPECT_EQ(incremental.moves, full.moves) << c.what;
        EXPECT_EQ(incremental.qualities, full.qualities) << c.what;
        EXPECT_EQ(incremental.best, full.best) << c.what;
        EXPECT_EQ(incremental.plan, full.plan) << c.what;
        EXPECT_NE(full.moves, std::vector<uint64_t>(full.moves.size(), full.moves[0])) << c.what << ": moves were made";
    }
}

TEST_F(SearchTest, AfterTooManyIterationsWithoutImprovementTheSearchReturnsToTheBestPlan)
{
    GlobalIni.WriteValue(kOptimizerSection, "Rückschritte", "3");
    const std::vector<std::string> start = {"FFFFFFF", "SSSSSSS", "NNNNNNN"};
    letters.Set(start);
    // Wanted W on day 1 of group 1, which no exchange brings: every move makes it worse.
    WantedPlan criterion(letters, {"WFFFFFF", "SSSSSSS", "NNNNNNN"});
    pool.KRITERIEN = {&criterion};
    CAZPOptimizer opt;
    opt.BeginSearch(letters.plan, pool);
    EXPECT_EQ(opt.ITSRUECKSCHRITTE, 3);
    EXPECT_EQ(opt.BestQuality(), 1.0);
    for (int i = 1; i <= 3; ++i) {
        opt.Iteration();
        EXPECT_GT(opt.CurrentQuality(), 1.0);
        EXPECT_NE(letters.Rows(), start);
    }
    EXPECT_EQ(opt.Returns(), 0);
    opt.Iteration();   // 4 - 0 > 3
    EXPECT_EQ(opt.Returns(), 1);
    EXPECT_EQ(letters.Rows(), start);
    EXPECT_EQ(opt.LastImprovement(), 4);
    EXPECT_TRUE(std::all_of(opt.ITSTABULISTE.begin(), opt.ITSTABULISTE.end(), [](int32_t v) { return v == 0; }));
    EXPECT_EQ(opt.Improvements(), 0);
}

TEST_F(SearchTest, ParametersAreReadWrittenBackAndCorrected)
{
    struct Case {
        const char* tabu;
        const char* back;
        const char* randomity;
        long tenure, returns, r;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, 10, 40, 3},   // defaults, written on first use
        {"7", "12 Schritte", "0", 7, 12, 0},
        {"abc", "-5", "-1", 0, -5, 3},            // R below 0: taken as not given
        {" 20", "40", "2147483648", 20, 40, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.randomity ? c.randomity : "defaults");
        if (c.tabu) {
            GlobalIni.WriteValue(kOptimizerSection, "Tabudauer", c.tabu);
            GlobalIni.WriteValue(kOptimizerSection, "Rückschritte", c.back);
            GlobalIni.WriteValue(kOptimizerSection, "Randomity", c.randomity);
        }
        CAZPOptimizer opt;
        opt.ReadParameters();
        EXPECT_EQ(opt.ITSTABUDAUER, c.tenure);
        EXPECT_EQ(opt.ITSRUECKSCHRITTE, c.returns);
        EXPECT_EQ(opt.ITSRANDOMITY, c.r);
        // What the user wrote stays in the file as written.
        EXPECT_EQ(GlobalIni.ReadValue(kOptimizerSection, "Tabudauer", "?"), c.tabu ? c.tabu : "10");
        EXPECT_EQ(GlobalIni.ReadValue(kOptimizerSection, "Randomity", "?"), c.randomity ? c.randomity : "3");
    }
}

TEST_F(SearchTest, TimeLimitSurvivesMidnightAndLeavesStartAndLimitAlone)
{
    struct Case {
        long start, limit, clock;
        bool passed;
        long elapsed;
    };
    const std::vector<Case> cases = {
        {100'001, 0, 8'000'000, false, 7'900'000 - 1},   // no limit
        {100'001, 6'000, 106'001, false, 6'000},
        {100'001, 6'000, 106'002, true, 6'001},
        {kDayClock - 99, 200, kDayClock, false, 99},      // 23:59:59.01 .. 24:00
        {kDayClock - 99, 200, 101, false, 200},          // after midnight: 99 + 100 used
        {kDayClock - 99, 200, 103, true, 202},           // (00:00 is 1: one hundredth later)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.limit) + " at " + std::to_string(c.clock));
        CAZPOptimizer opt;
        opt.SetClock([&] { return c.clock; });
        opt.ITSSTARTZEIT = c.start;
        opt.Timeout(c.limit);
        EXPECT_EQ(opt.TimeoutReached(), c.passed);
        EXPECT_EQ(opt.TimeoutReached(), c.passed);   // asking again gives the same answer
        EXPECT_EQ(opt.Elapsed(), c.elapsed);
        EXPECT_EQ(opt.ITSSTARTZEIT, c.start);
        EXPECT_EQ(opt.Timeout(0, true), c.limit);
    }
}

TEST_F(SearchTest, PlanQualityUsesTheTwelveSearchCriteriaQuicklyAndLeavesThePlan)
{
    const std::vector<std::string> rows = {"FFSSNN.", "SSNN..F"};
    letters.Set(rows);
    WantedPlan kr10(letters, {"FFSSNNN", "SSNN..F"}, 10);      // 1 cell differs
    WantedPlan kr22(letters, {"FFSSNN.", "SSNNNNF"}, 22);      // 2 cells
    WantedPlan kr3(letters, {".......", "......."}, 3);        // not a search criterion
    WantedPlan off(letters, {".......", "......."}, 11);       // switched off
    off.AKTIVIERT = 0;
    pool.KRITERIEN = {&kr3, &kr10, &off, &kr22};
    CAZPOptimizer opt;
    EXPECT_EQ(opt.ComputePlanQuality(letters.plan, pool), 3.0);
    EXPECT_EQ(kr10.lastQuick, 1);
    EXPECT_EQ(kr3.checks, 0);
    EXPECT_EQ(off.checks, 0);
    EXPECT_EQ(letters.Rows(), rows);
}

TEST_F(SearchTest, GroupCountAndTimeLimit)
{
    CAZPOptimizer opt;
    EXPECT_EQ(opt.GroupCount(0, true), 0);
    EXPECT_EQ(opt.GroupCount(6), 6);
    EXPECT_EQ(opt.GroupCount(9, true), 6);
    EXPECT_EQ(opt.Timeout(60'001), 60'001);
    EXPECT_EQ(opt.Timeout(5, true), 60'001);
    // While the optimiser has a plan, the plan follows the group count.
    letters.Set({"FFFFFFF", "SSSSSSS"});
    opt.BeginSearch(letters.plan, pool);
    opt.GroupCount(4);
    EXPECT_EQ(letters.plan.CountGroups(), 4);
    opt.GroupCount(-3);
    EXPECT_EQ(letters.plan.CountGroups(), 0);
    opt.EndSearch();
}

// ---- the search in its window --------------------------------------------------------------------

class RunTest : public ::testing::Test {
protected:
    // Every move is tried, so that the small plans below find their one good move.
    void SetUp() override { GlobalIni.WriteValue(kOptimizerSection, "Randomity", "0"); }

    // Runs the search on thread 1 with the virtual clock moved to `clockStart`.
    void Start(long timeout = 0, long clockStart = 360'001)
    {
        opt.SetClock([clockStart] { return long((clockStart - 1 + UiClock()) % kDayClock + 1); });
        // 10 ms pass per look at the pace clock: four iterations fill a timer event's 40 ms.
        opt.SetPaceClock([this] { return pace += 10.0; });
        opt.Timeout(timeout);
        driver.Start([this] { result = opt.Run(letters.plan, pool); });
    }
    // The result message's text (its lines joined by "|"), answered with OK.
    std::string Result(bool progressShown = true)
    {
        const int m = driver.Window(kResultCaption);
        std::string text = driver.Text(m, 2);
        for (char& ch : text)
            if (ch == '\n')
                ch = '|';
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        EXPECT_EQ(driver.FindWindow(kProgressTitle) != 0, progressShown) << "the progress window stays behind the message";
        driver.Press(m, "OK");
        driver.WaitEnd();
        return text;
    }
    std::string Expected(const std::string& quality, long iterations, long improvements, long returns,
                         const std::string& end)
    {
        return "Die Bewertungskennzahl des optimierten Arbeitszeitplans beträgt " + quality +
               "|Anzahl Iterationen " + std::to_string(iterations) + "|Verbesserungen: " +
               std::to_string(improvements) + "|Rückschritte: " + std::to_string(returns) + "|" + end;
    }

    IniFolder ini;
    LetterPlan letters;
    AZPDefinitionen pool;
    CAZPOptimizer opt;
    HeadlessDriver driver;
    uint8_t result = 0;
    double pace = 0.0;
};

TEST_F(RunTest, APlanWithoutViolationsIsSearchedUntilAnIterationEndsWithoutViolations)
{
    // Day 2 holds two equal shifts: exchanging them is a candidate of quality 0.
    const std::vector<std::string> rows = {"FFSSNN.", "SFNN..F", "NN..FFS"};
    letters.Set(rows);
    WantedPlan criterion(letters, rows);
    pool.KRITERIEN = {&criterion};
    Start();
    const int w = driver.Window(kProgressTitle);
    EXPECT_EQ(driver.Text(w, 7), "Verbesserungen:");
    EXPECT_EQ(driver.Text(w, 8), "bei Iteration Nr:");
    EXPECT_EQ(driver.Text(w, 9), "aktuelle Plangüte:");
    EXPECT_EQ(driver.Text(w, 10), "aktuelle Iteration: 0");
    EXPECT_EQ(driver.Text(w, 5), "0 % fertiggestellt.");
    EXPECT_EQ(driver.Text(w, 6), "00:00");
    driver.AdvanceTime(5);
    EXPECT_EQ(Result(), Expected("0,0000", 1, 0, 0, "Ein verstossfreier Plan wurde gefunden."));
    EXPECT_EQ(result, 5);
    EXPECT_EQ(letters.Rows(), rows);
}

TEST_F(RunTest, AnImprovementIsShownKeptAndReported)
{
    const std::vector<std::string> wanted = {"FFSSNN.", "SFNN..F", "NN..FFS"};
    letters.Set({"FFSSNN.", "SFNN.FF", "NN..F.S"});   // day 6 of groups 2 and 3 exchanged
    WantedPlan criterion(letters, wanted);
    pool.KRITERIEN = {&criterion};
    Start();
    driver.AdvanceTime(5);
    const int w = driver.Window(kProgressTitle);
    EXPECT_EQ(driver.Text(w, 7), "Verbesserungen: 1");
    EXPECT_EQ(driver.Text(w, 8), "bei Iteration Nr: 1");
    EXPECT_EQ(driver.Text(w, 9), "aktuelle Plangüte: 0,0000");
    EXPECT_EQ(Result(), Expected("0,0000", 1, 1, 0, "Ein verstossfreier Plan wurde gefunden."));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(letters.Rows(), wanted);
}

TEST_F(RunTest, CancelBeforeTheFirstTimerEventJudgesTheStartingPlan)
{
    struct Case {
        const char* what;
        std::vector<std::string> wanted;
        std::string quality, end;
    };
    const std::vector<std::string> rows = {"FFSSNN.", "SSNN..F"};
    const std::vector<Case> cases = {
        {"no violation", rows, "0,0000", "Ein verstossfreier Plan wurde gefunden."},
        {"violations", {"FFSSNNF", "SSNN..F"}, "1,0000", "Die Generierung wurde abgebrochen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        letters.Set(rows);
        WantedPlan criterion(letters, c.wanted);
        pool.KRITERIEN = {&criterion};
        Start();
        driver.Press(driver.Window(kProgressTitle), "Abbrechen");
        EXPECT_EQ(Result(), Expected(c.quality, 0, 0, 0, c.end));
        EXPECT_EQ(result, 5);
        EXPECT_EQ(letters.Rows(), rows);
    }
}

// The window the search belongs to is asked to close (the program ends, its project closes) as
// the project manager asks it: the search ends at once, no result message waits for an answer,
// and that window gets its close.
TEST_F(RunTest, ClosingTheSearchsWindowEndsItWithoutAResultMessage)
{
    const std::vector<std::string> rows = {"FFSSNN.", "SSNN..F"};
    letters.Set(rows);
    WantedPlan criterion(letters, {"FFSSNNF", "SSNN..F"});
    pool.KRITERIEN = {&criterion};
    opt.SetClock([] { return long(UiClock() % kDayClock + 1); });
    opt.SetPaceClock([this] { return pace += 10.0; });
    opt.Timeout(60001);   // ten minutes
    int owner = 0;
    bool ownerGotClose = false;
    driver.Start([&] {
        WindowDesc d;
        d.title = "Arbeitsblatt";
        d.kind = WindowKind::MdiChild;
        owner = WindowCreate(d);
        WindowOpen(owner);
        result = opt.Run(letters.plan, pool);
        while (WindowAccept(owner))
            ownerGotClose |= EventCurrent() == EVENT_CLOSE_WINDOW && EventCurrentRecord().window == owner;
        WindowClose(owner);
    });
    driver.AdvanceTime(20);
    ASSERT_NE(driver.FindWindow(kProgressTitle), 0);
    {
        Runtime::HostBaton baton;
        Event e;
        e.code = EVENT_CLOSE_WINDOW;
        e.window = owner;
        EventPost(e, 1);
    }
    driver.AdvanceTime(5);
    EXPECT_EQ(driver.FindWindow(kResultCaption), 0) << "no message waits";
    EXPECT_EQ(driver.FindWindow(kProgressTitle), 0);
    driver.WaitEnd();
    EXPECT_TRUE(ownerGotClose);
    EXPECT_EQ(letters.Rows(), rows) << "the best plan met comes back";
}

TEST_F(RunTest, TheTimeLimitRunsAcrossMidnightAndTheBestPlanComesBack)
{
    GlobalIni.WriteValue(kOptimizerSection, "Rückschritte", "1000");
    const std::vector<std::string> rows = {"FFFFFFF", "SSSSSSS", "NNNNNNN"};
    letters.Set(rows);
    WantedPlan criterion(letters, {"WFFFFFF", "SSSSSSS", "NNNNNNN"});   // never better than 1
    pool.KRITERIEN = {&criterion};
    // Start at 23:59:59.80 with one second: the limit passes at 00:00:01.
    Start(100, kDayClock - 19);
    const int w = driver.Window(kProgressTitle);
    EXPECT_EQ(driver.Property(w, 4, Prop::RangeHigh).Int(), 100);
    driver.AdvanceTime(50);
    EXPECT_EQ(driver.Text(w, 5), "50 % fertiggestellt.");
    EXPECT_EQ(driver.Property(w, 4, Prop::Value).Int(), 50);
    EXPECT_EQ(driver.Text(w, 10), "aktuelle Iteration: 40");   // four per timer event
    driver.AdvanceTime(50);
    EXPECT_EQ(driver.FindWindow(kResultCaption), 0);   // 100 hundredths have not passed
    driver.AdvanceTime(5);
    // The limit has passed after the first iteration of the 21st event: that one ends the run.
    EXPECT_EQ(Result(), Expected("1,0000", 81, 0, 0, "Die Generierungszeit betrug 00:00:01"));
    EXPECT_EQ(opt.ITSSTARTZEIT, kDayClock - 19);
    EXPECT_EQ(opt.Timeout(0, true), 100);
    EXPECT_EQ(letters.Rows(), rows);   // the last plan was worse: the best one is kept
    EXPECT_EQ(result, 5);
}

// The pace decides only how many iterations a timer event runs: with one iteration per event
// and with 40 ms of them, the search passes through the same plans and ends on the same one.
// The search's clock moves one hundredth per look, so that the time limit falls on the same
// iteration whatever the pace.
TEST_F(RunTest, BothPacesPassThroughTheSamePlans)
{
    GlobalIni.WriteValue(kOptimizerSection, "Randomity", "3");   // sampling and thinned scans
    const std::vector<std::string> start = {"FFSSNN.FFSSNN.", "SSNN..FSSNN..F", "NN..FFSNN..FFS",
                                            "..FFSSN..FFSSN", "F.F.F.FF.F.F.F", "N.N.N.NN.N.N.N",
                                            "S.S.S.SS.S.S.S", "FSNFSNFSNFSNFS", "NSFNSFNSFNSFNS"};
    std::vector<std::string> wanted = start;
    for (std::string& r : wanted)
        std::rotate(r.begin(), r.begin() + 3, r.end());
    struct Pace {
        long milliseconds;
        double perLook;
    };
    // Per pace: the plan at the end of each timer event, by the iteration it ends on.
    std::vector<std::map<long, std::vector<std::string>>> after;
    std::vector<std::string> messages, finals;
    for (const Pace& p : {Pace{0, 10.0}, Pace{kRechenzeitProEreignis, 3.0}}) {
        SCOPED_TRACE(p.milliseconds);
        letters.Set(start);
        WantedPlan criterion(letters, wanted);
        pool.KRITERIEN = {&criterion};
        // Without the window: timer event by timer event, 70 iterations.
        RandomRestart(5);
        CAZPOptimizer search;
        search.ITSRECHENZEIT = p.milliseconds;
        double now = 0.0;
        search.SetPaceClock([&] { return now += p.perLook; });
        search.BeginSearch(letters.plan, pool);
        after.emplace_back();
        while (search.ITSITERATION < 70) {
            const long before = search.ITSITERATION;
            ASSERT_TRUE(search.TimerStep());
            // 0 ms: one iteration; 40 ms at 3 ms per look: 14.
            EXPECT_EQ(search.ITSITERATION - before, p.milliseconds == 0 ? 1 : 14);
            after.back()[search.ITSITERATION] = letters.Rows();
        }
        search.EndSearch();

        // In the window, to the time limit.
        letters.Set(start);
        RandomRestart(5);
        long looks = 0;
        opt.ITSRECHENZEIT = p.milliseconds;
        opt.Timeout(400);
        opt.SetClock([&looks] { return 360'001 + looks++; });
        opt.SetPaceClock([&] { return now += p.perLook; });
        driver.Start([this] { result = opt.Run(letters.plan, pool); });
        for (int i = 0; i < 400 && driver.FindWindow(kResultCaption) == 0; ++i)
            driver.AdvanceTime(5);
        messages.push_back(Result());
        finals.push_back(letters.Rows().front() + "/" + letters.Rows().back());
    }
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].size(), 5u);
    for (const auto& [iteration, plan] : after[1])
        EXPECT_EQ(plan, after[0][iteration]) << "after iteration " << iteration;
    EXPECT_NE(after[0][70], start);
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_NE(messages[0].find("Die Generierungszeit betrug"), std::string::npos) << messages[0];
    EXPECT_EQ(finals[0], finals[1]);
}

TEST_F(RunTest, APlanOfOneGroupOffersNoMove)
{
    letters.Set({"FFSSNN."});
    WantedPlan criterion(letters, {"FFFFFFF"});
    pool.KRITERIEN = {&criterion};
    Start();
    EXPECT_EQ(Result(false), Expected("5,0000", 0, 0, 0, "Dieser Plan bietet keine Optimierungsmöglichkeit."));
    EXPECT_EQ(result, 5);
}

TEST_F(RunTest, APlanTooLargeForTheTabuListIsRefusedWithAMessage)
{
    // The largest group counts a search takes on, without a word.
    EXPECT_TRUE(AZPSearchFits(6193, 7));
    EXPECT_TRUE(AZPSearchFits(1788, 84));

    struct Case {
        const char* what;
        bool generate;
        uint32_t groups;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"optimising one group too many", false, 6194,
         "Ein Arbeitszeitplan mit 6194 Schichtgruppen und 7 Tagen ist zu groß, um ihn zu optimieren.|"
         "Bei 7 Tagen sind höchstens 6193 Schichtgruppen möglich."},
        {"generating as many groups as the data allow", true, 65535,
         "Ein Arbeitszeitplan mit 65535 Schichtgruppen und 7 Tagen ist zu groß, um ihn zu optimieren.|"
         "Bei 7 Tagen sind höchstens 6193 Schichtgruppen möglich."},
    };
    CSBPData sbp;
    sbp.SetSchichttypen(&letters.types);
    sbp.SetBezugsrahmen(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.generate) {
            letters.Set({"......."});
            letters.plan.DeleteAllGroups();
            opt.GroupCount(c.groups);
        } else {
            letters.Set(std::vector<std::string>(c.groups, "FS....N"));
        }
        driver.Start([&] { result = c.generate ? opt.Generate(sbp, letters.plan, pool) : opt.Run(letters.plan, pool); });
        const int m = driver.Window("Arbeitszeitplan zu groß");
        std::string text = driver.Text(m, 2);
        std::replace(text.begin(), text.end(), '\n', '|');
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(driver.FindWindow(kProgressTitle), 0);
        driver.Press(m, "OK");
        driver.WaitEnd();
        EXPECT_EQ(result, 5);
        EXPECT_EQ(letters.plan.CountGroups(), c.generate ? 0u : c.groups);
    }
}

TEST_F(RunTest, GenerateFillsTheSizedPlanAndSearchesIt)
{
    CSBPData sbp;
    sbp.SetSchichttypen(&letters.types);
    sbp.SetBezugsrahmen(1);
    sbp.SetSchichtgruppenstaerke(1);
    sbp.SyncSchichttypen();
    for (uint32_t d = 1; d <= 7; ++d) {
        sbp.SetCount(d, letters.ids['F'], 1);
        sbp.SetCount(d, letters.ids['N'], 1);
    }
    letters.plan.DeleteAllGroups();
    letters.plan.SetSchichttypen(&letters.types, 0);
    letters.plan.SetBezugsrahmen(1);

    // Without a group count nothing happens.
    EXPECT_EQ(opt.Generate(sbp, letters.plan, pool), 5);
    EXPECT_EQ(letters.plan.CountGroups(), 0);

    opt.GroupCount(3);
    uint8_t generated = 0;
    opt.SetClock([] { return 1L; });
    driver.Start([&] { generated = opt.Generate(sbp, letters.plan, pool); });
    driver.Press(driver.Window(kProgressTitle), "Abbrechen");
    driver.Press(driver.Window(kResultCaption), "OK");
    driver.WaitEnd();
    EXPECT_EQ(generated, 1);
    ASSERT_EQ(letters.plan.CountGroups(), 3);
    const std::vector<std::string> rows = letters.Rows();
    for (size_t d = 0; d < 7; ++d)
        EXPECT_EQ(letters.DayShifts(rows, d), ".FN");
}

} // namespace
