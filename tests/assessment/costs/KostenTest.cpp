// The cost settings: the rate rule, the defaults of a new worksheet, ".eco" export and import,
// refused files, the edit cycle through the temporary file and the undo steps in the project.
#include "assessment/costs/Kosten.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/store/Files.h"
#include "core/store/ProjektFileManager.h"
#include "platform/ui/MessageShow.h"

namespace fs = std::filesystem;

namespace {

// Copies the record's raw bytes into a vector, so whole records compare byte for byte and a change
// to any field fails a test, even a field no test names.
std::vector<uint8_t> Bytes(const RecordBuffer& r) { return {r.Bytes().begin(), r.Bytes().end()}; }

// Reads the whole file in binary. For a missing file the stream fails at once and the result is an
// empty string, so the refusal test can take a "before" even for a file that is not there.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every field of the record set to a value of its own, names with umlauts.
void FillEveryField(RecordBuffer& r, int salt) {
    // i starts at salt and is raised before each field. With salt 0 the first field gets 1 and the
    // second 2; with salt 100 the first gets 101. Records filled with different salts therefore
    // differ in every field.
    int i = salt;
    for (const auto& f : r.GetLayout().Fields()) {
        ++i;
        switch (f->type) {
        case FieldType::String: r.SetString(*f, "Zuschläge für Größe " + std::to_string(i)); break;
        // Adding 0.125 to a small integer gives a value a double holds exactly, so real fields can
        // be compared with plain equality after a round trip through a file.
        case FieldType::Real: r.SetReal(*f, i + 0.125); break;
        // Group fields get no setter call; only the other types receive a value.
        case FieldType::Group: break;
        // Every type not named above is set as an integer.
        default: r.SetInt(*f, i); break;
        }
    }
}

// Counts RecalcCosts calls. A completed edit must ask the owner once, and a cancelled edit must
// not ask at all.
class CountingOwner : public IKostenOwner {
public:
    void RecalcCosts() override { ++recalcs; }
    int recalcs = 0;
};

// ---- the rate rule -------------------------------------------------------------------------------

TEST(EffectiveRate, FixedAmountFirstElseShareOfTheWage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double betrag, prozent, lohn, rate;
    };
    // Traced rule: an amount other than 0 is returned as it is; otherwise the rate is share times
    // wage / 100, for example 25 * 20.00 / 100 = 5.00 and 12.5 * 18.40 / 100 = 2.30. A non-finite
    // input gives 0.
    const Case cases[] = {
        {12.50, 25, 20.00, 12.50},   // the amount wins whatever the wage
        {12.50, 25, 0, 12.50},
        {0, 25, 20.00, 5.00},
        {0, 12.5, 18.40, 2.30},
        {0, 0, 20.00, 0},            // not applied
        {0, 25, 0, 0},               // no wage yet: every share is 0
        {-3.00, 25, 20.00, -3.00},   // below 0: not applied, and the share is not looked at
        {0, -10, 20.00, -2.00},
        {nan, 25, 20.00, 0},         // what no entry can give counts as not applied
        {0, inf, 20.00, 0},
        {0, 25, nan, 0},
    };
    for (const Case& c : cases) {
        // Prints the three inputs of the failing case, since the table holds no names.
        SCOPED_TRACE(testing::Message() << c.betrag << " " << c.prozent << " " << c.lohn);
        EXPECT_DOUBLE_EQ(EffectiveRate(c.betrag, c.prozent, c.lohn), c.rate);
    }
}

// The item form reads <prefix>BETRAG, <prefix>PROZENT and STUNDENLOHN. TZ1 gives 25% of 20 = 5.
// ZSO's amount of 12.5 wins over its 50%. RBWE gives 10% of 20 = 2. TZ2 has nothing set, so it
// gives 0.
TEST(EffectiveRate, OfAnItemReadsItsFieldsAndTheWage) {
    CKosten k;
    k.KOSTEN.SetReal("STUNDENLOHN", 20.0);
    k.KOSTEN.SetReal("TZ1PROZENT", 25.0);
    k.KOSTEN.SetReal("ZSOBETRAG", 12.5);
    k.KOSTEN.SetReal("ZSOPROZENT", 50.0);
    k.KOSTEN.SetReal("RBWEPROZENT", 10.0);
    EXPECT_DOUBLE_EQ(k.EffectiveRate("TZ1"), 5.0);
    EXPECT_DOUBLE_EQ(k.EffectiveRate("ZSO"), 12.5);
    EXPECT_DOUBLE_EQ(k.EffectiveRate("RBWE"), 2.0);
    EXPECT_DOUBLE_EQ(k.EffectiveRate("TZ2"), 0.0);
}

