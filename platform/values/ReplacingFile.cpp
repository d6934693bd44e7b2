/*
 * Carries a file from a temporary beside its target into the target's place. Open resolves the
 * target's links, refuses open folders, clears leftovers and makes the temporary; Write appends to
 * it; Commit syncs it, sets its mode, names it if it is unnamed and renames it over the target;
 * Discard drops it. The temporary's name lives in temp_ (empty while unnamed) and its descriptor
 * in fd_, which also carries the flock. Write and Commit answer EBADF unless Open succeeded first.
 */
#include "platform/values/ReplacingFile.h"

#include "platform/values/PlainText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <filesystem>

namespace {

constexpr std::string_view kMark = ".~varn4~";
constexpr size_t kLetters = 6;

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// "." + name + the mark + six letters, the letters drawn afresh for every name.
std::string TempName(const std::string& target)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[kLetters] = {};
    // When getrandom gives fewer bytes, the letters come from the process id and the clock; a
    // clash with an existing name is caught by O_EXCL or EEXIST and retried by the callers.
    if (::getrandom(raw, sizeof raw, 0) != ssize_t(sizeof raw))
        for (size_t i = 0; i < kLetters; ++i)
            raw[i] = static_cast<unsigned char>((::getpid() * 31 + ::time(nullptr) * 7 + i * 13) & 0xFF);
    std::string letters;
    // Each byte picks one of the 62 letters by its remainder: byte 200 gives 200 % 62 = 14, the
    // letter 'O'.
    for (unsigned char c : raw) letters += kAlphabet[c % (sizeof kAlphabet - 1)];
    // For "out/plan.csv" this gives "out/.plan.csv.~varn4~" followed by the six letters.
    return FolderOf(target) + "/." + std::filesystem::path(target).filename().string() + std::string(kMark) + letters;
}

// Whether the name still reaches the file open as `fd`.
bool StillNames(const std::string& name, int fd)
{
    // lstat, not stat: a link put at the name has its own inode and does not match.
    struct stat named {}, open {};
    return ::lstat(name.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

} // namespace

ReplacingFile::ReplacingFile(std::string target, LooksOurs looksOurs)
    : target_(std::move(target)), looksOurs_(std::move(looksOurs))
{
}

ReplacingFile::~ReplacingFile() { Discard(); }

int ReplacingFile::Resolve(std::string& target)
{
    // At most 40 links are followed, then ELOOP, so a cycle of links ends.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {}, folder {};
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return 0;
        const std::string dir = FolderOf(target);
        // Another user's link in a folder open to all: following it would write where that user
        // points, with the planner's rights.
        if (::stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
            link.st_uid != ::geteuid() && link.st_uid != folder.st_uid)
            return EACCES;
        char buffer[PATH_MAX];
        // readlink does not end the text with a zero, so its length is taken from got; a relative
        // link is read from the link's own folder.
        const ssize_t got = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (got <= 0)
            return got == 0 ? ENOENT : errno;
        const std::string to(buffer, size_t(got));
        target = to.front() == '/' ? to : dir + "/" + to;
    }
    return ELOOP;
}

int ReplacingFile::CheckFolder(const std::string& target)
{
    struct stat folder {};
    if (::stat(FolderOf(target).c_str(), &folder) != 0)
        return 0;   // the open that follows tells what is wrong with it
    // Group write counts only when the folder's group is not this process's own group; the sticky
    // bit below makes even a folder open to all acceptable.
    const bool othersWrite =
        (folder.st_mode & S_IWOTH) != 0 || ((folder.st_mode & S_IWGRP) != 0 && folder.st_gid != ::getegid());
    return othersWrite && (folder.st_mode & S_ISVTX) == 0 ? kOpenFolder : 0;
}

std::string ReplacingFile::OpenFolderText(const std::string& target)
{
    return "In den Ordner „" + FolderOf(target) +
           "“ dürfen auch andere Benutzer schreiben, und jeder darf dort die Dateien aller umbenennen und "
           "löschen. Varn 4 schreibt deshalb keine Datei dorthin: Sie könnte unterwegs gegen eine fremde "
           "ausgetauscht werden. Bitte wählen Sie einen anderen Ordner.";
}

bool ReplacingFile::IsTempOf(std::string_view entry, std::string_view targetName)
{
    // The length check comes first, so the substrings below always lie inside the entry.
    if (entry.size() != 1 + targetName.size() + kMark.size() + kLetters || entry.front() != '.' ||
        entry.substr(1, targetName.size()) != targetName || entry.substr(1 + targetName.size(), kMark.size()) != kMark)
        return false;
    const std::string_view tail = entry.substr(1 + targetName.size() + kMark.size());
    return std::all_of(tail.begin(), tail.end(), [](char c) { return AsciiAlnum(c); });
}

