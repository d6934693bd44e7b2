/*
 * Moves shift types, working-time plans and flex working times between a worksheet and CSV files
 * with no quoting, where both "," and ";" separate fields. Each export first checks, item by item,
 * that the lines it would write read back unchanged (Check*). It then builds one line per item
 * (SchichtLine, AZPLine, FlexLine), asks for a file name (AskFileName, which sets FILENAME and
 * EXPORT), and writes through WriteLines. WriteLines picks an encoding that decodes back to the
 * same lines and replaces the target file through ReplacingFile. Each import asks before
 * overwriting, then reads and decodes the file (AskAndRead). It parses the lines into staged data
 * and changes the worksheet only when the whole file was read without a fault. ImportAZP leaves
 * the short names it could not find in UNBEKANNT, which TellUnknown reports.
 */
#include "worksheets/exchange/CSVFile.h"
#include "platform/values/ReplacingFile.h"
#include "platform/values/PlainText.h"

#include "core/util/Utilities.h"
#include "platform/records/FileError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageShow.h"
#include "platform/values/Date.h"
#include "platform/values/Locale.h"
#include "platform/values/Picture.h"
#include "platform/values/Windows1252.h"
#include "plans/AZPData.h"
#include "plans/FlexAZ.h"
#include "plans/Schichttypen.h"

#include <cctype>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Indexed by kind minus one: ArtOfText returns the index plus one, and SchichtLine writes
// kArten[kind - 1].
const char* const kArten[4] = {"normal", "Freischicht", "Bereitschaft", "Rufbereitschaft"};
// Twelve weeks of seven days, the most days a plan file may have.
constexpr size_t kMaxDays = 84;
// A line carries at most this many characters; a file at most this many bytes and lines.
constexpr size_t kMaxLineLength = 4096;
// 64 MiB. ReadBytes checks it before and while reading, and FileBytes checks it before writing.
constexpr size_t kMaxBytes = size_t(64) * 1024 * 1024;
constexpr size_t kMaxLines = 100000;
// More shift types than any worksheet uses; the list is looked through by name and by time.
constexpr size_t kMaxSchichttypen = 1000;
// A shift type's name and short name as a file carries them.
constexpr size_t kNameLength = 30;
constexpr size_t kShortNameLength = 5;

// One picture shared by every time field read and written, so reading takes back what writing
// produced.
const Picture& TimePicture()
{
    static const Picture p("@T7");
    return p;
}
const Picture& DatePicture()
{
    static const Picture p("@D17");
    return p;
}

// The time of day of a minute stamp, as a clock value (hundredths since midnight plus 1).
std::string TimeText(uint32_t stamp)
{
    return FormatPicture(static_cast<long long>(stamp % 1440) * kClockPerMinute + 1, TimePicture());
}

// An end is written as its time of day ("00:00" at midnight), which reading puts back after the
// begin `from`. Only a whole day from midnight to midnight would come back without length from
// "00:00"; its end is written "24:00" (reading takes both).
std::string EndText(uint32_t stamp, uint32_t from)
{
    // With from = 0 and stamp = 1440 the end is written as 24:00. A 24-hour shift from 06:00 (from
    // 360, stamp 1800) is written as 06:00 and so reads back without length; CheckSchichttypen
    // catches that case.
    if (from % 1440 == 0 && stamp == from + 1440)
        return FormatPicture(static_cast<long long>(1440) * kClockPerMinute + 1, TimePicture());
    return TimeText(stamp);
}

// Message with an exclamation icon and only an OK button.
void Notice(const std::string& caption, const std::string& text)
{
    MessageRequest m;
    m.caption = caption;
    m.text = text;
    m.icon = MessageIcon::Exclamation;
    m.buttonBits = BUTTON_OK;
    MessageShow(m);
}

// True only when the user answers Yes, which is also the default button.
bool Ask(const std::string& caption, const std::string& text)
{
    MessageRequest m;
    m.caption = caption;
    m.text = text;
    m.icon = MessageIcon::Question;
    m.buttonBits = BUTTON_YES | BUTTON_NO;
    m.defaultButton = BUTTON_YES;
    return MessageShow(m) == BUTTON_YES;
}

// A time field: blank reads as 0 (midnight, an emptied break); a text the picture cannot read
// makes the file bad.
bool ReadTime(const std::string& field, int32_t& clock)
{
    // Empty fields and fields of blanks only read as 0; anything else must parse with the time
    // picture.
    if (Clip(field).empty() && field.find_first_not_of(' ') == std::string::npos) {
        clock = 0;
        return true;
    }
    const PictureInput in = ParsePicture(field, TimePicture());
    if (!in.ok)
        return false;
    clock = int32_t(in.Whole());
    return true;
}

std::optional<CSVFehler> Fault(long line, const std::string& what)
{
    return CSVFehler{line, what};
}

// The fields of a line, numbered from 1: a field the line does not have reads as empty.
struct Fields {
    std::vector<std::string> f;
    const std::string& operator()(size_t n) const
    {
        static const std::string empty;
        return n >= 1 && n <= f.size() ? f[n - 1] : empty;
    }
};

// Decides in DecodeLines whether a file is UTF-8 or Windows-1252. Lead bytes 0x80 to 0xC1 and
// above 0xF4 fail at once. A lead byte whose sequence runs past the end also fails: for example, a
// lone "\xC3" at the end has i + 1 >= size.
bool ValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t more = 0;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if ((c >> 4) == 0xE)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        if (i + more >= s.size() && more > 0)
            return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += more + 1;
    }
    return true;
}

// Control characters (C0 with the tab, DEL, and C1 as UTF-8) have no place in a line of text.
bool HasControl(std::string_view line)
{
    // Catches C0 bytes (tab included) and DEL as single bytes, and C1 characters by their UTF-8
    // form: 0xC2 followed by a byte below 0xA0, that is U+0080 to U+009F.
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) < 0xA0)
            return true;
    }
    return false;
}


// Records the current errno as the error of `path` and returns that error's text. Callers restore
// errno after close so the text names the failing open or read.
std::string ErrnoText(const std::string& path)
{
    const int code = SetError(ErrorOfErrno(errno), path);
    return ErrorTextFor(code);
}

