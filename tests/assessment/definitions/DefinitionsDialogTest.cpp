// The definitions dialog, the defaults window and the warning texts on the installed
// configuration (a copy of it): field checks as they are accepted, the modes, OK and cancel, the
// rule of one dialog at a time, and warning texts longer than a list cell.
#include "assessment/definitions/DefinitionsDialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assessment/definitions/Definitionspool.h"
#include "assessment/definitions/KriteriumZeile.h"
#include "assessment/constraints/Rahmenbedingungen.h"
#include "assessment/definitions/VorgabenDialoge.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "platform/fw/FwFileManager.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/MessageShow.h"

#include "tests/assessment/InstalledDefaultsSupport.h"

namespace fs = std::filesystem;

namespace {

// Converts hours and minutes into stored time units: 360,000 per hour and 6,000 per minute, plus
// 1. So T(0) is 1 and stays apart from a stored 0. For example, T(10, 45) = 3,600,000 + 270,000 +
// 1 = 3,870,001.
constexpr int32_t T(int hours, int minutes = 0) { return hours * 360'000 + minutes * 6'000 + 1; }

// The dialog window is looked up by this title after each start. The three strings below are
// message captions that Answer returns and the cases compare against.
constexpr const char* kTitle = "Definitionspool";
constexpr const char* kRefused = "Diese Einstellung ist nicht erlaubt";
constexpr const char* kWarned = "Einstellung ist nur unter Voraussetzungen erlaubt";
constexpr const char* kBusy = "Definitionspool wird bearbeitet";

// Every record of a table, as bytes.
std::vector<std::vector<uint8_t>> Records(RecordFile& file)
{
    std::vector<std::vector<uint8_t>> out;
    // A table that does not open yields an empty list rather than a failure.
    if (FileOpen(file, FILE_READ_ONLY) != ERR_NONE)
        return out;
    // Positions the table so that the loop's first FileNext reads the first record.
    FileSet(file);
    while (FileNext(file) == ERR_NONE)
        out.emplace_back(file.Bytes().begin(), file.Bytes().end());
    // Records opens and closes the table itself, which is why Stored below uses it only when the
    // table is not already open.
    FileClose(file);
    return out;
}

// A worksheet for the dialog's two buttons; the strain button can run something else instead.
class Owner : public IDefinitionspoolOwner {
public:
    // The dialog here runs with a worksheet that has neither strain nor cost data.
    CBelastungseinschaetzungen* GetBelastungseinschaetzungen() override { return nullptr; }
    CKosten* GetKosten() override { return nullptr; }
    // Counts notifications so a test can check that an OK ending reports exactly one change.
    void OnDefinitionsChanged() override { ++changed; }
    // Does nothing unless onBelastung is set; the one-dialog-at-a-time test sets it to ask for
    // more dialogs while the first is still open.
    void EditBelastung() override
    {
        if (onBelastung)
            onBelastung();
    }
    int changed = 0;
    std::function<void()> onBelastung;
};

// Each test gets a fresh temporary copy of the installed configuration and the dialog procedure
// installed; TearDown undoes both.
class DefinitionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* installed = std::getenv("VARN_INSTALL_DIR");
        // Without VARN_INSTALL_DIR the installed files are looked for in ../app relative to the
        // working directory.
        const fs::path from = installed ? fs::path(installed) : fs::current_path() / ".." / "app";
        // Stops the test early, naming the expected path, when the configuration is missing.
        ASSERT_TRUE(fs::exists(from / "varn4.cfg")) << (from / "varn4.cfg");
        // mkdtemp replaces the trailing X's in place and creates the directory, so the name must
        // be a writable array; it returns nullptr on failure.
        char name[] = "/tmp/varn-defdlg-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        // Only these three files are copied, and every test works on the copies, so edits never
        // reach the installed files.
        for (const char* f : {"varn4.cfg", "eba.cfg", "deutsch.env"})
            fs::copy_file(from / f, dir / f);
        InitFileAccess();
        NameProgramFiles(dir.string());
        // A fatal assertion inside the helper only returns from the helper; this wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(ReadInstalledDefaults());
        // TearDown resets the dialog procedure to an empty one.
        InstallDefinitionsDialog();
    }
    void TearDown() override
    {
        driver.reset();
        CDefinitionspool::SetDialogProcedure({});
        ReleaseFileAccess();
        // Any table still open after release is closed here, before remove_all deletes the copied
        // files.
        for (const ProgramFile& f : ProgramFiles())
            if (FileIsOpen(*f.file))
                FileClose(*f.file);
        fs::remove_all(dir);
    }

    void Start(std::function<void()> main)
    {
        driver.reset();   // one driver at a time: it is the host of the run
        driver = std::make_unique<HeadlessDriver>();
        driver->Start(std::move(main));
    }
    // The lambda captures mode, kriterium and owner by value because it runs under the driver
    // after Open has returned. response is filled in only when the dialog ends.
    void Open(uint8_t mode, long kriterium = 0, IDefinitionspoolOwner* owner = nullptr)
    {
        Start([this, mode, kriterium, owner] { response = UpdateDefinitionsmanager(mode, kriterium, owner); });
        w = driver->Window(kTitle);
    }
    int C(const std::string& name) const { return driver->Control(w, name); }
    void On(const std::string& tab) { driver->Choose(w, C(tab)); }
    std::string Shown(const std::string& name) const { return driver->Text(w, C(name)); }
    // Control 0 stands for the window itself, as with the width read in the modes test. The Focus
    // value is a control id, comparable with what C returns.
    int Focus() const { return static_cast<int>(driver->Property(w, 0, Prop::Focus).Int()); }
    // The caption of the message on the screen, answered with OK; "" when none.
    std::string Answer()
    {
        // With no message this returns "", which is how cases whose message is "" are checked.
        if (!driver->HasMessage())
            return {};
        // The caption is kept before answering, because the message is gone once answered.
        const std::string caption = driver->Message().caption;
        driver->AnswerMessage(BUTTON_OK);
        return caption;
    }
    // After this returns, response holds the dialog's result.
    void Finish(const std::string& button)
    {
        driver->Press(w, button);
        driver->WaitEnd();
    }

    fs::path dir;
    std::unique_ptr<HeadlessDriver> driver;
    // Stays 0 until a window is looked up; every helper acts on it.
    int w = 0;
    int response = 0;
};

