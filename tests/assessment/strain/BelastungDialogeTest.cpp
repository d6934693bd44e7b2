// The strain dialogs: the browse by weekday with its edit flow (collisions, cancelling), the
// checks of the form, import and export, the constants of eba.cfg and the stand-alone editor.
#include "assessment/strain/BelastungDialoge.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assessment/strain/Belastungseinschaetzungen.h"
#include "assessment/criteria/KriterienBelastung.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "platform/fw/FwFileManager.h"
#include "platform/fw/FwWindow.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/MessageShow.h"

namespace fs = std::filesystem;

namespace {

// Hours to minutes, as TERMIN holds them; H(24) = 1440 is the midnight end.
constexpr uint32_t H(int hours) { return static_cast<uint32_t>(hours * 60); }

// Builds an assessment in which every rated item from 1 to 18 is 4, so it passes the completeness
// check. `days` is the weekday mask: in these tests 1 lists on Monday, 4 on Wednesday, 31 on
// Monday to Friday, 32 on Saturday and 64 on Sunday.
CBelastungseinschaetzung Assessment(const std::string& name, uint8_t days, uint32_t from, uint32_t to, uint32_t sysid)
{
    CBelastungseinschaetzung a;
    a.TAETIGKEIT = name;
    a.WOCHENTAGE = days;
    a.TERMIN = {from, to};
    a.SYSID = sysid;
    for (int n = 1; n <= 18; ++n)
        if (CBelastungseinschaetzung::IsRatedItem(n))
            a.SetItem(n, 4);
    return a;
}

// ---- the checks of the form ----------------------------------------------------------------------

TEST(BelastungCheckTest, FirstFailedCheckNamesItsMessageAndField)
{
    // `rated` has a single item set (item 9 to 2) and `unrated` none, which separates the rating
    // check from the others.
    CBelastungseinschaetzung rated;
    rated.SetItem(9, 2);
    const CBelastungseinschaetzung unrated;
    struct Case {
        const CBelastungseinschaetzung* record;
        uint8_t days;
        std::string begin, end;
        std::string caption;   // "" passes
        BelastungCheck::Field field;
    };
    // The checks run in a fixed order, and only the first failure is returned: ratings, weekdays,
    // blank begin (spaces count as blank), blank end, then order. An equal begin and end fails
    // like a reversed pair. A failed rating names no field; every other failure names the field to
    // focus.
    const Case cases[] = {
        {&unrated, 0, "", "", "Bitte Belastungswerte eintragen", BelastungCheck::NONE},
        {&rated, 0, "06:00", "14:00", "Bitte Wochentage wählen", BelastungCheck::MONDAY},
        {&rated, 1, "  ", "14:00", "Bitte Beginn der Tätigkeit angeben", BelastungCheck::BEGINN},
        {&rated, 1, "06:00", "", "Bitte Ende der Tätigkeit angeben", BelastungCheck::ENDE},
        {&rated, 1, "22:00", "06:00", "Anfang und Ende bitte in chronologischer Reihenfolge angeben", BelastungCheck::BEGINN},
        {&rated, 1, "06:00", "06:00", "Anfang und Ende bitte in chronologischer Reihenfolge angeben", BelastungCheck::BEGINN},
        {&rated, 64, "23:00", "24:00", "", BelastungCheck::NONE},   // a midnight end follows any begin
        {&rated, 1, "06:00", "14:00", "", BelastungCheck::NONE},    // one rated item is enough
    };
    for (const auto& c : cases) {
        const BelastungCheck r = CheckBelastungseinschaetzung(*c.record, c.days, c.begin, c.end);
        EXPECT_EQ(r.caption, c.caption) << c.begin << "-" << c.end;
        EXPECT_EQ(r.field, c.field) << c.begin << "-" << c.end;
        // Every failure carries a text, and a pass carries none.
        EXPECT_EQ(r.text.empty(), c.caption.empty());
    }
}

TEST(BelastungCheckTest, CompleteOnlyWhenEveryRatedItemIsAboveZero)
{
    // Assessment sets every rated item to 4, so the record starts out complete.
    CBelastungseinschaetzung a = Assessment("x", 1, 0, 60, 1);
    EXPECT_TRUE(BelastungVollstaendig(a));
    // One rated item at zero is enough to make the record incomplete.
    a.SetItem(17, 0);
    EXPECT_FALSE(BelastungVollstaendig(a));
    a.SetItem(17, 1);
    a.SetItem(11, 0);   // an unused slot does not count
    EXPECT_TRUE(BelastungVollstaendig(a));
}

// ---- the windows -------------------------------------------------------------------------------

const CBelastungseinschaetzung kFruehdienst = Assessment("Frühdienst", 31, H(6), H(14), 11);

// Each test uses a fresh temporary directory holding the assessment file and eba.cfg. Every
// message box is recorded and given its default answer until a test replaces the hook.
class BelastungDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string t = (fs::temp_directory_path() / "varnbeldlgXXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        dir = t;
        InitFileAccess();
        Access::TMPBEL->SetName(dir + "/Belastungseinschaetzungen.tmp");
        Access::EBA->SetName(dir + "/eba.cfg");
        SetMessageHook([this](const MessageRequest& m) {
            shown.push_back(m);
            return MessageDefaultAnswer(m);
        });
        // Every test runs with PendingRequest at 2 unless it sets another value, as the view test
        // does with 6.
        PendingRequest = 2;
    }
    void TearDown() override
    {
        SetMessageHook({});
        ReleaseFileAccess();
        for (const ProgramFile& f : ProgramFiles())
            if (FileIsOpen(*f.file))
                FileClose(*f.file);
        fs::remove_all(dir);
    }

