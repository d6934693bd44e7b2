/*
 * Tests CAKBData, a list of demand spans in minute stamps with a head count. The list is folded
 * into a reference period of whole weeks, kept sorted, cut at each midnight, and joined where
 * touching spans have equal counts. Worked merges and adds, and pairwise Normalize cases, compare
 * the list as text. ExpectInvariants rechecks order, day limits, joins, column sums and the
 * day-by-row grid after each change, and a random run is compared with a per-minute model. Further
 * tests cover lookups, period changes, copies, key figures, step searches over an operating day,
 * stored undo steps and the status bar.
 */
#include "plans/AKBData.h"

#include "PlanTestSupport.h"

#include "core/store/Files.h"
#include "core/store/Savable.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/records/FileError.h"
#include "platform/ui/MessageShow.h"
#include "platform/values/Random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Minutes per day. A stamp counts minutes from day 1 at 00:00, so day d begins at (d - 1) * kDay.
constexpr uint32_t kDay = 1440;

// Minute stamp of day d (1-based) at hh:mm.
uint32_t At(uint32_t day, int hh, int mm = 0) { return (day - 1) * kDay + uint32_t(hh * 60 + mm); }

// Builds a span from begin and end stamps and a count. The count is narrowed to uint8_t, the type
// the list stores it in.
CAKBEintrag Span(uint32_t b, uint32_t e, unsigned n) { return {{b, e}, uint8_t(n)}; }

// "d1 08:00-12:00 x3" per span, in list order: compact to compare and readable on failure.
std::string Text(const CAKBEintrag& s)
{
    // The longest text, with two-digit day and counts up to 255, fits well within 64 bytes.
    char buf[64];
    uint32_t b = s.TERMIN.BEGINN, e = s.TERMIN.ENDE;
    // The end is shown on the day of its last minute. For e = At(2, 0) = 1440: eday = 1439 / 1440
    // + 1 = 1 and em = 1440, so the text reads "24:00" on day 1, not "00:00" on day 2.
    uint32_t eday = (e - 1) / kDay + 1;  // an end at midnight is 24:00 of the span's day
    uint32_t em = e - (eday - 1) * kDay;
    // Minutes within the hour come from b % 60 directly, which works because a day is a whole
    // number of hours.
    std::snprintf(buf, sizeof buf, "d%u %02u:%02u-%02u:%02u x%u", b / kDay + 1, b % kDay / 60,
                  b % 60, em / 60, em % 60, unsigned(s.ANZAHL));
    return buf;
}

// Collects the spans through the 1-based GetByIndex, so the vector keeps list order and a sorting
// fault shows up as a mismatch.
std::vector<std::string> List(const CAKBData& akb)
{
    std::vector<std::string> out;
    for (long i = 1; i <= akb.Count(); ++i)
        out.push_back(Text(*akb.GetByIndex(i)));
    return out;
}

using Spans = std::vector<std::string>;

// Every invariant the grid and the generator rely on.
void ExpectInvariants(const CAKBData& akb)
{
    // Index 0 is unused, so perDay[d] is the number of spans that begin on day d, for d from 1 to
    // AKB_TAGE.
    std::vector<uint32_t> perDay(AKB_TAGE + 1, 0);
    for (long i = 1; i <= akb.Count(); ++i) {
        const CAKBEintrag& s = *akb.GetByIndex(i);
        SCOPED_TRACE(Text(s));
        // An empty span must never remain in the list.
        ASSERT_LT(s.TERMIN.BEGINN, s.TERMIN.ENDE);
        // The begin and the last minute fall on the same day. A span may end exactly at 24:00 but
        // may not run into the next day.
        ASSERT_EQ(s.TERMIN.BEGINN / kDay, (s.TERMIN.ENDE - 1) / kDay) << "crosses midnight";
        ASSERT_GE(s.ANZAHL, 1);
        // Spans past the reference period must have been folded back into it.
        ASSERT_LE(s.TERMIN.ENDE, akb.CountDays() * kDay);
        if (i > 1) {
            const CAKBEintrag& p = *akb.GetByIndex(i - 1);
            // The previous end never lies after this begin, so the list is sorted and free of
            // overlaps.
            ASSERT_LE(p.TERMIN.ENDE, s.TERMIN.BEGINN) << "overlaps or unsorted";
            // A touch at midnight is left out here, because spans stay cut at each day boundary
            // even when their counts are equal.
            if (p.TERMIN.ENDE == s.TERMIN.BEGINN && s.TERMIN.BEGINN % kDay != 0) {
                ASSERT_NE(p.ANZAHL, s.ANZAHL) << "touching equal counts not joined";
            }
        }
        // Counts the span for its begin day; ExpectInvariants has already checked that the span
        // ends on that same day.
        ++perDay[s.TERMIN.BEGINN / kDay + 1];
    }
    uint32_t sum = 0, most = 0;
    for (uint32_t d = 1; d <= AKB_TAGE; ++d) {
        sum += perDay[d];
        most = std::max(most, perDay[d]);
        // GetSpaltensumme(d) is the running total of spans that begin on days 1 to d. With two
        // spans on day 1 and one on day 3, it gives 2, 2, 3 for days 1, 2, 3.
        ASSERT_EQ(akb.GetSpaltensumme(d), sum) << "day " << d;
        for (uint32_t r = 1; r <= perDay[d]; ++r)
            ASSERT_EQ(akb.GetEntry(d, r), akb.GetByIndex(long(akb.GetSpaltensumme(d - 1) + r)));
        // The row just below a day's last span must be empty.
        ASSERT_EQ(akb.GetEntry(d, perDay[d] + 1), nullptr);
    }
    // The grid height is the largest number of spans that begin on any single day.
    ASSERT_EQ(akb.GetMaxZeilen(), most);
}

