#pragma once
// CAZPInkrementelleBewertung: the search's assessment of a candidate move (an exchange of two
// groups' shifts on one day) without checking the whole plan with every criterion again.
//
// It keeps a base: the plan as it stands, evaluated and checked in full, with the records of
// every criterion that can tell what a change does to its records (IAZPAenderung), and an
// evaluation of the base without records. A candidate exchanges its two cells in that evaluation
// (only the shifts around them change), is checked in full only by the other criteria, and the
// changing criteria give just the records of the cells the change reaches. The quality value is
// then summed cell by cell, and in each cell record by record in the order a full check adds
// them (the criteria in the checker's order), with the same terms, so that it equals
// CAZPBewertung::ComputeQuality of a full check bit for bit.
//
// The search only wants to know whether a candidate beats the best one of its iteration so far:
// given that bound, a candidate whose quality is certainly not below it is given up as soon as
// the changes checked so far show it (a lower bound with room for every rounding the full sum
// can make), and only the others are summed exactly. The decisions stay those of the full
// evaluation.
//
// After a move is made the base follows it without a new check when every check follows changes:
// the move's changes (worked out once more, as for a candidate without bound) replace the records
// of the cells they reach, the sums are added up again in the full check's order and each
// criterion keeps its new base (KeepBase after that CheckChange: a criterion's kept state must be
// what its CheckChange of the new base's cells left). The result is the state a Reset of the
// plan gives, bit for bit (SameBase; the test compares both after every move). The base holds
// no records between candidates: they are in the arrays.
//
// The full evaluation stays the reference and serves everything else (inspectors, overall
// rating, the quality-value command). A checker holding a criterion that does not keep to its own
// part (KR3 writes weekly rest records in KR2's name and books on the rests KR2 reads) is refused:
// the candidates' records could not be told apart, so such a checker is assessed in full.
#include "assessment/evaluation/AZPAenderung.h"
#include "assessment/evaluation/AZPBewertung.h"
#include "assessment/evaluation/AZPTausch.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

class CAZPData;

// A candidate's quality known to lie between LOW and HIGH; the quality itself when they are equal.
struct AZPQualityRange {
    double LOW = 0.0;
    double HIGH = 0.0;
    bool Exact() const { return LOW == HIGH; }
};

class CKriterienChecker;
class CKriterium;
class IAZPChecker;

