// CSV exchange: the lines of the three formats, round trips of shift types, working-time plan and
// flex plan through real files, the files refused before anything changes, shift types that keep
// their identity by short name, the file name rules and a failed export.
#include "worksheets/exchange/CSVFile.h"

#include "tests/plans/PlanTestSupport.h"
#include "tests/platform/records/SmallDisk.h"
#include "core/util/Utilities.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/values/Date.h"
#include "platform/values/Windows1252.h"
#include "plans/AZPData.h"
#include "plans/FlexAZ.h"
#include "plans/Schichttypen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace plantest;

namespace {

// 1 January 2024 is a Monday; entry dates in these tests are given and printed as day offsets from
// it.
const int32_t kMonday = int32_t(DateFromParts(2024, 1, 1));

// Reads the whole file in binary mode, so CR LF and non-ASCII bytes arrive unchanged.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode writes the bytes as given; the temporary stream is closed at the end of the
// statement, before the file is used.
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// An end not after the begin is moved to the next day by adding `kDay`. For example, 1320 to 360
// (22:00 to 06:00) becomes {1320, 1800}, which is the form the readers produce.
CFlexSchicht Flex(int32_t date, uint32_t from, uint32_t to, uint8_t art = ART_NORMAL)
{
    CFlexSchicht s;
    s.Clear();
    s.DATUM = date;
    s.ART = art;
    s.TERMIN = {from, to > from ? to : to + kDay};
    return s;
}

// Every entry as "date begin-end kind | breaks".
std::vector<std::string> Entries(const CFlexAZ& flex)
{
    std::vector<std::string> out;
    for (long n = 1; n <= flex.Count(); ++n) {
        const QFLEXAZ& e = *flex.Entry(n);
        // The date is printed as days after `kMonday`, so `kMonday + 1` prints as "1".
        std::string t = std::to_string(e.DATUM - kMonday) + " " + std::to_string(e.TERMIN.BEGINN) + "-" +
                        std::to_string(e.TERMIN.ENDE) + " " + std::to_string(e.ART) + " |";
        // Unused break slots have no length and are skipped; a paid break gets a "b".
        for (const PAUSE& p : e.PAUSEN)
            if (p.DAUER)
                t += " " + std::to_string(p.LAGE) + "+" + std::to_string(p.DAUER) + (p.BEZAHLT ? "b" : "");
        out.push_back(t);
    }
    return out;
}

// A transfer run as thread 1 of a scripted user, who answers questions with `answer`, picks
// `path` in the file dialog (empty: cancels it) and confirms every notice. The captions of all
// messages shown are kept.
class CSVFileTest : public ::testing::Test {
protected:
    // Three shift types: F from 06:00 to 14:00 with a break, S from 14:00 to 22:00, and N from
    // 22:00 to 06:00. The plan looks cells up in this list, and the kept ids are used to build and
    // read cells.
    void SetUp() override
    {
        dir = store.dir + "/";
        early = Add(types, Shift("F", 360, 840, {240, 30, 0}));
        late = Add(types, Shift("S", 840, 1320));
        night = Add(types, Shift("N", 1320, 360));
        azp.SetSchichttypen(&types, 0);
    }

    // `answer` is given only to messages that offer a Yes button; every other message gets OK.
    bool Run(const std::function<bool(CCSVFile&)>& transfer, const std::string& path, int answer = BUTTON_YES)
    {
        captions.clear();
        texts.clear();
        bool result = false;
        HeadlessDriver driver;
        CCSVFile csv;
        driver.Start([&] { result = transfer(csv); });
        // Each round handles one pending message or file dialog, and the loop stops once neither
        // is waiting. The limit of 20 ends a transfer that keeps asking.
        for (int guard = 0; guard < 20; ++guard) {
            if (driver.HasMessage()) {
                const MessageRequest m = driver.Message();
                captions.push_back(m.caption);
                texts.push_back(m.text);
                driver.AnswerMessage((m.buttonBits & BUTTON_YES) ? answer : int(BUTTON_OK));
            } else if (driver.HasFileDialog()) {
                dialogTitle = driver.FileDialogRequest().title;
                if (path.empty())
                    driver.CancelFileDialog();
                else
                    driver.AnswerFileDialog(path);
            } else {
                break;
            }
        }
        // `WaitEnd` comes before `result` and `csv.FILENAME` are read, because the transfer runs
        // on the driver's thread and sets both there.
        driver.WaitEnd();
        chosen = csv.FILENAME;
        return result;
    }

    // One string per group, one short name per day, with "." for an empty cell; this is the form
    // the refusal checks compare before and after.
    std::vector<std::string> AZPRows()
    {
        std::vector<std::string> out;
        for (uint32_t g = 1; g <= azp.CountGroups(); ++g) {
            std::string row;
            for (uint32_t d = 1; d <= azp.CountDays(); ++d) {
                const CSchicht* s = azp.GetCellSchicht(d, g);
                row += s ? s->KURZBEZEICHNUNG : ".";
            }
            out.push_back(row);
        }
        return out;
    }

    // The weeks come from the first row's length: 7 letters give 1 week, 14 give 2. Letters other
    // than F, S and N set an empty cell (id 0).
    void PlanRows(const std::vector<std::string>& rows)
    {
        azp.SetBezugsrahmen(uint16_t(rows[0].size() / 7));
        azp.SetGroupCount(uint32_t(rows.size()));
        for (uint32_t g = 1; g <= rows.size(); ++g)
            for (uint32_t d = 1; d <= rows[g - 1].size(); ++d) {
                const char c = rows[g - 1][d - 1];
                azp.SetCell(d, g, c == 'F' ? early : c == 'S' ? late : c == 'N' ? night : 0);
            }
    }