// ---- checks as the fields are accepted -------------------------------------------------------

TEST_F(DefinitionsDialogTest, AcceptedFieldsAreCheckedAgainstTheirLimits)
{
    struct Case {
        const char* tab;
        const char* field;
        const char* typed;
        const char* message;   // caption, "" for none
        // The value read back from RB after the field is left; shown is the text the field
        // displays then.
        int64_t stored;
        const char* shown;
    };
    // A refused value falls back to its limit: 08:00 becomes 09:00, stored as T(9) = 3,240,001,
    // and 11:30 becomes 10:45. A warned value is kept as typed.
    const Case cases[] = {
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "08:00", kRefused, T(9), "09:00"},
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "10:00", kWarned, T(10), "10:00"},
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "12:00", "", T(12), "12:00"},
        {"Schichten", "SL_DAUER_MAX", "11:30", kRefused, T(10, 45), "10:45"},
        {"Arbeitszeit", "KONTAZ_MAX", "7", kWarned, 7, "7"},
        {"Wochenende", "FREIE_SONNTAGE", "3", kRefused, 6, "6"},
        {"Nachtschlaf", "NS_EINZELSTOERUNGEN", "9", kRefused, 7, "7"},
    };
    Open(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN);
    // The OK button serves only as a focus target away from the field; it is never pressed here.
    const int elsewhere = C("?OK");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        On(c.tab);
        // Field controls are found by their name with a '?' in front.
        const int field = C(std::string("?") + c.field);
        {
            // The user types and moves on to another field before the window takes the value.
            Runtime::HostBaton b;
            // InputType and InputFocus return "" on success; both run while the baton is held.
            ASSERT_EQ(InputType(w, field, c.typed), "");
            ASSERT_EQ(InputFocus(w, elsewhere), "");
        }
        // Lets the window handle the focus change once the baton is released, so the check and any
        // message are done before Answer looks.
        driver->WaitIdle();
        ASSERT_EQ(Answer(), c.message);
        // Only one message comes per field left.
        EXPECT_FALSE(driver->HasMessage());
        EXPECT_EQ(RB.GetInt(c.field), c.stored);
        EXPECT_EQ(Shown(std::string("?") + c.field), c.shown);
        // Only a refused value takes the focus back to its field.
        EXPECT_EQ(Focus() == field, std::string(c.message) == kRefused);
    }
    // Cancel ends the run, and the dialog answers RESPONSE_CANCELLED.
    Finish("Abbrechen");
    EXPECT_EQ(response, RESPONSE_CANCELLED);
}

