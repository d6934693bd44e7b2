/*
 * Runs the modal windows for strain assessments. A browse lists the assessments of TMPBEL by
 * weekday. A form edits one assessment: its activity, weekdays, times and the rated items on three
 * pages. Further windows edit the EBA constants record, show hourly computed figures and show a
 * notice. BrowseBelastungseinschaetzungen reads TMPBEL into a vector. The browse's Edit sets
 * PendingRequest and calls UpdateBelastungseinschaetzung, rejects an overlapping list, and writes
 * the whole list back to TMPBEL. Callers learn each window's result from its return value and from
 * LastResponse. InstallBelastungDialoge registers these entry points as procedures.
 */
#include "assessment/strain/BelastungDialoge.h"
#include <charconv>
#include <system_error>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "assessment/strain/Belastungseinschaetzungen.h"
#include "assessment/criteria/KriterienBelastung.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "core/controls/SheetTree.h"
#include "core/time/TimeHelpers.h"
#include "core/util/Utilities.h"
#include "platform/fw/FwFileManager.h"
#include "platform/fw/FwWindow.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListFormat.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

namespace {

// These are the values of PendingRequest that the form and the browse understand. REQUEST_VIEW
// shows an assessment read-only and always ends cancelled.
constexpr uint8_t REQUEST_INSERT = 1;
constexpr uint8_t REQUEST_CHANGE = 2;
constexpr uint8_t REQUEST_DELETE = 3;
constexpr uint8_t REQUEST_VIEW = 6;

// The caption and the pattern for the file dialogs of Import and Export.
const char* const kEbaFilter = "Varn 4 EBA-Datei|*.eba";
// Index i is weekday bit i of WOCHENTAGE (Monday is bit 0). It is also tab B_TAB1 + i of the
// browse and box FM_TAG1 + i of the form.
const char* const kTage[7] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const char* const kTageKurz[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// Shows a message with an exclamation icon and a single OK button.
void Warn(const std::string& caption, const std::string& text)
{
    MessageRequest m;
    m.caption = caption;
    m.text = text;
    m.icon = MessageIcon::Exclamation;
    m.buttonBits = BUTTON_OK;
    MessageShow(m);
}

void ReadFailed(const std::string& file)
{
    Warn("Datei kann nicht geöffnet werden", "Beim Öffnen der Datei ist ein Fehler aufgetreten.|" + file);
}

void WriteFailed(const std::string& file)
{
    Warn("Datei kann nicht gespeichert werden", "Beim Speichern der Datei ist ein Fehler aufgetreten.|" + file);
}


// Two decimals with a decimal comma.
std::string Komma2(double v)
{
    // On success to_chars writes exactly two decimals, rounded, so 3.456 becomes "3,46". If the
    // number does not fit the buffer, the text is "0,00".
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// ---- texts of the items ------------------------------------------------------------------------
// The names and judging lines are the method's; the short definitions are our own wording.
struct ItemText {
    int item;
    const char* name;
    const char* definition;
    const char* judge;
};
// Items 11 and 12 have no entry here. TextOf answers any number that is not listed with the first
// entry.
const ItemText kItems[] = {
    {1, "Schwere dynamische Muskelarbeit", "Bewegen großer Muskelgruppen gegen Widerstand, z.B. Heben und Tragen schwerer Lasten.",
     "Einschätzen nach: Kraftaufwand, Häufigkeit"},
    {2, "Einseitig dynamische Muskelarbeit", "Häufig wiederholte Bewegungen kleiner Muskelgruppen, z.B. Sortieren, Tastaturarbeit.",
     "Einschätzen nach: Bewegungsfrequenz, Kraftaufwand, Häufigkeit"},
    {3, "Statische Haltearbeit", "Halten von Lasten oder Werkzeugen ohne Bewegung.", "Einschätzen nach: Kraftaufwand, Häufigkeit"},
    {4, "Statische Haltungsarbeit", "Arbeit in erzwungener Körperhaltung, z.B. gebückt, kniend, über Kopf.",
     "Einschätzen nach: Grad der Abweichung von entspannter Körperhaltung, Häufigkeit"},
    {5, "Körperliche Abwechslung", "Wechsel zwischen Sitzen, Stehen und Gehen während der Tätigkeit.", "Einschätzen nach: Abwechslung"},
    {6, "Besondere Beeinträchtigende Belastungen", "Belastungen aus der Arbeitsumgebung.", ""},
    {7, "Verantwortung und Konsequenzen", "Verantwortung für Menschen, Sachwerte und Abläufe und die Folgen von Fehlern.",
     "Einschätzen nach: Verantwortungsumfang, Konsequenzen"},
    {8, "Aufgaben und Anforderungen", "Anzahl und Vielfalt der Aufgaben der Tätigkeit.", "Einschätzen nach: Aufgabenanzahl, Anforderungsvielfalt"},
    {9, "Zeitbindung", "Bindung an Takt, Termine und Arbeitsmenge je Zeit.", "Einschätzen nach: Verhältnis Arbeitsmenge/Zeit, Häufigkeit"},
    {10, "Unterbrechungen/Störungen", "Unterbrechungen der Arbeit durch Personen, Telefon oder Technik.", "Einschätzen nach: Häufigkeit, Konsequenzen"},
    {13, "Informationsaufnahme - Menge", "Menge der aufzunehmenden Informationen.", "Einschätzen nach: Menge"},
    {14, "Informationsaufnahme - Qualität", "Wie gut die Informationen zu erkennen und wie angemessen sie dargeboten sind.",
     "Einschätzen nach: Erkennbarkeit, Angemessenheit"},
    {15, "Informationsverarbeitung - Erinnern", "Was im Gedächtnis behalten werden muss.", "Einschätzen nach: Menge, Erinnern, Hilfsmittel"},
    {16, "Informationsverarbeitung - Komplexität", "Denken, Probleme lösen und Entscheidungen treffen.",
     "Einschätzen nach: Umfang Denken, Problemlösen, Entscheiden"},
    {17, "Informationsumsetzung", "Umsetzen von Informationen in Handlungen und deren Koordination.", "Einschätzen nach: Menge, Umfang Koordination"},
};

// What a low, a middle and a high rating stand for on an item's scale, each with an example; our
// own wording, as an aid to the rater.
struct Anker {
    // stufe holds the low, middle and high anchor texts, shown under the scale columns
    // kSkalaX[0..2].
    int item;
    const char* stufe[3];
};
// Item 6 has no anchors: its page asks a yes/no question instead of showing the scale.
const Anker kAnker[] = {
    {1, {"selten leichte Lasten, z.B. Akten tragen", "öfter mittlere Lasten, z.B. Pakete bis 15 kg",
         "häufig schwere Lasten, z.B. Säcke über 25 kg heben, Patienten umlagern"}},
    {2, {"wenige gleichförmige Bewegungen, z.B. gelegentlich Formulare ausfüllen",
         "zeitweise wiederholte Bewegungen, z.B. Kassieren",
         "ständig schnelle gleiche Bewegungen, z.B. Fließbandmontage, Dauererfassung am Bildschirm"}},
    {3, {"kurz leichte Gegenstände halten, z.B. ein Klemmbrett", "öfter Werkzeuge halten, z.B. eine Bohrmaschine",
         "lange schwere Teile halten, z.B. Bauteile beim Verschrauben"}},
    {4, {"meist entspannte Haltung, z.B. Wechsel von Sitzen und Stehen", "zeitweise gebückt oder kniend, z.B. Regale einräumen",
         "lange in Zwangshaltung, z.B. Arbeiten über Kopf oder im Knien"}},
    {5, {"freier Wechsel von Sitzen, Stehen und Gehen, z.B. Rundgänge", "teilweise Wechsel, z.B. Arbeit an mehreren Plätzen",
         "keine Abwechslung, z.B. die ganze Schicht sitzend am Leitstand"}},
    {7, {"Fehler sind leicht zu beheben, z.B. Ablage", "Fehler kosten Zeit oder Geld, z.B. Warenannahme",
         "Fehler gefährden Menschen oder große Werte, z.B. Anlagenfahrer, Pflege"}},
    {8, {"eine gleichbleibende Aufgabe, z.B. eine Maschine beschicken", "einige verschiedene Aufgaben, z.B. Lager mit Annahme und Versand",
         "viele wechselnde Aufgaben, z.B. Schichtleitung"}},
    {9, {"Arbeitstempo frei einteilbar, z.B. Instandhaltung ohne Termin", "feste Termine, z.B. ein Tourenplan",
         "enger Takt, z.B. Bandarbeit, Notrufannahme"}},
    {10, {"selten gestört, z.B. Büroarbeit in der Nacht", "mehrmals in der Stunde unterbrochen, z.B. Empfang",
          "ständig unterbrochen, mit Folgen, z.B. Leitstelle, Hotline"}},
    {13, {"wenige Anzeigen, z.B. eine einzelne Kontrollleuchte", "mehrere Quellen, z.B. Bildschirm und Telefon",
          "sehr viele Signale zugleich, z.B. Leitwarte"}},
    {14, {"gut erkennbar und eindeutig, z.B. eine klare Bildschirmanzeige", "teilweise schlecht erkennbar, z.B. kleine Schrift, Lärm beim Zuhören",
          "schwer erkennbar oder mehrdeutig, z.B. undeutlicher Funk, schlechte Sicht"}},
    {15, {"wenig zu behalten oder Hilfsmittel zur Hand, z.B. eine Checkliste", "einiges zu behalten, z.B. Bestellungen mehrerer Kunden",
          "viel ohne Hilfsmittel zu behalten, z.B. den Stand vieler Einsätze"}},
    {16, {"Routineentscheidungen, z.B. Sortieren nach festen Regeln", "gelegentlich Probleme lösen, z.B. Störungen an einer Maschine",
          "ständig schwierige Entscheidungen, z.B. Einsatzleitung, Diagnose"}},
    {17, {"einfache Handgriffe, z.B. eine Taste drücken", "mehrere Handlungen abstimmen, z.B. Gabelstapler fahren",
          "viele Handlungen genau koordinieren, z.B. einen Kran führen"}},
};

// Returns nullptr for item 6 and for any unlisted item. The form then shows no anchor texts for
// that item.
const Anker* AnkerOf(int item)
{
    for (const Anker& a : kAnker)
        if (a.item == item)
            return &a;
    return nullptr;
}

// The scale's three columns below the option buttons: their left edges and width.
constexpr int kSkalaX[3] = {114, 210, 306};
// Each column is 94 wide at x 114, 210 and 306, so the three columns end at 400.
constexpr int kSkalaW = 94;

// One page of the form: its tab caption, the root text of its tree, and the inclusive range of
// item numbers it may show.
struct Seite {
    const char* tab;
    const char* root;
    int first, last;
};
// Every item in a range gets a tab only if IsRatedItem accepts it. The gap between 10 and 13
// leaves items 11 and 12 on no page.
const Seite kSeiten[3] = {
    {"Körperliche Belastung", "körperlich", 1, 6},
    {"Emotionale Belastung", "emotional", 7, 10},
    {"Mentale Belastung", "mental", 13, 17},
};

// The return value is a reference into the static table, so callers may keep it.
const ItemText& TextOf(int item)
{
    for (const ItemText& t : kItems)
        if (t.item == item)
            return t;
    return kItems[0];
}

// The same four paragraphs appear on the form's first page and in HinweisWindow.
const char* const kHinweis[4] = {
    "Nur wenn eine vollständige EBA Einschätzung vorliegt, kann eine korrekte belastungsbezogene Bewertung durchgeführt werden.",
    "Eine EBA Einschätzung ist dann vollständig, wenn die Belastungssituation an einem Arbeitsplatz über die gesamte "
    "Betriebszeit einer Woche eingeschätzt wurde.",
    "Die mit EBA eingeschätzten Zeiträume sollten daher die definierten Zeiten des Arbeitskräfte- bzw. Schichtbedarfs "
    "vollständig beinhalten. ",
    "Nicht eingeschätzte Zeitabschnitte werden mit neutralen Daten aufgefüllt.",
};

// ---- the form on one assessment ------------------------------------------------------------------

enum FormControl {
    // FM_TAG1 to FM_TAG1 + 6 are the seven day boxes, which is why FM_BEGINN starts seven further
    // on. FM_SKALA_* and FM_ITEM6_GROUP are fixed so that Refresh can hide or show them.
    FM_SHEET = 1, FM_TAB_TAETIGKEIT, FM_BEZEICHNUNG, FM_TAG1, FM_BEGINN = FM_TAG1 + 7, FM_ENDE, FM_OK, FM_CANCEL,
    FM_SKALA_GERING, FM_SKALA_MITTEL, FM_SKALA_HOCH, FM_ITEM6_GROUP, FM_LOESCHHINWEIS,
    // The ids from 100 are handed out in order by Setup's counter. Ids from 1000 go to controls
    // that nothing looks up again.
    FM_DYNAMIC = 100,     // the pages of the items, numbered as they are declared
    FM_ANONYMOUS = 1000,  // prompts and frames
};

// The tree beside an item sheet: a tab's row is ticked when its item is rated.
class ItemTree : public CSheetTree {
public:
    // The tree keeps a reference to the form's ratings array, so it reads the ratings as they are
    // edited. It must not outlive that array.
    ItemTree(const std::array<int32_t, CBelastungseinschaetzung::kItems>& ratings) : ratings_(ratings) {}
    // Filled by the form's Setup, one pair per item tab of this tree's page.
    std::vector<std::pair<int, int>> tabItems;   // tab control, item
    // A tab with a nonzero rating shows as ticked. A tab not in tabItems gets the base class's
    // icon.
    std::string GetTabIcon(int tab) override
    {
        for (const auto& [t, item] : tabItems)
            if (t == tab)
                return ratings_[static_cast<size_t>(item - 1)] != 0 ? "~checked.ico" : "~unchecked.ico";
        return CSheetTree::GetTabIcon(tab);
    }

private:
    const std::array<int32_t, CBelastungseinschaetzung::kItems>& ratings_;
};

class BelastungFormWindow : public FwWindow {
public:
    // The record's fields are copied into edit variables, and the record itself is changed only in
    // OnCompleted. The weekday bits are split into seven 0/1 boxes. An insert starts with empty
    // begin and end texts, so the check asks for both.
    BelastungFormWindow(CBelastungseinschaetzung& record, uint8_t request)
        : FwWindow("UpdateBelastungseinschaetzung"), record_(record), request_(request)
    {
        ratings_ = record.EINSCHAETZUNG;
        taetigkeit_ = record.TAETIGKEIT;
        for (int i = 0; i < 7; ++i)
            tage_[static_cast<size_t>(i)] = (record.WOCHENTAGE >> i) & 1;
        if (request != REQUEST_INSERT) {
            beginn_ = FormatTimeOfDay(record.TERMIN.BEGINN);
            ende_ = FormatTimeOfDay(record.TERMIN.ENDE, true);
        }
        // One tree per page. All three refer to ratings_, which already holds the record's ratings
        // at this point.
        for (int i = 0; i < 3; ++i)
            trees_[static_cast<size_t>(i)] = std::make_unique<ItemTree>(ratings_);
    }

    int Setup() override
    {
        int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "UpdateBelastungseinschaetzung";
        // Deleting and viewing show the assessment as it is: nothing can be changed, and a delete
        // says that OK deletes it.
        const bool readOnly = request_ == REQUEST_DELETE || request_ == REQUEST_VIEW;
        d.title = "Belastungseinschätzung bearbeiten";
        d.icon = "mini_belastung.ico";
        d.w = 420;
        d.h = 300;
        // Starts at 1000 and counts up for every control created with no id of its own.
        int anon = FM_ANONYMOUS;   // controls nobody refers to; every control needs a number of its own

        // Adds a prompt; those nobody refers to get a number of the anonymous range.
        auto prompt = [&anon](ControlDesc& parent, const std::string& text, int x, int y, int w, int h, int id = 0) {
            parent.Add(Ctl::Prompt(text).Id(id ? id : anon++).At(x, y, w, h));
        };

        ControlDesc taetigkeit = Ctl::Tab("Tätigkeit").Id(FM_TAB_TAETIGKEIT);
        prompt(taetigkeit, "Bezeichnung:", 10, 30, 60, 10);
        taetigkeit.Add(Ctl::Entry("@s30").Id(FM_BEZEICHNUNG).Name("?Bezeichnung")
                           .Tip("ausführliche Bezeichnung für diesen Schichttyp").Use(UseVar(taetigkeit_)).ReadOnly(readOnly).At(80, 30, 160, 10));
        prompt(taetigkeit, "Wochentage:", 10, 46, 60, 10);
        for (int i = 0; i < 7; ++i)
            taetigkeit.Add(Ctl::Check(kTageKurz[i]).Id(FM_TAG1 + i).Name(std::string("?") + kTageKurz[i])
                               .Use(UseVar(tage_[static_cast<size_t>(i)])).Disabled(readOnly).At(80 + 28 * i, 46, 26, 10));
        prompt(taetigkeit, "Beginn:", 10, 62, 60, 10);
        taetigkeit.Add(Ctl::Entry("@s10").Id(FM_BEGINN).Name("?Beginn").Use(UseVar(beginn_)).ReadOnly(readOnly).At(80, 62, 40, 10));
        prompt(taetigkeit, "Ende:", 10, 76, 60, 10);
        taetigkeit.Add(Ctl::Entry("@s10").Id(FM_ENDE).Name("?Ende").Use(UseVar(ende_)).ReadOnly(readOnly).At(80, 76, 40, 10));
        ControlDesc hinweis = Ctl::Group("Bitte beachten Sie:").Id(anon++).At(10, 96, 396, 150);
        for (int i = 0; i < 4; ++i)
            prompt(hinweis, kHinweis[i], 16, 108 + 34 * i, 384, 30);
        taetigkeit.Add(std::move(hinweis));

        ControlDesc sheet = Ctl::Sheet().Id(FM_SHEET).At(4, 4, 412, 262).Add(std::move(taetigkeit));
        // Ids are taken in declaration order. On the first page the tab gets 100, the tree list
        // 101 and the item sheet 102. Item 1 then gets tab 103, option 104 and radios 105 to 113,
        // and item 2 begins at 114.
        int next = FM_DYNAMIC;
        for (size_t s = 0; s < 3; ++s) {
            const Seite& seite = kSeiten[s];
            ControlDesc page = Ctl::Tab(seite.tab).Id(next++);
            pages_[s].list = next++;
            page.Add(Ctl::List("90L(2)|M*IT(1)@s40@").Id(pages_[s].list).Name("?Baum" + std::to_string(s + 1))
                         .At(8, 24, 96, 236));
            pages_[s].sheet = next++;
            ControlDesc items = Ctl::Sheet().Id(pages_[s].sheet).At(108, 24, 304, 236);
            int ordinal = 0;
            for (int item = seite.first; item <= seite.last; ++item) {
                // Items of the range that IsRatedItem rejects get neither a tab nor an option.
                if (!CBelastungseinschaetzung::IsRatedItem(item))
                    continue;
                const ItemText& t = TextOf(item);
                const int tabId = next++;
                // The caption counts tabs within the page, not item numbers. Item 13 on the mental
                // page shows as "Item 1".
                ControlDesc tab = Ctl::Tab("Item " + std::to_string(++ordinal)).Id(tabId);
                tab.Add(Ctl::Prompt(t.name).Id(anon++).Font("Tahoma", 9, 700).At(114, 44, 290, 12));
                prompt(tab, t.definition, 114, 58, 290, 24);
                const int option = next++;
                options_.push_back(option);
                // The option is bound straight to the item's slot item - 1 in ratings_, which the
                // trees also read.
                int32_t& rating = ratings_[static_cast<size_t>(item - 1)];
                // Item 6 is answered with two radios whose values are 3 and 8. Either answer is
                // nonzero, so it counts as rated for the tree and for BelastungVollstaendig.
                if (item == 6) {
                    prompt(tab, "Treten beeinträchtigende Belastungen am Arbeitsplatz durch Klima, Lärm, "
                                "Schwingungen oder das Tragen von Schutzkleidung auf?", 114, 84, 290, 24);
                    ControlDesc o = Ctl::Option("").Id(option).Name("?Item6").Use(UseVar(rating)).Disabled(readOnly).At(114, 110, 120, 14);
                    o.Add(Ctl::Radio("nein", "3").Id(next++).At(118, 112, 40, 10));
                    o.Add(Ctl::Radio("ja", "8").Id(next++).At(170, 112, 40, 10));
                    tab.Add(std::move(o));
                } else {
                    prompt(tab, t.judge, 114, 84, 290, 10);
                    if (const Anker* a = AnkerOf(item))
                        for (int k = 0; k < 3; ++k)
                            prompt(tab, a->stufe[k], kSkalaX[k], 142, kSkalaW, 40);
                    ControlDesc o = Ctl::Option("").Id(option).Name("?Item" + std::to_string(item))
                                        .Use(UseVar(rating)).Disabled(readOnly).At(114, 110, 290, 14);
                    // The radios carry the values 1 to 9 at x 150 + 24 * (v - 1), so value 9
                    // stands at 342.
                    for (int v = 1; v <= 9; ++v)
                        o.Add(Ctl::Radio("", std::to_string(v)).Id(next++).At(150 + 24 * (v - 1), 112, 12, 10));
                    tab.Add(std::move(o));
                }
                items.Add(std::move(tab));
                // Records which tab belongs to which item so the tree can tick the right row.
                trees_[s]->tabItems.emplace_back(tabId, item);
            }
            page.Add(std::move(items));
            // Only the physical page's scale prompts get fixed ids. Refresh swaps them against
            // item 6's factor group, which covers the same area.
            const bool physical = s == 0;
            prompt(page, "gering:", kSkalaX[0], 130, 60, 10, physical ? FM_SKALA_GERING : 0);
            prompt(page, "mittel:", kSkalaX[1], 130, 60, 10, physical ? FM_SKALA_MITTEL : 0);
            prompt(page, "hoch:", kSkalaX[2], 130, 60, 10, physical ? FM_SKALA_HOCH : 0);
            if (physical) {
                ControlDesc g = Ctl::Group("").Id(FM_ITEM6_GROUP).Hidden().At(114, 128, 290, 120);
                const char* const factors[4][2] = {
                    {"Klima:", "Hitze, Kälte, Nässe, Zugluft"},
                    {"Lärm:", "Lärm, der das Gehör oder die Verständigung beeinträchtigt"},
                    {"Schwingungen:", "Vibrationen von Maschinen, Fahrzeugen oder Werkzeugen"},
                    {"Schutzkleidung:", "Atemschutz, Schutzanzüge, schwere Schutzausrüstung"},
                };
                for (int i = 0; i < 4; ++i) {
                    prompt(g, factors[i][0], 118, 140 + 14 * i, 80, 10);
                    prompt(g, factors[i][1], 200, 140 + 14 * i, 200, 10);
                }
                page.Add(std::move(g));
            }
            sheet.Add(std::move(page));
        }
        d.Add(std::move(sheet));
        // The delete notice is added only for a delete, at the bottom left beside the buttons.
        if (request_ == REQUEST_DELETE)
            d.Add(Ctl::Prompt("Mit OK wird diese Belastungseinschätzung gelöscht.").Id(FM_LOESCHHINWEIS)
                      .Name("?Loeschhinweis").Font("Tahoma", 8, 700).At(8, 277, 280, 10));
        d.Add(Ctl::Button("OK").Id(FM_OK).Name("?OK").Default().At(292, 274, 56, 16));
        d.Add(Ctl::Button("Abbrechen").Id(FM_CANCEL).Name("?Abbrechen").At(356, 274, 56, 16));
        CreateWindow(d);
        OpenWindow();
        // OK and cancel are set only after the window has been created and opened.
        SetOkControl(FM_OK);
        SetCancelControl(FM_CANCEL);
        for (size_t s = 0; s < 3; ++s) {
            ItemTree& tree = *trees_[s];
            // Each tree is tied to its page's list and item sheet, which exist only once
            // CreateWindow has run.
            tree.Init(pages_[s].list, pages_[s].sheet);
            tree.AddRoot(kSeiten[s].root, "~mini_belastung.ico");
            for (const auto& [tab, item] : tree.tabItems)
                tree.AddTab(tab, "~unchecked.ico", false, 0, true);
            AddComponent(tree);
        }
        Refresh(true);
        return level;
    }

    // A begin or end text that is not empty is parsed and written back in its normalized form. An
    // empty text stays empty, so OnCompleted's check can ask for it. An accepted rating is pulled
    // into ratings_ first, and the refresh then updates the ticks of the trees.
    int OnAccepted() override
    {
        const int c = EventAccepted();
        if (c == FM_BEGINN || c == FM_ENDE) {
            ControlUpdate(c);
            std::string& text = c == FM_BEGINN ? beginn_ : ende_;
            if (!Clip(text).empty()) {
                const bool end = c == FM_ENDE;
                text = FormatTimeOfDay(ParseTimeEntry(text, end), end);
                ControlDisplay(c);
            }
            return FwWindow::OnAccepted();
        }
        if (std::find(options_.begin(), options_.end(), c) != options_.end()) {
            ControlUpdate(c);
            Refresh();
            return LEVEL_BENIGN;
        }
        return FwWindow::OnAccepted();
    }

    // The main sheet is watched too, because moving onto the physical page can put the item sheet
    // on its sixth tab without that sheet reporting a change.
    int OnNewSelection() override
    {
        // The item sheet of the physical page decides between the scale and item 6's factors.
        if (EventControl() == pages_[0].sheet || EventControl() == FM_SHEET)
            Refresh();
        return LEVEL_BENIGN;
    }

    int OnWindowEvent() override
    {
        if (IsPassiveEventCode(EventCurrent()))
            Refresh();
        return FwWindow::OnWindowEvent();
    }

    // A view ends as cancelled and never touches the record.
    int OnCompleted() override
    {
        if (request_ == REQUEST_VIEW) {
            Response = RESPONSE_CANCELLED;
            return LEVEL_FATAL;
        }
        // Rebuilds the weekday bits from the boxes. Monday and Wednesday ticked give 1 | 4 = 5.
        uint8_t tage = 0;
        for (int i = 0; i < 7; ++i)
            if (tage_[static_cast<size_t>(i)])
                tage = static_cast<uint8_t>(tage | (1u << i));
        // A delete skips the check and leaves the record as it was passed in. The caller removes
        // it.
        if (request_ != REQUEST_DELETE) {
            // The check runs on a copy that holds the current ratings, so a failed check leaves
            // record_ unchanged.
            CBelastungseinschaetzung probe = record_;
            probe.EINSCHAETZUNG = ratings_;
            const BelastungCheck check = CheckBelastungseinschaetzung(probe, tage, beginn_, ende_);
            if (!check.text.empty()) {
                Warn(check.caption, check.text);
                // A check result of NONE, meaning nothing was rated, shows its warning but moves
                // the focus nowhere.
                if (check.field == BelastungCheck::MONDAY)
                    SelectOnFirstPage(FM_TAG1);
                else if (check.field == BelastungCheck::BEGINN)
                    SelectOnFirstPage(FM_BEGINN);
                else if (check.field == BelastungCheck::ENDE)
                    SelectOnFirstPage(FM_ENDE);
                // The form stays open so the user can correct the field.
                return LEVEL_BENIGN;
            }
            record_.EINSCHAETZUNG = ratings_;
            record_.TAETIGKEIT = taetigkeit_;
            record_.WOCHENTAGE = tage;
            // The end is parsed with the end flag, the same flag used to format it in the
            // constructor.
            record_.TERMIN.BEGINN = ParseTimeEntryValue(beginn_);
            record_.TERMIN.ENDE = ParseTimeEntryValue(ende_, true);
        }
        return FwWindow::OnCompleted();
    }

    void Refresh(bool force = false) override
    {
        if (DeferRefresh(force))
            return;
        // When the physical page's item sheet is on its sixth tab, the three scale prompts are
        // hidden and the factor group is shown in their place.
        const bool item6 = PropertyGet(pages_[0].sheet, Prop::Selected).Int() == 6;
        for (int c : {FM_SKALA_GERING, FM_SKALA_MITTEL, FM_SKALA_HOCH})
            item6 ? ControlHide(c) : ControlUnhide(c);
        item6 ? ControlUnhide(FM_ITEM6_GROUP) : ControlHide(FM_ITEM6_GROUP);
        FwWindow::Refresh(force);
    }

private:
    // Switches the main sheet to its first tab before the focus moves, since the fields named by
    // the check all lie on that tab.
    void SelectOnFirstPage(int control)
    {
        PropertySet(FM_SHEET, Prop::Selected, 1);
        ControlSelect(control);
    }

    struct Page {
        int list = 0, sheet = 0;
    };
    // The caller's record. It is written only by a completed insert or change.
    CBelastungseinschaetzung& record_;
    uint8_t request_;
    std::array<int32_t, CBelastungseinschaetzung::kItems> ratings_{};
    std::string taetigkeit_, beginn_, ende_;
    std::array<int, 7> tage_{};
    std::array<Page, 3> pages_{};
    // One tree per page. Each is created in the constructor and handed to AddComponent in Setup.
    std::array<std::unique_ptr<ItemTree>, 3> trees_;
    // The ids of the rating options, so OnAccepted can tell a rating from the other controls.
    std::vector<int> options_;
};

// ---- the browse --------------------------------------------------------------------------------

enum BrowseControl {
    // B_TAB1 to B_TAB1 + 6 are the weekday tabs, and B_LIST follows them.
    B_SHEET = 1, B_TAB1, B_LIST = B_TAB1 + 7, B_EINFUEGEN, B_AENDERN, B_LOESCHEN, B_KONSTANTEN, B_IMPORT,
    B_EXPORT, B_OK, B_CANCEL,
};

constexpr const char* kBrowseFormat =
    "78L(2)~Tätigkeit~@s30@11L(100)|MJP@n3@27R(2)|M~Beginn~C(0)@S5@27R(2)|M~Ende~C(0)@S5@"
    "15L(100)|MJ~Mo~L(1)@n3@15L(100)|MJ~Di~L(1)@n3@15L(100)|MJ~Mi~L(1)@n3@15L(100)|MJ~Do~L(1)@n3@"
    "15L(100)|MJ~Fr~L(1)@n3@15L(100)|MJ~Sa~L(1)@n3@15L(100)|MJ~So~L(1)@n3@4R(100)|M@s1@";

class BrowseWindow : public FwWindow {
public:
    // The request is taken from PendingRequest when the window is built. A view request disables
    // inserting, changing and deleting.
    BrowseWindow(std::vector<CBelastungseinschaetzung> items)
        : FwWindow("BrowseBelastungseinschaetzungen"), request_(PendingRequest), items_(std::move(items)) {}

    int Setup() override
    {
        int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "BrowseBelastungseinschaetzungen";
        d.title = "Belastungseinschätzung";
        d.icon = "mini_belastung.ico";
        d.w = 330;
        d.h = 220;
        d.resizable = true;
        ControlDesc sheet = Ctl::Sheet().Id(B_SHEET).At(4, 4, 322, 170);
        for (int i = 0; i < 7; ++i)
            sheet.Add(Ctl::Tab(kTage[i]).Id(B_TAB1 + i));
        d.Add(std::move(sheet));
        d.Add(Ctl::List(kBrowseFormat).Id(B_LIST).Name("?Liste").At(8, 22, 314, 148));
        // Every button in the bottom row is 44 wide at y 180.
        auto button = [&](const char* text, int id, const char* tip, const char* msg, int x) {
            d.Add(Ctl::Button(text).Id(id).Tip(tip).Msg(msg).At(x, 180, 44, 14));
        };
        button("&Einfügen", B_EINFUEGEN, "Belastungseinschätzung einfügen", "neue Belastungseinschätzung einfügen", 4);
        button("&Ändern", B_AENDERN, "Belastungseinschätzung bearbeiten", "gewählte Belastungseinschätzung bearbeiten", 50);
        button("&Löschen", B_LOESCHEN, "Belastungseinschätzung entfernen", "gewählte Belastungseinschätzung entfernen", 96);
        // The gear has no caption: its tip names the window it opens.
        d.Add(Ctl::Button("").Id(B_KONSTANTEN).Name("?Konstanten").Icon("mini_settings.ico").Tip("EBA Konstanten definieren")
                  .At(142, 180, 16, 14));
        button("&Import", B_IMPORT, "Belastungseinschätzungen aus EBA-Datei laden", "", 162);
        button("&Export", B_EXPORT, "Belastungseinschätzungen in EBA-Datei speichern", "", 208);
        d.Add(Ctl::Button("&OK").Id(B_OK).Name("?OK").Default().At(220, 200, 50, 14));
        d.Add(Ctl::Button("Abbrechen").Id(B_CANCEL).Name("?Abbrechen").At(274, 200, 50, 14));
        CreateWindow(d);
        OpenWindow();
        SetCancelControl(B_CANCEL);
        // The icons get the numbers 1 to 4. Field returns "1" or "2" for complete or incomplete,
        // and "1" or "4" for a day that applies or does not.
        const char* icons[4] = {"~checked.ico", "~crossed.ico", "~exclamation.ico", "~unchecked.ico"};
        for (int i = 0; i < 4; ++i)
            PropertySet(B_LIST, Prop::IconList, icons[i], i + 1);
        // Parsed so that Field can map a field number to its column and its offset within it.
        format_ = ListFormat::Parse(kBrowseFormat);
        // The list asks for its row count and cells on demand. It always reads the current shown_,
        // which Refresh rebuilds.
        ListSetSource(B_LIST, std::make_shared<FunctionListSource>(
                                  [this] { return static_cast<int64_t>(shown_.size()); },
                                  [this](int64_t row, int field) { return Field(row, field); }));
        Refresh(true);
        return level;
    }

    int OnAccepted() override
    {
        switch (EventAccepted()) {
        case B_OK:
            Response = RESPONSE_COMPLETED;
            return LEVEL_FATAL;
        case B_EINFUEGEN:
        case B_AENDERN:
        case B_LOESCHEN:
            // Each of the three buttons is turned into the request that the form is opened with.
            if (request_ != REQUEST_VIEW)
                Edit(EventAccepted() == B_EINFUEGEN ? REQUEST_INSERT
                     : EventAccepted() == B_AENDERN ? REQUEST_CHANGE : REQUEST_DELETE);
            return LEVEL_BENIGN;
        case B_KONSTANTEN:
            BearbeiteEBAKonstanten();
            // The constants form may have changed what the list shows, so the list is refreshed in
            // full.
            Refresh(true);
            return LEVEL_BENIGN;
        case B_IMPORT:
            Import();
            return LEVEL_BENIGN;
        case B_EXPORT:
            Export();
            return LEVEL_BENIGN;
        default:
            return FwWindow::OnAccepted();
        }
    }

    int OnNewSelection() override
    {
        if (EventControl() == B_SHEET)
            Refresh(true);
        return LEVEL_BENIGN;
    }

    int OnWindowEvent() override
    {
        if (IsPassiveEventCode(EventCurrent()))
            Refresh();
        return FwWindow::OnWindowEvent();
    }

    // The selected tab, with a minimum of 1, picks the weekday bit: tab 3 gives bit 4, which is
    // Wednesday. shown_ holds the indices into items_ of the assessments on that day, in the order
    // of items_.
    void Refresh(bool force = false) override
    {
        if (DeferRefresh(force))
            return;
        const int64_t tab = std::max<int64_t>(1, PropertyGet(B_SHEET, Prop::Selected).Int());
        const uint8_t bit = static_cast<uint8_t>(1u << (tab - 1));
        shown_.clear();
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].WOCHENTAGE & bit)
                shown_.push_back(i);
        // The selection is clamped to the new row count. A former row 5 with three rows left
        // becomes 3. An empty list keeps 0, and a list with rows but no selection selects row 1.
        int64_t sel = PropertyGet(B_LIST, Prop::Selected).Int();
        if (sel > static_cast<int64_t>(shown_.size()))
            sel = static_cast<int64_t>(shown_.size());
        if (sel < 1 && !shown_.empty())
            sel = 1;
        PropertySet(B_LIST, Prop::Selected, sel);
        ControlSetEnabled(B_AENDERN, !shown_.empty());
        ControlSetEnabled(B_LOESCHEN, !shown_.empty());
        // Export depends on all assessments, not only the ones on the current day.
        ControlSetEnabled(B_EXPORT, !items_.empty());
        FwWindow::Refresh(force);
        ControlDisplay(B_LIST);
    }

private:
    // The row is 1-based within shown_, and the offset counts from the column's first field.
    // Column 2 gives the icon number at offset 1 and its tip at offset 2. Columns 5 to 11 are the
    // days: column 5 reads bit 0, which is Monday.
    std::string Field(int64_t row, int field) const
    {
        if (row < 1 || row > static_cast<int64_t>(shown_.size()))
            return {};
        const CBelastungseinschaetzung& a = items_[shown_[static_cast<size_t>(row - 1)]];
        const int column = format_.ColumnOfField(field);
        if (column < 1)
            return {};
        const int offset = field - format_.columns[static_cast<size_t>(column - 1)].firstField;
        switch (column) {
        case 1: return a.TAETIGKEIT;
        case 2:
            if (offset == 1)
                return BelastungVollstaendig(a) ? "1" : "2";
            if (offset == 2)
                return BelastungVollstaendig(a) ? "Belastungseinschätzung"
                                                : "Für diesen Zeitraum wurden nicht alle Belastungsmerkmale (Items) eingeschätzt.";
            return {};
        case 3: return FormatTimeOfDay(a.TERMIN.BEGINN);
        case 4: return FormatTimeOfDay(a.TERMIN.ENDE, true);
        default:
            if (column >= 5 && column <= 11 && offset == 1)
                return (a.WOCHENTAGE >> (column - 5)) & 1 ? "1" : "4";
            return {};
        }
    }

    // The records into TMPBEL; false when the file could not be written (the user was told).
    bool Store(const std::vector<CBelastungseinschaetzung>& items)
    {
        CBelastungseinschaetzungen list;
        for (const auto& a : items)
            list.Add(a);
        if (!Access::TMPBEL)
            return false;
        if (list.WriteToFile(*Access::TMPBEL) == 0)
            return true;
        WriteFailed(Access::TMPBEL->GetName());
        return false;
    }

    // Builds a temporary collection only to run its overlap check. A nonzero result means the
    // check found an overlap.
    static uint8_t Overlaps(const std::vector<CBelastungseinschaetzung>& items)
    {
        CBelastungseinschaetzungen list;
        for (const auto& a : items)
            list.Add(a);
        return list.CheckOverlaps(false);
    }

    // An insert primes a blank TMPBEL record and sets the current tab's weekday on it, so the new
    // assessment appears on the tab it was inserted from. A change or delete needs a selected row,
    // which shown_ maps to its index in items_.
    void Edit(uint8_t request)
    {
        if (!Access::TMPBEL)
            return;
        const int64_t tab = std::max<int64_t>(1, PropertyGet(B_SHEET, Prop::Selected).Int());
        const int64_t row = PropertyGet(B_LIST, Prop::Selected).Int();
        size_t index = items_.size();
        CBelastungseinschaetzung record;
        if (request == REQUEST_INSERT) {
            Access::TMPBEL->PrimeRecord();
            record.FromRecord(TMPBEL);
            record.WOCHENTAGE = static_cast<uint8_t>(1u << (tab - 1));
        } else {
            if (row < 1 || row > static_cast<int64_t>(shown_.size()))
                return;
            index = shown_[static_cast<size_t>(row - 1)];
            record = items_[index];
        }
        // Each attempt rebuilds the list from this snapshot, so an overlapping attempt that was
        // rejected leaves no trace.
        const std::vector<CBelastungseinschaetzung> snapshot = items_;
        // UpdateBelastungseinschaetzung takes its mode from PendingRequest.
        PendingRequest = request;
        int answer = UpdateBelastungseinschaetzung(record);
        // The list is rebuilt with the original request even when the form is reopened as a
        // change. An insert that overlapped and was corrected is still appended once, not written
        // over an existing entry.
        while (answer == RESPONSE_COMPLETED) {
            std::vector<CBelastungseinschaetzung> next = snapshot;
            if (request == REQUEST_DELETE)
                next.erase(next.begin() + static_cast<std::ptrdiff_t>(index));
            else if (request == REQUEST_INSERT)
                next.push_back(record);
            else
                next[index] = record;
            // Keeps the list in order of begin time. Because the sort is stable, assessments with
            // equal begins stay in their earlier order.
            std::stable_sort(next.begin(), next.end(), [](const auto& a, const auto& b) {
                return a.TERMIN.BEGINN < b.TERMIN.BEGINN;
            });
            // A delete cannot create an overlap, so it is stored without the check.
            if (request == REQUEST_DELETE || Overlaps(next) == 0) {
                if (Store(next))
                    items_ = std::move(next);
                else
                    answer = RESPONSE_CANCELLED;   // the file keeps what it had
                break;
            }
            // The assessment collides: the user corrects it or gives it up.
            PendingRequest = REQUEST_CHANGE;
            answer = UpdateBelastungseinschaetzung(record);
        }
        // TMPBEL is written only above, so a cancelled form has left it as it was.
        LastResponse = static_cast<uint8_t>(answer);
        Refresh(true);
    }

    void Import()
    {
        // A confirmation is asked for only when there are assessments that the import would
        // replace.
        if (!items_.empty()) {
            MessageRequest m;
            m.caption = "EBA Datei importieren?";
            m.text = "Beim Import einer EBA-Datei werden die aktuellen Belastungseinschätzungen überschrieben.||"
                     "EBA-Datei dennoch importieren?";
            m.icon = MessageIcon::Asterisk;
            m.buttonBits = BUTTON_YES | BUTTON_NO;
            m.defaultButton = BUTTON_NO;
            if (MessageShow(m) != BUTTON_YES)
                return;
        }
        std::string name;
        if (!FileDialog("EBA-Datei importieren", name, kEbaFilter, FILE_LONG_NAMES))
            name.clear();   // the import takes an empty name as cancelled
        CBelastungseinschaetzungen work;
        // A nonzero result leaves both the list and TMPBEL unchanged.
        if (work.ImportEba(name) != 0)   // cancelled, or refused after its warning
            return;
        std::vector<CBelastungseinschaetzung> next;
        // The collection's Get counts from 1.
        for (size_t i = 1; i <= work.Count(); ++i)
            next.push_back(*work.Get(i));
        // If the write fails, items_ keeps the old list, which still matches the file.
        if (Store(next))
            items_ = std::move(next);
        Refresh(true);
    }

    void Export()
    {
        // The button is disabled when the list is empty, and this check covers the same case.
        if (items_.empty())
            return;
        std::string name;
        if (!FileDialog("EBA-Exportdatei speichern", name, kEbaFilter, FILE_SAVE | FILE_LONG_NAMES))
            return;
        CBelastungseinschaetzungen work;
        for (const auto& a : items_)
            work.Add(a);
        work.ExportEba(name);   // a failure has been shown
    }

    uint8_t request_;
    std::vector<CBelastungseinschaetzung> items_;
    std::vector<size_t> shown_;
    ListFormat format_;
};

// ---- the constants of eba.cfg -----------------------------------------------------------------

enum KonstantenControl { K_SHEET = 1, K_OK = 5000, K_CANCEL };   // the entries lie between

// gewichtung[v - 1][n - 1] holds the weight of calculation value v (1 to 9) for count n (1 to 15).
// There are 24 hourly factors for each of the two day-time effects.
struct EbaWerte {
    std::array<std::array<double, 15>, 9> gewichtung{};
    double mulCircadyan = 0, mulPsyso = 0;
    std::array<double, 24> fakCircadyan{}, fakPsyso{};
    std::array<double, 7> sonstiges{};
};

// Each row holds the EBA field name and the label shown in front of its entry.
const char* const kSonstiges[7][2] = {
    {"MAX_BELA", "Grenzwert für Belastungskumulation:"},
    {"DIV_BELA_KUM_1", "Teiler für Belastungswert (letzte Stunde):"},
    {"DIV_BELA_KUM_2", "Teiler für Belastungswert (vorletzte Stunde):"},
    {"MUL_AZZ8", "Zuschlagsfaktor Arbeitszeit > 8 Stunden:"},
    {"MUL_AZZ10", "Zuschlagsfaktor Arbeitszeit > 10 Stunden:"},
    {"MUL_AZZ12", "Zuschlagsfaktor Arbeitszeit > 12 Stunden:"},
    {"BELA_GRENZE", "Grenze für Belastungswert \"Schicht o.k.\""},
};

class KonstantenWindow : public FwWindow {
public:
    // Reads from the EBA record buffer, so that record must be loaded first.
    // BearbeiteEBAKonstanten does this before opening the window.
    KonstantenWindow() : FwWindow("UpdateEBAEinstellungen")
    {
        for (int v = 1; v <= 9; ++v)
            for (int n = 1; n <= 15; ++n)
                w_.gewichtung[size_t(v - 1)][size_t(n - 1)] = EBA.GetReal("GEWICHTUNG_" + std::to_string(v), n);
        w_.mulCircadyan = EBA.GetReal("MUL_CIRCADYAN");
        w_.mulPsyso = EBA.GetReal("MUL_PSYSO");
        for (int h = 1; h <= 24; ++h) {
            w_.fakCircadyan[size_t(h - 1)] = EBA.GetReal("FAK_CIRCADYAN", h);
            w_.fakPsyso[size_t(h - 1)] = EBA.GetReal("FAK_PSYSO", h);
        }
        for (size_t i = 0; i < 7; ++i)
            w_.sonstiges[i] = EBA.GetReal(kSonstiges[i][0]);
    }