    // Writes the given assessments straight into the file the browse reads, so a test controls its
    // starting data.
    void Fill(const std::vector<CBelastungseinschaetzung>& items)
    {
        CBelastungseinschaetzungen list;
        for (const auto& a : items)
            list.Add(a);
        ASSERT_EQ(list.WriteToFile(*Access::TMPBEL), 0);
    }
    // Rereads the file from record 1 to Count() on every call, so it shows what the dialogs have
    // written so far.
    std::vector<CBelastungseinschaetzung> InFile()
    {
        CBelastungseinschaetzungen list;
        EXPECT_EQ(list.ReadFromFile(*Access::TMPBEL, true), 0);
        std::vector<CBelastungseinschaetzung> out;
        for (size_t i = 1; i <= list.Count(); ++i)
            out.push_back(*list.Get(i));
        return out;
    }

    void OpenBrowse()
    {
        // `answer` receives the browse's result when it ends: RESPONSE_COMPLETED after OK,
        // RESPONSE_CANCELLED after cancelling.
        driver.Start([this] { answer = BrowseBelastungseinschaetzungen(); });
        b = driver.Window("Belastungseinschätzung");
        list = driver.Control(b, "?Liste");
    }
    void Tab(const std::string& day) { driver.Choose(b, driver.Control(b, day)); }
    int64_t Rows() { return driver.RowCount(b, list); }
    int Form() { return driver.Window("Belastungseinschätzung bearbeiten"); }
    // Rates item 1 of the physical page in the open form.
    void RateItem1(int f, int value)
    {
        driver.Choose(f, driver.Control(f, "Körperliche Belastung"));
        // An item's choices are controls numbered on from ?Item1, so adding `value` picks the
        // choice for that value. The page holding the item must be chosen first.
        driver.Choose(f, driver.Control(f, "?Item1") + value);
    }
    void TypeTimes(int f, const std::string& begin, const std::string& end)
    {
        driver.Type(f, driver.Control(f, "?Beginn"), begin);
        driver.Type(f, driver.Control(f, "?Ende"), end);
    }
    // Next to the Monday-Friday 06:00-14:00 assessment of kFruehdienst, inserts 13:00-22:00 on
    // Friday; the form that opens again after the collision.
    int InsertCollidingFridayAssessment()
    {
        // Friday is in kFruehdienst's mask 31, and 13:00–22:00 overlaps its 06:00–14:00 by one
        // hour.
        OpenBrowse();
        Tab("Freitag");
        driver.Press(b, "&Einfügen");
        const int f = Form();
        TypeTimes(f, "13:00", "22:00");
        RateItem1(f, 5);
        driver.Press(f, "?OK");
        return Form();
    }
    bool Shown(const std::string& caption) const
    {
        for (const auto& m : shown)
            if (m.caption == caption)
                return true;
        return false;
    }

    std::string dir;
    std::vector<MessageRequest> shown;
    HeadlessDriver driver;
    int b = 0, list = 0;
    int answer = 0;
};

