#include "core/frame/IniFile.h"

#include "core/util/Utilities.h"
#include "platform/ui/MessageShow.h"
#include "platform/values/Locale.h"
#include "platform/values/PrivateProfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

CIniFile GlobalIni;

namespace {

constexpr std::string_view kUnknown = "---Unknown---";
constexpr std::string_view kBookkeeping = "__Dont_Touch_Me__";
constexpr std::string_view kSectors = "Sectors";
constexpr std::size_t kLineLimit = 4999;   // characters of one stored queue row
constexpr std::size_t kFetchLimit = 999;   // characters of a row taken apart again
constexpr std::size_t kNoLimit = 1 << 22;

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Left to right; an inserted replacement is not searched again.
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement, std::size_t limit)
{
    std::string buffer(text);
    ReplaceInBuffer(buffer, limit + 1, find, replacement);
    return buffer;
}

std::string FieldOf(std::string_view value, int n)
{
    const std::string v = Replace(value, "$$", "\r\n", kFetchLimit);
    if (v.empty())
        return {};
    return Replace(GetToken(v, n <= 0 ? 1 : n, ","), "°!°", ",", kNoLimit);
}

std::string RowKey(std::string_view name, std::size_t n)
{
    return std::string(name) + "_" + std::to_string(n);
}

} // namespace

std::string CIniFile::FetchField(std::string_view section, std::string_view key, int n)
{
    return FieldOf(ReadValue(section, key, ""), n);
}

std::string CIniFile::FetchRequiredField(std::string_view section, std::string_view key, int n)
{
    return FieldOf(ReadValue(section, key, kUnknown), n);
}

void CIniFile::SaveQueue(std::string_view section, std::string_view name, const IniQueue& queue)
{
    // One writing of the file for the count and all rows.
    const std::size_t rows = queue.Rows();
    std::vector<std::pair<std::string, std::string>> values;
    values.emplace_back(std::string(name), std::to_string(rows));
    for (std::size_t n = 1; n <= rows; ++n) {
        std::string line;
        for (int f = 1; f <= queue.FieldCount(); ++f) {
            if (f > 1)
                line += ",";
            line += Replace(TrimRight(queue.Field(n, f)), ",", "°!°", kNoLimit);
        }
        values.emplace_back(RowKey(name, n), Replace(line, "\r\n", "$$", kLineLimit));
    }
    WriteValues(section, values);
}

