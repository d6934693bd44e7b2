/*
 * Loads, stores and checks the shift constraints RB1 to RB3, RB8, RB9 and RB10. RB1 to RB3 chain
 * their windows through RB: checking the night start moves FS_VON, checking FS_BIS moves TS_VON
 * and TS_BIS, and checking TS_BIS moves SS_VON. Each of their StoreTo calls also writes the
 * neighbouring field it feeds. Several checks compare against neighbouring values as read from RB,
 * not against another object's members.
 */
#include "assessment/constraints/RahmenbedingungSchichten.h"

#include <algorithm>

#include "assessment/constraints/RahmenbedingungCheck.h"
#include "core/store/Files.h"

using namespace RBCheck;

namespace {

int32_t Get(const RecordBuffer& r, std::string_view name) { return static_cast<int32_t>(r.GetInt(name)); }

// 00:00 of the night start means midnight at the end of the day.
int32_t NightStartAsHeld(int64_t stored)
{
    // Example: a night start stored as 00:00 is held as 24:00, so a limit range from 22:00 to
    // 24:00 contains it; held as 00:00 it would lie below 22:00 and be refused.
    return stored == k0000 ? k2400 : static_cast<int32_t>(stored);
}

// The earliest begin of an early shift: 5 hours after the night start (the early shift then
// holds at most 2 hours of the 7-hour night time).
int32_t EarliestEarlyBegin(int32_t nightStart) { return ClockPlus(nightStart, 5 * kHour); }

} // namespace

// ---- RB1 ---------------------------------------------------------------------------------------

CRahmenbedingungNachtschicht::CRahmenbedingungNachtschicht() : CRahmenbedingung("RB1") { LoadFromRB(); }

void CRahmenbedingungNachtschicht::LoadFrom(const RecordBuffer& r)
{
    NACHTAZ_ANFANG = NightStartAsHeld(r.GetInt("NACHTAZ_ANFANG"));
    NACHTAZ_LAENGE = Get(r, "NACHTAZ_LAENGE");
    NACHTAZ_DAUER_MIN = Get(r, "NACHTAZ_DAUER_MIN");
}

void CRahmenbedingungNachtschicht::StoreTo(RecordBuffer& r) const
{
    // 24:00 goes back to 00:00 in the record, and the late window's end SS_BIS is written as the
    // same night start.
    const int32_t stored = NACHTAZ_ANFANG == k2400 ? k0000 : NACHTAZ_ANFANG;
    r.SetInt("NACHTAZ_ANFANG", stored);
    r.SetInt("NACHTAZ_LAENGE", NACHTAZ_LAENGE);
    r.SetInt("NACHTAZ_DAUER_MIN", NACHTAZ_DAUER_MIN);
    r.SetInt("SS_BIS", stored);
}

LimitLevel CRahmenbedingungNachtschicht::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    if (c.Runs("NACHTAZ_ANFANG")) {
        // The limits are read like the value, so a limit entered as 24:00 (stored 00:00) holds.
        const int32_t warn = NightStartAsHeld(WarnInt("NACHTAZ_ANFANG"));
        const int32_t error = NightStartAsHeld(ErrorInt("NACHTAZ_ANFANG"));
        const int32_t latest = error + 2 * kHour;
        // Any night start other than the warning value is conditional, and one outside error to
        // error plus 2 hours is refused. Example with warning 23:00 and error 22:00: 22:30 is
        // conditional, 21:00 is refused and on reset clamped to 22:00.
        LimitLevel part = NACHTAZ_ANFANG != warn ? LIMIT_CONDITIONAL : LIMIT_ALLOWED;
        if (NACHTAZ_ANFANG < error || NACHTAZ_ANFANG > latest)
            part = LIMIT_REFUSED;
        c.Raise(part);
        if (part == LIMIT_REFUSED && reset) {
            NACHTAZ_ANFANG = std::clamp(NACHTAZ_ANFANG, error, latest);
            return c.Level();
        }
        // Also reached for a refusal without reset, so FS_VON in RB follows even a refused night
        // start; after a reset, FS_VON is left as it was.
        RB.SetInt("FS_VON", EarliestEarlyBegin(NACHTAZ_ANFANG));
    }
    if (c.Lower(NACHTAZ_LAENGE, "NACHTAZ_LAENGE"))
        return c.Level();
    if (c.Lower(NACHTAZ_DAUER_MIN, "NACHTAZ_DAUER_MIN"))
        return c.Level();
    return c.Level();
}

// ---- RB2 ---------------------------------------------------------------------------------------

CRahmenbedingungFruehschicht::CRahmenbedingungFruehschicht() : CRahmenbedingung("RB2") { LoadFromRB(); }

void CRahmenbedingungFruehschicht::LoadFrom(const RecordBuffer& r)
{
    FS_VON = Get(r, "FS_VON");
    FS_BIS = Get(r, "FS_BIS");
}

void CRahmenbedingungFruehschicht::StoreTo(RecordBuffer& r) const
{
    r.SetInt("FS_VON", FS_VON);
    r.SetInt("FS_BIS", FS_BIS);
    // TS_VON is stored as FS_BIS, so the day window starts where the early one ends.
    r.SetInt("TS_VON", FS_BIS);
}