// The kind text (trailing spaces removed, any letter case) as 1..4; 0 when it names none.
uint8_t ArtOfText(const std::string& text)
{
    // For example, "freischicht  " matches "Freischicht" and gives 2.
    const std::string wanted = LocaleUpper(Clip(text));
    for (uint8_t k = 0; k < 4; ++k)
        if (LocaleUpper(kArten[k]) == wanted)
            return uint8_t(k + 1);
    return 0;
}

// Five pairs of break start and end from field `first` on: start before end, pair by pair.
bool ReadPausen(const Fields& f, size_t first, CSchicht& s, long line, std::optional<CSVFehler>& fault)
{
    // Pause k takes its start from field first + 2(k-1) and its end from the field after. With
    // first = 6, pause 1 is fields 6 and 7 and pause 5 is fields 14 and 15. Missing fields read as
    // 0.
    for (int k = 1; k <= 5; ++k) {
        int32_t start = 0, end = 0;
        if (!ReadTime(f(first + size_t(2 * (k - 1))), start) || !ReadTime(f(first + size_t(2 * (k - 1)) + 1), end)) {
            fault = Fault(line, "Die Pausenzeiten von Pause " + std::to_string(k) + " sind keine Uhrzeiten.");
            return false;
        }
        s.PauseStart(k, start);
        s.PauseEnd(k, end);
    }
    return true;
}

// The short name as ReadAZP will find it: cut to `length` characters, then trimmed as ReadAZP
// trims each field.
std::string WrittenName(const std::string& name, size_t length)
{
    return Clip(Utf8Prefix(name, length));
}

// A shift type's names in its own line as they are: a blank at the end ("Früh ") is part of the
// name, and the import takes the field as it stands.
std::string KeptName(const std::string& name, size_t length)
{
    return std::string(Utf8Prefix(name, length));
}

// The format has no quoting: "," and ";" in a name split it when it is read back, and a control
// character makes the import refuse its line. Empty when the name is free of both, else the
// character as a message names it.
std::string ForbiddenIn(std::string_view name)
{
    // For a C1 character the second byte is its code point, so "\xC2\x85" is named as U+0085. For
    // a C0 byte or DEL the byte itself is the code.
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == ',')
            return "das Zeichen \",\" (Komma)";
        if (c == ';')
            return "das Zeichen \";\" (Semikolon)";
        if (c == '\t')
            return "einen Tabulator";
        if (c == '\r' || c == '\n')
            return "einen Zeilenumbruch";
        const unsigned code = c == 0xC2 && i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : c;
        if (c < 0x20 || c == 0x7F || (c == 0xC2 && code < 0xA0)) {
            char text[48];
            std::snprintf(text, sizeof text, "ein Steuerzeichen (U+%04X)", code);
            return text;
        }
    }
    return {};
}

// A name as a message shows it: control characters as spaces.
std::string Shown(const std::string& name)
{
    // Only single-byte controls are replaced; multi-byte characters stay as they are.
    std::string out = Clip(name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

std::string Schichttyp(const CSchicht& s)
{
    return "Der Schichttyp \"" + Shown(s.BEZEICHNUNG) + "\" (Kurzbezeichnung \"" + Shown(s.KURZBEZEICHNUNG) + "\")";
}

// "|" starts a new line in a message, so this always ends the message on a line of its own.
const char* const kNotExported = "|Die Exportdatei wurde nicht erstellt.";

// Why a name cannot go into a file as it is; empty when it can.
std::string NameFault(const CSchicht& s, const std::string& written, const char* which)
{
    // Commas and semicolons get one explanation, control characters another; a name with both is
    // reported by whichever comes first in it.
    const std::string what = ForbiddenIn(written);
    if (what.empty())
        return {};
    const bool separator = what.find("Komma") != std::string::npos || what.find("Semikolon") != std::string::npos;
    return Schichttyp(s) + " kann nicht exportiert werden: seine " + which + " enthält " + what + ".|" +
           (separator ? "Komma und Semikolon trennen in der CSV-Datei die Felder; beim Import käme der Schichttyp "
                        "verändert zurück."
                      : "Steuerzeichen nimmt eine CSV-Datei nicht auf; der Import würde die Datei ablehnen.") +
           " Bitte den Schichttyp umbenennen." + kNotExported;
}

// What a line carries of the times of a shift or entry: begin, end and the breaks that have a
// length, in order (a line writes them packed).
std::string Times(const TERMIN& t, const std::array<PAUSE, 5>& pausen)
{
    // A comparison key for the round-trip checks: raw BEGINN and ENDE, then LAGE+DAUER of each
    // pause that has a length. A shift from 360 to 840 with one 30-minute pause at 120 gives
    // "360-840 120+30". Pauses without length are left out, so packing on write does not count as
    // a change.
    std::string out = std::to_string(t.BEGINN) + "-" + std::to_string(t.ENDE);
    for (const PAUSE& p : pausen)
        if (p.DAUER != 0)
            out += " " + std::to_string(p.LAGE) + "+" + std::to_string(p.DAUER);
    return out;
}

const char* const kTimesLost =
    "Beginn, Ende und Pausen stehen in der CSV-Datei als Uhrzeiten; so geschrieben kämen diese Zeiten beim Import "
    "verändert zurück (etwa eine Dauer von 24 Stunden, die nicht um Mitternacht beginnt, oder eine Pause, die vor "
    "ihrem Beginn endet).";

// Pause LAGE is an offset from the shift's begin, so each pause's start is BEGINN + LAGE. Its end
// is written relative to the shift's begin. Pauses without length are skipped, so a pause in slot
// 3 comes back in slot 1 if slots 1 and 2 are empty.
void WritePausen(const CSchicht& s, std::string& line)
{
    for (const PAUSE& p : s.PAUSEN) {
        if (p.DAUER == 0)
            continue;
        const uint32_t start = s.TERMIN.BEGINN + p.LAGE;
        line += TimeText(start) + "," + EndText(start + p.DAUER, s.TERMIN.BEGINN) + ",";
    }
}

} // namespace

// ---- lines -----------------------------------------------------------------------------------------

std::vector<std::string> CCSVFile::SplitFields(const std::string& line)
{
    // "a,b," gives {"a","b"} and "a,," gives {"a",""}, because only one trailing empty field is
    // dropped. An empty line gives {""}.
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ';' || line[i] == ',') {
            out.emplace_back(line, start, i - start);
            start = i + 1;
        }
    }
    // The separator behind the last field opens no field of its own.
    if (!out.empty() && out.back().empty() && !line.empty() && (line.back() == ';' || line.back() == ','))
        out.pop_back();
    return out;
}