TEST_F(BelastungDialogTest, EachWeekdayTabListsItsAssessments)
{
    Fill({Assessment("Frühdienst", 31, H(6), H(14), 11), Assessment("Nachtwache", 64, H(22), H(24), 22)});
    OpenBrowse();
    // Mask 31 shows on Monday to Friday and 64 only on Sunday, so Monday and Friday list
    // Frühdienst and Saturday lists nothing.
    EXPECT_EQ(Rows(), 1);   // opens on Monday
    EXPECT_EQ(driver.Cell(b, list, 1, 1), "Frühdienst");
    EXPECT_EQ(driver.Cell(b, list, 1, 3), "06:00");
    Tab("Freitag");
    EXPECT_EQ(Rows(), 1);
    Tab("Samstag");
    EXPECT_EQ(Rows(), 0);
    Tab("Sonntag");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(driver.Cell(b, list, 1, 4), "24:00");
    EXPECT_FALSE(driver.Disabled(b, driver.Control(b, "&Export")));
    driver.Press(b, "?OK");
    driver.WaitEnd();
    EXPECT_EQ(answer, RESPONSE_COMPLETED);
}

TEST_F(BelastungDialogTest, ChangingTheWeekdaysMovesTheAssessment)
{
    Fill({Assessment("Frühdienst", 31, H(6), H(14), 11)});
    OpenBrowse();
    driver.Press(b, "&Ändern");
    int f = Form();
    // Unticking Monday to Friday and ticking Saturday changes the mask to 32. The row leaves the
    // Monday tab, the SYSID is kept, and the file already holds the change before the browse ends.
    for (const char* day : {"?Mo", "?Di", "?Mi", "?Do", "?Fr"})
        driver.Check(f, driver.Control(f, day), false);
    driver.Check(f, driver.Control(f, "?Sa"), true);
    driver.Press(f, "?OK");
    EXPECT_EQ(Rows(), 0);
    Tab("Samstag");
    EXPECT_EQ(Rows(), 1);
    ASSERT_EQ(InFile().size(), 1u);
    EXPECT_EQ(InFile()[0].WOCHENTAGE, 32);
    EXPECT_EQ(InFile()[0].SYSID, 11u);
    driver.Press(b, "Abbrechen");
    driver.WaitEnd();
    EXPECT_EQ(answer, RESPONSE_CANCELLED);
}

