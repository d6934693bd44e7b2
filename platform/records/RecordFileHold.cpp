// Files held for the whole session and the names of scratch files. A hold (FileHoldNamed) keeps a
// LOCK_EX flock on a file so that no other process opens it meanwhile; the connections of this
// process take no flock of their own on a held file (Storage.cpp). Scratch names
// (FileScratchName) lie in a private folder made with mkdtemp and marked as this process's, and
// the folders that ended processes left are removed when a new one is made.
#include "platform/records/Storage.h"
#include "platform/values/PlainText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

using namespace RecordStorage;

// ---- holding a file, scratch names -----------------------------------------------------------

int FileHoldNamed(std::string_view name) {
    std::lock_guard lock(Mutex());
    const std::string display(name);
    DiskName n;
    if (!ParseName(name, n) || !n.single) return SetError(ERR_INVALID_NAME, display);
    n.path = Resolved(n.path);
    if (Holds().count(n.path)) return SetError(ERR_FILE_IN_USE, display);
    if (const auto it = Containers().find(n.path); it != Containers().end() && !it->second.expired())
        return SetError(ERR_FILE_IN_USE, display);
    int fd = -1;
    struct stat st {};
    if (Exists(n.path, &st)) {
        if (!S_ISREG(st.st_mode)) return SetError(ERR_ACCESS_DENIED, display);
        fd = ::open(n.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return SetError(MapErrno(errno), display);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            return SetError(MapErrno(e), display);
        }
    }
    Holds()[n.path] = fd;
    return SetError(ERR_NONE);
}

void FileReleaseNamed(std::string_view name) {
    std::lock_guard lock(Mutex());
    DiskName n;
    if (!ParseName(name, n)) return;
    const auto it = Holds().find(Resolved(n.path));
    if (it == Holds().end()) return;
    if (it->second >= 0) ::close(it->second);
    Holds().erase(it);
}

bool FileHeldNamed(std::string_view name) {
    std::lock_guard lock(Mutex());
    DiskName n;
    return ParseName(name, n) && Held(n.path);
}

namespace {

// A process's scratch folder is "varn-" and mkdtemp's six letters in the temporary folder. While
// the process lives it holds a LOCK_EX flock on the folder, taken before the mark file is put in:
// a folder with the mark that nobody holds is left by a process that ended without tidying up
// (killed, power lost). A folder without the mark may be one whose process is between mkdtemp and
// its flock, or one of an earlier version that took no lock: it stays.
constexpr std::string_view kScratchPrefix = "varn-";
constexpr const char* kScratchMark = "belegt";

struct ScratchFolder {
    std::string path;
    pid_t owner = 0;
    int lock = -1;
    dev_t dev = 0;   // the folder as mkdtemp made it: a link or another folder put in its place
    ino_t ino = 0;   // later is not it
};

ScratchFolder& Scratch() {
    static auto& f = *new ScratchFolder;
    return f;
}

void RemoveScratchFolder() {
    ScratchFolder& f = Scratch();
    // A forked child that exits normally leaves its parent's folder alone.
    if (f.path.empty() || f.owner != ::getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(f.path, ec);
}

bool IsScratchFolderName(std::string_view name) {
    return name.size() == kScratchPrefix.size() + 6 && name.substr(0, kScratchPrefix.size()) == kScratchPrefix &&
           std::all_of(name.begin() + kScratchPrefix.size(), name.end(),
                       [](char c) { return AsciiAlnum(c); });
}

// Removes the scratch folders in `base` that ended processes of this user left behind.
void RemoveDeadScratchFolders(const std::filesystem::path& base) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (const std::string name = it->path().filename().string(); IsScratchFolderName(name)) names.push_back(name);
    for (const std::string& name : names) {
        const std::string path = (base / name).string();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))))
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, mark {};
        // The lock is kept while removing, so that nobody takes the folder meanwhile.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_dev == st.st_dev &&
            held.st_ino == st.st_ino && ::fstatat(fd, kScratchMark, &mark, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(mark.st_mode))
            std::filesystem::remove_all(path, ec);
        ::close(fd);
    }
}

// Takes the new folder for this process: the flock first, then the mark. The wait is at most that
// of another process looking at the folder, which lets go at once as it finds no mark.
int TakeScratchFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX) != 0) return ::close(fd), -1;
    const int mark = ::openat(fd, kScratchMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (mark >= 0) ::close(mark);
    return fd;
}

// Whether the folder is still the one this process made: a folder of this user under the same
// name, not a link (a cleaner may have removed it, and someone else put something there). The
// user is the one files are made as (setfsuid(-1) tells it without changing it): a process that
// acts as another user for its files gets a folder of that user.
bool StillOurs(const ScratchFolder& f) {
    struct stat st {};
    return !f.path.empty() && f.owner == ::getpid() && ::lstat(f.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_dev == f.dev && st.st_ino == f.ino && st.st_uid == static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

} // namespace

std::string FileScratchName(std::string_view stem) {
    std::lock_guard lock(Mutex());
    static uint64_t counter = 0;
    ScratchFolder& f = Scratch();
    if (!StillOurs(f)) {
        std::error_code ec;
        const auto found = std::filesystem::temp_directory_path(ec);
        const std::filesystem::path base = ec ? std::filesystem::path("/tmp") : found;
        std::string pattern = (base / (std::string(kScratchPrefix) + "XXXXXX")).string();
        // mkdtemp makes the folder with exclusive creation and for this user only, so nothing else
        // can have put a file or a link under the names made in it. Without it there is no name:
        // one in a shared folder could be guessed and a link put there first.
        struct stat st {};
        if (!::mkdtemp(pattern.data()) || ::lstat(pattern.c_str(), &st) != 0) {
            const int e = errno;
            // Neither a forked child in its parent's folder nor anyone in a folder that is not
            // ours any more.
            f.path.clear();
            if (f.lock >= 0) ::close(f.lock);
            f.lock = -1;
            SetError(MapErrno(e), base.string());
            return {};
        }
        const bool first = f.path.empty() && f.owner == 0;
        f.path = pattern;
        f.owner = ::getpid();
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        // A forked child lets go of its parent's folder; the parent keeps its own lock.
        if (f.lock >= 0) ::close(f.lock);
        f.lock = TakeScratchFolder(f.path);
        if (first) std::atexit(RemoveScratchFolder);
        RemoveDeadScratchFolders(base);
    }
    std::string clean;
    for (const char ch : stem) clean += (ch == '/' || ch == '\\' || ch == '\0') ? '_' : ch;
    return (std::filesystem::path(f.path) /
            (clean + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "~"))
        .string();
}
