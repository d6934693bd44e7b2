/*
 * Checks the evaluation layer from outside. CAZPBewertung turns a letter plan into a circular,
 * doubly linked ring of shift nodes, each holding the rest to the next shift, with a parallel ring
 * of rest periods, per-cell violation lists and a quality value. CRuhezeiten searches and books
 * those rests, and CVerstossliste and VerstossText hold violation records and their texts.
 * CSBPBewertung keeps one entry per shift type of a demand plan. Evaluate has to run before any
 * node, rest or list exists, and StubKriterium's Check adds its amount to each cell in its cells.
 */
#include "assessment/evaluation/AZPBewertung.h"
#include "assessment/evaluation/Ruhezeiten.h"
#include "assessment/evaluation/SBPBewertung.h"
#include "assessment/evaluation/Verstossliste.h"

#include "tests/assessment/BewertungTestSupport.h"
#include "plans/SBPData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace bewertungtest;

namespace {

using CellRest = std::pair<long, uint32_t>;

// Turns a node's start minute back into its 1-based day cell: a node beginning at 11 * kDay + 360
// lies in cell 12.
long CellOf(const CSchichtNode& node) { return long(node.TERMIN.BEGINN / kDay) + 1; }

// The shift nodes along the circular list from the head: (cell, rest to the next shift).
std::vector<CellRest> Cycle(const CAZPBewertung& e)
{
    std::vector<CellRest> out;
    const CSchichtNode* n = e.ERSTESCHICHT;
    // A plan without a shift leaves the head null and gives an empty cycle.
    if (!n)
        return out;
    do {
        out.emplace_back(CellOf(*n), n->RUHEZEIT);
        n = n->NEXT;
    } while (n != e.ERSTESCHICHT && out.size() <= size_t(e.CellCount()));
    return out;
}

// ---- building the evaluation -----------------------------------------------------------------

struct RestCase {
    // Also serves as the suffix of the instantiated test's name.
    const char* name;
    // One string per row; cells are numbered row after row, so a second row of seven starts at
    // cell 8.
    std::vector<std::string> rows;
    std::vector<CellRest> expected;  // in cycle order
};

class RestTimes : public ::testing::TestWithParam<RestCase> {};

// A rest runs from a shift's end to the next shift's start in cycle order, and the last shift
// wraps to the first of the next cycle. In OtherKindsAreFree, F in cell 5 ends at 4 * kDay + 840
// and F in cell 1 comes back at 7 * kDay + 360, which is 3840 minutes later.
TEST_P(RestTimes, EveryShiftHoldsTheRestToTheNextOneInTheCycle)
{
    const RestCase& c = GetParam();
    LetterPlan p;
    p.Set(c.rows);
    CAZPBewertung e;
    e.Evaluate(p.plan);

    // Every letter is a cell, whether it holds a shift or not, so two rows of seven give 14.
    EXPECT_EQ(e.CellCount(), long(c.rows.size() * c.rows[0].size()));
    EXPECT_EQ(Cycle(e), c.expected);
    EXPECT_EQ(e.ShiftCount(), long(c.expected.size()));

    // The list runs backwards just as well.
    if (e.ERSTESCHICHT) {
        std::vector<long> back;
        // Walks backwards from the node before the head, one step per shift. The expected cells 1,
        // 7, 9, 14 must come back as 14, 9, 7, 1.
        const CSchichtNode* n = e.ERSTESCHICHT->PREVIOUS;
        for (size_t i = 0; i < c.expected.size(); ++i, n = n->PREVIOUS)
            back.push_back(CellOf(*n));
        std::vector<long> forward;
        for (const auto& [cell, rest] : c.expected)
            forward.insert(forward.begin(), cell);
        EXPECT_EQ(back, forward);
    }

    // The packed lines repeat the list: cell, rest, weekday and the type's times.
    std::vector<CellRest> lines;
    // ShiftLines has to run in the same order as the ring, which the comparison with expected
    // below checks.
    for (const CAZPBewertung::ShiftLine& line : e.ShiftLines()) {
        lines.emplace_back(line.CELL, line.RUHEZEIT);
        const CSchichtNode* node = e.GetNode(long(line.CELL));
        ASSERT_NE(node, nullptr);
        const CAZPBewertung::TypeInfo& type = e.Types()[line.TYPE];
        // A node starts at its cell's first minute plus the type's offset: F, which begins at
        // 06:00, starts in cell 3 at 2 * kDay + 360.
        EXPECT_EQ(node->TERMIN.BEGINN, (line.CELL - 1) * kDay + type.OFFSET) << line.CELL;
        EXPECT_EQ(node->TERMIN.ENDE - node->TERMIN.BEGINN, type.LENGTH) << line.CELL;
        // Weekdays run 1 to 7 from the first cell and restart every seven cells, so cell 8 is
        // weekday 1 again.
        EXPECT_EQ(line.WOCHENTAG, (line.CELL - 1) % 7 + 1) << line.CELL;
    }
    EXPECT_EQ(lines, c.expected);

    // One rest period per shift, from its end, as long as its rest.
    const CRuhezeiten& rz = e.GetRuhezeiten();
    ASSERT_EQ(rz.Count(), long(c.expected.size()));
    // Without a shift the rest list reports no days at all, not the cycle's length.
    EXPECT_EQ(rz.ANZAHLTAGE, c.expected.empty() ? 0 : e.CellCount());
    const CSchichtNode* shift = e.ERSTESCHICHT;
    const CRuhezeitNode* rest = rz.ERSTERUHEZEIT;
    // The rest ring runs in step with the shift ring, one rest per shift in the same order, so
    // both can be walked together.
    for (size_t i = 0; i < c.expected.size(); ++i) {
        // Before any booking the whole rest is still free to compensate. MRZ_OK, which Compensate
        // and Consume set to 1, is still 0.
        EXPECT_EQ(rest->TERMIN, (TERMIN{shift->TERMIN.ENDE, shift->TERMIN.ENDE + shift->RUHEZEIT}));
        EXPECT_EQ(rest->RUHEZEIT, shift->RUHEZEIT);
        EXPECT_EQ(rest->AUSGLEICHSRUHEZEIT, shift->RUHEZEIT);
        EXPECT_EQ(rest->MRZ_OK, 0);
        EXPECT_EQ(rest->NEXT->PREVIOUS, rest);
        shift = shift->NEXT;
        rest = rest->NEXT;
    }
    // After one rest per shift the walk is back at the head, so the ring holds no extra nodes.
    EXPECT_EQ(rest, rz.ERSTERUHEZEIT);
}

// F 06-14, S 14-22, N 22-06; X and B are free shift and standby kinds.
INSTANTIATE_TEST_SUITE_P(
    Plans, RestTimes,
    ::testing::Values(
        // The only shift rests until it comes round again one cycle (7 days) later.
        RestCase{"OneShift", {"..F...."}, {{3, 7 * kDay - 480}}},
        // Group 1's Sunday rests until group 2's Tuesday; group 2's Sunday wraps to group 1's
        // Monday of the next cycle (06:00 on day 15, 8 hours after 22:00 on day 14).
        RestCase{"TwoGroupsWrap", {"F.....F", ".S....S"}, {{1, 8160}, {7, 2880}, {9, 6720}, {14, 480}}},
        // 22:00-06:00 followed by 06:00: the intervals touch.
        RestCase{"NightTouchesEarly", {"NF....."}, {{1, 0}, {2, 9120}}},
        // A night shift at the cycle's end touching the next cycle's first early shift.
        RestCase{"NightAtEndTouchesNextCycle", {"F.....N"}, {{1, 9120}, {7, 0}}},
        // Free shifts and standby leave their cells free.
        RestCase{"OtherKindsAreFree", {"FXB.F.."}, {{1, 5280}, {5, 3840}}},
        RestCase{"NoNormalShift", {"X..B...", "......."}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AZPBewertung, NodesCarryTheShiftsMinutesAndTimesOnTheirDay)
{
    LetterPlan p;
    p.Set({".......", "....F.S"});
    CAZPBewertung e;
    e.Evaluate(p.plan);

    // Cell 12 is the fifth cell of the second row, and its F runs from 06:00 to 14:00 on the
    // twelfth day.
    const CSchichtNode* f = e.GetNode(12);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SCHICHT->KURZBEZEICHNUNG, "F");
    EXPECT_EQ(f->TERMIN, (TERMIN{11 * kDay + 360, 11 * kDay + 840}));
    // AZGESAMT is the whole 480-minute span and REINEAZ takes the break off it. BEZAHLTEAZ equals
    // REINEAZ for an unpaid break and stays at the full span for a paid one.
    EXPECT_EQ(f->AZGESAMT, 480);
    EXPECT_EQ(f->REINEAZ, 450);
    EXPECT_EQ(f->BEZAHLTEAZ, 450) << "its break is unpaid";
    const CSchichtNode* s = e.GetNode(14);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->REINEAZ, 465);
    EXPECT_EQ(s->BEZAHLTEAZ, 480) << "its break is paid";
    // Looking up a free cell finds nothing and makes no placeholder. Cells 0 and 15 lie outside
    // the 14-cell cycle.
    EXPECT_EQ(e.GetNode(13), nullptr);
    EXPECT_EQ(e.GetVerstossliste(13), nullptr);
    EXPECT_EQ(e.GetNode(0), nullptr);
    EXPECT_EQ(e.GetNode(15), nullptr);
}

TEST(AZPBewertung, IsASnapshotThatEachEvaluateRebuilds)
{
    LetterPlan p;
    p.Set({"F.F...."});
    CAZPBewertung e;
    e.Evaluate(p.plan);
    e.GetVerstossliste(1)->Add(Record(nullptr, 7));
    VERSTOSSINFO onFree;
    onFree.WERT = 3;
    // Cell 2 is free, so this record goes into a new placeholder node there.
    e.AddVerstoss(2, onFree);

    // Changing the plan afterwards changes nothing here.
    p.plan.SetCell(1, 1, 0);
    p.plan.SetCell(5, 1, p.ids['N']);
    // This is still the old plan: F in cell 1 ends at 840 and F in cell 3 starts at 2 * kDay +
    // 360, 2400 minutes later.
    EXPECT_EQ(Cycle(e), (std::vector<CellRest>{{1, 2400}, {3, 6720}}));
    EXPECT_EQ(e.GetVerstossliste(1)->Count(), 1);

    // Evaluating again starts from nothing: no old records, no placeholder.
    e.Evaluate(p.plan);
    // N in cell 5 starts at 22:00 on day 5, 3360 minutes after cell 3's F ends. Its 06:00 end on
    // day 6 lies 5760 minutes before cell 3's F of the next cycle.
    EXPECT_EQ(Cycle(e), (std::vector<CellRest>{{3, 3360}, {5, 5760}}));
    // The placeholder from cell 2 is gone with the rest of the old snapshot.
    EXPECT_EQ(e.GetNode(2), nullptr);
    ASSERT_NE(e.GetVerstossliste(3), nullptr);
    EXPECT_EQ(e.GetVerstossliste(3)->Count(), 0);
    // A list keeps SUMME through Clear, so a 0 here shows the node was built anew rather than
    // emptied.
    EXPECT_EQ(e.GetVerstossliste(3)->SUMME, 0u) << "a re-made node has a new list";
    EXPECT_EQ(e.GetNode(1), nullptr);
}

TEST(AZPBewertung, WithoutEvaluationEverythingIsNeutral)
{
    CAZPBewertung e;
    EXPECT_EQ(e.CellCount(), 0);
    // Every query answers 0 or null while there are no cells.
    EXPECT_EQ(e.RowStart(3, 7), 0);
    EXPECT_EQ(e.NextCell(3), 0);
    EXPECT_EQ(e.GetVerstossliste(1), nullptr);
    EXPECT_EQ(e.ComputeQuality(), 0.0);
    e.AddVerstoss(1, {});
    EXPECT_EQ(e.GetNode(1), nullptr) << "nothing to add a record to";
    EXPECT_EQ(e.GetRuhezeiten().FindAt({0, 100}), nullptr);

    LetterPlan p;
    p.Set({"FFFFFFF"});
    e.Evaluate(p.plan);
    // Release drops the cells, the shift ring and the rests alike.
    e.Release();
    EXPECT_EQ(e.CellCount(), 0);
    EXPECT_EQ(e.ERSTESCHICHT, nullptr);
    EXPECT_EQ(e.GetRuhezeiten().Count(), 0);
}

TEST(AZPBewertung, RowStartAndNextCellStayInTheCycle)
{
    LetterPlan p;
    p.Set({".......", "......."});
    CAZPBewertung e;
    e.Evaluate(p.plan);
    struct Case {
        long d, n, start;
    };
    // RowStart gives the first cell of the row of length n that holds cell d, so with rows of
    // seven, cells 8 to 14 start at 8. A row length of 0, or one at least as long as the 14-cell
    // cycle, makes the whole cycle one row starting at 1.
    for (const Case& c : {Case{1, 7, 1}, Case{7, 7, 1}, Case{8, 7, 8}, Case{14, 7, 8}, Case{9, 14, 1},
                          Case{9, 20, 1}, Case{9, 0, 1}})
        EXPECT_EQ(e.RowStart(c.d, c.n), c.start) << "cell " << c.d << ", row length " << c.n;
    EXPECT_EQ(e.NextCell(13), 14);
    // NextCell wraps from the last cell back to cell 1.
    EXPECT_EQ(e.NextCell(14), 1);
}

// ---- violations and the quality value --------------------------------------------------------

TEST(AZPBewertung, APlaceholderCountsInTheQualityValueButHasNoRest)
{
    LetterPlan p;
    p.Set({"F.....S"});
    CAZPBewertung e;
    e.Evaluate(p.plan);
    StubKriterium k(2);
    k.TEILER = 240;
    k.amount = 120;
    // Cell 1 holds F and cell 3 is free, so the second record needs a placeholder.
    k.cells = {1, 3};
    k.Check(e, 0);

    const CSchichtNode* placeholder = e.GetNode(3);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->IsPlaceholder());
    // A placeholder only carries records: it stays out of the shift ring and has no times and no
    // rest.
    EXPECT_EQ(placeholder->NEXT, nullptr);
    EXPECT_EQ(placeholder->RUHEZEIT, 0u);
    EXPECT_EQ(placeholder->TERMIN, TERMIN{});
    EXPECT_EQ(placeholder->VERSTOSSLISTE.Count(), 1);