// ---- a new object and a new worksheet ------------------------------------------------------------

TEST(Kosten, StartsClearedAndANewWorksheetGetsTheDefaults) {
    CKosten k;
    // A new object's record has the declared size and equals a cleared copy of itself, so the
    // constructor leaves no field set.
    EXPECT_EQ(k.KOSTEN.Size(), CKosten::kRecordSize);
    RecordBuffer cleared = k.KOSTEN;
    cleared.Clear();
    EXPECT_EQ(Bytes(k.KOSTEN), Bytes(cleared));
    EXPECT_EQ(k.KOSTEN.GetString("LZBEZEICHNUNG"), "");

    // Not bound to a project: the defaults are set, storing them is refused.
    EXPECT_EQ(k.ResetNew(), STORE_REFUSED);
    // Spot checks of default names, including umlauts and parentheses, which must survive as
    // written.
    const std::pair<const char*, const char*> names[] = {
        {"LZ", "Zulage I"}, {"WS", "Zulage III"}, {"SZ2", "Zulage V"},
        {"ZSA1", "Zuschlag für Samstagsarbeit (1)"}, {"UEBZ2", "Überstunden-Zuschlag (2)"},
        {"WAZ1", "Wochenarbeitszeit-abh. Zuschlag (1)"}, {"RBWE", "Rufbereitschaft (Wochenende)"},
    };
    for (const auto& [prefix, name] : names) EXPECT_EQ(k.KOSTEN.GetString(std::string(prefix) + "BEZEICHNUNG"), name);
    // Every listed item gets a non-empty name and a rate of 0 from the defaults, since no amount,
    // share or wage is set yet.
    for (const KostenItem& item : CKosten::Items()) {
        EXPECT_FALSE(k.KOSTEN.GetString(std::string(item.prefix) + "BEZEICHNUNG").empty()) << item.prefix;
        EXPECT_EQ(k.EffectiveRate(item.prefix), 0.0) << item.prefix;
    }
    // Only these four items are checked for 100 as the default ANRECHENBAREAZ.
    for (const char* p : {"BD", "BDWE", "RB", "RBWE"}) EXPECT_EQ(k.KOSTEN.GetReal(std::string(p) + "ANRECHENBAREAZ"), 100.0);
    EXPECT_EQ(k.KOSTEN.GetReal("STUNDENLOHN"), 0.0);
    EXPECT_EQ(k.KOSTEN.GetInt("TZ1VON"), 0);

    // AssignFrom must carry over the whole record, defaults included, byte for byte.
    CKosten copy;
    copy.AssignFrom(k);
    EXPECT_EQ(Bytes(copy.KOSTEN), Bytes(k.KOSTEN));
}

TEST(Kosten, TheTreeNodeIsOneLeafRowThatOnlyOpens) {
    CKosten k;
    CTree tree;
    tree.Refresh(&k);
    // Rows are counted from 1, and the cost settings form a single row at level 1.
    ASSERT_EQ(tree.RowCount(), 1);
    EXPECT_EQ(tree.Row(1)->SCREENTEXT, "Ökonomische Kostenfaktoren");
    EXPECT_EQ(tree.Row(1)->LEVEL, 1);
    EXPECT_EQ(tree.ICONLIST.NameAt(tree.Row(1)->ICONNR), "~MINI_OEKO.ICO");
    EXPECT_EQ(k.CountEntries(), 1);
    // The node takes TREE_OPEN only. A TREE_DELETE request returns 5, the same value the file
    // tests get when an import or export is refused.
    EXPECT_FALSE(k.ForceReset());
    EXPECT_TRUE(k.AcceptsRequest(TREE_OPEN));
    EXPECT_FALSE(k.AcceptsRequest(TREE_DELETE));
    EXPECT_EQ(k.TakeRequest(TREE_DELETE, ""), 5);
}

// ---- files ---------------------------------------------------------------------------------------

class KostenFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of t. Each test
        // gets a folder of its own.
        std::string t = (fs::temp_directory_path() / "varnecoXXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        dir = t;
        // File access is set up before TMPKOST is given its name inside the test folder.
        InitFileAccess();
        Access::TMPKOST->SetName(Path("Kosten.tmp"));
        // Each message is recorded for the tests to check, and the default answer is returned so
        // no dialog waits for input.
        SetMessageHook([this](const MessageRequest& m) {
            shown.push_back(m);
            return MessageDefaultAnswer(m);
        });
        FillEveryField(sample.KOSTEN, 0);
    }
    void TearDown() override {
        // The update procedure is cleared here, so a lambda set in one test cannot reach the next
        // one.
        SetMessageHook({});
        CKosten::SetUpdateProcedure({});
        ReleaseFileAccess();
        // Any program file a test left open is closed before the folder is removed.
        for (const ProgramFile& f : ProgramFiles())
            if (FileIsOpen(*f.file)) FileClose(*f.file);
        GlobalFileName.clear();
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Returns -1 when the file cannot be opened, otherwise its record count. The file is closed
    // again so the code under test can open it.
    int64_t RecordsIn(RecordFile& file, const std::string& name) {
        file.SetName(name);
        if (FileOpen(file, FILE_READ_WRITE | FILE_DENY_ALL) != ERR_NONE) return -1;
        const int64_t n = FileRecords(file);
        FileClose(file);
        return n;
    }

    // Adds records (each filled from salt) to a new KOST-layout file.
    void MakeEcoFile(const std::string& name, const std::vector<int>& salts) {
        // The aliasing shared_ptr has no owner and only points at KOST's layout, so that layout
        // must outlive f.
        RecordFile f("XKOST", std::shared_ptr<const Layout>(std::shared_ptr<const Layout>(), &KOST.GetLayout()));
        f.SetName(name);
        ASSERT_EQ(FileCreate(f), ERR_NONE);
        ASSERT_EQ(FileOpen(f, FILE_READ_WRITE | FILE_DENY_ALL), ERR_NONE);
        // Each salt fills one record, so a file made with {100, 200} holds two records that differ
        // in every field.
        for (int salt : salts) {
            FillEveryField(f, salt);
            ASSERT_EQ(FileAdd(f), ERR_NONE);
        }
        FileClose(f);
    }

    std::string dir;
    std::vector<MessageRequest> shown;
    CKosten sample;
};

