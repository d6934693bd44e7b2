#include "core/store/ProjektFileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

#include "core/store/Files.h"
#include "core/util/Utilities.h"
#include "platform/ui/MessageShow.h"
#include "platform/values/Locale.h"

namespace {

constexpr int kOpenMode = FILE_READ_WRITE | FILE_DENY_ALL;
constexpr int kLockSeconds = 5;

// Blanks and the zero bytes of a C buffer both end a stored name.
std::string ClipName(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return std::string(s);
}

// The working copy of a project file: its name with "~" appended, beside it (in the current
// directory for a name without one). Only "/" separates folders; a backslash belongs to the name.
std::string WorkingCopyName(const std::string& projectFile) {
    std::filesystem::path p(projectFile);
    if (!p.has_parent_path()) {
        std::error_code ec;
        p = std::filesystem::current_path(ec) / p;
    }
    return p.string() + "~";
}

// Where Save builds the reduced working copy: beside the working copy it is to become; a scratch
// name, so it costs no disk syncs.
std::string CompactName(const std::string& workingCopy) { return workingCopy + "~"; }

// Whether two names reach the same file (through links and relative parts).
bool SamePath(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    const auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb ? pa == pb : a == b;
}

std::string TableName(const std::string& container, std::string_view table) {
    return container + "\\!" + std::string(table);
}

// A second record file over the layout of `file`, which outlives it.
std::shared_ptr<const Layout> LayoutOf(const RecordFile& file) {
    return std::shared_ptr<const Layout>(std::shared_ptr<const Layout>(), &file.GetLayout());
}

bool FileExists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

// Whether `target`, or a name the store makes from it (the working copy "~", a copy's
// ".copying-XXXXXX", a log "-journal"), exceeds what the file system takes, or what the database
// layer takes (paths of at most 512 bytes).
constexpr size_t kLongestTail = 1 + 15 + 8;
bool NameTooLong(const std::string& target, size_t longestTail = kLongestTail) {
    constexpr size_t kDatabasePathMax = 512;
    const std::filesystem::path p(target);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(p, ec).string();
    return p.filename().string().size() + longestTail > static_cast<size_t>(nameMax) ||
           absolute.size() + longestTail >= std::min<size_t>(PATH_MAX, kDatabasePathMax);
}

// Whether others may put files into the folder of `path`: one written by all, by a group that is
// not the user's own, with the sticky bit, or another user's folder. A working copy there could
// be swapped for a link or get a log put beside it at any moment.
bool SharedFolder(const std::string& path) {
    const std::filesystem::path p(path);
    struct stat st {};
    if (::stat(p.has_parent_path() ? p.parent_path().c_str() : ".", &st) != 0) return false;
    return (st.st_mode & (S_IWOTH | S_ISVTX)) != 0 || ((st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid()) ||
           st.st_uid != ::geteuid();
}

// Whether `name` reads as a working copy an earlier run left: a database of this program in the
// write-ahead mode that only its working copies run in (a saved project file, and so a copy the
// user made of one - "cp --backup" names it "plan.prj~" - is in rollback mode), or empty (made,
// not yet filled).
bool LooksLikeLeftCopy(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[100] = {};
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    const ssize_t got = statted && st.st_size > 0 ? ::pread(fd, head, sizeof head, 0) : 0;
    ::close(fd);
    if (!statted) return false;
    if (st.st_size == 0) return true;
    constexpr unsigned char kVarn[4] = {'V', 'a', 'r', 'n'};   // the application id, stored big-endian
    return got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, "SQLite format 3", 16) == 0 &&
           head[18] == 2 && head[19] == 2 && std::memcmp(head + 68, kVarn, 4) == 0;
}

// Clears the names of a working copy beside a project file (the copy, the copy a save builds,
// their logs) of what an earlier run of this user left there: working copies of this user that no
// one holds (LooksLikeLeftCopy), and this user's logs beside them or beside nothing. Anything
// else found there - a link, another user's file, a folder, a file in use, a copy of a project
// file the user keeps under that name - stays untouched and is listed in `foreign`; then the name
// is not used.
bool ClearWorkingCopyNames(const std::string& copy, std::vector<std::string>& foreign) {
    std::vector<std::string> logs;
    std::vector<std::string> files;
    for (const std::string& file : {copy, CompactName(copy)}) {
        files.push_back(file);
        for (const char* tail : {"-journal", "-wal", "-shm"}) logs.push_back(file + tail);
    }
    const auto ours = [&files](const std::string& name) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
        return std::find(files.begin(), files.end(), name) == files.end() || LooksLikeLeftCopy(name);
    };
    for (const auto* names : {&files, &logs})
        for (const std::string& name : *names)
            if (!ours(name)) foreign.push_back(name);
    if (!foreign.empty()) return false;
    for (const std::string& file : files) FileRemoveNamed(file);   // with its logs, unless in use
    for (const std::string& log : logs) {
        // A log whose file is gone belongs to nothing.
        const std::string file = log.substr(0, log.rfind('-'));
        if (FileExists(log) && !FileExists(file)) ::unlink(log.c_str());
    }
    for (const auto* names : {&files, &logs})
        for (const std::string& name : *names)
            if (FileExists(name)) foreign.push_back(name);
    return foreign.empty();
}


