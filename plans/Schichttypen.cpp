/*
 * Keeps a worksheet's shift types as an owned list of shifts, ordered by the begin each had when
 * inserted, and stores it through CSchichttypenSavable as one SCHICHT record per shift. The user
 * edits the list through window callbacks set with SetWindows, and every edit runs through one
 * temporary file. Edit writes the whole list to that file and opens the browse window; on response
 * 1 it reads the list back, stores an undo step, reapplies the owner's night, early and day
 * windows and notifies the owner. EditSchicht does the same for a single shift with the form
 * window. A program-wide busy flag, taken by TempFileUse, lets only one edit use the file at a
 * time.
 */
#include "plans/Schichttypen.h"

#include "core/store/Files.h"
#include "core/store/SavableManager.h"
#include "core/time/TimeHelpers.h"
#include "platform/records/FileError.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/MessageShow.h"
#include "platform/values/Locale.h"
#include "platform/values/Picture.h"

#include <algorithm>
#include <vector>

// The shift types' sub-file "Schichttypen": one SCHICHT record per shift type, in list order.
class CSchichttypenSavable : public CSavableManager {
public:
    explicit CSchichttypenSavable(CSchichttypen& list) : LIST(list) {}

    void DefineSubfile(CSubfileManager* parent) override
    {
        FileManager().Init("Schichttypen", ::SCHICHT, parent);
    }
    uint8_t ResetData() override
    {
        LIST.Clear();
        return STORE_DONE;
    }
    void ClearData() override { LIST.Clear(); }
    uint8_t TakeRecord() override
    {
        // Insert places each loaded shift by its begin, so the list comes back in begin order
        // whatever order the records had.
        auto shift = std::make_unique<CSchicht>();
        shift->Clear();
        shift->FromRecord(::SCHICHT);  // also classifies by the begin
        LIST.Insert(std::move(shift));
        return STORE_DONE;
    }
    uint8_t PutRecord(int n) override
    {
        CSchicht* shift = LIST.GetByIndex(n);
        if (!shift)
            return STORE_REFUSED;
        // The step being written; the base sets the same values in the record.
        shift->ID = FileManager().GetID();
        shift->STEP = FileManager().CurrentStep();
        shift->ToRecord(::SCHICHT);  // sorts the breaks, in memory too
        return STORE_DONE;
    }

private:
    CSchichttypen& LIST;
};

namespace {

// Function-local statics hold one browse and one form callback for the whole program, and both
// stay empty until SetWindows fills them; Edit and EditSchicht treat an empty one as response 2.
CSchichttypen::BrowseWindow& Browse()
{
    static CSchichttypen::BrowseWindow browse;
    return browse;
}

CSchichttypen::FormWindow& Form()
{
    static CSchichttypen::FormWindow form;
    return form;
}

// The temporary file exists once for the whole program; a second edit while one runs (another
// worksheet's window on another thread) would overwrite the first one's file.
bool& TempFileBusy()
{
    static bool busy = false;
    return busy;
}

// Only the object that found the flag clear owns it. A nested or concurrent one reports Taken
// false, and its destructor leaves the flag set, so only the first user releases it.
class TempFileUse {
public:
    TempFileUse() : taken_(!TempFileBusy()) { TempFileBusy() = true; }
    ~TempFileUse()
    {
        if (taken_)
            TempFileBusy() = false;
    }
    bool Taken() const { return taken_; }

private:
    bool taken_;
};

void ShowBusy()
{
    MessageRequest m;
    m.text = "Die Schichttypen eines Arbeitsblattes werden bereits bearbeitet.|"
             "Bitte schließen Sie zuerst das andere Schichttypen-Fenster.";
    m.caption = "Schichttypen in Bearbeitung";
    m.icon = MessageIcon::Exclamation;
    MessageShow(m);
}

void ShowTempFileError(const std::string& what)
{
    MessageRequest m;
    m.text = what + "|" + ErrorText() + " (" + std::to_string(ErrorCode()) + ")";
    m.caption = "Temporäre Datei der Schichttypen";
    m.icon = MessageIcon::Exclamation;
    MessageShow(m);
}

// Opens the temporary file exclusively, creating it when it does not exist yet.
bool OpenTempFile()
{
    // FILE_DENY_ALL keeps every other open out while this handle holds the file.
    constexpr int kMode = FILE_READ_WRITE | FILE_DENY_ALL;
    int rc = FileOpen(TMPSCHICHT, kMode);
    if (rc == ERR_FILE_NOT_FOUND) {
        if (FileCreate(TMPSCHICHT) != ERR_NONE)
            return false;
        rc = FileOpen(TMPSCHICHT, kMode);
    }
    return rc == ERR_NONE;
}

std::string TrimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string TimeText(uint32_t stamp)
{
    // The stamp is folded into its day first, so an end past midnight, say 1500 with 1440 minutes
    // a day, shows as the clock time of minute 60.
    return FormatPicture(static_cast<long long>(MinuteStampToTime(stamp % kMinutesPerDay)), "@T7");
}

} // namespace

