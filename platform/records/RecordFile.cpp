// The record files and the operations on them: a RecordFile is its record buffer with a disk
// name; FileOpen, FileCreate, FileRemove, reading in key or stored order (FileSet, FileNext,
// FilePrevious, FileGet, FilePosition, FileReset), writing (FileAdd, FilePut, FileDelete,
// FileEmpty) and the transactions (FileLogout, FileCommit, FileRollback). Each sets the calling
// thread's error code. The SQLite side they share (connections, locks, names, key columns) is
// Storage.cpp's; copying, checking and holding whole files lie in RecordFileCopy.cpp,
// RecordFileCheck.cpp and RecordFileHold.cpp.
#include "platform/records/RecordFile.h"
#include "platform/records/Storage.h"
#include "platform/values/PlainText.h"

#include <sys/file.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

using namespace RecordStorage;

namespace {

// Process-wide transaction state: whether one is running, and the distinct containers it began on,
// so commit and rollback reach each container once.
struct Transaction {
    bool active = false;
    std::vector<std::shared_ptr<Container>> containers;
};

Transaction& Txn() {
    // Allocated once and never destroyed, so it stays usable during static destruction. Every
    // caller here holds Mutex() while touching it.
    static auto& t = *new Transaction;
    return t;
}

} // namespace

// Gives the free functions here RecordFile's state_. Slot returns the owning pointer, so FileOpen
// can install a state and FileClose can drop it.
struct FileAccess {
    static RecordFile::State* Get(RecordFile& f) { return f.state_.get(); }
    static const RecordFile::State* Get(const RecordFile& f) { return f.state_.get(); }
    static std::unique_ptr<RecordFile::State>& Slot(RecordFile& f) { return f.state_; }
};

// ---- RecordFile ----------------------------------------------------------------------------

RecordFile::RecordFile(std::string prefix, std::shared_ptr<const Layout> layout)
    : RecordBuffer(std::move(layout)), prefix_(std::move(prefix)) {}

// The state is destroyed under the same mutex that every operation here takes.
RecordFile::~RecordFile() {
    std::lock_guard lock(Mutex());
    state_.reset();
}

void RecordFile::SetName(std::string name) {
    name_ = std::move(name);
    // A fixed name replaces any bound variable.
    nameVariable_ = nullptr;
}

// The variable is read at each Name() call, so later changes to it choose the file. The pointer is
// not owned and must stay valid while bound.
void RecordFile::BindName(const std::string* variable) { nameVariable_ = variable; }

// Trailing blanks and NULs are cut, so a fixed-width "abc   " yields "abc".
std::string RecordFile::Name() const {
    std::string n = nameVariable_ ? *nameVariable_ : name_;
    while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
    return n;
}

// ---- operations ------------------------------------------------------------------------------