TEST_F(KostenFileTest, ExportAndImportReproduceEveryByte) {
    // The name has no extension, so ".eco" is added. The path with an umlaut must also work.
    ASSERT_EQ(sample.ExportEco(Path("Kosten Süd")), 0);
    EXPECT_EQ(RecordsIn(XIKOST, Path("Kosten Süd.eco")), 1);
    CKosten read;
    ASSERT_EQ(read.ImportEco(Path("Kosten Süd.eco")), 0);
    EXPECT_EQ(Bytes(read.KOSTEN), Bytes(sample.KOSTEN));
    // rfind(prefix, 0) == 0 means the text starts with the prefix, so the umlauts in the names
    // came back intact.
    EXPECT_EQ(read.KOSTEN.GetString("UEBZ1BEZEICHNUNG").rfind("Zuschläge für Größe ", 0), 0u);
    // The file keeps its record.
    EXPECT_EQ(RecordsIn(XIKOST, Path("Kosten Süd.eco")), 1);

    // A name ending in the extension in any case is used as it is.
    ASSERT_EQ(sample.ExportEco(Path("K.ECO")), 0);
    EXPECT_TRUE(fs::exists(Path("K.ECO")));
    EXPECT_FALSE(fs::exists(Path("K.ECO.eco")));
    // A blank or empty name returns 1 with no message; shown is still empty at the end of the
    // test.
    EXPECT_EQ(sample.ExportEco(" "), 1);
    EXPECT_EQ(sample.ImportEco(""), 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(KostenFileTest, OnlyTheFirstRecordCountsAndAnEmptyFileChangesNothing) {
    // Two records with salts 100 and 200, and a file with no records at all.
    MakeEcoFile(Path("zwei.eco"), {100, 200});
    MakeEcoFile(Path("leer.eco"), {});
    CKosten first;
    FillEveryField(first.KOSTEN, 100);

    CKosten k;
    ASSERT_EQ(k.ImportEco(Path("zwei.eco")), 0);
    // Only the first record, salt 100, is taken.
    EXPECT_EQ(Bytes(k.KOSTEN), Bytes(first.KOSTEN));
    // An empty file returns 0 and leaves the settings from the first import in place.
    ASSERT_EQ(k.ImportEco(Path("leer.eco")), 0);
    EXPECT_EQ(Bytes(k.KOSTEN), Bytes(first.KOSTEN));
    EXPECT_TRUE(shown.empty());
}

TEST_F(KostenFileTest, FilesThatAreNotOursOrDamagedAreRefusedAndChangeNothing) {
    // A text file that merely carries the ".eco" extension.
    std::ofstream(Path("text.eco")) << "Stundenlohn;20,00\n";
    {
        // A record file of the BEL layout under a different extension, which gives the reason
        // "keine Ökonomie-Datei" without "beschädigt".
        RecordFile eba("XBEL", std::shared_ptr<const Layout>(std::shared_ptr<const Layout>(), &BEL.GetLayout()));
        eba.SetName(Path("plan.eba"));
        ASSERT_EQ(FileCreate(eba), ERR_NONE);
    }
    MakeEcoFile(Path("kurz.eco"), {1, 2, 3, 4, 5, 6, 7, 8});
    // Halving the size cuts the file partway through its eight records.
    fs::resize_file(Path("kurz.eco"), fs::file_size(Path("kurz.eco")) / 2);

    const std::pair<const char*, std::string> cases[] = {
        {"fehlt.eco", "Die Datei wurde nicht gefunden."},
        {"text.eco", "Die Datei ist keine Ökonomie-Datei oder sie ist beschädigt."},
        {"kurz.eco", "Die Datei ist keine Ökonomie-Datei oder sie ist beschädigt."},
        {"plan.eba", "Die Datei ist keine Ökonomie-Datei."},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        const std::string path = Path(file);
        // existed and before show that a refused import neither creates nor alters the file. For
        // fehlt.eco both stay false and empty.
        const bool existed = fs::exists(path);
        const std::string before = FileBytes(path);
        const auto settings = Bytes(sample.KOSTEN);
        shown.clear();
        EXPECT_EQ(sample.ImportEco(path), 5);
        EXPECT_EQ(Bytes(sample.KOSTEN), settings);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Datei kann nicht geöffnet werden");
        // The message text joins three parts with '|': the general line, the full path and the
        // reason.
        EXPECT_EQ(shown[0].text, "Beim Öffnen der Datei ist ein Fehler aufgetreten.|" + path + "|" + reason);
        EXPECT_EQ(fs::exists(path), existed);
        EXPECT_EQ(FileBytes(path), before);
    }

    // Saving into a folder that does not exist.
    shown.clear();
    // Export into a missing folder is refused with 5 and one message naming the folder as the
    // reason.
    EXPECT_EQ(sample.ExportEco(Path("fehlt/k.eco")), 5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Beim Speichern der Datei ist ein Fehler aufgetreten.|" + Path("fehlt/k.eco")
                                 + "|Der Ordner wurde nicht gefunden.");
}

// Values no form can give (not a number, infinite, near the largest double) are refused on
// import with the import's message, and the settings stay as they were.
TEST_F(KostenFileTest, ValuesOutOfRangeAreRefusedOnImport) {
    // 1e308 and -2e9 are finite, yet they must still be refused.
    const double cases[] = {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            1e308, -2e9};
    // Both the wage and a share field are checked with every value.
    for (const char* field : {"STUNDENLOHN", "BDPROZENT"}) {
        for (const double value : cases) {
            SCOPED_TRACE(std::string(field) + " " + std::to_string(value));
            // Each pass creates wert.eco again and fills it from salt 7, so the chosen field is
            // the only one out of range.
            RecordFile f("XKOST", std::shared_ptr<const Layout>(std::shared_ptr<const Layout>(), &KOST.GetLayout()));
            f.SetName(Path("wert.eco"));
            ASSERT_EQ(FileCreate(f), ERR_NONE);
            ASSERT_EQ(FileOpen(f, FILE_READ_WRITE | FILE_DENY_ALL), ERR_NONE);
            FillEveryField(f, 7);
            f.SetReal(field, value);
            ASSERT_EQ(FileAdd(f), ERR_NONE);
            FileClose(f);
            const std::vector<uint8_t> before(sample.KOSTEN.Bytes().begin(), sample.KOSTEN.Bytes().end());
            shown.clear();
            EXPECT_EQ(sample.ImportEco(Path("wert.eco")), 5);
            EXPECT_EQ(std::vector<uint8_t>(sample.KOSTEN.Bytes().begin(), sample.KOSTEN.Bytes().end()), before);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].text.find("beschädigt"), std::string::npos);
        }
    }
}