LimitLevel CRahmenbedingungFruehschicht::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    if (c.Runs("FS_VON")) {
        const int32_t earliest = EarliestEarlyBegin(Get(RB, "NACHTAZ_ANFANG"));
        if (FS_VON < earliest) {
            c.Raise(LIMIT_REFUSED);
            if (reset) {
                FS_VON = earliest;
                return c.Level();
            }
        }
    }
    if (c.Runs("FS_BIS")) {
        // An early window must end after it begins; a reset puts FS_BIS one hour after FS_VON
        // through ClockPlusCapped.
        if (FS_VON >= FS_BIS) {
            c.Raise(LIMIT_REFUSED);
            if (reset) {
                FS_BIS = ClockPlusCapped(FS_VON, kHour);
                return c.Level();
            }
        } else {
            // TS_VON is set first so the next Get reads the new day begin: with FS_BIS 07:00 and
            // RB's TS_BIS 06:00, TS_BIS becomes 07:00, while a TS_BIS of 09:00 stays.
            RB.SetInt("TS_VON", FS_BIS);
            RB.SetInt("TS_BIS", std::max(Get(RB, "TS_VON"), Get(RB, "TS_BIS")));
        }
    }
    return c.Level();
}

// ---- RB3 ---------------------------------------------------------------------------------------

CRahmenbedingungTagschicht::CRahmenbedingungTagschicht() : CRahmenbedingung("RB3") { LoadFromRB(); }

void CRahmenbedingungTagschicht::LoadFrom(const RecordBuffer& r)
{
    TS_VON = Get(r, "TS_VON");
    TS_BIS = Get(r, "TS_BIS");
}

void CRahmenbedingungTagschicht::StoreTo(RecordBuffer& r) const
{
    r.SetInt("TS_VON", TS_VON);
    r.SetInt("TS_BIS", TS_BIS);
    // SS_VON follows TS_BIS, so the late window starts where the day window ends.
    r.SetInt("SS_VON", TS_BIS);
}

LimitLevel CRahmenbedingungTagschicht::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    if (c.Runs("TS_VON")) {
        const int32_t earlyEnd = Get(RB, "FS_BIS");
        // The day window may start only at the early window's end as held in RB; a reset copies
        // that end.
        if (TS_VON != earlyEnd) {
            c.Raise(LIMIT_REFUSED);
            if (reset) {
                TS_VON = earlyEnd;
                return c.Level();
            }
        }
    }
    if (c.Runs("TS_BIS")) {
        // As with FS_BIS, an end equal to or before the begin is refused and a reset adds one
        // hour; only a valid end is passed on to SS_VON.
        if (TS_VON >= TS_BIS) {
            c.Raise(LIMIT_REFUSED);
            if (reset) {
                TS_BIS = ClockPlusCapped(TS_VON, kHour);
                return c.Level();
            }
        } else {
            RB.SetInt("SS_VON", TS_BIS);
        }
    }
    return c.Level();
}

// ---- RB8, RB9 ----------------------------------------------------------------------------------

CRahmenbedingungBetriebstagsbeginn::CRahmenbedingungBetriebstagsbeginn() : CRahmenbedingung("RB8") { LoadFromRB(); }

// RB8 and RB9 only copy their one field, and their CheckLimits always allows.
void CRahmenbedingungBetriebstagsbeginn::LoadFrom(const RecordBuffer& r)
{
    BETRIEBSTAGSBEGINN = Get(r, "BETRIEBSTAGSBEGINN");
}

void CRahmenbedingungBetriebstagsbeginn::StoreTo(RecordBuffer& r) const
{
    r.SetInt("BETRIEBSTAGSBEGINN", BETRIEBSTAGSBEGINN);
}

CRahmenbedingungSchichtuebergabezeit::CRahmenbedingungSchichtuebergabezeit() : CRahmenbedingung("RB9") { LoadFromRB(); }

void CRahmenbedingungSchichtuebergabezeit::LoadFrom(const RecordBuffer& r)
{
    SCHICHTUEBERGABEZEIT = Get(r, "SCHICHTUEBERGABEZEIT");
}

void CRahmenbedingungSchichtuebergabezeit::StoreTo(RecordBuffer& r) const
{
    r.SetInt("SCHICHTUEBERGABEZEIT", SCHICHTUEBERGABEZEIT);
}

// ---- RB10 --------------------------------------------------------------------------------------

CRahmenbedingungSchichtzeit::CRahmenbedingungSchichtzeit() : CRahmenbedingung("RB10") { LoadFromRB(); }

void CRahmenbedingungSchichtzeit::LoadFrom(const RecordBuffer& r)
{
    SL_DAUER_MIN = Get(r, "SL_DAUER_MIN");
    SL_DAUER_MAX = Get(r, "SL_DAUER_MAX");
}

void CRahmenbedingungSchichtzeit::StoreTo(RecordBuffer& r) const
{
    r.SetInt("SL_DAUER_MIN", SL_DAUER_MIN);
    r.SetInt("SL_DAUER_MAX", SL_DAUER_MAX);
}

LimitLevel CRahmenbedingungSchichtzeit::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    if (c.Runs("SL_DAUER_MIN")) {
        if (c.Lower(SL_DAUER_MIN, "SL_DAUER_MIN"))
            return c.Level();
        // The maximum is read from RB, not from SL_DAUER_MAX: with 10 hours held there, a minimum
        // of 11 hours is refused and on reset lowered to 10.
        const int32_t longest = Get(RB, "SL_DAUER_MAX");
        if (SL_DAUER_MIN > longest) {
            c.Raise(LIMIT_REFUSED);
            if (reset) {
                SL_DAUER_MIN = longest;
                return c.Level();
            }
        }
    }
    if (c.Runs("SL_DAUER_MAX")) {
        if (c.Upper(SL_DAUER_MAX, "SL_DAUER_MAX"))
            return c.Level();
        // Mirrors the minimum's test: a maximum below the minimum held in RB is refused and on
        // reset raised to it.
        const int32_t shortest = Get(RB, "SL_DAUER_MIN");
        if (shortest > SL_DAUER_MAX) {
            c.Raise(LIMIT_REFUSED);
            if (reset) {
                SL_DAUER_MAX = shortest;
                return c.Level();
            }
        }
    }
    return c.Level();
}
