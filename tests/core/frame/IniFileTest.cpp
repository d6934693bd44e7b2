/*
 * Tests CIniFile, which keeps settings by section and key in a text file, with section and key
 * names matched without regard to case. Queues are stored as a count key plus numbered rows of
 * escaped, comma-joined fields, and a bookkeeping list under "[__Dont_Touch_Me__]" is read at
 * Setup and written back at Teardown. Further tests cover window geometry and files that are too
 * big or may not be replaced. Each test gets its own directory with the locale loaded and ini_ set
 * up on its varn4.ini, and most checks compare the exact file text, so the order of keys and
 * sections is part of what is tested.
 */
#include "core/frame/IniFile.h"

#include "platform/ui/MessageShow.h"
#include "platform/values/Locale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class IniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* data = std::getenv("VARN_DATA_DIR");
        ASSERT_NE(data, nullptr) << "VARN_DATA_DIR is not set";
        std::string error;
        ASSERT_TRUE(Locale::Load(std::string(data) + "/deutsch.env", &error)) << error;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep runs and tests from sharing a file; remove_all clears
        // anything left from an earlier run with the same name.
        dir_ = fs::temp_directory_path() / ("varn-inifile-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "varn4.ini").string();
        ini_.Setup(file_);
    }
    void TearDown() override
    {
        // Teardown comes first because it writes the bookkeeping section back; removing the
        // directory only afterwards leaves nothing behind.
        ini_.Teardown();
        fs::remove_all(dir_);
    }

    std::string Text() const
    {
        // Binary mode keeps "\n" as it is, so the exact-text comparisons hold on any platform.
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream truncates, so the file holds only the given text; tests call this after Setup and
    // expect the next read to see it, so reads are not served from what Setup loaded.
    void SetText(const std::string& text) const { std::ofstream(file_, std::ios::binary) << text; }

    fs::path dir_;
    std::string file_;
    CIniFile ini_;
};

// The three columns that IniFields binds by member pointer, in the order the pointers are given.
struct Row {
    std::string name;
    std::string note;
    long count = 0;
};

// Saving writes "Rows=3", then one "Rows_n" line per record, fields joined by commas. A comma
// inside a field is written as "°!°" and CR LF as "$$", so "a,b" becomes "a°!°b". Trailing blanks
// are dropped.
TEST_F(IniFileTest, QueueRowsSurviveCommasAndLineBreaks)
{
    Queue<Row> rows;
    QueueAdd(rows, Row{"a,b", "x\r\ny", 7});
    QueueAdd(rows, Row{"plain  ", "", 0});
    QueueAdd(rows, Row{"°!°", "1,2,3", -4});
    const auto out = IniFields(rows, &Row::name, &Row::note, &Row::count);
    ini_.SaveQueue("Test", "Rows", out);
    EXPECT_EQ(Text(), "[Test]\nRows=3\nRows_1=a°!°b,x$$y,7\nRows_2=plain,,0\nRows_3=°!°,1°!°2°!°3,-4\n");

    Queue<Row> back;
    QueueAdd(back, Row{"kept", "", 1});  // restoring appends
    auto in = IniFields(back, &Row::name, &Row::note, &Row::count);
    // Section and key are matched without regard to case, so "test"/"ROWS" finds what was saved as
    // "Test"/"Rows".
    ini_.RestoreQueue("test", "ROWS", in);
    ASSERT_EQ(QueueRecords(back), 4u);
    EXPECT_EQ(QueueGet(back, 1)->name, "kept");
    EXPECT_EQ(QueueGet(back, 2)->name, "a,b");
    EXPECT_EQ(QueueGet(back, 2)->note, "x\r\ny");
    EXPECT_EQ(QueueGet(back, 2)->count, 7);
    EXPECT_EQ(QueueGet(back, 3)->name, "plain");  // trailing blanks are not stored
    EXPECT_EQ(QueueGet(back, 3)->note, "");
    EXPECT_EQ(QueueGet(back, 4)->name, ",");       // a "°!°" of its own comes back as a comma
    EXPECT_EQ(QueueGet(back, 4)->note, "1,2,3");
    EXPECT_EQ(QueueGet(back, 4)->count, -4);
}