namespace {

using State = RecordFile::State;

// Sets the code with this file's name as the file concerned, and returns it. It is also used for
// success, where SetError clears the name.
int Fail(const RecordFile& f, int code) { return SetError(code, f.Name()); }

// A file without state is closed: err becomes ERR_NOT_OPEN and the result is null.
State* OpenState(RecordFile& f, int& err) {
    State* s = FileAccess::Get(f);
    err = s ? ERR_NONE : ERR_NOT_OPEN;
    return s;
}

// Only the low nibble holds the access mode; share bits in the high nibble do not affect writing.
int CheckWrite(const State& s) {
    return (s.mode & 0x0F) == FILE_READ_ONLY ? ERR_ACCESS_DENIED : ERR_NONE;
}

const KeyDef& KeyAt(const RecordFile& f, int key) { return f.GetLayout().Keys()[static_cast<size_t>(key)]; }

// An unknown key name is a program error and throws, instead of setting an error code.
int ResolveKey(const RecordFile& f, std::string_view name) {
    const int k = f.GetLayout().FindKey(name);
    if (k < 0) throw std::out_of_range(f.Prefix() + ": unknown key " + std::string(name));
    return k;
}

// Reads one row of a running read into the buffer and moves the position onto it.
int TakeRow(State& s, sqlite3_stmt* st) {
    // At the end of the rows, say after the last record going forward, the read stops and the
    // result is ERR_NO_RECORD. Other step failures go through MapSqlite.
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        s.StopReading();
        sqlite3_reset(st);
        return rc == SQLITE_DONE ? ERR_NO_RECORD : MapSqlite(rc);
    }
    // Column 0 is the id, column 1 the record blob, and columns from 2 on are the key values of
    // the position's key.
    const int n = sqlite3_column_bytes(st, 1);
    const void* rec = sqlite3_column_blob(st, 1);
    auto bytes = s.file->Bytes();
    // A blob whose size differs from the layout's record is not copied in. The file counts as
    // invalid and the buffer keeps its contents.
    if (n != static_cast<int>(bytes.size()) || !rec) {
        s.StopReading();
        sqlite3_reset(st);
        return ERR_INVALID_FILE;
    }
    // The buffer is saved so it can be restored if the key check below fails.
    const std::vector<uint8_t> before(bytes.begin(), bytes.end());
    std::memcpy(bytes.data(), rec, bytes.size());
    // The key columns beside a record must say what the record says: a reader that moves on by
    // key would otherwise come back to the same records for ever.
    if (s.pos.key >= 0) {
        const KeyDef& k = KeyAt(*s.file, s.pos.key);
        for (size_t i = 0; i < k.components.size(); ++i)
            if (Column(st, static_cast<int>(i) + 2) != FieldValue(*s.file, *k.components[i])) {
                std::memcpy(bytes.data(), before.data(), bytes.size());
                s.StopReading();
                sqlite3_reset(st);
                return ERR_INVALID_FILE;
            }
    }
    // The position now sits on this row. Next and previous both start from its id and key values,
    // exclusively, so the following read moves past it in either direction.
    const int64_t id = sqlite3_column_int64(st, 0);
    for (size_t i = 0; i < s.pos.values.size(); ++i) s.pos.values[i] = Column(st, static_cast<int>(i) + 2);
    s.pos.nextId = s.pos.prevId = id;
    s.pos.nextInclusive = s.pos.prevInclusive = false;
    s.current = id;
    s.hasCurrent = true;
    return ERR_NONE;
}

int Read(RecordFile& f, bool forward) {
    std::lock_guard lock(Mutex());
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    // A running read in the same direction just steps on. A change of direction, or no running
    // read, builds a new query from the saved position.
    if (s->active && s->activeForward == forward) return Fail(f, TakeRow(*s, s->active));
    s->StopReading();
    // Inclusive bounds come from FilePosition or FileReset, so a restored position reads the
    // record it was on again.
    const bool incl = forward ? s->pos.nextInclusive : s->pos.prevInclusive;
    const char* op = forward ? (incl ? ">=" : ">") : (incl ? "<=" : "<");
    const char* dir = forward ? "" : " DESC";
    std::string sql;
    // Without a key, records come in id order alone.
    if (s->pos.key < 0) {
        sql = std::string("SELECT id, rec FROM ") + s->sqlTable + " WHERE id " + op + " ?1 ORDER BY id" + dir;
    } else {
        const KeyDef& k = KeyAt(f, s->pos.key);
        std::string cols, order, marks;
        for (size_t i = 0; i < k.components.size(); ++i) {
            const std::string col = KeyColumn(s->pos.key, static_cast<int>(i));
            cols += ", " + col;
            order += col + dir + ", ";
            marks += "?, ";
        }
        // Comparing the key columns plus id as one row value orders ties on a non-unique key by
        // id. Example: reading forward from key value 5 at id 12 asks for (key, id) > (5, 12), so
        // the next record with value 5 and a higher id comes first.
        sql = "SELECT id, rec" + cols + " FROM " + s->sqlTable + " WHERE (" + cols.substr(2) + ", id) " + op +
              " (" + marks + "?) ORDER BY " + order + "id" + dir;
    }
    sqlite3_stmt* st = s->Prepare(sql, err);
    if (!st) return Fail(f, err);
    int at = 1;
    // Key values bind first and the id last, matching the order of the marks in the query.
    for (const KeyValue& v : s->pos.values) Bind(st, at++, v);
    sqlite3_bind_int64(st, at, forward ? s->pos.nextId : s->pos.prevId);
    // The statement stays active, so the next read in this direction only steps it.
    s->active = st;
    s->activeForward = forward;
    return Fail(f, TakeRow(*s, st));
}