std::string CCSVFile::SchichtLine(const CSchicht& s)
{
    // A kind outside 1..4 is written as normal.
    const uint8_t art = s.ART >= 1 && s.ART <= 4 ? s.ART : ART_NORMAL;
    // The names as far as reading keeps them (30 and 5 characters, as the record stores them).
    std::string line = std::string(kArten[art - 1]) + "," + KeptName(s.BEZEICHNUNG, kNameLength) + "," +
                       KeptName(s.KURZBEZEICHNUNG, kShortNameLength) + ",";
    // StartTime() is already a clock value, while the end is a minute stamp and goes through
    // EndText. Every line ends with ",", which LooksLikeExport expects.
    line += FormatPicture(static_cast<long long>(s.StartTime()), TimePicture()) + ",";
    line += EndText(s.TERMIN.ENDE, s.TERMIN.BEGINN) + ",";
    WritePausen(s, line);
    return line;
}

std::string CCSVFile::AZPLine(const CAZPData& azp, uint32_t group)
{
    std::string line;
    // One field per day, each followed by ",". With seven days and shift "F" only on Monday, the
    // line is "F    ,,,,,,,". The padding blanks are trimmed again by ReadAZP.
    for (uint32_t d = 1; d <= azp.CountDays(); ++d) {
        if (const CSchicht* s = azp.GetCellSchicht(d, group)) {
            // The short name as its full five characters.
            std::string name(Utf8Prefix(s->KURZBEZEICHNUNG, kShortNameLength));
            name.append(kShortNameLength - std::min(kShortNameLength, Utf8Length(name)), ' ');
            line += name;
        }
        line += ",";
    }
    return line;
}

std::string CCSVFile::FlexLine(const QFLEXAZ& e)
{
    std::string line = FormatPicture(static_cast<long long>(e.DATUM), DatePicture()) + ",";
    // Fields are date, begin, end and kind number, then the pauses.
    line += TimeText(e.TERMIN.BEGINN) + "," + EndText(e.TERMIN.ENDE, e.TERMIN.BEGINN) + "," + std::to_string(int(e.ART)) + ",";
    // A temporary shift carries the entry's times so that WritePausen writes pauses the same way
    // as for shift types.
    CSchicht s;
    s.TERMIN = e.TERMIN;
    s.PAUSEN = e.PAUSEN;
    WritePausen(s, line);
    return line;
}

std::optional<CSVFehler> CCSVFile::ReadSchichttypen(const std::vector<std::string>& lines, std::vector<CSchicht>& out)
{
    // On a fault, `out` keeps the types read before the faulty line; the import drops them with
    // the rest of its staged data.
    out.clear();
    if (lines.empty())
        return Fault(0, "Die Datei ist leer.");
    // An unknown kind text keeps the kind of the line before (normal on the first line).
    uint8_t art = ART_NORMAL;
    if (lines.size() > kMaxSchichttypen)
        return Fault(long(kMaxSchichttypen + 1), "Die Datei enthält mehr als " + std::to_string(kMaxSchichttypen) +
                                                     " Schichttypen; mehr nimmt ein Arbeitsblatt nicht auf.");
    // Each line is one shift type and blank lines are not skipped, so a blank line fails with a
    // missing Bezeichnung.
    for (size_t i = 0; i < lines.size(); ++i) {
        const long n = long(i + 1);
        const Fields f{SplitFields(lines[i])};
        CSchicht s;
        s.Clear();
        if (const uint8_t found = ArtOfText(f(1)))
            art = found;
        s.ART = art;
        // Names as the project keeps them: blanks at the end are not stored, so they are not taken.
        s.BEZEICHNUNG = Clip(std::string(Utf8Prefix(f(2), kNameLength)));
        s.KURZBEZEICHNUNG = Clip(std::string(Utf8Prefix(f(3), kShortNameLength)));
        // A line cut short (or empty) is no shift type: nothing is made up for what it lacks.
        using Needed = std::pair<const std::string*, const char*>;
        // Checked on the trimmed names and on the raw begin and end fields, in this order; the
        // first empty one names the fault.
        for (const auto& [value, what] : {Needed{&s.BEZEICHNUNG, "die Bezeichnung"},
                                          Needed{&s.KURZBEZEICHNUNG, "die Kurzbezeichnung"},
                                          Needed{&f(4), "der Beginn"}, Needed{&f(5), "das Ende"}})
            if (Clip(*value).empty())
                return Fault(n, std::string("Dem Schichttyp fehlt ") + what + ".");
        int32_t begin = 0, end = 0;
        if (!ReadTime(f(4), begin) || !ReadTime(f(5), end))
            return Fault(n, "Beginn oder Ende ist keine Uhrzeit.");
        // Begin and end are set as clock values. Pauses follow from field 6 after the kind, both
        // names, begin and end.
        s.StartTime(begin);
        s.EndTime(end);
        std::optional<CSVFehler> fault;
        if (!ReadPausen(f, 6, s, n, fault))
            return fault;
        out.push_back(std::move(s));
    }
    return std::nullopt;
}