// Damaged copies of a good ".eco" file (random bytes changed, pieces repeated; the same copies
// every run): each import is refused with the settings and the file unchanged, or takes settings
// of finite values a form could hold.
TEST_F(KostenFileTest, MutatedFilesAreRefusedOrGiveSoundSettings) {
    ASSERT_EQ(sample.ExportEco(Path("gut.eco")), 0);
    std::ifstream in(Path("gut.eco"), std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), {}};
    // The fixed seed fixes the series of random numbers and so the 300 copies.
    std::mt19937 rng(815);
    int refused = 0, taken = 0;
    for (int n = 1; n <= 300; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        std::string bytes = good;
        // About one case in three copies a block of 1 to 128 bytes from one place in the good file
        // over another place. The other cases XOR 1 to 4 random bytes with a value from 1 to 255,
        // and a nonzero XOR always changes the byte.
        if (rng() % 3 == 0) {
            // Needs the exported file to be longer than 128 bytes, so that bytes.size() - len
            // stays above 0.
            const size_t len = 1 + rng() % 128, from = rng() % (bytes.size() - len), to = rng() % (bytes.size() - len);
            bytes.replace(to, len, good.substr(from, len));
        } else {
            for (int i = 1 + static_cast<int>(rng() % 4); i > 0; --i) bytes[rng() % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
        }
        std::ofstream(Path("f.eco"), std::ios::binary | std::ios::trunc) << bytes;
        CKosten k;
        // k starts from the sample's bytes, so a refusal can be checked against known content.
        k.KOSTEN.CopyFrom(sample.KOSTEN);
        const std::vector<uint8_t> before(k.KOSTEN.Bytes().begin(), k.KOSTEN.Bytes().end());
        shown.clear();
        if (k.ImportEco(Path("f.eco")) != 0) {
            ++refused;
            EXPECT_EQ(std::vector<uint8_t>(k.KOSTEN.Bytes().begin(), k.KOSTEN.Bytes().end()), before);
        } else {
            ++taken;
            // For a taken import, each element of each Real field is checked. Index 0 addresses a
            // single field, and 1..count address the elements of an array field.
            for (const auto& f : k.KOSTEN.GetLayout().Fields())
                if (f->type == FieldType::Real)
                    for (int i = 1; i <= f->count; ++i) {
                        const double v = k.KOSTEN.GetReal(*f, f->count > 1 ? i : 0);
                        EXPECT_TRUE(std::isfinite(v) && std::fabs(v) < 1e9) << f->name;
                    }
        }
        // Importing never writes back to the file it reads.
        std::ifstream again(Path("f.eco"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), bytes);
    }
    // Both outcomes must occur at least once, or the mutations did not reach both paths.
    EXPECT_GT(refused, 0);
    EXPECT_GT(taken, 0);
}

TEST_F(KostenFileTest, TheTemporaryFileHoldsExactlyTheSettings) {
    // Three records are placed in the temporary file first; WriteToFile must leave exactly one.
    MakeEcoFile(Path("Kosten.tmp"), {1, 2, 3});
    ASSERT_EQ(sample.WriteToFile(*Access::TMPKOST), 0);
    EXPECT_EQ(RecordsIn(TMPKOST, Path("Kosten.tmp")), 1);
    CKosten k;
    // With true the record stays in the file. With false it is removed afterwards, as the count of
    // 0 below shows.
    ASSERT_EQ(k.ReadFromFile(*Access::TMPKOST, true), 0);
    EXPECT_EQ(Bytes(k.KOSTEN), Bytes(sample.KOSTEN));
    EXPECT_EQ(RecordsIn(TMPKOST, Path("Kosten.tmp")), 1);
    ASSERT_EQ(k.ReadFromFile(*Access::TMPKOST, false), 0);
    EXPECT_EQ(RecordsIn(TMPKOST, Path("Kosten.tmp")), 0);
}