class AKBDataTest : public ::testing::Test {
protected:
    // Every test on this fixture starts with a one-week period. Without a reference period nothing
    // is merged, as NothingIsMergedWithoutAReferencePeriod shows.
    void SetUp() override { akb.SetBezugsrahmen(1); }
    CAKBData akb;
};

// ---- The worked examples -----------------------------------------------------------------------

struct MergeCase {
    const char* name;
    // If continuous is true, the span runs from begin to end in one piece. Otherwise it is a daily
    // window, from the begin's time of day to the end's time of day, on each day from the begin's
    // day to the end's day.
    std::vector<std::pair<CAKBEintrag, bool>> merges;  // span, continuous
    // The spans expected after all merges of the case, as Text gives them, in list order.
    Spans expected;
};

TEST_F(AKBDataTest, MergeExamples)
{
    // Each case starts from a cleared one-week list and applies its merges in order. A later merge
    // replaces the demand wherever it overlaps, count 0 erases, and any part past day 7 wraps to
    // the start of the week.
    const MergeCase cases[] = {
        {"one span", {{Span(At(1, 8), At(1, 16), 3), true}}, {"d1 08:00-16:00 x3"}},
        {"later span overwrites the overlap",
         {{Span(At(1, 8), At(1, 16), 3), true}, {Span(At(1, 12), At(1, 20), 2), true}},
         {"d1 08:00-12:00 x3", "d1 12:00-20:00 x2"}},
        {"earlier span overwrites the overlap",
         {{Span(At(1, 12), At(1, 20), 2), true}, {Span(At(1, 8), At(1, 16), 3), true}},
         {"d1 08:00-16:00 x3", "d1 16:00-20:00 x2"}},
        {"count 0 inside cuts in two",
         {{Span(At(1, 8), At(1, 16), 3), true}, {Span(At(1, 10), At(1, 11), 0), true}},
         {"d1 08:00-10:00 x3", "d1 11:00-16:00 x3"}},
        {"count 0 over the whole span removes it",
         {{Span(At(1, 8), At(1, 16), 3), true}, {Span(At(1, 7), At(1, 17), 0), true}},
         {}},
        {"count 0 on empty demand adds nothing", {{Span(At(2, 7), At(2, 17), 0), true}}, {}},
        {"touching equal counts join",
         {{Span(At(1, 8), At(1, 12), 3), true}, {Span(At(1, 12), At(1, 16), 3), true}},
         {"d1 08:00-16:00 x3"}},
        {"a gap is filled and joins both sides",
         {{Span(At(1, 8), At(1, 10), 3), true},
          {Span(At(1, 12), At(1, 16), 3), true},
          {Span(At(1, 10), At(1, 12), 3), true}},
         {"d1 08:00-16:00 x3"}},
        {"same span again with another count",
         {{Span(At(1, 8), At(1, 16), 3), true}, {Span(At(1, 8), At(1, 16), 1), true}},
         {"d1 08:00-16:00 x1"}},
        {"night span cut at midnight",
         {{Span(At(1, 22), At(2, 6), 2), true}},
         {"d1 22:00-24:00 x2", "d2 00:00-06:00 x2"}},
        {"night span on the last day wraps to day 1",
         {{Span(At(7, 22), At(8, 6), 2), true}},
         {"d1 00:00-06:00 x2", "d7 22:00-24:00 x2"}},
        {"span past the plan's end folds into it",
         {{Span(At(8, 8), At(8, 10), 4), true}},
         {"d1 08:00-10:00 x4"}},
        {"continuous Monday 08:00 to Friday 16:00",
         {{Span(At(1, 8), At(5, 16), 1), true}},
         {"d1 08:00-24:00 x1", "d2 00:00-24:00 x1", "d3 00:00-24:00 x1", "d4 00:00-24:00 x1",
          "d5 00:00-16:00 x1"}},
        {"daily Monday 08:00 to Friday 16:00",
         {{Span(At(1, 8), At(5, 16), 1), false}},
         {"d1 08:00-16:00 x1", "d2 08:00-16:00 x1", "d3 08:00-16:00 x1", "d4 08:00-16:00 x1",
          "d5 08:00-16:00 x1"}},
        {"daily window over midnight starts on every day up to the end's day",
         {{Span(At(1, 22), At(3, 6), 2), false}},
         {"d1 22:00-24:00 x2", "d2 00:00-06:00 x2", "d2 22:00-24:00 x2", "d3 00:00-06:00 x2",
          "d3 22:00-24:00 x2", "d4 00:00-06:00 x2"}},
        {"daily window over the plan's end lands on day 1",
         {{Span(At(6, 8), At(8, 16), 5), false}},
         {"d1 08:00-16:00 x5", "d6 08:00-16:00 x5", "d7 08:00-16:00 x5"}},
        {"daily window of 0 erases on each day",
         {{Span(At(1, 6), At(3, 18), 2), true}, {Span(At(1, 12), At(3, 13), 0), false}},
         {"d1 06:00-12:00 x2", "d1 13:00-24:00 x2", "d2 00:00-12:00 x2", "d2 13:00-24:00 x2",
          "d3 00:00-12:00 x2", "d3 13:00-18:00 x2"}},
        {"reversed span runs over the plan's end",
         {{Span(At(7, 20), At(1, 4), 1), true}},
         {"d1 00:00-04:00 x1", "d7 20:00-24:00 x1"}},
        {"a span longer than the plan covers all of it",
         {{Span(At(3, 8), At(10, 9), 1), true}},
         {"d1 00:00-24:00 x1", "d2 00:00-24:00 x1", "d3 00:00-24:00 x1", "d4 00:00-24:00 x1",
          "d5 00:00-24:00 x1", "d6 00:00-24:00 x1", "d7 00:00-24:00 x1"}},
        {"touching at midnight with equal counts stays two spans",
         {{Span(At(1, 20), At(1, 24), 2), true}, {Span(At(2, 0), At(2, 3), 2), true}},
         {"d1 20:00-24:00 x2", "d2 00:00-03:00 x2"}},
    };
    // SCOPED_TRACE names the failing case, because all cases share one test.
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        akb.Clear();
        for (const auto& [span, continuous] : c.merges)
            akb.MergeDemand(span, continuous);
        // The final check of each case is ExpectInvariants, so every example must also leave the
        // column sums and the grid consistent.
        EXPECT_EQ(List(akb), c.expected);
        ExpectInvariants(akb);
    }
}

