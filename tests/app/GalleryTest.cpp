// The gallery: every window and dialog of the program, opened offscreen on sample data by the real
// renderer, one PNG each in the build folder's "gallery" directory, so that the whole program can
// be looked at in a minute. Run it alone with
//     build/test/tests/app_tests --gtest_filter='Gallery*'
// A new window is one more line in kSheets: a name for its picture and the call that opens it on
// the program's thread (it sets up what it needs; the run is unwound after the picture).
#include "app/Program.h"
#include "app/WindowPictures.h"
#include "assessment/strain/BelastungDialoge.h"
#include "assessment/definitions/DefinitionsDialog.h"
#include "assessment/definitions/Definitionspool.h"
#include "assessment/strain/Belastungseinschaetzung.h"
#include "assessment/strain/Belastungseinschaetzungen.h"
#include "assessment/costs/KostenDialog.h"
#include "assessment/criteria/KriterienBelastung.h"
#include "assessment/shifttypes/SchichttypDialoge.h"
#include "assessment/definitions/VorgabenDialoge.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "core/project/KommentarManager.h"
#include "core/frame/MessageDialog.h"
#include "core/project/ProjektDialogs.h"
#include "core/project/Projektmanager.h"
#include "core/project/ProjektmanagerWindow.h"
#include "core/frame/Startup.h"
#include "generation/AZPOptimizer.h"
#include "generation/AZWizard.h"
#include "generation/ProgressWindow.h"
#include "generation/SBPGenerator.h"
#include "generation/SBWizard.h"
#include "platform/fw/FwFileManager.h"
#include "platform/qt/Renderer.h"
#include "platform/qt/WindowView.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Date.h"
#include "platform/values/Locale.h"
#include "plans/AKBEintrag.h"
#include "plans/AZPData.h"
#include "plans/FlexAZ.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"
#include "worksheets/editors/AKBEintragDialog.h"
#include "worksheets/Arbeitsblatt.h"
#include "worksheets/flex/FlexzeitDialog.h"
#include "worksheets/Legende.h"

#include "CutTextSupport.h"
#include "PictureRunSupport.h"
#include "SampleWorksheets.h"

#include <QAbstractButton>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace apptest;