// ---- the project store and the edit cycle --------------------------------------------------------

class KostenStoreTest : public KostenFileTest {
protected:
    void SetUp() override {
        KostenFileTest::SetUp();
        // Each store test starts from a new project file, binds the settings to it and sets the
        // owner that counts recalcs.
        ASSERT_EQ(files.OpenNew(Path("plan.prj")), STORE_DONE);
        ASSERT_EQ(kosten.Init(files, nullptr), STORE_DONE);
        kosten.SetArbeitsblatt(&owner);
    }
    void TearDown() override {
        // The settings are released from the store before the project is closed.
        kosten.Release(files);
        files.Close();
        KostenFileTest::TearDown();
    }
    CProjektFileManager files;
    CKosten kosten;
    CountingOwner owner;
};

TEST_F(KostenStoreTest, StepsUndoRedoSaveAndReload) {
    // ResetNew on a bound object stores the defaults as step 1, so nothing lies before it to undo.
    ASSERT_EQ(kosten.ResetNew(), STORE_DONE);   // the first step
    EXPECT_FALSE(kosten.CanUndo(1));
    EXPECT_EQ(kosten.Undo(1), STORE_REFUSED);
    const auto defaults = Bytes(kosten.KOSTEN);
    EXPECT_EQ(kosten.KOSTEN.GetInt("STEP"), 1);

    kosten.KOSTEN.SetReal("STUNDENLOHN", 18.75);
    kosten.KOSTEN.SetString("ZSOBEZEICHNUNG", "Sonntagszuschlag für Küche");
    // The changed wage and name become step 2.
    ASSERT_EQ(kosten.StoreStep(), STORE_DONE);
    const auto changed = Bytes(kosten.KOSTEN);
    ASSERT_EQ(kosten.Undo(1), STORE_DONE);
    EXPECT_EQ(Bytes(kosten.KOSTEN), defaults);
    ASSERT_EQ(kosten.Redo(1), STORE_DONE);
    EXPECT_EQ(Bytes(kosten.KOSTEN), changed);
    // Step 2 is the last step, so a second redo is refused.
    EXPECT_EQ(kosten.Redo(1), STORE_REFUSED);

    // Save, release, close and reopen, then clear the record, so Load(true) must bring every value
    // back from the saved project.
    ASSERT_EQ(files.Save(Path("plan.prj"), false), STORE_DONE);
    kosten.Release(files);
    files.Close();
    ASSERT_EQ(files.Open(Path("plan.prj")), STORE_DONE);
    ASSERT_EQ(kosten.Init(files, nullptr), STORE_DONE);
    kosten.KOSTEN.Clear();
    ASSERT_EQ(kosten.Load(true), STORE_DONE);
    EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), 18.75);
    EXPECT_EQ(kosten.KOSTEN.GetString("ZSOBEZEICHNUNG"), "Sonntagszuschlag für Küche");
    // The defaults of step 1 survive in the loaded step.
    EXPECT_EQ(kosten.KOSTEN.GetString("LZBEZEICHNUNG"), "Zulage I");
    EXPECT_EQ(kosten.KOSTEN.GetReal("BDANRECHENBAREAZ"), 100.0);
}

// The cost dialog stand-in: checks the request and the record it is given, then changes the wage.
int ChangeWage(int request, double expected, double wage, int answer) {
    // The edit always calls the dialog with request 2. The dialog finds the one record in the open
    // TMPKOST, positions on it with FileSet and FileNext, checks the wage, and writes the new wage
    // back with FilePut.
    EXPECT_EQ(request, 2);
    EXPECT_TRUE(FileIsOpen(TMPKOST));
    EXPECT_EQ(FileRecords(TMPKOST), 1);
    EXPECT_EQ(FileSet(TMPKOST), ERR_NONE);
    EXPECT_EQ(FileNext(TMPKOST), ERR_NONE);
    EXPECT_EQ(TMPKOST.GetReal("STUNDENLOHN"), expected);
    TMPKOST.SetReal("STUNDENLOHN", wage);
    EXPECT_EQ(FilePut(TMPKOST), ERR_NONE);
    return answer;
}