TEST_F(DefinitionsDialogTest, AFieldLeftWithTabOrEnterIsCheckedAsWhenLeftWithTheMouse)
{
    struct Case {
        const char* tab;
        const char* field;
        const char* typed;
        int key;
        const char* message;   // caption, "" for none
        int64_t stored;
        const char* shown;
    };
    // Each of TAB, SHIFT_TAB and ENTER is tried with a refused value, so every one of these keys
    // must trigger the check on its own.
    const Case cases[] = {
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "08:00", Key::TAB, kRefused, T(9), "09:00"},
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "07:00", Key::SHIFT_TAB, kRefused, T(9), "09:00"},
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "06:00", Key::ENTER, kRefused, T(9), "09:00"},
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "10:00", Key::TAB, kWarned, T(10), "10:00"},
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "10:30", Key::ENTER, kWarned, T(10, 30), "10:30"},
        // Text that is no time: the stored value stays and is not checked; the field keeps the text
        // for correcting (the renderer says why it is refused).
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "zwölf", Key::TAB, "", T(10, 30), "zwölf"},
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "12:00", Key::TAB, "", T(12), "12:00"},
        // Left again unchanged: no second message.
        {"Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "12:00", Key::TAB, "", T(12), "12:00"},
        {"Arbeitszeit", "WTAZ_OHNE_AUSGLEICH", "16:00", Key::TAB, kRefused, T(10), "10:00"},
        {"Arbeitszeit", "WTAZ_OHNE_AUSGLEICH", "17:00", Key::ENTER, kRefused, T(10), "10:00"},
        {"Schichten", "SL_DAUER_MAX", "11:30", Key::TAB, kRefused, T(10, 45), "10:45"},
    };
    Open(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed + " key " + std::to_string(c.key));
        On(c.tab);
        const int field = C(std::string("?") + c.field);
        {
            // Typed, not yet taken: only the screen holds it.
            Runtime::HostBaton b;
            ASSERT_EQ(InputFocus(w, field), "");
            // Only the screen text changes, as it would while typing; nothing is accepted yet.
            PropertySet(w, field, Prop::ScreenText, std::string(c.typed), 0);
        }
        // The key alone must start the check.
        driver->Key(w, field, c.key);
        ASSERT_EQ(Answer(), c.message);
        EXPECT_FALSE(driver->HasMessage());
        EXPECT_EQ(RB.GetInt(c.field), c.stored);
        EXPECT_EQ(Shown(std::string("?") + c.field), c.shown);
        // Unlike leaving with the mouse, the focus stays on the field for every key and every
        // outcome.
        EXPECT_EQ(Focus(), field);
    }
    Finish("Abbrechen");
}

TEST_F(DefinitionsDialogTest, NightStartOf2400IsStoredAsMidnightAndShownAs2400)
{
    Open(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN);
    On("Ruhezeit");
    driver->Type(w, C("?NACHTAZ_ANFANG"), "24:00");
    EXPECT_EQ(Answer(), kWarned);   // 24:00 is not the usual 23:00
    // Midnight is stored as T(0) = 1, not as T(24) = 8,640,001.
    EXPECT_EQ(RB.GetInt("NACHTAZ_ANFANG"), T(0));
    EXPECT_EQ(Shown("?NACHTAZ_ANFANG"), "24:00");
    // The end follows: 00:00 + 7 hours.
    EXPECT_EQ(Shown("?NACHTAZ_ENDE"), "07:00");

    // Any time entry takes a typed "24" as "00" when it is left by an alert key.
    const int end = C("?WE_ENDZEIT");
    On("Wochenende");
    {
        Runtime::HostBaton b;
        ASSERT_EQ(InputFocus(w, end), "");
        // The typed text should be stored as 00:30, that is T(0, 30) = 180,001.
        PropertySet(w, end, Prop::ScreenText, "24:30", 0);
    }
    driver->Key(w, end, Key::TAB);
    EXPECT_EQ(RB.GetInt("WE_ENDZEIT"), T(0, 30));
    Finish("Abbrechen");
}