// Field numbers 0 and 1 both give the first field, and a number past the last field gives "". For
// a missing key, FetchRequiredField gives "---Unknown---" only for field 1. Escapes are undone, so
// "a°!°b" reads as "a,b".
TEST_F(IniFileTest, FetchingFieldsOfARow)
{
    SetText("[S]\nk=1,2\nl=a°!°b,x$$y\n");
    const struct {
        const char* key;
        int n;
        const char* field;
        const char* required;
    } cases[] = {
        {"k", 0, "1", "1"},   {"k", 1, "1", "1"},  {"k", 2, "2", "2"},
        {"k", 3, "", ""},     {"l", 1, "a,b", "a,b"}, {"l", 2, "x\r\ny", "x\r\ny"},
        {"missing", 1, "", "---Unknown---"}, {"missing", 2, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.n);
        EXPECT_EQ(ini_.FetchField("S", c.key, c.n), c.field);
        EXPECT_EQ(ini_.FetchRequiredField("S", c.key, c.n), c.required);
    }
}

// Restoring appends to the queue, so records from one call stay for the next.
TEST_F(IniFileTest, RestoringTrustsTheCountOnlyAsFarAsTheRowsGo)
{
    Queue<Row> rows;
    auto in = IniFields(rows, &Row::name, &Row::note);
    SetText("[S]\nR=abc\nR_1=x,y\n");
    ini_.RestoreQueue("S", "R", in);
    EXPECT_EQ(QueueRecords(rows), 0u);  // a count that is not a number is 0

    // Only rows the file holds are read: a gap is no row, nor is a row beyond the count.
    SetText("[S]\nR=5\nR_1=a,b\nR_2=c,d\nR_4=e,f\nR_6=g,h\n");
    // With "R=5" and rows 1, 2, 4 and 6, rows 1, 2 and 4 are read: row 3 is skipped as a gap and
    // row 6 lies past the count, giving three records.
    ini_.RestoreQueue("S", "R", in);
    ASSERT_EQ(QueueRecords(rows), 3u);
    EXPECT_EQ(QueueGet(rows, 2)->note, "d");
    EXPECT_EQ(QueueGet(rows, 3)->note, "f");

    QueueFree(rows);
    // The reader must follow the rows present, not count up to two billion; "r_2" is found
    // although written in lower case.
    SetText("[S]\nR=2000000000\nR_1=a,b\nr_2=c,d\n");
    ini_.RestoreQueue("S", "R", in);  // ends at once instead of running for ever
    EXPECT_EQ(QueueRecords(rows), 2u);
}

// Settings files whose bookkeeping list claims a row far away and holds only that one: start-up
// reads the one row, shut-down writes back one row, both at once. The second claims more rows
// than a 32-bit number holds.
TEST_F(IniFileTest, ABookkeepingListThatClaimsARowFarAwayReadsWhatIsThere)
{
    const char* data = std::getenv("VARN_DATA_DIR");
    // The damaged fixture lies beside the data directory; "data" stands in when the variable is
    // unset, and the ASSERT then reports a missing file.
    std::ifstream in(std::filesystem::path(data ? data : "data") / ".." / "tests" / "data" / "damaged" / "varn4.ini-stall");
    ASSERT_TRUE(in);
    const std::string fixtures[] = {
        std::string(std::istreambuf_iterator<char>(in), {}),
        "[__Dont_Touch_Me__]\nSectors=9999999999\nSectors_9999999999=x\n",
    };
    for (const std::string& text : fixtures) {
        SCOPED_TRACE(text);
        SetText(text);
        // A fresh object reads and writes the file once; both fixtures must finish within ten
        // seconds. The one row found comes back renumbered as "Sectors_1" with "Sectors=1".
        const auto start = std::chrono::steady_clock::now();
        CIniFile ini;
        ini.Setup(file_);
        ini.Teardown();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_NE(Text().find("Sectors=1\n"), std::string::npos);
        EXPECT_NE(Text().find("Sectors_1=x"), std::string::npos) << Text();
    }
}