    // The ring still holds only F in cell 1 and S in cell 7: S starts at 6 * kDay + 840, which is
    // 8640 minutes after F ends at 840.
    EXPECT_EQ(Cycle(e), (std::vector<CellRest>{{1, 8640}, {7, 480}}));
    EXPECT_EQ(e.ShiftCount(), 2);
    EXPECT_EQ(e.GetRuhezeiten().Count(), 2);
    // Each record adds 120 over the weight 240 / 0.9, which is 0.45, whether it sits on a shift or
    // on a placeholder.
    EXPECT_DOUBLE_EQ(e.ComputeQuality(), 2 * 0.45);

    // A second record in the same free cell goes into the same placeholder.
    e.AddVerstoss(3, Record(&k, 120));
    // AddVerstoss reuses the placeholder already in cell 3 instead of making another.
    EXPECT_EQ(e.GetNode(3), placeholder);
    EXPECT_EQ(placeholder->VERSTOSSLISTE.Count(), 2);
    EXPECT_DOUBLE_EQ(e.ComputeQuality(), 3 * 0.45);
}

// One record's amount, its criterion's RELEVANZ and TEILER, and the quality that this record alone
// should give.
struct QualityCase {
    uint32_t wert;
    uint8_t relevanz;
    double teiler;
    double expected;
};