TEST_F(DefinitionsDialogTest, CompensationSwitchedOnTakesTheWarningLimitAndWarnsAtOnce)
{
    Open(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN);
    On("Ruhezeit");
    // The value with compensation cannot be edited while compensation is off.
    EXPECT_TRUE(driver->Disabled(w, C("?RZ_DAUER_MIT_AUSGLEICH")));
    driver->Check(w, C("?RZ_AUSGLEICH"), true);
    EXPECT_EQ(Answer(), kWarned);
    // Switching on fills in T(10) = 3,600,001 at once, which is why the warning comes with the
    // check itself.
    EXPECT_EQ(RB.GetInt("RZ_DAUER_MIT_AUSGLEICH"), T(10));
    EXPECT_FALSE(driver->Disabled(w, C("?RZ_DAUER_MIT_AUSGLEICH")));
    driver->Check(w, C("?RZ_AUSGLEICH"), false);
    // Switching off stores 0, which differs from midnight T(0) = 1.
    EXPECT_EQ(RB.GetInt("RZ_DAUER_MIT_AUSGLEICH"), 0);
    EXPECT_TRUE(driver->Disabled(w, C("?RZ_DAUER_MIT_AUSGLEICH")));

    // "-" in a weekend day list stands for Sunday.
    On("Wochenende");
    // Row 3 of the day list is the '-' entry, stored as day 7.
    driver->ChooseRow(w, C("?WE_ANFANGSTAG"), 3);
    // Clears any message without checking its caption, so the stored value can be read.
    Answer();
    EXPECT_EQ(RB.GetInt("WE_ANFANGSTAG"), 7);
    Finish("Abbrechen");
}

// ---- the modes -----------------------------------------------------------------------------

TEST_F(DefinitionsDialogTest, ModeBitsDecideWhatIsShownEnabledAndWhereTheWindowOpens)
{
    struct Case {
        uint8_t mode;
        int tab;                 // the tab the window opens on
        bool arbeitszeit, schichten;   // those tabs enabled
        bool singles;            // KR11 .. KR16 shown (else the combined boxes)
        bool panel;              // the criteria panel shown
        bool thresholds;         // the first two break thresholds editable
    };
    // Without DEFINITIONS_AZP the window opens on tab 6 instead of 1. The DEFINITIONS_GRENZWERTE
    // flag hides the criteria panel and makes the break thresholds editable.
    const Case cases[] = {
        {DEFINITIONS_AZP, 1, true, false, true, true, false},
        {DEFINITIONS_SCHICHTEN, 6, false, true, false, true, false},
        {DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN, 1, true, true, true, true, false},
        {DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN | DEFINITIONS_GRENZWERTE, 1, true, true, true, false, true},
    };
    // Filled from a case with the panel; every case without the panel comes after such a case.
    int fullWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Open(c.mode);
        EXPECT_EQ(driver->Property(w, C("?SHEET"), Prop::Selected).Int(), c.tab);
        EXPECT_EQ(driver->Disabled(w, C("Arbeitszeit")), !c.arbeitszeit);
        EXPECT_EQ(driver->Disabled(w, C("Wochenende")), !c.arbeitszeit);
        EXPECT_EQ(driver->Disabled(w, C("Schichten")), !c.schichten);
        EXPECT_EQ(driver->Property(w, C("?KRITERIEN1"), Prop::Hide).Bool(), !c.panel);
        EXPECT_EQ(driver->Property(w, C("?VERSCHIEBUNG"), Prop::Hide).Bool(), !c.thresholds);
        On("Nachtschlaf");
        // Single criteria show only with both singles and the panel. With the panel hidden,
        // KRITERIUM11 is hidden even though singles is true.
        EXPECT_EQ(driver->Hidden(w, C("?KRITERIUM11")), !c.singles || !c.panel);
        // The combined boxes show only when the single ones do not, that is in the
        // DEFINITIONS_SCHICHTEN-only mode.
        EXPECT_EQ(driver->Hidden(w, C("?KOMBINIERT11")), c.singles);
        EXPECT_EQ(driver->Hidden(w, C("?NS_EINZELSTOERUNGEN")), !c.singles);
        On("Ruhezeit");
        EXPECT_EQ(driver->Disabled(w, C("?AZ_AB_1")), !c.thresholds);
        const int width = static_cast<int>(driver->Property(w, 0, Prop::Width).Int());
        if (c.panel)
            fullWidth = width;
        else
            EXPECT_LT(width, fullWidth);
        if (c.mode == DEFINITIONS_AZP) {
            // The strain tab and the shift criteria belong to shift generation.
            EXPECT_TRUE(driver->Disabled(w, C("Belastung && Beanspruchung")));
            EXPECT_TRUE(driver->Disabled(w, C("?KR1_AKTIVIERT")));
            EXPECT_FALSE(driver->Disabled(w, C("?KR2_AKTIVIERT")));
        }
        if (c.mode == DEFINITIONS_SCHICHTEN) {
            EXPECT_TRUE(driver->Disabled(w, C("?KR2_AKTIVIERT")));
            EXPECT_FALSE(driver->Disabled(w, C("?KR6_AKTIVIERT")));
        }
        // Each case closes its dialog before the next Open starts a new driver.
        Finish("Abbrechen");
    }
}