// Unlike MergeDemand, AddDemand adds its count to the counts already in place. It returns true
// only when some sum had to be held at 255, so false is expected here.
TEST_F(AKBDataTest, AddDemandSumsTheOverlap)
{
    akb.MergeDemand(Span(At(1, 8), At(1, 16), 3), true);
    // The overlap from 12:00 to 16:00 gets 3 + 2 = 5, and the parts on either side keep their
    // single counts.
    EXPECT_FALSE(akb.AddDemand(Span(At(1, 12), At(1, 20), 2)));
    EXPECT_EQ(List(akb), (Spans{"d1 08:00-12:00 x3", "d1 12:00-16:00 x5", "d1 16:00-20:00 x2"}));

    // Adding the complement back to 5 joins everything.
    akb.AddDemand(Span(At(1, 8), At(1, 12), 2));
    // After both adds, all three parts hold 5 and touch on the same day, so Normalize joins them
    // into one span.
    akb.AddDemand(Span(At(1, 16), At(1, 20), 3));
    EXPECT_EQ(List(akb), (Spans{"d1 08:00-20:00 x5"}));

    // A night shift on the last day adds to day 1's morning.
    akb.Clear();
    akb.MergeDemand(Span(At(1, 0), At(1, 8), 1), true);
    // The part after midnight of day 7 folds onto day 1 from 00:00 to 06:00 and adds 2 to the 1
    // already there, giving 3. From 06:00 to 08:00 the count stays 1.
    akb.AddDemand(Span(At(7, 22), At(8, 6), 2));
    EXPECT_EQ(List(akb), (Spans{"d1 00:00-06:00 x3", "d1 06:00-08:00 x1", "d7 22:00-24:00 x2"}));
    ExpectInvariants(akb);

    // Adding a count of 0 changes nothing, and it returns false because no sum reached the cap.
    EXPECT_FALSE(akb.AddDemand(Span(At(2, 1), At(2, 2), 0)));
    EXPECT_EQ(akb.Count(), 3);
}

TEST_F(AKBDataTest, AddDemandHoldsSumsAt255)
{
    // Worked cap: 200 + 100 from 12:00 to 16:00 is 300, held at 255, so this add returns true.
    akb.MergeDemand(Span(At(1, 8), At(1, 16), 200), true);
    EXPECT_TRUE(akb.AddDemand(Span(At(1, 12), At(1, 20), 100)));
    EXPECT_EQ(List(akb), (Spans{"d1 08:00-12:00 x200", "d1 12:00-16:00 x255", "d1 16:00-20:00 x100"}));
    // 100 + 155 is exactly 255, which is not over the cap, so false is returned.
    EXPECT_FALSE(akb.AddDemand(Span(At(1, 16), At(1, 17), 155)));
    // 255 + 1 would be 256, so the sum is held and true is returned.
    EXPECT_TRUE(akb.AddDemand(Span(At(1, 16), At(1, 17), 1)));
    ExpectInvariants(akb);

    std::vector<MessageRequest> shown;
    // The hook captures the message instead of showing it, and answers 1. Passing an empty
    // function afterwards removes the hook for later tests.
    SetMessageHook([&](const MessageRequest& m) { shown.push_back(m); return 1; });
    ShowAKBCapMessage();
    SetMessageHook({});
    ASSERT_EQ(shown.size(), 1u);
    // The message text must name the limit of 255.
    EXPECT_NE(shown[0].text.find("255"), std::string::npos);
}

// ---- Normalize: the pairwise rules, with the new span second and first among equal begins ------

struct PairCase {
    const char* name;
    CAKBEintrag old;
    // Normalize is handed this span so that it wins over the old one where they overlap.
    CAKBEintrag added;  // the new span
    Spans expected;
};

