#pragma once
// A file written beside its target under a name of its own and put in the target's place only
// once every byte is on the disk (the CSV export, the printed plan as PDF): a failure or a kill
// leaves the earlier file as it was. The temporary name is "." + the target's name + "." + six
// characters of mkstemp; the writer holds a flock on it from making it until it is renamed into
// place or removed. Leftovers of writers that were killed are removed when the next one opens:
// only a file that can be locked (no live writer holds it), of this user, a regular file, that
// reads like the kind of file written (`looksOurs` gets its first bytes) or is empty and older
// than a minute (a writer may be between making and locking it).
#include <functional>
#include <string>
#include <string_view>

class ReplacingFile {
public:
    using LooksOurs = std::function<bool(std::string_view head)>;

    ReplacingFile(std::string target, LooksOurs looksOurs);
    ~ReplacingFile();   // what was not committed goes
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Removes leftovers, then makes the temporary file: 0 or the errno.
    int Open();
    // 0 or the errno; a failure discards the temporary file.
    int Write(std::string_view bytes);
    // Syncs, gives the file the rights of the one it replaces (a new one those of any file the
    // user makes), renames it into place: 0 or the errno; a failure discards it.
    int Commit();
    void Discard();

    const std::string& TempName() const { return temp_; }
    // Leftovers of killed writers to `target` (see above); also the names "<target>.~<pid>-<n>"
    // that PDF prints used before, when their process is gone.
    static void RemoveLeftovers(const std::string& target, const LooksOurs& looksOurs);
    // Whether `entry` (a name without folder) is a temporary name of a writer to `targetName`.
    static bool IsTempOf(std::string_view entry, std::string_view targetName);

private:
    std::string target_, temp_;
    LooksOurs looksOurs_;
    int fd_ = -1;
};
