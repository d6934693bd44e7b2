#pragma once
// The weekend criteria: the number of free Sundays a year (KR4) and the weekend rest (KR17). The
// constraints belong to the definitions pool, which links them before any check; a criterion
// without its links finds nothing.
#include "assessment/evaluation/AZPAenderung.h"
#include "assessment/evaluation/Kriterium.h"
#include "core/time/Termin.h"

#include <cstdint>
#include <vector>

class CRahmenbedingungFreieSonntage;
class CRahmenbedingungKontWochenruhezeit;
class CRahmenbedingungWochenende;
class CSchichtNode;

// The free Sundays a year of a plan without any shift.
constexpr uint32_t kFreieSonntageLeererPlan = 52000;

// KR4 "Anzahl freier Sonntage im Jahr einhalten": one record at cell 1 with the free Sundays a
// year in thousandths (INFO); its amount is 1 when they are fewer than RB5 asks for. A Sunday is
// free when a rest covers a whole day of it, moved by up to RB6's shift in night work.
class CKriteriumFreieSonntage : public CKriterium, public IAZPChecker {
public:
    CRahmenbedingungFreieSonntage* RB5 = nullptr;       // not owned
    CRahmenbedingungKontWochenruhezeit* RB6 = nullptr;  // not owned

    CKriteriumFreieSonntage();
    void SetRahmenbedingung(CRahmenbedingungFreieSonntage* rb5, CRahmenbedingungKontWochenruhezeit* rb6)
    {
        RB5 = rb5;
        RB6 = rb6;
    }
    void Assign(const CKriterium& other, IKriterienPool* pool) override;
    IAZPChecker* GetAZPChecker() override { return this; }

    void Check(CAZPBewertung& evaluation, uint8_t quick) override;
    // The figure is shown beside the grid (ShowFreieSonntage), not in a cell.
    void Paint(long, const VERSTOSSINFO&, const GridDC&, int, int, int, int) override {}

    // Shows the record's free Sundays a year in the window's control, on light pink in red when
    // they are too few; no record empties the control. Nothing without a window.
    static void ShowFreieSonntage(int window, int control, const VERSTOSSINFO* record);
};

// KR17 "Wochenendruhe einhalten": within each week the shifts that reach into the early window
// after the weekend's latest begin and those that reach into the late window before its earliest
// end must leave the minimum weekend rest between them; otherwise each of those shifts is marked.
// A violated weekend counts as one violation: the first marked shift carries amount 1, the others
// 0. Weeks run from Tuesday 16:48, so Monday's early shifts belong to the weekend before them.
class CKriteriumWochenende : public CKriterium, public IAZPChecker, public IAZPAenderung {
public:
    CRahmenbedingungWochenende* RB17 = nullptr;  // not owned

    CKriteriumWochenende();
    void SetRahmenbedingung(CRahmenbedingungWochenende* rb17) { RB17 = rb17; }
    void Assign(const CKriterium& other, IKriterienPool* pool) override;
    IAZPChecker* GetAZPChecker() override { return this; }

    void Check(CAZPBewertung& evaluation, uint8_t quick) override;
    // A shift's marks come from the weekend of its own week, and its amount from whether a week
    // sharing the weekend's count (the one a cycle's weeks later) was marked before it. A change
    // judges again the weeks of its shifts and those sharing their counts. Where they meet the
    // weeks the walk sees more than once (the first shift's, the next one's, the last shift's and
    // that of the first shift a cycle later, in the base or the candidate), those are judged again
    // as well, in the walk's order: the first round, the first shift joining the week it falls in
    // a cycle later, then the run behind the first shift and the last run once more. False (a
    // full check) only for a plan whose shifts after the first lie in one week, or a change
    // reaching more weeks or shifts than a few weeks hold.
    void KeepBase(const CAZPBewertung& base) override;
    bool CheckChange(const CAZPBewertung& candidate, std::span<const long> changed, CAZPAenderung& out) override;
    // The same change's amounts read from the base with the exchange, for a change whose weeks
    // (with those sharing their counts) meet none of the walk's ends in either plan: each of
    // those weeks is then judged once, from its own shifts alone, and its count's one goes to
    // the first of them marked. False at the ends (CheckChange judges them).
    bool ChangeAmounts(const CAZPTausch& exchange, AZPAmountChange& out) override;
    void Paint(long cell, const VERSTOSSINFO& record, const GridDC& dc, int left, int top, int width,
               int height) override;

    // The week a shift interval belongs to for the weekend rest.
    static int64_t WeekOf(int64_t begin);

private:
    struct Fenster {
        int64_t earlyBegin, earlyEnd, lateBegin, lateEnd;
    };
    struct Eintrag {
        CSchichtNode* node;
        int64_t time;  // E: the shift's end, B: its begin
    };
    Fenster WindowsOf(int64_t week) const;
    void Judge(int64_t week);

    // Per check.
    std::vector<Eintrag> early_;  // E
    std::vector<Eintrag> late_;   // B
    int64_t duration_ = 0;
    // The weekends counted, by week of the cycle: the one before the cycle's start (week 0) is the
    // last week's, met again when the walk passes the cycle's end.
    std::vector<uint8_t> counted_;
    const CAZPBewertung* base_ = nullptr;
    // The base's first, second and last shift's cells and the weeks of the walk's ends there
    // (its first shift's, the second's, the last's, the first's a cycle later), for ChangeAmounts.
    long baseSecond_ = 0, baseLast_ = 0;
    int64_t baseEnds_[4] = {};
};