std::optional<CSVFehler> CCSVFile::ReadAZP(const std::vector<std::string>& lines, const CSchichttypen& types,
                                           uint16_t& weeks, std::vector<std::vector<uint32_t>>& groups,
                                           std::vector<CSVUnbekannt>* unknown)
{
    // The outputs are emptied first, so on a fault `unknown` holds only what was counted before
    // it.
    groups.clear();
    if (unknown)
        unknown->clear();
    if (lines.empty())
        return Fault(1, "Die Datei ist leer.");
    // The first line's separators give the weeks; a line without a final separator has one less.
    const std::string first = Clip(lines[0]);
    size_t count = 0;
    for (char c : first)
        count += c == ';' || c == ',';
    if (count % 7 == 6)
        ++count;
    if (count == 0 || count % 7 != 0)
        return Fault(1, "Die Anzahl der Tage ist kein Vielfaches von 7.");
    if (count > kMaxDays)
        return Fault(1, "Die Datei enthält mehr als 12 Wochen (84 Tage).");
    weeks = uint16_t(count / 7);
    // The group limit is checked against all lines; the fault points at the first line beyond it.
    if (lines.size() > kMaxGruppen)
        return Fault(long(kMaxGruppen + 1), "Die Datei enthält mehr als " + std::to_string(kMaxGruppen) +
                                                " Schichtgruppen; mehr fasst ein Arbeitszeitplan nicht.");
    // Short names are looked up once each.
    std::map<std::string, uint32_t> ids;
    std::map<std::string, size_t> unknownAt;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = SplitFields(line);
        // Days the line does not reach and fields beyond the first line's day count stay 0. A
        // blank line gives a group with no shifts.
        std::vector<uint32_t> cells(count, 0);
        for (size_t d = 0; d < count && d < f.size(); ++d) {
            const std::string name = Clip(f[d]);
            if (name.empty())
                continue;
            auto [at, fresh] = ids.try_emplace(name, 0);
            if (fresh)
                if (const CSchicht* s = types.FindByKurzbezeichnung(name))
                    at->second = s->SYSID;
            cells[d] = at->second;
            if (at->second == 0 && unknown) {
                // Named as the file first writes it; "x" and "X" are one name, as in the look-up.
                auto [u, first] = unknownAt.try_emplace(LocaleUpper(name), unknown->size());
                if (first)
                    unknown->push_back({name, 0});
                ++(*unknown)[u->second].ZELLEN;
            }
        }
        groups.push_back(std::move(cells));
    }
    return std::nullopt;
}

std::optional<CSVFehler> CCSVFile::ReadFlexAZ(const std::vector<std::string>& lines, CFlexAZ& out)
{
    // The staged list is filled only after every line has parsed, so a fault leaves `out` empty.
    out.Clear();
    // Collected first and added in date order: adding in file order would move the list for
    // every line of a file that is not sorted.
    std::vector<CFlexSchicht> read;
    read.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const long n = long(i + 1);
        // A line without any text is no entry.
        if (lines[i].find_first_not_of(" \t") == std::string::npos)
            continue;
        const Fields f{SplitFields(lines[i])};
        CFlexSchicht s;
        s.Clear();
        const std::string date = Clip(f(1));
        if (date.find_first_not_of(' ') == std::string::npos)
            return Fault(n, "Das Datum fehlt.");
        const PictureInput d = ParsePicture(date, DatePicture());
        // The date must parse with the date picture and also be a valid date.
        if (!d.ok || !DateValid(long(d.Whole())))
            return Fault(n, "\"" + date + "\" ist kein gültiges Datum.");
        s.DATUM = int32_t(d.Whole());
        int32_t begin = 0, end = 0;
        if (!ReadTime(f(2), begin) || !ReadTime(f(3), end))
            return Fault(n, "Beginn oder Ende ist keine Uhrzeit.");
        s.StartTime(begin);
        s.EndTime(end);
        // The kind as a byte, then held to 1..4.
        long long art = 0;
        const PictureInput a = ParsePicture(Clip(f(4)), "@N-6");
        if (a.ok)
            art = a.Whole();
        const uint8_t byte = uint8_t(art & 0xFF);
        s.ART = uint8_t(std::clamp<int>(byte, 1, 4));
        std::optional<CSVFehler> fault;
        // Pauses start at field 5, after date, begin, end and kind.
        if (!ReadPausen(f, 5, s, n, fault))
            return fault;
        read.push_back(std::move(s));
    }
    if (read.empty())
        return Fault(0, "Die Datei enthält keine Arbeitszeiten.");
    // Sorted by date, then begin. The sort is stable, so entries with the same date and begin keep
    // their file order.
    std::ranges::stable_sort(read, std::ranges::less{},
                             [](const CFlexSchicht& e) { return std::pair{e.DATUM, e.TERMIN.BEGINN}; });
    for (const CFlexSchicht& e : read)
        out.Add(e);
    return std::nullopt;
}

void CCSVFile::ReplaceSchichttypen(CSchichttypen& types, std::vector<CSchicht>& staged)
{
    // The loop runs from last to first, so when two existing types share a short name, the first
    // one's SYSID ends up in the map.
    std::map<std::string, uint32_t> known;
    for (long n = types.Count(); n >= 1; --n)
        if (const CSchicht* s = types.GetByIndex(n))
            known[LocaleUpper(Clip(s->KURZBEZEICHNUNG))] = s->SYSID;  // the first of a name wins
    // The old types are removed before any staged type is added.
    types.Clear();
    std::set<uint32_t> used;
    for (CSchicht& s : staged) {
        auto at = known.find(LocaleUpper(Clip(s.KURZBEZEICHNUNG)));
        // A staged type takes over the SYSID of the existing type with the same short name
        // (compared by trimmed upper-case form), but only once. For example, with "F" = 7 existing
        // and staged "f" then "F", the first keeps 7 and the second is added with a new SYSID.
        if (at != known.end() && used.insert(at->second).second) {
            s.SYSID = at->second;
            types.AddSchichtKeepId(s);
        } else {
            types.AddSchicht(s, false);
        }
    }
}

// ---- what an export could not bring back ----------------------------------------------------------

