/*
 * Reads and edits INI-style files made of bracketed section headers and key=value lines. Every
 * call loads the whole file into a Profile, which is a vector of lines plus a byte-order-mark
 * flag. Sections and keys are found by their first match, with locale case-insensitive comparison,
 * after names are trimmed and cut to kProfileNameMax characters. Readers hold the process-wide
 * FileLock only while loading; writers hold it across load, edit and Save, which replaces the file
 * through a temporary file and a rename.
 */
#include "platform/values/PrivateProfile.h"

#include "platform/values/Locale.h"
#include "platform/values/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read-modify-write of one file must not interleave with another thread's.
std::mutex& FileLock()
{
    // A function-local static is built once, thread-safely, on first use; it orders threads of
    // this process only, not other processes editing the same file.
    static std::mutex m;
    return m;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The first n characters of a UTF-8 text.
std::string_view FirstChars(std::string_view s, std::size_t n)
{
    // Counts lead bytes (those not of the form 10xxxxxx) and cuts before the (n+1)th, so a
    // multi-byte character is never split: for "héllo" and n = 2 the cut falls before "l" at byte
    // 3, giving "hé".
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n)
                return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

std::string Name(std::string_view s)
{
    return std::string(FirstChars(Trim(s), kProfileNameMax));
}

bool SameName(std::string_view a, std::string_view b)
{
    return LocaleEqualNoCase(a, b);
}

// A name as SameName compares it, for looking names up by hash.
std::string Folded(std::string_view name)
{
    return LocaleLower(name);
}

bool UsableName(const std::string& name, std::string_view forbidden)
{
    // A section name may not hold "]", since Header ends the name at the first one. A key may not
    // hold "=", since Key splits at the first one. A line break would split the entry across
    // lines.
    return !name.empty() && name.find_first_of(forbidden) == std::string::npos &&
           name.find_first_of("\r\n") == std::string::npos;
}

struct Profile {
    std::vector<std::string> lines;
    bool bom = false;

    // Section header name of line i, if it is one.
    std::optional<std::string_view> Header(std::size_t i) const
    {
        const std::string_view t = Trim(lines[i]);
        // Any line whose trimmed text starts with "[" and contains "]" is a header; text after the
        // "]" is ignored, and "[]" yields an empty name.
        if (t.size() < 2 || t.front() != '[')
            return std::nullopt;
        const std::size_t close = t.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        return Trim(t.substr(1, close - 1));
    }

    std::optional<std::string_view> Key(std::size_t i) const
    {
        const std::string_view t = lines[i];
        const std::size_t eq = t.find('=');
        // Any non-header line with "=" is an entry, so "[a=b]" is a header, and a line starting
        // with "=" gives an empty key.
        if (eq == std::string_view::npos || Header(i))
            return std::nullopt;
        return Trim(t.substr(0, eq));
    }

    // [first line after the header, first line of the next section), or nothing.
    std::optional<std::pair<std::size_t, std::size_t>> Section(std::string_view name) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto h = Header(i);
            // Only the first header of that name counts; entries under later headers of the same
            // name are never found.
            if (!h || !SameName(FirstChars(*h, kProfileNameMax), name))
                continue;
            std::size_t end = i + 1;
            while (end < lines.size() && !Header(end))
                ++end;
            // The range runs to the next header or the file's end, so it includes trailing blank
            // lines; ProfileDeleteSection relies on first - 1 being the header line.
            return std::make_pair(i + 1, end);
        }
        return std::nullopt;
    }

    std::optional<std::size_t> KeyLine(std::pair<std::size_t, std::size_t> range, std::string_view key) const
    {
        for (std::size_t i = range.first; i < range.second; ++i) {
            const auto k = Key(i);
            if (k && SameName(FirstChars(*k, kProfileNameMax), key))
                return i;
        }
        return std::nullopt;
    }
};

enum class LoadResult { Ok, Missing, Failed };

// Only a regular file is read (a pipe or a device is neither waited on nor ours to replace).
LoadResult Load(const std::string& file, Profile& p)
{
    std::string content;
    switch (ReadRegularFile(file, content)) {
    case RegularFileRead::Ok:
        break;
    case RegularFileRead::Missing:
        return LoadResult::Missing;
    default:
        return LoadResult::Failed;
    }
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        p.bom = true;
        content.erase(0, 3);
    }
    std::size_t start = 0;
    // Splits on "\n" and drops one trailing "\r" per line, so CRLF files parse too; a final
    // newline adds no empty line because the loop stops when start reaches the end. Save writes
    // "\n" alone, so CRLF endings become LF.
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        p.lines.push_back(std::move(line));
        start = end + 1;
    }
    return LoadResult::Ok;
}