class Quality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(Quality, EachRecordAddsItsAmountOverItsCriterionsWeight)
{
    const QualityCase& c = GetParam();
    LetterPlan p;
    p.Set({"F......"});
    CAZPBewertung e;
    e.Evaluate(p.plan);
    StubKriterium k(2);
    k.TEILER = c.teiler;
    k.RELEVANZ = c.relevanz;
    e.AddVerstoss(1, Record(&k, c.wert));
    // The tolerance grows with the expected value, so large and tiny results get the same relative
    // slack.
    EXPECT_NEAR(e.ComputeQuality(), c.expected, 1e-12 * std::max(1.0, c.expected));
    // The weight divides TEILER by (90 + 10 * RELEVANZ) / 100. With RELEVANZ 10 that is 240 / 1.9,
    // and 120 over it gives 0.95.
    EXPECT_DOUBLE_EQ(k.GetWeight(), c.teiler / ((90.0 + 10.0 * c.relevanz) / 100.0));
}

// Each expected value is WERT * (90 + 10 * RELEVANZ) / (100 * TEILER); for example 1 * 90 / (100 *
// 100000) gives 0.000009.
INSTANTIATE_TEST_SUITE_P(Records, Quality,
                         ::testing::Values(QualityCase{120, 0, 240, 0.45},             // KR2 by default
                                           QualityCase{120, 10, 240, 120 * 190.0 / 24000},
                                           QualityCase{60, 5, 3600, 60 * 140.0 / 360000},
                                           QualityCase{1, 0, 100000, 0.000009},         // fixed divisor
                                           QualityCase{0, 3, 240, 0.0}),
                         [](const auto& info) {
                             const QualityCase& c = info.param;
                             // TEILER goes in as a whole number because std::to_string of a double
                             // adds a decimal point, which a test name may not contain.
                             return "Wert" + std::to_string(c.wert) + "Relevanz" + std::to_string(c.relevanz) +
                                    "Teiler" + std::to_string(long(c.teiler));
                         });