// Sets the error code again after clean-up work, so that the caller learns the first failure.
class KeepError {
public:
    KeepError() : code_(ErrorCode()), file_(ErrorFile()) {}
    ~KeepError() { SetError(code_, file_); }
    void Set(int code, std::string file) {
        code_ = code;
        file_ = std::move(file);
    }

private:
    int code_;
    std::string file_;
};

// One table of the working copy on its way into the reduced copy: the current step of every
// registered sub-file (renumbered 1) and, untouched, every record of other IDs.
struct TableCopy {
    CSubfileManager* sample;                 // a registered sub-file of the table
    std::map<int32_t, int32_t> steps;        // registered ID -> its current step
    std::unique_ptr<RecordFile> out;
};

uint8_t CopyTable(TableCopy& t, const std::string& target) {
    RecordFile& src = *t.sample->File();
    if (!FileIsOpen(src)) return STORE_REFUSED;
    const Field& idField = src.GetLayout().At("ID");
    const Field& stepField = src.GetLayout().At("STEP");
    const std::string& key = t.sample->KeyName();

    t.out = std::make_unique<RecordFile>(src.Prefix(), LayoutOf(src));
    RecordFile& out = *t.out;
    out.SetName(TableName(target, t.sample->TableName()));
    if (FileCreate(out) != ERR_NONE || FileOpen(out, kOpenMode) != ERR_NONE) return STORE_REFUSED;
    if (FileLogout(kLockSeconds, out) != ERR_NONE) return STORE_REFUSED;

    // The caller's record and place in the table stay as they were.
    const std::vector<uint8_t> saved(src.Bytes().begin(), src.Bytes().end());
    const RecordPosition position = FilePosition(src);
    const auto setKey = [&](int64_t id, int64_t step) {
        src.SetInt(idField, id);
        src.SetInt(stepField, step);
        return FileSet(src, key) == ERR_NONE;
    };
    const auto copy = [&](bool asStepOne) {
        out.CopyFrom(src);
        if (asStepOne) out.SetInt(stepField, 1);
        return FileAdd(out) == ERR_NONE;
    };

    uint8_t result = setKey(INT32_MIN, INT32_MIN) ? STORE_DONE : STORE_REFUSED;
    // The IDs read never go back: each pass moves on, so the copy ends for any content of the
    // table, and a table that reads otherwise is damaged.
    int64_t lowest = INT32_MIN;
    while (result == STORE_DONE) {
        int rc = FileNext(src);
        if (rc == ERR_NO_RECORD) break;
        if (rc != ERR_NONE) {
            result = STORE_REFUSED;
            break;
        }
        const auto id = static_cast<int32_t>(src.GetInt(idField));
        if (id < lowest) {
            SetError(ERR_INVALID_FILE, src.Name());
            result = STORE_REFUSED;
            break;
        }
        lowest = id;
        const auto it = t.steps.find(id);
        if (it == t.steps.end()) {
            if (!copy(false)) result = STORE_REFUSED;
            continue;
        }
        // A registered part: only its current step, then on to the next ID.
        if (!setKey(id, it->second)) {
            result = STORE_REFUSED;
            break;
        }
        while ((rc = FileNext(src)) == ERR_NONE && src.GetInt(idField) == id && src.GetInt(stepField) == it->second)
            if (!copy(true)) {
                rc = ERR_FILE_SYSTEM;
                break;
            }
        if (rc != ERR_NONE && rc != ERR_NO_RECORD) result = STORE_REFUSED;
        else if (id == INT32_MAX) break;
        else if (!setKey(int64_t{id} + 1, INT32_MIN)) result = STORE_REFUSED;
        else lowest = int64_t{id} + 1;
    }

    KeepError keep;
    FileReset(src, position);
    if (position.nextId == position.prevId) FileNext(src);
    std::copy(saved.begin(), saved.end(), src.Bytes().begin());

    if (result == STORE_DONE) {
        const int rc = FileCommit();
        keep.Set(rc, rc == ERR_NONE ? std::string() : target);
        return rc == ERR_NONE ? STORE_DONE : STORE_REFUSED;
    }
    FileRollback();
    return result;
}

} // namespace