// Writes the whole file through a temporary file and a rename. A link is followed, so that the
// write lands in the file the reads came from and the link stays; anything but a regular file (or
// none) in that place is left alone and the write fails.
bool Save(const std::string& file, const Profile& p)
{
    std::string content = p.bom ? "\xEF\xBB\xBF" : "";
    for (const auto& line : p.lines)
        content += line + "\n";

    std::string target = file;
    struct stat st {};
    // realpath resolves the whole chain of links; a dangling link fails here.
    if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* resolved = ::realpath(file.c_str(), nullptr);
        if (!resolved)
            return false;
        target = resolved;
        std::free(resolved);
    }
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return false;
    // The rename would hand another user's file to us, or undo a file marked read-only.
    if (exists && !ProfileWritable(target))
        return false;
    // All permission bits of the old file carry over, special bits included, and a new file gets
    // 0644; fchmod applies them to the temporary file, which mkstemp creates as 0600.
    const mode_t mode = exists ? (st.st_mode & 07777) : 0644;

    // The temporary file sits beside the target, so the rename stays on one file system and swaps
    // the content in one step.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0;
    // Loops over partial writes and retries on EINTR; a write returning 0 counts as failure, so
    // the loop cannot spin.
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t w = ::write(fd, content.data() + done, content.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        ok = w > 0;
        if (ok)
            done += static_cast<std::size_t>(w);
    }
    // Calling fsync before the rename puts the new content on disk before the name points at it.
    ok = ok && ::fsync(fd) == 0;
    // close comes first in the expression, so the descriptor is closed even after an earlier
    // failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

std::string Encode(std::string_view value)
{
    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n')
            c = ' ';
    const bool edgeBlank = !v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t');
    const bool quoted = v.size() >= 2 && v.front() == '"' && v.back() == '"';
    // Quotes keep blanks at the edges, which Decode's Trim would drop. They also keep a value
    // already wrapped in quotes, which Decode would otherwise unwrap: "a" with its quotes is
    // written as ""a"" and read back unchanged.
    return edgeBlank || quoted ? "\"" + v + "\"" : v;
}

std::string Decode(std::string_view raw)
{
    std::string_view v = Trim(raw);
    // Only one outer pair of quotes is removed, and only after trimming; the result is cut to
    // kProfileValueMax characters.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return std::string(FirstChars(v, kProfileValueMax));
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key, const std::string& file)
{
    const std::string s = Name(section), k = Name(key);
    Profile p;
    {
        std::lock_guard lock(FileLock());
        // The lock covers only the load, and the search runs on the local copy; a missing file and
        // an unreadable file both give no value.
        if (Load(file, p) != LoadResult::Ok)
            return std::nullopt;
    }
    const auto range = p.Section(s);
    if (!range)
        return std::nullopt;
    const auto at = p.KeyLine(*range, k);
    if (!at)
        return std::nullopt;
    const std::string& line = p.lines[*at];
    // The value is everything after the first "="; since a key cannot contain "=", the value may.
    return Decode(std::string_view(line).substr(line.find('=') + 1));
}

} // namespace

bool ProfileWritable(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return errno == ENOENT;
    // A nonexistent file counts as writable, since it can be created. stat follows links, so a
    // link is judged by its target: a regular file owned by the effective user with the
    // owner-write bit set.
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) != 0;
}

std::string ProfileGetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             const std::string& file)
{
    auto v = Lookup(section, key, file);
    return v ? std::move(*v) : std::string(defaultValue);
}

long ProfileGetInt(std::string_view section, std::string_view key, long defaultValue, const std::string& file)
{
    const auto v = Lookup(section, key, file);
    if (!v)
        return defaultValue;
    // Leading digits after one optional sign are read and the rest ignored: "12abc" gives 12,
    // while text with no digits, or a blank after the sign, gives 0 rather than the default.
    std::string_view s = Trim(*v);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Counted in unsigned with a ceiling just past the largest long, so that no digit string overflows.
    constexpr unsigned long long kCeiling = static_cast<unsigned long long>(LONG_MAX) + 1;
    unsigned long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        // Above kCeiling / 10 any further digit would pass the ceiling, so n jumps to it;
        // otherwise n * 10 + 9 lands at most a little past it, and the next line clamps it back.
        n = n > kCeiling / 10 ? kCeiling : n * 10 + static_cast<unsigned long long>(c - '0');
        if (n > kCeiling)
            n = kCeiling;
    }
    if (negative)
        return n >= kCeiling ? LONG_MIN : -static_cast<long>(n);
    return n >= kCeiling ? LONG_MAX : static_cast<long>(n);
}

std::vector<std::pair<std::string, std::string>> ProfileGetSection(std::string_view section, const std::string& file)
{
    const std::string s = Name(section);
    Profile p;
    {
        std::lock_guard lock(FileLock());
        if (Load(file, p) != LoadResult::Ok)
            return {};
    }
    std::vector<std::pair<std::string, std::string>> out;
    const auto range = p.Section(s);
    if (!range)
        return out;
    std::unordered_set<std::string> seen;
    for (std::size_t i = range->first; i < range->second; ++i) {
        const auto k = p.Key(i);
        // Entries with an empty key are skipped, and so is a name already seen in folded form, so
        // the first line of each name wins, as in KeyLine.
        if (!k || k->empty())
            continue;
        std::string name(FirstChars(*k, kProfileNameMax));
        if (!seen.insert(Folded(name)).second)
            continue;
        const std::string& line = p.lines[i];
        out.emplace_back(std::move(name), Decode(std::string_view(line).substr(line.find('=') + 1)));
    }
    return out;
}

