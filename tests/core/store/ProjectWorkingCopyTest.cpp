// The working copy in a folder that others write: another user puts a link or a file under its
// name, or a log beside it, before the planner opens the project or while it is open - in the
// planner's own folder, in one everybody may write and in one with the sticky bit. The planner
// opens, edits and saves; afterwards every file the program did not make is byte for byte as it
// was, the planner's other files are untouched, and the project holds what was shown. Paths too
// long for the database layer are refused before anything is written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ProjectStoreParts.h"

namespace {

constexpr uid_t kNobody = 65534;

using ProjectWorkingCopy = StoreDir;

void SaveProject(const std::string& file, const std::string& first, int n) {
    TestProject p;
    ASSERT_EQ(p.fm.OpenNew(file), STORE_DONE);
    p.Add("Eins", Items(first, n));
    ASSERT_EQ(p.fm.Save(file, false), STORE_DONE);
}

// The log SQLite keeps while `sql` is in progress on a copy of `file`: a write-ahead log (WAL) of
// a committed change not yet written back, or the rollback log of an unfinished transaction.
std::string LogOf(const std::string& file, bool wal, const char* sql) {
    const std::string copy = file + ".probe";
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    const std::string setup = wal ? "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                  : "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN;";
    EXPECT_EQ(sqlite3_exec(db, (setup + sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const std::string log = ReadBytes(copy + (wal ? "-wal" : "-journal"));
    if (!wal) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    for (const char* tail : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(copy + tail);
    EXPECT_GT(log.size(), 0u);
    return log;
}

struct Planted {
    const char* name;   // beside plan.prj
    enum Kind { LinkToCv, File, Wal, Journal } kind;
    bool whileOpen;     // put there after opening, before saving
};

TEST_F(ProjectWorkingCopy, WhatOthersPutUnderItsNamesIsNeitherUsedNorTouched) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
    const Planted planted[] = {
        {"plan.prj~", Planted::LinkToCv, false},
        {"plan.prj~", Planted::LinkToCv, true},
        {"plan.prj~", Planted::File, false},
        {"plan.prj~-wal", Planted::Wal, false},
        {"plan.prj~-journal", Planted::Journal, false},
        {"plan.prj~-journal", Planted::Journal, true},
        {"plan.prj~~", Planted::LinkToCv, false},
        // Beside the project file itself: read as stored, never applied, and a save leaves it there.
        {"plan.prj-journal", Planted::Journal, false},
        {"plan.prj-journal", Planted::Journal, true},
        {"plan.prj-wal", Planted::Wal, true},
        {"plan.prj-journal", Planted::LinkToCv, true},
    };
    for (const mode_t folderMode : {mode_t(0755), mode_t(0777), mode_t(01777)}) {
        for (const Planted& c : planted) {
            // Into the planner's own folder nobody else puts anything while the project is open.
            if (c.whileOpen && folderMode == 0755) continue;
            SCOPED_TRACE(std::string(c.name) + (c.whileOpen ? " (while open)" : "") + " in a folder " +
                         std::to_string(folderMode));
            // A case that fails ends, the others still run.
            [&] {
                const std::string folder = Path("team");
                std::filesystem::remove_all(folder);
                std::filesystem::create_directory(folder);
                ASSERT_EQ(::chmod(folder.c_str(), folderMode), 0);
                const std::string project = folder + "/plan.prj", cv = folder + "/Lebenslauf.txt";
                SaveProject(project, "a", 3);
                std::ofstream(cv, std::ios::binary) << "Lebenslauf der Planerin\n";
                const std::string wal = c.kind == Planted::Wal ? LogOf(project, true, "DELETE FROM t_posten;") : "";
                const std::string journal =
                    c.kind == Planted::Journal ? LogOf(project, false,
                                                         "CREATE TABLE fremd(x BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                         "SELECT i + 1 FROM n WHERE i < 200) INSERT INTO fremd SELECT "
                                                         "randomblob(3000) FROM n; DELETE FROM t_posten;") : "";
                const std::string thing = folder + "/" + c.name;
                const auto plant = [&] {
                    switch (c.kind) {
                    case Planted::LinkToCv: ASSERT_EQ(::symlink("Lebenslauf.txt", thing.c_str()), 0); break;
                    case Planted::File: std::ofstream(thing, std::ios::binary) << "fremd\n"; break;
                    case Planted::Wal: std::ofstream(thing, std::ios::binary) << wal; break;
                    case Planted::Journal: std::ofstream(thing, std::ios::binary) << journal; break;
                    }
                    ASSERT_EQ(::lchown(thing.c_str(), kNobody, kNobody), 0);
                };
                std::map<std::string, std::string> others;   // name -> bytes (a link: where it points)
                const auto remember = [&] {
                    others.clear();
                    for (const auto& e : std::filesystem::directory_iterator(folder)) {
                        const std::string name = e.path().filename().string();
                        if (name == "plan.prj") continue;
                        others[name] = e.is_symlink() ? "-> " + std::filesystem::read_symlink(e.path()).string()
                                                      : ReadBytes(e.path().string());
                    }
                };
                if (!c.whileOpen) plant();
                remember();
                messages_.clear();
                {
                    TestProject p;
                    ASSERT_EQ(p.Load(project), STORE_DONE) << ErrorCode() << " " << p.fm.Problem();
                    ASSERT_EQ(p.sheets.size(), 1u);
                    EXPECT_EQ(p.sheets[0]->list.items, Items("a", 3)) << "as the project file holds it";
                    if (c.whileOpen) {
                        plant();
                        remember();
                    }
                    p.sheets[0]->list.items = Items("neu", 2);
                    ASSERT_EQ(p.sheets[0]->list.StoreStep(), STORE_DONE);
                    ASSERT_EQ(p.sheets[0]->list.Undo(1), STORE_DONE);
                    EXPECT_EQ(p.sheets[0]->list.items, Items("a", 3));
                    ASSERT_EQ(p.sheets[0]->list.Redo(1), STORE_DONE);
                    EXPECT_EQ(p.sheets[0]->list.items, Items("neu", 2));
                    ASSERT_EQ(p.fm.Save(project, false), STORE_DONE) << ErrorCode() << " " << p.fm.Problem();
                }
                // In the planner's own folder the stranger is named; elsewhere the copy is private anyway.
                // A log beside the project file is named wherever it lies, once.
                const bool besideProject = std::string(c.name).rfind("plan.prj~", 0) != 0;
                if (folderMode == 0755 || besideProject) {
                    ASSERT_EQ(messages_.size(), 1u);
                    EXPECT_NE(messages_[0].text.find(besideProject ? std::string(c.name) : thing), std::string::npos)
                        << messages_[0].text;
                }
                const auto before = others;
                remember();
                EXPECT_EQ(others, before) << "files beside the project";
                EXPECT_EQ(ReadBytes(cv), "Lebenslauf der Planerin\n");
                struct stat st {};
                ASSERT_EQ(::lstat(thing.c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, kNobody);
                // Read as stored: opening it with its logs, as another program would, applies a log
                // planted beside it.
                const std::string probe = folder + "/probe.dat";
                ASSERT_EQ(FileCopyNamed(project, probe, CopySource::AsStored), ERR_NONE);
                EXPECT_EQ(ItemsIn(probe), Items("neu", 2));
                FileRemoveNamed(probe);
                TestProject again;
                ASSERT_EQ(again.Load(project), STORE_DONE);
                EXPECT_EQ(again.sheets[0]->list.items, Items("neu", 2));
            }();
        }
    }
}

// A folder path of about 500 bytes: saving there and opening a project lying there are refused
// as a name too long, with nothing written.
TEST_F(ProjectWorkingCopy, PathsTooLongForTheDatabaseAreRefusedBeforeAnythingIsWritten) {
    std::string deep = dir_;
    while (deep.size() < 500) deep += "/" + std::string(std::min<size_t>(100, 505 - deep.size()), 'o');
    std::filesystem::create_directories(deep);
    SaveProject(Path("kurz.prj"), "a", 3);
    {
        TestProject p;
        ASSERT_EQ(p.Load(Path("kurz.prj")), STORE_DONE);
        EXPECT_EQ(p.fm.Save(deep + "/plan.prj", false), STORE_REFUSED);
        EXPECT_EQ(ErrorCode(), ERR_NAME_TOO_LONG);
        EXPECT_EQ(ErrorTextFor(ErrorCode()), "Der Dateiname ist zu lang");
        EXPECT_TRUE(std::filesystem::is_empty(deep));
        EXPECT_EQ(p.fm.Save(Path("kurz.prj"), false), STORE_DONE) << "the project is as savable as before";
    }
    std::filesystem::copy_file(Path("kurz.prj"), deep + "/plan.prj");
    const std::string bytes = ReadBytes(deep + "/plan.prj");
    {
        TestProject p;
        EXPECT_EQ(p.Load(deep + "/plan.prj"), STORE_REFUSED);
        EXPECT_EQ(ErrorCode(), ERR_NAME_TOO_LONG);
    }
    EXPECT_EQ(ReadBytes(deep + "/plan.prj"), bytes);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(deep)) ++files;
    EXPECT_EQ(files, 1u);
}

} // namespace