TEST_F(AKBDataTest, NormalizeResolvesEveryPairInBothOrders)
{
    // Example: d + 100 is day 2 at 01:40 and d + 300 is day 2 at 05:00.
    const uint32_t d = kDay;  // day 2, away from day 1's start
    // Each pair is appended raw with AppendLoaded and then normalized with a pointer to the new
    // span. The new count wins where the spans overlap, count 0 erases, touching or overlapping
    // equal counts join, and an empty new span is dropped.
    const PairCase cases[] = {
        {"overlap, equal counts join", Span(d + 100, d + 200, 3), Span(d + 150, d + 300, 3),
         {"d2 01:40-05:00 x3"}},
        {"overlap, new count 0 cuts", Span(d + 100, d + 200, 3), Span(d + 150, d + 300, 0),
         {"d2 01:40-02:30 x3"}},
        {"overlap, new wins over later old", Span(d + 150, d + 300, 3), Span(d + 100, d + 200, 5),
         {"d2 01:40-03:20 x5", "d2 03:20-05:00 x3"}},
        {"overlap, new wins over earlier old", Span(d + 100, d + 200, 3), Span(d + 150, d + 300, 5),
         {"d2 01:40-02:30 x3", "d2 02:30-05:00 x5"}},
        {"inside, equal counts", Span(d + 100, d + 300, 3), Span(d + 150, d + 200, 3),
         {"d2 01:40-05:00 x3"}},
        {"inside, count 0 cuts in two", Span(d + 100, d + 300, 3), Span(d + 150, d + 200, 0),
         {"d2 01:40-02:30 x3", "d2 03:20-05:00 x3"}},
        {"inside, new wins", Span(d + 100, d + 300, 3), Span(d + 150, d + 200, 5),
         {"d2 01:40-02:30 x3", "d2 02:30-03:20 x5", "d2 03:20-05:00 x3"}},
        {"around, new wins", Span(d + 150, d + 200, 3), Span(d + 100, d + 300, 5),
         {"d2 01:40-05:00 x5"}},
        {"around, count 0 removes", Span(d + 150, d + 200, 3), Span(d + 100, d + 300, 0), {}},
        {"equal begins, new shorter", Span(d + 100, d + 300, 3), Span(d + 100, d + 200, 5),
         {"d2 01:40-03:20 x5", "d2 03:20-05:00 x3"}},
        {"equal begins, new longer", Span(d + 100, d + 200, 3), Span(d + 100, d + 300, 5),
         {"d2 01:40-05:00 x5"}},
        {"equal spans", Span(d + 100, d + 200, 3), Span(d + 100, d + 200, 5), {"d2 01:40-03:20 x5"}},
        {"touching, equal counts join", Span(d + 100, d + 200, 3), Span(d + 200, d + 300, 3),
         {"d2 01:40-05:00 x3"}},
        {"touching, different counts", Span(d + 100, d + 200, 3), Span(d + 200, d + 300, 4),
         {"d2 01:40-03:20 x3", "d2 03:20-05:00 x4"}},
        {"apart, count 0 vanishes", Span(d + 100, d + 200, 3), Span(d + 300, d + 400, 0),
         {"d2 01:40-03:20 x3"}},
        {"empty new span vanishes", Span(d + 100, d + 200, 3), Span(d + 150, d + 150, 7),
         {"d2 01:40-03:20 x3"}},
    };
    for (const PairCase& c : cases) {
        // Both orders are tried, so the result must not depend on where the new span stands in the
        // raw list. This matters most where the two spans begin at the same stamp.
        for (bool newFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (newFirst ? ", new first" : ", new second"));
            akb.Clear();
            if (newFirst) {
                akb.AppendLoaded(c.added);
                akb.AppendLoaded(c.old);
            } else {
                akb.AppendLoaded(c.old);
                akb.AppendLoaded(c.added);
            }
            // The pointer passed to Normalize marks which raw entry is the new span: the first
            // entry when it was appended first, otherwise the second.
            akb.Normalize(akb.GetByIndex(newFirst ? 1 : 2));
            EXPECT_EQ(List(akb), c.expected);
            ExpectInvariants(akb);
        }
    }
}

// Without a new span, the span that begins earlier keeps the overlap. The 08:00 span with count 4
// therefore holds 10:00 to 12:00, and the 10:00 span keeps only 12:00 to 14:00.
TEST_F(AKBDataTest, NormalizeWithoutNewSpanKeepsTheEarlierOfOverlappingSpans)
{
    // As a damaged file could hold them: unsorted, overlapping, empty, over midnight.
    akb.SetBezugsrahmen(2);
    akb.AppendLoaded(Span(At(2, 10), At(2, 14), 2));
    akb.AppendLoaded(Span(At(2, 8), At(2, 12), 4));
    // An empty span, with begin equal to end, is dropped.
    akb.AppendLoaded(Span(At(3, 5), At(3, 5), 1));
    // Runs over midnight, so it must come back as two spans.
    akb.AppendLoaded(Span(At(1, 23), At(2, 1), 1));
    // A count of 0 erases 09:00 to 10:00 of the span with count 4, leaving a gap in it.
    akb.AppendLoaded(Span(At(2, 9), At(2, 10), 0));
    akb.Normalize(nullptr);
    EXPECT_EQ(List(akb), (Spans{"d1 23:00-24:00 x1", "d2 00:00-01:00 x1", "d2 08:00-09:00 x4",
                                "d2 10:00-12:00 x4", "d2 12:00-14:00 x2"}));
    ExpectInvariants(akb);
}

// ---- Random merges against a plain per-minute model ----------------------------------------------

class MinuteModel {
public:
    // Holds one count per minute of the period, p_ = weeks * 7 * 1440 minutes, all starting at 0.
    explicit MinuteModel(uint32_t weeks) : p_(weeks * 7 * kDay), minute_(p_, 0) {}

    void Merge(uint32_t b, uint32_t e, unsigned n, bool continuous)
    {
        // Writes each minute from b to e, wrapping modulo the period. It stops after one full
        // period, so a span longer than the plan covers each minute once.
        if (continuous) {
            for (uint32_t m = b; m < e && m < b + p_; ++m)
                minute_[m % p_] = n;
            return;
        }
        // Example for a daily window from At(1, 22) = 1320 to At(3, 6) = 3240: first = 0 and last
        // = 3239 / 1440 = 2. Then from = 1320 and to = 3239 % 1440 + 1 = 360, which is below from,
        // so to becomes 1800. Each of the three days then gets 22:00 to 06:00 of the next day.
        uint32_t first = b / kDay, last = (e - 1) / kDay;
        uint32_t from = b % kDay, to = (e - 1) % kDay + 1;
        if (to < from)
            to += kDay;
        // No more days than the period holds are written, so a long daily window cannot paint the
        // same day twice.
        for (uint32_t d = first; d <= last && d < first + p_ / kDay; ++d)
            for (uint32_t m = d * kDay + from; m < d * kDay + to; ++m)
                minute_[m % p_] = n;
    }
    // Sums minute by minute with the same 255 cap as AddDemand, and with the same one-period limit
    // as a continuous merge.
    void Add(uint32_t b, uint32_t e, unsigned n)
    {
        for (uint32_t m = b; m < e && m < b + p_; ++m)
            minute_[m % p_] = std::min(255u, minute_[m % p_] + n);
    }
    void ExpectEqual(const CAKBData& akb) const
    {
        // Minutes that no span covers stay 0, which matches a model minute with no demand.
        std::vector<unsigned> got(p_, 0);
        for (long i = 1; i <= akb.Count(); ++i) {
            const CAKBEintrag& s = *akb.GetByIndex(i);
            // The bound of p_ keeps a span ending past the period from writing outside the vector.
            for (uint32_t m = s.TERMIN.BEGINN; m < s.TERMIN.ENDE && m < p_; ++m)
                got[m] = s.ANZAHL;
        }
        for (uint32_t m = 0; m < p_; ++m)
            ASSERT_EQ(got[m], minute_[m]) << "minute " << m << " (day " << m / kDay + 1 << ")";
    }

private:
    uint32_t p_;
    std::vector<unsigned> minute_;
};