TEST(AZPBewertung, QualitySumsEveryCellAndEveryCriterion)
{
    LetterPlan p;
    p.Set({"F.....F", ".S....S"});
    CAZPBewertung e;
    e.Evaluate(p.plan);
    EXPECT_EQ(e.ComputeQuality(), 0.0) << "no record, no violation";
    StubKriterium a(2), b(17);
    a.TEILER = 240;
    b.TEILER = 14;
    b.RELEVANZ = 1;
    a.amount = 120;
    a.cells = {1, 14};
    b.amount = 7;
    // Cell 14 holds S and cell 10 is free, so b's second record goes into a placeholder and still
    // counts.
    b.cells = {14, 10};
    a.Check(e, 0);
    b.Check(e, 0);
    // a gives two records of 0.45. b's weight is 14 / ((90 + 10) / 100) = 14, so each amount of 7
    // adds 0.5.
    EXPECT_NEAR(e.ComputeQuality(), 2 * 0.45 + 2 * 7.0 / 14.0, 1e-12);
}

// ---- rest periods ------------------------------------------------------------------------------

struct CompensateCase {
    // The rest's free part and its length before the booking.
    uint32_t free, rest;
    // Rest days booked earlier, and rest days booked now.
    uint16_t daysBefore, days;
    uint32_t minutes;
    // The expected length and free part after Compensate.
    uint32_t restAfter, freeAfter;
};

