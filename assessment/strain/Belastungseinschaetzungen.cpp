/*
 * Keeps a worksheet's strain assessments as owned copies in a queue ordered by BEGINN and combines
 * them into one rating for any span of a plan. The edit cycle writes the list into the held-open
 * TMPBEL, runs the browse procedure, and only after an OK reads the file back, stores an undo step
 * and notifies the owner. File reads collect into a separate queue that replaces the list only
 * when every record was accepted. The project's undo storage moves assessments one by one through
 * the shared BEL buffer via TakeRecord and PutRecord. The browse procedure is one static shared by
 * every list.
 */
#include "assessment/strain/Belastungseinschaetzungen.h"

#include <algorithm>
#include <vector>

#include "assessment/strain/ExchangeFile.h"
#include "core/store/Files.h"
#include "core/time/TimeHelpers.h"
#include "platform/fw/FwFileManager.h"
#include "platform/fw/FwWindow.h"
#include "platform/records/FileError.h"
#include "platform/ui/MessageShow.h"

namespace {

// Ratings are 1 .. 9, 0 for an item not rated; anything else did not come from a form.
bool RatingsInRange(const CBelastungseinschaetzung& a) {
    // All 18 slots are checked, the unused ones included, so an unused slot holding 10 rejects the
    // record as well.
    return std::all_of(a.EINSCHAETZUNG.begin(), a.EINSCHAETZUNG.end(), [](int32_t v) { return v >= 0 && v <= 9; });
}

constexpr const char* kTable = "Belastungseinschaetzungen";
constexpr const char* kKind = "EBA-Datei";
constexpr const char* kDayNames[7] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                      "Freitag", "Samstag", "Sonntag"};

// A function-local static is created on first use, so SetBrowseProcedure works whenever it is
// called, even before any list exists.
CBelastungseinschaetzungen::BrowseProcedure& Browse() {
    static CBelastungseinschaetzungen::BrowseProcedure browse;
    return browse;
}

// SYSID and BEGINN are read before the move, because item is empty afterwards.
void AddInOrder(Queue<CBelastungseinschaetzungen::Row>& rows, std::unique_ptr<CBelastungseinschaetzung> item) {
    CBelastungseinschaetzungen::Row row;
    row.SYSID = item->SYSID;
    row.SORTFIELD = static_cast<int32_t>(item->TERMIN.BEGINN);
    row.BELASTUNGSEINSCHAETZUNG = std::move(item);
    QueueAdd(rows, std::move(row), std::ranges::less{}, &CBelastungseinschaetzungen::Row::SORTFIELD);
}

// An assessment lies within one day, as the assessment form makes it.
bool WithinOneDay(const TERMIN& t) { return t.BEGINN < t.ENDE && t.ENDE <= kMinutesPerDay; }

} // namespace

CBelastungseinschaetzungen::CBelastungseinschaetzungen() = default;

CBelastungseinschaetzungen::~CBelastungseinschaetzungen() { DisposeSubfile(); }

void CBelastungseinschaetzungen::SetBrowseProcedure(BrowseProcedure browse) { Browse() = std::move(browse); }

// ---- the list --------------------------------------------------------------------------------

void CBelastungseinschaetzungen::Clear() { QueueFree(BELASTUNGSEINSCHAETZUNGEN); }

void CBelastungseinschaetzungen::AssignFrom(const CBelastungseinschaetzungen& source) {
    // Without this guard, Clear would free the source's rows before they were copied.
    if (&source == this) return;
    Clear();
    // Each row gets its own deep copy, so the two lists never share an assessment. The rows are
    // appended in the source's order without sorting again.
    for (const Row& r : source.BELASTUNGSEINSCHAETZUNGEN)
        QueueAdd(BELASTUNGSEINSCHAETZUNGEN,
                 Row{std::make_unique<CBelastungseinschaetzung>(*r.BELASTUNGSEINSCHAETZUNG), r.SYSID, r.SORTFIELD});
}

void CBelastungseinschaetzungen::Add(const CBelastungseinschaetzung& item) {
    AddInOrder(BELASTUNGSEINSCHAETZUNGEN, std::make_unique<CBelastungseinschaetzung>(item));
}

