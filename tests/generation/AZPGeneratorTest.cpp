#include "generation/AZPGenerator.h"

#include "../plans/PlanTestSupport.h"
#include "assessment/constraints/RahmenbedingungArbeitszeit.h"
#include "assessment/constraints/RahmenbedingungRuhezeiten.h"
#include "platform/values/Random.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace plantest;

namespace {

// A duration of h hours as a time value.
constexpr int32_t Hours(int h) { return h * 360'000 + 1; }

// Shift types F 06-14, S 14-22, N 22-06 (8 hours each) and a free shift kind X.
class AZPGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        F = Add(types, Shift("F", 360, 840));
        S = Add(types, Shift("S", 840, 1320));
        N = Add(types, Shift("N", 1320, 360));
        X = Add(types, Shift("X", 0, 1440, {}, ART_FREISCHICHT));
        letters = {{F, 'F'}, {S, 'S'}, {N, 'N'}, {X, 'X'}, {0, '.'}};
        pool.RB4 = &rb4;
        pool.RB7 = &rb7;
        rb4.RZ_DAUER_OHNE_AUSGLEICH = Hours(11);
        rb7.KONTAZ_MAX = 6;
        Weeks(1, 1);
    }

    void Weeks(uint16_t weeks, uint16_t strength)
    {
        sbp.SetSchichttypen(&types);
        sbp.SetBezugsrahmen(weeks);
        sbp.SetSchichtgruppenstaerke(strength);
        sbp.SyncSchichttypen();
    }
    // The same demand on every day of the plan.
    void Daily(uint32_t id, uint32_t count)
    {
        for (uint32_t d = 1; d <= sbp.CountDays(); ++d)
            sbp.SetCount(d, id, count);
    }