TEST_F(DefinitionsDialogTest, OpenedForOneCriterionItsCheckBoxHasTheFocusAndIsMarked)
{
    Owner owner;
    // The flag DEFINITIONS_KRITERIUM makes the dialog open on criterion 17.
    Open(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN | DEFINITIONS_KRITERIUM, 17, &owner);
    const int check = C("?KR17_AKTIVIERT");
    EXPECT_EQ(Focus(), check);
    // Tab 3 holds KR17's check box.
    EXPECT_EQ(driver->Property(w, C("?SHEET"), Prop::Selected).Int(), 3);   // "Wochenende"
    // The marking colour is packed from three byte values, the first in the lowest byte.
    EXPECT_EQ(driver->Property(w, check, Prop::Color).Int(), 254 + 220 * 256 + 226 * 65536);
    // With a worksheet the two buttons work.
    EXPECT_FALSE(driver->Disabled(w, C("?BELASTUNG")));
    Finish("Abbrechen");
}

TEST_F(DefinitionsDialogTest, CombinedBoxActivatesTheSecondOfItsPairOrSwitchesBothOff)
{
    // Both criteria of the pair start off, so the combined box starts unchecked.
    KRI.SetInt("AKTIVIERT", 0, 11);
    KRI.SetInt("AKTIVIERT", 0, 12);
    Open(DEFINITIONS_SCHICHTEN);
    On("Nachtschlaf");
    const int box = C("?KOMBINIERT11");
    EXPECT_FALSE(driver->Property(w, box, Prop::Checked).Bool());
    driver->Check(w, box, true);
    // Checking turns on only the second criterion, KR12.
    EXPECT_EQ(KRI.GetInt("AKTIVIERT", 11), 0);
    EXPECT_EQ(KRI.GetInt("AKTIVIERT", 12), 1);
    // KR11 is switched on behind the dialog, so that unchecking can show it turns both criteria
    // off.
    KRI.SetInt("AKTIVIERT", 1, 11);
    driver->Check(w, box, false);
    EXPECT_EQ(KRI.GetInt("AKTIVIERT", 11), 0);
    EXPECT_EQ(KRI.GetInt("AKTIVIERT", 12), 0);
    Finish("Abbrechen");
}

// ---- OK, cancel and the limits mode -------------------------------------------------------------

TEST_F(DefinitionsDialogTest, OkPutsBackValuesBeyondErrorLimitsWithoutAMessage)
{
    // A value above the error limit, set before the dialog opens.
    RB.SetInt("SL_DAUER_MAX", T(12));
    Open(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN);
    Finish("OK");
    EXPECT_EQ(response, RESPONSE_COMPLETED);
    // The global LastResponse carries the same answer as the return value.
    EXPECT_EQ(LastResponse, RESPONSE_COMPLETED);
    // OK puts the value back to the error limit T(10, 45) = 3,870,001 without a message.
    EXPECT_EQ(RB.GetInt("SL_DAUER_MAX"), T(10, 45));
}

TEST_F(DefinitionsDialogTest, LimitsModeChecksNothingEvenBeyondTheLimits)
{
    Open(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN | DEFINITIONS_GRENZWERTE);
    On("Ruhezeit");
    // 05:00 lies even below the refused 08:00, and still no message appears.
    driver->Type(w, C("?RZ_DAUER_OHNE_AUSGLEICH"), "05:00");
    EXPECT_FALSE(driver->HasMessage());
    RB.SetInt("SL_DAUER_MAX", T(12));
    Finish("OK");
    EXPECT_EQ(response, RESPONSE_COMPLETED);
    EXPECT_EQ(RB.GetInt("RZ_DAUER_OHNE_AUSGLEICH"), T(5));
    EXPECT_EQ(RB.GetInt("SL_DAUER_MAX"), T(12));
}

