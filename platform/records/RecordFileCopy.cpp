// FileCopyNamed: a whole disk file copied through SQLite's backup interface, as the project store
// saves a working copy under the project's name and opens a project as its working copy. The copy
// is written under a temporary name beside its destination, synced, and renamed into place, so
// that a crash leaves either the old file or the new one, never half of one; copies a crashed
// process left are removed first. Onto a scratch destination nothing is synced. The connections
// it copies from are Storage.cpp's.
#include "platform/records/Storage.h"
#include "platform/values/PlainText.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace RecordStorage;

// ---- copy ------------------------------------------------------------------------------------

namespace {

// The disk syncs copies have made (FileCopySyncCount).
std::atomic<uint64_t> gCopySyncs{0};

int SyncPath(const std::string& path, bool directory) {
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return ErrorOfErrno(errno);
    const int rc = ::fsync(fd);
    ::close(fd);
    ++gCopySyncs;
    return rc == 0 ? ERR_NONE : ERR_FILE_SYSTEM;
}

// A copy is written beside its destination under the destination's name, this tail and mkstemp's
// six characters, and holds a lock on that file until it is renamed into place or removed.
constexpr std::string_view kCopyTail = ".copying-";

bool IsCopyOf(std::string_view entry, std::string_view destination) {
    if (entry.size() != destination.size() + kCopyTail.size() + 6 ||
        entry.substr(0, destination.size()) != destination ||
        entry.substr(destination.size(), kCopyTail.size()) != kCopyTail)
        return false;
    const std::string_view tail = entry.substr(destination.size() + kCopyTail.size());
    return std::all_of(tail.begin(), tail.end(), [](char c) { return AsciiAlnum(c); });
}

// Copies to `destination` that a process left when it died mid-copy. A copy still being written
// holds its lock, so only a copy that can be locked is stale; and only a file of this user of that
// name that is empty or a database is taken for one.
void RemoveStaleCopies(const std::string& destination) {
    const std::string name = std::filesystem::path(destination).filename().string();
    std::error_code ec;
    std::filesystem::directory_iterator it(ParentDir(destination), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!IsCopyOf(it->path().filename().string(), name)) continue;
        const std::string copy = it->path().string();
        const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat st {};
        char head[16] = {};
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                          (st.st_size == 0 || (::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
                                               std::memcmp(head, "SQLite format 3", sizeof head) == 0));
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(copy.c_str());
            RemoveSideFiles(copy, true);
        }
        ::close(fd);
    }
}

mode_t CopyMode(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
}  // namespace

int FileCopyNamed(std::string_view source, std::string_view destination, CopySource how, CopyTarget target) {
    std::lock_guard lock(Mutex());
    const std::string display(destination);
    DiskName from, to;
    if (!ParseName(source, from) || !from.single) return SetError(ERR_INVALID_NAME, std::string(source));
    if (!ParseName(destination, to) || !to.single) return SetError(ERR_INVALID_NAME, display);
    to.path = Resolved(to.path);
    if (Resolved(from.path) == to.path) return SetError(ERR_ACCESS_DENIED, display);
    if (to.path.size() + kCopyTail.size() + 6 > kDatabasePathMax) return SetError(ERR_NAME_TOO_LONG, display);

    // The source: its open connection when this process has one, else a connection of our own
    // that keeps writers of other processes out while it copies.
    std::shared_ptr<Container> src;
    if (const auto it = Containers().find(from.path); it != Containers().end()) src = it->second.lock();
    if (src && src->inTxn) return SetError(ERR_TRANSACTION_ACTIVE, std::string(source));
    if (!src) {
        const int err = AcquireContainer(from.path, false, LOCK_SH, src, how == CopySource::AsStored);
        if (err != ERR_NONE) return SetError(err, std::string(source));
    }
    src->StopReaders();

    // The destination must not be open, here or elsewhere.
    if (const auto it = Containers().find(to.path); it != Containers().end() && !it->second.expired())
        return SetError(ERR_FILE_IN_USE, display);
    const std::string dir = ParentDir(to.path);
    if (!Exists(dir)) return SetError(ERR_PATH_NOT_FOUND, display);
    // A destination this process holds is guarded by the hold; the hold moves to the new file.
    const auto held = Holds().find(to.path);
    int guard = -1;
    if (held == Holds().end() && Exists(to.path)) {
        guard = ::open(to.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (guard < 0) return SetError(ErrorOfErrno(errno), display);
        if (::flock(guard, LOCK_EX | LOCK_NB) != 0) {
            ::close(guard);
            return SetError(ERR_FILE_IN_USE, display);
        }
    }
    RemoveStaleCopies(to.path);
    std::string temp = to.path + std::string(kCopyTail) + "XXXXXX";
    const int tfd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (tfd < 0) {
        if (guard >= 0) ::close(guard);
        return SetError(ErrorOfErrno(errno), display);
    }
    // Held until the copy is in place or gone, so that no other copier takes it for stale.
    ::flock(tfd, LOCK_EX | LOCK_NB);
    NoteMade(temp, true);
    // mkstemp makes the file private; the copy gets the mode of the file it replaces, or that of
    // any new file of the user.
    ::fchmod(tfd, CopyMode(to.path));
    // A scratch destination (the working copy) is not worth a disk sync: the record layer treats
    // it as scratch anyway, and a crash loses it as a whole.
    const bool durable = !IsScratch(to.path);

    sqlite3* out = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(out, durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* b = sqlite3_backup_init(out, "main", src->db, "main");
        if (!b) rc = sqlite3_errcode(out);
        else {
            rc = sqlite3_backup_step(b, -1);
            const int fin = sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? fin : rc;
        }
    }
    // The copy of a scratch file carries its WAL flag; the copy is a plain file.
    if (rc == SQLITE_OK) rc = sqlite3_exec(out, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    int err = MapSqliteOn(out, rc);
    const int closeRc = sqlite3_close_v2(out);
    if (err == ERR_NONE) err = MapSqlite(closeRc);
    if (err == ERR_NONE && durable) err = SyncPath(temp, false);
    std::string refused = display;
    if (err == ERR_NONE) {
        // A stale log of ours must never be replayed into the new file. A log beside it that this
        // process did not make stays, and opening the new file would apply it (or write through
        // it): refused, unless the file is only ever read as stored.
        const std::vector<std::string> stayed = RemoveSideFiles(to.path);
        if (!stayed.empty() && target != CopyTarget::ReadAsStored) {
            err = ERR_ACCESS_DENIED;
            refused = stayed.front();
        }
    }
    if (err == ERR_NONE && ::rename(temp.c_str(), to.path.c_str()) != 0) err = ErrorOfErrno(errno);
    bool keepDescriptor = false;
    if (err == ERR_NONE) {
        if (held != Holds().end()) {
            // The copy's descriptor holds its lock already: it becomes the hold of the new file.
            if (held->second >= 0) ::close(held->second);
            held->second = tfd;
            keepDescriptor = true;
        }
        ForgetMade(temp);
        NoteMade(to.path, false);
        if (durable) err = SyncPath(dir, true);
    } else {
        ::unlink(temp.c_str());
        RemoveSideFiles(temp);
        ForgetMade(temp);
    }
    if (!keepDescriptor) ::close(tfd);   // after the connection: see the note at the top of Storage.cpp
    if (guard >= 0) ::close(guard);
    return SetError(err, err == ERR_NONE ? std::string() : refused);
}

uint64_t FileCopySyncCount() { return gCopySyncs.load(); }