TEST_F(BelastungDialogTest, InsertTicksTheTabsDayAndNeedsARating)
{
    OpenBrowse();
    // Export stays disabled while the file holds no assessment.
    EXPECT_TRUE(driver.Disabled(b, driver.Control(b, "&Export")));
    Tab("Mittwoch");
    // Inserting on the Wednesday tab ticks Wednesday only, stored as mask 4.
    driver.Press(b, "&Einfügen");
    int f = Form();
    EXPECT_TRUE(driver.Property(f, driver.Control(f, "?Mi"), Prop::Checked).Bool());
    EXPECT_FALSE(driver.Property(f, driver.Control(f, "?Mo"), Prop::Checked).Bool());
    EXPECT_EQ(driver.Text(f, driver.Control(f, "?Beginn")), "");
    // A bare hour is completed to hh:00, and an end of 0 becomes 24:00.
    TypeTimes(f, "13", "0");
    EXPECT_EQ(driver.Text(f, driver.Control(f, "?Beginn")), "13:00");
    EXPECT_EQ(driver.Text(f, driver.Control(f, "?Ende")), "24:00");
    // Without any rating, OK shows the message and writes nothing.
    driver.Press(f, "?OK");
    EXPECT_TRUE(Shown("Bitte Belastungswerte eintragen"));
    EXPECT_TRUE(InFile().empty());

    // The tree beside the items marks a rated item with its own icon.
    const int tree = driver.Control(f, "?Baum1");
    // Entry 3 of the tree's icon list holds no text before the rating and the checked icon after
    // it.
    EXPECT_FALSE(driver.Property(f, tree, Prop::IconList, 3).IsText());
    RateItem1(f, 7);
    EXPECT_EQ(driver.Property(f, tree, Prop::IconList, 3).Str(), "~CHECKED.ICO");
    // Now OK closes the form and stores the record with a new SYSID.
    driver.Press(f, "?OK");
    EXPECT_EQ(driver.FindWindow("Belastungseinschätzung bearbeiten"), 0);
    const auto stored = InFile();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].WOCHENTAGE, 4);
    EXPECT_EQ(stored[0].TERMIN.BEGINN, H(13));
    EXPECT_EQ(stored[0].TERMIN.ENDE, H(24));
    EXPECT_EQ(stored[0].Item(1), 7);
    EXPECT_NE(stored[0].SYSID, 0u);
    EXPECT_EQ(Rows(), 1);
    EXPECT_FALSE(driver.Disabled(b, driver.Control(b, "&Export")));
    driver.Press(b, "?OK");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, ItemSixShowsItsFactorsInPlaceOfTheScale)
{
    OpenBrowse();
    driver.Press(b, "&Einfügen");
    int f = Form();
    driver.Choose(f, driver.Control(f, "Körperliche Belastung"));
    const int gering = driver.Control(f, "gering:"), klima = driver.Control(f, "Klima:");
    EXPECT_FALSE(driver.Hidden(f, gering));
    EXPECT_TRUE(driver.Hidden(f, klima));
    // Choosing item 6 swaps the scale labels for the factor labels.
    driver.Choose(f, driver.Control(f, "Item 6"));
    EXPECT_TRUE(driver.Hidden(f, gering));
    EXPECT_FALSE(driver.Hidden(f, klima));
    // Choice 2 of item 6 is stored as value 8.
    driver.Choose(f, driver.Control(f, "?Item6") + 2);   // "ja"
    driver.Choose(f, driver.Control(f, "Tätigkeit"));
    TypeTimes(f, "08:00", "09:00");
    driver.Press(f, "?OK");
    ASSERT_EQ(InFile().size(), 1u);
    EXPECT_EQ(InFile()[0].Item(6), 8);
    driver.Press(b, "?OK");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, CollidingInsertReopensTheFormAndCancelLeavesTheFileAsBefore)
{
    Fill({kFruehdienst});
    const auto before = InFile();
    // The hour of overlap on Friday raises the collision message and reopens the form with what
    // was typed.
    const int f = InsertCollidingFridayAssessment();
    EXPECT_TRUE(Shown("Belastungseinschätzungen überschneiden sich"));
    EXPECT_EQ(driver.Text(f, driver.Control(f, "?Beginn")), "13:00");
    // Cancelling the reopened form adds nothing: the file equals its first read, and Monday still
    // lists one row.
    driver.Press(f, "?Abbrechen");
    EXPECT_EQ(InFile(), before);
    EXPECT_EQ(Rows(), 1);
    driver.Press(b, "?OK");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, CollisionCorrectedInTheReopenedFormIsKept)
{
    Fill({kFruehdienst});
    const int f = InsertCollidingFridayAssessment();
    driver.Choose(f, driver.Control(f, "Tätigkeit"));
    // 14:00 is exactly where Frühdienst ends, which counts as no overlap, so the second record is
    // stored.
    TypeTimes(f, "14:00", "22:00");
    driver.Press(f, "?OK");
    const auto stored = InFile();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].TERMIN.BEGINN, H(14));
    EXPECT_EQ(Rows(), 2);
    driver.Press(b, "?OK");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, DeleteRemovesTheSelectedAssessment)
{
    Fill({Assessment("Frühdienst", 1, H(6), H(14), 11), Assessment("Spätdienst", 1, H(14), H(22), 22)});
    OpenBrowse();
    // Row 2 is Spätdienst, so after the delete only SYSID 11 remains.
    driver.ChooseRow(b, list, 2);
    driver.Press(b, "&Löschen");
    // The form shows the assessment as it is, nothing to change, and says that OK deletes it.
    const int f = Form();
    EXPECT_EQ(driver.Text(f, driver.Control(f, "?Loeschhinweis")), "Mit OK wird diese Belastungseinschätzung gelöscht.");
    for (const char* field : {"?Bezeichnung", "?Beginn", "?Ende"})
        EXPECT_TRUE(driver.Property(f, driver.Control(f, field), Prop::ReadOnly).Bool()) << field;
    for (const char* choice : {"?Mo", "?So", "?Item1", "?Item6"})
        EXPECT_TRUE(driver.Disabled(f, driver.Control(f, choice))) << choice;
    driver.Press(f, "?OK");
    const auto stored = InFile();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].SYSID, 11u);
    driver.Press(b, "?OK");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, ViewModeEditsNothing)
{
    Fill({Assessment("Frühdienst", 1, H(6), H(14), 11)});
    // With PendingRequest at 6, the change button opens no form.
    PendingRequest = 6;
    OpenBrowse();
    driver.Press(b, "&Ändern");
    EXPECT_EQ(driver.FindWindow("Belastungseinschätzung bearbeiten"), 0);
    driver.Press(b, "Abbrechen");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, ImportIntoAFilledBrowseAsksFirstAndNoIsTheDefault)
{
    Fill({Assessment("Frühdienst", 1, H(6), H(14), 11)});
    OpenBrowse();
    driver.Press(b, "&Import");
    ASSERT_TRUE(Shown("EBA Datei importieren?"));
    // The hook answers with this default, so the import stops before any file dialog.
    EXPECT_EQ(shown.back().defaultButton, BUTTON_NO);
    EXPECT_FALSE(driver.HasFileDialog());   // the default answer ended the action
    EXPECT_EQ(InFile().size(), 1u);
    driver.Press(b, "?OK");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, ImportReplacesAllAndAFailedOneChangesNothing)
{
    CBelastungseinschaetzungen file;
    file.Add(Assessment("Import A", 3, H(8), H(12), 31));
    file.Add(Assessment("Import B", 3, H(12), H(16), 32));
    // The import file is written with ExportEba, the same format the dialog imports.
    ASSERT_EQ(file.ExportEba(dir + "/station.eba"), 0);
    OpenBrowse();   // empty: no question
    driver.Press(b, "&Import");
    EXPECT_FALSE(Shown("EBA Datei importieren?"));
    ASSERT_TRUE(driver.HasFileDialog());
    driver.AnswerFileDialog(dir + "/station.eba");
    driver.WaitIdle();
    EXPECT_EQ(InFile().size(), 2u);
    EXPECT_EQ(Rows(), 2);

    // A missing file is refused with its warning; TMPBEL keeps what it had.
    SetMessageHook([this](const MessageRequest& m) {
        shown.push_back(m);
        return m.caption == "EBA Datei importieren?" ? int(BUTTON_YES) : MessageDefaultAnswer(m);
    });
    driver.Press(b, "&Import");
    ASSERT_TRUE(driver.HasFileDialog());
    driver.AnswerFileDialog(dir + "/fehlt.eba");
    driver.WaitIdle();
    EXPECT_TRUE(Shown("Datei kann nicht geöffnet werden"));
    EXPECT_EQ(InFile().size(), 2u);
    driver.Press(b, "?OK");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, ExportWritesTheAssessments)
{
    Fill({Assessment("Frühdienst", 1, H(6), H(14), 11)});
    OpenBrowse();
    driver.Press(b, "&Export");
    ASSERT_TRUE(driver.HasFileDialog());
    // The name is given without an extension, and the file is read back as aus.eba.
    driver.AnswerFileDialog(dir + "/aus");
    driver.WaitIdle();
    CBelastungseinschaetzungen read;
    ASSERT_EQ(read.ImportEba(dir + "/aus.eba"), 0);
    EXPECT_EQ(read.Count(), 1u);
    driver.Press(b, "?OK");
    driver.WaitEnd();
}

