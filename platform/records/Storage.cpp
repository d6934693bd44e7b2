// Storage: one SQLite database per disk file, one SQL table per record table. A row holds the
// packed record bytes and, beside them, a copy of every key field in indexed columns; the row id
// keeps the order of adding among equal keys. The table "varn_tables" lists each table with its
// record size and key signature, and the database carries our application id, so a foreign or
// mismatched file is refused before anything is written to it.
//
// Exclusive opens are kept by flock(2) on the disk file: LOCK_EX for deny-all and deny-write,
// LOCK_SH otherwise, held while any table of the file is open in this process. flock locks are
// separate from SQLite's own fcntl locks, and the lock descriptor is closed only after the
// database connection, so closing it never drops a lock SQLite holds.
//
// Durability: a scratch file (name ending in "~" or ".tmp": the working copy and the edit files)
// runs in WAL mode with synchronous=NORMAL, so a transaction costs no sync; every other file
// uses a rollback journal with synchronous=FULL. FileCopyNamed syncs what it writes, except onto
// a scratch destination.
//
// This file holds that side: the connections of disk files (Container), their recognition and
// locks, the holds and names, the mapping of SQLite's and the system's errors onto the layer's
// codes, and the key columns. What it shares with the operations is declared in Storage.h.
#include "platform/records/Storage.h"
#include "platform/values/PlainText.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <variant>

using namespace RecordStorage;