CProjektFileManager::CProjektFileManager() = default;

CProjektFileManager::~CProjektFileManager() = default;

// ---- registration ----------------------------------------------------------------------------

uint8_t CProjektFileManager::Register(CSubfileManager& subfile, ISavable& savable) {
    // A local number beyond its range would wrap into another part's identity.
    if (!subfile.File() || idCounter_ < 1 || idCounter_ >= CSubfileManager::kLocalNumbers) return STORE_REFUSED;
    subfile.AssignID(idCounter_);
    if (!physFileName_.empty()) subfile.UseFile(physFileName_);
    subfiles_.push_back(&subfile);
    savables_.push_back(&savable);
    ++idCounter_;
    return STORE_DONE;
}

void CProjektFileManager::Unregister(CSubfileManager& subfile, ISavable& savable) {
    if (const auto it = std::find(subfiles_.begin(), subfiles_.end(), &subfile); it != subfiles_.end())
        subfiles_.erase(it);
    RemoveSavable(savable);
}

void CProjektFileManager::RemoveSavable(ISavable& savable) {
    if (const auto it = std::find(savables_.begin(), savables_.end(), &savable); it != savables_.end())
        savables_.erase(it);
}

// ---- opening ---------------------------------------------------------------------------------

uint8_t CProjektFileManager::Open(std::string_view name) { return OpenWorkingCopy(name, true); }

uint8_t CProjektFileManager::OpenNew(std::string_view name) { return OpenWorkingCopy(name, false); }

uint8_t CProjektFileManager::OpenNewPrivate(std::string_view name) { return OpenWorkingCopy(name, false, true); }

