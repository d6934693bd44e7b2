#pragma once
// CAZPTausch: a candidate of the search read straight from the base's evaluation - the base plan
// with the shifts of two cells exchanged - without making the exchange. A criterion that can tell
// its amounts from a few cells around the exchange (the search's bound asks most candidates only
// that) reads the candidate's shifts, neighbours and rests here; the evaluation of the candidate
// is made only when records are wanted. Everything here is what CAZPBewertung::ExchangeCells
// followed by a look at the exchanged evaluation would give.
#include "assessment/evaluation/AZPBewertung.h"

#include <cstdint>
#include <span>
#include <vector>

// The nearest worked cells before and after every cell of an evaluation (over the cycle's ends,
// the cell itself left out; 0 without one) and the rest after each worked cell, made once per
// base: the candidates' questions about their neighbours are then lookups instead of walks over
// free cells.
class CAZPNachbarn {
public:
    void Build(const CAZPBewertung& e)
    {
        const long n = e.CellCount();
        const int32_t* type = e.CellTypes().data() - 1;  // type[c] for cell c
        // Every entry 1 .. n is written below: the storage is only sized (it is rebuilt after
        // every move the search makes).
        PREVIOUS.resize(std::size_t(n) + 1);
        NEXT.resize(std::size_t(n) + 1);
        REST.resize(std::size_t(n) + 1);
        long last = 0;  // the last worked cell of the cycle: the first cells' previous one
        for (long c = n; c >= 1 && last == 0; --c)
            if (type[c] >= 0)
                last = c;
        long first = 0;
        for (long c = 1; c <= n && first == 0; ++c)
            if (type[c] >= 0)
                first = c;
        for (long c = 1, before = last; c <= n; ++c) {
            PREVIOUS[std::size_t(c)] = before == c ? 0 : before;
            REST[std::size_t(c)] = 0;
            if (type[c] >= 0) {
                before = c;
                REST[std::size_t(c)] = e.GetNode(c)->RUHEZEIT;
            }
        }
        for (long c = n, after = first; c >= 1; --c) {
            NEXT[std::size_t(c)] = after == c ? 0 : after;
            if (type[c] >= 0)
                after = c;
        }
    }
    // Follows an exchange of cells a and b that e has made since the table was made from it (or
    // followed its last change): the neighbours change only where a worked cell turned free and a
    // free one worked, and the rests only of the two cells and the worked cells before them.
    void Exchanged(const CAZPBewertung& e, long a, long b)
    {
        const int32_t* type = e.CellTypes().data() - 1;
        if ((type[a] >= 0) != (type[b] >= 0) && !(Relink(e, a) && Relink(e, b))) {
            Build(e);
            return;
        }
        for (const long x : {a, b}) {
            REST[std::size_t(x)] = type[x] >= 0 ? e.GetNode(x)->RUHEZEIT : 0;
            if (const long p = PREVIOUS[std::size_t(x)])
                REST[std::size_t(p)] = e.GetNode(p)->RUHEZEIT;
        }
    }
    long Previous(long c) const { return PREVIOUS[std::size_t(c)]; }
    long Next(long c) const { return NEXT[std::size_t(c)]; }
    // The rest after worked cell c's shift.
    uint32_t Rest(long c) const { return REST[std::size_t(c)]; }

private:
    // The neighbours of the cells from the worked cell before x to the one after it (x left out,
    // found by walking over e's free cells) made again; false when x has no worked cell beside it
    // (the whole table is made again then).
    bool Relink(const CAZPBewertung& e, long x)
    {
        const long n = e.CellCount();
        const int32_t* type = e.CellTypes().data() - 1;
        long p = x, q = x;
        for (long k = 1; k < n; ++k) {
            p = p == 1 ? n : p - 1;
            if (type[p] >= 0)
                break;
        }
        for (long k = 1; k < n; ++k) {
            q = q == n ? 1 : q + 1;
            if (type[q] >= 0)
                break;
        }
        if (p == x || type[p] < 0 || type[q] < 0)
            return false;
        // Cells p + 1 .. q (over the cycle's end; all of it when p is q): their worked cell before.
        for (long c = p == n ? 1 : p + 1, before = p;; c = c == n ? 1 : c + 1) {
            PREVIOUS[std::size_t(c)] = before == c ? 0 : before;
            if (type[c] >= 0)
                before = c;
            if (c == q)
                break;
        }
        // Cells q - 1 .. p backwards: their worked cell after.
        for (long c = q == 1 ? n : q - 1, after = q;; c = c == 1 ? n : c - 1) {
            NEXT[std::size_t(c)] = after == c ? 0 : after;
            if (type[c] >= 0)
                after = c;
            if (c == p)
                break;
        }
        return true;
    }

