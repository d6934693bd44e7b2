/*
 * Runs one project's life: New makes a private working copy, Load reads a stored file, Save writes
 * it and Close releases everything. KILLED tells whether a project is open, so the destructor
 * closes only once. Worksheets come from the registered factory, are kept in tree order and are
 * counted from 1.
 */
#include "core/project/Projekt.h"

#include <filesystem>

#include "core/util/Utilities.h"
#include "platform/values/Locale.h"

namespace {
// The last `chars` characters.
std::string Utf8Suffix(const std::string& s, size_t chars)
{
    // Characters are counted by their lead bytes (not 10xxxxxx): for "abcdef" and 4, skip is 2 and
    // the text from "c" is returned; a shorter text comes back whole.
    size_t skip = Utf8Length(s) - std::min(chars, Utf8Length(s));
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == skip)
                return s.substr(i);
            ++n;
        }
    }
    return {};
}
} // namespace

CProjekt::CProjekt()
    : PROJEKTINFO(std::make_unique<CProjektInfo>())
{
}

CProjekt::~CProjekt()
{
    if (IsOpen())
        Close();
}

uint8_t CProjekt::New(uint8_t type)
{
    FILENAME = kUnbenanntPrj;
    // A fresh working copy of this program alone: a file of that name lying about is never read,
    // and another program's new project never shares it.
    if (FILEMANAGER.OpenNewPrivate(FILENAME) != STORE_DONE) {
        // The reason stays for the caller's message.
        const int code = ErrorCode();
        const std::string file = ErrorFile();
        FILEMANAGER.Close();
        SetError(code, file);
        return STORE_REFUSED;
    }
    PROJEKTINFO->Init(FILEMANAGER, nullptr);
    PROJEKTINFO->ResetNew();
    AddArbeitsblatt(type);
    // Setting up the information and the first worksheet leaves the new project counting as
    // unchanged.
    FILEMANAGER.ClearChanged();
    KILLED = 0;
    return STORE_DONE;
}

uint8_t CProjekt::Load()
{
    std::error_code ec;
    // A folder or named pipe of that name is refused before anything is opened.
    if (!std::filesystem::is_regular_file(FILENAME, ec))
        return STORE_REFUSED;
    if (FILEMANAGER.Open(FILENAME) != STORE_DONE)
        return STORE_REFUSED;
    PROJEKTINFO->Init(FILEMANAGER, nullptr);
    uint8_t result = PROJEKTINFO->Load(true);
    ARBEITSBLAETTER.clear();
    // The first worksheet tells how many are stored; each further one is the next sub-file.
    int32_t count = 1;
    // count starts at 1 so the first worksheet is read; if its CountInstances reports 3, the loop
    // goes on to read sheets 2 and 3.
    for (int32_t i = 1; i <= count; ++i) {
        std::unique_ptr<CArbeitsblattBase> sheet = CreateArbeitsblatt();
        if (!sheet) {
            result = STORE_REFUSED;
            break;
        }
        CArbeitsblattBase& s = *sheet;
        // The sheet joins the list before Init, so a sheet that fails is still released by Close.
        ARBEITSBLAETTER.push_back(std::move(sheet));
        if (s.Init(FILEMANAGER, nullptr) != STORE_DONE) {
            result = STORE_REFUSED;
            break;
        }
        // A worksheet that did not load is no project of ours to show.
        if (s.Load(i == 1) != STORE_DONE)
            result = STORE_REFUSED;
        if (i == 1)
            count = s.CountInstances();
    }
    if (count < 1)
        result = STORE_REFUSED;
    // A project that cannot be read whole is never opened in part.
    for (const CSubfileManager* sub : FILEMANAGER.Subfiles())
        if (sub->LoadFailed())
            result = STORE_REFUSED;
    FILEMANAGER.LoadIDCounter();
    // The project counts as open even on failure, so Close releases what was loaded.
    KILLED = 0;
    // A general invalid-file error is recorded only when no more specific reason is already set.
    if (result != STORE_DONE && ErrorCode() == ERR_NONE)
        SetError(ERR_INVALID_FILE, FILENAME);
    return result;
}