CSchichttypen::CSchichttypen() : SAVABLE(std::make_unique<CSchichttypenSavable>(*this)) {}

CSchichttypen::~CSchichttypen() = default;

ISavable& CSchichttypen::GetSavable() { return *SAVABLE; }

long CSchichttypen::Count() const { return long(QueueRecords(SCHICHTTYPEN)); }

CSchicht* CSchichttypen::GetByIndex(long n) const
{
    const SchichttypRow* row = n >= 1 ? QueueGet(SCHICHTTYPEN, size_t(n)) : nullptr;
    return row ? row->SCHICHTTYP.get() : nullptr;
}

CSchicht* CSchichttypen::Insert(std::unique_ptr<CSchicht> shift)
{
    CSchicht* p = shift.get();
    // The row keeps the SYSID and begin the shift has now, and SORTFIELD is not renewed when the
    // begin changes later, so the shift keeps its place. The list owns the shift; the returned
    // pointer lives as long as the row does.
    QueueAdd(SCHICHTTYPEN, SchichttypRow{std::move(shift), p->SYSID, p->TERMIN.BEGINN}, std::ranges::less{},
             &SchichttypRow::SORTFIELD);
    return p;
}

uint8_t CSchichttypen::StoreStepReported()
{
    const uint8_t result = SAVABLE->StoreStep();
    // A list that belongs to no project yet has nowhere to store; that is no failure to report.
    if (result != STORE_DONE && SAVABLE->FileManager().File()) {
        MessageRequest m;
        m.text = "Die Änderung der Schichttypen konnte nicht als Bearbeitungsschritt gespeichert "
                 "werden.|Die Liste bleibt wie geändert; der vorige Schritt ist unverändert erhalten.";
        m.caption = "Schichttypen nicht gespeichert";
        m.icon = MessageIcon::Exclamation;
        MessageShow(m);
    }
    return result;
}

// ---- Lookups ----------------------------------------------------------------------------------

CSchicht* CSchichttypen::FindBySysId(uint32_t id, bool create)
{
    if (const SchichttypRow* row = QueueGet(SCHICHTTYPEN, id, &SchichttypRow::SYSID))
        return row->SCHICHTTYP.get();
    // An unknown id gives nullptr unless create is set, and id 0 never gets a placeholder.
    if (!create || id == 0)
        return nullptr;

    // A cleared record: every number 0 (kind included), no breaks.
    auto shift = std::make_unique<CSchicht>();
    shift->BEZEICHNUNG = "unbekannt";
    shift->KURZBEZEICHNUNG = "?";
    shift->SYSID = id;
    CSchicht* p = shift.get();
    // The placeholder gets sort key 0. The step is stored and the owner told at once, because
    // making it changes the list.
    QueueAdd(SCHICHTTYPEN, SchichttypRow{std::move(shift), id, 0}, 1);
    StoreStepReported();
    if (ARBEITSBLATT)
        ARBEITSBLATT->OnSchichttypenChanged();
    return p;
}

CSchicht* CSchichttypen::FindByKurzbezeichnung(const std::string& text) const
{
    // Trailing spaces are ignored and case is folded by the locale, but leading spaces still
    // count. For example, "f " finds a short name "F" while " F" does not. The first match in list
    // order wins.
    const std::string wanted = LocaleUpper(TrimRight(text));
    for (const SchichttypRow& row : SCHICHTTYPEN)
        if (LocaleUpper(TrimRight(row.SCHICHTTYP->KURZBEZEICHNUNG)) == wanted)
            return row.SCHICHTTYP.get();
    return nullptr;
}