TEST_F(AKBDataTest, RandomMergesAndAdditionsMatchAPerMinuteModel)
{
    // A fixed seed makes every run draw the same operations, so a failing op number can be
    // replayed.
    RandomRestart(20240611);
    for (uint32_t weeks : {1u, 2u}) {
        akb.Clear();
        akb.SetBezugsrahmen(uint16_t(weeks));
        MinuteModel model(weeks);
        const uint32_t p = weeks * 7 * kDay;
        for (int op = 0; op < 400; ++op) {
            // Mostly short spans on a few hours so that they meet often; now and then a long one.
            uint32_t b = RandomBetween(0, 3) == 0 ? RandomBetween(0, p + kDay)
                                                  : RandomBetween(0, 2) * kDay + RandomBetween(300, 900);
            // Lengths are mostly up to 300 minutes. Now and then a span reaches up to four days,
            // so it crosses midnights and the period's end.
            uint32_t len = RandomBetween(0, 9) == 0 ? RandomBetween(1, 4 * kDay) : RandomBetween(1, 300);
            // Counts are sometimes 0, to erase. Otherwise they are 1 to 4, and now and then 60
            // times that, so repeated adds can reach the cap of 255.
            unsigned n = RandomBetween(0, 4) == 0 ? 0 : RandomBetween(1, 4) * (RandomBetween(0, 20) ? 1 : 60);
            // Kind 0 merges a continuous span, kind 1 merges a daily window, and kind 2 adds
            // demand.
            int kind = int(RandomBetween(0, 2));
            SCOPED_TRACE("op " + std::to_string(op) + " kind " + std::to_string(kind) + " " +
                         std::to_string(b) + "+" + std::to_string(len) + " x" + std::to_string(n));
            if (kind == 0) {
                akb.MergeDemand(Span(b, b + len, n), true);
                model.Merge(b, b + len, n, true);
            } else if (kind == 1) {
                akb.MergeDemand(Span(b, b + len, n), false);
                model.Merge(b, b + len, n, false);
            } else {
                akb.AddDemand(Span(b, b + len, n));
                model.Add(b, b + len, n);
            }
            // Both helpers stop with ASSERT, which only returns from the helper itself.
            // ASSERT_NO_FATAL_FAILURE carries that stop up, so the run ends at the first wrong
            // operation.
            ASSERT_NO_FATAL_FAILURE(ExpectInvariants(akb));
            ASSERT_NO_FATAL_FAILURE(model.ExpectEqual(akb));
        }
    }
}

// ---- Lookups, reference period, copies -----------------------------------------------------------

TEST_F(AKBDataTest, AnEmptyListHasNoRowsEntriesOrFigures)
{
    EXPECT_EQ(akb.GetMaxZeilen(), 0u);
    // Days 0 and AKB_TAGE + 1 and row 0 lie outside the grid, and like every other cell of an
    // empty list they give null.
    for (uint32_t d = 0; d <= AKB_TAGE + 1; ++d)
        for (uint32_t r = 0; r <= 2; ++r)
            EXPECT_EQ(akb.GetEntry(d, r), nullptr);
    EXPECT_EQ(akb.FindEntryAt(At(1, 8)), nullptr);
    CAKBInfo info;
    // Gives the field a value first, so the check shows that ComputeInfo overwrites it with 0 on
    // an empty list.
    info.BSGESAMT = Decimal::FromCents(5);
    akb.ComputeInfo(info);
    EXPECT_EQ(info.BSGESAMT.Cents(), 0);
    EXPECT_EQ(info.BMSGESAMT.Cents(), 0);
    EXPECT_EQ(info.BELEGSCHAFT.Cents(), 0);
    EXPECT_EQ(info.BSPROWOCHE.Cents(), 0);
}

