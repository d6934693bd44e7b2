/*
 * Moves a shift's begin, end, paid and net working time and its five breaks between a CSchicht
 * working copy and the variables that a dialog's entry fields are bound to. Show fills every
 * variable from the copy. Accept writes back only the field just accepted, and in the accept-all
 * pass it refuses a break that runs past the shift's end. StartFirst moves the focus to a break's
 * start when its minutes come first. The control numbers are derived from the Controls given to
 * the constructor, four per break row.
 */
#include "assessment/shifttypes/SchichtzeitFelder.h"

#include "core/time/Schicht.h"
#include "core/time/TimeHelpers.h"
#include "platform/ui/Window.h"

// Negative minutes are clamped to 0, so the result is never below 1. For example, 90 minutes gives
// 90 * kClockPerMinute + 1. Show and Accept both convert through this function, so an unchanged
// field compares equal.
int32_t MinutesToClock(int64_t minutes)
{
    if (minutes < 0)
        minutes = 0;
    return static_cast<int32_t>(minutes * kClockPerMinute + 1);
}

bool CSchichtzeitFelder::IsPauseLage(int control) const
{
    for (int n = 1; n <= 5; ++n)
        if (control == PauseLage(n))
            return true;
    return false;
}

// Row n stands at top + pitch * (n - 1). With top 100 and pitch 14, row 3 is at y 128. The prompt
// and the paid box sit textDown lower than the two entries. Each control is bound to its slot n -
// 1 in lage, dauer and bezahlt.
void CSchichtzeitFelder::AddPauseRows(WindowDesc& d, const PauseLayout& at)
{
    for (int n = 1; n <= 5; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        const int y = at.top + at.pitch * (n - 1);
        const std::string no = std::to_string(n);
        d.Add(Ctl::Prompt("Pause " + no + ":").Id(PausePrompt(n)).At(at.promptX, y + at.textDown, at.promptWidth, 10));
        d.Add(Ctl::Entry("@T7B").Id(PauseLage(n)).Name("?PAUSELAGE_" + no).Use(UseVar(lage[i])).At(at.lageX, y, 40, at.height));
        d.Add(Ctl::Entry(at.minutesPicture).Id(PauseDauer(n)).Name("?PAUSEDAUER_" + no).Use(UseVar(dauer[i]))
                  .At(at.dauerX, y, at.dauerWidth, at.height));
        d.Add(Ctl::Check(" bezahlt").Id(PauseBezahlt(n)).Name("?PAUSEN_" + no + "_BEZAHLT").Use(UseVar(bezahlt[i]))
                  .At(at.bezahltX, y + at.textDown, 60, 10));
    }
}

// The paid and net times go through MinutesToClock, so Accept can tell an unchanged value from an
// edited one.
void CSchichtzeitFelder::Show(const CSchicht& work)
{
    beginn = work.StartTime();
    ende = work.EndTime();
    bezahltAz = MinutesToClock(work.PaidMinutes());
    reineAz = MinutesToClock(work.NetMinutes());
    for (int n = 1; n <= 5; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        lage[i] = work.PauseStart(n);
        dauer[i] = work.PauseMinutes(n);
        bezahlt[i] = work.PausePaid(n);
    }
}

bool CSchichtzeitFelder::Accept(CSchicht& work, int c, bool pass) const
{
    for (int n = 1; n <= 5; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        if (c == PauseLage(n)) {
            if (pass) {
                const PAUSE p = work.GetPause(n);
                // The test uses the break as the copy holds it, not the edited variable. Begin
                // 360, start 400 and 60 minutes against an end of 450 stops the pass on this
                // field.
                if (work.TERMIN.BEGINN + p.LAGE + p.DAUER > work.TERMIN.ENDE) {
                    ControlSelect(c);   // stops the pass: the break reaches past the end
                    return false;
                }
            }
            if (lage[i] != work.PauseStart(n))
                work.PauseStart(n, lage[i]);
        } else if (c == PauseDauer(n)) {
            const int32_t m = dauer[i];
            // Minutes are clamped to 0 .. 1440 before they are narrowed, so 1500 is stored as 1440
            // and -5 as 0.
            work.PauseMinutes(n, static_cast<uint16_t>(m < 0 ? 0 : m > 1440 ? 1440 : m));
        } else if (c == PauseBezahlt(n)) {
            // Any nonzero box value is stored as 1.
            work.PausePaid(n, static_cast<uint8_t>(bezahlt[i] != 0));
        }
    }
    // The working times of a shift that is not normal show 0, which would otherwise put its end
    // on its begin; the durations take "24:00" as 24 hours.
    if (c == C.beginn && beginn != work.StartTime())
        work.StartTime(beginn);
    else if (c == C.ende && ende != work.EndTime())
        work.EndTime(ende);
    else if (c == C.bezahltAz && bezahltAz != MinutesToClock(work.PaidMinutes()))
        work.PaidMinutes(TimeToMinutesLong(bezahltAz));
    else if (c == C.reineAz && reineAz != MinutesToClock(work.NetMinutes()))
        work.NetMinutes(TimeToMinutesLong(reineAz));
    return true;
}

// This applies only to a break's minutes control whose break has a start of 0 in the copy. True
// means the focus was moved to that break's start field.
bool CSchichtzeitFelder::StartFirst(const CSchicht& work, int control) const
{
    for (int n = 1; n <= 5; ++n)
        if (control == PauseDauer(n) && work.PauseStart(n) == 0) {
            ControlSelect(PauseLage(n));
            return true;
        }
    return false;
}