    // `store` gives each test its own scratch directory, which `dir` names with a trailing slash.
    ProjectStore store;
    std::string dir;
    CSchichttypen types;
    CAZPData azp;
    CFlexAZ flex;
    uint32_t early = 0, late = 0, night = 0;
    // These hold only the messages from the latest `Run`, which clears them first.
    std::vector<std::string> captions, texts;
    std::string dialogTitle, chosen;
};

// ---- lines -----------------------------------------------------------------------------------------

TEST_F(CSVFileTest, LinesAreWrittenAsTheFormatsSay)
{
    // The break's position counts from the shift's begin: 360 + 240 = 600, so it is written as
    // 10:00 to 10:30.
    CSchicht frueh = Shift("F", 360, 840, {240, 30, 0});
    frueh.BEZEICHNUNG = "Früh";
    EXPECT_EQ(CCSVFile::SchichtLine(frueh), "normal,Früh,F,06:00,14:00,10:00,10:30,");

    // An end at midnight is its time of day, "00:00", and comes back on the next day; only a whole
    // day from midnight to midnight ends at "24:00", as "00:00" it would come back without length.
    struct MidnightCase {
        CSchicht shift;
        const char* line;
    };
    CSchicht spaet = Shift("S", 840, 1440);
    spaet.BEZEICHNUNG = "Spät";
    // The break starts at 1320 + 90 = 1410 (23:30) and ends at 1440, which is written "00:00".
    CSchicht nacht = Shift("N", 1320, 1800, {90, 30, 0});   // the break ends at midnight
    nacht.BEZEICHNUNG = "Nacht";
    CSchicht frei = Shift("X", 0, 1440, {}, ART_FREISCHICHT);
    frei.BEZEICHNUNG = "Frei";
    // The break runs from 1410 to 1440, and inside a whole day that end is written "24:00".
    CSchicht ganz = Shift("G", 0, 1440, {1410, 30, 0});      // a whole day whose break ends with it
    ganz.BEZEICHNUNG = "Ganz";
    for (const MidnightCase& c : {MidnightCase{spaet, "normal,Spät,S,14:00,00:00,"},
                                  MidnightCase{nacht, "normal,Nacht,N,22:00,06:00,23:30,00:00,"},
                                  MidnightCase{frei, "Freischicht,Frei,X,00:00,24:00,"},
                                  MidnightCase{ganz, "normal,Ganz,G,00:00,24:00,23:30,24:00,"}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CCSVFile::SchichtLine(c.shift), c.line);
        std::vector<CSchicht> back;
        // A false result means no fault was found; the times must read back to the very same
        // `TERMIN` and breaks.
        ASSERT_FALSE(CCSVFile::ReadSchichttypen({c.line}, back));
        EXPECT_EQ(back[0].TERMIN, c.shift.TERMIN);
        EXPECT_EQ(back[0].PAUSEN, c.shift.PAUSEN);
    }
    // "24:00" written by earlier versions reads as before.
    std::vector<CSchicht> old;
    // An end of "24:00" after 14:00 reads as 1440.
    ASSERT_FALSE(CCSVFile::ReadSchichttypen({"normal,Spät,S,14:00,24:00,"}, old));
    EXPECT_EQ(old[0].TERMIN, (TERMIN{840, 1440}));

    PlanRows({"FF.SSNN"});
    // Each short name is padded to five characters, an empty cell is an empty field, and the line
    // ends with a separator.
    EXPECT_EQ(CCSVFile::AZPLine(azp, 1), "F    ,F    ,,S    ,S    ,N    ,N    ,");

    // `kMonday + 2` is 03.01.2024. The break at 240 after 22:00 gives 02:00 to 02:30, and the kind
    // is written as its number.
    CFlexSchicht e = Flex(kMonday + 2, 1320, 360, ART_BEREITSCHAFT);
    e.PAUSEN[1] = {240, 30, 1};   // packed: the second break is written first
    CFlexAZ one;
    one.Add(e);
    EXPECT_EQ(CCSVFile::FlexLine(*one.Entry(1)), "03.01.2024,22:00,06:00,3,02:00,02:30,");
    CFlexAZ late;
    // An end at 1440 in a flex line is written "00:00".
    late.Add(Flex(kMonday, 960, 1440));
    EXPECT_EQ(CCSVFile::FlexLine(*late.Entry(1)), "01.01.2024,16:00,00:00,1,");
}

TEST_F(CSVFileTest, FieldsSplitAtSemicolonsAndCommasAlike)
{
    const std::vector<std::string> expected = {"F", "", "S", "N"};
    // A trailing separator adds no field, so "F;,S,N;" still gives four fields with an empty
    // second.
    for (const char* line : {"F,,S,N", "F;;S;N", "F;,S,N;", "F,;S;N,"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(CCSVFile::SplitFields(line), expected);
    }
}

TEST_F(CSVFileTest, ShiftTypeLinesTakeKindsNamesAndTimes)
{
    std::vector<CSchicht> read;
    // The lines cover a kind in capitals, a kind text that is not known, a name longer than thirty
    // characters and a short name longer than five.
    ASSERT_FALSE(CCSVFile::ReadSchichttypen(
        {"normal,Früh,F,06:00,14:00,10:00,10:30,", "FREISCHICHT;Frei;X;00:00;00:00", "unbekannt,Nacht,N,22:00,06:00,02:00,02:30",
         "Rufbereitschaft,Ein sehr langer Name mit mehr als dreißig Zeichen,ABCDEFG,08:00,16:00"},
        read));
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].BEZEICHNUNG, "Früh");
    EXPECT_EQ(read[0].TERMIN, (TERMIN{360, 840}));
    EXPECT_EQ(read[0].PAUSEN[0], (PAUSE{240, 30, 0}));
    EXPECT_EQ(read[1].ART, ART_FREISCHICHT);
    EXPECT_EQ(read[2].ART, ART_FREISCHICHT) << "an unknown kind text keeps the kind of the line before";
    // On reading, 22:00 to 06:00 gets its end on the next day (1800), and a break at 02:00 lies
    // 240 minutes after the begin.
    EXPECT_EQ(read[2].TERMIN, (TERMIN{1320, 1800}));
    EXPECT_EQ(read[2].PAUSEN[0], (PAUSE{240, 30, 0}));
    EXPECT_EQ(read[3].ART, ART_RUFBEREITSCHAFT);
    EXPECT_EQ(read[3].BEZEICHNUNG, "Ein sehr langer Name mit mehr") << "cut to 30 characters, as kept";
    EXPECT_EQ(read[3].KURZBEZEICHNUNG, "ABCDE");
}

TEST_F(CSVFileTest, FlexLinesClampTheKindAndPutAnEndAfterMidnightOnTheNextDay)
{
    struct Case {
        const char* kind;
        uint8_t art;
    };
    // Each pair is the kind field and the kind expected. Zero, an empty field, text and 256 all
    // give 1; 200 is held at 4.
    for (const Case& c : {Case{"0", 1}, Case{"", 1}, Case{"2", 2}, Case{"200", 4}, Case{"256", 1}, Case{"x", 1}}) {
        SCOPED_TRACE(c.kind);
        CFlexAZ out;
        ASSERT_FALSE(CCSVFile::ReadFlexAZ({std::string("03.01.2024;22:00;06:00;") + c.kind + ";02:00;02:30"}, out));
        ASSERT_EQ(out.Count(), 1);
        EXPECT_EQ(out.Entry(1)->ART, c.art);
        EXPECT_EQ(out.Entry(1)->TERMIN, (TERMIN{1320, 1800}));
        EXPECT_EQ(out.Entry(1)->PAUSEN[0], (PAUSE{240, 30, 0}));
    }
}

struct AZPCase {
    const char* name;
    std::vector<std::string> lines;
    // Expected weeks. The remaining fields are the expected group rows, and the unknown short
    // names in file order with their cell counts.
    int weeks;                       // 0: refused
    std::vector<std::string> rows;
    std::string unknown = "";        // the unknown short names with their cells: "Q 3, X 1"
};

