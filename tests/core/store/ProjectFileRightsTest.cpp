// The project file is the planner's and stays theirs: opening it never writes it (a log file
// beside it that belongs to another file is not rolled into it), a file the planner may not write
// is not replaced by a save, a save that failed (its folder gone meanwhile) leaves the project as
// savable as before, and names too long and read-only disks are told as what they are.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/platform/records/FailingDisk.h"
#include "tests/platform/records/ReadOnlyFolder.h"
#include "ProjectStoreParts.h"

namespace {

void SaveProject(const std::string& file, const std::string& first, int n) {
    TestProject p;
    ASSERT_EQ(p.fm.OpenNew(file), STORE_DONE);
    p.Add("Eins", Items(first, n));
    ASSERT_EQ(p.fm.Save(file, false), STORE_DONE);
}

// The rollback log of an unfinished transaction of `file` (another SQLite file), as a program
// that died mid-write leaves it: the pages it would put back. The file itself stays as it was.
std::string HotLogOf(const std::string& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql =
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=2; BEGIN;"
        "CREATE TABLE fremd(x BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
        " INSERT INTO fremd SELECT randomblob(3000) FROM n;"
        "UPDATE varn_tables SET record_size = record_size; UPDATE t_posten SET rec = rec;";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const std::string log = ReadBytes(file + "-journal");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return log;
}

using ProjectFileRights = StoreDir;

TEST_F(ProjectFileRights, AForeignLogBesideTheProjectIsNeverRolledIntoIt) {
    SaveProject(Path("a.prj"), "a", 3);
    SaveProject(Path("z.prj"), "z", 400);
    const std::string log = HotLogOf(Path("z.prj"));
    ASSERT_GT(log.size(), 4096u);

    // What SQLite does with such a log: it rolls it into the file at the first read.
    std::filesystem::copy_file(Path("a.prj"), Path("probe.prj"));
    std::ofstream(Path("probe.prj-journal"), std::ios::binary) << log;
    const std::string probeBefore = ReadBytes(Path("probe.prj"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path("probe.prj").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ASSERT_TRUE(ReadBytes(Path("probe.prj")) != probeBefore) << "the planted log is no log SQLite applies";

    const std::string before = ReadBytes(Path("a.prj"));
    for (const char* tail : {"-journal", "-wal"}) {
        SCOPED_TRACE(tail);
        std::ofstream(Path("a.prj") + tail, std::ios::binary) << log;
        messages_.clear();
        {
            TestProject p;
            ASSERT_EQ(p.Load(Path("a.prj")), STORE_DONE);
            ASSERT_EQ(p.sheets.size(), 1u);
            EXPECT_EQ(p.sheets[0]->list.items, Items("a", 3));
            EXPECT_TRUE(ReadBytes(Path("a.prj")) == before);
            EXPECT_TRUE(ReadBytes(Path("a.prj") + tail) == log);
        }
        EXPECT_TRUE(ReadBytes(Path("a.prj")) == before);
        // The planner is told, once, naming the log.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].caption, "Protokolldatei nicht angewendet");
        EXPECT_NE(messages_[0].text.find(std::string("a.prj") + tail), std::string::npos) << messages_[0].text;
        std::filesystem::remove(Path("a.prj") + tail);
    }

    // Saving leaves the log where it lies, as it was: the program did not make it. The planner was
    // told at opening and is not told again; a log that turns up while the project is open is told
    // after the save that leaves it.
    std::ofstream(Path("a.prj-journal"), std::ios::binary) << log;
    messages_.clear();
    {
        TestProject p;
        ASSERT_EQ(p.Load(Path("a.prj")), STORE_DONE);
        p.sheets[0]->list.items = Items("neu", 2);
        ASSERT_EQ(p.sheets[0]->list.StoreStep(), STORE_DONE);
        ASSERT_EQ(p.fm.Save(Path("a.prj"), false), STORE_DONE);
        EXPECT_EQ(messages_.size(), 1u);
        std::ofstream(Path("a.prj-wal"), std::ios::binary) << log;
        ASSERT_EQ(p.fm.Save(Path("a.prj"), false), STORE_DONE);
        ASSERT_EQ(messages_.size(), 2u);
        EXPECT_EQ(messages_[1].caption, "Protokolldatei nicht entfernt");
        EXPECT_NE(messages_[1].text.find("a.prj-wal"), std::string::npos) << messages_[1].text;
        ASSERT_EQ(p.fm.Save(Path("a.prj"), false), STORE_DONE);
        EXPECT_EQ(messages_.size(), 2u) << "told once";
    }
    EXPECT_TRUE(ReadBytes(Path("a.prj-journal")) == log);
    EXPECT_TRUE(ReadBytes(Path("a.prj-wal")) == log);
    EXPECT_EQ(ItemsIn(Path("a.prj")), Items("neu", 2));
}

// Another user's project, readable but not writable for the planner, in a folder where everybody
// may make and rename files (not sticky): the planner opens and edits it, and saving it is refused
// in German; the other user's file stays as it was. Saving elsewhere works.
TEST_F(ProjectFileRights, AnotherUsersFileIsRefusedOnSaveAndStaysTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    SaveProject(Path("fremd.prj"), "f", 3);
    ASSERT_EQ(::chmod(Path("fremd.prj").c_str(), 0644), 0);
    ASSERT_EQ(::chown(Path("fremd.prj").c_str(), 4321, 4321), 0);
    const std::string before = ReadBytes(Path("fremd.prj"));

    // The planner: another user (the file system's view of who we are).
    ::setfsgid(65534);
    ::setfsuid(65534);
    ASSERT_EQ(::setfsuid(static_cast<uid_t>(-1)), 65534);
    {
        TestProject p;
        ASSERT_EQ(p.Load(Path("fremd.prj")), STORE_DONE);
        p.sheets[0]->list.items = Items("meins", 2);
        ASSERT_EQ(p.sheets[0]->list.StoreStep(), STORE_DONE);
        EXPECT_EQ(p.fm.Save(Path("fremd.prj"), false), STORE_REFUSED);
        EXPECT_EQ(ErrorCode(), ERR_ACCESS_DENIED);
        EXPECT_FALSE(p.fm.Problem().empty());
        EXPECT_TRUE(p.fm.IsChanged());
        EXPECT_EQ(p.fm.Save(Path("meins.prj"), false), STORE_DONE);
    }
    ::setfsuid(0);
    ::setfsgid(0);
    struct stat st {};
    ASSERT_EQ(::stat(Path("fremd.prj").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_TRUE(ReadBytes(Path("fremd.prj")) == before);
    EXPECT_EQ(ItemsIn(Path("meins.prj")), Items("meins", 2));
}

// "Speichern unter" into a folder that is renamed while the save runs fails; the next save into a
// fresh folder works, with the work in it. The folder goes at a step of the save (an open, write,
// truncate or sync of the storage): the first and last ones and every third between them.
TEST_F(ProjectFileRights, AFailedSaveIntoAVanishingFolderLeavesTheNextSaveWorking) {
    SaveProject(Path("a.prj"), "a", 3);
    FailingDisk disk;
    long total = 0;
    {
        TestProject p;
        ASSERT_EQ(p.Load(Path("a.prj")), STORE_DONE);
        std::filesystem::create_directory(Path("ziel"));
        disk.AtStep(0, nullptr);
        ASSERT_EQ(p.fm.Save(Path("ziel/a.prj"), false), STORE_DONE);
        total = disk.Steps();
    }
    ASSERT_GT(total, 3);
    int refused = 0;
    // The first and last steps, and every third between them.
    for (long at = 1; at <= total + 1; at += at < 10 || at > total - 10 ? 1 : 3) {
        SCOPED_TRACE("the folder goes at step " + std::to_string(at) + " of " + std::to_string(total));
        const std::string folder = Path("ziel" + std::to_string(at));
        const std::string fresh = Path("frisch" + std::to_string(at));
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory(fresh);
        TestProject p;
        ASSERT_EQ(p.Load(Path("a.prj")), STORE_DONE);
        p.sheets[0]->list.items = Items("neu", at % 5 + 1);
        ASSERT_EQ(p.sheets[0]->list.StoreStep(), STORE_DONE);
        disk.AtStep(at, [&] { std::filesystem::rename(folder, folder + "-weg"); });
        const uint8_t first = p.fm.Save(folder + "/a.prj", false);
        disk.AtStep(0, nullptr);
        if (first != STORE_DONE) {
            ++refused;
            EXPECT_NE(ErrorCode(), ERR_NONE);
            EXPECT_TRUE(p.fm.IsChanged());
        }
        ASSERT_EQ(p.fm.Save(fresh + "/a.prj", false), STORE_DONE) << "error " << ErrorCode() << " " << ErrorFile();
        EXPECT_EQ(ItemsIn(fresh + "/a.prj"), Items("neu", at % 5 + 1));
        EXPECT_EQ(p.fm.FileName(), fresh + "/a.prj");
        // And again into the same file.
        p.sheets[0]->list.items = Items("noch", 2);
        ASSERT_EQ(p.sheets[0]->list.StoreStep(), STORE_DONE);
        ASSERT_EQ(p.fm.Save(fresh + "/a.prj", false), STORE_DONE);
        EXPECT_EQ(ItemsIn(fresh + "/a.prj"), Items("noch", 2));
    }
    EXPECT_GT(refused, 0);
}

// A name that is too long for the files the store makes beside it, and a disk mounted read-only,
// are told as what they are (not as a vague file system error or a refused access).
TEST_F(ProjectFileRights, NamesTooLongAndReadOnlyDisksAreToldAsWhatTheyAre) {
    TestProject p;
    ASSERT_EQ(p.fm.OpenNew(Path("a.prj")), STORE_DONE);
    p.Add("Eins", Items("a", 2));
    for (const size_t length : {240u, 250u}) {
        const std::string name = std::string(length - 4, 'n') + ".prj";
        EXPECT_EQ(p.fm.Save(Path(name), false), STORE_REFUSED);
        EXPECT_EQ(ErrorCode(), ERR_NAME_TOO_LONG);
        EXPECT_EQ(ErrorTextFor(ErrorCode()), "Der Dateiname ist zu lang");
        EXPECT_FALSE(std::filesystem::exists(Path(name)));
    }
    // Long, but with room for what goes beside it.
    const std::string fits = std::string(200, 'l') + ".prj";
    EXPECT_EQ(p.fm.Save(Path(fits), false), STORE_DONE);

    ReadOnlyFolder readOnly(Path("nurlesen"));
    if (!readOnly.Usable() || ::geteuid() != 0) GTEST_SKIP() << "no read-only file system can be mounted here";
    EXPECT_EQ(p.fm.Save(Path("nurlesen/a.prj"), false), STORE_REFUSED);
    EXPECT_EQ(ErrorCode(), ERR_WRITE_PROTECTED);
    EXPECT_EQ(ErrorTextFor(ErrorCode()), "Der Datenträger ist schreibgeschützt");
    EXPECT_EQ(p.fm.Save(Path("a.prj"), false), STORE_DONE);
}

} // namespace