    int Setup() override
    {
        int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "UpdateEBAEinstellungen";
        d.title = "EBA Konstanten definieren";
        d.icon = "mini_settings.ico";
        d.w = 520;
        d.h = 330;
        const std::string pic = "@n-10`2";
        // Every entry shares one picture and is bound to the double passed in.
        auto entry = [&](double& v) { return Ctl::Entry(pic).Use(UseVar(v)); };

        ControlDesc gew = Ctl::Tab("Gewichtungen für EBA-Werte");
        // The grid within its page: a column per calculation value under its number, a row per
        // count after its number.
        const auto column = [](int v) { return 70 + 48 * (v - 1); };
        const auto row = [](int n) { return 50 + 16 * (n - 1); };
        gew.Add(Ctl::Prompt("EBA-Rechenwert").At(column(1), 26, 150, 10))
            .Add(Ctl::Prompt("Anzahl Vorkommen").At(8, 26, 58, 22));
        for (int v = 1; v <= 9; ++v)
            gew.Add(Ctl::Prompt(std::to_string(v)).At(column(v), 38, 46, 10));
        for (int n = 1; n <= 15; ++n) {
            gew.Add(Ctl::Prompt(std::to_string(n)).At(40, row(n) + 1, 20, 10));
            for (int v = 1; v <= 9; ++v)
                gew.Add(entry(w_.gewichtung[size_t(v - 1)][size_t(n - 1)])
                            .Name("?G" + std::to_string(v) + "_" + std::to_string(n)).At(column(v), row(n), 46, 12));
        }

        ControlDesc tz = Ctl::Tab("tageszeitabhängige Effekte");
        // Hours 0 to 11 fill the left column and hours 12 to 23 the column 120 further right. Hour
        // 13 is labelled "01:00-02:00" at y 86 in the P.M. column, and its entry is named key +
        // "14".
        auto block = [&](const char* title, double& mul, std::array<double, 24>& fak, int x, const std::string& key) {
            tz.Add(Ctl::Prompt(title).At(x, 24, 120, 10))
                .Add(Ctl::Prompt("Multiplikator:").At(x, 38, 60, 10))
                .Add(entry(mul).Name("?" + key + "_MUL").At(x + 70, 38, 46, 12))
                .Add(Ctl::Prompt("A.M.").At(x, 56, 60, 10))
                .Add(Ctl::Prompt("P.M.").At(x + 120, 56, 60, 10));
            for (int h = 0; h < 24; ++h) {
                const int from = h % 12;
                char range[16];
                std::snprintf(range, sizeof range, "%02d:00-%02d:00", from, from + 1);
                const int cx = x + (h < 12 ? 0 : 120), cy = 70 + 16 * from;
                tz.Add(Ctl::Prompt(range).At(cx, cy, 60, 10))
                    .Add(entry(fak[size_t(h)]).Name("?" + key + std::to_string(h + 1)).At(cx + 62, cy, 46, 12));
            }
        };
        // The two blocks stand side by side at x 10 and 260, and their entry names differ by the
        // key letter.
        block("Circadian-Effekt:", w_.mulCircadyan, w_.fakCircadyan, 10, "C");
        block("Psychosozialer Effekt:", w_.mulPsyso, w_.fakPsyso, 260, "P");

        ControlDesc so = Ctl::Tab("Kumulationseffekt / sonstiges");
        for (size_t i = 0; i < 7; ++i)
            so.Add(Ctl::Prompt(kSonstiges[i][1]).At(10, 30 + 16 * int(i), 220, 10))
                .Add(entry(w_.sonstiges[i]).Name(std::string("?") + kSonstiges[i][0]).At(240, 30 + 16 * int(i), 56, 12));

        d.Add(Ctl::Sheet().Id(K_SHEET).At(4, 4, 512, 300).Add(std::move(gew)).Add(std::move(tz)).Add(std::move(so)));
        d.Add(Ctl::Button("OK").Id(K_OK).Name("?OK").Default().At(398, 310, 56, 16));
        d.Add(Ctl::Button("Abbrechen").Id(K_CANCEL).Name("?Abbrechen").At(460, 310, 56, 16));
        CreateWindow(d);
        OpenWindow();
        SetOkControl(K_OK);
        SetCancelControl(K_CANCEL);
        return level;
    }