TEST_F(CSVFileTest, ThePlansWeeksComeFromItsFirstLine)
{
    // The first line's field count sets the plan length: 7 fields give 1 week and 14 give 2.
    // Twelve fields are not whole weeks, and 91 fields are more than 84 days (12 weeks), so both
    // are refused. Lowercase names match their shift type, an unknown name is counted once per
    // cell, and fields past the last day are neither read nor counted.
    const std::vector<AZPCase> cases = {
        {"eine Woche mit abschließendem Trenner", {"F    ,F    ,,S    ,S    ,N    ,N    ,"}, 1, {"FF.SSNN"}},
        {"14 Felder ohne abschließenden Trenner", {"F,F,F,F,F,F,F,S,S,S,S,S,S,S"}, 2, {"FFFFFFFSSSSSSS"}},
        {"Semikolon und Komma gemischt", {"F;f,;S;s,N;n,"}, 1, {"FF.SSNN"}},
        {"unbekannte Kurzbezeichnung bleibt leer", {"F,Q,F,Q,F,Q,F,"}, 1, {"F.F.F.F"}, "Q 3"},
        {"unbekannte Namen in der Reihenfolge der Datei, x wie X, über den Plan hinaus nicht gezählt",
         {"X,f,Y ,X,F,F,F,", "x,,,,,,,Z,"}, 1, {".F..FFF", "......."}, "X 3, Y 1"},
        {"leere Folgezeile ist eine leere Gruppe", {"F,F,F,F,F,F,F,", "", "N,,,,,,,"}, 1, {"FFFFFFF", ".......", "N......"}},
        {"Felder über den Plan hinaus zählen nicht", {",,,,,,,", "F,F,F,F,F,F,F,S,S,"}, 1, {".......", "FFFFFFF"}},
        {"12 Felder", {"F,F,F,F,F,F,F,S,S,S,S,S"}, 0, {}},
        {"leere erste Zeile", {"", "F,F,F,F,F,F,F,"}, 0, {}},
        {"mehr als 84 Tage", {std::string(91, ',')}, 0, {}},
        {"leere Datei", {}, 0, {}},
    };
    for (const AZPCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t weeks = 0;
        std::vector<std::vector<uint32_t>> groups;
        std::vector<CSVUnbekannt> unknown;
        // The result holds a fault (with its `TEXT`) only when the file is refused; the unknown
        // names are passed out through the pointer.
        const auto fault = CCSVFile::ReadAZP(c.lines, types, weeks, groups, &unknown);
        if (c.weeks == 0) {
            EXPECT_TRUE(fault.has_value());
            continue;
        }
        std::string named;
        for (const CSVUnbekannt& u : unknown)
            named += (named.empty() ? "" : ", ") + u.NAME + " " + std::to_string(u.ZELLEN);
        EXPECT_EQ(named, c.unknown);
        ASSERT_FALSE(fault.has_value()) << fault->TEXT;
        EXPECT_EQ(weeks, c.weeks);
        std::vector<std::string> rows;
        for (const auto& g : groups) {
            std::string row;
            for (uint32_t id : g)
                row += id == early ? "F" : id == late ? "S" : id == night ? "N" : id == 0 ? "." : "?";
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows);
    }
}

// After a plan import the planner learns which short names found no shift type and how many
// cells stayed empty; a file full of odd names gives a notice of a few lines.
TEST(CSVUnknownNotice, NamesTheUnknownShortNamesAndTheEmptyCells)
{
    // Twelve names of one cell each: the notice names ten, counts the other two, and still counts
    // all twelve cells.
    std::vector<CSVUnbekannt> many;
    for (int i = 1; i <= 12; ++i)
        many.push_back({"Q" + std::to_string(i), 1});
    const struct {
        const char* name;
        std::vector<CSVUnbekannt> unknown;
        // `parts` are searched in order, each starting where the one before ended, so both text
        // and order are checked. "|" marks the line breaks the notice is expected to contain.
        std::vector<std::string> parts;  // in this order in the text
    } cases[] = {
        {"ein Name, eine Zelle", {{"X", 1}},
         {"Der Arbeitszeitplan wurde importiert.|", "Zur Kurzbezeichnung \"X\" der Importdatei gibt es in diesem "
          "Arbeitszeitblatt keinen Schichttyp.|", "Diese Zelle ist leer geblieben.|", "Legen Sie die fehlenden Schichttypen an"}},
        {"zwei Namen", {{"X", 3}, {"Y", 1}},
         {"Zu diesen Kurzbezeichnungen", "\"X\" (3 Zellen), \"Y\" (1 Zelle).|", "Diese 4 Zellen sind leer geblieben."}},
        {"zehn genannt, der Rest gezählt", many, {"\"Q10\" (1 Zelle) und 2 weitere.|", "Diese 12 Zellen"}},
        {"langer Name gekürzt, kein Zeilenwechsel im Namen", {{"abc|defghijklmnopqrstuvwxyz", 2}, {"Y", 1}},
         {"\"abc defghijklmnopqrs…\" (2 Zellen)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = CCSVFile::UnknownNotice(c.unknown);
        ASSERT_TRUE(text.has_value());
        size_t at = 0;
        for (const std::string& part : c.parts) {
            const size_t found = text->find(part, at);
            ASSERT_NE(found, std::string::npos) << part << "\nin: " << *text;
            at = found + part.size();
        }
        EXPECT_EQ(text->find("Q11"), std::string::npos);
        // Exactly three line breaks in every notice. A "|" inside a name is shown as a space, so
        // it adds none; a long name is cut to 20 characters plus "…".
        EXPECT_EQ(std::count(text->begin(), text->end(), '|'), 3) << *text;
    }
    // An empty list of unknown names gives no notice at all.
    EXPECT_FALSE(CCSVFile::UnknownNotice({}).has_value());
}

// ---- files -------------------------------------------------------------------------------------------

TEST_F(CSVFileTest, AllThreePartsComeBackFromTheirFiles)
{
    // Shift types.
    const std::string typesFile = dir + "typen.csv";
    // The name with an umlaut checks the encoding: in Windows-1252 "ü" is the single byte 0xFC.
    types.GetByIndex(1)->BEZEICHNUNG = "Früh";
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ExportSchichttypen(types); }, typesFile));
    EXPECT_EQ(dialogTitle, "Schichttypen exportieren");
    const std::string bytes = Bytes(typesFile);
    EXPECT_NE(bytes.find("normal,Fr\xFCh,F,06:00,14:00,10:00,10:30,\r\n"), std::string::npos)
        << "Windows-1252 with CR LF";
    CSchichttypen back;
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ImportSchichttypen(back); }, typesFile));
    // Importing into an empty list replaces nothing, so no question comes first.
    EXPECT_TRUE(captions.empty()) << "an empty list asks nothing";
    ASSERT_EQ(back.Count(), types.Count());
    for (long n = 1; n <= types.Count(); ++n) {
        EXPECT_EQ(back.GetByIndex(n)->BEZEICHNUNG, types.GetByIndex(n)->BEZEICHNUNG);
        EXPECT_EQ(back.GetByIndex(n)->TERMIN, types.GetByIndex(n)->TERMIN);
        EXPECT_EQ(back.GetByIndex(n)->PAUSEN, types.GetByIndex(n)->PAUSEN);
        // Each imported shift type is given a nonzero id.
        EXPECT_NE(back.GetByIndex(n)->SYSID, 0u);
    }

    // Working-time plan: two weeks, three groups.
    const std::string planFile = dir + "plan.csv";
    PlanRows({"FF.SSNNFFFFFFF", "..............", "NNNNNNN.S.S.S."});
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ExportAZP(azp); }, planFile));
    const std::vector<std::string> rows = AZPRows();
    CAZPData plan;
    plan.SetSchichttypen(&types, 0);
    // The receiving plan is set to one week; the file's 14 fields per line must widen it to two.
    plan.SetBezugsrahmen(1);
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ImportAZP(plan); }, planFile));
    EXPECT_EQ(plan.CountDays(), 14);
    // The imported cells are copied into `azp`, so that `AZPRows` (which reads `azp`) can compare
    // them with the rows exported.
    azp.DeleteAllGroups();
    azp.SetBezugsrahmen(2);
    azp.SetGroupCount(plan.CountGroups());
    for (uint32_t g = 1; g <= plan.CountGroups(); ++g)
        for (uint32_t d = 1; d <= 14; ++d)
            azp.SetCell(d, g, plan.GetCell(d, g));
    EXPECT_EQ(AZPRows(), rows);

    // Flex plan.
    const std::string flexFile = dir + "flex.csv";
    // Two breaks in one entry and a whole day (0 to 1440), all read back with the same times and
    // kinds.
    CFlexSchicht a = Flex(kMonday + 1, 1320, 360);
    a.PAUSEN[0] = {240, 30, 0};
    a.PAUSEN[1] = {300, 15, 0};
    flex.Add(a);
    flex.Add(Flex(kMonday, 480, 960, ART_FREISCHICHT));
    flex.Add(Flex(kMonday + 40, 0, 1440, ART_RUFBEREITSCHAFT));
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ExportFlexAZ(flex); }, flexFile));
    CFlexAZ flexBack;
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ImportFlexAZ(flexBack); }, flexFile));
    EXPECT_EQ(Entries(flexBack), Entries(flex));
}