namespace {

constexpr int kAppId = 0x5661726E;          // "Varn"
constexpr const char* kSingleTable = "records";
// A path as the file name of an SQLite URI: "%", "?" and "#" escaped.
std::string UriPath(const std::string& path) {
    std::string out;
    for (const char ch : path) {
        if (ch == '%' || ch == '?' || ch == '#') {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[(static_cast<unsigned char>(ch) >> 4) & 0xF];
            out += hex[static_cast<unsigned char>(ch) & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

namespace RecordStorage {

// Never destroyed: record files that are globals of other units close after static destruction
// has begun.
std::recursive_mutex& Mutex() {
    static auto& m = *new std::recursive_mutex;
    return m;
}
std::map<std::string, std::weak_ptr<Container>>& Containers() {
    static auto& m = *new std::map<std::string, std::weak_ptr<Container>>;
    return m;
}
// Files this process holds (FileHoldNamed): the path as ParseName gives it and the locked
// descriptor, -1 for a name reserved before its file exists. Connections of this process to a held
// file take no flock of their own: the hold keeps every other process out already.
std::map<std::string, int>& Holds() {
    static auto& m = *new std::map<std::string, int>;
    return m;
}
// The file a path reaches through symbolic links: a copy over a link replaces the file it points
// to, not the link, and a hold is the file's whatever name reaches it.
std::string Resolved(const std::string& path) {
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : real.lexically_normal().string();
}
bool Held(const std::string& path) { return !Holds().empty() && Holds().count(Resolved(path)) > 0; }

std::string Lower(std::string_view s) {
    return AsciiLower(s);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

std::string Quote(std::string_view id) {
    std::string q = "\"";
    for (const char c : id) {
        q += c;
        if (c == '"') q += '"';
    }
    return q + "\"";
}

int MapSqlite(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ERR_NONE;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERR_FILE_IN_USE;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA: return ERR_INVALID_FILE;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERR_ACCESS_DENIED;
    case SQLITE_CANTOPEN: return ERR_FILE_NOT_FOUND;
    case SQLITE_FULL: return ERR_DISK_FULL;
    case SQLITE_CONSTRAINT:
        return (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) ? ERR_DUPLICATE_KEY
                                                                                      : ERR_FILE_SYSTEM;
    default: return ERR_FILE_SYSTEM;
    }
}

// As MapSqlite, but an I/O failure whose cause the connection knows is told by that cause: a
// full disk makes SQLite fail with SQLITE_FULL only on some writes, on others (a sync, a journal
// that cannot be made) with an I/O error that would read as a mere "Fehler im Dateisystem".
int MapSqliteOn(sqlite3* db, int rc) {
    const int base = rc & 0xFF;
    if (db && (base == SQLITE_IOERR || base == SQLITE_CANTOPEN || base == SQLITE_READONLY)) {
        const int e = sqlite3_system_errno(db);
        if (e == ENOSPC || e == EDQUOT) return ERR_DISK_FULL;
        if (e == EROFS || e == ENAMETOOLONG) return ErrorOfErrno(e);
    }
    return MapSqlite(rc);
}


bool ParseName(std::string_view raw, DiskName& out) {
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.remove_suffix(1);
    std::string_view file = raw;
    out.single = true;
    out.table = kSingleTable;
    if (const size_t bang = raw.rfind("\\!"); bang != std::string_view::npos) {
        file = raw.substr(0, bang);
        std::string_view table = raw.substr(bang + 2);
        while (!table.empty() && table.front() == ' ') table.remove_prefix(1);
        if (table.empty()) return false;
        out.table = std::string(table);
        out.single = false;
    }
    // A backslash is a character of a file name here, never a separator.
    const std::string path(file);
    if (path.empty() || path.back() == '/') return false;
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    if (ec) return false;
    out.path = abs.lexically_normal().string();
    return true;
}

bool IsScratch(const std::string& path) { return EndsWith(path, "~") || EndsWith(path, ".tmp"); }

bool Exists(const std::string& path, struct stat* st) {
    struct stat s;
    const bool ok = ::stat(path.c_str(), &s) == 0;
    if (ok && st) *st = s;
    return ok;
}

namespace {
// A file by its number and, where the file system keeps it, its time of birth: a number freed by a
// file that went another way than FileRemoveNamed may come back for somebody else's file.
struct Identity {
    uint64_t dev = 0, ino = 0;
    int64_t bornSec = 0;
    uint32_t bornNsec = 0;
    bool born = false;
    bool Same(const Identity& o) const {
        return dev == o.dev && ino == o.ino && born == o.born && bornSec == o.bornSec && bornNsec == o.bornNsec;
    }
};
struct MadeFile {
    Identity id;
    bool written = false;   // a connection of this process has had it open for writing
};
std::map<std::string, MadeFile>& Made() {
    static auto& m = *new std::map<std::string, MadeFile>;
    return m;
}
// 0, or the errno: ENOENT when there is nothing of that name. A link is no file made here.
int IdentityOf(const std::string& path, Identity& id) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0)
        return errno;
    if (!S_ISREG(sx.stx_mode)) return EINVAL;
    id.dev = (uint64_t{sx.stx_dev_major} << 32) | sx.stx_dev_minor;
    id.ino = sx.stx_ino;
    id.born = (sx.stx_mask & STATX_BTIME) != 0;
    if (id.born) {
        id.bornSec = sx.stx_btime.tv_sec;
        id.bornNsec = sx.stx_btime.tv_nsec;
    }
    return 0;
}
} // namespace

void NoteMade(const std::string& path, bool written) {
    Identity id;
    if (IdentityOf(path, id) == 0) Made()[Resolved(path)] = {id, written};
}

void NoteWritten(const std::string& path) {
    const auto it = Made().find(Resolved(path));
    Identity id;
    if (it != Made().end() && IdentityOf(path, id) == 0 && id.Same(it->second.id)) it->second.written = true;
}

void ForgetMade(const std::string& path) { Made().erase(Resolved(path)); }

bool MadeHere(const std::string& path) {
    const auto it = Made().find(Resolved(path));
    if (it == Made().end()) return false;
    if (!it->second.written) return false;
    Identity id;
    const int rc = IdentityOf(path, id);
    return rc == 0 ? id.Same(it->second.id) : rc == ENOENT;
}

std::vector<std::string> RemoveSideFiles(const std::string& path, bool leftover) {
    std::vector<std::string> stayed;
    const bool ours = leftover || MadeHere(path);
    for (const char* tail : {"-wal", "-shm", "-journal"}) {
        const std::string log = path + tail;
        struct stat st {};
        if (::lstat(log.c_str(), &st) != 0) continue;
        if (ours && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1) ::unlink(log.c_str());
        else stayed.push_back(log);
    }
    return stayed;
}

std::string ParentDir(const std::string& path) {
    const auto p = std::filesystem::path(path).parent_path();
    return p.empty() ? std::string(".") : p.string();
}

// Opens (or shares) the connection of a disk file. Nothing is written to an existing file before
// it has been recognised as ours.
int AcquireContainer(const std::string& path, bool create, int lockKind, std::shared_ptr<Container>& out,
                     bool asStored) {
    // A name longer than SQLite takes is told as what it is, before anything is made.
    if (path.size() > kDatabasePathMax) return ERR_NAME_TOO_LONG;
    if (const auto it = Containers().find(path); !asStored && it != Containers().end()) {
        if (auto c = it->second.lock()) {
            if (lockKind == LOCK_EX && c->lock != LOCK_EX && !Held(path)) {
                if (::flock(c->fd, LOCK_EX | LOCK_NB) != 0) return ERR_FILE_IN_USE;
                c->lock = LOCK_EX;
            }
            out = std::move(c);
            return ERR_NONE;
        }
    }
    struct stat st {};
    const bool exists = Exists(path, &st);
    if (exists && !S_ISREG(st.st_mode)) return ERR_ACCESS_DENIED;
    if (!exists && !create) return ERR_FILE_NOT_FOUND;
    if (!exists && !Exists(ParentDir(path))) return ERR_PATH_NOT_FOUND;
    const bool fresh = !exists || st.st_size == 0;
    if (fresh && !create) return ERR_INVALID_FILE;   // an empty file is no record file

    auto c = std::make_shared<Container>();
    c->path = path;
    // Never waits for a writer: a pipe put in the file's place since the look above is refused.
    c->fd = ::open(path.c_str(), exists ? O_RDONLY | O_NONBLOCK | O_CLOEXEC : O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                   0666);
    if (c->fd < 0) return ErrorOfErrno(errno);
    if (struct stat opened {}; ::fstat(c->fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return ERR_ACCESS_DENIED;
    if (!exists) NoteMade(path, true);
    else if (!asStored) NoteWritten(path);
    auto failNew = [&](int err) {
        if (!exists) {
            sqlite3_close_v2(c->db);
            c->db = nullptr;
            ::unlink(path.c_str());
            RemoveSideFiles(path);
            ForgetMade(path);
        }
        return err;
    };
    if (!Held(path) && ::flock(c->fd, lockKind | LOCK_NB) != 0) return failNew(ErrorOfErrno(errno));
    c->lock = lockKind;
    // As stored: immutable, so SQLite neither looks for a log nor writes; the flock above keeps
    // our writers out meanwhile.
    int rc = asStored ? sqlite3_open_v2(("file:" + UriPath(path) + "?immutable=1").c_str(), &c->db,
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                      : sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return failNew(MapSqlite(rc) == ERR_FILE_NOT_FOUND ? ERR_ACCESS_DENIED : MapSqlite(rc));
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, kDefaultBusyMs);

    if (!fresh) {
        int64_t appId = 0, pages = 0, pageSize = 0;
        int err = c->QueryInt("PRAGMA application_id", appId);
        if (err == ERR_NONE && appId != kAppId) err = ERR_INVALID_FILE;
        // A file cut short: its header promises more pages than it has (unless a log holds them).
        if (err == ERR_NONE) err = c->QueryInt("PRAGMA page_count", pages);
        if (err == ERR_NONE) err = c->QueryInt("PRAGMA page_size", pageSize);
        if (err == ERR_NONE && !Exists(path + "-wal") && pages * pageSize > st.st_size) err = ERR_INVALID_FILE;
        int64_t meta = 0;
        if (err == ERR_NONE)
            err = c->QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'varn_tables'", meta);
        if (err == ERR_NONE && meta != 1) err = ERR_INVALID_FILE;
        if (err != ERR_NONE) return err == ERR_FILE_NOT_FOUND ? ERR_INVALID_FILE : err;
    }
    if (asStored) {
        out = std::move(c);
        return ERR_NONE;
    }
    if (IsScratch(path)) {
        c->Exec("PRAGMA journal_mode=WAL");
        c->Exec("PRAGMA synchronous=NORMAL");
    } else {
        c->Exec("PRAGMA journal_mode=DELETE");
        c->Exec("PRAGMA synchronous=FULL");
    }
    if (fresh) {
        const std::string init = "PRAGMA application_id=" + std::to_string(kAppId) +
            "; CREATE TABLE IF NOT EXISTS varn_tables(name TEXT PRIMARY KEY COLLATE NOCASE,"
            " record_size INTEGER NOT NULL, signature TEXT NOT NULL)";
        const int err = c->Exec(init.c_str());
        if (err != ERR_NONE) return failNew(err);
    }
    Containers()[path] = c;
    out = std::move(c);
    return ERR_NONE;
}

bool SameTable(const RecordFile::State* s, const std::string& table) { return Lower(s->table) == Lower(table); }

bool ShareConflict(int held, int wanted) {
    const auto denies = [](int share, int access) {
        switch (share) {
        case FILE_DENY_ALL: return true;
        case FILE_DENY_WRITE: return access != FILE_READ_ONLY;
        case FILE_DENY_READ: return access != FILE_WRITE_ONLY;
        default: return false;
        }
    };
    return denies(held & 0xF0, wanted & 0x0F) || denies(wanted & 0xF0, held & 0x0F);
}

std::string SqlTable(const std::string& table) { return Quote("t_" + Lower(table)); }

std::string KeyColumn(int key, int comp) { return "k" + std::to_string(key) + "_" + std::to_string(comp); }

std::string KeyColumns(const KeyDef& k, int key) {
    std::string s;
    for (size_t i = 0; i < k.components.size(); ++i) s += (i ? ", " : "") + KeyColumn(key, static_cast<int>(i));
    return s;
}

KeyValue FieldValue(const RecordBuffer& b, const Field& f) {
    switch (f.type) {
    case FieldType::Real: {
        const double d = b.GetReal(f);
        return std::isnan(d) ? 0.0 : d;
    }
    case FieldType::Decimal: return b.GetDecimal(f).Cents();
    case FieldType::String:
    case FieldType::Group: {
        const auto raw = b.Raw(f);
        return std::string(reinterpret_cast<const char*>(raw.data()), raw.size());
    }
    default: return b.GetInt(f);
    }
}

void Bind(sqlite3_stmt* st, int at, const KeyValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) sqlite3_bind_int64(st, at, *i);
    else if (const auto* d = std::get_if<double>(&v)) sqlite3_bind_double(st, at, *d);
    else {
        const auto& s = std::get<std::string>(v);
        sqlite3_bind_blob(st, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
}

KeyValue Column(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return sqlite3_column_double(st, col);
    default: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
    }
    }
}

int StepWrite(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? ERR_NONE : MapSqliteOn(sqlite3_db_handle(st), rc);
}

} // namespace RecordStorage

RecordFile::State::~State() {
    for (auto& [sql, st] : stmts) sqlite3_finalize(st);
    if (c) c->files.erase(std::remove(c->files.begin(), c->files.end(), this), c->files.end());
}

sqlite3_stmt* RecordFile::State::Prepare(const std::string& sql, int& err) {
    if (const auto it = stmts.find(sql); it != stmts.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        err = ERR_NONE;
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(c->db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    err = MapSqlite(rc);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    stmts.emplace(sql, st);
    return st;
}