    std::vector<long> PREVIOUS, NEXT;  // index 0 unused
    std::vector<uint32_t> REST;
};

class CAZPTausch {
public:
    // The base with cells a and b (different, both of the plan) exchanged; `neighbours` made from
    // the base as it is.
    CAZPTausch(const CAZPBewertung& base, const CAZPNachbarn& neighbours, long a, long b)
        : BASE(base), NEIGHBOURS(neighbours), N(base.CellCount()), CELLTYPE(base.CellTypes().data() - 1),
          TYPES(base.Types().data()), CHANGED{a, b}, TYPE{CELLTYPE[b], CELLTYPE[a]}
    {
    }

    const CAZPBewertung& Base() const { return BASE; }
    long CellCount() const { return N; }
    // The two cells exchanged.
    std::span<const long> Changed() const { return CHANGED; }

    // The candidate's type index of cell c (into the base's Types()), -1 for a free cell.
    int32_t TypeIndex(long c) const
    {
        return c == CHANGED[0] ? TYPE[0] : c == CHANGED[1] ? TYPE[1] : TypeInBase(c);
    }
    bool Worked(long c) const { return TypeIndex(c) >= 0; }
    // The same in the base, for a cell of the plan (1 .. CellCount).
    int32_t TypeInBase(long c) const { return CELLTYPE[c]; }
    bool WorkedInBase(long c) const { return CELLTYPE[c] >= 0; }

    // The base's nearest worked cell before cell c, c itself left out; 0 without one.
    long PreviousWorkedInBase(long c) const { return NEIGHBOURS.Previous(c); }
    // The same after cell c (over the cycle's end).
    long NextWorkedInBase(long c) const { return NEIGHBOURS.Next(c); }
    // The base's rest after worked cell c's shift.
    uint32_t RestInBase(long c) const { return NEIGHBOURS.Rest(c); }
    // Whether each changed cell's worked neighbours in the base (other than itself, at least two
    // of them) have the other changed cell neither between them nor among them: then each keeps
    // its neighbours in the candidate, and no cell neighbours both.
    bool ApartInBase() const
    {
        const auto apart = [this](long x, long o) {
            const long p = NEIGHBOURS.Previous(x), q = NEIGHBOURS.Next(x);
            if (p == 0 || p == q)
                return false;
            return p <= q ? o < p || o > q : o < p && o > q;
        };
        return apart(CHANGED[0], CHANGED[1]) && apart(CHANGED[1], CHANGED[0]);
    }

    // The candidate's nearest worked cell before cell c (over the cycle's start), c itself left
    // out; 0 without one.
    long PreviousWorkedCell(long c) const { return Nearest(c, false); }
    // The same after cell c (over the cycle's end).
    long NextWorkedCell(long c) const { return Nearest(c, true); }
    // Both for the k-th changed cell (quicker: only the other changed cell can come between).
    void AroundChanged(std::size_t k, long& previous, long& next) const
    {
        previous = NearestToChanged(k, false);
        next = NearestToChanged(k, true);
    }

    // The candidate's type of cell c seen from the k-th changed cell: c is not that cell itself.
    int32_t TypeBeside(std::size_t k, long c) const { return c == CHANGED[1 - k] ? TYPE[1 - k] : CELLTYPE[c]; }
    // The type the k-th changed cell takes.
    int32_t ChangedType(std::size_t k) const { return TYPE[k]; }

    // The candidate's rest after the shift of worked cell c: minutes from its end to the begin of
    // the next worked cell's shift, the last shift of the cycle resting up to the first one of
    // the next cycle (a lone shift up to itself there); 0 where they touch or overlap.
    uint32_t RestAfter(long c) const { return RestBetween(c, NextWorkedCell(c)); }
    // The same when the next worked cell z is known (0: c is the only one).
    uint32_t RestBetween(long c, long z) const
    {
        if (z == 0)
            z = c;
        return Gap(c, TypeIndex(c), z, TypeIndex(z));
    }
    // The same with both cells' types known (z not 0).
    uint32_t Gap(long c, int32_t tc, long z, int32_t tz) const
    {
        const CAZPBewertung::TypeInfo& t = TYPES[tc];
        const CAZPBewertung::TypeInfo& u = TYPES[tz];
        const uint32_t end = uint32_t(c - 1) * kDay + t.OFFSET + t.LENGTH;
        uint32_t begin = uint32_t(z - 1) * kDay + u.OFFSET;
        if (z <= c)
            begin += uint32_t(N) * kDay;
        return end > begin ? 0 : begin - end;
    }