void CIniFile::RestoreQueue(std::string_view section, std::string_view name, IniQueue& queue)
{
    // The section read once: the count and the rows it holds, in a time linear in the file's size.
    const auto entries = ReadSection(section);
    const std::string countKey = LocaleLower(name);
    long count = 0;
    for (const auto& [key, value] : entries)
        if (LocaleLower(key) == countKey) {
            count = static_cast<long>(std::clamp<long long>(std::strtoll(value.c_str(), nullptr, 10), 0, LONG_MAX));
            break;
        }
    if (count <= 0)
        return;
    // Only the rows the file holds are read, in order: a damaged count such as 999999999 (or a
    // row number as high) must neither fill memory with rows that are not there nor read the file
    // once for each of them, and what was not read is never written back as a row.
    const std::string prefix = LocaleLower(std::string(name) + "_");
    std::vector<std::pair<long, const std::string*>> present;
    for (const auto& [key, value] : entries) {
        const std::string k = LocaleLower(key);
        // Up to 18 digits, so that any count the file may claim is matched and no number overflows.
        if (k.size() <= prefix.size() || k.size() > prefix.size() + 18 || k.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string_view digits = std::string_view(k).substr(prefix.size());
        // The row's own key ("Sectors_7"; not "Sectors_07", which names no row).
        if (digits.front() == '0' || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long n = std::stol(std::string(digits));
        if (n >= 1 && n <= count)
            present.emplace_back(n, &value);
    }
    std::stable_sort(present.begin(), present.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    present.erase(std::unique(present.begin(), present.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  present.end());
    for (const auto& [n, value] : present) {
        std::vector<std::string> fields;
        for (int f = 1; f <= queue.FieldCount(); ++f)
            fields.push_back(FieldOf(*value, f));
        queue.Append(fields);
    }
}

void CIniFile::WriteKey(std::string_view section, std::string_view key, std::string_view value)
{
    WriteValue(section, key, value);
}

std::string CIniFile::ReadOrEmpty(std::string_view section, std::string_view key)
{
    return ReadValue(section, key, "");
}

std::string CIniFile::ReadOrUnknown(std::string_view section, std::string_view key)
{
    return ReadValue(section, key, kUnknown);
}

void CIniFile::ReadInto(std::string_view section, std::string_view key, std::string& variable)
{
    variable = ReadValue(section, key, variable);
}

void CIniFile::ReadInto(std::string_view section, std::string_view key, long& variable)
{
    variable = ReadNumber(section, key, variable);
}

void CIniFile::ReadInto(std::string_view section, std::string_view key, int& variable)
{
    const long v = ReadNumber(section, key, variable);
    variable = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

std::string CIniFile::ReadAndWriteBack(std::string_view section, std::string_view key, std::string_view defaultValue)
{
    std::string v = ReadValue(section, key, defaultValue);
    WriteValue(section, key, v);
    return v;
}

long CIniFile::ReadAndWriteBack(std::string_view section, std::string_view key, long defaultValue)
{
    const long v = ReadNumber(section, key, defaultValue);
    WriteValue(section, key, std::to_string(v));
    return v;
}

void CIniFile::StoreWindowGeometry(const WindowGeometry& window, std::string_view section)
{
    FwStoreGeometry(window, [&](const std::string& key, const std::string& value) { WriteValue(section, key, value); });
}

bool CIniFile::RestoreWindowGeometry(WindowGeometry& window, std::string_view section)
{
    return FwRestoreGeometry(window, [&](const std::string& key) { return ReadValue(section, key, ""); });
}

void CIniFile::Setup(std::string_view fileName)
{
    FILENAME = fileName;
    SetAsideIfAbsurd();
    TellIfReadOnly();
    SECTORS = std::make_unique<Queue<IniSector>>();
    auto rows = IniFields(*SECTORS, &IniSector::FAMILY, &IniSector::ITEM, &IniSector::TYPE);
    RestoreQueue(kBookkeeping, kSectors, rows);
}

// A settings file of a few kilobytes is what the program writes; one beyond kIniSizeLimit (a
// million remembered answers) would make every reading of a setting slow. It is set aside, with a
// message, and the program starts with its defaults; when it cannot be set aside, the settings
// are neither read nor written in this run.
void CIniFile::SetAsideIfAbsurd()
{
    struct stat st {};
    if (FILENAME.empty() || ::stat(FILENAME.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) <= kIniSizeLimit)
        return;
    // Only the user's own file is moved, and never over one set aside before.
    std::string aside = FILENAME + ".zu-gross";
    bool moved = false;
    for (int n = 2; ProfileWritable(FILENAME) && !moved && n <= 100; ++n) {
        moved = ::renameat2(AT_FDCWD, FILENAME.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0;
        if (!moved && errno == EINVAL)   // a file system that cannot refuse to replace: a link
            moved = ::link(FILENAME.c_str(), aside.c_str()) == 0 && ::unlink(FILENAME.c_str()) == 0;
        if (!moved && errno != EEXIST)
            break;
        if (!moved)
            aside = FILENAME + ".zu-gross-" + std::to_string(n);
    }
    MessageRequest m;
    m.caption = "Einstellungsdatei zu groß";
    m.text = "Die Einstellungsdatei „" + FILENAME + "“ ist mit " +
             std::to_string((static_cast<uint64_t>(st.st_size) + (1 << 20) - 1) >> 20) +
             " MB zu groß, um gelesen zu werden (höchstens " + std::to_string(kIniSizeLimit >> 20) + " MB).|" +
             (moved ? "Varn 4 startet mit den voreingestellten Einstellungen. Die Datei wurde in „" + aside +
                          "“ umbenannt."
                    : "Varn 4 startet mit den voreingestellten Einstellungen und speichert in dieser Sitzung keine "
                      "Einstellungen; die Datei bleibt unverändert.");
    m.icon = MessageIcon::Exclamation;
    m.buttonBits = BUTTON_OK;
    if (!moved)
        FILENAME.clear();
    MessageShow(m);
}

// A settings file the user may not replace (another user's, or one marked read-only) is read,
// and the settings of this session are not kept: told once, at the start.
void CIniFile::TellIfReadOnly()
{
    if (FILENAME.empty() || ProfileWritable(FILENAME))
        return;
    struct stat st {};
    if (::stat(FILENAME.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    MessageRequest m;
    m.caption = "Einstellungen werden nicht gespeichert";
    m.text = "Die Einstellungsdatei „" + FILENAME + "“ " +
             (st.st_uid != ::geteuid() ? std::string("gehört einer anderen Person") : std::string("ist schreibgeschützt")) +
             " und wird nicht verändert.|Varn 4 verwendet die Einstellungen aus dieser Datei; was Sie in dieser Sitzung "
             "an Einstellungen ändern (Fenstergrößen, ausgeblendete Meldungen, Parameter), wird nicht gespeichert.";
    m.icon = MessageIcon::Exclamation;
    m.buttonBits = BUTTON_OK;
    MessageShow(m);
}

void CIniFile::Teardown()
{
    if (!SECTORS)
        return;
    auto rows = IniFields(*SECTORS, &IniSector::FAMILY, &IniSector::ITEM, &IniSector::TYPE);
    SaveQueue(kBookkeeping, kSectors, rows);
    SECTORS.reset();
}