// The defaults window: each editing button runs the dialog on its record; only OK writes it.
TEST_F(DefinitionsDialogTest, DefaultsWindowWritesItsRecordOnlyOnOk)
{
    struct Case {
        const char* button;
        RecordFile* record;
        const char* tab;
        const char* field;
        const char* typed;
        int64_t value;
        const char* finish;
    };
    // The warning and error limits are tried with one ending each; the defaults record is tried
    // with both OK and cancel.
    const Case cases[] = {
        {"Grenzwerte für \"Warnung\"", &RBWARN, "Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "12:00", T(12), "Abbrechen"},
        {"Grenzwerte für \"Fehler\"", &RBFEHLER, "Ruhezeit", "RZ_DAUER_OHNE_AUSGLEICH", "05:00", T(5), "OK"},
        {"Vorgabewerte für Rahmenbedingungen", &RBDEFAULT, "Schichten", "SL_DAUER_MIN", "07:00", T(7), "OK"},
        {"Vorgabewerte für Rahmenbedingungen", &RBDEFAULT, "Schichten", "SL_DAUER_MIN", "05:00", T(5), "Abbrechen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.finish);
        std::map<std::string, std::vector<std::vector<uint8_t>>> before;
        // A snapshot of every defaults table before the run, to show which of them the run
        // changes.
        for (RecordFile* f : {&RBDEFAULT, &RBWARN, &RBFEHLER, &KRIDEFAULT, &WARNTXT})
            before[f->Name()] = Records(*f);
        // The record's in-memory buffer and field are kept too, so a cancel can be shown to leave
        // them as they were.
        const std::vector<uint8_t> buffer(c.record->Bytes().begin(), c.record->Bytes().end());
        const int64_t old = c.record->GetInt(c.field);

        int answer = 0;
        // UpdateVorgaben runs under the driver; its window comes first, and the pressed button
        // starts the dialog.
        Start([&answer] { answer = UpdateVorgaben(); });
        driver->Press(driver->Window("Vorgaben bearbeiten"), c.button);
        w = driver->Window(kTitle);
        On(c.tab);
        driver->Type(w, C(std::string("?") + c.field), c.typed);
        EXPECT_FALSE(driver->HasMessage());   // limits and defaults are not checked
        driver->Press(w, c.finish);
        driver->WaitEnd();
        // The window is gone after any editing button.
        EXPECT_EQ(driver->FindWindow("Vorgaben bearbeiten"), 0);

        const bool ok = std::string(c.finish) == "OK";
        EXPECT_EQ(answer, ok ? RESPONSE_COMPLETED : RESPONSE_CANCELLED);
        for (RecordFile* f : {&RBDEFAULT, &RBWARN, &RBFEHLER, &KRIDEFAULT, &WARNTXT})
            if (!ok || f != c.record) {
                EXPECT_EQ(Records(*f), before[f->Name()]) << f->Name();
            }
        if (ok) {
            EXPECT_EQ(c.record->GetInt(c.field), c.value);
            const auto after = Records(*c.record);
            // The edited table holds exactly one record.
            ASSERT_EQ(after.size(), 1u);
            // A record with the same layout is filled with the stored bytes, so the field is read
            // from the file and not from the buffer.
            RecordBuffer stored(static_cast<const RecordBuffer&>(*c.record));
            std::copy(after[0].begin(), after[0].end(), stored.Bytes().begin());
            EXPECT_EQ(stored.GetInt(c.field), c.value);
        } else {
            EXPECT_EQ(c.record->GetInt(c.field), old);
            // The whole buffer is as before, not just the edited field.
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), c.record->Bytes().begin()));
        }
    }
}

// ---- one dialog at a time ---------------------------------------------------------------------