    // Writes every value back into the EBA record buffer. Only the access object's Update puts
    // them into the file.
    int OnCompleted() override
    {
        for (int v = 1; v <= 9; ++v)
            for (int n = 1; n <= 15; ++n)
                EBA.SetReal("GEWICHTUNG_" + std::to_string(v), w_.gewichtung[size_t(v - 1)][size_t(n - 1)], n);
        EBA.SetReal("MUL_CIRCADYAN", w_.mulCircadyan);
        EBA.SetReal("MUL_PSYSO", w_.mulPsyso);
        for (int h = 1; h <= 24; ++h) {
            EBA.SetReal("FAK_CIRCADYAN", w_.fakCircadyan[size_t(h - 1)], h);
            EBA.SetReal("FAK_PSYSO", w_.fakPsyso[size_t(h - 1)], h);
        }
        for (size_t i = 0; i < 7; ++i)
            EBA.SetReal(kSonstiges[i][0], w_.sonstiges[i]);
        // If the update fails, the form stays open, so the entered values are not lost.
        if (Access::EBA->Update() != 0)
            return LEVEL_BENIGN;   // told by the access object; the form stays open
        return FwWindow::OnCompleted();
    }

private:
    EbaWerte w_;
};

// ---- hourly figures and the notice ------------------------------------------------------------

class RechenwerteWindow : public FwWindow {
public:
    explicit RechenwerteWindow(const EBA_RECHENWERTE& werte) : FwWindow("ViewEbaDaten"), werte_(werte) {}