TEST_F(BelastungDialogTest, EmptyConstantsFileGetsOneRecordOfZerosOpenedForEditing)
{
    OpenBrowse();
    // The gear button has no caption; it is found by its tip, which names the window it opens.
    driver.Press(b, "EBA Konstanten definieren");
    int k = driver.Window("EBA Konstanten definieren");
    // A new record shows its zero constants with a comma as decimal separator.
    EXPECT_EQ(driver.Text(k, driver.Control(k, "?G9_15")), "0,00");
    driver.Choose(k, driver.Control(k, "Kumulationseffekt / sonstiges"));
    driver.Type(k, driver.Control(k, "?BELA_GRENZE"), "123,45");
    driver.Press(k, "?OK");
    driver.Press(b, "?OK");
    driver.WaitEnd();

    // OK wrote exactly one record, holding the typed limit, with the untouched weights still zero.
    ASSERT_EQ(FileOpen(EBA), ERR_NONE);
    EXPECT_EQ(FileRecords(EBA), 1);
    FileSet(EBA);
    ASSERT_EQ(FileNext(EBA), ERR_NONE);
    EXPECT_DOUBLE_EQ(EBA.GetReal("BELA_GRENZE"), 123.45);
    EXPECT_DOUBLE_EQ(EBA.GetReal("GEWICHTUNG_1", 1), 0.0);
    FileClose(EBA);

    // The next time the record is there: shown, and no second one is added.
    OpenBrowse();
    // The same window is reached through the button's ?Konstanten name.
    driver.Press(b, "?Konstanten");
    k = driver.Window("EBA Konstanten definieren");
    driver.Choose(k, driver.Control(k, "Kumulationseffekt / sonstiges"));
    EXPECT_EQ(driver.Text(k, driver.Control(k, "?BELA_GRENZE")), "123,45");
    driver.Press(k, "?Abbrechen");
    driver.Press(b, "?OK");
    driver.WaitEnd();
    // Opening the existing record and cancelling leaves the file with one record.
    ASSERT_EQ(FileOpen(EBA), ERR_NONE);
    EXPECT_EQ(FileRecords(EBA), 1);
    FileClose(EBA);
}

