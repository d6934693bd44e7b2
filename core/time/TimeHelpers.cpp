/*
 * Turns between minute stamps, time spans, weekdays, clock values and typed or shown "hh:mm" text
 * for the rest of the program. Spans are compared by overlap and gap, optionally wrapping at a
 * period, and moved between days in whole-day steps. Typed times go through NumberCharacters,
 * which filters the characters, then ReadNumber, and then ParseTimeEntry, which shows a message
 * box when it had to convert the entry. Record identities come from the random source, with the
 * last one kept in shared atomic state.
 */
#include "core/time/TimeHelpers.h"

#include "platform/ui/MessageShow.h"
#include "platform/values/Random.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// The identity NewSysID handed out last, so the next draw can differ from it.
std::atomic<uint32_t> lastSysID{0};

// One pair of a typed time read as a decimal number; what does not read as one counts 0.
double ReadNumber(std::string_view s)
{
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of a typed time that can form a number, at most 10.
std::string NumberCharacters(const std::string& typed)
{
    std::string text = typed;
    // A leading '0' lets an entry such as ".5" or an empty one still read as a number.
    if (text.empty() || !(IsDigit(text[0]) || text[0] == ' '))
        text.insert(text.begin(), '0');

    std::string kept;
    bool point = false, exponent = false;
    // Digits, the first point and the first exponent with its sign are kept; any other character
    // is dropped.
    for (size_t i = 0; i < text.size() && kept.size() < 10; ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            kept += c;
        } else if (c == '.' && !point) {
            point = true;
            kept += c;
        } else if ((c == 'e' || c == 'E') && !exponent) {
            exponent = true;
            kept += c;
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-') && kept.size() < 10)
                kept += text[++i];
        }
    }
    return kept;
}

} // namespace

uint32_t NewSysID(uint32_t& id)
{
    uint32_t last = lastSysID.load();
    uint32_t drawn;
    do {
        drawn = RandomNext();
        if (drawn == last)
            ++drawn;          // may wrap to 0 and is drawn again then
    } while (drawn == 0);     // 0 marks an empty plan cell
    lastSysID.store(drawn);
    id = drawn;
    return drawn;
}

uint32_t IntervalDuration(const TERMIN& t)
{
    return t.ENDE > t.BEGINN ? t.ENDE - t.BEGINN : 0;
}


uint32_t MinuteStampWeek(uint32_t stamp) { return (MinuteStampDay(stamp) - 1) / 7 + 1; }

uint32_t IntervalDay(const TERMIN& t) { return MinuteStampDay(t.BEGINN); }

uint32_t IntervalWeek(const TERMIN& t) { return MinuteStampWeek(t.BEGINN); }

void MoveIntervalToDay(TERMIN& t, uint32_t day)
{
    if (day == 0)
        return;
    // The move is in whole days: BEGINN 3000 is on day 3, and moving it to day 1 shifts both ends
    // by -2880, giving 120.
    int64_t shift = (int64_t(day) - int64_t(MinuteStampDay(t.BEGINN))) * kMinutesPerDay;
    if (shift == 0 || int64_t(t.ENDE) + shift < 0)
        return;
    t.BEGINN = uint32_t(int64_t(t.BEGINN) + shift);
    t.ENDE = uint32_t(int64_t(t.ENDE) + shift);
}

uint32_t IntervalOverlap(const TERMIN& a, const TERMIN& b, TERMIN* out)
{
    uint32_t overlap = 0;
    uint32_t from = std::max(a.BEGINN, b.BEGINN);
    // The begin is set even when there is no overlap, so out then holds an empty span at the later
    // begin.
    if (a.ENDE > b.BEGINN && b.ENDE > a.BEGINN) {
        uint32_t to = std::min(a.ENDE, b.ENDE);
        overlap = to > from ? to - from : 0;
    }
    if (out)
        *out = TERMIN{from, from + overlap};
    return overlap;
}

uint32_t CyclicIntervalOverlap(const TERMIN& a, const TERMIN& b, uint32_t period)
{
    uint32_t overlap = IntervalOverlap(a, b);
    if (period == 0)
        return overlap;
    // Only an interval that runs past the period is folded. With period 10080, a = 10000..10200
    // folds to 0..120, which meets b = 0..100 for 100 minutes.
    if (a.ENDE > period && b.ENDE <= period)
        overlap += IntervalOverlap(TERMIN{0, a.ENDE % period}, b);
    else if (b.ENDE > period && a.ENDE <= period)
        overlap += IntervalOverlap(a, TERMIN{0, b.ENDE % period});
    return overlap;
}