    int Setup() override
    {
        int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "ViewEbaDaten";
        d.title = "EBA Rechenwerte";
        d.resizable = true;
        // Columns wide enough for their titles.
        d.w = 480;
        d.h = 320;
        d.Add(Ctl::List("94R(2)|M~Stunde der Arbeitszeit:~@s5@100R(2)|M~Summe bewertete Anzahl:~@s20@"
                        "50R(2)|M~EBA-Index~@s20@118R(2)|M~Zwischenwert für Kumulation:~@s20@"
                        "92R(2)|M~Gesamtwert Stunde:~@s20@")
                  .Id(1).Name("?Werte").At(4, 4, 472, 290));
        d.Add(Ctl::Button("Schließen").Id(2).Name("?Schliessen").Default().At(416, 300, 60, 16));
        CreateWindow(d);
        OpenWindow();
        SetCancelControl(2);
        // The lambda keeps a copy of the values, so the list source does not depend on the
        // window's member.
        const EBA_RECHENWERTE w = werte_;
        ListSetSource(1, std::make_shared<FunctionListSource>(
                             [] { return int64_t(24); },
                             [w](int64_t row, int field) -> std::string {
                                 if (row < 1 || row > 24)
                                     return {};
                                 const size_t h = size_t(row - 1);
                                 switch (field) {
                                 case 1: return std::to_string(row);
                                 case 2: return Komma2(w.ANZRWG[h]);
                                 case 3: return Komma2(w.EBA_IDX[h]);
                                 case 4: return Komma2(w.BELA_STD[h]);
                                 case 5: return Komma2(w.BELA_SUM[h]);
                                 default: return {};
                                 }
                             }));
        // The height at opening is the cap applied in OnWindowEvent.
        openHeight_ = static_cast<int>(PropertyGet(0, Prop::Height).Int());
        return level;
    }