TEST(Ruhezeiten, CompensateBooksNoMoreThanIsFreeAndNeverGoesBelowZero)
{
    // A booked day takes 1440 minutes off the rest, and off the free part only when days were
    // booked before. The minutes then come off the rest, but at most as many as are still free. In
    // the fourth case 1600 - 1440 leaves 160 free, so the rest ends at 2000 - 1440 - 160 = 400.
    const CompensateCase cases[] = {
        {2000, 2000, 0, 1, 0, 560, 560},
        {2000, 2000, 0, 1, 300, 260, 560},   // first booking: only the day leaves the free part
        {2000, 2000, 1, 1, 300, 260, 260},   // later bookings take the minutes too
        {1600, 2000, 0, 1, 500, 400, 160},   // minutes cut to what is free
        {600, 600, 0, 1, 0, 0, 0},           // a whole day from a rest of 10 hours: 0, not a wrap
        {600, 600, 2, 1, 100, 0, 0},
        {0, 0, 0, 3, 0, 0, 0},
    };
    for (const CompensateCase& c : cases) {
        CRuhezeitNode r;
        r.Set(1000, c.rest);
        r.AUSGLEICHSRUHEZEIT = c.free;
        r.ANZAHLRUHETAGE = c.daysBefore;
        r.Compensate(c.days, c.minutes);
        EXPECT_EQ(r.RUHEZEIT, c.restAfter) << c.free << "/" << c.rest << " - " << c.days << "d " << c.minutes;
        EXPECT_EQ(r.AUSGLEICHSRUHEZEIT, c.freeAfter) << c.free << "/" << c.rest << " - " << c.days << "d " << c.minutes;
        EXPECT_EQ(r.ANZAHLRUHETAGE, c.daysBefore + c.days);
        // Every booking sets MRZ_OK to 1.
        EXPECT_EQ(r.MRZ_OK, 1);
    }
    CRuhezeitNode r;
    r.Set(0, 900);
    // Consume uses up the whole free part but leaves the rest's length as it is.
    r.Consume();
    EXPECT_EQ(r.AUSGLEICHSRUHEZEIT, 0u);
    EXPECT_EQ(r.RUHEZEIT, 900u);
    EXPECT_EQ(r.MRZ_OK, 1);
}

class RuhezeitenSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rests: r1 840-9000, r2 9480-12360, r3 12840-19560, r4 20040-20520 (past the cycle's end
        // at 20160, so it also covers 0-360).
        p.Set({"F.....F", ".S....S"});
        e.Evaluate(p.plan);
        const CRuhezeitNode* r = e.GetRuhezeiten().ERSTERUHEZEIT;
        // Copies the four rests in ring order, r1 first; the plan has exactly four shifts.
        for (int i = 0; i < 4; ++i, r = r->NEXT)
            rests.push_back(r);
    }
    // Asks for the rest overlapping the span from from to to.
    const CRuhezeitNode* At(uint32_t from, uint32_t to) { return e.GetRuhezeiten().FindAt({from, to}); }

    LetterPlan p;
    CAZPBewertung e;
    std::vector<const CRuhezeitNode*> rests;
};

TEST_F(RuhezeitenSearch, FindAtFoldsTheCycleEndBackToItsStart)
{
    EXPECT_EQ(At(100, 200), rests[3]) << "before 06:00 on day 1 is the rest running over the cycle's end";
    EXPECT_EQ(At(1000, 1100), rests[0]);
    EXPECT_EQ(At(9480, 9500), rests[1]);
    // 20100-20200 crosses the cycle's end at 20160 and still falls in r4.
    EXPECT_EQ(At(20100, 20200), rests[3]);
    EXPECT_EQ(At(9000, 9480), nullptr) << "the shift of day 7 itself: its neighbouring rests only touch it";
}

TEST_F(RuhezeitenSearch, FindRangeWalksOnWhileTheRestsOverlapTheDays)
{
    CRuhezeiten& rz = e.GetRuhezeiten();
    // The first two arguments bound the days and the third is the free part wanted. Day 1 begins
    // with r4's tail, from 0 to 360.
    EXPECT_EQ(rz.FindRange(1, 1, 0), rests[3]);
    // r1 runs from day 1 into day 7 and has 9000 - 840 = 8160 free minutes, enough for 8000.
    EXPECT_EQ(rz.FindRange(2, 7, 8000), rests[0]);
    EXPECT_EQ(rz.FindRange(2, 7, 9000), nullptr) << "r2 is too short and r3 lies outside the days";
    rz.ERSTERUHEZEIT->Consume();  // r1 used up
    // With r1's free part at 0 the walk goes on to r2, which lies on day 7 and has 2880 minutes
    // free.
    EXPECT_EQ(rz.FindRange(2, 7, 2000), rests[1]);
    EXPECT_EQ(rz.FindRange(3, 4, 0), rests[0]) << "the free part may be 0 when nothing is asked";
    // r1 covers days 3 and 4 but has nothing free, and r2 starts on day 7, outside those days.
    EXPECT_EQ(rz.FindRange(3, 4, 1), nullptr);
}

// ---- violation lists -------------------------------------------------------------------------

class CountingKriterium : public StubKriterium {
public:
    // Sets FREERECORDTEXT so that clearing a list hands this criterion's records that have a text
    // to FreeRecordText. The override counts each call and then does the usual freeing.
    explicit CountingKriterium(long number) : StubKriterium(number) { FREERECORDTEXT = true; }
    void FreeRecordText(VERSTOSSINFO& r) override
    {
        ++freed;
        CKriterium::FreeRecordText(r);
    }
    int freed = 0;
};

