/*
 * Maps the notes group to and from a worksheet record and gives it a tree row. Edit runs the notes
 * dialog on the bound group and calls ONCHANGED only when a field differs from a copy taken
 * before. TextFor builds the row text, also for a node with no group bound.
 */
#include "core/project/KommentarManager.h"

#include "core/project/ProjektDialogs.h"
#include "core/util/Utilities.h"
#include "platform/records/RecordBuffer.h"

namespace {
} // namespace

// Each field is written under its own name; the six activities and fifteen employees share one
// name each, with indices 1 to 6 and 1 to 15, which FromRecord reads back the same way.
void KommentarInfo::ToRecord(RecordBuffer& r) const
{
    r.SetString("KOMMENTAR", KOMMENTAR);
    r.SetString("BEZEICHNUNGARBEITSPLATZ", BEZEICHNUNGARBEITSPLATZ);
    r.SetString("KURZBEZEICHNUNG", KURZBEZEICHNUNG);
    for (int i = 1; i <= 6; ++i)
        r.SetString("TAETIGKEITEN", TAETIGKEITEN[static_cast<size_t>(i - 1)], i);
    r.SetString("ABTEILUNG", ABTEILUNG);
    r.SetInt("ANZAHLARBEITSPLAETZE", ANZAHLARBEITSPLAETZE);
    for (int i = 1; i <= 15; ++i)
        r.SetString("ARBEITNEHMER", ARBEITNEHMER[static_cast<size_t>(i - 1)], i);
    r.SetInt("BISHERIGESCHICHTZEIT", BISHERIGESCHICHTZEIT);
    r.SetInt("LETZTEAENDERUNG", LETZTEAENDERUNG);
    r.SetString("BEARBEITER", BEARBEITER);
    r.SetString("ANSPRECHPARTNER", ANSPRECHPARTNER);
}

void KommentarInfo::FromRecord(const RecordBuffer& r)
{
    KOMMENTAR = r.GetString("KOMMENTAR");
    BEZEICHNUNGARBEITSPLATZ = r.GetString("BEZEICHNUNGARBEITSPLATZ");
    KURZBEZEICHNUNG = r.GetString("KURZBEZEICHNUNG");
    for (int i = 1; i <= 6; ++i)
        TAETIGKEITEN[static_cast<size_t>(i - 1)] = r.GetString("TAETIGKEITEN", i);
    ABTEILUNG = r.GetString("ABTEILUNG");
    ANZAHLARBEITSPLAETZE = static_cast<int32_t>(r.GetInt("ANZAHLARBEITSPLAETZE"));
    for (int i = 1; i <= 15; ++i)
        ARBEITNEHMER[static_cast<size_t>(i - 1)] = r.GetString("ARBEITNEHMER", i);
    BISHERIGESCHICHTZEIT = static_cast<int32_t>(r.GetInt("BISHERIGESCHICHTZEIT"));
    LETZTEAENDERUNG = static_cast<int32_t>(r.GetInt("LETZTEAENDERUNG"));
    BEARBEITER = r.GetString("BEARBEITER");
    ANSPRECHPARTNER = r.GetString("ANSPRECHPARTNER");
}

CKommentarManager::CKommentarManager() = default;
CKommentarManager::~CKommentarManager() = default;

int CKommentarManager::Edit()
{
    // With no group bound there is nothing to edit and no callback.
    if (!INFO)
        return 0;
    const KommentarInfo before = *INFO;
    UpdateKommentar(*INFO);
    if (!(*INFO == before) && ONCHANGED)
        ONCHANGED();
    return 0;
}

std::string CKommentarManager::TextFor(const KommentarInfo& info)
{
    std::string note = Clip(info.KOMMENTAR);
    std::string place = Clip(info.BEZEICHNUNGARBEITSPLATZ);
    // An empty note and workplace give the placeholder; a workplace alone is shown as it stands.
    if (note.empty() && place.empty())
        return "Notizen (leer)";
    if (note.empty())
        return place;
    // A line break typed on this system is a lone LF: it shows as a blank as CR LF does.
    note = ReplaceText(note, "\r\n", " ");
    for (char& c : note)
        if (c == '\n' || c == '\r')
            c = ' ';
    // Lengths count characters, not bytes; a 50-character note shows as its first 40 characters
    // followed by "...".
    if (Utf8Length(note) < 30)
        return note;
    return std::string(Utf8Prefix(note, 40)) + "...";
}

std::string CKommentarManager::GetText()
{
    return INFO ? TextFor(*INFO) : TextFor(KommentarInfo{});
}

void CKommentarManager::RefreshTree(int level, CTree& tree)
{
    tree.AddEntry(*this, level, GetText(), GetIcon());
}

uint8_t CKommentarManager::TakeRequest(int request, const std::string&)
{
    // Opening the node opens the dialog; every other request goes to the standard behaviour, and 0
    // is returned either way.
    if (request == TREE_OPEN)
        return static_cast<uint8_t>(Edit());
    TREESTDBEHAVIOUR.TakeRequest(request);
    return 0;
}