uint8_t CProjektFileManager::OpenWorkingCopy(std::string_view name, bool readFile, bool privateCopy) {
    fileName_ = ClipName(name);
    problem_.clear();
    if (fileName_.empty() || fileName_.back() == '/') {
        physFileName_.clear();
        SetError(ERR_INVALID_NAME, fileName_);
        return STORE_REFUSED;
    }
    // Refused before anything is written: the database layer could not reach the file.
    if (NameTooLong(fileName_, 0)) {
        physFileName_.clear();
        SetError(ERR_NAME_TOO_LONG, fileName_);
        return STORE_REFUSED;
    }
    // A project without a file of its own yet keeps its working copy among this process's scratch
    // files: beside a name every new project has, two programs would share one working copy.
    privateCopy_ = false;
    physFileName_ = privateCopy ? FileScratchName(std::filesystem::path(fileName_).filename().string()) : "-";
    if (physFileName_.empty()) {
        // No private folder: the working copy goes nowhere else.
        problem_ = "Im Ordner für temporäre Dateien „" + ErrorFile() +
                   "“ lässt sich kein eigener Ordner für die Arbeitskopie anlegen.";
        return STORE_REFUSED;
    }
    const bool read = readFile && FileExists(fileName_);
    // The project file stays locked while the project is open, so that another program can
    // neither open it nor save over it meanwhile.
    if (read) {
        if (FileHoldNamed(fileName_) != ERR_NONE) {
            physFileName_.clear();
            return STORE_REFUSED;
        }
        heldName_ = fileName_;
    }

    // A working copy left by an earlier run is stale. What is not that stays, and the working
    // copy goes to this process's private folder; so it does in a folder others may write.
    std::vector<std::string> foreign;
    if (!privateCopy) {
        physFileName_.clear();
        physFileName_ = WorkingCopyFor(fileName_, foreign);
        if (physFileName_.empty()) {
            problem_ = "Im Ordner für temporäre Dateien „" + ErrorFile() +
                       "“ lässt sich kein eigener Ordner für die Arbeitskopie anlegen.";
            ReleaseHold();
            return STORE_REFUSED;
        }
    }
    privateCopy_ = privateCopy || physFileName_ != WorkingCopyName(fileName_);
    // Made here, exclusively: nothing that took the name meanwhile is written through.
    if (read && !privateCopy_) {
        const int fd = ::open(physFileName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            foreign.push_back(physFileName_);
            physFileName_ = FileScratchName(std::filesystem::path(fileName_).filename().string());
            privateCopy_ = true;
            if (physFileName_.empty()) {
                ReleaseHold();
                return STORE_REFUSED;
            }
        } else {
            ::close(fd);
        }
    }

    uint8_t result;
    // The project file is read as it is stored: a log beside it that SQLite would roll into it
    // may belong to another file (copied along, left by another program); the project file is
    // never written by opening it. The copy checked below is what opens.
    std::string leftoverLog;
    if (read)
        for (const char* tail : {"-journal", "-wal"})
            if (FileExists(fileName_ + tail)) leftoverLog = fileName_ + tail;
    if (read) {
        result = FileCopyNamed(fileName_, physFileName_, CopySource::AsStored) == ERR_NONE ? STORE_DONE
                                                                                            : STORE_REFUSED;
        if (result == STORE_DONE) result = CheckWholeFile();
        if (result == STORE_DONE) result = CheckStamp();
    } else {
        result = CreateStamp();
    }
    if (result != STORE_DONE) {
        // A refused file leaves nothing behind.
        KeepError keep;
        FileRemoveNamed(physFileName_);
        physFileName_.clear();
        ReleaseHold();
        return result;
    }
    HoldWorkingCopy();
    result = OpenTables();
    ClearChanged();
    if (result == STORE_DONE && !leftoverLog.empty()) TellLeftoverLog(leftoverLog, false);
    if (result == STORE_DONE && !foreign.empty()) TellForeignFiles(foreign);
    return result;
}

std::string CProjektFileManager::WorkingCopyFor(const std::string& projectFile, std::vector<std::string>& foreign) {
    const std::string beside = WorkingCopyName(projectFile);
    if (beside == physFileName_) return beside;
    if (!SharedFolder(beside) && !NameTooLong(projectFile) && ClearWorkingCopyNames(beside, foreign)) return beside;
    if (privateCopy_ && !physFileName_.empty()) return physFileName_;
    return FileScratchName(std::filesystem::path(projectFile).filename().string());
}

void CProjektFileManager::TellForeignFiles(const std::vector<std::string>& files) const {
    std::string names;
    for (const std::string& f : files) names += (names.empty() ? "„" : ", „") + f + "“";
    MessageRequest m;
    m.text = "Unter dem Namen der Arbeitskopie des Projekts „" + fileName_ + "“ liegt, was Varn 4 nicht angelegt hat: " +
             names + ".|Es wurde weder verwendet noch verändert. Die Arbeitskopie liegt in dieser Sitzung im Ordner "
             "für temporäre Dateien; das Projekt wird wie gewohnt gespeichert.";
    m.caption = "Fremde Datei neben der Projektdatei";
    m.icon = MessageIcon::Exclamation;
    m.buttonBits = BUTTON_OK;
    MessageShow(m);
}