TEST_F(BelastungDialogTest, StandAloneEditorRestoresTheFileWhenCancelled)
{
    Fill({Assessment("Frühdienst", 1, H(6), H(14), 11)});
    const auto before = InFile();
    // BelastungsdateiBearbeiten() returns a callable, and the trailing () runs the editor.
    driver.Start([this] { answer = BelastungsdateiBearbeiten()(); });
    b = driver.Window("Belastungseinschätzung");
    list = driver.Control(b, "?Liste");
    // Deleting the only record writes the empty list to the file at once. Cancelling the editor
    // then writes the earlier content back.
    driver.Press(b, "&Löschen");
    driver.Press(Form(), "?OK");
    EXPECT_TRUE(InFile().empty());
    driver.Press(b, "Abbrechen");
    driver.WaitEnd();
    EXPECT_EQ(answer, RESPONSE_CANCELLED);
    EXPECT_EQ(InFile(), before);
}

TEST_F(BelastungDialogTest, FailedWriteIsReportedAndTheListKeepsWhatTheFileHolds)
{
    Fill({Assessment("Frühdienst", 1, H(6), H(14), 11)});
    const std::string path = Access::TMPBEL->GetName();
    driver.Start([this] { answer = BelastungsdateiBearbeiten()(); });
    b = driver.Window("Belastungseinschätzung");
    list = driver.Control(b, "?Liste");
    // From here on the file cannot be written.
    Access::TMPBEL->SetName(dir + "/fehlt/Belastungseinschaetzungen.tmp");
    driver.Press(b, "&Löschen");
    driver.Press(Form(), "?OK");
    EXPECT_TRUE(Shown("Datei kann nicht gespeichert werden"));
    // After the failed write the list still shows the row, matching the file.
    EXPECT_EQ(Rows(), 1);
    shown.clear();
    driver.Press(b, "Abbrechen");   // the editor's own restore fails too, and says so
    driver.WaitEnd();
    EXPECT_TRUE(Shown("Datei kann nicht gespeichert werden"));
    // Back at the real path, the file still holds its record.
    Access::TMPBEL->SetName(path);
    EXPECT_EQ(InFile().size(), 1u);
}

TEST_F(BelastungDialogTest, UnreadableFileIsNotShownAsEmpty)
{
    const std::string path = dir + "/kaputt.eba";
    {
        std::ofstream out(path, std::ios::binary);
        out << "keine EBA-Datei";
    }
    Access::TMPBEL->SetName(path);
    driver.Start([this] { answer = BelastungsdateiBearbeiten()(); });
    // The editor cannot read the file, so it ends without showing the browse.
    driver.WaitEnd();
    EXPECT_EQ(answer, RESPONSE_CANCELLED);
    EXPECT_TRUE(Shown("Datei kann nicht geöffnet werden"));
    std::ifstream in(path, std::ios::binary);
    // The unreadable file is left byte for byte as it was.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keine EBA-Datei");
}

TEST_F(BelastungDialogTest, NoticeAndHourlyFiguresOpenAndClose)
{
    EBA_RECHENWERTE werte;
    // ANZRWG[0] fills row 1, column 2, shown with two decimals and a comma.
    werte.ANZRWG[0] = 17;
    werte.BELA_SUM[23] = 1.005;
    driver.Start([&] {
        EBAHinweis();
        ViewEbaDaten(werte);
    });
    int h = driver.Window("Hinweis zur EBA Einschätzung");
    EXPECT_NE(driver.Control(h, "Bitte beachten Sie:"), 0);
    driver.Press(h, "?OK");
    int v = driver.Window("EBA Rechenwerte");
    int table = driver.Control(v, "?Werte");
    // The table has one row per hour, numbered 1 to 24.
    ASSERT_EQ(driver.RowCount(v, table), 24);
    EXPECT_EQ(driver.Cell(v, table, 1, 1), "1");
    EXPECT_EQ(driver.Cell(v, table, 1, 2), "17,00");
    EXPECT_EQ(driver.Cell(v, table, 24, 1), "24");
    driver.Press(v, "Schließen");
    driver.WaitEnd();
}

} // namespace