TEST_F(DefinitionsDialogTest, RefusedSecondDialogKeepsTheFirstsEditsAndBlocksNothingAfterwards)
{
    Owner owner;
    CDefinitionspool first;
    // The first pool gets the worksheet whose strain button can be rigged.
    first.SetArbeitsblatt(&owner);
    first.Apply();
    RB.SetInt("RZ_DAUER_OHNE_AUSGLEICH", T(12));
    CDefinitionspool second;
    // The second pool is applied while RB holds 12:00; that is the value it later shows as its
    // own.
    second.Apply();
    // RB no longer holds the second pool's 12:00 when the first dialog starts.
    RB.CopyFrom(RBDEFAULT);
    int direct = 0;
    // While the first pool's dialog is open, its strain button asks for two more dialogs: the
    // second pool's edit cycle and the dialog itself.
    owner.onBelastung = [&] {
        // Refused with the busy message while the first dialog is open.
        second.EditFromWorksheet();
        // Its result is kept in direct and checked after the busy message is answered.
        direct = UpdateDefinitionsmanager(DEFINITIONS_AZP, 0, nullptr);
    };

    Start([&] { first.EditFromWorksheet(); });
    w = driver->Window(kTitle);
    On("Ruhezeit");
    driver->Type(w, C("?RZ_DAUER_OHNE_AUSGLEICH"), "10:00");
    EXPECT_EQ(Answer(), kWarned);
    On("Belastung && Beanspruchung");
    driver->Press(w, "?BELASTUNG");
    // One busy message, though two dialogs were asked for.
    EXPECT_EQ(Answer(), kBusy);
    EXPECT_FALSE(driver->HasMessage());   // the direct call ends without a word
    EXPECT_EQ(direct, RESPONSE_CANCELLED);
    // Only the first dialog's window exists.
    EXPECT_EQ(driver->Windows().size(), 1u);
    // The warned 10:00 is still in RB after both refused requests.
    EXPECT_EQ(RB.GetInt("RZ_DAUER_OHNE_AUSGLEICH"), T(10));
    EXPECT_EQ(DefinitionsDialogsOpen(), 1);
    Finish("OK");
    EXPECT_EQ(DefinitionsDialogsOpen(), 0);
    // OK notified the worksheet exactly once.
    EXPECT_EQ(owner.changed, 1);
    auto* rb4 = static_cast<CRahmenbedingungMindestruhezeit*>(first.GetRahmenbedingung(4));
    // OK took the edit into the first pool's objects: T(10) = 3,600,001.
    EXPECT_EQ(rb4->RZ_DAUER_OHNE_AUSGLEICH, T(10));

    // The next dialog opens, on the second pool's own values.
    Start([&] { second.EditFromWorksheet(); });
    w = driver->Window(kTitle);
    On("Ruhezeit");
    EXPECT_EQ(Shown("?RZ_DAUER_OHNE_AUSGLEICH"), "12:00");
    Finish("Abbrechen");
}

// ---- warning texts ---------------------------------------------------------------------------

class WarntexteTest : public DefinitionsDialogTest {
protected:
    void OpenList()
    {
        Start([] {
            // PendingRequest is set inside the run, just before UpdateWarntexte is called.
            PendingRequest = 2;
            UpdateWarntexte();
        });
        w = driver->Window("Warnungs-Texte");
    }
    // Rows are counted from 1; a result of 0 means the key is not listed, which the deletion check
    // relies on.
    int64_t Row(const std::string& key) const
    {
        const int list = driver->Control(w, "?Liste");
        for (int64_t r = 1; r <= driver->RowCount(w, list); ++r)
            if (driver->Cell(w, list, r, 1) == key)
                return r;
        return 0;
    }
    // Reads a text straight from the table, either through the open table or by reading every
    // record; "<fehlt>" marks a missing key.
    static std::string Stored(const std::string& key)
    {
        if (FileIsOpen(WARNTXT)) {
            // The list holds the table open: read through it, leaving its buffer as it was.
            Runtime::HostBaton b;
            // The whole buffer is copied before the lookup and copied back afterwards.
            const RecordBuffer keep = WARNTXT;
            // Cleared first, then set, so the key field holds only the new key.
            WARNTXT.ClearField("RAHMENBEDINGUNG");
            WARNTXT.SetString("RAHMENBEDINGUNG", key);
            // Looks the record up by the key "KeyRahmenbedingung"; on success WARNTXT holds the
            // matching record.
            const std::string text =
                FileGet(WARNTXT, "KeyRahmenbedingung") == ERR_NONE ? WARNTXT.GetString("INHALT") : "<fehlt>";
            WARNTXT.CopyFrom(keep);
            return text;
        }
        // With the table closed, every record is read and the first one with a matching key is
        // used.
        for (const auto& bytes : Records(WARNTXT)) {
            RecordBuffer r(static_cast<const RecordBuffer&>(WARNTXT));
            std::copy(bytes.begin(), bytes.end(), r.Bytes().begin());
            if (r.GetString("RAHMENBEDINGUNG") == key)
                return r.GetString("INHALT");
        }
        return "<fehlt>";
    }
};

