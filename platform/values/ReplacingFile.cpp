#include "platform/values/ReplacingFile.h"

#include "platform/values/PlainText.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>

namespace {

// "<target>.~<pid>-<n>" of a PDF print of an earlier version: the pid, 0 for any other name.
pid_t OldPrintTemp(std::string_view entry, std::string_view targetName)
{
    if (entry.size() < targetName.size() + 5 || entry.substr(0, targetName.size()) != targetName ||
        entry.substr(targetName.size(), 2) != ".~")
        return 0;
    const std::string_view tail = entry.substr(targetName.size() + 2);
    const size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size() || dash > 9 ||
        !std::all_of(tail.begin(), tail.end(), [](char c) { return AsciiDigit(c) || c == '-'; }) ||
        tail.find('-', dash + 1) != std::string_view::npos)
        return 0;
    pid_t pid = 0;
    for (char c : tail.substr(0, dash)) pid = pid * 10 + (c - '0');
    return pid;
}

} // namespace

ReplacingFile::ReplacingFile(std::string target, LooksOurs looksOurs)
    : target_(std::move(target)), looksOurs_(std::move(looksOurs))
{
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::IsTempOf(std::string_view entry, std::string_view targetName)
{
    if (entry.size() != targetName.size() + 8 || entry.front() != '.' ||
        entry.substr(1, targetName.size()) != targetName || entry[targetName.size() + 1] != '.')
        return false;
    const std::string_view tail = entry.substr(targetName.size() + 2);
    return std::all_of(tail.begin(), tail.end(), [](char c) { return AsciiAlnum(c); });
}

void ReplacingFile::RemoveLeftovers(const std::string& target, const LooksOurs& looksOurs)
{
    const std::filesystem::path path(target);
    const std::string name = path.filename().string();
    const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        const pid_t oldPid = OldPrintTemp(entry, name);
        if (!IsTempOf(entry, name) && oldPid == 0)
            continue;
        // An old print's file while its process lives is still being written.
        if (oldPid != 0 && (oldPid == ::getpid() || ::kill(oldPid, 0) == 0 || errno != ESRCH))
            continue;
        const std::string temp = it->path().string();
        const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {}, now {};
        char head[16384];
        const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                                ? ::pread(fd, head, sizeof head, 0)
                                : -1;
        const bool ours = got > 0 ? looksOurs(std::string_view(head, size_t(got)))
                                  : got == 0 && (oldPid != 0 || st.st_mtime + 60 < ::time(nullptr));
        // Locked, and still the file that was looked at, it goes.
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(temp.c_str(), &now) == 0 &&
            now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            ::unlink(temp.c_str());
        ::close(fd);
    }
}

int ReplacingFile::Open()
{
    Discard();
    RemoveLeftovers(target_, looksOurs_);
    const std::filesystem::path path(target_);
    std::string temp = (path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path()).string() + "/." +
                       path.filename().string() + ".XXXXXX";
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0)
        return errno;
    temp_ = temp;
    // Held until the file is in place or gone: no other writer takes it for a leftover.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    return 0;
}

int ReplacingFile::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return EBADF;
    for (size_t done = 0; done < bytes.size();) {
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

int ReplacingFile::Commit()
{
    if (fd_ < 0)
        return EBADF;
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        const int error = errno;
        Discard();
        return error;
    }
    if (struct stat old {}; ::stat(target_.c_str(), &old) == 0) {
        ::fchmod(fd_, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Discard();
        return error;
    }
    temp_.clear();
    // Closed only now, the file in place: the lock goes with it.
    ::close(fd_);
    fd_ = -1;
    return 0;
}

void ReplacingFile::Discard()
{
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
