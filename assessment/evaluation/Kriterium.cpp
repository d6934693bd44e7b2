/*
 * Implements the criterion base class and the fixed table of the 21 criteria. SetNummer stores the
 * number and pulls TYP, AKTIVIERT, RELEVANZ and the name from the KRI record buffer, indexed by
 * that number. SetTableDivisor reads the table's default weight through the settings file and
 * multiplies it by the row's factor into TEILER. GetWeight then scales TEILER by relevance.
 * Toggling the node in the tree writes the settings back to KRI and tells the owning pool, while
 * editing goes through the pool's dialog.
 */
#include "assessment/evaluation/Kriterium.h"

#include "core/store/Files.h"
#include "core/frame/IniFile.h"
#include "core/util/Utilities.h"

#include <algorithm>

namespace {

// The one section name used by every ReadWeight read and write-back.
constexpr const char* kGewichtungSection = "Kriteriengewichtung";

// The 21 criteria: number, class, label, interfaces, links, default weight and factor of the
// divisor (weight 0: fixed 100000).
constexpr KriteriumEintrag kTabelle[] = {
    {1, "CKriteriumPausen", "Pausenregelungen einhalten", KR_ST, "RB11, RB12, RB13", 0, 0.0},
    {2, "CKriteriumRuhezeit", "Mindestruhezeiten zwischen Schichten einhalten", KR_AZP, "RB4", 2, 120.0},
    {3, "CKriteriumSonntagsruhe", "arbeitsfreie Sonntage/Ersatzruhetag einhalten", KR_AZP, "RB6, KR2", 0, 0.0},
    {4, "CKriteriumFreieSonntage", "Anzahl freier Sonntage im Jahr einhalten", KR_AZP, "RB5, RB6", 0, 0.0},
    {5, "CKriteriumNachtFrueh", "Schichtwechsel Nacht-frei-Früh vermeiden", KR_AZP, "RB21", 40, 60.0},
    {6, "CKriteriumSchichtlaenge", "Schichtzeiten einhalten", KR_ST | KR_LP, "RB10", 0, 0.0},
    {7, "CKriteriumWerktagAZ", "werktägliche Arbeitszeit einhalten", KR_AZP | KR_ST, "RB14", 0, 0.0},
    {8, "CKriteriumWAZMittel", "durchschnittliche Wochenarbeitszeit einhalten", KR_AZP, "RB15", 0, 0.0},
    {9, "CKriteriumWAZGrenzen", "wöchentliche Mindest-/Höchstarbeitszeit einhalten", KR_AZP, "RB15, RB16", 60,
     60.0},
    {10, "CKriteriumKontArbeitstage", "Anzahl kontinuierlicher Arbeitstage einhalten", KR_AZP, "RB7", 20, 1000.0},
    {11, "CKriteriumNachtschlafEinzel", "Höchstzahl einzelner Störungen des Nachtschlafs einhalten",
     KR_AZP | KR_LP, "RB18", 20, 1000.0},
    {12, "CKriteriumNachtschlafKont", "Höchstzahl kont. Störungen des Nachtschlafs einhalten", KR_AZP | KR_LP,
     "RB18", 20, 1000.0},
    {13, "CKriteriumSozialzeitEinzel", "Höchstzahl einzelner Störungen der Sozialzeiten einhalten",
     KR_AZP | KR_LP, "RB19", 20, 1000.0},
    {14, "CKriteriumSozialzeitKont", "Höchstzahl kont. Störungen der Sozialzeiten einhalten", KR_AZP | KR_LP,
     "RB19", 20, 1000.0},
    {15, "CKriteriumFamilienzeitEinzel", "Höchstzahl einzelner Störungen der Familienzeiten einhalten",
     KR_AZP | KR_LP, "RB20", 20, 1000.0},
    {16, "CKriteriumFamilienzeitKont", "Höchstzahl kont. Störungen der Familienzeiten einhalten",
     KR_AZP | KR_LP, "RB20", 20, 1000.0},
    {17, "CKriteriumWochenende", "Wochenendruhe einhalten", KR_AZP, "RB17", 14, 1.0},
    {18, "CKriteriumRuhezeitAnzeige", "Ruhezeiten anzeigen (kein Bewertungskriterium)", KR_AZP, "RB22", 0, 0.0},
    {19, "CKriteriumBelastung", "Belastungssituation für Schichtlänge berücksichtigen", KR_ST | KR_LP,
     "Belastungseinschätzungen", 0, 0.0},
    {21, "CKriteriumSchichtkosten", "Kosten der generierten Schichten minimieren", KR_ST | KR_LP, "Kosten", 0,
     0.0},
    {22, "CKriteriumPlankosten", "Kosten des Arbeitszeitplans minimieren", KR_AZP, "Kosten, RB15", 200, 1.0},
};

// Checks only the range of the KRI buffer, so 20 passes here although the table has no row for it.
bool ValidNummer(long n) { return n >= 1 && n <= kKriteriumNummerMax; }

} // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const KriteriumEintrag> KriterienTabelle() { return kTabelle; }

const KriteriumEintrag* FindKriteriumEintrag(long number)
{
    // Linear search over the table rows, returning the first row with the number.
    for (const KriteriumEintrag& e : kTabelle)
        if (e.NUMMER == number)
            return &e;
    return nullptr;
}

CKriterium::CKriterium() = default;
CKriterium::~CKriterium() = default;

void CKriterium::SetNummer(long n)
{
    // NUMMER must be set before loading, since LoadFrom indexes the buffer by it; with an
    // out-of-range n the settings stay as they were.
    NUMMER = n;
    LoadFromKRI();
}