void ReplacingFile::RemoveLeftovers(const std::string& target, const LooksOurs& looksOurs)
{
    const std::string name = std::filesystem::path(target).filename().string();
    std::error_code ec;
    // A folder that cannot be listed, or an error partway, simply ends the search.
    for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTempOf(it->path().filename().string(), name))
            continue;
        const std::string temp = it->path().string();
        // O_NOFOLLOW leaves a link bearing the mark unfollowed, and O_NONBLOCK keeps a named pipe
        // from blocking the open.
        const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        char head[16384];
        // Only a regular file of this user is read, and only its first 16384 bytes; for anything
        // else got is -1, which never counts as ours.
        const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                                ? ::pread(fd, head, sizeof head, 0)
                                : -1;
        const bool ours = got > 0 ? looksOurs(std::string_view(head, size_t(got)))
                                  : got == 0 && st.st_mtime + 60 < ::time(nullptr);
        // Locked, and still the file that was looked at, it goes.
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNames(temp, fd))
            ::unlink(temp.c_str());
        ::close(fd);
    }
}

int ReplacingFile::Open()
{
    // Any file of an earlier Open is dropped first, so one writer has at most one temporary.
    Discard();
    if (const int e = Resolve(target_); e != 0)
        return e;
    if (const int e = CheckFolder(target_); e != 0)
        return e;
    RemoveLeftovers(target_, looksOurs_);
    // The unnamed file keeps its lock on the descriptor until Commit or Discard closes it.
    fd_ = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_EX | LOCK_NB);
        return 0;
    }
    // No unnamed files here (a network share, an old kernel): a marked name from the start.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
    for (int tries = 0; tries < 100; ++tries) {
        std::string temp = TempName(target_);
        fd_ = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temp_ = std::move(temp);
            // Held until the file is in place or gone: no other writer takes it for a leftover.
            ::flock(fd_, LOCK_EX | LOCK_NB);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int ReplacingFile::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return EBADF;
    for (size_t done = 0; done < bytes.size();) {
        // Written in pieces of at most 64 KiB; a write of 0 bytes is taken as a full disk, and
        // EINTR simply tries again.
        const ssize_t put = ::write(fd_, bytes.data() + done, std::min<size_t>(bytes.size() - done, 65536));
        if (put > 0) {
            done += size_t(put);
            continue;
        }
        const int error = put == 0 ? ENOSPC : errno;
        if (error == EINTR)
            continue;
        Discard();
        return error;
    }
    return 0;
}

// Gives the unnamed file its marked name, under the lock it already holds.
int ReplacingFile::Link()
{
    // Linking through /proc follows the descriptor's link to the unnamed file; AT_EMPTY_PATH below
    // names the descriptor directly.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int tries = 0; tries < 100; ++tries) {
        std::string temp = TempName(target_);
        int rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno == ENOENT)   // no /proc: the descriptor itself
            rc = ::linkat(fd_, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH);
        if (rc == 0) {
            temp_ = std::move(temp);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int ReplacingFile::Commit()
{
    if (fd_ < 0)
        return EBADF;
    // EINVAL means the file cannot be synced on this file system, which is not a failure.
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        const int error = errno;
        Discard();
        return error;
    }
    // stat follows links, but target_ is already resolved: the mode copied is that of the file
    // replaced.
    if (struct stat old {}; ::stat(target_.c_str(), &old) == 0) {
        ::fchmod(fd_, old.st_mode & 07777);
    } else {
        // umask can only be read by setting it, so it is set back at once: with 022, a new file
        // gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    // Only an unnamed file needs a name; one opened under a marked name already has temp_.
    int error = temp_.empty() ? Link() : 0;
    if (error == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0)
        error = errno;
    if (error != 0) {
        Discard();
        return error;
    }
    // After the rename the marked name is gone, so it is forgotten and Discard cannot unlink
    // whatever later takes it.
    temp_.clear();
    // Closed only now, the file in place: the lock goes with it.
    ::close(fd_);
    fd_ = -1;
    return 0;
}

void ReplacingFile::Discard()
{
    // Only the file this writer made goes, not whatever took its name meanwhile.
    if (!temp_.empty() && fd_ >= 0 && StillNames(temp_, fd_))
        ::unlink(temp_.c_str());
    temp_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
