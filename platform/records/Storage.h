#pragma once
// The SQLite side that every part of the record layer shares: an open table (RecordFile::State),
// the connection of a disk file with its lock (Container), the process-wide mutex and the files
// it holds, disk names, error codes from SQLite and the system, and the key columns beside the
// records. Storage.cpp defines them; RecordFile.cpp (the operations and transactions),
// RecordFileCopy.cpp, RecordFileCheck.cpp and RecordFileHold.cpp use them. Not for the program:
// RecordFile.h is its interface.
#include "platform/records/RecordFile.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace RecordStorage {

constexpr int kDefaultBusyMs = 1000;

struct Container;

} // namespace RecordStorage

struct RecordFile::State {
    RecordFile* file = nullptr;
    std::shared_ptr<RecordStorage::Container> c;
    std::string table;     // as named
    std::string sqlTable;  // quoted identifier
    std::string display;   // the disk name, for error reports
    int mode = 0;
    RecordPosition pos;
    int64_t current = 0;
    bool hasCurrent = false;
    sqlite3_stmt* active = nullptr;   // a read in progress, stepped on by FileNext/FilePrevious
    bool activeForward = true;
    std::unordered_map<std::string, sqlite3_stmt*> stmts;

    ~State();
    sqlite3_stmt* Prepare(const std::string& sql, int& err);
    void StopReading() {
        if (active) sqlite3_reset(active);
        active = nullptr;
    }
};

namespace RecordStorage {

// Never destroyed: record files that are globals of other units close after static destruction
// has begun.
std::recursive_mutex& Mutex();
std::map<std::string, std::weak_ptr<Container>>& Containers();
// Files this process holds (FileHoldNamed): the path and the locked descriptor, -1 for a name
// reserved before its file exists.
std::map<std::string, int>& Holds();
// The file a path reaches through symbolic links.
std::string Resolved(const std::string& path);
bool Held(const std::string& path);

std::string Lower(std::string_view s);
std::string Quote(std::string_view id);
int MapSqlite(int rc);
int MapSqliteOn(sqlite3* db, int rc);

// A disk name split into the file's absolute path and the table inside it.
struct DiskName {
    std::string path;
    std::string table;
    bool single = true;
};

bool ParseName(std::string_view raw, DiskName& out);
// SQLite reaches a file by a name of at most this many bytes.
constexpr size_t kDatabasePathMax = 512;

bool IsScratch(const std::string& path);
bool Exists(const std::string& path, struct stat* st = nullptr);
// Files this process made in this session (created exclusively, or a copy renamed into place),
// kept by path with the file's identity. Only those its connections have had open for writing
// (`written`, NoteWritten) can have logs of this process beside them.
void NoteMade(const std::string& path, bool written);
void NoteWritten(const std::string& path);
void ForgetMade(const std::string& path);
// Whether the file at `path` (or, once removed, the last one of that name) was made here and
// written here: the logs beside it may be this process's own.
bool MadeHere(const std::string& path);
// Removes the logs SQLite keeps beside `path` ("-wal", "-shm", "-journal") that are the program's
// own: plain files of this user (no link, no second name) beside a file this process made in this
// session, or beside a leftover of the program's that is being removed (`leftover`). Whatever else
// lies under such a name stays as it is; its names are returned.
std::vector<std::string> RemoveSideFiles(const std::string& path, bool leftover = false);
std::string ParentDir(const std::string& path);

struct Container {
    std::string path;
    sqlite3* db = nullptr;
    int fd = -1;
    int lock = 0;
    bool inTxn = false;
    std::vector<RecordFile::State*> files;

    ~Container() {
        if (db) sqlite3_close_v2(db);
        if (fd >= 0) ::close(fd);  // after the connection: see the note at the top of Storage.cpp
        const auto it = Containers().find(path);
        if (it != Containers().end() && it->second.expired()) Containers().erase(it);
    }

    int Exec(const char* sql) { return MapSqliteOn(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

    // Every running read is reset before a write, so that no statement keeps a read transaction
    // (and an autocommit write) pending; the readers continue from their positions.
    void StopReaders() {
        for (RecordFile::State* s : files) s->StopReading();
    }

    int QueryInt(const char* sql, int64_t& value) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                value = sqlite3_column_int64(st, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return MapSqlite(rc);
    }

    bool HasTable(const std::string& name, int64_t& size, std::string& signature, int& err) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT record_size, signature FROM varn_tables WHERE name = ?1", -1, &st, nullptr);
        bool found = false;
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                found = true;
                size = sqlite3_column_int64(st, 0);
                const auto* t = sqlite3_column_text(st, 1);
                signature = t ? reinterpret_cast<const char*>(t) : "";
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        err = MapSqlite(rc);
        return found;
    }

    // Begins a write of the layer's own (create, remove) unless a transaction is running.
    int Begin() { return inTxn ? ERR_NONE : Exec("BEGIN IMMEDIATE"); }
    int End(int err) {
        if (inTxn) return err;
        if (err == ERR_NONE) {
            err = Exec("COMMIT");
            if (err == ERR_NONE) return ERR_NONE;
        }
        Exec("ROLLBACK");
        return err;
    }
};

// Opens (or shares) the connection of a disk file.
int AcquireContainer(const std::string& path, bool create, int lockKind, std::shared_ptr<Container>& out,
                     bool asStored = false);
bool SameTable(const RecordFile::State* s, const std::string& table);
bool ShareConflict(int held, int wanted);

// The SQL table of a record table, the columns of its keys beside the record and their values.
std::string SqlTable(const std::string& table);
std::string KeyColumn(int key, int comp);
std::string KeyColumns(const KeyDef& k, int key);
KeyValue FieldValue(const RecordBuffer& b, const Field& f);
void Bind(sqlite3_stmt* st, int at, const KeyValue& v);
KeyValue Column(sqlite3_stmt* st, int col);
int StepWrite(sqlite3_stmt* st);

} // namespace RecordStorage
