// What a killed run leaves beside a project (its working copy with the database's logs, the
// scratch copy of a save) goes when the project is next opened; the project file itself is read,
// never changed, and none of the killed run's unsaved edits come back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ProjectStoreParts.h"

namespace {

using ProjectLeftovers = StoreDir;

} // namespace

TEST_F(ProjectLeftovers, AKilledRunsFilesGoWhenTheProjectIsOpenedAgain) {
    {
        TestProject p;
        ASSERT_EQ(p.fm.OpenNew(Path("p.prj")), STORE_DONE);
        p.Add("Eins", Items("a", 3));
        ASSERT_EQ(p.fm.Save(Path("p.prj"), false), STORE_DONE);
    }
    const std::string saved = ReadBytes(Path("p.prj"));

    // A run edits the project and is killed: its working copy stays as it was at that moment,
    // logs included, and so does a half-built copy of a save.
    const std::filesystem::path keep = Path("gerettet");
    std::filesystem::create_directory(keep);
    {
        TestProject p;
        ASSERT_EQ(p.Load(Path("p.prj")), STORE_DONE);
        ASSERT_EQ(p.sheets.size(), 1u);
        p.sheets[0]->list.items = Items("ungespeichert", 5);
        ASSERT_EQ(p.sheets[0]->list.StoreStep(), STORE_DONE);
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename().string().rfind("p.prj~", 0) == 0)
                std::filesystem::copy_file(e.path(), keep / e.path().filename());
    }
    for (const auto& e : std::filesystem::directory_iterator(keep))
        std::filesystem::copy_file(e.path(), Path(e.path().filename().string()),
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(keep);
    // A save killed while building its reduced copy: a database of the working copy's kind.
    std::filesystem::copy_file(Path("p.prj~"), Path("p.prj~~"));
    for (const char* scratch : {"p.prj~~-journal", "p.prj~-journal"})
        std::ofstream(Path(scratch)) << "Reste eines abgebrochenen Speicherns";
    ASSERT_TRUE(std::filesystem::exists(Path("p.prj~")));

    {
        TestProject p;
        ASSERT_EQ(p.Load(Path("p.prj")), STORE_DONE);
        ASSERT_EQ(p.sheets.size(), 1u);
        EXPECT_EQ(p.sheets[0]->list.items, Items("a", 3));
        std::vector<std::string> open = Listing();
        EXPECT_EQ(std::count(open.begin(), open.end(), "p.prj~~"), 0);
        EXPECT_EQ(std::count(open.begin(), open.end(), "p.prj~~-journal"), 0);
        EXPECT_EQ(std::count(open.begin(), open.end(), "p.prj~-journal"), 0);
    }
    EXPECT_EQ(Listing(), std::vector<std::string>{"p.prj"});
    EXPECT_EQ(ReadBytes(Path("p.prj")), saved);
}

// What the planner keeps under a working copy's name is no leftover, though it is theirs: a copy of
// the project file ("cp --backup" names it "p.prj~"), a note. (Under the names of the logs only
// what SQLite puts there is expected; a file of this user there beside no working copy goes.) It stays byte for byte, the planner
// is told, and the project opens, saves and opens again as usual.
TEST_F(ProjectLeftovers, TheUsersOwnFilesUnderTheWorkingCopysNamesStay) {
    struct Case {
        const char* name;
        bool copyOfProject;   // else a note
    };
    const Case cases[] = {{"p.prj~", true}, {"p.prj~~", true}, {"p.prj~", false}, {"p.prj~~", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
            {
                TestProject p;
                ASSERT_EQ(p.fm.OpenNew(Path("p.prj")), STORE_DONE);
                p.Add("Eins", Items("a", 3));
                ASSERT_EQ(p.fm.Save(Path("p.prj"), false), STORE_DONE);
            }
            if (c.copyOfProject) std::filesystem::copy_file(Path("p.prj"), Path(c.name));
            else std::ofstream(Path(c.name), std::ios::binary) << "Notizen zum Plan\n";
            const std::string kept = ReadBytes(Path(c.name));
            messages_.clear();
            {
                TestProject p;
                ASSERT_EQ(p.Load(Path("p.prj")), STORE_DONE);
                p.sheets[0]->list.items = Items("neu", 2);
                ASSERT_EQ(p.sheets[0]->list.StoreStep(), STORE_DONE);
                ASSERT_EQ(p.fm.Save(Path("p.prj"), false), STORE_DONE);
            }
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_NE(messages_[0].text.find(Path(c.name)), std::string::npos) << messages_[0].text;
            EXPECT_EQ(ReadBytes(Path(c.name)), kept);
            EXPECT_EQ(Listing(), (std::vector<std::string>{"p.prj", c.name}));
            TestProject again;
            ASSERT_EQ(again.Load(Path("p.prj")), STORE_DONE);
            EXPECT_EQ(again.sheets[0]->list.items, Items("neu", 2));
        }();
    }
}
