/*
 * Loads, stores and checks the rest constraints RB4, RB5, RB6, RB21 and RB22, each mapping its
 * members onto record fields of the same name. Integer fields go through two helpers that narrow
 * the record's integer to the member's width; hours go through decimals. Each CheckLimits returns
 * its LimitCheck's level. Apart from RB4's compensated rest and RB21's minimum, the tests use the
 * shared Lower and Upper checks, and RB22 only loads and stores.
 */
#include "assessment/constraints/RahmenbedingungRuhezeiten.h"

#include "assessment/constraints/RahmenbedingungCheck.h"
#include "core/store/Files.h"

using namespace RBCheck;

namespace {

// Narrow the record's integer to the width of the member it fills.
int32_t Get(const RecordBuffer& r, std::string_view name) { return static_cast<int32_t>(r.GetInt(name)); }
uint16_t GetCount(const RecordBuffer& r, std::string_view name) { return static_cast<uint16_t>(r.GetInt(name)); }

} // namespace

// ---- RB4 ---------------------------------------------------------------------------------------

CRahmenbedingungMindestruhezeit::CRahmenbedingungMindestruhezeit() : CRahmenbedingung("RB4") { LoadFromRB(); }

void CRahmenbedingungMindestruhezeit::LoadFrom(const RecordBuffer& r)
{
    RZ_DAUER_OHNE_AUSGLEICH = Get(r, "RZ_DAUER_OHNE_AUSGLEICH");
    RZ_DAUER_MIT_AUSGLEICH = Get(r, "RZ_DAUER_MIT_AUSGLEICH");
    RZ_AUSGLEICHSZEITRAUM = GetCount(r, "RZ_AUSGLEICHSZEITRAUM");
}

void CRahmenbedingungMindestruhezeit::StoreTo(RecordBuffer& r) const
{
    r.SetInt("RZ_DAUER_OHNE_AUSGLEICH", RZ_DAUER_OHNE_AUSGLEICH);
    r.SetInt("RZ_DAUER_MIT_AUSGLEICH", RZ_DAUER_MIT_AUSGLEICH);
    r.SetInt("RZ_AUSGLEICHSZEITRAUM", RZ_AUSGLEICHSZEITRAUM);
}

LimitLevel CRahmenbedingungMindestruhezeit::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    // When Lower returns true, the later fields are not checked in this call.
    if (c.Lower(RZ_DAUER_OHNE_AUSGLEICH, "RZ_DAUER_OHNE_AUSGLEICH"))
        return c.Level();
    // A compensated rest of 0 means none and is never tested.
    if (RZ_DAUER_MIT_AUSGLEICH != 0 && c.Runs("RZ_DAUER_MIT_AUSGLEICH")) {
        const int32_t error = static_cast<int32_t>(ErrorInt("RZ_DAUER_MIT_AUSGLEICH"));
        // Example with an error limit of 10 hours and a plain minimum of 11: 9 hours is refused,
        // 10 hours only gets the conditional level, and 11 hours is refused because it does not
        // lie below the plain minimum.
        if (RZ_DAUER_MIT_AUSGLEICH < error) {
            c.Raise(LIMIT_REFUSED);
            if (reset) {
                RZ_DAUER_MIT_AUSGLEICH = error;
                return c.Level();
            }
        } else {
            c.Raise(LIMIT_CONDITIONAL);   // shortening the rest always needs the conditions
        }
        // Also reached after an error-limit refusal without reset, so both refusals can be raised
        // in one call.
        if (RZ_DAUER_MIT_AUSGLEICH >= RZ_DAUER_OHNE_AUSGLEICH) {
            c.Raise(LIMIT_REFUSED);
            // This reset takes the warning limit, not the error limit.
            if (reset)
                RZ_DAUER_MIT_AUSGLEICH = static_cast<int32_t>(WarnInt("RZ_DAUER_MIT_AUSGLEICH"));
        }
    }
    if (c.Upper(RZ_AUSGLEICHSZEITRAUM, "RZ_AUSGLEICHSZEITRAUM"))
        return c.Level();
    return c.Level();
}

// ---- RB5 ---------------------------------------------------------------------------------------

CRahmenbedingungFreieSonntage::CRahmenbedingungFreieSonntage() : CRahmenbedingung("RB5") { LoadFromRB(); }

void CRahmenbedingungFreieSonntage::LoadFrom(const RecordBuffer& r)
{
    FREIE_SONNTAGE = GetCount(r, "FREIE_SONNTAGE");
}