TEST_F(CSVFileTest, TheFileIsReadAsUtf8OrWindows1252WithEitherLineEnd)
{
    // The same two shift types as Windows-1252 with CR LF, as UTF-8 with LF, and as UTF-8 with a
    // byte order mark and no line end after the last line.
    for (const std::string& bytes : {std::string("normal,Fr\xFCh,F,06:00,14:00\r\nnormal,Sp\xE4t,S,14:00,22:00\r\n"),
                                     std::string("normal,Früh,F,06:00,14:00\nnormal,Spät,S,14:00,22:00\n"),
                                     std::string("\xEF\xBB\xBFnormal,Früh,F,06:00,14:00\r\nnormal,Spät,S,14:00,22:00")}) {
        Write(dir + "in.csv", bytes);
        CSchichttypen read;
        ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ImportSchichttypen(read); }, dir + "in.csv"));
        ASSERT_EQ(read.Count(), 2);
        EXPECT_EQ(read.GetByIndex(1)->BEZEICHNUNG, "Früh");
        EXPECT_EQ(read.GetByIndex(2)->BEZEICHNUNG, "Spät");
    }
}

struct RefusedCase {
    const char* name;
    // The kind of import each case runs.
    int part;            // 1 shift types, 2 working-time plan, 3 flex plan
    std::string bytes;   // empty with missing: no file at all
    bool missing;
    const char* caption;
    // The line the message names is the first one past what the part accepts: 100001 for the flex
    // plan, 65536 for groups and 1001 for shift types.
    long line = 0;       // the line the message names (0: none checked)
};

// `count` copies of `line`, each ended by CR LF.
std::string Repeated(const std::string& line, size_t count)
{
    std::string out;
    // Each copy takes two more bytes for CR LF.
    out.reserve((line.size() + 2) * count);
    for (size_t n = 0; n < count; ++n)
        out += line + "\r\n";
    return out;
}

// ASCII as UTF-16LE: each byte followed by a zero byte, with FF FE in front when a byte order mark
// is wanted.
std::string Utf16LE(const std::string& ascii, bool bom)
{
    std::string out = bom ? "\xFF\xFE" : "";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST_F(CSVFileTest, ARefusedFileChangesNothingAndIsToldOnce)
{
    std::string binary;
    // 600 fixed bytes; because 131 is odd, n*131+7 modulo 256 runs through all 256 byte values
    // every 256 steps.
    for (int n = 0; n < 600; ++n)
        binary += char((n * 131 + 7) % 256);
    const std::vector<RefusedCase> cases = {
        {"Flex: Datum fehlt", 3, "01.01.2024,08:00,16:00,1,\r\n,09:00,17:00,1,\r\n", false, "Dateiformat nicht kompatibel ", 2},
        {"Flex: Datum unlesbar", 3, "31.02.2024,08:00,16:00,1,\r\n", false, "Dateiformat nicht kompatibel ", 1},
        {"Flex: Zeit unlesbar", 3, "01.01.2024,acht,16:00,1,\r\n", false, "Dateiformat nicht kompatibel ", 1},
        {"Flex: nur Leerzeilen", 3, "\r\n\r\n", false, "Dateiformat nicht kompatibel "},
        {"Flex: Datei fehlt", 3, "", true, "Fehler beim Import"},
        {"Flex: mehr als 100000 Zeilen", 3, Repeated("01.01.2024,08:00,16:00,1,", 100001), false,
         "Dateiformat nicht kompatibel ", 100001},
        {"Flex: Tabulator im Feld", 3, "01.01.2024,08:00,16:00,1,\r\n02.01.2024,\t08:00,16:00,1,\r\n", false,
         "Dateiformat nicht kompatibel ", 2},
        {"AZP: 12 Felder", 2, "F,F,F,F,F,F,F,S,S,S,S,S\r\n", false, "Dateiformat nicht kompatibel ", 1},
        {"AZP: mehr als 84 Tage", 2, std::string(98, ',') + "\r\n", false, "Dateiformat nicht kompatibel ", 1},
        {"AZP: leere Datei", 2, "", false, "Dateiformat nicht kompatibel "},
        {"AZP: UTF-16 mit BOM", 2, Utf16LE("F,F,F,F,F,F,F,\r\nS,S,S,S,S,S,S,\r\n", true), false,
         "Dateiformat nicht kompatibel "},
        {"AZP: UTF-16 ohne BOM", 2, Utf16LE("F,F,F,F,F,F,F,\r\n", false), false, "Dateiformat nicht kompatibel ", 1},
        {"AZP: 70000 Gruppen", 2, Repeated("F,S,N,,F,S,N,", 70000), false, "Dateiformat nicht kompatibel ", 65536},
        {"AZP: Zeile über 4096 Zeichen", 2, "F,F,F,F,F,F,F," + std::string(5000, ' ') + "\r\n", false,
         "Dateiformat nicht kompatibel ", 1},
        {"AZP: binäre Datei in einer Zeile", 2, binary, false, "Dateiformat nicht kompatibel ", 1},
        {"AZP: ein Ordner", 2, "", true, "Fehler beim Import"},
        {"Schichttypen: Pause unlesbar", 1, "normal,Früh,F,06:00,14:00,zehn,10:30\r\n", false,
         "Dateiformat nicht kompatibel ", 1},
        {"Schichttypen: Datei fehlt", 1, "", true, "Fehler beim Import"},
        // Lines without what a shift type needs: nothing is made up for them.
        {"Schichttypen: letzte Zeile nach dem Namen abgeschnitten", 1,
         "normal,Früh,F,06:00,14:00,\r\nnormal,Nachtschicht ", false, "Dateiformat nicht kompatibel ", 2},
        {"Schichttypen: Name aus einem Leerzeichen", 1, "normal, ,N,22:00,06:00,\r\n", false,
         "Dateiformat nicht kompatibel ", 1},
        {"Schichttypen: Kurzbezeichnung leer", 1, "normal,Früh,F,06:00,14:00,\r\nnormal,Nacht,,22:00,06:00,\r\n",
         false, "Dateiformat nicht kompatibel ", 2},
        {"Schichttypen: Ende fehlt", 1, "normal,Nacht,N,22:00\r\n", false, "Dateiformat nicht kompatibel ", 1},
        {"Schichttypen: Leerzeile dazwischen", 1, "normal,Früh,F,06:00,14:00,\r\n\r\nnormal,Spät,S,14:00,22:00,\r\n",
         false, "Dateiformat nicht kompatibel ", 2},
        {"Schichttypen: Nullzeichen im Namen", 1,
         std::string("normal,Früh,F,06:00,14:00,\r\nnormal,Sp\0t,S,14:00,22:00,\r\n", 53), false,
         "Dateiformat nicht kompatibel ", 2},
        {"Schichttypen: Steuerzeichen im Namen", 1, "normal,Fr\x01h,F,06:00,14:00,\r\n", false,
         "Dateiformat nicht kompatibel ", 1},
        {"Schichttypen: C1-Steuerzeichen (Windows-1252 undefiniert)", 1, "normal,Fr\x81h,F,06:00,14:00,\r\n", false,
         "Dateiformat nicht kompatibel ", 1},
        {"Schichttypen: binäre Datei in einer Zeile", 1, binary, false, "Dateiformat nicht kompatibel ", 1},
        {"Schichttypen: 70000 Zeilen", 1, Repeated("normal,Früh,F,06:00,14:00,", 70000), false,
         "Dateiformat nicht kompatibel ", 1001},
    };
    // A known state for every case: a one-week plan and one flex entry, compared again after each
    // refused import.
    PlanRows({"FS.NNNN"});
    flex.Add(Flex(kMonday, 480, 960));
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "bad.csv";
        // Clears whatever the previous case left at the path, whether a file or a folder.
        std::filesystem::remove_all(path);
        if (!c.missing)
            Write(path, c.bytes);
        else if (std::string(c.name).find("Ordner") != std::string::npos)
            std::filesystem::create_directory(path);
        const auto planBefore = AZPRows();
        const auto flexBefore = Entries(flex);
        const long typesBefore = types.Count();
        bool result = true;
        if (c.part == 1)
            result = Run([&](CCSVFile& f) { return f.ImportSchichttypen(types); }, path);
        else if (c.part == 2)
            result = Run([&](CCSVFile& f) { return f.ImportAZP(azp); }, path);
        else
            result = Run([&](CCSVFile& f) { return f.ImportFlexAZ(flex); }, path);
        EXPECT_FALSE(result);
        // The question first, then the one message.
        ASSERT_EQ(captions.size(), 2u);
        EXPECT_EQ(captions[1], c.caption);
        if (c.line > 0) {
            EXPECT_NE(texts[1].find("Zeile " + std::to_string(c.line) + ":"), std::string::npos) << texts[1];
        }
        EXPECT_EQ(AZPRows(), planBefore);
        EXPECT_EQ(azp.CountDays(), 7u);
        EXPECT_EQ(Entries(flex), flexBefore);
        EXPECT_EQ(types.Count(), typesBefore);
        // F is still the same entry in the list the plan uses, so the shift types were not
        // replaced.
        EXPECT_EQ(azp.GetSchichttypen()->FindBySysId(early), types.GetByIndex(1));
    }
    std::filesystem::remove_all(dir + "bad.csv");
}