class CAZPInkrementelleBewertung {
public:
    // Whether every criterion the checker runs keeps to its own part (IAZPChecker::KeepsToItsOwn),
    // so that this assessment equals the full one; a caller assesses any other checker in full.
    static bool Follows(const CKriterienChecker& checker);
    // The base := the plan as it is now, checked by the checker's criteria (quick); its quality.
    // A checker it does not follow gets the plan's quality by a full check and no base.
    double Reset(const CAZPData& plan, CKriterienChecker& checker);
    // Whether a base is held; Invalidate after the plan has changed.
    bool HasBase() const { return HASBASE; }
    void Invalidate()
    {
        HASBASE = MOVED = false;
        ++BASEID;
    }
    // The plan made the exchange (g1 and g2 on `day`) from the base. With every check following
    // changes the base folds the exchange in: the exchange's changes replace the records of the
    // cells they reach, and the base is held on, equal to what a Reset of the plan would make.
    // Otherwise the base is given up, and the next Reset checks the plan as it now is without
    // evaluating it again (both evaluations take the exchange in place). Without a base, as
    // Invalidate.
    void Moved(uint32_t day, uint32_t g1, uint32_t g2);
    // The base as it is now kept for a return to it (the search's best plan): its records and
    // sums, and from now on the moves folded in after it. Nothing without a base.
    void KeepForReturn();
    // The base := the kept one, when the plan has gone back to the plan it was made from (the
    // moves folded in since are undone in both evaluations, the records and sums put back, and
    // each criterion takes back what it kept for it). False when no base is kept or a move was
    // not folded in since (the base is then given up: the next Reset checks the plan).
    bool ReturnToKept();
    // The base's quality (the sum of its records' terms); valid while HasBase.
    double BaseQuality() const { return BASEQUALITY; }
    // Whether this base equals `other`'s bit for bit: the evaluation's shifts and rests, and the
    // records' amounts and terms cell by cell with the sums over them (for the test that folding
    // a move in equals checking the plan again).
    bool SameBase(const CAZPInkrementelleBewertung& other) const;
    // The quality of the base plan with the shifts of groups g1 and g2 on `day` exchanged (the
    // plan itself is not read again). When that quality is certainly not below `bound`, some
    // value not below it may come back instead (`bound` itself): only a quality below the bound
    // is always exact. Without a base (HasBase false) or for cells outside the plan it throws
    // std::logic_error: no quality can be given then, and 0.0 would read as a perfect one.
    double AssessSwap(uint32_t day, uint32_t g1, uint32_t g2,
                      double bound = std::numeric_limits<double>::infinity());
    // The same candidate's quality as a range, without the records the exact sum needs where
    // every check follows changes: the checks' amounts give the candidate's sum up to the
    // rounding of a sum, so a range a few millionths of the value wide holds it (the search
    // compares ranges and asks AssessSwap only where two of them overlap). A candidate certainly
    // not below `bound` gives {bound, infinity}; otherwise, as AssessSwap, the exact value.
    AZPQualityRange BracketSwap(uint32_t day, uint32_t g1, uint32_t g2,
                                double bound = std::numeric_limits<double>::infinity());
    // The number of criteria checked by their changes only (the rest are checked in full).
    long ChangingCount() const { return long(AENDERUNGEN.size()); }

private:
    struct Check {
        CKriterium* KRITERIUM = nullptr;
        IAZPChecker* CHECKER = nullptr;
        IAZPAenderung* AENDERUNG = nullptr;  // nullptr: checked in full for every candidate
        double WEIGHT = 1.0;
        double RECIPROCAL = 1.0;  // 1 / WEIGHT, for the lower bounds (which allow for its rounding)
        long LOCAL = -1;  // index into AENDERUNGEN
    };
    // The records' terms of cell c in a candidate whose local criteria changed it (MARK set).
    double FoldMarkedCell(double q, long c, const CVerstossliste* records) const;

    // With every check following changes: the candidate from the changes its checks gave, or
    // `bound` as soon as they show that it cannot be below it.
    // With `high`: the candidate's range (its low end returned, the high end there) instead of
    // its exact value, without the records of checks that gave their amounts.
    double AssessChanges(long n, const long (&changed)[2], double bound, double* high = nullptr);
    // The candidate's exact quality from the changes in AENDERUNGEN (every check following
    // changes): the base's running sum up to the first changed cell, then cell by cell.
    double SumChanges(long n);
    // Check k's change of the candidate in CANDIDATE (its cells exchanged), into its
    // AENDERUNGEN entry: by CheckChange, or by its full check where that cannot tell.
    const CAZPAenderung& ChangeOf(std::size_t k, const long (&changed)[2]);
    // Check k's change cell by cell from its records (the cells exchanged in CANDIDATE first,
    // unless `exchanged` says so), with its amounts; `same` turns false where a changed cell's
    // terms differ from the base's.
    [[gnu::noinline]] void RecordsOf(std::size_t k, long n, const long (&changed)[2], bool& exchanged,
                                     AZPAmountChange& amounts, bool& same);
    // Counts check k asked (and whether it ended the candidate); halves the counts behind ORDER
    // once it has been asked often.
    void Count(std::size_t k, bool ended);
    // Marks the cells of the check's last change (MARK, MARKED, ENTRY).
    void Mark(const Check& check, long n);
    // Moved with every check following changes: cells a and b exchanged in the base, its arrays
    // and sums brought up to date from the exchange's changes.
    void Fold(long a, long b);
    // ORDER by the checks' shares of ended candidates.
    void SortOrder();
    // The candidate checked in full by every criterion (a changing criterion could not tell
    // what the change does); the candidate's records are cleared afterwards.
    double AssessInFull();
    // Check k, whose change check could not tell, run in full on a candidate without other
    // records, its records read into `change` as a change of every cell it marks in the base or
    // the candidate (and cleared from the candidate).
    void CheckInFull(const Check& check, std::size_t k, CAZPAenderung& change);