CSchicht* CSchichttypen::FindByTermin(const ::TERMIN& termin) const
{
    // This needs exact TERMIN equality; the first match in begin order wins.
    for (const SchichttypRow& row : SCHICHTTYPEN)
        if (row.SCHICHTTYP->TERMIN == termin)
            return row.SCHICHTTYP.get();
    return nullptr;
}

// ---- Changes ----------------------------------------------------------------------------------

uint8_t CSchichttypen::AddSchicht(CSchicht& shift, bool store)
{
    // NewSysID works on the caller's shift before the copy is made, so the inserted copy and the
    // caller's object end with the same SYSID.
    NewSysID(shift.SYSID);
    Insert(std::make_unique<CSchicht>(shift));
    return store ? StoreStepReported() : STORE_DONE;
}

// Keeps the SYSID as given and stores no step.
void CSchichttypen::AddSchichtKeepId(const CSchicht& shift) { Insert(std::make_unique<CSchicht>(shift)); }

void CSchichttypen::Clear() { QueueFree(SCHICHTTYPEN); }

void CSchichttypen::CopyFrom(const CSchichttypen& source)
{
    if (&source == this)
        return;
    Clear();
    // Each shift is duplicated with its SYSID and sort key kept, so the two lists share no
    // objects.
    for (const SchichttypRow& row : source.SCHICHTTYPEN)
        QueueAdd(SCHICHTTYPEN, SchichttypRow{std::make_unique<CSchicht>(*row.SCHICHTTYP), row.SYSID, row.SORTFIELD},
                 std::ranges::less{}, &SchichttypRow::SORTFIELD);
}

void CSchichttypen::ApplyDefinitions()
{
    if (!ARBEITSBLATT)
        return;
    NACHTSCHICHT night;
    FRUEHSCHICHT early;
    TAGSCHICHT day;
    // Without an owner or without definitions from it, every shift keeps its current
    // classification.
    if (!ARBEITSBLATT->GetLageDefinitions(night, early, day))
        return;
    for (SchichttypRow& row : SCHICHTTYPEN)
        row.SCHICHTTYP->ClassifyLage(night, early, day);
}

void CSchichttypen::Normalize(CSchicht& shift)
{
    shift.ClassifyLageByStart();
    // Blank means empty or spaces only, and a filled name is never replaced. The long name becomes
    // begin-end; the short one becomes the first five characters of the begin's text.
    if (IsBlank(shift.BEZEICHNUNG))
        shift.BEZEICHNUNG = TimeText(shift.TERMIN.BEGINN) + "-" + TimeText(shift.TERMIN.ENDE);
    if (IsBlank(shift.KURZBEZEICHNUNG))
        shift.KURZBEZEICHNUNG = TimeText(shift.TERMIN.BEGINN).substr(0, 5);
}

void CSchichttypen::Reload(int mode) { SAVABLE->Reload(mode); }

// ---- The temporary file and the edit cycle ------------------------------------------------------

bool CSchichttypen::SaveToTempFile()
{
    if (!OpenTempFile()) {
        ShowTempFileError("Die temporäre Datei der Schichttypen kann nicht geöffnet werden.");
        return false;
    }
    // The file is emptied first so no shift of an earlier edit stays in it. The first failing add
    // stops the loop, and the file is closed on every path once it is open.
    bool ok = FileEmpty(TMPSCHICHT) == ERR_NONE;
    for (long n = 1; ok && n <= Count(); ++n) {
        TMPSCHICHT.Clear();
        GetByIndex(n)->ToRecord(TMPSCHICHT);  // sorts the breaks, in memory too
        ok = FileAdd(TMPSCHICHT) == ERR_NONE;
    }
    if (!ok)
        ShowTempFileError("Die Schichttypen konnten nicht in die temporäre Datei geschrieben werden.");
    FileClose(TMPSCHICHT);
    return ok;
}