// Key columns come in key order, then component order, the same order in which BindRecord binds
// their values.
std::string InsertSql(const RecordFile& f, const State& s) {
    std::string cols = "rec", marks = "?";
    const auto& keys = f.GetLayout().Keys();
    for (size_t k = 0; k < keys.size(); ++k)
        for (size_t i = 0; i < keys[k].components.size(); ++i) {
            cols += ", " + KeyColumn(static_cast<int>(k), static_cast<int>(i));
            marks += ", ?";
        }
    return "INSERT INTO " + s.sqlTable + " (" + cols + ") VALUES (" + marks + ")";
}

// Rewrites the blob and every key column, so the columns always follow the record's current field
// values.
std::string UpdateSql(const RecordFile& f, const State& s) {
    std::string sets = "rec = ?";
    const auto& keys = f.GetLayout().Keys();
    for (size_t k = 0; k < keys.size(); ++k)
        for (size_t i = 0; i < keys[k].components.size(); ++i)
            sets += ", " + KeyColumn(static_cast<int>(k), static_cast<int>(i)) + " = ?";
    return "UPDATE " + s.sqlTable + " SET " + sets + " WHERE id = ?";
}

// Binds the record and all key values from 1 on; returns the next free parameter.
int BindRecord(const RecordFile& f, sqlite3_stmt* st) {
    // SQLITE_STATIC points the blob into the record buffer, which must stay unchanged until the
    // statement has been stepped.
    const auto bytes = f.Bytes();
    sqlite3_bind_blob(st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    int at = 2;
    for (const KeyDef& k : f.GetLayout().Keys())
        for (const Field* c : k.components) Bind(st, at++, FieldValue(f, *c));
    return at;
}

// Replaces any table of that name with an empty one, with a column per key component and one index
// per key, unique where the key is. It then stores the record size and layout signature in
// varn_tables, which FileOpen compares against.
int CreateTable(Container& c, const RecordFile& f, const std::string& table) {
    const Layout& layout = f.GetLayout();
    const std::string t = SqlTable(table);
    std::string sql = "DROP TABLE IF EXISTS " + t + "; CREATE TABLE " + t + " (id INTEGER PRIMARY KEY, rec BLOB NOT NULL";
    for (size_t k = 0; k < layout.Keys().size(); ++k)
        for (size_t i = 0; i < layout.Keys()[k].components.size(); ++i)
            sql += ", " + KeyColumn(static_cast<int>(k), static_cast<int>(i));
    sql += ");";
    for (size_t k = 0; k < layout.Keys().size(); ++k) {
        const KeyDef& key = layout.Keys()[k];
        sql += std::string(key.unique ? " CREATE UNIQUE INDEX " : " CREATE INDEX ") +
               Quote("x_" + Lower(table) + "_" + std::to_string(k)) + " ON " + t + " (" +
               KeyColumns(key, static_cast<int>(k)) + ");";
    }
    int err = c.Exec(sql.c_str());
    if (err != ERR_NONE) return err;
    sqlite3_stmt* st = nullptr;
    // INSERT OR REPLACE keeps a single catalog row per table name when a table is created again.
    int rc = sqlite3_prepare_v2(c.db, "INSERT OR REPLACE INTO varn_tables (name, record_size, signature) VALUES (?1, ?2, ?3)",
                                -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, layout.Size());
        const std::string sig = layout.Signature();
        sqlite3_bind_text(st, 3, sig.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? ERR_NONE : MapSqlite(rc);
}

// Drops the table and its catalog row; a table that is already gone is no error here.
int DropTable(Container& c, const std::string& table) {
    int err = c.Exec(("DROP TABLE IF EXISTS " + SqlTable(table)).c_str());
    if (err != ERR_NONE) return err;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "DELETE FROM varn_tables WHERE name = ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? ERR_NONE : MapSqlite(rc);
}

// Deny-all and deny-write opens take an exclusive lock on the container; every other mode takes a
// shared one.
int LockFor(int mode) {
    const int share = mode & 0xF0;
    return share == FILE_DENY_ALL || share == FILE_DENY_WRITE ? LOCK_EX : LOCK_SH;
}

// Bits above the low byte must be clear, the access nibble at most FILE_READ_WRITE and the share
// nibble at most FILE_DENY_NONE.
bool ValidMode(int mode) {
    const int access = mode & 0x0F, share = mode & 0xF0;
    return (mode & ~0xFF) == 0 && access <= FILE_READ_WRITE && share <= FILE_DENY_NONE;
}

} // namespace

// Steps, in order: refuse a file already open, parse the name, check the mode and lock the
// container. Then find the table, compare its size and signature with the layout, and check
// sharing against other open states before installing a new state.
int FileOpen(RecordFile& f, int mode) {
    std::lock_guard lock(Mutex());
    if (FileAccess::Get(f)) return Fail(f, ERR_ALREADY_OPEN);
    DiskName n;
    if (!ParseName(f.Name(), n)) return Fail(f, ERR_INVALID_NAME);
    if (!ValidMode(mode)) return Fail(f, ERR_ACCESS_DENIED);
    std::shared_ptr<Container> c;
    int err = AcquireContainer(n.path, false, LockFor(mode), c);
    if (err != ERR_NONE) return Fail(f, err);
    int64_t size = 0;
    std::string signature;
    // HasTable returning false with err still ERR_NONE means the table is simply missing.
    if (!c->HasTable(n.table, size, signature, err)) {
        if (err != ERR_NONE) return Fail(f, err);
        // A single-table name on a container of other tables is not the file it claims to be.
        int64_t tables = 0;
        // Only a single-table name counts the other tables; otherwise tables stays 0 and the
        // answer is file not found.
        if (n.single) c->QueryInt("SELECT count(*) FROM varn_tables", tables);
        return Fail(f, tables > 0 ? ERR_LAYOUT_MISMATCH : ERR_FILE_NOT_FOUND);
    }
    // Key names were once folded by the process locale: a Turkish desktop wrote "KEYANFANGSZEiT".
    if (size != f.GetLayout().Size() || AsciiUpper(signature) != AsciiUpper(f.GetLayout().Signature()))
        return Fail(f, ERR_LAYOUT_MISMATCH);
    // An open state on the same table whose mode ShareConflict finds incompatible makes this open
    // fail as in use.
    for (const State* other : c->files)
        if (SameTable(other, n.table) && ShareConflict(other->mode, mode)) return Fail(f, ERR_FILE_IN_USE);
    auto s = std::make_unique<State>();
    s->file = &f;
    s->c = c;
    s->table = n.table;
    s->sqlTable = SqlTable(n.table);
    s->display = f.Name();
    s->mode = mode;
    // The container lists its open states, which the sharing checks, creation and removal all
    // consult.
    c->files.push_back(s.get());
    FileAccess::Slot(f) = std::move(s);
    return SetError(ERR_NONE);
}

// Creates or recreates the table under an exclusive lock, in a transaction of its own. Any open
// state on that table refuses it. The file is not left open, so FileOpen must follow.
int FileCreate(RecordFile& f) {
    std::lock_guard lock(Mutex());
    if (FileAccess::Get(f)) return Fail(f, ERR_ALREADY_OPEN);
    DiskName n;
    if (!ParseName(f.Name(), n)) return Fail(f, ERR_INVALID_NAME);
    std::shared_ptr<Container> c;
    int err = AcquireContainer(n.path, true, LOCK_EX, c);
    if (err != ERR_NONE) return Fail(f, err);
    for (const State* other : c->files)
        if (SameTable(other, n.table)) return Fail(f, ERR_FILE_IN_USE);
    c->StopReaders();
    err = c->Begin();
    if (err == ERR_NONE) err = c->End(CreateTable(*c, f, n.table));
    return Fail(f, err);
}

int FileClose(RecordFile& f) {
    std::lock_guard lock(Mutex());
    if (!FileAccess::Get(f)) return Fail(f, ERR_NOT_OPEN);
    FileAccess::Slot(f).reset();
    return SetError(ERR_NONE);
}

// Works on a name alone, without a RecordFile. A live container is one this process still holds
// through some weak reference.
int FileRemoveNamed(std::string_view name) {
    std::lock_guard lock(Mutex());
    const std::string display(name);
    DiskName n;
    if (!ParseName(name, n)) return SetError(ERR_INVALID_NAME, display);
    std::shared_ptr<Container> live;
    if (const auto it = Containers().find(n.path); it != Containers().end()) live = it->second.lock();
    if (n.single) {
        // The whole file goes, with the logs SQLite kept beside it when it is one this process made:
        // beside any other file a log of that name may be anybody's.
        if (live && !live->files.empty()) return SetError(ERR_REMOVE_OPEN, display);
        if (live) return SetError(ERR_FILE_IN_USE, display);
        struct stat st {};
        if (!Exists(n.path, &st)) return SetError(ERR_FILE_NOT_FOUND, display);
        if (!S_ISREG(st.st_mode)) return SetError(ERR_ACCESS_DENIED, display);
        // The file is opened only to take a non-blocking exclusive flock; any other holder turns
        // the removal into ERR_FILE_IN_USE.
        const int fd = ::open(n.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return SetError(ErrorOfErrno(errno), display);
        int err = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? ERR_NONE : ERR_FILE_IN_USE;
        // Asked before unlinking, since ForgetMade drops the path afterwards.
        const bool made = MadeHere(n.path);
        if (err == ERR_NONE && ::unlink(n.path.c_str()) != 0) err = ErrorOfErrno(errno);
        if (err == ERR_NONE && made) RemoveSideFiles(n.path);
        if (err == ERR_NONE) ForgetMade(n.path);
        ::close(fd);
        return SetError(err, display);
    }
    // In a shared container, only an open state on this same table blocks removal; other tables
    // may stay open.
    if (live)
        for (const State* s : live->files)
            if (SameTable(s, n.table)) return SetError(ERR_REMOVE_OPEN, display);
    std::shared_ptr<Container> c;
    int err = AcquireContainer(n.path, false, LOCK_EX, c);
    if (err != ERR_NONE) return SetError(err, display);
    int64_t size;
    std::string sig;
    // A missing table is ERR_FILE_NOT_FOUND, unless the lookup itself failed.
    if (!c->HasTable(n.table, size, sig, err)) return SetError(err != ERR_NONE ? err : ERR_FILE_NOT_FOUND, display);
    c->StopReaders();
    err = c->Begin();
    if (err == ERR_NONE) err = c->End(DropTable(*c, n.table));
    return SetError(err, display);
}

int FileRemove(RecordFile& f) {
    std::lock_guard lock(Mutex());
    // An open file cannot remove itself. FileRemoveNamed takes Mutex() again while it is held
    // here.
    if (FileAccess::Get(f)) return Fail(f, ERR_REMOVE_OPEN);
    return FileRemoveNamed(f.Name());
}

bool FileIsOpen(const RecordFile& f) {
    std::lock_guard lock(Mutex());
    return FileAccess::Get(f) != nullptr;
}

int FileOpenMode(const RecordFile& f) {
    std::lock_guard lock(Mutex());
    const State* s = FileAccess::Get(f);
    return s ? s->mode : -1;
}

int FileSet(RecordFile& f) {
    std::lock_guard lock(Mutex());
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    // Drops any running read and puts the position back to its default.
    s->StopReading();
    s->pos = RecordPosition{};
    return SetError(ERR_NONE);
}

int FileSet(RecordFile& f, std::string_view key) {
    std::lock_guard lock(Mutex());
    // The key name is resolved before the open check, so an unknown key throws even on a closed
    // file.
    const int k = ResolveKey(f, key);
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    s->StopReading();
    RecordPosition p;
    p.key = k;
    // The key's field values are taken from the buffer now, so they must be filled in before this
    // call.
    for (const Field* c : KeyAt(f, k).components) p.values.push_back(FieldValue(f, *c));
    s->pos = std::move(p);
    return SetError(ERR_NONE);
}

int FileNext(RecordFile& f) { return Read(f, true); }
int FilePrevious(RecordFile& f) { return Read(f, false); }

// Finds the lowest-id record whose key columns equal the buffer's key field values. It sets the
// current record but leaves the reading position and any running read alone.
int FileGet(RecordFile& f, std::string_view key) {
    std::lock_guard lock(Mutex());
    const int k = ResolveKey(f, key);
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    const KeyDef& def = KeyAt(f, k);
    const std::string cols = KeyColumns(def, k);
    std::string marks;
    for (size_t i = 0; i < def.components.size(); ++i) marks += i ? ", ?" : "?";
    sqlite3_stmt* st = s->Prepare("SELECT id, rec FROM " + s->sqlTable + " WHERE (" + cols + ") = (" + marks +
                                  ") ORDER BY " + cols + ", id LIMIT 1", err);
    if (!st) return Fail(f, err);
    int at = 1;
    for (const Field* c : def.components) Bind(st, at++, FieldValue(f, *c));
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        auto bytes = f.Bytes();
        if (sqlite3_column_bytes(st, 1) != static_cast<int>(bytes.size()) || !sqlite3_column_blob(st, 1)) err = ERR_INVALID_FILE;
        else {
            std::vector<KeyValue> sought;
            // The sought values are taken before the copy overwrites those fields in the buffer.
            for (const Field* c : def.components) sought.push_back(FieldValue(f, *c));
            const std::vector<uint8_t> before(bytes.begin(), bytes.end());
            std::memcpy(bytes.data(), sqlite3_column_blob(st, 1), bytes.size());
            // A record whose key columns lie about it is damage, not the record sought.
            for (size_t i = 0; i < def.components.size() && err == ERR_NONE; ++i)
                if (FieldValue(f, *def.components[i]) != sought[i]) err = ERR_INVALID_FILE;
            if (err == ERR_NONE) {
                s->current = sqlite3_column_int64(st, 0);
                s->hasCurrent = true;
            } else {
                std::memcpy(bytes.data(), before.data(), bytes.size());
            }
        }
    } else {
        err = rc == SQLITE_DONE ? ERR_RECORD_NOT_FOUND : MapSqlite(rc);
    }
    sqlite3_reset(st);
    return Fail(f, err);
}

// Returns a copy to hand back to FileReset later; a closed file gives a default position.
RecordPosition FilePosition(const RecordFile& f) {
    std::lock_guard lock(Mutex());
    const State* s = FileAccess::Get(f);
    if (!s) return {};
    RecordPosition p = s->pos;
    // On a record: coming back reads that record again, in either direction.
    if (!p.nextInclusive && !p.prevInclusive && p.nextId == p.prevId) p.nextInclusive = p.prevInclusive = true;
    return p;
}

int FileReset(RecordFile& f, const RecordPosition& position) {
    std::lock_guard lock(Mutex());
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    // A key index beyond the layout's keys, or a value count that does not match the key's
    // components, is refused as ERR_INVALID_NAME. Any negative key means id order.
    if (position.key >= static_cast<int>(f.GetLayout().Keys().size()) ||
        (position.key >= 0 && position.values.size() != KeyAt(f, position.key).components.size()))
        return Fail(f, ERR_INVALID_NAME);
    s->StopReading();
    s->pos = position;
    return SetError(ERR_NONE);
}

int FileAdd(RecordFile& f) {
    std::lock_guard lock(Mutex());
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    if ((err = CheckWrite(*s)) != ERR_NONE) return Fail(f, err);
    s->c->StopReaders();
    sqlite3_stmt* st = s->Prepare(InsertSql(f, *s), err);
    if (!st) return Fail(f, err);
    BindRecord(f, st);
    err = StepWrite(st);
    if (err == ERR_NONE) {
        // The new row's id becomes the current record, so FilePut or FileDelete right after an add
        // act on it.
        s->current = sqlite3_last_insert_rowid(s->c->db);
        s->hasCurrent = true;
    }
    return Fail(f, err);
}

int FilePut(RecordFile& f) {
    std::lock_guard lock(Mutex());
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    if ((err = CheckWrite(*s)) != ERR_NONE) return Fail(f, err);
    // FilePut needs a current record from a read, FileGet or FileAdd.
    if (!s->hasCurrent) return Fail(f, ERR_NO_RECORD);
    s->c->StopReaders();
    sqlite3_stmt* st = s->Prepare(UpdateSql(f, *s), err);
    if (!st) return Fail(f, err);
    // The id binds last, at the first parameter after the record and key values.
    const int at = BindRecord(f, st);
    sqlite3_bind_int64(st, at, s->current);
    err = StepWrite(st);
    // Zero changed rows means no row with that id exists any longer, reported as ERR_NO_RECORD.
    if (err == ERR_NONE && sqlite3_changes(s->c->db) == 0) err = ERR_NO_RECORD;
    return Fail(f, err);
}

int FileDelete(RecordFile& f) {
    std::lock_guard lock(Mutex());
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    if ((err = CheckWrite(*s)) != ERR_NONE) return Fail(f, err);
    if (!s->hasCurrent) return Fail(f, ERR_NO_RECORD);
    s->c->StopReaders();
    sqlite3_stmt* st = s->Prepare("DELETE FROM " + s->sqlTable + " WHERE id = ?1", err);
    if (!st) return Fail(f, err);
    sqlite3_bind_int64(st, 1, s->current);
    err = StepWrite(st);
    if (err == ERR_NONE && sqlite3_changes(s->c->db) == 0) err = ERR_NO_RECORD;
    // With no current record left, a second FileDelete gives ERR_NO_RECORD; the reading position
    // is kept.
    if (err == ERR_NONE) s->hasCurrent = false;
    return Fail(f, err);
}

int FileEmpty(RecordFile& f) {
    std::lock_guard lock(Mutex());
    int err;
    State* s = OpenState(f, err);
    if (!s) return Fail(f, err);
    if ((err = CheckWrite(*s)) != ERR_NONE) return Fail(f, err);
    s->c->StopReaders();
    sqlite3_stmt* st = s->Prepare("DELETE FROM " + s->sqlTable, err);
    if (!st) return Fail(f, err);
    err = StepWrite(st);
    if (err == ERR_NONE) {
        s->hasCurrent = false;
        // After emptying, both the current record and the position are cleared.
        s->pos = RecordPosition{};
    }
    return Fail(f, err);
}

// On any failure this returns 0 with the error code set, so the code tells an empty file from a
// failure.
int64_t FileRecords(RecordFile& f) {
    std::lock_guard lock(Mutex());
    int err;
    State* s = OpenState(f, err);
    if (!s) {
        Fail(f, err);
        return 0;
    }
    sqlite3_stmt* st = s->Prepare("SELECT count(*) FROM " + s->sqlTable, err);
    if (!st) {
        Fail(f, err);
        return 0;
    }
    int64_t n = 0;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    Fail(f, rc == SQLITE_ROW ? ERR_NONE : MapSqlite(rc));
    return n;
}

// ---- transactions ----------------------------------------------------------------------------

int FileLogout(int timeoutSeconds, std::initializer_list<RecordFile*> files) {
    std::lock_guard lock(Mutex());
    // One transaction runs at a time. Every listed file must be open and writable, and files that
    // share a container begin a single transaction on it.
    if (Txn().active) return SetError(ERR_TRANSACTION_ACTIVE);
    std::vector<std::shared_ptr<Container>> cs;
    for (RecordFile* f : files) {
        State* s = f ? FileAccess::Get(*f) : nullptr;
        if (!s) return SetError(ERR_NOT_OPEN, f ? f->Name() : std::string());
        if (CheckWrite(*s) != ERR_NONE) return Fail(*f, ERR_ACCESS_DENIED);
        if (std::find(cs.begin(), cs.end(), s->c) == cs.end()) cs.push_back(s->c);
    }
    // The time-out is clamped to 0..3600 seconds; for example, 7200 becomes 3600000 ms of busy
    // waiting.
    const int ms = std::clamp(timeoutSeconds, 0, 3600) * 1000;
    for (size_t i = 0; i < cs.size(); ++i) {
        Container& c = *cs[i];
        c.StopReaders();
        sqlite3_busy_timeout(c.db, ms);
        // BEGIN IMMEDIATE takes the write lock up front. If one container fails, those begun
        // before it roll back, and every container tried so far gets kDefaultBusyMs back.
        const int err = c.Exec("BEGIN IMMEDIATE");
        if (err != ERR_NONE) {
            for (size_t j = 0; j <= i; ++j) {
                if (j < i) cs[j]->Exec("ROLLBACK");
                cs[j]->inTxn = false;
                sqlite3_busy_timeout(cs[j]->db, kDefaultBusyMs);
            }
            // A generic storage failure is reported as ERR_TRANSACTION, with the container's path
            // as the file concerned.
            return SetError(err == ERR_FILE_SYSTEM ? ERR_TRANSACTION : err, c.path);
        }
        c.inTxn = true;
    }
    Txn().active = true;
    Txn().containers = std::move(cs);
    return SetError(ERR_NONE);
}

namespace {

// On commit, once one container fails, the rest roll back and the first failure is reported with
// its path. On rollback, a failed ROLLBACK counts as done when SQLite is already back in
// autocommit.
int EndTransaction(bool commit) {
    std::lock_guard lock(Mutex());
    if (!Txn().active) return SetError(ERR_TRANSACTION);
    int result = ERR_NONE;
    std::string where;
    for (auto& c : Txn().containers) {
        c->StopReaders();
        int err = ERR_NONE;
        if (commit && result == ERR_NONE) {
            err = c->Exec("COMMIT");
            // A failed COMMIT is rolled back, so the container does not stay inside a transaction.
            if (err != ERR_NONE) c->Exec("ROLLBACK");
        } else {
            err = c->Exec("ROLLBACK");
            if (!commit && err != ERR_NONE && sqlite3_get_autocommit(c->db)) err = ERR_NONE;
        }
        if (err != ERR_NONE && result == ERR_NONE) {
            result = err;
            where = c->path;
        }
        c->inTxn = false;
        sqlite3_busy_timeout(c->db, kDefaultBusyMs);
    }
    // The transaction state is cleared whatever the result, so a failed end still allows a new
    // FileLogout.
    Txn() = Transaction{};
    return SetError(result, where);
}

} // namespace

int FileCommit() { return EndTransaction(true); }
int FileRollback() { return EndTransaction(false); }

bool FileInTransaction() {
    std::lock_guard lock(Mutex());
    return Txn().active;
}