const CBelastungseinschaetzung* CBelastungseinschaetzungen::Get(std::size_t n) const {
    const Row* row = QueueGet(BELASTUNGSEINSCHAETZUNGEN, n);
    return row ? row->BELASTUNGSEINSCHAETZUNG.get() : nullptr;
}

// ---- rating a span ---------------------------------------------------------------------------

CBelastungseinschaetzung CBelastungseinschaetzungen::AssessInterval(const ::TERMIN& span) const {
    // Only the weekday of the span's begin is used, so a span running past midnight is compared
    // only with that day's assessments. For example, day 9 gives (9 - 1) % 7 = 1, so bit 2 is
    // tested, which is Tuesday.
    const uint32_t day = MinuteStampDay(span.BEGINN);
    const uint32_t bit = 1u << ((day - 1) % 7);   // plan day 1 is a Monday
    CBelastungseinschaetzung result;
    bool covered = false;
    for (const Row& r : BELASTUNGSEINSCHAETZUNGEN) {
        const CBelastungseinschaetzung& a = *r.BELASTUNGSEINSCHAETZUNG;
        if (!(a.WOCHENTAGE & bit)) continue;
        ::TERMIN t = a.TERMIN;
        // Stored times lie on day 1; moving a copy to the span's day puts both on one time line.
        MoveIntervalToDay(t, day);
        if (IntervalOverlap(t, span) == 0) continue;
        covered = true;
        // Ratings combine by maximum: ratings of 3 and 5 for one item give 5, and an item one
        // assessment left at 0 takes the other's rating.
        for (int n = 1; n <= CBelastungseinschaetzung::kItems; ++n)
            result.SetItem(n, std::max(result.Item(n), a.Item(n)));
    }
    // The ratings are still all 0 here, so the loop below turns every rated item neutral.
    if (!covered) {
        result.WOCHENTAGE = 127;
        result.TERMIN = {0, kMinutesPerDay};
    }
    // A time nobody assessed and an item nobody rated both count as neutral strain.
    for (int n = 1; n <= CBelastungseinschaetzung::kItems; ++n)
        if (CBelastungseinschaetzung::IsRatedItem(n) && result.Item(n) == 0)
            result.SetItem(n, CBelastungseinschaetzung::NeutralValue(n));
    // When covered, WOCHENTAGE and TERMIN stay as constructed; only the ratings describe the span.
    return result;
}

// ---- overlaps --------------------------------------------------------------------------------

uint8_t CBelastungseinschaetzungen::CheckOverlaps(bool quiet) const {
    // Each unordered pair is compared once. The times are compared on day 1 first, then the shared
    // weekdays.
    const auto& rows = BELASTUNGSEINSCHAETZUNGEN.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CBelastungseinschaetzung& a = *rows[i].BELASTUNGSEINSCHAETZUNG;
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            const CBelastungseinschaetzung& b = *rows[j].BELASTUNGSEINSCHAETZUNG;
            // Times alone are not enough. Monday to Friday (31) 08:00-12:00 against Saturday (32)
            // 10:00-14:00 overlaps in time, but 31 & 32 is 0, so the pair passes.
            if (IntervalOverlap(a.TERMIN, b.TERMIN) == 0) continue;
            std::string days;
            // Bit d stands for weekday d and indexes kDayNames, with bit 0 for Monday.
            for (int d = 0; d < 7; ++d) {
                if (!(a.WOCHENTAGE & b.WOCHENTAGE & (1 << d))) continue;
                if (!days.empty()) days += ", ";
                days += kDayNames[d];
            }
            if (days.empty()) continue;
            if (!quiet) {
                MessageRequest m;
                m.caption = "Belastungseinschätzungen überschneiden sich";
                m.text = "Die Zeiten von " + FormatTimeOfDay(a.TERMIN.BEGINN) + " bis "
                         + FormatTimeOfDay(a.TERMIN.ENDE, true) + " überschneiden sich an diesen/m Tag(en): |"
                         + days + "||Bitte korrigieren Sie Ihre Eingaben.";
                m.icon = MessageIcon::Exclamation;
                m.buttonBits = BUTTON_OK;
                MessageShow(m);
            }
            // The first overlapping pair ends the check; later pairs are not looked at.
            return RESULT_FAILED;
        }
    }
    return RESULT_DONE;
}