namespace {

// Sample data the windows show.
CBelastungseinschaetzung Assessment(const std::string& name, uint8_t days, int fromHour, int toHour, uint32_t sysid)
{
    // The hours become minutes from midnight in TERMIN. For example, fromHour 6 and toHour 14 give
    // {360, 840}, and 22 to 24 gives {1320, 1440}. The caller's sysid is stored unchanged, so each
    // sample in a list can carry its own id.
    CBelastungseinschaetzung a;
    a.TAETIGKEIT = name;
    a.WOCHENTAGE = days;
    a.TERMIN = {static_cast<uint32_t>(fromHour * 60), static_cast<uint32_t>(toHour * 60)};
    a.SYSID = sysid;
    // Items 1 to 18 are tried, and only those IsRatedItem accepts get a value. 1 + n % 4 cycles
    // through 1 to 4: item 5 gets 2 and item 8 gets 1, so a picture shows several different
    // ratings side by side.
    for (int n = 1; n <= 18; ++n)
        if (CBelastungseinschaetzung::IsRatedItem(n))
            a.SetItem(n, 1 + n % 4);
    return a;
}

// The three samples go to the file behind Access::TMPBEL. The "belastung_liste" row calls this
// before BrowseBelastungseinschaetzungen, so the list dialog has entries to show.
void SampleAssessments()
{
    CBelastungseinschaetzungen list;
    list.Add(Assessment("Frühdienst Kasse", 31, 6, 14, 11));
    list.Add(Assessment("Spätdienst Lager", 31, 14, 22, 12));
    CBelastungseinschaetzung partial = Assessment("Nachtdienst Überwachung", 96, 22, 24, 13);
    // Item 1 is set back to 0 after Assessment rated it, so this entry differs from the other two
    // in one item while keeping the rest.
    partial.SetItem(1, 0);
    list.Add(partial);
    // The file is written only once, after all three Add calls, so it holds the whole list.
    list.WriteToFile(*Access::TMPBEL);
}


// The definitions dialog on one of its tabs: opened for a criterion on that tab.
void Definitionen(long kriterium, uint8_t mode = DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN)
{
    // Default records are loaded before the dialog opens. With kriterium 0 the
    // DEFINITIONS_KRITERIUM bit stays off and the mode alone decides what is shown, as in
    // Definitionen(0, DEFINITIONS_SCHICHTEN). Any other kriterium adds that bit and passes the
    // criterion along.
    UseDefaultRecords();
    UpdateDefinitionsmanager(kriterium ? mode | DEFINITIONS_KRITERIUM : mode, kriterium, nullptr);
}

// One row of the gallery. name is also the test's name and the PNG's file name. open is run by the
// renderer, and the three optional fields are applied after the window has settled: first forward,
// then tab.
struct Sheet {
    const char* name;
    // Runs on the program's thread, so it may call the program's dialogs directly.
    std::function<void()> open;   // on the program's thread
    const char* title = nullptr;  // the window to picture; nullptr: the newest one
    const char* tab = nullptr;    // a tab to choose first, as the user would
    int forward = 0;              // times "weiter >>" is clicked first (a wizard's later pages)
};

// A generation wizard with a definitions pool of the defaults behind its button.
void SBWizardSample()
{
    UseDefaultRecords();
    // generator and pool are locals, so they exist only until SBWizard returns. The wizard works
    // on them by reference and pointer for the whole picture.
    CSBPGenerator generator;
    generator.GroupStrength(2);
    CDefinitionspool pool;
    SBWizard(generator, &pool);
}

void AZWizardSample(uint8_t mode)
{
    UseDefaultRecords();
    // mode is passed through unchanged; kSheets uses AZWIZARD_GENERATE for the four generation
    // pages and AZWIZARD_OPTIMIZE for the optimizing picture.
    CAZPOptimizer optimizer;
    CDefinitionspool pool;
    AZWizard(optimizer, 6, &pool, mode, 240.0);
}

// A progress window as a generator shows it in the middle of its work; it runs until the run is
// unwound.
void Progress(ProgressLayout layout)
{
    UseScratchProgramFiles();
    // The window is built from layout. Only ShiftDemand gets a message line and only Optimizer
    // gets the four info lines below, so each layout is pictured with the lines it uses.
    CProgressWindow w(layout);
    long done = 40;
    // done is a local of this function. That is enough because RunLoop keeps the function from
    // returning while the picture is taken.
    w.Create(UseVar(done));
    // With the range 0 to 100, done = 40 matches the "40 % fertiggestellt." text set below, so bar
    // and text agree in the picture.
    w.SetRange(0, 100);
    if (layout == ProgressLayout::ShiftDemand)
        w.SetText(w.MessageControl(), "Nach Zielfunktion Nr. 1 optimieren ...");
    w.SetText(w.PercentControl(), "40 % fertiggestellt.");
    // The search's lines at their widest.
    if (layout == ProgressLayout::Optimizer) {
        w.SetText(w.InfoControl(1), "Verbesserungen: 123456");
        w.SetText(w.InfoControl(2), "bei Iteration Nr: 1234567");
        w.SetText(w.InfoControl(3), "aktuelle Plangüte: 12345678,1234");
        w.SetText(w.InfoControl(4), "aktuelle Iteration: 1234567");
    }
    w.ShowMaxTime(60001);
    w.Open();
    w.ShowProgress();
    // The predicate always returns true, so the loop's end is left to the unwinding of the run.
    w.RunLoop([] { return true; });
}

// Each row becomes one test case through INSTANTIATE_TEST_SUITE_P below. Its name must be unique
// and use only letters, digits and underscores, because it becomes the gtest name.
const Sheet kSheets[] = {
    {"flex_arbeitsblatt", [] { SampleFlexWorksheet(); }, "Flex-Arbeitszeitblatt"},
    {"flex_eintrag", [] { UseScratchProgramFiles(); CFlexAZ plan; CFlexSchicht e = FlexEntry(2, 7 * 60, 15 * 60 + 30, 11 * 60, 30);
                          e.PAUSEN[1] = {420, 15, 1}; UpdateFlexzeit(plan, e); }},
    {"arbeitsblatt", [] { SampleWorksheet(); }, "Arbeitszeitblatt"},
    {"tabellen_inspektor", [] { SampleWorksheet(); }, "Tabellen-Inspektor"},
    {"tabellen_inspektor_akb", [] { SampleWorksheet(); }, "Tabellen-Inspektor", "AKB"},
    // Four weeks of a large shift demand: thousands of hours per shift and week.
    {"tabellen_inspektor_sbp", [] { SampleWorksheet([](CArbeitsblatt& sheet, const uint32_t* ids) {
                                        // Four weeks with a group strength of 12 make the large
                                        // numbers this row is for.
                                        sheet.SetBezugsrahmen(4, false);
                                        sheet.SetSchichtgruppenstaerke(12, false);
                                        // Days 1 to 28 cycle through the three ids via d % 3: day
                                        // 3 adds to ids[0] and day 10 to ids[1]. Days 1 to 7 add 6
                                        // each, and later days add 1 each.
                                        for (uint32_t d = 1; d <= 28; ++d)
                                            sheet.GetSBP().AddCount(d, ids[d % 3], d < 8 ? 6 : 1);
                                    }); }, "Tabellen-Inspektor", "SBP"},
    // With an evaluation the working-time plan shows its weekly columns.
    {"arbeitsblatt_bewertet", [] { SampleWorksheet().ShowBewertungInspektor(); }, "Arbeitszeitblatt"},
    {"oeko_inspektor", [] { SampleWorksheet().ShowOekoInspektor(); }, "Ökonomie-Inspektor"},
    {"bewertungs_inspektor", [] { SampleWorksheet().ShowBewertungInspektor(); }, "Bewertungs-Inspektor"},
    {"gesamtbewertung", [] { SampleWorksheet().ShowGesamtbewertung(); }, "Gesamtbewertung AZP"},
    {"legende", [] { UseScratchProgramFiles(); Legende(); }, "Legende"},
    {"willkommen", [] { ProgramMain(); }, "Willkommen bei Varn-4"},
    {"projektinformationen", [] { UseScratchProgramFiles(); GlobalProjektmanager.Projekt().New(ARBEITSBLATT_AZ);
                                   // The project is created with New first, so GetProjektInfo has
                                   // a project to edit.
                                   GlobalProjektmanager.Projekt().GetProjektInfo().Edit(); }},
    {"notiz", [] { UseScratchProgramFiles(); KommentarInfo n; n.KOMMENTAR = "Übergabe um 13:45 im Büro.";
                   n.BEZEICHNUNGARBEITSPLATZ = "Pforte Süd"; n.TAETIGKEITEN[0] = "Empfang";
                   UpdateKommentar(n); }},
    {"arbeitsblatt_typ", [] { UseScratchProgramFiles(); SelectArbeitsblattTyp(); }},
    {"kosten", [] { UseScratchProgramFiles(); PendingRequest = 2; TMPKOST.Clear(); TMPKOST.SetReal("STUNDENLOHN", 20.5);
                    UpdateKosten(); }},
    {"lohnrechner", [] { UseScratchProgramFiles(); double lohn = 20.5; Lohnrechner(lohn); }},
    {"belastung_liste", [] { UseScratchProgramFiles(); SampleAssessments(); PendingRequest = 2; BrowseBelastungseinschaetzungen(); }},
    {"belastung_formular", [] { UseScratchProgramFiles(); PendingRequest = 2;
                                CBelastungseinschaetzung a = Assessment("Frühdienst Kasse", 31, 6, 14, 11);
                                UpdateBelastungseinschaetzung(a); }},
    {"belastung_skala", [] { UseScratchProgramFiles(); PendingRequest = 2;
                             CBelastungseinschaetzung a = Assessment("Frühdienst Kasse", 31, 6, 14, 11);
                             // The same call as "belastung_formular", but with no title, so the
                             // newest window is used, and the "Mentale Belastung" tab is chosen
                             // before the picture is taken.
                             UpdateBelastungseinschaetzung(a); }, nullptr, "Mentale Belastung"},
    {"belastung_loeschen", [] { UseScratchProgramFiles(); PendingRequest = 3;
                                CBelastungseinschaetzung a = Assessment("Spätdienst Lager", 31, 14, 22, 12);
                                UpdateBelastungseinschaetzung(a); }},
    {"belastung_konstanten", [] { UseScratchProgramFiles(); BearbeiteEBAKonstanten(); }},
    {"belastung_rechenwerte", [] { UseScratchProgramFiles(); EBA_RECHENWERTE w;
                                   // The loop runs to ANZRWG.size(), so every slot is filled and
                                   // each gets distinct numbers. For example, h = 2 gives 5.5,
                                   // 2.5, 1.0 and 4.0.
                                   for (size_t h = 0; h < w.ANZRWG.size(); ++h) {
                                       w.ANZRWG[h] = 3.5 + double(h); w.EBA_IDX[h] = 1.25 * double(h);
                                       w.BELA_STD[h] = 0.5 * double(h); w.BELA_SUM[h] = 2.0 * double(h);
                                   }
                                   ViewEbaDaten(w); }},
    {"projektmanager", [] { UseScratchProgramFiles(); GlobalProjektmanager.Projekt().New(ARBEITSBLATT_AZ);
                            // An Arbeitsblatt is added after New, so the project manager has a
                            // sheet to list.
                            GlobalProjektmanager.Projekt().AddArbeitsblatt(ARBEITSBLATT_AZ);
                            Projektmanager(""); }, "Projektmanager"},
    {"belastung_hinweis", [] { UseScratchProgramFiles(); EBAHinweis(); }},
    {"schichttypen", [] { UseScratchProgramFiles(); InstallSchichttypDialoge(); CSchichttypen types; CSchicht s;
                          s.Clear(); s.BEZEICHNUNG = "Frühdienst"; s.KURZBEZEICHNUNG = "F";
                          // TERMIN is in minutes: 6 * 60 = 360 to 14 * 60 = 840.
                          s.TERMIN = {6 * 60, 14 * 60}; types.AddSchicht(s, false); types.Edit(); }},
    {"schichttyp", [] { UseScratchProgramFiles(); InstallSchichttypDialoge(); CSchichttypen types; CSchicht s;
                        s.Clear(); s.BEZEICHNUNG = "Spätdienst"; s.KURZBEZEICHNUNG = "S";
                        s.TERMIN = {14 * 60, 22 * 60}; types.EditSchicht(s); }},
    {"definitionspool_arbeitszeit", [] { Definitionen(0); }},
    {"definitionspool_ruhezeit", [] { Definitionen(2); }},
    {"definitionspool_wochenende", [] { Definitionen(17); }},
    {"definitionspool_nachtschlaf", [] { Definitionen(11); }},
    {"definitionspool_freizeit", [] { Definitionen(13); }},
    {"definitionspool_schichten", [] { Definitionen(6); }},
    {"definitionspool_belastung", [] { Definitionen(19); }},
    {"definitionspool_oekonomie", [] { Definitionen(21); }},
    {"definitionspool_schichtbedarf", [] { Definitionen(0, DEFINITIONS_SCHICHTEN); }},
    {"definitionspool_grenzwerte", [] { Definitionen(0, DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN | DEFINITIONS_GRENZWERTE); }},
    {"definitionspool_kriterienvorgaben", [] { Definitionen(0, DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN | 0x80); }},
    {"vorgaben", [] { UseDefaultRecords(); UpdateVorgaben(); }},
    {"warntexte", [] { UseDefaultRecords(); PendingRequest = 2; UpdateWarntexte(); }},
    {"warntext", [] { UseDefaultRecords(); PendingRequest = 2; EventPost(EVENT_ACCEPTED, 4); UpdateWarntexte(); }, "Warnungstext"},
    {"meldung", [] { UseScratchProgramFiles(); MessageRequest m; m.caption = "Planungsprojekt schließen";
                     m.text = "Sollen die Änderungen am Planungsprojekt gespeichert werden?";
                     // The three button bits are OR-ed, so the question shows three buttons.
                     m.icon = MessageIcon::Question; m.buttonBits = BUTTON_YES | BUTTON_NO | BUTTON_CANCEL;
                     MessageShow(m); }},
    {"schichtbedarf_assistent_1", SBWizardSample, "Schichtbedarfsplan generieren"},
    {"schichtbedarf_assistent_2", SBWizardSample, "Schichtbedarfsplan generieren", nullptr, 1},
    {"schichtbedarf_assistent_3", SBWizardSample, "Schichtbedarfsplan generieren", nullptr, 2},
    {"schichtbedarf_assistent_4", SBWizardSample, "Schichtbedarfsplan generieren", nullptr, 3},
    {"schichtbedarf_assistent_5", SBWizardSample, "Schichtbedarfsplan generieren", nullptr, 4},
    {"arbeitszeitplan_assistent_1", [] { AZWizardSample(AZWIZARD_GENERATE); }, "Arbeitszeitplan generieren"},
    {"arbeitszeitplan_assistent_2", [] { AZWizardSample(AZWIZARD_GENERATE); }, "Arbeitszeitplan generieren", nullptr, 1},
    {"arbeitszeitplan_assistent_3", [] { AZWizardSample(AZWIZARD_GENERATE); }, "Arbeitszeitplan generieren", nullptr, 2},
    {"arbeitszeitplan_assistent_4", [] { AZWizardSample(AZWIZARD_GENERATE); }, "Arbeitszeitplan generieren", nullptr, 3},
    {"arbeitszeitplan_optimieren", [] { AZWizardSample(AZWIZARD_OPTIMIZE); }, "Arbeitszeitplan generieren"},
    {"fortschritt_arbeitszeitplan", [] { Progress(ProgressLayout::Optimizer); }, "Berechnung läuft..."},
    {"fortschritt_schichtbedarf", [] { Progress(ProgressLayout::ShiftDemand); }, "Berechnung läuft..."},
    {"arbeitskraeftebedarf_eintrag", [] { UseScratchProgramFiles(); CAKBEintrag span; span.TERMIN = {2 * 1440 + 6 * 60, 2 * 1440 + 14 * 60};
                                         // TERMIN is {3240, 3720}: 480 minutes apart, the same
                                         // span as 6 * 60 to 14 * 60 moved by 2 * 1440. weeks and
                                         // continuous are locals so they can be passed to
                                         // UpdateAKBEintrag.
                                         span.ANZAHL = 3; int32_t weeks = 2; uint8_t continuous = 0;
                                         UpdateAKBEintrag(span, weeks, continuous); }},
    {"drucken_nicht_moeglich", [] { UseScratchProgramFiles(); MessageRequest m; m.caption = "Drucken nicht möglich";
                                    m.text = "Der Arbeitszeitplan konnte nicht gedruckt werden:||Kein Drucker eingerichtet.||"
                                             "Sie können ihn stattdessen als PDF-Datei speichern.";
                                    m.icon = MessageIcon::Exclamation; m.buttonTexts = "Als &PDF speichern|&Abbrechen";
                                    MessageShow(m); }},
    {"meldung_ohne_symbol", [] { UseScratchProgramFiles(); MessageRequest m; m.caption = "Hinweis";
                                 // No icon is set, so the message keeps whatever icon a
                                 // MessageRequest starts with.
                                 m.text = "Das Planungsprojekt wurde gespeichert."; MessageShow(m); }},
};

// gtest uses this overload to print a Sheet parameter in its messages, so a failure names the
// sheet instead of dumping its bytes.
void PrintTo(const Sheet& sheet, std::ostream* out) { *out << sheet.name; }

class Gallery : public PictureRun, public ::testing::WithParamInterface<Sheet> {};

TEST_P(Gallery, Picture)
{
    const Sheet& sheet = GetParam();
    // Each case starts a fresh renderer and runs only its own row's open call on it.
    renderer = std::make_unique<Renderer>();
    renderer->Start(sheet.open);
    // A worksheet starts its window and its table inspector, each on a thread of its own: on a busy
    // machine with the sanitizers that takes several seconds.
    const int window = SettledWindow(*renderer, sheet.title, apptest::kScreenWaitMs);
    ASSERT_NE(window, 0) << sheet.name << ": no window";
    // window() climbs to the top-level widget, so the picture holds the whole dialog and not just
    // the inner view.
    QWidget* top = renderer->WindowWidget(window)->window();
    for (int n = 0; n < sheet.forward; ++n) {
        QAbstractButton* next = nullptr;
        // Only a visible "weiter >>" counts, and when several match the last one found is clicked.
        for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("weiter >>"))
                next = b;
        // The message counts pages from 1. For example, forward = 3 on a wizard with two further
        // pages fails on the third pass with "page 3".
        ASSERT_NE(next, nullptr) << "page " << n + 1;
        next->click();
        // Each click is settled before the next search, so the next page's button is the one
        // found.
        ASSERT_TRUE(renderer->Settle());
    }
    if (sheet.tab) {
        bool chosen = false;
        // chosen stops the inner loop, so only the first matching tab across all tab widgets is
        // clicked.
        for (QTabWidget* tabs : top->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count() && !chosen; ++i)
                if (tabs->tabText(i) == QString::fromUtf8(sheet.tab)) {
                    // The tab bar's click signal is emitted directly, as a user's click on the tab
                    // would emit it.
                    emit tabs->tabBarClicked(i);
                    chosen = true;
                }
        ASSERT_TRUE(chosen) << sheet.tab;
        // The settle lets the chosen tab finish drawing before grab() takes the picture.
        ASSERT_TRUE(renderer->Settle());
    }
    const QString folder = QString::fromStdString(
        (std::filesystem::path(VARN_TEST_INSTALL_DIR).parent_path() / "gallery").string());
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/") + QString::fromLatin1(sheet.name) + QStringLiteral(".png");
    // grab() renders the widget into a pixmap without a screen. A failed save stops the case and
    // names the file.
    ASSERT_TRUE(top->grab().save(file)) << file.toStdString();
    // Every text of the window is whole.
    EXPECT_EQ(CutTexts(top), std::vector<std::string>{}) << sheet.name;
}

// The name generator turns each row's name into the test's name, for example
// Windows/Gallery.Picture/flex_arbeitsblatt, so one picture can be run on its own with a filter.
INSTANTIATE_TEST_SUITE_P(Windows, Gallery, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& info) { return std::string(info.param.name); });

} // namespace
