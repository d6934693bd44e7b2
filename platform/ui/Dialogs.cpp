/*
 * Keeps a folder for each kind of file for file dialogs to open in. Turns file dialogs, shell
 * opens and context menus into UiRequests that RequestAndWait hands to the host while the caller
 * waits. Folders come from the settings' read and write functions when these are set, else from a
 * map kept for the run. FileDialog takes the kind from the filter and opens in that kind's folder;
 * once a file is chosen, it keeps that file's folder for the kind.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

namespace {

// Set at start-up before any thread asks; read and written by the thread that holds the baton.
FileFolderSettings& Settings()
{
    static FileFolderSettings settings;
    return settings;
}

// Without settings the folders are kept for the run only.
std::map<std::string, std::string>& Kept()
{
    static std::map<std::string, std::string> kept;
    return kept;
}

// A set `read` is asked alone, even for kinds the run-only map holds; a kind nobody keeps gives
// "".
std::string ReadFolder(const std::string& kind)
{
    if (Settings().read)
        return Settings().read(kind);
    const auto found = Kept().find(kind);
    return found == Kept().end() ? std::string() : found->second;
}

// With `read` but no `write` the folder is dropped: ReadFolder never looks at the map while `read`
// is set, so filling it would serve nothing.
void WriteFolder(const std::string& kind, const std::string& folder)
{
    if (Settings().write)
        Settings().write(kind, folder);
    else if (!Settings().read)
        Kept()[kind] = folder;
}

// The error_code overload reports a missing or unreadable path as false instead of throwing.
bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

} // namespace

void SetFileFolderSettings(FileFolderSettings settings)
{
    Settings() = std::move(settings);
    // Every call, even one with empty functions, drops the folders kept for the run so far.
    Kept().clear();
}

std::string FileKindOf(const std::string& filter)
{
    // "description|pattern|...": the first pattern is the second field; a pattern list
    // ("*.csv;*.txt") counts by its first pattern.
    const size_t bar = filter.find('|');
    // Example: "Tabellen|*.CSV;*.txt" gives "*.CSV;*.txt", cut at ';' to "*.CSV", whose extension
    // becomes "csv". A filter without '|' is read as the pattern itself.
    std::string pattern = bar == std::string::npos ? filter : filter.substr(bar + 1);
    pattern = pattern.substr(0, pattern.find_first_of("|;"));
    const size_t dot = pattern.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string kind;
    for (char c : pattern.substr(dot + 1)) {
        // A wildcard or space after the last dot, as in "*.*", names no kind.
        if (c == '*' || c == '?' || c == ' ')
            return {};
        kind += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return kind;
}

std::string FileDialogFolder(const std::string& kind)
{
    if (!kind.empty())
        if (std::string kept = ReadFolder(kind); IsFolder(kept))
            return kept;
    const char* home = std::getenv("HOME");
    return home && IsFolder(home) ? std::string(home) : std::string();
}

bool FileDialog(const std::string& title, std::string& fileName, const std::string& filter, unsigned flags)
{
    UiRequest r;
    r.kind = UiRequest::Kind::FileDialog;
    r.title = title;
    r.filter = filter;
    r.fileName = fileName;
    r.save = (flags & FILE_SAVE) != 0;
    const std::string kind = FileKindOf(filter);
    r.folder = FileDialogFolder(kind);
    // Without a renderer or driver nobody can choose: the dialog counts as cancelled.
    RequestAndWait(r, [](UiRequest& q) { q.answer = 0; });
    if (r.answer == 0)
        return false;
    fileName = r.answerText;
    std::error_code ec;
    // A relative answer is made absolute against the current directory. On failure, or when the
    // result's parent is not a folder, nothing is kept.
    const std::string folder = std::filesystem::absolute(fileName, ec).parent_path().string();
    if (!kind.empty() && !ec && IsFolder(folder))
        WriteFolder(kind, folder);
    return true;
}

std::string ShellOpen(const std::string& file, const std::string& parameters, const std::string& directory,
                      bool minimized)
{
    UiRequest r;
    r.kind = UiRequest::Kind::ShellOpen;
    r.file = file;
    r.parameters = parameters;
    r.directory = directory;
    r.minimized = minimized;
    RequestAndWait(r, [](UiRequest&) {});
    return r.answerText;
}

int PopupRequest(const std::vector<PopupEntry>& items, int x, int y)
{
    UiRequest r;
    r.kind = UiRequest::Kind::Popup;
    r.popup = items;
    r.x = x;
    r.y = y;
    r.window = WindowTarget();
    // Without a renderer or driver nobody chooses: dismissed.
    RequestAndWait(r, [](UiRequest& q) { q.answer = 0; });
    return r.answer;
}