TEST_F(AKBDataTest, EntriesByDayAndRowAndByStamp)
{
    akb.MergeDemand(Span(At(1, 8), At(1, 12), 3), true);
    akb.MergeDemand(Span(At(1, 12), At(1, 16), 2), true);
    akb.MergeDemand(Span(At(1, 20), At(1, 22), 1), true);
    akb.MergeDemand(Span(At(3, 6), At(3, 7), 4), true);
    // The 08:00 and 12:00 spans touch but have counts 3 and 2, so they stay apart. Day 1 thus
    // holds three rows, the largest of any day.
    EXPECT_EQ(akb.GetMaxZeilen(), 3u);
    ASSERT_NE(akb.GetEntry(1, 3), nullptr);
    EXPECT_EQ(Text(*akb.GetEntry(1, 3)), "d1 20:00-22:00 x1");
    EXPECT_EQ(akb.GetEntry(1, 4), nullptr);
    EXPECT_EQ(akb.GetEntry(2, 1), nullptr);
    EXPECT_EQ(Text(*akb.GetEntry(3, 1)), "d3 06:00-07:00 x4");
    EXPECT_EQ(akb.GetEntry(3, 2), nullptr);

    // Both ends count: the first span that reaches the stamp answers.
    EXPECT_EQ(akb.FindEntryAt(At(1, 12)), akb.GetEntry(1, 1));
    // At 12:01 only the second span reaches the stamp.
    EXPECT_EQ(akb.FindEntryAt(At(1, 12, 1)), akb.GetEntry(1, 2));
    EXPECT_EQ(akb.FindEntryAt(At(1, 17)), nullptr);
    // A stamp equal to a span's end still finds that span.
    EXPECT_EQ(akb.FindEntryAt(At(3, 7)), akb.GetEntry(3, 1));
    // Day 90 lies past the one-week period, so nothing is found there.
    EXPECT_EQ(akb.FindEntryAt(At(90, 0)), nullptr);

    // DeleteEntry takes a span pointer and returns false for null. After deleting day 1's second
    // row, the 20:00 span moves up into row 2 and the grid height drops to 2.
    ASSERT_TRUE(akb.DeleteEntry(akb.GetEntry(1, 2)));
    EXPECT_FALSE(akb.DeleteEntry(nullptr));
    EXPECT_EQ(akb.GetMaxZeilen(), 2u);
    EXPECT_EQ(Text(*akb.GetEntry(1, 2)), "d1 20:00-22:00 x1");
    ExpectInvariants(akb);
}

TEST_F(AKBDataTest, ReferencePeriodGrowsAndShrinks)
{
    // Three weeks give 21 days.
    akb.SetBezugsrahmen(3);
    EXPECT_EQ(akb.CountDays(), 21);
    akb.MergeDemand(Span(At(7, 8), At(7, 9), 1), true);
    akb.MergeDemand(Span(At(8, 8), At(8, 9), 2), true);
    // The night span is stored as day 14 from 23:00 to 24:00 and day 15 from 00:00 to 01:00.
    akb.MergeDemand(Span(At(14, 23), At(15, 1), 3), true);
    akb.MergeDemand(Span(At(21, 8), At(21, 9), 4), true);

    akb.SetBezugsrahmen(2);  // drops day 15 and 21, keeps the part of the night before midnight
    EXPECT_EQ(akb.GetBezugsrahmen(), 2);
    EXPECT_EQ(List(akb), (Spans{"d7 08:00-09:00 x1", "d8 08:00-09:00 x2", "d14 23:00-24:00 x3"}));
    ExpectInvariants(akb);

    akb.SetBezugsrahmen(8);  // grows without adding
    EXPECT_EQ(akb.Count(), 3);
    // The requested weeks are capped at AKB_MAX_WOCHEN.
    akb.SetBezugsrahmen(200);  // no arrays past twelve weeks
    EXPECT_EQ(akb.GetBezugsrahmen(), AKB_MAX_WOCHEN);
    // Day 84 is the last day of twelve weeks, so the part after its midnight folds onto day 1.
    akb.MergeDemand(Span(At(84, 22), At(85, 2), 1), true);
    EXPECT_EQ(List(akb).front(), "d1 00:00-02:00 x1");
    EXPECT_EQ(List(akb).back(), "d84 22:00-24:00 x1");
    ExpectInvariants(akb);

    // Back to one week: only spans on days 1 to 7 remain.
    akb.SetBezugsrahmen(1);
    EXPECT_EQ(List(akb), (Spans{"d1 00:00-02:00 x1", "d7 08:00-09:00 x1"}));
    ExpectInvariants(akb);
}

TEST_F(AKBDataTest, NothingIsMergedWithoutAReferencePeriod)
{
    // A default CAKBData has no reference period. Merges and adds change nothing, and the step
    // queries give 0.
    CAKBData none;
    none.MergeDemand(Span(At(1, 8), At(1, 9), 1), true);
    EXPECT_FALSE(none.AddDemand(Span(At(1, 8), At(1, 9), 1)));
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.DemandAt(1, 1, 0, 60), 0);
    EXPECT_EQ(none.FindFirstDemandStep(1, 0, 60), 0u);
}

TEST_F(AKBDataTest, CopyFromTakesWeeksAndSpans)
{
    akb.SetBezugsrahmen(2);
    akb.MergeDemand(Span(At(1, 22), At(2, 6), 2), true);
    CAKBData copy;
    // The copy's own span must be replaced, not kept beside the copied ones.
    copy.MergeDemand(Span(At(1, 1), At(1, 2), 9), true);
    copy.CopyFrom(akb);
    EXPECT_EQ(copy.GetBezugsrahmen(), 2);
    EXPECT_EQ(List(copy), List(akb));
    ExpectInvariants(copy);
    akb.Clear();
    // The copy still holds the night span's two halves after the source is cleared.
    EXPECT_EQ(copy.Count(), 2);  // a copy, not shared spans
}

// ---- Key figures and the generator's step searches -----------------------------------------------

TEST_F(AKBDataTest, KeyFiguresOfASmallPlan)
{
    akb.SetBezugsrahmen(2);
    // 480 minutes with count 3 gives 1440 person-minutes.
    akb.MergeDemand(Span(At(1, 8), At(1, 16), 3), true);   // 8 h x 3
    akb.MergeDemand(Span(At(9, 8), At(9, 8, 20), 1), true); // 20 min x 1
    // The three spans start at 00:00, 02:00 and 04:00 of day 10 and do not touch, so they stay
    // apart. 60 minutes with count 2 gives 120 person-minutes.
    for (int i = 0; i < 3; ++i)                             // three 20-minute spans: 1 h exactly
        akb.MergeDemand(Span(At(10, 2 * i), At(10, 2 * i, 20), 2), true);
    CAKBInfo info;
    akb.ComputeInfo(info);
    // 480 + 20 + 60 = 560 minutes is 9.33 hours. Rounding each span to hours first would give 8.00
    // + 0.33 + 3 x 0.33 = 9.32, so minutes are summed before converting.
    EXPECT_EQ(info.BSGESAMT.ToString(), "9.33");     // 560 minutes
    // 1440 + 20 + 120 = 1580 person-minutes.
    EXPECT_EQ(info.BMSGESAMT.ToString(), "26.33");   // 1580 person-minutes
    // The per-week figures divide by the two weeks: 9.33 / 2 and 26.33 / 2.
    EXPECT_EQ(info.BSPROWOCHE.ToString(), "4.67");
    EXPECT_EQ(info.BMSPROWOCHE.ToString(), "13.17");
    EXPECT_EQ(info.BELEGSCHAFT.ToString(), "2.82");  // 26.33 / 9.33
}