uint32_t IntervalGap(const TERMIN& a, const TERMIN& b)
{
    if (b.BEGINN < a.BEGINN)
        return b.ENDE > a.BEGINN ? 0 : a.BEGINN - b.ENDE;
    return a.ENDE > b.BEGINN ? 0 : b.BEGINN - a.ENDE;
}

int32_t WeekdayOfDate(int32_t date)
{
    // Day 1 gives (1 + 6) % 7 = 0, which makes 1, Monday. A negative remainder is raised by 7.
    int64_t r = (int64_t(date) + 6) % 7;
    return int32_t(r < 0 ? r + 7 : r) + 1;
}

uint8_t WeekdayBit(int32_t date) { return uint8_t(BitOfDay(uint8_t(WeekdayOfDate(date)))); }

uint32_t BitOfDay(uint8_t n)
{
    return n >= 1 && n <= 32 ? uint32_t{1} << (n - 1) : 0;
}

std::string FormatTimeOfDay(int64_t minutes, bool endOfDay)
{
    int64_t v;
    // A negative value wraps into the day, so -60 shows as "23:00".
    if (minutes < 0)
        v = (minutes % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    else if (endOfDay)
        v = (minutes - 1) % kMinutesPerDay + 1;  // 0 stays 0: the remainder keeps the sign
    else
        v = minutes % kMinutesPerDay;
    if (v == kMinutesPerDay)
        return "24:00";
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", int(v / 60), int(v % 60));
    return text;
}

uint16_t ParseTimeEntry(const std::string& typed, bool endOfDay)
{
    std::string kept = NumberCharacters(typed);
    std::string_view k = kept;
    std::string_view hoursText, minutesText;
    // The length of the kept text decides the split: "8" is hours only, "830" is 8 h 30 min, and
    // "1745" is 17 h 45 min; characters after the fourth are ignored.
    switch (k.size()) {
    case 0: break;
    case 1:
    case 2: hoursText = k; break;
    case 3: hoursText = k.substr(0, 1); minutesText = k.substr(1, 2); break;
    default: hoursText = k.substr(0, 2); minutesText = k.substr(2, 2); break;
    }
    double hours = ReadNumber(hoursText);
    double minutes = ReadNumber(minutesText);

    int64_t h = int64_t(std::trunc(hours * 60));
    // For an end, "0030" gives 1440 + 30 = 1470. That is above 1440, so the user is told, and it
    // folds below to 30.
    if (endOfDay && h == 0)
        h = kMinutesPerDay;  // an end at hour 00 means hour 24
    int64_t total = int64_t(std::trunc(double(h) + minutes));

    std::string message;
    if (total > kMinutesPerDay)
        message = "Ihre Eingabe wird auf 24:00 Stunden umgerechnet.|";
    if (minutes > 59)
        message += "Der Minutenanteil Ihrer Eingabe (" + std::string(minutesText) +
                   ") wird auf die Stunden umgerechnet.";

    // A negative minute part (a typed exponent such as "0e-9") cannot go below midnight.
    total = std::max<int64_t>(total, 0);
    // With endOfDay, a total of 1440 stays 1440 and 0 stays 0, because the remainder of -1 is -1.
    // Without it, 1440 becomes 0.
    int64_t result = endOfDay ? (total - 1) % kMinutesPerDay + 1 : total % kMinutesPerDay;

    if (!message.empty()) {
        MessageRequest request;
        request.text = message;
        request.caption = "Eingabe wird umgerechnet";
        request.icon = MessageIcon::Exclamation;
        request.buttonBits = BUTTON_OK;
        MessageShow(request);
    }
    return uint16_t(result);
}

uint16_t ParseTimeEntryValue(const std::string& text, bool endOfDay)
{
    return ParseTimeEntry(text, endOfDay);
}

uint16_t TimeToMinutes(int32_t clock)
{
    return uint16_t(std::min<uint32_t>(TimeToMinutesLong(clock), UINT16_MAX));
}

uint32_t TimeToMinutesLong(int32_t clock)
{
    // Clock 1 (00:00) gives 0 and 8,640,001 gives 1440; no time (0) and negative values give 0.
    return clock > 0 ? uint32_t(clock / kClockPerMinute) : 0;
}

int32_t MinuteStampToTime(uint32_t stamp)
{
    // Only the time of day is kept: stamp 1500 is 60 minutes into its day, which gives 360,001.
    return int32_t(stamp % kMinutesPerDay) * kClockPerMinute + 1;
}
