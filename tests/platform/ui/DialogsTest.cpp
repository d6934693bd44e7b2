// Where file dialogs open: the folder last used for their kind of file, else the home folder.
#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(FileKind, IsTheFirstPatternsExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Varn 4 Projektdateien|*.prj", "prj"},
        {"CSV-Datei |*.csv", "csv"},
        {"PDF-Dateien (*.pdf)|*.pdf", "pdf"},
        {"Varn 4 EBA-Datei |*.EBA", "eba"},
        {"Texte|*.txt;*.csv|Alle Dateien|*.*", "txt"},
        {"Alle Dateien|*.*", ""},
        {"Alle Dateien|*", ""},
        {"", ""},
    };
    for (const auto& [filter, kind] : cases)
        EXPECT_EQ(FileKindOf(filter), kind) << filter;
}

// A scratch home folder and settings kept in a map, as the program keeps them in its settings file.
class FileFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string t = (fs::temp_directory_path() / "varndialogsXXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root = t;
        fs::create_directories(root / "home");
        fs::create_directories(root / "Dienstpläne");
        if (const char* home = std::getenv("HOME"))
            oldHome = home;
        ::setenv("HOME", (root / "home").c_str(), 1);
        kept.clear();
        SetFileFolderSettings({[](const std::string& kind) { return kept.count(kind) ? kept[kind] : std::string(); },
                               [](const std::string& kind, const std::string& folder) { kept[kind] = folder; }});
    }
    void TearDown() override
    {
        SetFileFolderSettings({});
        if (oldHome)
            ::setenv("HOME", oldHome->c_str(), 1);
        else
            ::unsetenv("HOME");
        fs::remove_all(root);
    }

    // Asks for a file of `filter`; the folder the dialog was to open in. `answer` empty cancels.
    std::string Ask(const char* filter, const std::string& answer)
    {
        static std::string name;
        static const char* askFor = nullptr;
        askFor = filter;
        name.clear();
        driver.Start([] { FileDialog("Datei wählen", name, askFor); });
        const std::string folder = driver.FileDialogRequest().folder;
        if (answer.empty())
            driver.CancelFileDialog();
        else
            driver.AnswerFileDialog(answer);
        driver.WaitEnd();
        return folder;
    }

    static inline std::map<std::string, std::string> kept;
    fs::path root;
    std::optional<std::string> oldHome;
    HeadlessDriver driver;
};

constexpr const char* kProjekt = "Varn 4 Projektdateien|*.prj";
constexpr const char* kCsv = "CSV-Datei |*.csv";

TEST_F(FileFolders, OpenInTheHomeFolderFirstThenWhereThatKindWasLastChosen)
{
    const std::string home = (root / "home").string(), plans = (root / "Dienstpläne").string();
    EXPECT_EQ(Ask(kProjekt, ""), home);
    EXPECT_TRUE(kept.empty()) << "a cancelled dialog keeps no folder";

    EXPECT_EQ(Ask(kProjekt, plans + "/Station 3.prj"), home);
    EXPECT_EQ(kept["prj"], plans);
    EXPECT_EQ(Ask(kProjekt, ""), plans);
    // Each kind of file has its own folder.
    EXPECT_EQ(Ask(kCsv, ""), home);

    // A kept folder that has gone (or never was one): the home folder again.
    fs::remove_all(plans);
    EXPECT_EQ(Ask(kProjekt, ""), home);
    kept["csv"] = (root / "home" / "nichts.csv").string();
    EXPECT_EQ(Ask(kCsv, ""), home);
}

TEST_F(FileFolders, WithoutSettingsTheFoldersAreKeptForTheRunOnly)
{
    SetFileFolderSettings({});
    const std::string home = (root / "home").string(), plans = (root / "Dienstpläne").string();
    EXPECT_EQ(Ask(kProjekt, plans + "/Station 3.prj"), home);
    EXPECT_EQ(Ask(kProjekt, ""), plans);
    EXPECT_EQ(Ask(kCsv, ""), home);
    EXPECT_TRUE(kept.empty());
    // The program's shut-down forgets them.
    SetFileFolderSettings({});
    EXPECT_EQ(Ask(kProjekt, ""), home);
}

TEST_F(FileFolders, WithoutAHomeFolderTheHostDecides)
{
    ::setenv("HOME", (root / "fehlt").c_str(), 1);
    EXPECT_EQ(Ask(kProjekt, ""), "");
    ::unsetenv("HOME");
    EXPECT_EQ(Ask(kProjekt, ""), "");
    // A filter without a kind keeps nothing.
    EXPECT_EQ(Ask("Alle Dateien|*.*", (root / "Dienstpläne" / "x").string()), "");
    EXPECT_TRUE(kept.empty());
}

} // namespace