bool CSchichttypen::LoadFromTempFile()
{
    if (!OpenTempFile()) {
        ShowTempFileError("Die temporäre Datei der Schichttypen kann nicht geöffnet werden.");
        return false;
    }
    // Read everything first: a read error leaves the list as it was, never half rebuilt.
    std::vector<std::unique_ptr<CSchicht>> read;
    int rc = FileSet(TMPSCHICHT);
    // The loop runs while FileSet and each FileNext succeed. Only ERR_NO_RECORD counts as the
    // normal end; any other code is a read error.
    while (rc == ERR_NONE && (rc = FileNext(TMPSCHICHT)) == ERR_NONE) {
        auto shift = std::make_unique<CSchicht>();
        shift->Clear();
        shift->FromRecord(TMPSCHICHT);
        if (shift->SYSID == 0)  // 0 marks an empty plan cell; a shift type never has it
            NewSysID(shift->SYSID);
        read.push_back(std::move(shift));
    }
    if (rc != ERR_NO_RECORD) {
        ShowTempFileError("Die bearbeiteten Schichttypen konnten nicht gelesen werden; "
                          "die bisherige Liste bleibt erhalten.");
        FileClose(TMPSCHICHT);
        return false;
    }
    Clear();
    for (auto& shift : read)
        Insert(std::move(shift));
    // The file is emptied after a successful read so that it holds nothing between edits.
    FileEmpty(TMPSCHICHT);
    FileClose(TMPSCHICHT);
    return true;
}

// Always returns 0; the outcome shows only through messages and the owner's notification.
uint8_t CSchichttypen::Edit()
{
    TempFileUse use;
    if (!use.Taken()) {
        ShowBusy();
        return 0;
    }
    if (!SaveToTempFile())
        return 0;
    // The checker is published before the window opens so that the browse window's rule check can
    // use it.
    if (ARBEITSBLATT)
        ARBEITSBLATT->PublishChecker();
    // Without a browse window set, response 2 takes the edit as cancelled.
    const int response = Browse() ? Browse()(*this) : 2;
    if (response == 1) {
        // On a failed read the list stays unchanged, no step is stored and the owner is not told.
        if (LoadFromTempFile()) {
            StoreStepReported();
            if (ARBEITSBLATT) {
                ApplyDefinitions();
                ARBEITSBLATT->OnSchichttypenChanged();
            }
        }
    } else if (OpenTempFile()) {  // the file is empty between edits
        FileEmpty(TMPSCHICHT);
        FileClose(TMPSCHICHT);
    }
    return 0;
}

// Returns 1 when the form was accepted and the shift reread. It returns 2 otherwise: busy, a file
// error, no form, or a cancel.
uint8_t CSchichttypen::EditSchicht(CSchicht& shift)
{
    TempFileUse use;
    if (!use.Taken()) {
        ShowBusy();
        return 2;
    }
    if (!OpenTempFile()) {
        ShowTempFileError("Die temporäre Datei der Schichttypen kann nicht geöffnet werden.");
        return 2;
    }
    TMPSCHICHT.Clear();
    shift.ToRecord(TMPSCHICHT);
    if (FileAdd(TMPSCHICHT) != ERR_NONE) {
        ShowTempFileError("Der Schichttyp konnte nicht in die temporäre Datei geschrieben werden.");
        FileClose(TMPSCHICHT);
        return 2;
    }
    const int response = Form() ? Form()() : 2;
    uint8_t result = 2;
    if (response == 1) {
        // On accept the shift is refilled from the TMPSCHICHT record buffer; on cancel the
        // caller's shift stays untouched.
        shift.FromRecord(TMPSCHICHT);  // classifies by the begin
        result = 1;
    }
    FileDelete(TMPSCHICHT);
    FileEmpty(TMPSCHICHT);  // nothing stays behind, whatever the form did with its record
    FileClose(TMPSCHICHT);
    return result;
}

void CSchichttypen::SetWindows(BrowseWindow browse, FormWindow form)
{
    Browse() = std::move(browse);
    Form() = std::move(form);
}

uint8_t CSchichttypen::TakeRequest(int request, const std::string&)
{
    // Request 3 starts Edit, which returns 0; every other request is answered with 5.
    return request == 3 ? Edit() : 5;
}