TEST(Verstossliste, SumsEveryAddAndKeepsTheSumWhenCleared)
{
    CountingKriterium k(3);
    CVerstossliste list;
    // SUMME adds up every WERT: 5 + 7 + 4 = 16.
    list.Add(Record(&k, 5, POSITION_ANFANG));
    list.AddWithText(&k, 7, POSITION_ENDE, "zu kurz", false, false);
    list.Add(&k, POSITION_MITTE, 4, 99);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.SUMME, 16u);

    VERSTOSSINFO r;
    // Get counts from 1. It answers 0 when it filled r and 5 for an index outside 1 to Count.
    EXPECT_EQ(list.Get(0, r), 5);
    EXPECT_EQ(list.Get(4, r), 5);
    ASSERT_EQ(list.Get(2, r), 0);
    EXPECT_EQ(r.WERT, 7u);
    EXPECT_EQ(r.POSITION, POSITION_ENDE);
    EXPECT_EQ(r.TEXT, VerstossText("zu kurz"));
    ASSERT_EQ(list.Get(3, r), 0);
    EXPECT_EQ(std::tuple(r.KRITERIUM, r.POSITION, r.WERT, r.INFO, r.TEXT),
              std::tuple(static_cast<CKriterium*>(&k), POSITION_MITTE, 4u, 99u, VerstossText()))
        << "made in place, without a text";

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SUMME, 16u);
    EXPECT_EQ(k.freed, 1) << "only the record with a text had one to free";
    list.Reset();
    EXPECT_EQ(list.SUMME, 0u);
}

// Texts inline up to 14 bytes and on the heap beyond: every form must survive copies and moves
// (the lists copy records out and move them when they grow) and keep none apart from empty.
TEST(VerstossText, EveryFormSurvivesCopyAndMoveAndKeepsNoneApartFromEmpty)
{
    // These are 5000 two-byte characters, 10000 bytes in UTF-8.
    std::string umlauts;
    for (int i = 0; i < 5000; ++i)
        umlauts += "ä";
    // The limit is 4096 characters, not bytes. 5000 umlauts keep 4096 of them, which is 8192
    // bytes. After 4095 x, the ä that crosses byte 4096 is kept whole as the 4096th character, and
    // the y is cut.
    const struct {
        const char* what;
        VerstossText text;
        bool present;
        std::string expected;
    } cases[] = {
        {"none", VerstossText(), false, ""},
        {"none from nullopt", VerstossText(std::nullopt), false, ""},
        {"empty", VerstossText(""), true, ""},
        {"a number", VerstossText("-60.6"), true, "-60.6"},
        {"the longest inline", VerstossText("abcdefghijklmn"), true, "abcdefghijklmn"},
        {"the shortest on the heap", VerstossText("abcdefghijklmno"), true, "abcdefghijklmno"},
        {"umlauts across the border", VerstossText("äöüÄÖÜßx"), true, "äöüÄÖÜßx"},
        {"4096 characters", VerstossText(std::string(4096, 'x')), true, std::string(4096, 'x')},
        {"cut to 4096 characters", VerstossText(std::string(5000, 'x')), true, std::string(4096, 'x')},
        {"cut between characters", VerstossText(umlauts), true, umlauts.substr(0, 8192)},
        {"a character over the 4096th byte", VerstossText(std::string(4095, 'x') + "äy"), true,
         std::string(4095, 'x') + "ä"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text.has_value(), c.present) << c.what;
        EXPECT_EQ(bool(c.text), c.present) << c.what;
        // Even an absent text reads as an empty string.
        EXPECT_EQ(*c.text, c.expected) << c.what;
        EXPECT_EQ(c.text.value_or("(none)"), c.present ? c.expected : "(none)") << c.what;
        // Comparing with a string is true only for a present, equal text, so none never equals the
        // empty expected.
        EXPECT_EQ(c.text == c.expected, c.present) << c.what << ": a text equals only a present one";
        EXPECT_EQ(c.text == std::nullopt, !c.present) << c.what;

        // The copy lives on the heap and is freed before assigned is checked, so assigned must own
        // its bytes rather than share the copy's.
        auto copy = std::make_unique<VerstossText>(c.text);
        // Assigning over a heap text covers the change from heap to inline and from heap to heap.
        VerstossText assigned("vorher ein langer Text auf dem Heap");
        assigned = *copy;
        copy.reset();  // the copies own their texts
        EXPECT_EQ(assigned, c.text) << c.what;
        VerstossText moved(std::move(assigned));
        EXPECT_EQ(moved, c.text) << c.what;
        EXPECT_FALSE(assigned.has_value()) << c.what << ": moved from";
        // Move-assigning over an inline text covers the opposite direction.
        VerstossText moveAssigned("x");
        moveAssigned = std::move(moved);
        EXPECT_EQ(moveAssigned, c.text) << c.what;
    }

    EXPECT_NE(VerstossText(), VerstossText("")) << "none is not an empty text";
    // These differ only in the fifteenth byte, so texts on the heap compare by content.
    EXPECT_NE(VerstossText("abcdefghijklmno"), VerstossText("abcdefghijklmnp"));
    EXPECT_THROW((void)VerstossText().value(), std::bad_optional_access);
}