    // Wider up to 600 units, never taller than it opened.
    int OnWindowEvent() override
    {
        // When the window is resized, a width above 600 is set back to 600 and a height above the
        // opening height is set back to that height.
        if (EventCurrent() == EVENT_SIZED) {
            if (PropertyGet(0, Prop::Width).Int() > 600)
                PropertySet(0, Prop::Width, 600);
            if (PropertyGet(0, Prop::Height).Int() > openHeight_)
                PropertySet(0, Prop::Height, openHeight_);
        }
        return FwWindow::OnWindowEvent();
    }

private:
    EBA_RECHENWERTE werte_;
    int openHeight_ = 0;
};

class HinweisWindow : public FwWindow {
public:
    HinweisWindow() : FwWindow("EBAHinweis") {}

    int Setup() override
    {
        int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "EBAHinweis";
        d.title = "Hinweis zur EBA Einschätzung";
        d.icon = "~exclamation.ico";
        d.w = 330;
        d.h = 200;
        // A plain notice window with the same four paragraphs as the form's first page and one OK
        // button that also closes it as cancel.
        d.Add(Ctl::Image("~exclamation.ico").At(8, 8, 24, 24));
        d.Add(Ctl::Prompt("Bitte beachten Sie:").Font("Tahoma", 9, 700).At(40, 8, 280, 12));
        for (int i = 0; i < 4; ++i)
            d.Add(Ctl::Prompt(kHinweis[i]).At(40, 24 + 36 * i, 280, 32));
        d.Add(Ctl::Button("OK").Id(20).Name("?OK").Default().At(268, 176, 56, 16));
        CreateWindow(d);
        OpenWindow();
        SetCancelControl(20);
        return level;
    }
};

} // namespace