// A row of 2000+2000 characters is written whole. A 6000-character field is cut to 4999 on save,
// and FetchField returns at most 999 characters of a field.
TEST_F(IniFileTest, LongRowsAreCutToTheLimits)
{
    Queue<Row> rows;
    QueueAdd(rows, Row{std::string(2000, 'a'), std::string(2000, 'b'), 12345});
    ini_.SaveQueue("S", "R", IniFields(rows, &Row::name, &Row::note, &Row::count));
    EXPECT_NE(Text().find("R_1=" + std::string(2000, 'a') + "," + std::string(2000, 'b') + ",12345\n"),
              std::string::npos);
    QueueFree(rows);
    QueueAdd(rows, Row{std::string(6000, 'c'), "", 0});
    ini_.SaveQueue("S", "R", IniFields(rows, &Row::name));
    EXPECT_NE(Text().find("R_1=" + std::string(4999, 'c') + "\n"), std::string::npos);
    EXPECT_EQ(ini_.FetchField("S", "R_1", 1), std::string(999, 'c'));
}

// Even an untouched file gets the bookkeeping section at Teardown, as "Sectors=0".
TEST_F(IniFileTest, BookkeepingIsWrittenAtTeardown)
{
    ini_.Teardown();
    EXPECT_EQ(Text(), "[__Dont_Touch_Me__]\nSectors=0\n");

    SetText("[__Dont_Touch_Me__]\nSectors=1\nSectors_1=Fam,Item,Typ\n");
    ini_.Setup(file_);
    // SECTORS is filled only between Setup and Teardown; afterwards it is null, and the third
    // field of a row is TYPE.
    ASSERT_EQ(QueueRecords(*ini_.SECTORS), 1u);
    EXPECT_EQ(QueueGet(*ini_.SECTORS, 1)->TYPE, "Typ");
    ini_.Teardown();
    EXPECT_EQ(Text(), "[__Dont_Touch_Me__]\nSectors=1\nSectors_1=Fam,Item,Typ\n");
    EXPECT_EQ(ini_.SECTORS, nullptr);
}

// ReadAndWriteBack returns the stored value or the default and writes the returned value back, so
// a fresh file gains the keys in the order they were read.
TEST_F(IniFileTest, SettingsReadWithDefaultAreWrittenBack)
{
    // A fresh file after the optimiser has read its parameters.
    EXPECT_EQ(ini_.ReadAndWriteBack("AZP Optimierungsalgorithmus", "Tabudauer", 10L), 10);
    EXPECT_EQ(ini_.ReadAndWriteBack("AZP Optimierungsalgorithmus", "Rückschritte", 40L), 40);
    EXPECT_EQ(ini_.ReadAndWriteBack("AZP Optimierungsalgorithmus", "Randomity", 3L), 3);
    EXPECT_EQ(Text(), "[AZP Optimierungsalgorithmus]\nTabudauer=10\nRückschritte=40\nRandomity=3\n");

    SetText("[AZP Optimierungsalgorithmus]\nTabudauer=15\nRÜCKSCHRITTE=viele\n");
    // The key "RÜCKSCHRITTE" matches "Rückschritte", so case is ignored beyond ASCII too. A stored
    // value that is not a number reads as 0, and the key is rewritten in the caller's spelling.
    EXPECT_EQ(ini_.ReadAndWriteBack("azp optimierungsalgorithmus", "Tabudauer", 10L), 15);
    EXPECT_EQ(ini_.ReadAndWriteBack("AZP Optimierungsalgorithmus", "Rückschritte", 40L), 0);  // not a number
    EXPECT_EQ(Text(), "[AZP Optimierungsalgorithmus]\nTabudauer=15\nRückschritte=0\n");
    EXPECT_EQ(ini_.ReadAndWriteBack("SBWizard", "Preserved-dt", "15"), "15");
    EXPECT_EQ(ini_.ReadOrEmpty("SBWizard", "Preserved-dt"), "15");
}