void CKriterium::GetNames(std::string* name, std::string* groupName) const
{
    if (name)
        *name = NAME;
    if (groupName)
        *groupName = GROUPNAME;
}

long CKriterium::ReadWeight(long d)
{
    const std::string key = "Kriterium " + std::to_string(NUMMER);
    // Example: with default 2 and a stored 0, the stored 0 is read, fails the test below, and 2 is
    // written and returned.
    long weight = GlobalIni.ReadAndWriteBack(kGewichtungSection, key, d);
    if (weight < 1) {
        weight = d;
        GlobalIni.WriteValue(kGewichtungSection, key, std::to_string(d));
    }
    return weight;
}

void CKriterium::SetTableDivisor()
{
    const KriteriumEintrag* e = FindKriteriumEintrag(NUMMER);
    // Example: number 2 gives 2 x 120 = 240 with the stored default; number 1 (weight 0) and
    // number 20 (no row) both give 100000.
    if (e && e->GEWICHT > 0)
        TEILER = double(ReadWeight(e->GEWICHT)) * e->FAKTOR;
    else
        TEILER = kTeilerStandard;
}

std::string CKriterium::GetIcon()
{
    // Inactive criteria show unchecked; active ones show whether they are legal rules.
    if (!AKTIVIERT)
        return "~unchecked.ico";
    return IsLegal() ? "~checked_gesetzlich.ico" : "~checked.ico";
}

void CKriterium::RefreshTree(int level, CTree& tree)
{
    tree.AddEntry(*this, level, GetText(), GetIcon());
    // Cleared once the entry is added, so an edit or toggle forces a single redraw.
    TREEENTRYFORCERESET = 0;
}

bool CKriterium::AcceptsRequest(int request)
{
    return request == TREE_OPEN || request == TREE_TOGGLE;
}

uint8_t CKriterium::TakeRequest(int request, const std::string&)
{
    if (request == TREE_OPEN) {
        Edit();
    } else if (request == TREE_TOGGLE && ToggleActive() == 0) {
        StoreToKRI();
        TREEENTRYFORCERESET = 1;
        if (DEFINITIONSMANAGER)
            DEFINITIONSMANAGER->NotifyArbeitsblatt();
    }
    return 0;
}

void CKriterium::Assign(const CKriterium& other, IKriterienPool* pool)
{
    NUMMER = other.NUMMER;
    NAME = other.NAME;
    GROUPNAME = other.GROUPNAME;
    TEILER = other.TEILER;
    TREEENTRYFORCERESET = other.TREEENTRYFORCERESET;
    TYP = other.TYP;
    AKTIVIERT = other.AKTIVIERT;
    RELEVANZ = other.RELEVANZ;
    // FREERECORDTEXT is not taken from other; it stays as this object's own class set it.
    DEFINITIONSMANAGER = pool;
}

uint8_t CKriterium::Edit()
{
    // Without a pool there is no dialog; 5 is the failure code, as in the list lookups.
    if (!DEFINITIONSMANAGER)
        return 5;
    const uint8_t result = DEFINITIONSMANAGER->EditKriterium(NUMMER);
    // Only a dialog ended with OK forces the tree entry to be redrawn.
    if (result == 0)
        TREEENTRYFORCERESET = 1;
    return result;
}

uint8_t CKriterium::ToggleActive()
{
    // Any nonzero value counts as on and becomes 0.
    AKTIVIERT = AKTIVIERT ? 0 : 1;
    return 0;
}

void CKriterium::LoadFrom(const RecordBuffer& record)
{
    // Out-of-range numbers leave every member unchanged.
    if (!ValidNummer(NUMMER))
        return;
    const int i = static_cast<int>(NUMMER);
    TYP = static_cast<uint8_t>(record.GetInt("TYP", i));
    AKTIVIERT = static_cast<uint8_t>(record.GetInt("AKTIVIERT", i));
    RELEVANZ = static_cast<uint8_t>(record.GetInt("RELEVANZ", i));
    // Cut to kKriteriumNameMax characters without splitting a UTF-8 character.
    NAME = std::string(Utf8Prefix(record.GetString("BEZEICHNUNG", i), kKriteriumNameMax));
}

void CKriterium::LoadFromKRI() { LoadFrom(KRI); }

void CKriterium::LoadDefaults() { LoadFrom(KRIDEFAULT); }

void CKriterium::StoreToKRI()
{
    // NAME and GROUPNAME are never written back.
    if (!ValidNummer(NUMMER))
        return;
    const int i = static_cast<int>(NUMMER);
    KRI.SetInt("TYP", TYP, i);
    KRI.SetInt("AKTIVIERT", AKTIVIERT, i);
    KRI.SetInt("RELEVANZ", RELEVANZ, i);
}

double CKriterium::GetWeight() const
{
    // Relevance 0, 1 and 2 divide by 0.9, 1.0 and 1.1; for example, TEILER 240 at relevance 0
    // gives about 266.7.
    return TEILER / ((90.0 + 10.0 * RELEVANZ) / 100.0);
}

// The base only drops the text; overriders may free more.
void CKriterium::FreeRecordText(VERSTOSSINFO& record) { record.TEXT.reset(); }

void KriterienAssign(std::span<CKriterium* const> destination, std::span<CKriterium* const> source,
                     IKriterienPool* pool)
{
    // Only the pairs within the shorter span are copied, and a null on either side is skipped.
    const std::size_t n = std::min(destination.size(), source.size());
    for (std::size_t i = 0; i < n; ++i)
        if (destination[i] && source[i])
            destination[i]->Assign(*source[i], pool);
}