// Complete means every item that IsRatedItem accepts has a rating above 0. Item 6's answers of 3
// and 8 both count.
bool BelastungVollstaendig(const CBelastungseinschaetzung& record)
{
    for (int n = 1; n <= CBelastungseinschaetzung::kItems; ++n)
        if (CBelastungseinschaetzung::IsRatedItem(n) && record.Item(n) <= 0)
            return false;
    return true;
}

// The checks run in this order, and the first failing one decides the result. A result with empty
// texts means the entries pass. Only the seven low weekday bits count. The begin and end are
// compared as clipped texts, so equal texts fail too, and the focus then goes to the begin.
BelastungCheck CheckBelastungseinschaetzung(const CBelastungseinschaetzung& record, uint8_t wochentage,
                                            const std::string& beginText, const std::string& endText)
{
    BelastungCheck c;
    const bool rated = std::any_of(record.EINSCHAETZUNG.begin(), record.EINSCHAETZUNG.end(), [](int32_t v) { return v != 0; });
    const std::string begin = Clip(beginText), end = Clip(endText);
    if (!rated) {
        c = {"Bitte Belastungswerte eintragen", "Sie haben keine Belastungseinschätzung vorgenommen", BelastungCheck::NONE};
    } else if ((wochentage & 127) == 0) {
        c = {"Bitte Wochentage wählen", "Bitte geben Sie an, für welche(n) Tag(e) diese Belastungseinschätzung gilt.",
             BelastungCheck::MONDAY};
    } else if (begin.empty()) {
        c = {"Bitte Beginn der Tätigkeit angeben",
             "Bitte geben Sie an, um welche Uhrzeit diese Belastungseinschätzung beginnt (Beginn der Tätigkeit)",
             BelastungCheck::BEGINN};
    } else if (end.empty()) {
        c = {"Bitte Ende der Tätigkeit angeben",
             "Bitte geben Sie an, um welche Uhrzeit diese Belastungseinschätzung endet (Ende der Tätigkeit)",
             BelastungCheck::ENDE};
    } else if (!(begin < end)) {
        c = {"Anfang und Ende bitte in chronologischer Reihenfolge angeben",
             "Der Beginn der Tätigkeit muss vor dem Ende der Tätigkeit liegen. Eingaben über den Tageswechsel "
             "hinaus sind nicht erlaubt.",
             BelastungCheck::BEGINN};
    }
    return c;
}