TEST(VerstossText, TakesItsOwnTextAndPartsOfIt)
{
    // One start fits inline and the other lives on the heap. Each case assigns the text from
    // itself, so the assignment must not free the bytes it copies from.
    for (const std::string& start : {std::string("kurz"), std::string("ein Text, der auf dem Heap liegt")}) {
        VerstossText t(start);
        const VerstossText& same = t;
        t = same;
        EXPECT_EQ(t, start) << "assigned to itself";
        t = *t;
        EXPECT_EQ(t, start) << "its own view";
        // The substring still points into t, from its third byte on.
        t.assign((*t).substr(2));
        EXPECT_EQ(t, start.substr(2)) << "a part of its own";
        t.emplace();
        EXPECT_EQ(t, "") << "emptied, still present";
        t.reset();
        EXPECT_FALSE(t.has_value());
    }
}

TEST(Verstossliste, AddWithTextKeepsATextOnlyWhereOneBelongs)
{
    StubKriterium k(1);
    CVerstossliste list;
    // With both flags true, the record gets an empty text, POSITION_EINZELN and INFO 0 instead of
    // the values passed in.
    list.AddWithText(&k, 1, POSITION_MITTE, "nicht gezeigt", true, true);
    list.AddWithText(&k, 1, POSITION_MITTE, std::string(5000, 'x'), false, false);
    std::string umlauts;
    for (int i = 0; i < 5000; ++i)
        umlauts += "ä";
    list.AddWithText(&k, 1, 0, umlauts, false, false);

    // At counts from 1, like Get.
    const VERSTOSSINFO* noText = list.At(1);
    EXPECT_EQ(noText->TEXT, VerstossText("")) << "present but empty";
    EXPECT_EQ(noText->POSITION, POSITION_EINZELN);
    EXPECT_EQ(noText->INFO, 0u);
    EXPECT_EQ(list.At(2)->POSITION, POSITION_MITTE);
    // The 5000 x are cut to kVerstossTextMax characters. The umlauts keep as many characters,
    // which is twice as many bytes.
    EXPECT_EQ(list.At(2)->TEXT.value().size(), kVerstossTextMax);
    EXPECT_EQ(list.At(3)->TEXT.value().size(), 2 * kVerstossTextMax)
        << "4096 characters, none split";
}

TEST(Verstossliste, FindMatchesByReferenceOrNumberAndContinuesBehindTheLastFound)
{
    StubKriterium a(2), b(5), c(5);
    CVerstossliste list;
    list.Add(Record(&a, 1));
    list.Add(Record(&b, 2));
    list.Add(Record(&a, 3));
    list.Add(Record(&c, 4));
    VERSTOSSINFO r;

    std::vector<uint32_t> found;
    // The first call starts at the beginning of the list. True as the fourth argument continues
    // behind the record found last, until Find answers 5.
    for (bool more = list.Find(&a, 0, true, false, r) == 0; more; more = list.Find(&a, 0, true, true, r) == 0)
        found.push_back(r.WERT);
    EXPECT_EQ(found, (std::vector<uint32_t>{1, 3}));

    found.clear();
    // With the third argument false, a record matches by its criterion's number, which here is
    // both b's and c's.
    for (bool more = list.Find(nullptr, 5, false, false, r) == 0; more; more = list.Find(nullptr, 5, false, true, r) == 0)
        found.push_back(r.WERT);
    EXPECT_EQ(found, (std::vector<uint32_t>{2, 4})) << "both criteria numbered 5";

    EXPECT_EQ(list.Find(&b, 2, false, false, r), 0);
    EXPECT_EQ(r.WERT, 1u) << "number 2 matches before b's own record";
    EXPECT_EQ(list.Find(nullptr, 5, true, false, r), 5) << "by reference only, without one";
    EXPECT_EQ(list.Find(nullptr, 9, false, false, r), 5);
}

TEST(Verstossliste, FormatTextGivesABlockPerRecordWithAText)
{
    StubKriterium legal(1), plain(6);
    // Trailing spaces of the name are dropped in the heading.
    legal.NAME = "Pausenregelungen  ";
    // This TYP adds " (§)" after the name in the heading.
    legal.TYP = TYP_GESETZLICH_ANZEIGE;
    plain.NAME = "Schichtzeiten";
    plain.TYP = TYP_ERGONOMISCH_GENERIERUNG;
    CVerstossliste list;
    EXPECT_EQ(list.FormatText(), "");
    // Each block starts with \r\n, the name and a colon, then the text without its trailing
    // spaces. Blocks are joined by another \r\n.
    list.AddWithText(&legal, 1, 0, "- Die 1. Pause ist 5 Minuten zu kurz.  ", false, false);
    list.Add(Record(&plain, 9));  // no text: no block
    // An empty but present text still gives a block with only its heading.
    list.AddWithText(&plain, 1, 0, "", true, false);
    list.AddWithText(&legal, 1, 0, "zweite", false, false);
    EXPECT_EQ(list.FormatText(), "\r\nPausenregelungen (§):\r\n- Die 1. Pause ist 5 Minuten zu kurz.\r\n"
                                 "\r\nSchichtzeiten:\r\n"
                                 "\r\n\r\nPausenregelungen (§):\r\nzweite");
}