std::optional<std::string> CCSVFile::CheckSchichttypen(const CSchichttypen& types)
{
    // Returns the message for the first type that cannot go out, or nothing when all can.
    for (long n = 1; n <= types.Count(); ++n) {
        const CSchicht& s = *types.GetByIndex(n);
        // Checks the names as SchichtLine writes them, cut to 30 and 5 characters but not trimmed.
        for (const auto& [name, length, which] :
             {std::tuple{&s.BEZEICHNUNG, kNameLength, "Bezeichnung"},
              std::tuple{&s.KURZBEZEICHNUNG, kShortNameLength, "Kurzbezeichnung"}})
            if (std::string fault = NameFault(s, KeptName(*name, length), which); !fault.empty())
                return fault;
        // The line read back must give the same times.
        std::vector<CSchicht> back;
        // back[0] is read only after ReadSchichttypen succeeded, so one type is there.
        if (ReadSchichttypen({SchichtLine(s)}, back) ||
            Times(back[0].TERMIN, back[0].PAUSEN) != Times(s.TERMIN, s.PAUSEN))
            return Schichttyp(s) + " kann nicht exportiert werden.|" + kTimesLost +
                   " Bitte die Zeiten des Schichttyps prüfen." + kNotExported;
    }
    return std::nullopt;
}

std::optional<std::string> CCSVFile::CheckFlexAZ(const CFlexAZ& flex)
{
    for (long n = 1; n <= flex.Count(); ++n) {
        const QFLEXAZ& e = *flex.Entry(n);
        const std::string line = FlexLine(e);
        CFlexAZ back;
        // Besides the times, the date must come back and the single line must give exactly one
        // entry.
        if (ReadFlexAZ({line}, back) || back.Count() != 1 || back.Entry(1)->DATUM != e.DATUM ||
            Times(back.Entry(1)->TERMIN, back.Entry(1)->PAUSEN) != Times(e.TERMIN, e.PAUSEN))
            return "Der Eintrag vom " + FormatPicture(static_cast<long long>(e.DATUM), DatePicture()) + " (" +
                   TimeText(e.TERMIN.BEGINN) + " bis " + EndText(e.TERMIN.ENDE, e.TERMIN.BEGINN) +
                   ") kann nicht exportiert werden.|" + kTimesLost + " Bitte die Zeiten des Eintrags prüfen." +
                   kNotExported;
    }
    return std::nullopt;
}

std::optional<std::string> CCSVFile::CheckAZP(const CAZPData& azp)
{
    // A plan without a list of shift types has nothing to check.
    const CSchichttypen* types = azp.GetSchichttypen();
    if (!types)
        return std::nullopt;
    const std::string sameName = "Die CSV-Datei nennt den Schichttyp eines Tages nur mit seiner Kurzbezeichnung; ";
    // Each shift object is checked once, however many cells it fills.
    std::set<const CSchicht*> checked;
    for (uint32_t g = 1; g <= azp.CountGroups(); ++g)
        for (uint32_t d = 1; d <= azp.CountDays(); ++d) {
            const CSchicht* s = azp.GetCellSchicht(d, g);
            if (!s || !checked.insert(s).second)
                continue;
            // The file names the type as the import finds it again: by its short name.
            const std::string written = WrittenName(s->KURZBEZEICHNUNG, kShortNameLength);
            // Checked in this order: forbidden characters, an empty short name, length over 5,
            // then whether the name leads back to this very type.
            if (std::string fault = NameFault(*s, written, "Kurzbezeichnung"); !fault.empty())
                return fault;
            if (written.empty())
                return Schichttyp(*s) + " steht im Arbeitszeitplan, hat aber keine Kurzbezeichnung.|" + sameName +
                       "seine Tage kämen beim Import leer zurück. Bitte dem Schichttyp eine Kurzbezeichnung geben." +
                       kNotExported;
            if (Utf8Length(Clip(s->KURZBEZEICHNUNG)) > kShortNameLength)
                return Schichttyp(*s) + " kann nicht exportiert werden: seine Kurzbezeichnung ist länger als " +
                       std::to_string(kShortNameLength) + " Zeichen.|" + sameName + "sie fasst " +
                       std::to_string(kShortNameLength) + " Zeichen. Bitte die Kurzbezeichnung kürzen." + kNotExported;
            // If the look-up finds no type or a different one, the import would put another type
            // or nothing in these cells. With nothing found, the other type's name is shown as "".
            const CSchicht* found = types->FindByKurzbezeichnung(written);
            if (found != s)
                return "Die Schichttypen \"" + Shown(found ? found->BEZEICHNUNG : std::string()) + "\" und \"" +
                       Shown(s->BEZEICHNUNG) + "\" haben dieselbe Kurzbezeichnung \"" + Shown(written) + "\".|" +
                       sameName + "beim Import stünde an den Tagen von \"" + Shown(s->BEZEICHNUNG) +
                       "\" der andere Schichttyp. Bitte einem der beiden eine eigene Kurzbezeichnung geben." +
                       kNotExported;
        }
    return std::nullopt;
}

// ---- files ----------------------------------------------------------------------------------------

bool CCSVFile::ReadBytes(const std::string& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    // Builds the three-line message: what failed, why, and that nothing was read.
    const auto refuse = [&](const std::string& what, const std::string& why) {
        error = what + "|" + why + "|Die Importdatei wurde nicht eingelesen.";
        return false;
    };
    // Opened without waiting: a named pipe or a device must not hold the program until a writer
    // comes; anything but a regular file is refused before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse("Fehler beim Öffnen der Importdatei.", ErrnoText(path));
    // close may change errno, so errno is saved before close and put back for ErrnoText.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return refuse("Fehler beim Öffnen der Importdatei.", ErrnoText(path));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        SetError(ERR_ACCESS_DENIED, path);
        return refuse("Fehler beim Öffnen der Importdatei.",
                      std::string(S_ISDIR(st.st_mode) ? "\"" + path + "\" ist ein Ordner, keine Datei."
                                                      : "\"" + path + "\" ist keine gewöhnliche Datei (sondern z. B. "
                                                                      "eine benannte Pipe oder ein Gerät)."));
    }
    // Size check from fstat, before any read.
    if (st.st_size > off_t(kMaxBytes)) {
        ::close(fd);
        SetError(ERR_ACCESS_DENIED, path);
        return refuse("Die Importdatei ist zu groß.",
                      "Sie hat mehr als " + std::to_string(kMaxBytes / (1024 * 1024)) + " MB.");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bytes.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            bytes.clear();
            return refuse("Fehler beim Lesen der Importdatei.", ErrnoText(path));
        }
        if (got == 0)
            break;
        // The file may have grown since fstat, so the limit is checked again after each chunk.
        bytes.append(buffer, size_t(got));
        // A file that grows while it is read is cut at the limit and refused.
        if (bytes.size() > kMaxBytes) {
            ::close(fd);
            bytes.clear();
            SetError(ERR_ACCESS_DENIED, path);
            return refuse("Die Importdatei ist zu groß.",
                          "Sie hat mehr als " + std::to_string(kMaxBytes / (1024 * 1024)) + " MB.");
        }
    }
    ::close(fd);
    // A successful read clears any error left from before.
    SetError(ERR_NONE);
    return true;
}