TEST_F(KostenStoreTest, EditCycleTakesTheDialogsRecordOnlyWhenCompleted) {
    ASSERT_EQ(kosten.ResetNew(), STORE_DONE);
    kosten.KOSTEN.SetReal("STUNDENLOHN", 20.0);
    ASSERT_EQ(kosten.StoreStep(), STORE_DONE);
    const auto before = Bytes(kosten.KOSTEN);

    // Without the dialog nothing happens.
    EXPECT_EQ(kosten.TakeRequest(TREE_OPEN, ""), 0);
    EXPECT_EQ(Bytes(kosten.KOSTEN), before);

    // Answer 2: the dialog wrote 25.0, but the edit does not take it and no recalc is asked for.
    CKosten::SetUpdateProcedure([](int request) { return ChangeWage(request, 20.0, 25.0, 2); });
    EXPECT_EQ(kosten.Edit(), 0);
    EXPECT_EQ(Bytes(kosten.KOSTEN), before);
    EXPECT_EQ(owner.recalcs, 0);

    // Answer 1 takes the dialog's record, recalcs once, and closes and empties the temporary file.
    CKosten::SetUpdateProcedure([](int request) { return ChangeWage(request, 20.0, 22.5, 1); });
    EXPECT_EQ(kosten.TakeRequest(TREE_OPEN, ""), 0);
    EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), 22.5);
    EXPECT_EQ(owner.recalcs, 1);
    EXPECT_FALSE(FileIsOpen(TMPKOST));
    EXPECT_EQ(RecordsIn(TMPKOST, Path("Kosten.tmp")), 0);
    // The completed edit is stored as a step of its own, so one undo returns the record from
    // before it.
    ASSERT_EQ(kosten.Undo(1), STORE_DONE);
    EXPECT_EQ(Bytes(kosten.KOSTEN), before);
    EXPECT_TRUE(shown.empty());
}

// The table goes away under the store: the edit stays in memory, the user is told once, the caller
// gets 5, and the steps before are as they were.
TEST_F(KostenStoreTest, AnEditWhoseStepCannotBeStoredIsReportedAndKeepsTheStepBefore) {
    ASSERT_EQ(kosten.ResetNew(), STORE_DONE);
    kosten.KOSTEN.SetReal("STUNDENLOHN", 20.0);
    ASSERT_EQ(kosten.StoreStep(), STORE_DONE);

    // Closing the project's table makes storing the next step fail.
    ASSERT_EQ(FileClose(KOST), ERR_NONE);
    CKosten::SetUpdateProcedure([](int request) { return ChangeWage(request, 20.0, 22.5, 1); });
    EXPECT_EQ(kosten.Edit(), STORE_REFUSED);
    CKosten::SetUpdateProcedure({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Kosteneinstellungen nicht gespeichert");
    EXPECT_EQ(shown[0].text, "Die geänderten Kosteneinstellungen konnten nicht als Bearbeitungsschritt "
                             "gespeichert werden.|Die Einstellungen bleiben wie geändert; der vorige "
                             "Schritt ist unverändert erhalten.");
    // The dialog's value and the one recalc stand even though the step was not stored.
    EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), 22.5);
    EXPECT_EQ(owner.recalcs, 1);
    EXPECT_FALSE(FileIsOpen(TMPKOST));

    // GlobalFileName is set to the project's physical name plus "\\!Kosten" only for reopening
    // KOST, and is cleared at once so later opens are not affected.
    GlobalFileName = files.PhysFileName() + "\\!Kosten";
    ASSERT_EQ(FileOpen(KOST, FILE_READ_WRITE | FILE_DENY_ALL), ERR_NONE);
    GlobalFileName.clear();
    // The failed edit added no step. Undo goes back to the ResetNew step with a wage of 0, and
    // redo returns to 20.
    EXPECT_FALSE(kosten.CanRedo(1));
    ASSERT_EQ(kosten.Undo(1), STORE_DONE);
    EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), 0.0);
    ASSERT_EQ(kosten.Redo(1), STORE_DONE);
    EXPECT_EQ(kosten.KOSTEN.GetReal("STUNDENLOHN"), 20.0);
    EXPECT_FALSE(kosten.CanRedo(1));
}

} // namespace