TEST_F(AKBDataTest, KeyFiguresOfAFullPlanDoNotOverflow)
{
    akb.SetBezugsrahmen(12);
    // One continuous span over all 84 days, cut into 84 day spans with count 255.
    akb.MergeDemand(Span(0, 84 * kDay, 255), true);
    CAKBInfo info;
    akb.ComputeInfo(info);
    // 84 days x 24 hours = 2016 hours, and 2016 x 255 = 514080 person-hours.
    EXPECT_EQ(info.BSGESAMT.ToString(), "2016.00");
    EXPECT_EQ(info.BMSGESAMT.ToString(), "514080.00");
    EXPECT_EQ(info.BELEGSCHAFT.ToString(), "255.00");
}

// DemandAt(day, step, start, length) numbers steps from 1, each of the given length, starting at
// the given minute of that day. It reports the largest count among the spans that reach into the
// step. The step searches give full stamps: the first step's begin, or the last step's end.
TEST_F(AKBDataTest, DemandStepsWrapFromTheLastDayToTheFirst)
{
    akb.MergeDemand(Span(At(1, 0), At(1, 2), 2), true);
    // The 5 is merged over the 2, so day 1 holds 00:00 to 01:00 with 2, 01:00 to 01:30 with 5, and
    // 01:30 to 02:00 with 2.
    akb.MergeDemand(Span(At(1, 1), At(1, 1, 30), 5), true);
    akb.MergeDemand(Span(At(7, 23), At(7, 24), 4), true);
    akb.MergeDemand(Span(At(3, 9), At(3, 11), 1), true);

    // Steps of 60 minutes from 00:00: the step holding the 5 reports it.
    EXPECT_EQ(akb.DemandAt(1, 1, 0, 60), 2);
    EXPECT_EQ(akb.DemandAt(1, 2, 0, 60), 5);
    // Step 3 begins at 02:00, where the span with count 2 ends, so it reports 0.
    EXPECT_EQ(akb.DemandAt(1, 3, 0, 60), 0);
    EXPECT_EQ(akb.DemandAt(7, 24, 0, 60), 4);
    // An operating day from 22:00: day 7's last steps run into day 1.
    EXPECT_EQ(akb.DemandAt(7, 2, 22 * 60, 60), 4);
    // Step 3 from 22:00 on day 7 is 00:00 of day 8, which folds onto day 1 with count 2.
    EXPECT_EQ(akb.DemandAt(7, 3, 22 * 60, 60), 2);
    // Day 0 lies outside the plan.
    EXPECT_EQ(akb.DemandAt(0, 1, 0, 60), 0);

    // With 30-minute steps, the demand from 09:00 to 11:00 begins in the step at 09:00.
    EXPECT_EQ(akb.FindFirstDemandStep(3, 0, 30), At(3, 9));
    // FindLastDemandStep gives the end of the last step with demand: the step from 10:30 ends at
    // 11:00.
    EXPECT_EQ(akb.FindLastDemandStep(3, 0, 30), At(3, 11));
    EXPECT_EQ(akb.FindFirstDemandStep(2, 0, 30), 0u);
    EXPECT_EQ(akb.FindLastDemandStep(2, 0, 30), 0u);
    EXPECT_EQ(akb.FindFirstDemandStep(7, 22 * 60, 60), At(7, 23));
    // The last step with demand runs from 01:00 to 02:00 after day 7's midnight. Its end is given
    // unfolded as At(8, 2).
    EXPECT_EQ(akb.FindLastDemandStep(7, 22 * 60, 60), At(8, 2));  // full stamp past the plan
    EXPECT_EQ(akb.FindFirstDemandStep(3, 0, 0), 0u);  // no step length: no endless search

    // Demand that neither begins nor ends a step still counts for it, and a span ending as the
    // step begins does not.
    akb.MergeDemand(Span(At(5, 8, 15), At(5, 8, 45), 3), true);
    akb.MergeDemand(Span(At(5, 9), At(5, 10), 1), true);
    akb.MergeDemand(Span(At(5, 9, 20), At(5, 9, 40), 6), true);
    // The step from 08:00 to 09:00 holds only the span from 08:15 to 08:45, with count 3.
    EXPECT_EQ(akb.DemandAt(5, 9, 0, 60), 3);
    // The step from 09:00 to 10:00 holds counts 1, 6 and 1, and reports the largest, 6.
    EXPECT_EQ(akb.DemandAt(5, 10, 0, 60), 6);
    EXPECT_EQ(akb.DemandAt(5, 11, 0, 60), 0);
    EXPECT_EQ(akb.FindFirstDemandStep(5, 0, 60), At(5, 8));
    EXPECT_EQ(akb.FindLastDemandStep(5, 0, 60), At(5, 10));
    EXPECT_FALSE(akb.TestStep(3, 2, 0, nullptr));
}

} // namespace

// ---- Storage round trips -----------------------------------------------------------------------------

namespace {

class AKBStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        akb.SetBezugsrahmen(2);
        // Each savable must be initialized on the project files before it stores steps, and it is
        // released again in TearDown.
        ASSERT_EQ(akb.GetSavable().Init(store.files, nullptr), STORE_DONE);
    }
    void TearDown() override { akb.GetSavable().Release(store.files); }

    plantest::ProjectStore store;
    CAKBData akb;
};