void CRahmenbedingungFreieSonntage::StoreTo(RecordBuffer& r) const
{
    r.SetInt("FREIE_SONNTAGE", FREIE_SONNTAGE);
}

LimitLevel CRahmenbedingungFreieSonntage::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    // The free Sundays are held only to a lower limit.
    c.Lower(FREIE_SONNTAGE, "FREIE_SONNTAGE");
    return c.Level();
}

// ---- RB6 ---------------------------------------------------------------------------------------

CRahmenbedingungKontWochenruhezeit::CRahmenbedingungKontWochenruhezeit() : CRahmenbedingung("RB6") { LoadFromRB(); }

void CRahmenbedingungKontWochenruhezeit::LoadFrom(const RecordBuffer& r)
{
    WRZ_DAUER_MIN = r.GetDecimal("WRZ_DAUER_MIN");
    ERSATZ_WRZ_DAUER_MIN = r.GetDecimal("ERSATZ_WRZ_DAUER_MIN");
    SAZ_VERSCHIEBUNG = Get(r, "SAZ_VERSCHIEBUNG");
    SAZ_AUSGLEICHSZEITRAUM = GetCount(r, "SAZ_AUSGLEICHSZEITRAUM");
}

void CRahmenbedingungKontWochenruhezeit::StoreTo(RecordBuffer& r) const
{
    r.SetDecimal("WRZ_DAUER_MIN", WRZ_DAUER_MIN);
    r.SetDecimal("ERSATZ_WRZ_DAUER_MIN", ERSATZ_WRZ_DAUER_MIN);
    r.SetInt("SAZ_VERSCHIEBUNG", SAZ_VERSCHIEBUNG);
    r.SetInt("SAZ_AUSGLEICHSZEITRAUM", SAZ_AUSGLEICHSZEITRAUM);
}

LimitLevel CRahmenbedingungKontWochenruhezeit::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    // Evaluation is short-circuit: once one check returns true, the ones after it do not run in
    // this call.
    if (c.Lower(WRZ_DAUER_MIN, "WRZ_DAUER_MIN") ||
        c.Lower(ERSATZ_WRZ_DAUER_MIN, "ERSATZ_WRZ_DAUER_MIN") ||
        c.Upper(SAZ_VERSCHIEBUNG, "SAZ_VERSCHIEBUNG") ||
        c.Upper(SAZ_AUSGLEICHSZEITRAUM, "SAZ_AUSGLEICHSZEITRAUM"))
        return c.Level();
    return c.Level();
}

// ---- RB21, RB22 --------------------------------------------------------------------------------

CRahmenbedingungRZNachtarbeit::CRahmenbedingungRZNachtarbeit() : CRahmenbedingung("RB21") { LoadFromRB(); }

void CRahmenbedingungRZNachtarbeit::LoadFrom(const RecordBuffer& r)
{
    RZNACHTARBEIT_MIN = r.GetDecimal("RZNACHTARBEIT_MIN");
}

void CRahmenbedingungRZNachtarbeit::StoreTo(RecordBuffer& r) const
{
    r.SetDecimal("RZNACHTARBEIT_MIN", RZNACHTARBEIT_MIN);
}

LimitLevel CRahmenbedingungRZNachtarbeit::CheckLimits(bool reset, const RBField& field)
{
    LimitCheck c(reset, field);
    // Only an error limit is read: a value below it is refused and on reset raised to it, and any
    // value at or above it is allowed.
    if (c.Runs("RZNACHTARBEIT_MIN")) {
        const Decimal error = ErrorDecimal("RZNACHTARBEIT_MIN");
        if (RZNACHTARBEIT_MIN < error) {
            c.Raise(LIMIT_REFUSED);
            if (reset)
                RZNACHTARBEIT_MIN = error;
        }
    }
    return c.Level();
}

CRahmenbedingungRZAnzeige::CRahmenbedingungRZAnzeige() : CRahmenbedingung("RB22") { LoadFromRB(); }

// RB22's threshold only travels between record and member, and its CheckLimits always allows.
void CRahmenbedingungRZAnzeige::LoadFrom(const RecordBuffer& r)
{
    RZANZEIGE_MIN = r.GetDecimal("RZANZEIGE_MIN");
}

void CRahmenbedingungRZAnzeige::StoreTo(RecordBuffer& r) const
{
    r.SetDecimal("RZANZEIGE_MIN", RZANZEIGE_MIN);
}