std::optional<CSVFehler> CCSVFile::DecodeLines(const std::string& raw, std::vector<std::string>& lines)
{
    // Lines are not trimmed here; only one "\r" before each "\n" is removed.
    lines.clear();
    std::string_view bytes(raw);
    // A UTF-16 file is recognised only by its byte-order mark.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return Fault(0, "Die Datei ist in UTF-16 (Unicode) gespeichert. Diese Kodierung wird nicht unterstützt; "
                        "bitte die Datei als UTF-8 oder ANSI (Windows-1252) speichern.");
    // The UTF-8 mark is dropped; the rest is still tested, and taken as Windows-1252 if it is not
    // valid UTF-8.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string text = ValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
    size_t start = 0;
    while (start < text.size()) {
        // "a\r\nb" gives {"a","b"}, "a\r\n" gives only {"a"} because no line starts after the last
        // "\n", and an empty file gives no lines.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        const long n = long(lines.size() + 1);
        if (lines.size() >= kMaxLines)
            return Fault(n, "Die Datei hat mehr als " + std::to_string(kMaxLines) + " Zeilen.");
        const std::string_view line(text.data() + start, stop - start);
        // The NUL test comes before HasControl so that a NUL byte gets its own message about the
        // encoding.
        if (line.find('\0') != std::string_view::npos)
            return Fault(n, "Die Zeile enthält Nullzeichen: die Datei ist keine Textdatei oder in einer nicht "
                            "unterstützten Kodierung (z. B. UTF-16) gespeichert.");
        if (HasControl(line))
            return Fault(n, "Die Zeile enthält Steuerzeichen.");
        // The limit counts characters, not bytes.
        if (Utf8Length(line) > kMaxLineLength)
            return Fault(n, "Die Zeile ist länger als " + std::to_string(kMaxLineLength) + " Zeichen.");
        lines.emplace_back(line);
        start = end + 1;
    }
    return std::nullopt;
}

namespace {

// Whether the first bytes of a file are those of an export: lines of text, each ended by ",\r\n"
// (the last one may be cut short where the writer stopped).
bool LooksLikeExport(std::string_view head)
{
    // UTF-8 exports start with a byte-order mark, which is skipped here as in DecodeLines.
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    const auto text = [](std::string_view part) {
        return std::none_of(part.begin(), part.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    };
    bool line = false;
    size_t start = 0;
    for (size_t end; (end = head.find('\n', start)) != std::string_view::npos; start = end + 1) {
        // Every export line ends with "," and FileBytes adds "\r\n". Each complete line in `head`
        // must therefore end in ",\r\n" and contain no control characters; a line shorter than
        // ",\r" fails.
        if (end < start + 2 || head.substr(end - 2, 2) != ",\r" || !text(head.substr(start, end - 2 - start)))
            return false;
        line = true;
    }
    // The text after the last "\n" may stop anywhere, even inside ",\r".
    std::string_view rest = head.substr(start);
    if (rest.ends_with('\r'))
        rest.remove_suffix(1);
    // At least one complete line is needed, so an empty head or one without a newline does not
    // pass.
    return line && text(rest);
}

// The lines as a file: Windows-1252, unless that would not read back as the lines (a character
// Windows-1252 lacks, or bytes that read as UTF-8 and so as other characters); then UTF-8 with a
// byte-order mark, which reading takes as UTF-8. A file that neither reads back as written is
// not made: false with the reason.
bool FileBytes(const std::vector<std::string>& lines, std::string& bytes, std::string& reason)
{
    // Checks `bytes` as it stands when called: not over the size limit, and decoding back to
    // exactly `lines`.
    const auto readsBack = [&]() -> std::optional<CSVFehler> {
        if (bytes.size() > kMaxBytes)
            return Fault(0, "Sie hätte mehr als " + std::to_string(kMaxBytes / (1024 * 1024)) + " MB.");
        std::vector<std::string> back;
        if (auto fault = CCSVFile::DecodeLines(bytes, back))
            return fault;
        if (back != lines)
            return Fault(0, "Ihr Text käme beim Import verändert zurück.");
        return std::nullopt;
    };
    bytes.clear();
    for (const std::string& line : lines)
        bytes += Utf8ToCp1252(line) + "\r\n";
    // readsBack gives no fault, so the Windows-1252 bytes are kept. For example, "Früh" becomes
    // byte 0xFC, which is not UTF-8 and decodes back as Windows-1252.
    if (!readsBack())
        return true;
    // Windows-1252 did not come back. For example, "Ã¼" becomes 0xC3 0xBC, which is valid UTF-8
    // and would read as "ü". So the UTF-8 lines are written after a byte-order mark instead.
    bytes = "\xEF\xBB\xBF";
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    const auto fault = readsBack();
    if (!fault)
        return true;
    // The reason names the line when the fault has one.
    reason = "Die Exportdatei könnte nicht wieder eingelesen werden.|" +
             (fault->ZEILE > 0 ? "Zeile " + std::to_string(fault->ZEILE) + ": " : std::string()) + fault->TEXT;
    return false;
}

} // namespace

bool CCSVFile::WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string& error)
{
    std::string bytes, reason;
    // The bytes are built before anything is opened, so a text that would not read back leaves any
    // existing file untouched.
    if (!FileBytes(lines, bytes, reason)) {
        error = reason + "|Die Exportdatei wurde nicht erstellt.";
        return false;
    }
    // ReplacingFile reports errno values; each is put into errno so ErrnoText can describe it.
    auto fail = [&](const char* what, int code) {
        errno = code;
        error = std::string(what) + "|" + ErrnoText(path) + ": \"" + path + "\"|Die Exportdatei wurde nicht erstellt.";
        return false;
    };
    // LooksLikeExport is the check ReplacingFile applies to the first bytes of a file at `path`.
    ReplacingFile file(path, [](std::string_view head) { return LooksLikeExport(head); });
    if (const int e = file.Open(); e == ReplacingFile::kOpenFolder) {
        std::string resolved = path;
        ReplacingFile::Resolve(resolved);
        SetError(ERR_ACCESS_DENIED, path);
        error = "Fehler beim Erstellen der Exportdatei.|" + ReplacingFile::OpenFolderText(resolved) +
                "|Die Exportdatei wurde nicht erstellt.";
        return false;
    } else if (e != 0) {
        return fail("Fehler beim Erstellen der Exportdatei.", e);
    }
    // Commit runs only after the whole text was written.
    int e = file.Write(bytes);
    if (e == 0)
        e = file.Commit();
    if (e != 0)
        return fail("Fehler beim Schreiben der Exportdatei.", e);
    SetError(ERR_NONE);
    return true;
}