TEST_F(WarntexteTest, ALongTextSurvivesAnEditUnchanged)
{
    const std::string original = Stored("RB4");
    // The text must be longer than 255 characters and contain a '|' mark for the round trip to
    // mean anything.
    ASSERT_GT(original.size(), 255u);
    ASSERT_NE(original.find('|'), std::string::npos);
    OpenList();
    driver->ChooseRow(w, driver->Control(w, "?Liste"), Row("RB4"));
    driver->Press(w, "&Ändern");
    const int form = driver->Window("Warnungstext");
    // The whole text, its line marks as lines.
    std::string lines = original;
    // Each '|' of the stored text shows as a line break in the form.
    std::replace(lines.begin(), lines.end(), '|', '\n');
    EXPECT_EQ(driver->Text(form, driver->Control(form, "?INHALT")), lines);
    driver->Press(form, "?OK");
    // OK without an edit writes back the full text, not cut at 255 characters.
    EXPECT_EQ(Stored("RB4"), original);

    // A changed line reaches the file as a line mark.
    driver->Press(w, "&Ändern");
    const int again = driver->Window("Warnungstext");
    driver->Type(again, driver->Control(again, "?INHALT"), "Erste Zeile\nzweite Zeile");
    driver->Press(again, "?OK");
    // A typed line break is stored as '|'.
    EXPECT_EQ(Stored("RB4"), "Erste Zeile|zweite Zeile");
    driver->Press(w, "?Schliessen");
    driver->WaitEnd();
}

TEST_F(WarntexteTest, InsertedWarningTextServesTheNextDialogAndKeysStayUnique)
{
    OpenList();
    driver->Press(w, "&Einfügen");
    int form = driver->Window("Warnungstext");
    // RB4W is a key of its own for a warning text of constraint 4.
    driver->Type(form, driver->Control(form, "?RAHMENBEDINGUNG"), "RB4W");
    driver->Type(form, driver->Control(form, "?INHALT"), "Nur eine Warnung.");
    driver->Press(form, "?OK");
    EXPECT_EQ(Stored("RB4W"), "Nur eine Warnung.");
    EXPECT_GT(Row("RB4W"), 0);

    // A second text for the same key is refused; the form stays for a correction.
    driver->Press(w, "&Einfügen");
    form = driver->Window("Warnungstext");
    driver->Type(form, driver->Control(form, "?RAHMENBEDINGUNG"), "RB4W");
    driver->Press(form, "?OK");
    // A duplicate key is refused with this caption.
    EXPECT_EQ(Answer(), "Eingaben überprüfen");
    // The form is looked up again: it is still open after the refusal.
    form = driver->Window("Warnungstext");
    driver->Press(form, "Abbrechen");
    driver->Press(w, "?Schliessen");
    driver->WaitEnd();

    // A constraint made now reads the specific warning text; the error text stays the common one.
    auto rb4 = NewRahmenbedingung(4);
    EXPECT_EQ(rb4->WARNTEXT, "Nur eine Warnung.");
    // ERRORTEXT still comes from the common RB4 text.
    EXPECT_EQ(rb4->ERRORTEXT, Stored("RB4"));

    // Deleting it brings the common text back.
    OpenList();
    driver->ChooseRow(w, driver->Control(w, "?Liste"), Row("RB4W"));
    driver->Press(w, "&Löschen");
    // Deleting asks first, and answering YES confirms.
    ASSERT_TRUE(driver->HasMessage());
    driver->AnswerMessage(BUTTON_YES);
    EXPECT_EQ(Row("RB4W"), 0);
    driver->Press(w, "?Schliessen");
    driver->WaitEnd();
    // With RB4W gone, a new constraint's warning text falls back to RB4's.
    EXPECT_EQ(NewRahmenbedingung(4)->WARNTEXT, Stored("RB4"));
}

} // namespace