// A named pipe, a folder or a device is refused at once: the import neither waits for a writer
// nor reads a stream without end. The import runs on a thread of its own; a pipe still blocking
// it after the time limit is released by opening its other end, and the case fails.
TEST_F(CSVFileTest, WhatIsNoRegularFileIsRefusedAtOnce)
{
    const std::string pipe = dir + "plan.csv";
    // A named pipe: opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "ordner.csv");
    PlanRows({"FS.NNNN"});
    const auto planBefore = AZPRows();
    for (const std::string& path : {pipe, dir + "ordner.csv", std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        std::promise<bool> done;
        std::future<bool> result = done.get_future();
        // `Run` runs on a thread of its own so the main thread can notice, through the future, an
        // import that blocks.
        std::thread user([&] { done.set_value(Run([&](CCSVFile& f) { return f.ImportAZP(azp); }, path)); });
        const bool inTime = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!inTime) {
            // Opening the pipe read-write without blocking gives a waiting reader its writer, so
            // the user thread can end and be joined.
            const int release = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
            if (release >= 0)
                ::close(release);
        }
        user.join();
        EXPECT_TRUE(inTime) << "the import waited";
        EXPECT_FALSE(result.get());
        ASSERT_EQ(captions.size(), 2u);
        EXPECT_EQ(captions[1], "Fehler beim Import");
        EXPECT_NE(texts[1].find("Die Importdatei wurde nicht eingelesen."), std::string::npos);
        EXPECT_EQ(AZPRows(), planBefore);
    }
}

TEST_F(CSVFileTest, ImportedShiftTypesKeepTheIdentityOfTheirShortName)
{
    // "f" has the same short name as F in other case, "Z" is new, and a second "F" follows the
    // first.
    Write(dir + "typen.csv", "normal,Früh neu,f,05:00,13:00,\r\nnormal,Zwischen,Z,10:00,18:00,\r\n"
                             "normal,Noch ein F,F,07:00,15:00,\r\n");
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ImportSchichttypen(types); }, dir + "typen.csv"));
    // The list is not empty, so one question comes first: existing shift types will be
    // overwritten.
    EXPECT_EQ(captions, std::vector<std::string>{"bestehende Schichttypen werden überschrieben"});
    ASSERT_EQ(types.Count(), 3);
    const CSchicht* f = types.FindBySysId(early);
    ASSERT_NE(f, nullptr) << "cells and demand rows of F still find their shift type";
    EXPECT_EQ(f->BEZEICHNUNG, "Früh neu");
    // 05:00 to 13:00 is 300 to 780 minutes.
    EXPECT_EQ(f->TERMIN, (TERMIN{300, 780}));
    EXPECT_EQ(types.FindBySysId(late), nullptr) << "S is no longer in the file";
    uint32_t others = 0;
    for (long n = 1; n <= types.Count(); ++n)
        if (types.GetByIndex(n)->SYSID != early)
            others += types.GetByIndex(n)->SYSID != 0 && types.GetByIndex(n)->SYSID != late;
    EXPECT_EQ(others, 2u) << "the new name and the second F get new ids";
}

TEST_F(CSVFileTest, QuestionsAndTheFileDialogCanStopAnImport)
{
    flex.Add(Flex(kMonday, 480, 960));
    Write(dir + "flex.csv", "02.01.2024,06:00,14:00,1,\r\n");
    // "Nein" to the question; then "Ja" and a cancelled file dialog.
    EXPECT_FALSE(Run([&](CCSVFile& c) { return c.ImportFlexAZ(flex); }, dir + "flex.csv", BUTTON_NO));
    EXPECT_FALSE(Run([&](CCSVFile& c) { return c.ImportFlexAZ(flex); }, ""));
    EXPECT_EQ(Entries(flex), std::vector<std::string>{"0 480-960 1 |"});
    // A name without ".csv" gets it; ".CSV" in any case is kept.
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ExportFlexAZ(flex); }, dir + "plan.txt"));
    // The chosen name is what `Run` read from `csv.FILENAME` after the export.
    EXPECT_EQ(chosen, dir + "plan.txt.csv");
    EXPECT_TRUE(std::filesystem::exists(dir + "plan.txt.csv"));
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ExportFlexAZ(flex); }, dir + "Plan.CSV"));
    EXPECT_EQ(chosen, dir + "Plan.CSV");
    EXPECT_EQ(dialogTitle, "Arbeitszeitplan exportieren");
}