uint8_t CCSVFile::AskFileName(uint8_t kind, uint8_t exportFlag)
{
    const std::string title =
        std::string(kind == 1 ? "Schichttypen" : "Arbeitszeitplan") + (exportFlag ? " exportieren" : " importieren");
    std::string name;
    // The save dialog is used for exports and the open dialog for imports.
    unsigned flags = FILE_LONG_NAMES | (exportFlag ? FILE_SAVE : 0u);
    if (!FileDialog(title, name, "CSV-Datei |*.csv", flags))
        return 5;
    name = Clip(name);
    // A cancelled dialog and a blank name both return 5 and leave FILENAME and EXPORT as they
    // were.
    if (name.empty())
        return 5;
    // ".csv" is added unless the name already ends in .csv in any letter case: "plan" becomes
    // "plan.csv", while "PLAN.CSV" stays as it is.
    if (name.size() < 4 || LocaleUpper(name.substr(name.size() - 4)) != ".CSV")
        name += ".csv";
    FILENAME = name;
    EXPORT = exportFlag;
    return 0;
}

bool CCSVFile::Export(uint8_t kind, const std::vector<std::string>& lines)
{
    // Kind 1 titles the dialog for shift types; anything else titles it for the plan, which flex
    // exports also use.
    if (AskFileName(kind, 1) != 0)
        return false;
    std::string error;
    if (!WriteLines(FILENAME, lines, error)) {
        Notice("Fehler beim Export", error);
        return false;
    }
    return true;
}

namespace {
void FormatFault(const std::string& what, const CSVFehler& fault)
{
    std::string text = "Die gewählte Datei entspricht nicht dem erwarteten Format für " + what + ". |";
    // ZEILE 0 means a fault of the whole file, so no line is named.
    if (fault.ZEILE > 0)
        text += "Zeile " + std::to_string(fault.ZEILE) + ": ";
    text += fault.TEXT + "|Der Import kann daher nicht durchgeführt werden.";
    Notice("Dateiformat nicht kompatibel ", text);
}
} // namespace

bool CCSVFile::AskAndRead(uint8_t kind, const std::string& what, std::vector<std::string>& lines)
{
    if (AskFileName(kind, 0) != 0)
        return false;
    std::string error, bytes;
    if (!ReadBytes(FILENAME, bytes, error)) {
        Notice("Fehler beim Import", error);
        return false;
    }
    // Decoding faults get the same format message as parse faults.
    if (auto fault = DecodeLines(bytes, lines)) {
        FormatFault(what, *fault);
        return false;
    }
    return true;
}

// ---- the six transfers --------------------------------------------------------------------------------

bool CCSVFile::ExportSchichttypen(CSchichttypen& types)
{
    if (types.Count() == 0) {
        Notice("Exportdatei wurde nicht erstellt", "Es sind keine Schichttypen angelegt.");
        return false;
    }
    // Nothing is written if any type would not read back as it is.
    if (auto fault = CheckSchichttypen(types)) {
        Notice("Exportdatei wurde nicht erstellt", *fault);
        return false;
    }
    std::vector<std::string> lines;
    for (long n = 1; n <= types.Count(); ++n)
        lines.push_back(SchichtLine(*types.GetByIndex(n)));
    return Export(1, lines);
}

bool CCSVFile::ImportSchichttypen(CSchichttypen& types)
{
    // The question is asked only when types exist; "No" ends the import before the file dialog.
    if (types.Count() > 0 &&
        !Ask("bestehende Schichttypen werden überschrieben",
             "Im aktuellen Arbeitszeitblatt sind bereits Schichttypen angelegt. Diese Schichttypen werden durch die "
             "Schichttypen in der Importdatei überschrieben.|Soll der Import durchgeführt werden?"))
        return false;
    std::vector<std::string> lines;
    if (!AskAndRead(1, "Schichttypen", lines))
        return false;
    std::vector<CSchicht> staged;
    if (auto fault = ReadSchichttypen(lines, staged)) {
        FormatFault("Schichttypen", *fault);
        return false;
    }
    // Reached only after the whole file was read; any fault before this leaves the types as they
    // were.
    ReplaceSchichttypen(types, staged);
    return true;
}

bool CCSVFile::ExportAZP(CAZPData& azp)
{
    if (azp.CountGroups() == 0 || azp.CountDays() == 0) {
        Notice("Exportdatei wurde nicht erstellt", "Der Arbeitszeitplan enthält keine Schichteinträge.");
        return false;
    }
    if (auto fault = CheckAZP(azp)) {
        Notice("Exportdatei wurde nicht erstellt", *fault);
        return false;
    }
    std::vector<std::string> lines;
    for (uint32_t g = 1; g <= azp.CountGroups(); ++g)
        lines.push_back(AZPLine(azp, g));
    return Export(2, lines);
}