void CProjektFileManager::TellLeftoverLog(const std::string& log, bool saved) {
    if (std::find(toldLogs_.begin(), toldLogs_.end(), log) != toldLogs_.end()) return;
    toldLogs_.push_back(log);
    const std::string name = std::filesystem::path(log).filename().string();
    const std::string project = log.substr(0, log.rfind('-'));
    MessageRequest m;
    if (saved) {
        m.text = "Das Projekt ist gespeichert. Neben der Projektdatei „" + project + "“ liegt die Protokolldatei „" +
                 name + "“, die Varn 4 nicht angelegt hat.|Sie wurde weder angewendet noch entfernt: Varn 4 liest die "
                 "Projektdatei ohne sie. Andere Programme könnten sie beim Öffnen der Projektdatei anwenden; "
                 "entfernen Sie sie, wenn sie nicht mehr gebraucht wird.";
        m.caption = "Protokolldatei nicht entfernt";
    } else {
        m.text = "Neben der Projektdatei „" + project + "“ liegt die Protokolldatei „" + name +
                 "“, die nicht zu ihr gehört.|Sie wurde nicht angewendet: Das Projekt ist so geöffnet, wie die "
                 "Projektdatei es enthält, und die Projektdatei ist unverändert. Da Varn 4 die Protokolldatei nicht "
                 "angelegt hat, bleibt sie auch beim Speichern, wie sie ist.";
        m.caption = "Protokolldatei nicht angewendet";
    }
    m.icon = MessageIcon::Exclamation;
    m.buttonBits = BUTTON_OK;
    MessageShow(m);
}

// The working copy read whole before any part is loaded: a project opens complete or not at all.
// Key columns that disagree with their records are repaired from the records (in the working
// copy only; the project file changes at the next save).
uint8_t CProjektFileManager::CheckWholeFile() {
    FileCheckReport report;
    const int rc = FileCheckNamed(physFileName_, true, &report);
    if (rc == ERR_NONE) return CheckSingleRecords();
    if (rc == ERR_INVALID_FILE) {
        if (!report.table.empty()) {
            problem_ = "Beschädigt ist die Tabelle \"" + report.table + "\"";
            if (report.record > 0) problem_ += ", Datensatz " + std::to_string(report.record);
            problem_ += ": " + report.problem;
        } else {
            problem_ = report.problem;
        }
    }
    SetError(rc, fileName_);
    return STORE_REFUSED;
}

// The project information and each worksheet keep one record per step. A second record of the
// same (ID, step) would load as a further worksheet, or leave an information part that can never
// be saved: such a file is refused, naming the table and the record. One pass in key order.
uint8_t CProjektFileManager::CheckSingleRecords() {
    const std::pair<RecordFile*, std::string_view> tables[] = {{&INFO, "Projektinfo"}, {&BLATT, "Arbeitsblatt"}};
    for (const auto& [file, table] : tables) {
        GlobalFileName = TableName(physFileName_, table);
        RecordFile check(file->Prefix(), LayoutOf(*file));
        check.SetName(GlobalFileName);
        int rc = FileOpen(check, FILE_READ_ONLY | FILE_DENY_WRITE);
        if (rc == ERR_FILE_NOT_FOUND) continue;
        const Field* id = check.GetLayout().Find("ID");
        const Field* step = check.GetLayout().Find("STEP");
        if (rc == ERR_NONE && (!id || !step)) rc = ERR_INVALID_FILE;
        if (rc == ERR_NONE) rc = FileSet(check, "KeyID");
        int64_t lastId = 0, lastStep = 0;
        bool first = true;
        while (rc == ERR_NONE && (rc = FileNext(check)) == ERR_NONE) {
            const int64_t i = check.GetInt(*id), st = check.GetInt(*step);
            if (!first && i == lastId && st == lastStep && i != CSubfileManager::kNoID) {
                problem_ = "Beschädigt ist die Tabelle \"" + std::string(table) + "\": Der Datensatz mit der Kennung " +
                           std::to_string(i) + " und dem Schritt " + std::to_string(st) + " ist mehrfach vorhanden.";
                rc = ERR_INVALID_FILE;
                break;
            }
            first = false;
            lastId = i;
            lastStep = st;
        }
        FileClose(check);
        if (rc != ERR_NO_RECORD) {
            if (problem_.empty()) problem_ = "Die Tabelle \"" + std::string(table) + "\" kann nicht gelesen werden.";
            SetError(rc == ERR_NONE ? ERR_INVALID_FILE : rc, fileName_);
            return STORE_REFUSED;
        }
    }
    SetError(ERR_NONE);
    return STORE_DONE;
}

void CProjektFileManager::ReleaseHold() {
    if (heldName_.empty()) return;
    FileReleaseNamed(heldName_);
    heldName_.clear();
}