TEST_F(CSVFileTest, EmptyPartsAreNotExportedAndAFailedExportLeavesNoFile)
{
    CSchichttypen none;
    CFlexAZ empty;
    CAZPData noGroups;
    // Each `Run` clears `captions`, so only the last refusal's caption is checked here; no call
    // may leave "x.csv" behind.
    EXPECT_FALSE(Run([&](CCSVFile& c) { return c.ExportSchichttypen(none); }, dir + "x.csv"));
    EXPECT_FALSE(Run([&](CCSVFile& c) { return c.ExportAZP(noGroups); }, dir + "x.csv"));
    EXPECT_FALSE(Run([&](CCSVFile& c) { return c.ExportFlexAZ(empty); }, dir + "x.csv"));
    EXPECT_EQ(captions, std::vector<std::string>{"Exportdatei wurde nicht erstellt"});
    EXPECT_FALSE(std::filesystem::exists(dir + "x.csv"));

    flex.Add(Flex(kMonday, 480, 960));
    // The folder "fehlt" does not exist, so the file cannot be written.
    EXPECT_FALSE(Run([&](CCSVFile& c) { return c.ExportFlexAZ(flex); }, dir + "fehlt/x.csv"));
    EXPECT_EQ(captions, std::vector<std::string>{"Fehler beim Export"});
    // A target that cannot be replaced: the temporary file goes again.
    std::filesystem::create_directories(dir + "ordner.csv/inhalt");
    EXPECT_FALSE(Run([&](CCSVFile& c) { return c.ExportFlexAZ(flex); }, dir + "ordner.csv"));
    EXPECT_EQ(captions, std::vector<std::string>{"Fehler beim Export"});
    size_t files = 0;
    // Counts regular files whose names contain "ordner", which would include a file written beside
    // the target under its name.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.is_regular_file() && entry.path().filename().string().find("ordner") != std::string::npos;
    EXPECT_EQ(files, 0u);
    // An export over an existing file replaces it whole.
    Write(dir + "alt.csv", std::string(10000, 'x'));
    ASSERT_TRUE(Run([&](CCSVFile& c) { return c.ExportFlexAZ(flex); }, dir + "alt.csv"));
    // The old 10000 bytes are gone entirely: the file holds the new line and nothing after it.
    EXPECT_EQ(Bytes(dir + "alt.csv"), "01.01.2024,08:00,16:00,1,\r\n");
}

// A full disk is named as such (not as an unknown failure of the file system), and the old file stays.
TEST_F(CSVFileTest, AnExportOntoAFullDiskSaysTheDiskIsFull)
{
    // A 64 KiB file system; the test is skipped where it cannot be mounted.
    SmallDisk disk(dir + "klein", 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no right to mount a small disk here";
    const std::string target = dir + "klein/x.csv";
    Write(target, "alt");
    // 400 entries, more than the disk has room for once `LeaveFree(0)` has filled it.
    for (int d = 0; d < 400; ++d)
        flex.Add(Flex(kMonday + d, 480, 960));
    disk.LeaveFree(0);
    EXPECT_FALSE(Run([&](CCSVFile& c) { return c.ExportFlexAZ(flex); }, target));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Der Datenträger ist voll"), std::string::npos) << texts[0];
    // The failed export leaves the old content in place.
    EXPECT_EQ(Bytes(target), "alt");
}

// ---- what an export writes comes back, or the export is refused -----------------------------------

// A name as the refusal shows it: control characters as spaces.
std::string ShownName(std::string name)
{
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return name;
}

struct NameCase {
    const char* name;
    std::string bezeichnung, kurz;
    // The text the refusal must contain for the shift-type export.
    const char* typesRefused;   // the character the shift-type export names; nullptr: it reads back
    const char* planRefused;    // the same for the working-time plan, whose file holds short names
    bool utf8;                  // the file is written in UTF-8 (else in Windows-1252)
};

TEST_F(CSVFileTest, NamesComeBackFromTheirFilesOrTheExportIsRefused)
{
    const std::vector<NameCase> cases = {
        {"Komma in der Bezeichnung", "Frühdienst, kurz", "FK", "\",\" (Komma)", nullptr, false},
        {"Semikolon in der Bezeichnung", "Spät; lang", "SL", "\";\" (Semikolon)", nullptr, false},
        {"Komma in der Kurzbezeichnung", "Spät 1", "S,1", "\",\" (Komma)", "\",\" (Komma)", false},
        {"Semikolon in der Kurzbezeichnung", "Spät 2", "S;2", "\";\" (Semikolon)", "\";\" (Semikolon)", false},
        {"Tabulator in der Bezeichnung", "Früh\tspät", "FS", "Tabulator", nullptr, false},
        {"Steuerzeichen in der Kurzbezeichnung", "Früh", "F\x01", "Steuerzeichen", "Steuerzeichen", false},
        {"Anführungszeichen", "Früh \"lang\"", "\"F\"", nullptr, nullptr, false},
        {"Umlaute", "Frühdienst Süd", "Ä", nullptr, nullptr, false},
        {"Eurozeichen", "Zulage 5 €", "€", nullptr, nullptr, false},
        {"Leerzeichen vorn", " Früh", " f", nullptr, nullptr, false},
        {"Leerzeichen hinten", "Früh ", "Fr ", nullptr, nullptr, false},
        // Their Windows-1252 bytes would read as UTF-8: "Ã¼" as "ü", a leading "ï»¿" as the mark.
        {"Windows-1252, das als UTF-8 gelesen würde", "Ã¼berstunden", "Ã¼", nullptr, nullptr, true},
        {"Bytefolgenmarke als Kurzbezeichnung", "Marke", "ï»¿", nullptr, nullptr, true},
        {"Zeichen, die Windows-1252 nicht hat", "Łódź → Kraków", "Ł", nullptr, nullptr, true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSchichttypen list;
        // Each case starts from F, S and N and adds the one odd shift type.
        list.CopyFrom(types);
        CSchicht odd = Shift(c.kurz, 300, 780);
        odd.BEZEICHNUNG = c.bezeichnung;
        const uint32_t oddId = Add(list, odd);
        CAZPData plan;
        plan.SetSchichttypen(&list, 0);
        plan.SetBezugsrahmen(1);
        plan.SetGroupCount(2);
        // Group 2 is group 1 reversed: its day d takes `row1[7 - d]`, so day 1 is empty and day 7
        // is the odd type.
        const uint32_t row1[7] = {oddId, early, 0, late, oddId, night, 0};
        for (uint32_t d = 1; d <= 7; ++d) {
            plan.SetCell(d, 1, row1[d - 1]);
            plan.SetCell(d, 2, row1[7 - d]);
        }

        // A refusal names the shift type and the character, and leaves no file.
        const auto refused = [&](const char* what, const std::string& file) {
            ASSERT_EQ(captions, std::vector<std::string>{"Exportdatei wurde nicht erstellt"});
            EXPECT_NE(texts[0].find("\"" + ShownName(c.bezeichnung) + "\""), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find(what), std::string::npos) << texts[0];
            EXPECT_FALSE(std::filesystem::exists(file));
        };
        const auto encoding = [&](const std::string& file) {
            const std::string bytes = Bytes(file);
            // Only a UTF-8 file begins with a byte order mark.
            EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), c.utf8);
            if (!c.utf8) {
                // A Windows-1252 file must hold the short name in Windows-1252 bytes.
                EXPECT_NE(bytes.find(Utf8ToCp1252(c.kurz)), std::string::npos) << "Windows-1252";
            }
        };

        // A file name per case index, so one case's file is never read by the next.
        const std::string typesFile = dir + "typen-" + std::to_string(&c - cases.data()) + ".csv";
        const bool typesWritten = Run([&](CCSVFile& f) { return f.ExportSchichttypen(list); }, typesFile);
        EXPECT_EQ(typesWritten, c.typesRefused == nullptr);
        if (!typesWritten) {
            refused(c.typesRefused, typesFile);
        } else {
            encoding(typesFile);
            CSchichttypen back;
            ASSERT_TRUE(Run([&](CCSVFile& f) { return f.ImportSchichttypen(back); }, typesFile));
            ASSERT_EQ(back.Count(), list.Count());
            // As the project keeps names: without blanks at the end.
            for (long n = 1; n <= list.Count(); ++n) {
                // `Clip` drops trailing blanks; leading blanks come back as written.
                EXPECT_EQ(back.GetByIndex(n)->BEZEICHNUNG, Clip(list.GetByIndex(n)->BEZEICHNUNG));
                EXPECT_EQ(back.GetByIndex(n)->KURZBEZEICHNUNG, Clip(list.GetByIndex(n)->KURZBEZEICHNUNG));
                EXPECT_EQ(back.GetByIndex(n)->TERMIN, list.GetByIndex(n)->TERMIN);
            }
        }

        const std::string planFile = dir + "plan-" + std::to_string(&c - cases.data()) + ".csv";
        const bool planWritten = Run([&](CCSVFile& f) { return f.ExportAZP(plan); }, planFile);
        // The plan file holds short names only, so characters in the long name alone do not refuse
        // the plan export.
        EXPECT_EQ(planWritten, c.planRefused == nullptr);
        if (!planWritten) {
            refused(c.planRefused, planFile);
        } else {
            encoding(planFile);
            CAZPData back;
            back.SetSchichttypen(&list, 0);
            ASSERT_TRUE(Run([&](CCSVFile& f) { return f.ImportAZP(back); }, planFile));
            ASSERT_EQ(back.CountGroups(), 2u);
            ASSERT_EQ(back.CountDays(), 7u);
            for (uint32_t g = 1; g <= 2; ++g)
                for (uint32_t d = 1; d <= 7; ++d)
                    EXPECT_EQ(back.GetCell(d, g), plan.GetCell(d, g)) << "day " << d << ", group " << g;
        }
    }
}