uint8_t CProjekt::Save()
{
    uint8_t result = FILEMANAGER.Save(FILENAME, false);
    for (auto& sheet : ARBEITSBLAETTER)
        sheet->UpdateButtons();
    return result;
}

void CProjekt::Close()
{
    PROJEKTINFO->Release(FILEMANAGER);
    // Removing index 1 without deleteData until the list is empty keeps every stored step in the
    // file.
    while (!ARBEITSBLAETTER.empty())
        RemoveArbeitsblatt(1, false);
    FILEMANAGER.Close();
    KILLED = 1;
}

bool CProjekt::IsUnnamed() const
{
    // The name the dialog returns carries its directory; the name itself decides.
    return SplitPath(Clip(FILENAME)).name == kUnbenanntPrj;
}

void CProjekt::SetFileName(const std::string& name)
{
    std::string clipped = Clip(name);
    // "plan.PRJ" is kept as it is, "plan" becomes "plan.prj", and a name under four characters
    // always gets the extension.
    bool hasExtension = Utf8Length(clipped) >= 4 && LocaleEqualNoCase(Utf8Suffix(clipped, 4), ".prj");
    FILENAME = hasExtension ? clipped : clipped + ".prj";
}

CArbeitsblattBase* CProjekt::AddArbeitsblatt(uint8_t type)
{
    std::unique_ptr<CArbeitsblattBase> sheet = CreateArbeitsblatt();
    if (!sheet)
        return nullptr;
    CArbeitsblattBase& s = *sheet;
    // A sheet whose Init fails is released and dropped, and the list stays unchanged.
    if (s.Init(FILEMANAGER, nullptr) != STORE_DONE) {
        s.Release(FILEMANAGER);
        return nullptr;
    }
    ARBEITSBLAETTER.push_back(std::move(sheet));
    s.ResetNew();
    s.SetTyp(type);
    return &s;
}

void CProjekt::RemoveArbeitsblatt(int32_t index, bool deleteData)
{
    if (index < 1 || index > CountArbeitsblaetter())
        return;
    auto it = ARBEITSBLAETTER.begin() + (index - 1);
    if (deleteData)
        (*it)->DeleteAllSteps();
    (*it)->Release(FILEMANAGER);
    ARBEITSBLAETTER.erase(it);
}

CArbeitsblattBase* CProjekt::GetArbeitsblatt(int32_t index) const
{
    if (index < 1 || index > CountArbeitsblaetter())
        return nullptr;
    return ARBEITSBLAETTER[static_cast<size_t>(index - 1)].get();
}

int32_t CProjekt::IndexOf(const CArbeitsblattBase* sheet) const
{
    for (size_t i = 0; i < ARBEITSBLAETTER.size(); ++i)
        if (ARBEITSBLAETTER[i].get() == sheet)
            return static_cast<int32_t>(i + 1);
    return 0;
}

std::string CProjekt::GetText()
{
    std::string name = Clip(FILENAME);
    // A 29-character name is shown whole; a 45-character one as "..." followed by its last 30
    // characters.
    if (Utf8Length(name) < 30)
        return "Varn 4-Projekt " + name;
    return "Varn 4-Projekt ..." + Utf8Suffix(name, 30);
}

int32_t CProjekt::CountEntries()
{
    int32_t n = 1;
    for (auto& sheet : ARBEITSBLAETTER)
        n += sheet->CountEntries();
    return n;
}

void CProjekt::RefreshTree(int level, CTree& tree)
{
    tree.AddEntry(*this, level, GetText(), GetIcon());
    PROJEKTINFO->RefreshTree(level + 1, tree);
    for (auto& sheet : ARBEITSBLAETTER)
        sheet->RefreshTree(level + 1, tree);
}

uint8_t CProjekt::TakeRequest(int request, const std::string&)
{
    TREESTDBEHAVIOUR.TakeRequest(request);
    // Collapse and expand only change the standard behaviour; the result is always STORE_REFUSED.
    return STORE_REFUSED;
}