// ReadInto leaves the target as it was when the key is missing; a present value that is not a
// number sets an int target to 0.
TEST_F(IniFileTest, ReadVariants)
{
    SetText("[S]\ntext=Wert\nnum=12\n");
    EXPECT_EQ(ini_.ReadOrEmpty("S", "none"), "");
    EXPECT_EQ(ini_.ReadOrUnknown("S", "none"), "---Unknown---");
    EXPECT_EQ(ini_.ReadOrUnknown("s", "TEXT"), "Wert");
    std::string text = "vorher";
    ini_.ReadInto("S", "none", text);
    EXPECT_EQ(text, "vorher");
    ini_.ReadInto("S", "text", text);
    EXPECT_EQ(text, "Wert");
    long n = 99;
    ini_.ReadInto("S", "none", n);
    EXPECT_EQ(n, 99);
    ini_.ReadInto("S", "num", n);
    EXPECT_EQ(n, 12);
    int i = 5;
    ini_.ReadInto("S", "text", i);
    EXPECT_EQ(i, 0);
    ini_.WriteKey("S", "num", "13");
    EXPECT_EQ(ini_.ReadOrEmpty("S", "num"), "13");
}

// Storing writes Maximize, XPos, YPos, Height and Width in that order; restoring matches the
// section without regard to case.
TEST_F(IniFileTest, WindowGeometryIsStoredAndRestored)
{
    WindowGeometry normal{10, 20, 640, 480};
    ini_.StoreWindowGeometry(normal, "UpdateArbeitsblatt");
    EXPECT_EQ(Text(), "[UpdateArbeitsblatt]\nMaximize=No\nXPos=10\nYPos=20\nHeight=480\nWidth=640\n");

    WindowGeometry restored{1, 2, 3, 4, true};
    ASSERT_TRUE(ini_.RestoreWindowGeometry(restored, "updatearbeitsblatt"));
    EXPECT_FALSE(restored.maximized);
    EXPECT_EQ(restored.x, 10);
    EXPECT_EQ(restored.y, 20);
    EXPECT_EQ(restored.width, 640);
    EXPECT_EQ(restored.height, 480);

    // Closed maximised: only the flag; the old position stays in the file.
    WindowGeometry maximized = normal;
    maximized.maximized = true;
    maximized.x = 99;
    ini_.StoreWindowGeometry(maximized, "UpdateArbeitsblatt");
    EXPECT_EQ(Text(), "[UpdateArbeitsblatt]\nMaximize=Yes\nXPos=10\nYPos=20\nHeight=480\nWidth=640\n");
    WindowGeometry opened;
    // When the file says Maximize=Yes, restoring sets only the flag: x stays at the fresh object's
    // 0 although the file holds XPos=10.
    ASSERT_TRUE(ini_.RestoreWindowGeometry(opened, "UpdateArbeitsblatt"));
    EXPECT_TRUE(opened.maximized);
    EXPECT_EQ(opened.x, 0);

    // Closed iconised: nothing is written.
    WindowGeometry iconized = normal;
    iconized.iconized = true;
    iconized.x = 500;
    ini_.StoreWindowGeometry(iconized, "UpdateArbeitsblatt");
    EXPECT_EQ(Text(), "[UpdateArbeitsblatt]\nMaximize=Yes\nXPos=10\nYPos=20\nHeight=480\nWidth=640\n");
}

// A window that cannot be resized stores its position but not its size.
TEST_F(IniFileTest, GeometryRulesForFixedSizesAndGaps)
{
    WindowGeometry dialog{30, 40, 200, 100};
    dialog.resizable = false;
    ini_.StoreWindowGeometry(dialog, "UpdateFlexzeit");
    EXPECT_EQ(Text(), "[UpdateFlexzeit]\nMaximize=No\nXPos=30\nYPos=40\n");

    WindowGeometry untouched{7, 8, 9, 10};
    // Restoring returns false and changes nothing unless Maximize is exactly "Yes" or "No"; "yes"
    // does not count.
    EXPECT_FALSE(ini_.RestoreWindowGeometry(untouched, "Main"));  // no "Maximize": nothing restored
    EXPECT_EQ(untouched.x, 7);

    SetText("[Main]\nMaximize=yes\n[A]\nMaximize=No\n[B]\nMaximize=No\nXPos=5\nYPos=6\n");
    EXPECT_FALSE(ini_.RestoreWindowGeometry(untouched, "Main"));  // only "Yes" and "No" count
    ASSERT_TRUE(ini_.RestoreWindowGeometry(untouched, "A"));     // no position: only the flag
    EXPECT_EQ(untouched.x, 7);
    ASSERT_TRUE(ini_.RestoreWindowGeometry(untouched, "B"));
    EXPECT_EQ(untouched.x, 5);
    EXPECT_EQ(untouched.y, 6);
    EXPECT_EQ(untouched.width, 9);  // no stored size: the window keeps its own
    EXPECT_EQ(untouched.height, 10);
}