// The plan's file names a day's shift type by its short name only: a short name that would find
// another shift type (or none) when the file is read back refuses the export.
TEST_F(CSVFileTest, APlansShortNamesMustFindTheirShiftTypesAgain)
{
    struct Case {
        const char* name;
        std::string kurz;
        // A begin of 300 puts the type before F (360) in the list; 400 puts it after.
        uint32_t begin;     // by its begin the type stands before or after F (06:00) in the list
        bool withEarly;     // F is in the plan too
        const char* refused;   // a piece of the message; nullptr: written and read back
    };
    // The short-name lookup on import ignores case and takes the first type in list order. "f"
    // after F would therefore find F, and an "F" before F would take F's cells when F is in the
    // plan too. When only the earlier "F" is in the plan, it reads back as itself. "Früh1" is five
    // characters although it has six bytes in UTF-8.
    const std::vector<Case> cases = {
        {"dieselbe Kurzbezeichnung in anderer Schreibung", "f", 400, false, "dieselbe Kurzbezeichnung \"f\""},
        {"dieselbe Kurzbezeichnung, beide im Plan", "F", 300, true, "dieselbe Kurzbezeichnung \"F\""},
        {"dieselbe Kurzbezeichnung, nur die erste im Plan", "F", 300, false, nullptr},
        {"keine Kurzbezeichnung", "", 400, false, "keine Kurzbezeichnung"},
        {"nur Leerzeichen", "   ", 400, false, "keine Kurzbezeichnung"},
        {"länger als fünf Zeichen", "Früh12", 400, false, "länger als 5 Zeichen"},
        {"fünf Zeichen mit Umlaut", "Früh1", 400, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSchichttypen list;
        list.CopyFrom(types);
        CSchicht odd = Shift(c.kurz, c.begin, 900);
        odd.BEZEICHNUNG = "Sonder";
        const uint32_t oddId = Add(list, odd);
        CAZPData plan;
        plan.SetSchichttypen(&list, 0);
        plan.SetBezugsrahmen(1);
        plan.SetGroupCount(1);
        // Day 2 holds the odd type; day 4 holds F, or S when F is to stay out of the plan.
        plan.SetCell(2, 1, oddId);
        plan.SetCell(4, 1, c.withEarly ? early : late);
        const std::string file = dir + "plan.csv";
        // Removes the previous case's file, so a refused export is seen to leave no file.
        std::filesystem::remove(file);
        const bool written = Run([&](CCSVFile& f) { return f.ExportAZP(plan); }, file);
        EXPECT_EQ(written, c.refused == nullptr);
        if (!written) {
            ASSERT_EQ(captions, std::vector<std::string>{"Exportdatei wurde nicht erstellt"});
            EXPECT_NE(texts[0].find(c.refused), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find("\"Sonder\""), std::string::npos) << texts[0];
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        CAZPData back;
        back.SetSchichttypen(&list, 0);
        ASSERT_TRUE(Run([&](CCSVFile& f) { return f.ImportAZP(back); }, file));
        for (uint32_t d = 1; d <= 7; ++d)
            EXPECT_EQ(back.GetCell(d, 1), plan.GetCell(d, 1)) << "day " << d;
    }
}

// Times are written as times of day: those that would read back as others refuse the export too.
TEST_F(CSVFileTest, TimesThatWouldComeBackAsOthersRefuseTheExport)
{
    // A whole day from 00:43 (its duration set in the dialog) would come back without length.
    CSchicht day = Shift("T", 43, 43);
    day.BEZEICHNUNG = "Tag";
    // An end equal to the begin is taken as a whole day, so `kDay` is added.
    ASSERT_EQ(day.TERMIN, (TERMIN{43, 43 + kDay}));
    CSchichttypen list;
    list.CopyFrom(types);
    Add(list, day);
    EXPECT_FALSE(Run([&](CCSVFile& f) { return f.ExportSchichttypen(list); }, dir + "typen.csv"));
    ASSERT_EQ(captions, std::vector<std::string>{"Exportdatei wurde nicht erstellt"});
    EXPECT_NE(texts[0].find("Der Schichttyp \"Tag\""), std::string::npos) << texts[0];
    EXPECT_FALSE(std::filesystem::exists(dir + "typen.csv"));
    // From midnight it is written "24:00" and comes back.
    Add(types, Shift("G", 0, 0));
    EXPECT_TRUE(Run([&](CCSVFile& f) { return f.ExportSchichttypen(types); }, dir + "typen.csv"));

    // A break that ends before its start (as a damaged file gives one) has no times of day.
    CFlexSchicht broken = Flex(kMonday + 1, 1320, 360);
    broken.PAUSEN[0] = {300, 65476, 0};
    flex.Add(Flex(kMonday, 480, 960));
    flex.Add(broken);
    EXPECT_FALSE(Run([&](CCSVFile& f) { return f.ExportFlexAZ(flex); }, dir + "flex.csv"));
    ASSERT_EQ(captions, std::vector<std::string>{"Exportdatei wurde nicht erstellt"});
    // `kMonday + 1` is 02.01.2024; the message names the entry by its date and times.
    EXPECT_NE(texts[0].find("Der Eintrag vom 02.01.2024 (22:00 bis 06:00)"), std::string::npos) << texts[0];
    EXPECT_FALSE(std::filesystem::exists(dir + "flex.csv"));
}

// Exports killed with SIGKILL in the middle of writing (each child stops itself at its first
// write past 1 MB, so the kill always finds it mid-way) leave nothing beside the target and the
// target as it was. Files beside it that are not the program's stay, whatever their names.
TEST_F(CSVFileTest, KilledExportsLeaveNothingAndOtherFilesStay)
{
    const std::string target = dir + "plan.csv";
    // The target's content, which must be unchanged after every killed export.
    Write(target, "alt,\r\n");
    // The planner's copy of an earlier export, another program's file being written, another
    // target's file.
    Write(dir + ".plan.csv.backup", "F    ,\r\n");
    Write(dir + ".plan.csv.Lebt01", "F    ,\r\n");
    Write(dir + ".andere.csv.AbCd12", "F    ,\r\n");
    Write(dir + ".plan.csv.Leer02", "");
    // Two of the files are made an hour old, so they look left over from earlier; they must stay
    // all the same.
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir + ".plan.csv.Leer02").c_str(), hourAgo, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir + ".plan.csv.backup").c_str(), hourAgo, 0), 0);
    const auto hidden = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && name.find(".csv.") != std::string::npos)
                names.insert(name);
        }
        return names;
    };
    const std::set<std::string> others = hidden();

    // 20000 lines of 201 characters plus CR LF are about 4 MB, far past the 1 MiB limit.
    const std::vector<std::string> large(20000, std::string(200, 'F') + ",");   // about 4 MB
    for (int n = 0; n < 3; ++n) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(120);   // a child that cannot go on ends by itself
            struct sigaction stop {};
            // Writing past `RLIMIT_FSIZE` raises SIGXFSZ; the handler stops the child instead of
            // letting it end, so the parent finds it mid-write.
            stop.sa_handler = [](int) { ::kill(::getpid(), SIGSTOP); };
            ::sigaction(SIGXFSZ, &stop, nullptr);
            // 1 << 20 bytes (1 MiB) as both soft and hard limit.
            const rlimit limit{rlim_t(1) << 20, rlim_t(1) << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::string error;
            // `_exit` ends the child without running the handlers it inherited from the parent at
            // exit.
            CCSVFile::WriteLines(target, large, error);
            ::_exit(0);
        }
        int status = 0;
        // `WUNTRACED` lets `waitpid` report the child as stopped.
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the export ended before its kill";
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // After each kill the hidden ".csv." files are exactly those there before.
        EXPECT_EQ(hidden(), others);
    }
    EXPECT_EQ(Bytes(target), "alt,\r\n") << "the target is the old file";

    // A normal export afterwards writes the target and still leaves every other file as it was.
    PlanRows({"FF.SSNN"});
    ASSERT_TRUE(Run([&](CCSVFile& f) { return f.ExportAZP(azp); }, target));
    EXPECT_EQ(Bytes(target), "F    ,F    ,,S    ,S    ,N    ,N    ,\r\n");
    EXPECT_EQ(hidden(), others);
    for (const std::string& name : others)
        EXPECT_EQ(Bytes(dir + name), name.find("Leer") != std::string::npos ? "" : "F    ,\r\n") << name;
}

