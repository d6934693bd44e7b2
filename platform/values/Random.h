#pragma once
// The program's one source of random numbers (record identities, the plan generator, the tabu
// search). It starts from the clock when it is first used; RandomRestart sets the start value, so
// that a run, a test or a reported problem can be replayed draw for draw.
//
// Each draw through the functions takes the source's lock. A caller that draws many numbers in a
// row (the search draws one per candidate) holds the source with RandomDraws instead: the same
// numbers in the same order, the lock taken once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

// A uniform 32-bit number.
uint32_t RandomNext();

// A uniform whole number from low to high, both included (the bounds may come in either order).
int32_t RandomBetween(int32_t low, int32_t high);

// Starts the sequence again from the given value.
void RandomRestart(uint64_t start);

// The value the current sequence started from.
uint64_t RandomStartValue();

namespace random_detail {

// PCG32 (XSH RR): small, fast, statistically sound, and the same sequence on every platform,
// unlike the distributions of the standard library.
class Pcg32 {
public:
    void Restart(uint64_t start)
    {
        start_ = start;
        state_ = 0;
        Step();
        state_ += start;
        Step();
    }

    uint32_t Next()
    {
        uint64_t old = state_;
        Step();
        return Output(old);
    }

    uint64_t Start() const { return start_; }

    // The next `count` numbers into `out`, those `count` calls of Next would give. Four steps go
    // side by side, each lane jumping four steps at a time (state * a^4 + c (a^3 + a^2 + a + 1)),
    // so the multiplications do not wait for one another.
    void NextMany(uint32_t* out, std::size_t count)
    {
        std::size_t i = 0;
        if (count >= 8) {
            constexpr uint64_t a2 = kMultiplier * kMultiplier, c2 = kMultiplier * kIncrement + kIncrement;
            constexpr uint64_t a4 = a2 * a2, c4 = a2 * c2 + c2;
            uint64_t s0 = state_, s1 = s0 * kMultiplier + kIncrement, s2 = s0 * a2 + c2, s3 = s1 * a2 + c2;
            for (; i + 4 <= count; i += 4) {
                out[i] = Output(s0);
                out[i + 1] = Output(s1);
                out[i + 2] = Output(s2);
                out[i + 3] = Output(s3);
                s0 = s0 * a4 + c4;
                s1 = s1 * a4 + c4;
                s2 = s2 * a4 + c4;
                s3 = s3 * a4 + c4;
            }
            state_ = s0;
        }
        for (; i < count; ++i)
            out[i] = Next();
    }

private:
    void Step() { state_ = state_ * kMultiplier + kIncrement; }
    static uint32_t Output(uint64_t old)
    {
        auto shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        auto rot = static_cast<uint32_t>(old >> 59);
        return (shifted >> rot) | (shifted << ((32 - rot) & 31));
    }

    static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;
    uint64_t state_ = 0;
    uint64_t start_ = 0;
};

// The remainder of a by d, both of 32 bits, by two multiplications with m = 2^64 / d rounded up
// (exact for every a and d, as the direct-computation method for remainders shows).
inline uint32_t Remainder(uint32_t a, uint32_t d, uint64_t m)
{
    const uint64_t low = m * a;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * d) >> 64);
}

// The source's generator and what it keeps of the last range.
struct Generator {
    Pcg32 pcg;
    // The last range's span, its rejection limit and its remainder factor: the search draws from
    // one range again and again.
    uint32_t span = 0;
    uint64_t limit = 0;
    uint64_t factor = 0;

    int32_t Between(int32_t low, int32_t high)
    {
        if (low > high)
            std::swap(low, high);
        const uint64_t whole = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;  // 1 .. 2^32
        uint32_t r = pcg.Next();
        if (whole == (uint64_t{1} << 32))
            return static_cast<int32_t>(static_cast<int64_t>(low) + r);
        // Draws in the short last stretch of the 32-bit range are repeated, so every value of
        // the range is equally likely. Below 2^32 the remainders are taken in 32 bits (2^32 mod
        // span is (2^32 - span) mod span), worked out once per span and then by
        // multiplication: the same numbers as 64-bit divisions, at a fraction of their cost.
        const auto span32 = static_cast<uint32_t>(whole);
        if (span32 != span) {
            span = span32;
            factor = UINT64_MAX / span32 + 1;
            limit = (uint64_t{1} << 32) - Remainder(0u - span32, span32, factor);
        }
        while (r >= limit)
            r = pcg.Next();
        return static_cast<int32_t>(static_cast<int64_t>(low) + static_cast<int64_t>(Remainder(r, span32, factor)));
    }

    // Bit i set when the i-th of the next `count` (at most 64) draws of Between(low, high) is
    // `value`: the draws those calls would make, in one go. A span that is a power of two
    // repeats no draw and its remainder is the number's low bits, so its numbers are made side
    // by side (NextMany); any other span draws one by one.
    uint64_t Matches(int32_t low, int32_t high, int32_t value, unsigned count)
    {
        if (low > high)
            std::swap(low, high);
        const uint64_t whole = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
        count = std::min(count, 64u);
        uint64_t bits = 0;
        if (whole >= 2 && whole < (uint64_t{1} << 32) && (whole & (whole - 1)) == 0) {
            uint32_t r[64];
            pcg.NextMany(r, count);
            const auto mask = static_cast<uint32_t>(whole - 1);
            const int64_t offset = static_cast<int64_t>(value) - low;
            if (offset < 0 || offset > static_cast<int64_t>(mask))
                return 0;
            for (unsigned i = 0; i < count; ++i)
                bits |= static_cast<uint64_t>((r[i] & mask) == static_cast<uint32_t>(offset)) << i;
            return bits;
        }
        for (unsigned i = 0; i < count; ++i)
            bits |= static_cast<uint64_t>(Between(low, high) == value) << i;
        return bits;
    }
};

// Takes the source's lock (again, on a thread that holds it) and answers its generator.
Generator& Hold();
// Gives up one hold of the lock.
void Release();

} // namespace random_detail

// Holds the source while it lives: its draws are those RandomNext and RandomBetween would give at
// that point of the sequence, without a lock per draw. Meanwhile other threads wait for the
// source; the holding thread may still call the functions (the lock is recursive), their numbers
// coming from the same sequence in order. Keep a hold short: one iteration of a search, say.
class RandomDraws {
public:
    RandomDraws() : generator_(random_detail::Hold()) {}
    ~RandomDraws() { random_detail::Release(); }
    RandomDraws(const RandomDraws&) = delete;
    RandomDraws& operator=(const RandomDraws&) = delete;

    uint32_t Next() { return generator_.pcg.Next(); }
    int32_t Between(int32_t low, int32_t high) { return generator_.Between(low, high); }
    // The next `count` (at most 64) draws of Between(low, high), bit i set where the i-th is
    // `value`.
    uint64_t Matches(int32_t low, int32_t high, int32_t value, unsigned count)
    {
        return generator_.Matches(low, high, value, count);
    }
    // Where the sequence stands, and going back there: draws taken ahead and then not wanted are
    // given back, so the sequence goes on as if they had never been drawn.
    random_detail::Generator Here() const { return generator_; }
    void GoBack(const random_detail::Generator& here) { generator_ = here; }

private:
    random_detail::Generator& generator_;
};
