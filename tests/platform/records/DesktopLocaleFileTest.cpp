// A record file written under a Turkish desktop's locale (where "i" and "I" are no case pair in
// the C library) reads under C and the other way round: field, key and table names of the file
// format fold in ASCII only.
#include "platform/records/RecordFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "../values/DesktopLocales.h"
#include "TestFiles.h"

namespace {

using DesktopLocaleFile = TempDir;

TEST_F(DesktopLocaleFile, AFileWrittenUnderTurkishReadsUnderCAndBack) {
    const std::string table = Path("plan.prj") + "\\!Schichttypen";
    // Names as the program writes them, in any case: lowercase "i" is where Turkish folds apart.
    const auto add = [&](RecordFile& f, int id, const char* name) {
        f.Clear();
        f.SetInt("id", id);
        f.SetInt("step", 1);
        f.SetString("bezeichnung", name);
        f.SetInt("Beginn", 360 + id);
        return FileAdd(f);
    };
    const auto names = [&](RecordFile& f) {
        std::vector<std::string> got;
        f.Clear();   // from the first record on
        EXPECT_EQ(FileSet(f, "KeyAnfangszeit"), ERR_NONE);
        while (FileNext(f) == ERR_NONE) got.push_back(f.GetString("BEZEICHNUNG"));
        return got;
    };
    const std::string locales[] = {"tr_TR.UTF-8", "C", "tr_TR.UTF-8"};
    std::vector<std::string> expected;
    int id = 0;
    for (const std::string& name : locales) {
        SCOPED_TRACE(name);
        desktop_locales::Scoped locale(name);
        ASSERT_TRUE(locale.Ok());
        RecordFile shifts("SCHICHT", ShiftLayout());
        shifts.SetName(table);
        if (id == 0) {
            ASSERT_EQ(FileCreate(shifts), ERR_NONE);
        }
        ASSERT_EQ(FileOpen(shifts, FILE_READ_WRITE | FILE_DENY_ALL), ERR_NONE);
        EXPECT_EQ(names(shifts), expected);
        const std::string shift = "Früh " + name;
        EXPECT_NO_THROW(EXPECT_EQ(add(shifts, ++id, shift.c_str()), ERR_NONE));
        expected.push_back(shift);
        EXPECT_EQ(names(shifts), expected);
        EXPECT_EQ(FileClose(shifts), ERR_NONE);
        FileCheckReport report;
        EXPECT_EQ(FileCheckNamed(Path("plan.prj"), false, &report), ERR_NONE) << report.problem;
    }
}

// A file that an earlier version wrote under a Turkish desktop holds its key names folded that
// way ("KEYANFANGSZEiT"): it still opens, and reads.
TEST_F(DesktopLocaleFile, KeyNamesFoldedByATurkishDesktopStillOpen) {
    const std::string file = Path("alt.prj");
    {
        RecordFile shifts("SCHICHT", ShiftLayout());
        shifts.SetName(file + "\\!Schichttypen");
        ASSERT_EQ(FileCreate(shifts), ERR_NONE);
        ASSERT_EQ(FileOpen(shifts, FILE_READ_WRITE | FILE_DENY_ALL), ERR_NONE);
        shifts.Clear();
        shifts.SetString("BEZEICHNUNG", "Spät");
        ASSERT_EQ(FileAdd(shifts), ERR_NONE);
        FileClose(shifts);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE varn_tables SET signature = replace(signature, 'ZEIT', 'ZEiT')", nullptr,
                           nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    RecordFile shifts("SCHICHT", ShiftLayout());
    shifts.SetName(file + "\\!Schichttypen");
    ASSERT_EQ(FileOpen(shifts, FILE_READ_ONLY | FILE_DENY_NONE), ERR_NONE);
    ASSERT_EQ(FileSet(shifts, "KeyAnfangszeit"), ERR_NONE);
    ASSERT_EQ(FileNext(shifts), ERR_NONE);
    EXPECT_EQ(shifts.GetString("BEZEICHNUNG"), "Spät");
    FileClose(shifts);
}

} // namespace