TEST(Verstossliste, FormatTextEndsAt8192Characters)
{
    StubKriterium k(1);
    k.NAME = "K";
    CVerstossliste list;
    // Each block is \r\nK:\r\n plus 4000 letters, 4006 characters in all. The first two blocks and
    // their separators take 8016, and the third heading takes 6 more, leaving room for 170 c.
    for (int i = 0; i < 3; ++i)
        list.AddWithText(&k, 1, 0, std::string(4000, 'a' + i), false, false);
    const std::string text = list.FormatText();
    EXPECT_EQ(text.size(), kVerstossFormatMax);
    // The third block is cut in mid-text rather than dropped.
    EXPECT_EQ(text.back(), 'c');
}

// ---- shift demand plan evaluation ------------------------------------------------------------

class SBPBewertungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sbp.SetSchichttypen(&p.types);
        sbp.SyncSchichttypen();
        // Two weeks, so SetCount's cells run from 1 to 14.
        sbp.SetBezugsrahmen(2);
    }
    LetterPlan p;
    CSBPData sbp;
    CSBPBewertung e;
};

TEST_F(SBPBewertungTest, WeekdaysAreThoseOfAnyWeekThatAsksForTheShiftType)
{
    sbp.SetCount(10, p.ids['F'], 2);  // week 2, Wednesday
    sbp.SetCount(1, p.ids['N'], 1);   // week 1, Monday
    sbp.SetCount(14, p.ids['N'], 1);  // week 2, Sunday
    e.Evaluate(sbp);
    // GetTage is a weekday bitmask, from Monday 1 up to Sunday 64, joined over all weeks. F on a
    // Wednesday gives 4, and N on Monday and Sunday gives 1 | 64.
    EXPECT_EQ(e.GetTage(p.ids['F']), 4);
    EXPECT_EQ(e.GetTage(p.ids['N']), 1 | 64);
    EXPECT_EQ(e.GetTage(p.ids['S']), 0);
    EXPECT_EQ(e.GetTage(12345), 0);
    EXPECT_EQ(e.GetVerstossliste(12345), nullptr);
    // There is one entry per shift type of the letter plan, whether demanded or not.
    EXPECT_EQ(QueueRecords(e.SBPBEWERTUNG), 5u);
    // Shift types in begin order.
    std::string order;
    // GetSchicht counts from 1 and answers null past the last type.
    for (long n = 1; e.GetSchicht(n); ++n)
        order += e.GetSchicht(n)->KURZBEZEICHNUNG;
    EXPECT_EQ(order, "XFBSN");

    sbp.SetCount(10, p.ids['F'], 0);
    e.Evaluate(sbp);
    EXPECT_EQ(e.GetTage(p.ids['F']), 0) << "recomputed at every evaluation";
}

TEST_F(SBPBewertungTest, EntriesFollowTheShiftTypeList)
{
    e.Evaluate(sbp);
    StubKriterium k(1);
    // Records go straight into the per-type lists of the current entries.
    e.GetVerstossliste(p.ids['F'])->Add(Record(&k, 1));
    e.GetVerstossliste(p.ids['N'])->Add(Record(&k, 1));
    EXPECT_EQ(e.CountViolatingShiftTypes(), 2);

    // Unlike CAZPBewertung, evaluating the same types again keeps the entries and their records.
    e.Evaluate(sbp);
    EXPECT_EQ(e.GetVerstossliste(p.ids['F'])->Count(), 1) << "kept entries keep their records";

    // Another list: the old types vanish with their records, the new one is appended.
    CSchichttypen other;
    CSchicht late = Shift("L", 900, 1380);
    other.AddSchicht(late, false);
    CSBPData sbp2;
    sbp2.SetSchichttypen(&other);
    sbp2.SyncSchichttypen();
    sbp2.SetBezugsrahmen(1);
    e.Evaluate(sbp2);
    EXPECT_EQ(QueueRecords(e.SBPBEWERTUNG), 1u);
    EXPECT_EQ(e.GetVerstossliste(p.ids['F']), nullptr);
    ASSERT_NE(e.GetVerstossliste(late.SYSID), nullptr);
    EXPECT_EQ(e.CountViolatingShiftTypes(), 0);
    // SCHICHTEN holds the address of the type list last evaluated, here the local other.
    EXPECT_EQ(e.SCHICHTEN, &other);

    // Clear drops the entries and that pointer, so nothing in e refers to the local list once the
    // test ends.
    e.Clear();
    EXPECT_EQ(QueueRecords(e.SBPBEWERTUNG), 0u);
    EXPECT_EQ(e.SCHICHTEN, nullptr);
    EXPECT_EQ(e.GetSchicht(1), nullptr);
}

} // namespace