// ---- files -----------------------------------------------------------------------------------

int CBelastungseinschaetzungen::WriteList(FwFileManager& target) const {
    // The first FileAdd error stops the fill and is returned. ReplaceRecords then leaves the
    // target's records as they were.
    return ReplaceRecords(target, [this](RecordFile& file) {
        for (const Row& r : BELASTUNGSEINSCHAETZUNGEN) {
            // Clear comes before each ToRecord so that no field of the previous assessment carries
            // over.
            file.Clear();
            r.BELASTUNGSEINSCHAETZUNG->ToRecord(file);
            if (const int err = FileAdd(file)) return err;
        }
        // The int cast keeps all returns of the lambda one type, so its return type can be
        // deduced.
        return int(ERR_NONE);
    });
}

int CBelastungseinschaetzungen::ReadList(FwFileManager& source, bool keep, bool mayCreate) {
    // Read into a list of its own: a file that fails part-way changes nothing.
    Queue<Row> read;
    const int err = ReadRecords(source, keep, mayCreate, [&read](const RecordFile& file) {
        auto item = std::make_unique<CBelastungseinschaetzung>();
        item->FromRecord(file);
        // One record with a bad time or rating ends the read with ERR_INVALID_FILE, and the swap
        // below does not happen.
        if (!WithinOneDay(item->TERMIN) || !RatingsInRange(*item)) return int(ERR_INVALID_FILE);
        AddInOrder(read, std::move(item));
        return int(ERR_NONE);
    });
    // The swap hands the old rows to read, which frees them when it leaves scope.
    if (err == ERR_NONE) std::swap(BELASTUNGSEINSCHAETZUNGEN, read);
    return err;
}

uint8_t CBelastungseinschaetzungen::WriteToFile(FwFileManager& target) {
    // The detailed error code is reduced to RESULT_FAILED, and no warning is shown here.
    return WriteList(target) == ERR_NONE ? RESULT_DONE : RESULT_FAILED;
}

uint8_t CBelastungseinschaetzungen::ReadFromFile(FwFileManager& source, bool keep) {
    return ReadList(source, keep, true) == ERR_NONE ? RESULT_DONE : RESULT_FAILED;
}

uint8_t CBelastungseinschaetzungen::ExportEba(const std::string& fileName) {
    // An empty or all-blank name also yields npos, so nothing is touched.
    if (fileName.find_first_not_of(' ') == std::string::npos) return RESULT_CANCELLED;
    const std::string name = WithExtension(fileName, "eba");
    const int err = Access::XIBEL
        ? ExportRecords(*Access::XIBEL, name, [this](FwFileManager& f) { return WriteList(f); })
        : int(ERR_NOT_OPEN);
    if (err == ERR_NONE) return RESULT_DONE;
    ShowFileProblem(true, name, err, kKind);
    return RESULT_FAILED;
}

uint8_t CBelastungseinschaetzungen::ImportEba(const std::string& fileName) {
    if (fileName.find_first_not_of(' ') == std::string::npos) return RESULT_CANCELLED;
    FwFileManager* xibel = Access::XIBEL;
    int err = ERR_NOT_OPEN;
    // An XIBEL that is already open is refused, not renamed under its user.
    if (xibel && xibel->IsOpen()) err = ERR_ALREADY_OPEN;
    else if (xibel) {
        // XIBEL keeps the imported name afterwards.
        xibel->SetName(fileName);
        // The file is the user's: a missing one is not created, and it keeps its records.
        err = ReadList(*xibel, true, false);
    }
    if (err == ERR_NONE) return RESULT_DONE;
    ShowFileProblem(false, fileName, err, kKind);
    return RESULT_FAILED;
}

// ---- edit cycle and tree node ----------------------------------------------------------------