// When the directory does not exist, reads give their defaults and writes are lost, and Teardown
// creates no directories. An object never set up also answers with defaults.
TEST_F(IniFileTest, MissingOrUnwritableFileGivesDefaults)
{
    CIniFile ini;
    ini.Setup((dir_ / "no" / "such" / "dir" / "varn4.ini").string());
    EXPECT_EQ(ini.ReadValue("S", "k", "dflt"), "dflt");
    ini.WriteValue("S", "k", "v");  // lost without a message
    EXPECT_EQ(ini.ReadValue("S", "k", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadAndWriteBack("S", "n", 3L), 3);
    ini.Teardown();
    EXPECT_FALSE(fs::exists(dir_ / "no"));

    CIniFile unset;  // before set-up
    EXPECT_EQ(unset.ReadValue("S", "k", "d"), "d");
    unset.WriteValue("S", "k", "v");
}

TEST_F(IniFileTest, GlobalObjectWorksLikeAnyOther)
{
    GlobalIni.Setup(file_);
    GlobalIni.WriteKey("Kriteriengewichtung", "Kriterium 3", "2");
    EXPECT_EQ(GlobalIni.ReadOrEmpty("KRITERIENGEWICHTUNG", "kriterium 3"), "2");
    GlobalIni.Teardown();
    // find is used because the file also holds the section written just before.
    EXPECT_NE(Text().find("[__Dont_Touch_Me__]\nSectors=0\n"), std::string::npos);
}

} // namespace