TEST_F(AKBStoreTest, StoreUndoRedoAndReload)
{
    ISavable& s = akb.GetSavable();
    akb.MergeDemand(Span(At(1, 8), At(1, 16), 3), true);
    // Stores the span with count 3 as the first step.
    ASSERT_EQ(s.StoreStep(), STORE_DONE);  // step 1
    akb.MergeDemand(Span(At(1, 22), At(2, 6), 2), true);
    // Stores the list with the added night span as the second step.
    ASSERT_EQ(s.StoreStep(), STORE_DONE);  // step 2
    const Spans two = List(akb);

    ASSERT_EQ(s.Undo(1), STORE_DONE);
    EXPECT_EQ(List(akb), (Spans{"d1 08:00-16:00 x3"}));
    ExpectInvariants(akb);
    // The first step has nothing before it, so a further undo is refused.
    EXPECT_EQ(s.Undo(1), STORE_REFUSED);
    ASSERT_EQ(s.Redo(1), STORE_DONE);
    EXPECT_EQ(List(akb), two);
    ExpectInvariants(akb);
    // Redo is refused at the newest step.
    EXPECT_EQ(s.Redo(1), STORE_REFUSED);

    // Another part loads what was stored, in order, with working column sums.
    CAKBData loaded;
    loaded.SetBezugsrahmen(2);
    ASSERT_EQ(loaded.GetSavable().Init(store.files, nullptr), STORE_DONE);
    ASSERT_EQ(s.Save(), STORE_DONE);
    ASSERT_EQ(loaded.GetSavable().Load(true), STORE_DONE);
    EXPECT_EQ(List(loaded), two);
    ExpectInvariants(loaded);
    // The span from 12:00 to 13:00 cuts the loaded 08:00 to 16:00 span in three. Together with the
    // night span's two halves that gives five spans, which only works if the loaded column sums
    // are correct.
    loaded.MergeDemand(Span(At(1, 12), At(1, 13), 1), true);
    EXPECT_EQ(loaded.Count(), 5);
    loaded.GetSavable().Release(store.files);

    // ResetNew empties the list and returns it to one week.
    EXPECT_EQ(s.ResetNew(), STORE_DONE);
    EXPECT_EQ(akb.Count(), 0);
    EXPECT_EQ(akb.GetBezugsrahmen(), 1);
}

TEST_F(AKBStoreTest, ShorterReferencePeriodLeavesOneStep)
{
    ISavable& s = akb.GetSavable();
    akb.MergeDemand(Span(At(2, 8), At(2, 9), 1), true);
    ASSERT_EQ(s.StoreStep(), STORE_DONE);
    akb.MergeDemand(Span(At(9, 8), At(9, 9), 2), true);
    ASSERT_EQ(s.StoreStep(), STORE_DONE);
    ASSERT_TRUE(s.CanUndo(1));

    // Shrinking the period drops the day 9 span and stores the shortened list as the only step, so
    // no undo or redo remains.
    EXPECT_EQ(akb.SetBezugsrahmen(1), STORE_DONE);
    EXPECT_EQ(List(akb), (Spans{"d2 08:00-09:00 x1"}));
    EXPECT_FALSE(s.CanUndo(1));
    EXPECT_FALSE(s.CanRedo(1));
    ASSERT_EQ(s.Undo(1), STORE_REFUSED);

    // The only step is the shortened demand.
    akb.MergeDemand(Span(At(3, 8), At(3, 9), 4), true);
    // The merge on day 3 was never stored, so reloading the current step discards it.
    akb.GetSavable().Redo(0);  // moves nowhere, reloads the current step
    EXPECT_EQ(List(akb), (Spans{"d2 08:00-09:00 x1"}));
}

TEST_F(AKBStoreTest, ARefusedSaveOfTheShorterPeriodIsShown)
{
    akb.MergeDemand(Span(At(9, 8), At(9, 9), 2), true);
    ASSERT_EQ(akb.GetSavable().StoreStep(), STORE_DONE);
    // Closing the table makes the store refuse to write the shortened period.
    ASSERT_EQ(FileClose(AKB), ERR_NONE);  // the table goes away under the store
    std::vector<std::string> shown;
    SetMessageHook([&](const MessageRequest& m) { shown.push_back(m.text); return 1; });
    // The refusal is shown once. The list ends up empty with one week, as the next checks require.
    EXPECT_EQ(akb.SetBezugsrahmen(1), STORE_REFUSED);
    SetMessageHook({});
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(akb.Count(), 0);
    EXPECT_EQ(akb.GetBezugsrahmen(), 1);
}

} // namespace

// ---- The status bar -----------------------------------------------------------------------------------

namespace {

TEST(AKBStatusTest, KeyFiguresShowTheSpanCountInTheCurrentWindow)
{
    CAKBData akb;
    akb.SetBezugsrahmen(1);
    // The night span becomes two spans, which the status text counts.
    akb.MergeDemand(Span(At(1, 22), At(2, 6), 2), true);
    HeadlessDriver driver;
    int window = 0;
    // The window is created and opened before ComputeInfo runs, since the span count appears in
    // the status zone of the current window.
    driver.Start([&] {
        WindowDesc desc;
        desc.title = "Tabellen-Inspektor";
        desc.statusZones = 1;
        window = WindowCreate(desc);
        WindowOpen(window);
        CAKBInfo info;
        akb.ComputeInfo(info);
        // Keeps the window open until WindowAccept returns false, so the driver can read its
        // status text afterwards.
        while (WindowAccept(window)) {
        }
    });
    EXPECT_EQ(driver.Property(window, 0, Prop::StatusText, 1).Str(), "Anzahl Einträge im AKB: 2");
}

} // namespace