uint8_t CProjektFileManager::CheckStamp() {
    GlobalFileName = TableName(physFileName_, kStampTable);
    if (const int rc = FileOpen(STAMP, kOpenMode); rc != ERR_NONE) {
        // Without a stamp of ours the file is no project file.
        if (rc == ERR_FILE_NOT_FOUND || rc == ERR_LAYOUT_MISMATCH) SetError(ERR_INVALID_FILE, fileName_);
        return STORE_REFUSED;
    }
    uint8_t result = STORE_DONE;
    bool oldFormat = false;
    if (FileSet(STAMP) != ERR_NONE || FileNext(STAMP) != ERR_NONE) result = STORE_REFUSED;
    else if (STAMP.GetString("VERSION") != kStampVersion) result = STORE_REFUSED;
    else if (LocaleCompare(STAMP.GetString("MINORVERSION"), kStampMinorVersion) != 0) {
        result = STORE_REFUSED;
        oldFormat = true;
    }
    FileClose(STAMP);
    if (result != STORE_DONE) SetError(ERR_INVALID_FILE, fileName_);
    if (oldFormat) {
        MessageRequest m;
        m.text = "Diese Projektdatei wurde mit einer vorherigen Version von Varn 4 erstellt und kann nicht "
                 "geöffnet werden, weil sich das Dateiformat geändert hat.";
        m.caption = "alte Datei kann nicht geöffnet werden";
        m.icon = MessageIcon::Exclamation;
        m.buttonBits = BUTTON_OK;
        MessageShow(m);
    }
    return result;
}

uint8_t CProjektFileManager::CreateStamp() {
    GlobalFileName = TableName(physFileName_, kStampTable);
    if (FileCreate(STAMP) != ERR_NONE || FileOpen(STAMP, kOpenMode) != ERR_NONE) return STORE_REFUSED;
    STAMP.Clear();
    STAMP.SetString("VERSION", kStampVersion);
    STAMP.SetString("MINORVERSION", kStampMinorVersion);
    STAMP.SetInt("IDSEED", idCounter_);
    const uint8_t result = FileAdd(STAMP) == ERR_NONE ? STORE_DONE : STORE_REFUSED;
    KeepError keep;
    FileClose(STAMP);
    return result;
}

void CProjektFileManager::LoadIDCounter() {
    idCounter_ = std::max<int32_t>(1, static_cast<int32_t>(STAMP.GetInt("IDSEED")));
}

uint8_t CProjektFileManager::OpenTables() {
    uint8_t result = STORE_DONE;
    for (CSubfileManager* s : subfiles_)
        if (s->UseFile(physFileName_) != STORE_DONE) result = STORE_REFUSED;
    return result;
}

void CProjektFileManager::HoldWorkingCopy() {
    if (copyFd_ >= 0 || physFileName_.empty()) return;
    copyFd_ = ::open(physFileName_.c_str(), O_RDONLY | O_CLOEXEC);
}

void CProjektFileManager::DropWorkingCopy() {
    if (copyFd_ >= 0) ::close(copyFd_);
    copyFd_ = -1;
}