namespace {

// A bookkeeping list of many rows (half a megabyte) is read whole at start-up and written whole at
// shut-down, each in one pass over the file; a settings file of 40 MB (a million remembered rows)
// is set aside with a message, and the program goes on with its defaults in a fresh file. A start
// that would read the file once per row runs into the alarm instead of hanging the test run.
TEST_F(IniFileTest, AHugeSettingsFileIsSetAsideAndABigOneIsReadInOnePass)
{
    std::vector<MessageRequest> messages;
    // Every message is recorded and given its default answer, so nothing waits for input.
    SetMessageHook([&](const MessageRequest& r) {
        messages.push_back(r);
        return MessageDefaultAnswer(r);
    });
    // Builds a bookkeeping section of n rows in the form Setup reads.
    const auto rows = [](long n) {
        std::string text = "[__Dont_Touch_Me__]\nSectors=" + std::to_string(n) + "\n";
        for (long i = 1; i <= n; ++i)
            text += "Sectors_" + std::to_string(i) + "=Fenster" + std::to_string(i) + ",Eintrag,Typ\n";
        return text;
    };
    ::alarm(300);
    SetText(rows(20000));
    {
        CIniFile ini;
        ini.Setup(file_);
        ASSERT_EQ(QueueRecords(*ini.SECTORS), 20000u);
        EXPECT_EQ(QueueGet(*ini.SECTORS, 20000)->FAMILY, "Fenster20000");
        ini.Teardown();
    }
    // Twenty thousand rows go back byte for byte, with no message.
    EXPECT_EQ(Text(), rows(20000));
    EXPECT_TRUE(messages.empty());

    std::string huge = rows(1000000);
    // Padding with comment lines up to 40 << 20 = 41,943,040 bytes.
    while (huge.size() < 40u << 20)
        huge += "; Kommentar, der die Datei auf 40 MB bringt\n";
    SetText(huge);
    {
        CIniFile ini;
        ini.Setup(file_);
        // The oversized file is not read. It is renamed to "varn4.ini.zu-gross" with its full
        // size, one message says so, and Teardown starts a fresh file holding only the new value
        // and the bookkeeping section, with a blank line between sections.
        EXPECT_EQ(QueueRecords(*ini.SECTORS), 0u);
        EXPECT_EQ(ini.ReadValue("Main", "Maximize", "No"), "No");
        ini.WriteValue("Main", "Maximize", "Yes");
        ini.Teardown();
    }
    ::alarm(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Einstellungsdatei zu groß");
    EXPECT_NE(messages[0].text.find("varn4.ini.zu-gross"), std::string::npos) << messages[0].text;
    EXPECT_EQ(fs::file_size(file_ + ".zu-gross"), huge.size());
    EXPECT_EQ(Text(), "[Main]\nMaximize=Yes\n\n[__Dont_Touch_Me__]\nSectors=0\n");
    SetMessageHook({});
}

// A settings file the planner may not replace - another user's, or marked read-only, in a
// folder the planner may write or one with the sticky bit - is read and never written: after
// the session it is byte for byte, owner and rights as it was, and the planner was told once.
// A file set aside for its size never replaces one set aside before.
TEST_F(IniFileTest, AFileThePlannerMayNotReplaceIsReadAndLeftAlone)
{
    struct Case {
        const char* name;
        mode_t folder, mode;
        bool otherUser, huge;
        const char* told;   // a piece of the one message
    };
    const Case cases[] = {
        {"fremd, nur lesbar, Ordner für alle", 0777, 0444, true, false, "gehört einer anderen Person"},
        {"fremd, beschreibbar, Teamordner", 01777, 0666, true, false, "gehört einer anderen Person"},
        {"eigene, schreibgeschützt", 0755, 0444, false, false, "ist schreibgeschützt"},
        {"fremd und zu groß", 0777, 0644, true, true, "die Datei bleibt unverändert"},
    };
    std::vector<MessageRequest> messages;
    SetMessageHook([&](const MessageRequest& r) {
        messages.push_back(r);
        return MessageDefaultAnswer(r);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Giving a file to another owner needs root, so those cases run only as root.
        if (c.otherUser && ::geteuid() != 0) continue;
        messages.clear();
        const fs::path folder = dir_ / "fall";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
        const std::string file = (folder / "varn4.ini").string();
        std::string text = "[Main]\nMaximize=Yes\n";
        while (c.huge && text.size() <= CIniFile::kIniSizeLimit) text += "; Kommentar\n";
        std::ofstream(file, std::ios::binary) << text;
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (c.otherUser) {
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
        // Inode, owner and mode are compared before and after: the file must be neither rewritten
        // nor replaced by a new one.
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        {
            CIniFile ini;
            ini.Setup(file);
            // A huge file is not read, so the default "No" is returned.
            EXPECT_EQ(ini.ReadValue("Main", "Maximize", "No"), c.huge ? "No" : "Yes");
            ini.WriteValue("Main", "Maximize", "No");
            ini.WriteValue("Main", "XPos", "10");
            ini.Teardown();
        }
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // Exactly one file in the folder: no set-aside copy and no temporary file are left.
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++files;
        EXPECT_EQ(files, 1u);
        // One message per session, naming the file's path and the reason.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find(file), std::string::npos) << messages[0].text;
        EXPECT_NE(messages[0].text.find(c.told), std::string::npos) << messages[0].text;
    }
    SetMessageHook({});
}

TEST_F(IniFileTest, AFileSetAsideNeverReplacesOneSetAsideBefore)
{
    SetMessageHook([&](const MessageRequest& r) { return MessageDefaultAnswer(r); });
    const auto huge = [](const std::string& mark) {
        std::string text = "; " + mark + "\n";
        while (text.size() <= CIniFile::kIniSizeLimit) text += "; Kommentar\n";
        return text;
    };
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Three oversized files in turn are set aside as ".zu-gross", ".zu-gross-2" and ".zu-gross-3";
    // each earlier copy keeps its bytes.
    for (const char* mark : {"erste", "zweite", "dritte"}) {
        SetText(huge(mark));
        CIniFile ini;
        ini.Setup(file_);
        ini.Teardown();
    }
    EXPECT_EQ(bytes(file_ + ".zu-gross"), huge("erste"));
    EXPECT_EQ(bytes(file_ + ".zu-gross-2"), huge("zweite"));
    EXPECT_EQ(bytes(file_ + ".zu-gross-3"), huge("dritte"));
    SetMessageHook({});
}

} // namespace
