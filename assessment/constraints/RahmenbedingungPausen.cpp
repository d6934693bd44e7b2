/*
 * Loads, stores and checks the break constraints RB11, RB12 and RB13 against their record fields.
 * Each CheckLimits builds a LimitCheck from reset and the edited field, raises levels on it and
 * returns its final Level. With reset set, a refused value is replaced by an allowed one. RB11
 * holds its four break steps to the fixed legal minimums, to the latest first break read from RB,
 * and to rising thresholds and lengths. RB12 and RB13 each test one field against a single limit.
 */
#include "assessment/constraints/RahmenbedingungPausen.h"

#include "assessment/constraints/RahmenbedingungCheck.h"
#include "core/store/Files.h"

using namespace RBCheck;

namespace {

// ArbZG § 4: 30 minutes for more than 6 up to 9 hours, 45 minutes for more than 9 hours.
constexpr uint16_t kBreakUpTo9Hours = 30;
constexpr uint16_t kBreakFrom9Hours = 45;

} // namespace

// ---- RB11 --------------------------------------------------------------------------------------

CRahmenbedingungPausen::CRahmenbedingungPausen() : CRahmenbedingung("RB11") { LoadFromRB(); }

void CRahmenbedingungPausen::LoadFrom(const RecordBuffer& r)
{
    // Record entries are numbered 1 to 4 and land in slots 0 to 3.
    for (int i = 1; i <= 4; ++i) {
        PAUSEN[i - 1].AZ_AB = static_cast<int32_t>(r.GetInt("AZ_AB", i));
        PAUSEN[i - 1].PAUSENLAENGE = static_cast<uint16_t>(r.GetInt("PAUSENLAENGE", i));
    }
}

void CRahmenbedingungPausen::StoreTo(RecordBuffer& r) const
{
    for (int i = 1; i <= 4; ++i) {
        r.SetInt("AZ_AB", PAUSEN[i - 1].AZ_AB, i);
        r.SetInt("PAUSENLAENGE", PAUSEN[i - 1].PAUSENLAENGE, i);
    }
}

LimitLevel CRahmenbedingungPausen::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    // Every reset below changes only the field whose own test has just failed.
    auto refuse = [&](auto& value, auto allowed) {
        // Raises the refusal, and with reset gives the value the allowed one; returning reset lets
        // a caller skip the tests that follow.
        c.Raise(LIMIT_REFUSED);
        if (reset)
            value = allowed;
        return reset;
    };

    // The two legal steps, whatever was edited.
    if (PAUSEN[0].PAUSENLAENGE < kBreakUpTo9Hours)
        refuse(PAUSEN[0].PAUSENLAENGE, kBreakUpTo9Hours);
    if (PAUSEN[1].PAUSENLAENGE < kBreakFrom9Hours)
        refuse(PAUSEN[1].PAUSENLAENGE, kBreakFrom9Hours);

    // Only steps whose threshold is at or beyond ERSTE_PAUSE as read from RB face the legal
    // minimums below.
    const int64_t firstBreak = RB.GetInt("ERSTE_PAUSE");
    // Nine hours in the TIME units AZ_AB uses.
    const int32_t nineHours = Time(9);
    for (int i = 0; i < 4; ++i) {
        // Only steps whose threshold or length is being checked are touched.
        if (!c.Runs("AZ_AB", i + 1) && !c.Runs("PAUSENLAENGE", i + 1))
            continue;
        // Example: step 3 with threshold 10 hours and length 0 takes step 2's length, say 45; a
        // length of 20 with threshold 0 is cleared to 0.
        PAUSENREGEL& e = PAUSEN[static_cast<size_t>(i)];
        // A length needs a threshold; a threshold without length takes the step before's.
        if (e.PAUSENLAENGE > 0 && e.AZ_AB == 0)
            e.PAUSENLAENGE = 0;
        else if (e.PAUSENLAENGE == 0 && e.AZ_AB > 0 && i > 0)
            e.PAUSENLAENGE = PAUSEN[static_cast<size_t>(i - 1)].PAUSENLAENGE;

        if (e.PAUSENLAENGE > 0 && e.AZ_AB >= firstBreak) {
            // A step from 8 hours needs at least 30 minutes, one from exactly 9 hours already 45,
            // since only thresholds below nine hours take the shorter minimum.
            const uint16_t legal = e.AZ_AB < nineHours ? kBreakUpTo9Hours : kBreakFrom9Hours;
            // After a reset has raised the length, the ordering tests against the step before are
            // skipped for this step.
            if (e.PAUSENLAENGE < legal && refuse(e.PAUSENLAENGE, legal))
                continue;
        }
        if (i > 0 && e.AZ_AB > 0) {
            const PAUSENREGEL& before = PAUSEN[static_cast<size_t>(i - 1)];
            // A falling threshold is reset to nine hours for step 2, the legal 45-minute step, and
            // to the step before's threshold for steps 3 and 4.
            if (e.AZ_AB < before.AZ_AB)
                refuse(e.AZ_AB, i == 1 ? nineHours : before.AZ_AB);
            // Lengths may not fall from one step to the next.
            if (e.PAUSENLAENGE < before.PAUSENLAENGE)
                refuse(e.PAUSENLAENGE, before.PAUSENLAENGE);
        }
    }
    return c.Level();
}

// ---- RB12, RB13 --------------------------------------------------------------------------------

CRahmenbedingungErstePause::CRahmenbedingungErstePause() : CRahmenbedingung("RB12") { LoadFromRB(); }

void CRahmenbedingungErstePause::LoadFrom(const RecordBuffer& r)
{
    ERSTE_PAUSE = static_cast<int32_t>(r.GetInt("ERSTE_PAUSE"));
}

void CRahmenbedingungErstePause::StoreTo(RecordBuffer& r) const
{
    r.SetInt("ERSTE_PAUSE", ERSTE_PAUSE);
}

LimitLevel CRahmenbedingungErstePause::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    // ERSTE_PAUSE is held only to an upper limit.
    c.Upper(ERSTE_PAUSE, "ERSTE_PAUSE");
    return c.Level();
}

CRahmenbedingungMindestpausenlaenge::CRahmenbedingungMindestpausenlaenge() : CRahmenbedingung("RB13") { LoadFromRB(); }

void CRahmenbedingungMindestpausenlaenge::LoadFrom(const RecordBuffer& r)
{
    MINDESTPAUSENLAENGE = static_cast<int32_t>(r.GetInt("MINDESTPAUSENLAENGE"));
}

void CRahmenbedingungMindestpausenlaenge::StoreTo(RecordBuffer& r) const
{
    r.SetInt("MINDESTPAUSENLAENGE", MINDESTPAUSENLAENGE);
}

LimitLevel CRahmenbedingungMindestpausenlaenge::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    // The shortest counted break is held only to a lower limit.
    c.Lower(MINDESTPAUSENLAENGE, "MINDESTPAUSENLAENGE");
    return c.Level();
}