// TMPBEL is read into a vector that the browse owns. Changes reach the file only through the
// browse's own writes.
int BrowseBelastungseinschaetzungen()
{
    // A file that cannot be read is not shown as empty: the first edit would overwrite it.
    CBelastungseinschaetzungen list;
    if (!Access::TMPBEL || list.ReadFromFile(*Access::TMPBEL, true) != 0) {
        ReadFailed(Access::TMPBEL ? Access::TMPBEL->GetName() : std::string());
        LastResponse = RESPONSE_CANCELLED;
        return RESPONSE_CANCELLED;
    }
    std::vector<CBelastungseinschaetzung> items;
    // The collection's Get counts from 1.
    for (size_t i = 1; i <= list.Count(); ++i)
        items.push_back(*list.Get(i));
    BrowseWindow w(std::move(items));
    const int answer = w.RunWindow();
    LastResponse = static_cast<uint8_t>(answer);
    return answer;
}

// The window's mode comes from PendingRequest, which the caller must set first. A view is reported
// as cancelled whatever the window returned.
int UpdateBelastungseinschaetzung(CBelastungseinschaetzung& record)
{
    const uint8_t request = PendingRequest;
    BelastungFormWindow w(record, request);
    int answer = w.RunWindow();
    if (request == REQUEST_VIEW)
        answer = RESPONSE_CANCELLED;
    LastResponse = static_cast<uint8_t>(answer);
    return answer;
}