// An export onto a link writes the file the link names, as the printed plan does; the link stays.
// Another user's link in a folder everybody may write (sticky) is not followed into the
// planner's files: the export is refused and every file stays as it was.
TEST_F(CSVFileTest, AnExportOntoALinkWritesTheFileItNames)
{
    struct Case {
        const char* name;
        const char* linkTo;
        bool teamFolder;   // sticky, writable by all
        bool othersLink;   // the link belongs to "nobody"
        bool written;
    };
    const Case cases[] = {
        {"Verweis auf eine Datei", "echt.csv", false, false, true},
        {"Verweis auf eine Datei, die es noch nicht gibt", "neu.csv", false, false, true},
        {"eigener Verweis im Teamordner", "echt.csv", true, false, true},
        {"fremder Verweis im Teamordner", "Lebenslauf.txt", true, true, false},
    };
    PlanRows({"FF.SSNN"});
    const std::string exported = "F    ,F    ,,S    ,S    ,N    ,N    ,\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Giving the link to another user needs root, so this case runs only as root.
        if (c.othersLink && ::geteuid() != 0) continue;
        const std::string folder = dir + "verweis/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.teamFolder) {
            // 01777: writable by all, with the sticky bit set.
            ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        }
        Write(folder + "echt.csv", "alt,\r\n");
        Write(folder + "Lebenslauf.txt", "Lebenslauf\n");
        ASSERT_EQ(::symlink(c.linkTo, (folder + "plan.csv").c_str()), 0);
        if (c.othersLink) {
            // 65534 is the user and group the description above calls "nobody".
            ASSERT_EQ(::lchown((folder + "plan.csv").c_str(), 65534, 65534), 0);
        }

        EXPECT_EQ(Run([&](CCSVFile& f) { return f.ExportAZP(azp); }, folder + "plan.csv"), c.written);
        struct stat link {};
        ASSERT_EQ(::lstat((folder + "plan.csv").c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
        EXPECT_EQ(std::filesystem::read_symlink(folder + "plan.csv").string(), c.linkTo);
        EXPECT_EQ(Bytes(folder + c.linkTo), c.written ? exported : Bytes(folder + c.linkTo));
        if (!c.written) {
            EXPECT_EQ(Bytes(folder + "Lebenslauf.txt"), "Lebenslauf\n");
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find("plan.csv"), std::string::npos) << texts[0];
        }
        if (std::string(c.linkTo) != "echt.csv") {
            EXPECT_EQ(Bytes(folder + "echt.csv"), "alt,\r\n");
        }
        if (std::string(c.linkTo) != "Lebenslauf.txt") {
            EXPECT_EQ(Bytes(folder + "Lebenslauf.txt"), "Lebenslauf\n");
        }
        size_t count = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++count;
        // The link, "echt.csv" and "Lebenslauf.txt" make 3; a link to "neu.csv" adds the newly
        // written file.
        EXPECT_EQ(count, std::string(c.linkTo) == "neu.csv" ? 4u : 3u);
    }
    std::filesystem::remove_all(dir + "verweis");
}

} // namespace