    CKriterienChecker* CHECKER = nullptr;
    bool HASBASE = false;
    bool MOVED = false;  // BASE (without records) and CANDIDATE hold the plan after Moved
    long DAYS = 0;
    std::vector<Check> CHECKS;  // the criteria CheckPlan runs, in its order
    CAZPBewertung BASE, CANDIDATE;
    CAZPNachbarn NEIGHBOURS;  // the base's worked neighbours of each cell, for CAZPTausch
    // The base's records of the changing criteria, cell by cell: cell c's run is
    // BASESTART[c - 1] .. BASESTART[c], each with its check's index and term.
    std::vector<uint32_t> BASESTART;
    std::vector<uint16_t> BASECHECK;
    std::vector<double> BASETERM;
    std::vector<uint32_t> BASEWERT;  // the records' amounts
    // The arrays in the making while a move is folded in (kept for their storage).
    std::vector<uint32_t> NEWSTART;
    std::vector<uint16_t> NEWCHECK;
    std::vector<double> NEWTERM;
    std::vector<uint32_t> NEWWERT;
    bool ALLCHANGING = false;   // every check follows changes and the base has no other record
    double BASEQUALITY = 0.0;
    std::vector<double> PREFIX;  // PREFIX[c]: the base's sum before cell c (n + 1: all)
    std::vector<double> TOTAL;   // per changing criterion, the sum of its terms in the base
    double TOTALSUM = 0.0;       // their sum, in TOTAL's order
    void SumTotals();
    // The order in which the changes are asked for a bounded candidate: the criteria that most
    // often end such a candidate first (per check in CHECKS, counted over the search and halved
    // now and then, so that the order follows the plan as it changes).
    std::vector<std::size_t> ORDER;
    std::vector<uint32_t> ASKED, ENDED;
    std::vector<CAZPAenderung> AENDERUNGEN;  // per changing criterion, the last candidate's
    std::vector<uint32_t> MARK;               // per cell: bit i when changing criterion i gave it
    std::vector<int32_t> ENTRY;               // [i x MARK.size() + cell]: that cell's entry in i's change
    std::vector<long> MARKED;

    // What candidates of the base as it stands were found to be (BracketSwap), by their cells:
    // the base stays for several iterations while the moves made exchange equal cells, and their
    // samples meet the same candidates again. An entry holds for the base it was made with (BASEID).
    struct Known {
        uint64_t BASEID = 0;  // 0: empty
        long A = 0, B = 0;
        bool RANGE = false;  // LOW..HIGH its range; else LOW a value its real sum is not below
        double LOW = 0.0, HIGH = 0.0;
    };
    std::vector<Known> KNOWN;
    uint64_t BASEID = 1;  // changes with every base
    Known& KnownFor(long a, long b)
    {
        const uint64_t h = (uint64_t(a) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(b) * 0xC2B2AE3D27D4EB4Full);
        return KNOWN[std::size_t(h >> 53) & (KNOWN.size() - 1)];
    }

    // The kept base (KeepForReturn): its arrays and sums, and the moves folded in since, in order.
    struct Kept {
        bool VALID = false;
        std::vector<uint32_t> START;
        std::vector<uint16_t> CHECK;
        std::vector<double> TERM;
        std::vector<uint32_t> WERT;
        std::vector<double> PREFIX;
        std::vector<double> TOTAL;
        double TOTALSUM = 0.0;
        double QUALITY = 0.0;
        std::vector<std::pair<long, long>> FOLDED;
    } KEPT;
};