int UpdateEBAEinstellungen()
{
    KonstantenWindow w;
    const int answer = w.RunWindow();
    LastResponse = static_cast<uint8_t>(answer);
    return answer;
}

// Opens the EBA file and makes sure it has a record, inserting one with every constant 0 if it is
// empty. It then loads the first record into the buffer that the form reads and writes. Every
// return after a successful Open closes the file again.
int BearbeiteEBAKonstanten()
{
    FwFileManager* access = Access::EBA;
    if (!access || access->Open() != 0)
        return RESPONSE_CANCELLED;
    if (FileRecords(EBA) == 0) {
        // No record yet: one with every constant 0.
        EBA.Clear();
        if (access->Insert() != 0) {
            access->Close();
            return RESPONSE_CANCELLED;
        }
    }
    // Positions the file at its start, so that Next loads the first record.
    FileSet(EBA);
    if (access->Next() != 0) {
        access->Close();
        return RESPONSE_CANCELLED;
    }
    // The constants form is opened as a change on the loaded record.
    PendingRequest = REQUEST_CHANGE;
    const int answer = UpdateEBAEinstellungen();
    access->Close();
    return answer;
}

void ViewEbaDaten(const EBA_RECHENWERTE& werte)
{
    RechenwerteWindow w(werte);
    w.RunWindow();
}

void EBAHinweis()
{
    HinweisWindow w;
    w.RunWindow();
}

// Returns a procedure that saves TMPBEL's content before the browse. Edit and Import write TMPBEL
// during the browse, so a browse that does not end with OK gets the saved content written back.
std::function<int()> BelastungsdateiBearbeiten()
{
    return [] {
        CBelastungseinschaetzungen before;
        if (!Access::TMPBEL || before.ReadFromFile(*Access::TMPBEL, true) != 0) {
            ReadFailed(Access::TMPBEL ? Access::TMPBEL->GetName() : std::string());
            LastResponse = RESPONSE_CANCELLED;
            return int(RESPONSE_CANCELLED);
        }
        PendingRequest = REQUEST_CHANGE;
        const int answer = BrowseBelastungseinschaetzungen();
        if (answer != RESPONSE_COMPLETED && before.WriteToFile(*Access::TMPBEL) != 0)
            WriteFailed(Access::TMPBEL->GetName());
        return answer;
    };
}

void InstallBelastungDialoge()
{
    // A browse started through the collection always opens in change mode, so inserting, changing
    // and deleting are allowed.
    CBelastungseinschaetzungen::SetBrowseProcedure([] {
        PendingRequest = REQUEST_CHANGE;
        return BrowseBelastungseinschaetzungen();
    });
    SetEbaHinweisProcedure([] { EBAHinweis(); });
    SetEbaRechenwerteProcedure([](const EBA_RECHENWERTE& w) { ViewEbaDaten(w); });
}
