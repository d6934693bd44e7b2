#include "platform/values/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<uint32_t> Draws(int n)
{
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(RandomNext());
    return v;
}

TEST(Random, RestartReplaysTheSameSequence)
{
    RandomRestart(12345);
    EXPECT_EQ(RandomStartValue(), 12345u);
    std::vector<uint32_t> first = Draws(50);
    int a = RandomBetween(1, 6);

    RandomRestart(12345);
    EXPECT_EQ(Draws(50), first);
    EXPECT_EQ(RandomBetween(1, 6), a);

    RandomRestart(12346);
    EXPECT_NE(Draws(50), first);
}

TEST(Random, BetweenStaysInTheClosedRangeAndReachesBothEnds)
{
    struct Case { int32_t low, high; };
    const Case cases[] = {{1, 6}, {0, 1}, {-3, 3}, {6, 1}, {INT32_MAX - 2, INT32_MAX}, {INT32_MIN, INT32_MIN + 2}};
    RandomRestart(7);
    for (const Case& c : cases) {
        int32_t lo = std::min(c.low, c.high), hi = std::max(c.low, c.high);
        std::map<int32_t, int> seen;
        for (int i = 0; i < 2000; ++i) {
            int32_t r = RandomBetween(c.low, c.high);
            ASSERT_GE(r, lo) << c.low << ".." << c.high;
            ASSERT_LE(r, hi) << c.low << ".." << c.high;
            ++seen[r];
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(int64_t(hi) - lo + 1)) << c.low << ".." << c.high;
        for (auto [value, count] : seen)  // each value about 2000 / size times
            EXPECT_GT(count, 2000 / int(seen.size()) / 2) << value;
    }
}

// A stored start value replays a search draw for draw: the numbers RandomBetween makes of the
// raw draws must stay those of the rule "repeat a draw in the short last stretch of 2^32, then
// take the remainder", worked out here in 64 bits. Spans just above 2^31 repeat about every
// second draw.
TEST(Random, BetweenKeepsItsNumbersForAStartValue)
{
    const struct {
        int32_t low, high;
    } cases[] = {{1, 6}, {1, 546}, {0, 3}, {1, 24360}, {0, INT32_MAX}, {-5, INT32_MAX - 10}, {INT32_MIN, -2}};
    for (const auto& c : cases) {
        RandomRestart(2026);
        const std::vector<uint32_t> raw = Draws(400);
        RandomRestart(2026);
        const uint64_t span = uint64_t(int64_t(c.high) - c.low) + 1;
        const uint64_t limit = (uint64_t{1} << 32) - (uint64_t{1} << 32) % span;
        std::size_t next = 0;
        for (int i = 0; i < 100 && next < raw.size(); ++i) {
            uint64_t r = raw[next++];
            while (r >= limit && next < raw.size())
                r = raw[next++];
            if (r >= limit)
                break;
            ASSERT_EQ(RandomBetween(c.low, c.high), int32_t(int64_t(c.low) + int64_t(r % span)))
                << c.low << ".." << c.high << ", draw " << i;
        }
    }
}

TEST(Random, BetweenOneValueAndTheWholeRange)
{
    RandomRestart(99);
    EXPECT_EQ(RandomBetween(42, 42), 42);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        int32_t r = RandomBetween(INT32_MIN, INT32_MAX);
        negative |= r < 0;
        positive |= r > 0;
    }
    EXPECT_TRUE(negative && positive);
}

// A hold of the source draws the numbers the functions would have drawn, whatever the mix of
// ranges; the holding thread may still call the functions and goes on in the same sequence, while
// another thread's draw waits for the hold to end.
TEST(Random, DrawsUnderAHoldAreThoseOfTheFunctions)
{
    const struct {
        int32_t low, high;
    } ranges[] = {{0, 3}, {0, 3}, {1, 546}, {INT32_MIN, INT32_MAX}, {0, INT32_MAX}, {6, 1}, {42, 42}, {0, 3}};
    RandomRestart(2027);
    std::vector<int64_t> expected;
    for (int round = 0; round < 50; ++round)
        for (const auto& r : ranges) {
            expected.push_back(RandomBetween(r.low, r.high));
            expected.push_back(RandomNext());
        }
    const uint32_t afterwards = RandomNext();

    RandomRestart(2027);
    std::vector<int64_t> held;
    {
        RandomDraws draws;
        for (int round = 0; round < 50; ++round)
            for (const auto& r : ranges) {
                held.push_back(draws.Between(r.low, r.high));
                held.push_back(round % 2 ? RandomNext() : draws.Next());
            }
    }
    EXPECT_EQ(held, expected);
    EXPECT_EQ(RandomNext(), afterwards);

    RandomRestart(2028);
    const std::vector<uint32_t> sequence = Draws(4);
    RandomRestart(2028);
    uint32_t other = 0;
    std::vector<uint32_t> mine;
    auto hold = std::make_unique<RandomDraws>();
    std::thread t([&other] { other = RandomNext(); });
    for (int i = 0; i < 3; ++i)
        mine.push_back(hold->Next());
    hold.reset();
    t.join();
    EXPECT_EQ(other, sequence[3]);
    EXPECT_EQ(mine, std::vector<uint32_t>(sequence.begin(), sequence.begin() + 3));
}

// Draws taken a block at a time are those of the calls one by one, for spans made side by side
// (powers of two) and the rest, for blocks of any length up to 64, with the sequence going on
// alike; a position taken with Here and gone back to draws the same numbers again.
TEST(Random, MatchesAreTheDrawsOfTheCallsOneByOne)
{
    const struct {
        int32_t low, high, value;
    } ranges[] = {{0, 3, 0}, {0, 3, 3}, {3, 0, 1}, {1, 64, 17}, {0, 1, 1}, {0, 2, 0}, {1, 546, 5},
                  {0, INT32_MAX, 0}, {0, 3, 9}, {-8, -1, -8}, {INT32_MIN, INT32_MAX, 0}, {5, 5, 5}};
    const unsigned counts[] = {1, 3, 7, 8, 9, 31, 63, 64, 65};
    for (const auto& r : ranges)
        for (const unsigned count : counts) {
            SCOPED_TRACE(::testing::Message() << r.low << ".." << r.high << " = " << r.value << ", " << count);
            RandomRestart(2029);
            uint64_t expected = 0;
            for (unsigned i = 0; i < std::min(count, 64u); ++i)
                expected |= uint64_t(RandomBetween(r.low, r.high) == r.value) << i;
            const uint32_t next = RandomNext();
            RandomRestart(2029);
            RandomDraws draws;
            const auto here = draws.Here();
            EXPECT_EQ(draws.Matches(r.low, r.high, r.value, count), expected);
            EXPECT_EQ(draws.Next(), next);
            draws.GoBack(here);
            EXPECT_EQ(draws.Matches(r.low, r.high, r.value, count), expected);
            EXPECT_EQ(draws.Next(), next);
        }
}

} // namespace