    // The cells whose shift or the rest after it may differ from the base's: the changed cells
    // and the shifts before them in either plan (no other shift changes its type or the shift
    // after it), each once, with the candidate's type and rest there (0 for a free cell). Worked
    // out when first asked, once for all checks of the candidate.
    struct Touched {
        long CELL[6];  // the first COUNT are set
        int32_t TYPE[6];
        uint32_t REST[6];
        std::size_t COUNT = 0;
    };
    const Touched& TouchedCells() const
    {
        if (!TOUCHEDKNOWN) {
            const auto add = [this](long c) {
                if (c == 0)
                    return;
                for (std::size_t i = 0; i < TOUCHED.COUNT; ++i)
                    if (TOUCHED.CELL[i] == c)
                        return;
                const std::size_t i = TOUCHED.COUNT++;
                TOUCHED.CELL[i] = c;
                TOUCHED.TYPE[i] = TypeIndex(c);
                TOUCHED.REST[i] = TOUCHED.TYPE[i] >= 0 ? RestAfter(c) : 0;
            };
            for (const long x : CHANGED) {
                add(x);
                add(PreviousWorkedInBase(x));
                add(PreviousWorkedCell(x));
            }
            TOUCHEDKNOWN = true;
        }
        return TOUCHED;
    }

private:
    static constexpr uint32_t kDay = 24 * 60;  // a cell's minutes on the cycle's time line

    // Steps from c to x in the walk's direction: 1 .. N - 1 for x != c.
    long Distance(long c, long x, bool onward) const
    {
        const long d = onward ? x - c : c - x;
        return d > 0 ? d : d + N;
    }
    long Step(long c, bool onward) const { return onward ? NEIGHBOURS.Next(c) : NEIGHBOURS.Previous(c); }
    // The base's nearest worked cell other than c in the walk's direction that is no changed
    // cell (their shifts are the candidate's own question); 0 without one.
    long BaseNeighbour(long c, bool onward) const
    {
        long q = Step(c, onward);
        for (int skips = 0; q != 0 && (q == CHANGED[0] || q == CHANGED[1]); ++skips) {
            if (skips == 2)
                return 0;
            q = Step(q, onward);
        }
        return q == c ? 0 : q;
    }
    long Nearest(long c, bool onward) const
    {
        long answer = BaseNeighbour(c, onward);
        long nearest = answer ? Distance(c, answer, onward) : N;
        for (std::size_t k = 0; k < 2; ++k) {
            const long x = CHANGED[k];
            if (x == c || TYPE[k] < 0)
                continue;
            if (const long d = Distance(c, x, onward); d < nearest)
                answer = x, nearest = d;
        }
        return answer;
    }
    // Nearest for the k-th changed cell x: the base's neighbour q of x, unless it is the other
    // changed cell o left free (then the base's neighbour of o, never x itself: x is then worked
    // in the candidate, so free in the base) or o is worked in the candidate and nearer.
    long NearestToChanged(std::size_t k, bool onward) const
    {
        const long x = CHANGED[k], o = CHANGED[1 - k];
        long q = Step(x, onward);
        if (q == o) {
            if (TYPE[1 - k] >= 0)
                return o;
            q = Step(o, onward);
            return q == x || q == o ? 0 : q;
        }
        if (TYPE[1 - k] >= 0 && o != x && (q == 0 || Distance(x, o, onward) < Distance(x, q, onward)))
            return o;
        return q;
    }

    const CAZPBewertung& BASE;
    const CAZPNachbarn& NEIGHBOURS;
    const long N;
    const int32_t* const CELLTYPE;  // the base's type index of cell c at [c]
    const CAZPBewertung::TypeInfo* const TYPES;
    const long CHANGED[2];
    const int32_t TYPE[2];  // the candidate's types of the changed cells
    mutable Touched TOUCHED;
    mutable bool TOUCHEDKNOWN = false;
};
