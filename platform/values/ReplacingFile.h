#pragma once
// A file written beside its target and put in the target's place only once every byte is on the
// disk (the CSV export, the printed plan as PDF): a failure or a kill leaves the earlier file as
// it was.
//
// The file is written without a name (O_TMPFILE) where the file system allows it: a kill leaves
// nothing behind. It gets a name only for the rename into place: "." + the target's name +
// ".~varn4~" + six letters, a mark no user or other program chooses, held by a flock of its own
// until it is in place. Where the file system has no unnamed files the whole file is written under
// such a name, also held. A leftover of a killed writer is removed only when it bears that mark,
// is a regular file of this user that nobody holds, and reads like the kind of file written
// (`looksOurs` gets its first bytes) or is empty and older than a minute (a writer may be between
// making and locking it). Whatever else lies beside the target stays as it is.
//
// A target that is a link stays one: the file it names is replaced (also one that does not exist
// yet). A link in a folder where everybody may write (with the sticky bit) that belongs neither to
// the user nor to the folder's owner is not followed: EACCES, as the system itself would refuse.
//
// Into a folder where others may write and that has no sticky bit nothing is written
// (kOpenFolder): there anybody may rename and remove any file, so the marked name could reach a
// file of somebody else's by the time it is renamed into place, and the rename would put that file
// where the target was. No check before the rename can close that gap.
#include <functional>
#include <string>
#include <string_view>

class ReplacingFile {
public:
    using LooksOurs = std::function<bool(std::string_view head)>;

    // Open's answer for a folder where others may rename and remove the planner's files; no errno.
    static constexpr int kOpenFolder = -1;

    ReplacingFile(std::string target, LooksOurs looksOurs);
    ~ReplacingFile();   // what was not committed goes
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Removes this program's leftovers, then makes the file: 0 or the errno.
    int Open();
    // 0 or the errno; a failure discards the file.
    int Write(std::string_view bytes);
    // Syncs, gives the file the rights of the one it replaces (a new one those of any file the
    // user makes), renames it into place: 0 or the errno; a failure discards it.
    int Commit();
    void Discard();

    // The file replaced: the target, or the file its link names.
    static int Resolve(std::string& target);
    // 0, or kOpenFolder for a folder of `target` (resolved) that others may write without the
    // sticky bit.
    static int CheckFolder(const std::string& target);
    // What kOpenFolder means, in German, for the folder of `target`.
    static std::string OpenFolderText(const std::string& target);
    // This program's leftovers beside `target` (see above).
    static void RemoveLeftovers(const std::string& target, const LooksOurs& looksOurs);
    // Whether `entry` (a name without folder) is a temporary name of this program for `targetName`.
    static bool IsTempOf(std::string_view entry, std::string_view targetName);

private:
    int Link();

    std::string target_, temp_;
    LooksOurs looksOurs_;
    int fd_ = -1;
};
