/*
 * Fills a worksheet with the guide's sample: three eight-hour shift types with a staff demand of
 * two on every day of the reference frame, a six-group rota cycling through the shifts, and flex
 * entries dated from 1 January 2024. AddSampleRota needs the letter-to-id map that AddSampleShifts
 * returns.
 */
#include "app/SampleShifts.h"

#include "core/time/Schicht.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/FlexAZ.h"
#include "platform/values/Date.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"
#include "worksheets/Arbeitsblatt.h"

#include <string>

std::map<char, uint32_t> AddSampleShifts(CArbeitsblatt& sheet)
{
    std::map<char, uint32_t> ids;
    const struct { const char* name; char letter; uint32_t from; } kinds[] = {
        {"Frühschicht", 'F', 6 * 60}, {"Spätschicht", 'S', 14 * 60}, {"Nachtschicht", 'N', 22 * 60}};
    for (const auto& k : kinds) {
        CSchicht shift;
        shift.Clear();
        shift.ART = ART_NORMAL;
        shift.BEZEICHNUNG = k.name;
        shift.KURZBEZEICHNUNG = std::string(1, k.letter);
        shift.TERMIN = {k.from, k.from + 480};   // a night shift ends on the next day (minute 1800)
        shift.ClassifyLageByStart();
        sheet.GetSchichttypen().AddSchicht(shift, true);
        ids[k.letter] = shift.SYSID;
    }
    sheet.GetSBP().SyncSchichttypen();
    // With a frame of two weeks this gives 14 days. Day 1 spans minutes 1440 to 2880.
    const uint32_t days = uint32_t(sheet.GetBezugsrahmen()) * 7;
    for (uint32_t day = 0; day < days; ++day) {
        CAKBEintrag span;
        span.TERMIN = {day * 1440, (day + 1) * 1440};
        span.ANZAHL = 2;
        sheet.GetAKB().MergeDemand(span, true);
    }
    return ids;
}

void AddSampleRota(CArbeitsblatt& sheet, const std::map<char, uint32_t>& ids)
{
    const uint32_t days = uint32_t(sheet.GetBezugsrahmen()) * 7;
    // Two early, two late, two nights, then free: each group starts the cycle two days later.
    const std::string cycle = "FFSSNN------";
    CAZPData& azp = sheet.GetAZP();
    azp.SetGroupCount(6);
    auto set = [&](uint32_t day, uint32_t group, char c) {
        // Days count from 1, so day 14 is the last one set. ids.at throws for any letter missing
        // from the map.
        if (day <= days)
            azp.SetCell(day, group, c == '-' ? 0 : ids.at(c));
    };
    // At d=1, group 1 gets index 0 ('F') and group 2 gets index 10 ('-'). At d=3, group 2 gets
    // index 0 ('F').
    for (uint32_t g = 1; g <= 6; ++g)
        for (uint32_t d = 1; d <= days; ++d)
            set(d, g, cycle[(d - 1 + 12 - 2 * (g - 1)) % cycle.size()]);
    set(4, 1, 'F');                                   // late on Wednesday, early on Thursday
    for (uint32_t d = 1; d <= 4; ++d)                 // no free days before the next early shifts
        set(d, 3, 'F');
    set(14, 4, 'F');                                  // night, free, early
    // The shift demand plan is derived from the finished rota, after the overrides above.
    sheet.ComputeSBPFromAZP();
}

CFlexSchicht SampleFlexEntry(int day, int from, int to, int breakAt, int breakMinutes)
{
    CFlexSchicht e;
    e.Clear();
    e.DATUM = int32_t(DateFromParts(2024, 1, 1)) + day;
    // An end at or before the start falls on the next day. For example, 1320 to 360 is stored as
    // 1320 to 1800.
    e.TERMIN = {uint32_t(from), uint32_t(to > from ? to : to + 1440)};
    if (breakMinutes)
        e.PAUSEN[0] = {uint16_t((breakAt - from + 1440) % 1440), uint16_t(breakMinutes), 0};
    return e;
}