uint8_t CBelastungseinschaetzungen::Edit() {
    FwFileManager* tmp = Access::TMPBEL;
    // A missing TMPBEL or browse makes the edit a silent no-op returning 0.
    if (!tmp || !Browse()) return 0;
    if (EditFileBusy(*tmp, "Eine Belastungseinschätzung")) return 0;
    // Held open for the whole edit: no other edit takes the file meanwhile.
    if (tmp->TryOpen() != 0) {
        // ErrorCode may still be 0 after a failed open, so ERR_FILE_SYSTEM stands in to give the
        // warning a reason.
        ShowFileProblem(true, tmp->GetName(), ErrorCode() != ERR_NONE ? ErrorCode() : int(ERR_FILE_SYSTEM), kKind);
        return 0;
    }
    const uint8_t result = EditHeld(*tmp);
    // Every return inside EditHeld comes back here, so TMPBEL is closed on all paths.
    tmp->Close();
    return result;
}

uint8_t CBelastungseinschaetzungen::EditHeld(FwFileManager& tmp) {
    // The browse must never edit records other than the list's.
    if (const int err = WriteList(tmp)) {
        ShowFileProblem(true, tmp.GetName(), err, kKind);
        return 0;
    }
    // Cancelling returns 0 like success and leaves the list untouched.
    if (Browse()() != RESPONSE_COMPLETED) return 0;
    // keep false empties TMPBEL after reading, so the edited records do not stay in it. A failed
    // read leaves the list as it was before the edit.
    if (const int err = ReadList(tmp, false, true)) {
        ShowFileProblem(false, tmp.GetName(), err, kKind);
        return 0;
    }
    uint8_t result = 0;
    // A list of no project has nowhere to store; that is no failure.
    if (StoreStep() != STORE_DONE && FileManager().File()) {
        MessageRequest m;
        m.text = "Die geänderten Belastungseinschätzungen konnten nicht als Bearbeitungsschritt "
                 "gespeichert werden.|Die Liste bleibt wie geändert; der vorige Schritt ist unverändert erhalten.";
        m.caption = "Belastungseinschätzungen nicht gespeichert";
        m.icon = MessageIcon::Exclamation;
        MessageShow(m);
        result = STORE_REFUSED;
    }
    // The worksheet follows the list in memory, stored or not.
    if (ARBEITSBLATT) ARBEITSBLATT->OnDefinitionsChanged();
    return result;
}

void CBelastungseinschaetzungen::RefreshTree(int level, CTree& tree) { tree.AddEntry(*this, level, GetText(), GetIcon()); }

uint8_t CBelastungseinschaetzungen::TakeRequest(int request, const std::string&) {
    // Open answers RESULT_DONE whatever Edit returned.
    if (request != TREE_OPEN) return RESULT_FAILED;
    Edit();
    return RESULT_DONE;
}

// ---- storage ---------------------------------------------------------------------------------

void CBelastungseinschaetzungen::DefineSubfile(CSubfileManager* parent) { FileManager().Init(kTable, BEL, parent); }

uint8_t CBelastungseinschaetzungen::ResetData() {
    Clear();
    return STORE_DONE;
}

void CBelastungseinschaetzungen::ClearData() { Clear(); }

uint8_t CBelastungseinschaetzungen::TakeRecord() {
    auto item = std::make_unique<CBelastungseinschaetzung>();
    // Unlike ReadList, this path checks only the ratings, not the times.
    item->FromRecord(BEL);
    // A rating no form can give is damage, never a number to compute with.
    if (!RatingsInRange(*item)) return STORE_FILE_ERROR;
    AddInOrder(BELASTUNGSEINSCHAETZUNGEN, std::move(item));
    return STORE_DONE;
}

uint8_t CBelastungseinschaetzungen::PutRecord(int n) {
    Row* row = QueueGet(BELASTUNGSEINSCHAETZUNGEN, static_cast<std::size_t>(n));
    if (!row) return STORE_REFUSED;
    CBelastungseinschaetzung* item = row->BELASTUNGSEINSCHAETZUNG.get();
    // The assessment now stands for the record of the step being stored.
    item->ID = FileManager().GetID();
    item->STEP = FileManager().CurrentStep();
    // BEL is cleared so that no field of the previous record carries over.
    BEL.Clear();
    item->ToRecord(BEL);
    return STORE_DONE;
}