    // Generates into an empty plan of `groups` groups and returns its rows as letters.
    std::vector<std::string> Generate(uint32_t groups, uint16_t weeks = 0)
    {
        azp.DeleteAllGroups();   // the generator expects every cell empty
        azp.SetSchichttypen(&types, groups);
        azp.SetBezugsrahmen(weeks ? weeks : sbp.GetBezugsrahmen());
        CAZPGenerator generator;
        generator.Init(pool);
        generator.Generate(sbp, azp);
        return Rows();
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (uint32_t g = 1; g <= azp.CountGroups(); ++g) {
            std::string row;
            for (uint32_t d = 1; d <= azp.CountDays(); ++d)
                row += letters.at(azp.GetCell(d, g));
            rows.push_back(row);
        }
        return rows;
    }
    // Day d's working cells as sorted letters.
    std::string Placed(uint32_t d) const
    {
        std::string out;
        for (uint32_t g = 1; g <= azp.CountGroups(); ++g)
            if (azp.GetCell(d, g) != 0)
                out += letters.at(azp.GetCell(d, g));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string Demanded(uint32_t d) const
    {
        std::string out;
        for (uint32_t id : {F, S, N})
            out += std::string(sbp.GetCountBySysId(d, id), letters.at(id));
        std::sort(out.begin(), out.end());
        return out;
    }

    CSchichttypen types;
    CSBPData sbp;
    CAZPData azp;
    CRahmenbedingungMindestruhezeit rb4;
    CRahmenbedingungKontArbeitstage rb7;
    AZPDefinitionen pool;
    uint32_t F = 0, S = 0, N = 0, X = 0;
    std::map<uint32_t, char> letters;
};

TEST_F(AZPGeneratorTest, LimitsComeFromTheConstraintsAndTheDemand)
{
    struct Case {
        const char* what;
        int32_t without, with;
        uint16_t weeks, strength, groups;
        uint32_t fDaily;      // F shifts (8 h) demanded per day
        uint32_t rest;        // expected minutes
        uint32_t target;
    };
    const std::vector<Case> cases = {
        // 7 x 8 h x 2 persons = 112 h; 112 / (2 x 1) x 60 / 2 = 1680
        {"the larger rest wins", Hours(11), Hours(10), 1, 2, 2, 1, 660, 1680},
        {"the compensated rest may be the larger", Hours(8), Hours(12), 1, 2, 2, 1, 720, 1680},
        // 4 weeks: 28 x 8 h = 224 h; 224 / 4 x 60 / 3 = 1120
        {"several weeks", Hours(11), 0, 4, 1, 3, 1, 660, 1120},
        {"no strength: no target", Hours(11), 0, 1, 0, 2, 1, 660, 0},
        {"no demand: no target", Hours(11), 0, 1, 1, 2, 0, 660, 0},
        {"no groups: no target", 0, 0, 1, 1, 0, 1, 0, 0},
        {"a part of a minute is cut", Hours(11) + 5998, 0, 1, 1, 1, 1, 660, 3360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rb4.RZ_DAUER_OHNE_AUSGLEICH = c.without;
        rb4.RZ_DAUER_MIT_AUSGLEICH = c.with;
        Weeks(c.weeks, c.strength);
        sbp.ClearCounts();
        Daily(F, c.fDaily);
        CAZPGenerator generator;
        generator.Init(pool);
        const AZPGeneratorLimits limits = generator.ReadLimits(sbp, c.groups);
        EXPECT_EQ(limits.RUHEZEIT, c.rest);
        EXPECT_EQ(limits.KONTAZ_MAX, 6);
        EXPECT_EQ(limits.ZIELMINUTEN, c.target);
    }
}

TEST_F(AZPGeneratorTest, TargetIsExactWhereDecimalStepsWouldRoundBelowAWholeMinute)
{
    // 10 h over 3 weeks of one person: 10 / 3 x 60 = 200 exactly (stepwise decimals: 199.99...)
    Weeks(3, 1);
    sbp.SetCount(1, types.FindByKurzbezeichnung("F")->SYSID, 0);
    const uint32_t ten = Add(types, Shift("Z", 360, 960));
    sbp.SyncSchichttypen();
    sbp.SetCount(1, ten, 1);
    CAZPGenerator generator;
    generator.Init(pool);
    EXPECT_EQ(generator.ReadLimits(sbp, 1).ZIELMINUTEN, 200u);
    // Without constraints there are no limits.
    AZPDefinitionen none;
    generator.Init(none);
    const AZPGeneratorLimits limits = generator.ReadLimits(sbp, 1);
    EXPECT_EQ(limits.RUHEZEIT, 0u);
    EXPECT_EQ(limits.KONTAZ_MAX, 0);
}

// With a consecutive-day limit of 0 nobody draws: every group but the last takes a free entry
// when the day has one, else the first entry that keeps the rules.
TEST_F(AZPGeneratorTest, RestAndRunRulesDecideAndTheLastGroupTakesWhatIsLeft)
{
    rb7.KONTAZ_MAX = 0;
    Daily(F, 1);
    Daily(N, 1);   // each day: F N, no free entry
    // Group 1: three F, then F would be the fourth in a row: N; after N an F would rest 0 h:
    // N again, until the fourth N is the only entry left that the day has (the last one).
    // The last group takes entry 1 of what is left without looking at rest or runs.
    EXPECT_EQ(Generate(2), (std::vector<std::string>{"FFFNNNN", "NNNFFFF"}));
}

TEST_F(AZPGeneratorTest, FreeEntriesGoToTheFirstGroupsWhenALimitIsReached)
{
    struct Case {
        const char* what;
        uint16_t kontaz;
        uint16_t strength;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"consecutive days at the limit", 0, 1, {".......", ".......", "FFFFFFF"}},
        {"no strength gives a target of 0", 6, 0, {".......", ".......", "FFFFFFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rb7.KONTAZ_MAX = c.kontaz;
        Weeks(1, c.strength);
        sbp.ClearCounts();
        Daily(F, 1);
        EXPECT_EQ(Generate(3), c.rows);
    }
}

TEST_F(AZPGeneratorTest, ADayWithoutDemandIsFreeForEveryGroup)
{
    RandomRestart(5);
    for (uint32_t d = 1; d <= 7; ++d)
        if (d != 3)
            sbp.SetCount(d, S, 2);
    const std::vector<std::string> rows = Generate(4);
    for (const std::string& row : rows)
        EXPECT_EQ(row[2], '.') << row;
}

TEST_F(AZPGeneratorTest, EveryDemandedShiftIsPlacedOnceAndTheSameStartValueGivesTheSamePlan)
{
    struct Case {
        uint16_t groups;
        uint32_t f, s, n;   // per day
    };
    const std::vector<Case> cases = {{5, 2, 1, 1}, {6, 1, 1, 1}, {9, 3, 3, 3}, {24, 6, 6, 5}, {30, 8, 8, 8}};
    for (const Case& c : cases) {
        for (uint64_t start : {1u, 2u, 99u}) {
            SCOPED_TRACE("groups " + std::to_string(c.groups) + ", start value " + std::to_string(start));
            Weeks(2, 1);
            sbp.ClearCounts();
            Daily(F, c.f);
            Daily(S, c.s);
            Daily(N, c.n);
            sbp.SetCount(5, N, 0);   // one day with less
            RandomRestart(start);
            const std::vector<std::string> first = Generate(c.groups);
            for (uint32_t d = 1; d <= 14; ++d)
                EXPECT_EQ(Placed(d), Demanded(d)) << "day " << d;
            RandomRestart(start);
            EXPECT_EQ(Generate(c.groups), first);
        }
    }
}

TEST_F(AZPGeneratorTest, DemandBeyondTheGroupsStaysUnplaced)
{
    RandomRestart(3);
    Daily(S, 3);
    Daily(N, 2);   // five shifts a day for four groups
    Generate(4);
    for (uint32_t d = 1; d <= 7; ++d) {
        const std::string placed = Placed(d);
        EXPECT_EQ(placed.size(), 4u) << "day " << d;
        EXPECT_LE(std::count(placed.begin(), placed.end(), 'S'), 3);
        EXPECT_LE(std::count(placed.begin(), placed.end(), 'N'), 2);
    }
    EXPECT_EQ(CountUnplacedShifts(sbp, azp), 7);   // one shift a day left out
}

// Demand for a type the generator never places (a free shift kind) is not reported as missing:
// otherwise every plan that demands one would be called partial.
TEST_F(AZPGeneratorTest, OnlyWorkingShiftsCountAsUnplaced)
{
    RandomRestart(3);
    Daily(F, 1);
    Daily(X, 1);
    Generate(2);
    EXPECT_EQ(CountUnplacedShifts(sbp, azp), 0);
}

TEST_F(AZPGeneratorTest, GroupsWorkAboutTheSameMinutesOverSeveralWeeks)
{
    // 12 groups, 4 weeks, six 8-hour shifts a day: 14 shifts a group. The weekly target counts
    // for the weeks of the row so far, so no group stops after a week's worth of shifts and
    // leaves the others the rest.
    Weeks(4, 1);
    Daily(F, 2);
    Daily(S, 2);
    Daily(N, 2);
    for (uint64_t start : {1u, 2u, 3u, 17u}) {
        SCOPED_TRACE("start value " + std::to_string(start));
        RandomRestart(start);
        std::string shifts;
        long fewest = 28, most = 0;
        for (const std::string& row : Generate(12)) {
            const long n = long(row.size()) - long(std::count(row.begin(), row.end(), '.'));
            fewest = std::min(fewest, n);
            most = std::max(most, n);
            shifts += std::to_string(n) + " ";
        }
        EXPECT_LE(most - fewest, 1) << shifts;
    }
}

TEST_F(AZPGeneratorTest, DaysBeyondTheShiftDemandPlanStayFree)
{
    // A plan longer than the demand must not place the last day's shifts again.
    rb7.KONTAZ_MAX = 0;
    Daily(S, 2);
    const std::vector<std::string> rows = Generate(2, 2);
    EXPECT_EQ(rows, (std::vector<std::string>{"SSSSSSS.......", "SSSSSSS......."}));
}

} // namespace