void CProjektFileManager::FollowWorkingCopy() {
    struct stat held {}, named {};
    if (copyFd_ < 0 || ::fstat(copyFd_, &held) != 0 || held.st_nlink == 0) return;
    if (::stat(physFileName_.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        return;
    std::error_code ec;
    const auto now = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(copyFd_), ec);
    if (ec || ::stat(now.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) return;
    // Only closed tables move: the tables of the old name are closed and open again at the new one.
    const bool open = std::any_of(subfiles_.begin(), subfiles_.end(),
                                  [](const CSubfileManager* s) { return s->File() && FileIsOpen(*s->File()); });
    if (open) CloseTables();
    physFileName_ = now.string();
    if (open) OpenTables();
}

void CProjektFileManager::CloseTables() {
    for (CSubfileManager* s : subfiles_) s->CloseFile();
}

// ---- saving ----------------------------------------------------------------------------------

// The working copy replaced by one that holds only the current step of every registered part
// (as step 1) and the records of other IDs, so that saving costs what the current data costs
// and not what the undo steps held. The new working copy is built beside `target`, the file
// about to be saved, and then takes the old one's place: saving to another disk needs no room
// where the old working copy lies (a full disk, a folder gone). Every path out of here leaves the
// tables open exactly as they were found.
uint8_t CProjektFileManager::CompactWorkingCopy(const std::string& target) {
    std::vector<std::string> foreign;
    const std::string newCopy = WorkingCopyFor(target, foreign);
    if (newCopy.empty()) return STORE_REFUSED;
    const std::string compact = CompactName(newCopy);
    FileRemoveNamed(compact);

    std::vector<TableCopy> tables;
    for (CSubfileManager* s : subfiles_) {
        if (!s->File()) continue;
        auto it = std::find_if(tables.begin(), tables.end(), [&](const TableCopy& t) { return t.sample->File() == s->File(); });
        if (it == tables.end()) it = tables.insert(tables.end(), TableCopy{s, {}, nullptr});
        // A part with no step yet keeps whatever its ID holds.
        if (s->GetID() != CSubfileManager::kNoID && s->CurrentStep() > 0) it->steps[s->GetID()] = s->CurrentStep();
    }

    uint8_t result = STORE_DONE;
    {
        RecordFile stamp(STAMP.Prefix(), LayoutOf(STAMP));
        stamp.SetName(TableName(compact, kStampTable));
        if (FileCreate(stamp) != ERR_NONE || FileOpen(stamp, kOpenMode) != ERR_NONE) result = STORE_REFUSED;
        else {
            stamp.SetString("VERSION", kStampVersion);
            stamp.SetString("MINORVERSION", kStampMinorVersion);
            stamp.SetInt("IDSEED", idCounter_);
            if (FileAdd(stamp) != ERR_NONE) result = STORE_REFUSED;
        }
        for (TableCopy& t : tables)
            if (result == STORE_DONE) result = CopyTable(t, compact);
        for (TableCopy& t : tables) t.out.reset();
    }
    bool closed = false;
    if (result == STORE_DONE) {
        CloseTables();
        closed = true;
        // A working copy of that name is stale unless it is ours or open (then it is not ours to
        // take: another project has it).
        if (newCopy != physFileName_) {
            const int rc = FileRemoveNamed(newCopy);
            if (rc != ERR_NONE && rc != ERR_FILE_NOT_FOUND) result = STORE_REFUSED;
        }
    }
    if (result == STORE_DONE) {
        // The old working copy holds every step since opening; the kernel frees its blocks when
        // its last reference goes. That reference is dropped on another thread, so the cost of
        // the history stays out of saving.
        const int oldCopy = ::open(physFileName_.c_str(), O_RDONLY | O_CLOEXEC);
        // A copy, not a rename: the reduced copy may still hold its last commits in its log.
        if (FileCopyNamed(compact, newCopy) != ERR_NONE) result = STORE_REFUSED;
        if (result == STORE_DONE && newCopy != physFileName_) {
            KeepError keep;
            FileRemoveNamed(physFileName_);
            FileRemoveNamed(CompactName(physFileName_));
            physFileName_ = newCopy;
            privateCopy_ = newCopy != WorkingCopyName(target);
            DropWorkingCopy();
            HoldWorkingCopy();
        }
        if (oldCopy >= 0 && result == STORE_DONE) std::thread([oldCopy] { ::close(oldCopy); }).detach();
        else if (oldCopy >= 0) ::close(oldCopy);
    }
    {
        KeepError keep;
        FileRemoveNamed(compact);
    }
    if (result == STORE_DONE) {
        for (CSubfileManager* s : subfiles_)
            if (s->CurrentStep() > 0) s->SetStepState({1, 1, s->HasChanged()});
    }
    if (closed) {
        KeepError keep;
        if (OpenTables() != STORE_DONE) result = STORE_REFUSED;
    }
    return result;
}

uint8_t CProjektFileManager::Save(std::string_view name, bool keepName) {
    const std::string target = ClipName(name);
    problem_.clear();
    if (physFileName_.empty() || target.empty() || target.back() == '/') {
        SetError(ERR_INVALID_NAME, target);
        return STORE_REFUSED;
    }
    // A part that did not load completely would overwrite its good records with what it lacks.
    for (const CSubfileManager* s : subfiles_)
        if (s->LoadFailed()) {
            SetError(ERR_INVALID_FILE, fileName_);
            problem_ = "Ein Teil des Projekts konnte nicht vollständig gelesen werden.";
            return STORE_REFUSED;
        }
    // The names made beside the file (working copy, copies, their logs) must fit as well.
    if (NameTooLong(target)) {
        SetError(ERR_NAME_TOO_LONG, target);
        return STORE_REFUSED;
    }
    // A file marked read-only is not replaced behind the user's back; nor is a file the user may
    // not write (another user's file in a folder where everybody may rename: the rename would
    // replace it all the same).
    if (struct stat st {}; ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if ((st.st_mode & 0222) == 0) {
            SetError(ERR_ACCESS_DENIED, target);
            problem_ = "Die Datei ist schreibgeschützt. Bitte speichern Sie das Projekt unter einem anderen Namen.";
            return STORE_REFUSED;
        }
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)) {
            SetError(ERR_ACCESS_DENIED, target);
            problem_ = "Sie dürfen diese Datei nicht ändern. Bitte speichern Sie das Projekt unter einem anderen "
                       "Namen.";
            return STORE_REFUSED;
        }
    }
    // A file that another program (or another project) holds open is not ours to replace.
    const bool ours = !heldName_.empty() && SamePath(target, heldName_);
    bool takeHold = false;
    if (!ours) {
        if (FileHeldNamed(target)) {
            SetError(ERR_FILE_IN_USE, target);
            return STORE_REFUSED;
        }
        if (!keepName) {
            if (FileHoldNamed(target) != ERR_NONE) return STORE_REFUSED;
            takeHold = true;
        }
    }

    // A failed save may have left the working copy in a folder renamed since: it is used there.
    // Tables that a failed save could not open again (a full disk, a folder gone) are opened now,
    // so that the work can be saved once there is room, or elsewhere.
    FollowWorkingCopy();
    if (std::any_of(subfiles_.begin(), subfiles_.end(), [](const CSubfileManager* s) { return s->File() && !FileIsOpen(*s->File()); })) {
        CloseTables();
        OpenTables();
    }
    uint8_t result = CompactWorkingCopy(target);
    for (ISavable* part : std::vector<ISavable*>(savables_)) {
        if (result != STORE_DONE) break;
        if (part->Save() != STORE_DONE) result = STORE_REFUSED;
    }
    if (result == STORE_DONE) {
        CloseTables();
        // Through a temporary file and a rename: the old project file stays until the new one
        // is complete. A log beside it that the program did not make stays too: the project file
        // is only ever read as stored.
        if (FileCopyNamed(physFileName_, target, CopySource::Live, CopyTarget::ReadAsStored) != ERR_NONE)
            result = STORE_REFUSED;
        KeepError keep;
        if (result != STORE_DONE) FollowWorkingCopy();
        if (OpenTables() != STORE_DONE && result == STORE_DONE) result = STORE_REFUSED;
    }
    if (result == STORE_DONE) {
        if (!keepName) {
            if (takeHold) {
                ReleaseHold();
                heldName_ = target;
            }
            fileName_ = target;
        }
        ClearChanged();
        for (const char* tail : {"-journal", "-wal"})
            if (struct stat st {}; ::lstat((target + tail).c_str(), &st) == 0) TellLeftoverLog(target + tail, true);
    } else if (takeHold) {
        KeepError keep;
        FileReleaseNamed(target);
    }
    // A refused save always says why.
    if (result != STORE_DONE && ErrorCode() == ERR_NONE) SetError(ERR_FILE_SYSTEM, target);
    return result;
}

// ---- closing and changes ---------------------------------------------------------------------

void CProjektFileManager::Close() {
    for (CSubfileManager* s : std::vector<CSubfileManager*>(subfiles_)) s->Release();
    subfiles_.clear();
    savables_.clear();
    if (!physFileName_.empty()) {
        FileRemoveNamed(physFileName_);
        FileRemoveNamed(CompactName(physFileName_));
    }
    DropWorkingCopy();
    ReleaseHold();
    idCounter_ = 1;
    hasChanged_ = false;
    toldLogs_.clear();
    fileName_.clear();
    physFileName_.clear();
    privateCopy_ = false;
}

bool CProjektFileManager::IsChanged() const {
    return hasChanged_ || std::any_of(subfiles_.begin(), subfiles_.end(), [](const CSubfileManager* s) { return s->HasChanged(); });
}

void CProjektFileManager::ClearChanged() {
    hasChanged_ = false;
    for (CSubfileManager* s : subfiles_) s->SetChanged(false);
}