bool CCSVFile::ImportAZP(CAZPData& azp)
{
    // Cells are stored as SYSIDs found by short name, so without types every cell would stay
    // empty.
    CSchichttypen* types = azp.GetSchichttypen();
    if (!types || types->Count() == 0) {
        Notice("keine Schichttypen vorhanden",
               "Der aktuelle Arbeitszeitplan enthält keine Schichttypen. Der Import eines Arbeitszeitplanes setzt "
               "voraus, dass Schichttypen vorhanden sind.|Der Import kann daher nicht durchgeführt werden.");
        return false;
    }
    if (azp.CountGroups() > 0 &&
        !Ask("bestehende Schichtgruppen werden überschrieben",
             "Im aktuellen Arbeitszeitplan sind bereits Schichtgruppen angelegt. Diese Schichtgruppen werden durch die "
             "Schichtgruppen in der Importdatei überschrieben.|Soll der Import durchgeführt werden?"))
        return false;
    std::vector<std::string> lines;
    if (!AskAndRead(2, "Arbeitszeitpläne", lines))
        return false;
    uint16_t weeks = 0;
    std::vector<std::vector<uint32_t>> groups;
    // ReadAZP fills UNBEKANNT as it reads; on a fault it is cleared so that TellUnknown says
    // nothing about a file that was not taken.
    if (auto fault = ReadAZP(lines, *types, weeks, groups, &UNBEKANNT)) {
        UNBEKANNT.clear();
        FormatFault("Arbeitszeitpläne", *fault);
        return false;
    }
    // The plan is rebuilt from scratch: groups deleted, weeks and group count set, then every
    // cell. Cells whose short name was unknown are set to 0.
    azp.DeleteAllGroups();
    azp.SetBezugsrahmen(weeks);
    azp.SetGroupCount(uint32_t(groups.size()));
    for (uint32_t g = 1; g <= groups.size(); ++g)
        for (uint32_t d = 1; d <= groups[g - 1].size(); ++d)
            azp.SetCell(d, g, groups[g - 1][d - 1]);
    return true;
}

bool CCSVFile::ExportFlexAZ(CFlexAZ& flex)
{
    if (flex.Count() == 0) {
        Notice("Exportdatei wurde nicht erstellt", "Der Flex.-Arbeitszeitplan enthält keine Einträge.");
        return false;
    }
    if (auto fault = CheckFlexAZ(flex)) {
        Notice("Exportdatei wurde nicht erstellt", *fault);
        return false;
    }
    std::vector<std::string> lines;
    // Entries are numbered from 1, and each gives one line.
    lines.reserve(size_t(flex.Count()));
    for (long n = 1; n <= flex.Count(); ++n)
        lines.push_back(FlexLine(*flex.Entry(n)));
    return Export(2, lines);
}

bool CCSVFile::ImportFlexAZ(CFlexAZ& flex)
{
    if (flex.Count() > 0 &&
        !Ask("bestehende Einträge werden überschrieben",
             "Im aktuellen Flex.-Arbeitszeitplan sind bereits Einträge enthalten. Diese Einträge werden durch die "
             "Arbeitszeiten in der Importdatei überschrieben.|Soll der Import durchgeführt werden?"))
        return false;
    std::vector<std::string> lines;
    if (!AskAndRead(2, "Flex.-Arbeitszeiten", lines))
        return false;
    CFlexAZ staged;
    if (auto fault = ReadFlexAZ(lines, staged)) {
        FormatFault("Flex.-Arbeitszeiten", *fault);
        return false;
    }
    // The plan is replaced only after the whole file was read; CopyFrom takes the staged entries
    // already in date order.
    flex.CopyFrom(staged);
    return true;
}

// ---- what a plan import left empty ----------------------------------------------------------------

std::optional<std::string> CCSVFile::UnknownNotice(const std::vector<CSVUnbekannt>& unknown)
{
    if (unknown.empty())
        return std::nullopt;
    // A file may name any number of odd names: the first few are listed, each cut short.
    constexpr size_t kListed = 10, kNameShown = 20;
    const auto quoted = [](const std::string& name) {
        std::string shown(Utf8Prefix(Shown(name), kNameShown));
        if (Utf8Length(Shown(name)) > kNameShown)
            shown += "…";
        std::replace(shown.begin(), shown.end(), '|', ' ');  // "|" would start a new line
        return "\"" + shown + "\"";
    };
    const auto cells = [](long n) { return n == 1 ? std::string("1 Zelle") : std::to_string(n) + " Zellen"; };
    // The total counts the cells of every unknown name, including those not listed.
    long total = 0;
    for (const CSVUnbekannt& u : unknown)
        total += u.ZELLEN;
    std::string text = "Der Arbeitszeitplan wurde importiert.|";
    // A single unknown name is named without its cell count, since the total follows.
    if (unknown.size() == 1) {
        text += "Zur Kurzbezeichnung " + quoted(unknown[0].NAME) +
                " der Importdatei gibt es in diesem Arbeitszeitblatt keinen Schichttyp.|";
    } else {
        text += "Zu diesen Kurzbezeichnungen der Importdatei gibt es in diesem Arbeitszeitblatt keinen Schichttyp: ";
        for (size_t i = 0; i < unknown.size() && i < kListed; ++i)
            text += (i ? ", " : "") + quoted(unknown[i].NAME) + " (" + cells(unknown[i].ZELLEN) + ")";
        if (unknown.size() > kListed)
            text += " und " + std::to_string(unknown.size() - kListed) + " weitere";
        text += ".|";
    }
    text += total == 1 ? "Diese Zelle ist leer geblieben." : "Diese " + std::to_string(total) + " Zellen sind leer geblieben.";
    text += "|Legen Sie die fehlenden Schichttypen an und importieren Sie die Datei erneut, oder tragen Sie die "
            "Schichten von Hand ein.";
    return text;
}

void CCSVFile::TellUnknown() const
{
    // UNBEKANNT holds what the last ImportAZP left there; nothing is shown when it is empty.
    if (const auto text = UnknownNotice(UNBEKANNT))
        Notice("unbekannte Kurzbezeichnungen", *text);
}