std::vector<std::string> ProfileGetKeys(std::string_view section, const std::string& file)
{
    std::vector<std::string> keys;
    for (auto& [name, value] : ProfileGetSection(section, file))
        keys.push_back(std::move(name));
    return keys;
}

bool ProfileWriteStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values,
                         const std::string& file)
{
    const std::string s = Name(section);
    // Every name is checked before the lock is taken, so one bad name writes nothing; a key
    // starting with "[" is refused because its line could parse as a header.
    if (!UsableName(s, "]"))
        return false;
    for (const auto& [key, value] : values) {
        const std::string k = Name(key);
        if (!UsableName(k, "=") || k.front() == '[')
            return false;
    }
    std::lock_guard lock(FileLock());
    Profile p;
    if (Load(file, p) == LoadResult::Failed)
        return false;
    auto range = p.Section(s);
    if (!range) {
        // A blank line goes before the new header unless the file is empty or already ends in one;
        // the empty range at the end puts new entries straight after the header.
        if (!p.lines.empty() && !Trim(p.lines.back()).empty())
            p.lines.emplace_back();
        p.lines.push_back("[" + s + "]");
        range = std::make_pair(p.lines.size(), p.lines.size());
    }
    // The section's keys by name (the first line of a name), then each value in its place or
    // after the section's last entry, before the blank lines that part it from the next.
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = range->first; i < range->second; ++i)
        if (const auto k = p.Key(i))
            at.emplace(Folded(FirstChars(*k, kProfileNameMax)), i);
    std::size_t end = range->second;
    while (end > range->first && Trim(p.lines[end - 1]).empty())
        --end;
    std::vector<std::string> added;
    std::unordered_map<std::string, std::size_t> addedAt;
    // When a key repeats in values, the last value wins, whether it replaces an existing line or a
    // pending one; new keys keep the order of their first appearance.
    for (const auto& [key, value] : values) {
        const std::string k = Name(key);
        std::string line = k + "=" + Encode(value);
        const std::string folded = Folded(k);
        if (const auto it = at.find(folded); it != at.end())
            p.lines[it->second] = std::move(line);
        else if (const auto a = addedAt.find(folded); a != addedAt.end())
            added[a->second] = std::move(line);
        else {
            addedAt.emplace(folded, added.size());
            added.push_back(std::move(line));
        }
    }
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(end), std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    return Save(file, p);
}

bool ProfileWriteString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& file)
{
    const std::string s = Name(section), k = Name(key);
    if (!UsableName(s, "]") || !UsableName(k, "=") || k.front() == '[')
        return false;
    const std::string line = k + "=" + Encode(value);

    std::lock_guard lock(FileLock());
    Profile p;
    if (Load(file, p) == LoadResult::Failed)
        return false;
    if (const auto range = p.Section(s)) {
        if (const auto at = p.KeyLine(*range, k)) {
            p.lines[*at] = line;
        } else {
            // After the section's last entry, before the blank lines that part it from the next.
            std::size_t pos = range->second;
            while (pos > range->first && Trim(p.lines[pos - 1]).empty())
                --pos;
            p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(pos), line);
        }
    } else {
        if (!p.lines.empty() && !Trim(p.lines.back()).empty())
            p.lines.emplace_back();
        p.lines.push_back("[" + s + "]");
        p.lines.push_back(line);
    }
    return Save(file, p);
}

bool ProfileDeleteKey(std::string_view section, std::string_view key, const std::string& file)
{
    const std::string s = Name(section), k = Name(key);
    std::lock_guard lock(FileLock());
    Profile p;
    const LoadResult r = Load(file, p);
    // A missing file has nothing to delete and counts as success; an unreadable one fails.
    if (r != LoadResult::Ok)
        return r == LoadResult::Missing;
    const auto range = p.Section(s);
    const auto at = range ? p.KeyLine(*range, k) : std::nullopt;
    // Nothing is written when the section or key is absent; only the first line of the key is
    // removed, so a duplicate further down becomes the one found next.
    if (!at)
        return true;
    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(*at));
    return Save(file, p);
}

bool ProfileDeleteSection(std::string_view section, const std::string& file)
{
    const std::string s = Name(section);
    std::lock_guard lock(FileLock());
    Profile p;
    const LoadResult r = Load(file, p);
    if (r != LoadResult::Ok)
        return r == LoadResult::Missing;
    const auto range = p.Section(s);
    if (!range)
        return true;
    // Removes the header line (first - 1) through the line before the next header, trailing blank
    // lines included; only the first section of that name is removed.
    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                  p.lines.begin() + static_cast<std::ptrdiff_t>(range->second));
    return Save(file, p);
}
