// Every dialog with fields, typed into as a planner types (offscreen, real keys to the focused
// window, clicks and the wheel to the top-level window): a value typed and left with Tab, with
// Return (the default button) or with a click on another field shows as the program took it at
// once, and is there when the dialog is confirmed and opened again; a spin box stepped up and down
// with the arrow keys or the wheel shows and keeps the value it came to. A text the field cannot
// read, left with Tab or a click, brings a German message once, stays in the field selected for
// correcting and is not stored; "Abbrechen" over such a text closes the dialog with one click and
// no word. Each dialog runs on the program's thread in a loop, as its caller opens it again with
// what the last run kept. A wizard's pages are walked with its buttons, Return there goes on to
// the next page, and its button on the last page confirms; a form opened from a list is opened
// with the list's button each time. A dialog added later is one more line in kDialogs. Beside the
// table: the time profiles' limit check, the break length typed as hours and minutes, the break
// steps left empty, a text field that takes no more than it can hold, and the wage calculator.
#include "assessment/costs/Kosten.h"
#include "assessment/costs/KostenDialog.h"
#include "assessment/definitions/DefinitionsDialog.h"
#include "assessment/definitions/KriteriumZeile.h"
#include "assessment/definitions/VorgabenDialoge.h"
#include "assessment/shifttypes/SchichttypDialoge.h"
#include "assessment/strain/BelastungDialoge.h"
#include "assessment/strain/Belastungseinschaetzung.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "core/frame/IniFile.h"
#include "core/project/KommentarManager.h"
#include "core/project/ProjektDialogs.h"
#include "core/project/ProjektInfo.h"
#include "generation/AZPOptimizer.h"
#include "generation/AZWizard.h"
#include "generation/SBPGenerator.h"
#include "generation/SBWizard.h"
#include "core/project/Projektmanager.h"
#include "platform/qt/Renderer.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "plans/AKBEintrag.h"
#include "plans/FlexAZ.h"
#include "plans/Schichttypen.h"
#include "worksheets/Arbeitsblatt.h"
#include "worksheets/ArbeitsblattDialogs.h"
#include "worksheets/editors/AKBEintragDialog.h"
#include "worksheets/flex/FlexzeitDialog.h"

#include "PictureRunSupport.h"
#include "SampleWorksheets.h"
#include "TopWindowInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace apptest;

namespace {

struct Field {
    const char* tab;        // the tab it lies on (nullptr: the first)
    const char* name;       // the control's name in the window
    const char* first;      // two valid values, typed in turn
    const char* second;
    const char* invalid;    // a text its picture cannot read (nullptr: a text field reads anything)
    const char* firstShown = nullptr;    // how they show again (nullptr: as typed)
    const char* secondShown = nullptr;
    // What the program keeps of the field once the dialog closed, read on the program's side
    // (nullptr: the field as it shows when the dialog opens again).
    std::string (*kept)() = nullptr;
    // A spin box is stepped by this, then back (a step back after one was lost once): the way that
    // stays inside the limits the dialog warns about.
    int step = 1;
};

struct DialogCase {
    const char* name;
    const char* title;
    std::function<void()> loop;          // on the program's thread: opens the dialog again and again
    std::vector<Field> fields;
    // A wizard: its pages are walked with "weiter >>", Return goes on to the next page, and this
    // button on its last page confirms it.
    const char* wizardOk = nullptr;
    // A form opened from a list window: the list's button that opens it each time.
    const char* opener = nullptr;
};

CArbeitsblatt& NewWorksheet()
{
    UseDefaultRecords();
    InstallDefinitionsDialog();
    GlobalProjektmanager.Projekt().New(ARBEITSBLATT_AZ);
    return *static_cast<CArbeitsblatt*>(GlobalProjektmanager.Projekt().GetArbeitsblatt(1));
}

// The working-time plan wizard's optimizer: the group count it was given is what the wizard keeps.
CAZPOptimizer* gOptimizer = nullptr;

std::string OptimizerGroups()
{
    return gOptimizer ? std::to_string(gOptimizer->GroupCount(0, true)) : "?";
}

// The settings file the wizards keep their values in, as the program sets it up (the program's
// shut-down at the end of the run closes it).
void UseSettingsFile()
{
    GlobalIni.Setup((std::filesystem::current_path() / "varn4.ini").string());
}

const DialogCase kDialogs[] = {
    {"Projektinfo", "Projektinformationen - allgemein",
     [] {
         UseScratchProgramFiles();
         GlobalProjektmanager.Projekt().New(ARBEITSBLATT_AZ);
         for (;;)
             GlobalProjektmanager.Projekt().GetProjektInfo().Edit();
     },
     {{nullptr, "?BEZEICHNUNG", "Werk Süd", "Lager Nord", nullptr}}},
    {"Notiz", "Notiz bearbeiten",
     [] {
         UseScratchProgramFiles();
         KommentarInfo notes;
         for (;;)
             UpdateKommentar(notes);
     },
     {{nullptr, "?Arbeitsplatz", "Pforte Süd", "Empfang", nullptr},
      {nullptr, "?Arbeitsplaetze", "12", "7", "zwölf"},
      {nullptr, "?Schichtzeit", "08:30", "24:30", "8 Uhr", nullptr, "00:30"},
      {nullptr, "?Aenderung", "03.02.2025", "14.11.2024", "31.02.2025"},
      {"Notizen", "?Kommentar", "Übergabe im Büro", "Schlüssel beim Pförtner", nullptr}}},
    {"Schichttyp", "Schichttyp bearbeiten",
     [] {
         UseScratchProgramFiles();
         InstallSchichttypDialoge();
         CSchichttypen types;
         CSchicht shift;
         shift.Clear();
         shift.BEZEICHNUNG = "Frühdienst";
         shift.KURZBEZEICHNUNG = "F";
         shift.TERMIN = {6 * 60, 14 * 60};
         shift.PAUSEN[0] = {240, 30, 0};
         types.AddSchicht(shift, false);
         for (;;)
             types.EditSchicht(shift);
     },
     {{nullptr, "?TMPSCHICHT:BEZEICHNUNG", "Tagdienst", "Spätdienst", nullptr},
      {nullptr, "?BEGINN", "07:00", "05:30", "7 Uhr"},
      {nullptr, "?PAUSELAGE_1", "10:15", "11:00", "ab"},
      // A length of time in minutes also reads as hours and minutes.
      {nullptr, "?PAUSEDAUER_1", "00:45", "40", "halb", "45 min", "40 min"}}},
    {"Definitionspool", "Definitionspool",
     [] {
         CArbeitsblatt& sheet = NewWorksheet();
         for (;;)
             sheet.GetDefinitionspool().EditFromWorksheet();
     },
     {{"Arbeitszeit", "?KONTAZ_MIN", "2", "3", nullptr},
      {"Arbeitszeit", "?KONTAZ_MAX", "6", "5", nullptr, nullptr, nullptr, nullptr, -1},
      {"Arbeitszeit", "?WAZ", "38,00", "40,00", "viel"},
      {"Ruhezeit", "?RZ_DAUER_OHNE_AUSGLEICH", "12:00", "11:30", "elf"},
      {"Nachtschlaf", "?NS_DAUER_MIN_P1", "07:00", "07:30", "lang"},
      {"Freizeit", "?SZ_ANFANGSZEIT_MIN_P1", "17:00", "16:30", "früh"}}},
    {"Kriterienvorgaben", "Definitionspool",
     [] {
         UseDefaultRecords();
         for (;;)
             UpdateDefinitionsmanager(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN | DEFINITIONS_KRITERIENVORGABEN, 0, nullptr);
     },
     {{"Arbeitszeit", "?KR10_BEZEICHNUNG", "Arbeitszeit je Tag", "Tägliche Arbeitszeit", nullptr}}},
    {"Belastungseinschaetzung", "Belastungseinschätzung bearbeiten",
     [] {
         UseScratchProgramFiles();
         CBelastungseinschaetzung a;
         a.TAETIGKEIT = "Kasse";
         a.WOCHENTAGE = 31;
         a.TERMIN = {6 * 60, 14 * 60};
         for (int n = 1; n <= 18; ++n)
             if (CBelastungseinschaetzung::IsRatedItem(n))
                 a.SetItem(n, 2);
         for (;;) {
             PendingRequest = 2;
             UpdateBelastungseinschaetzung(a);
         }
     },
     {{nullptr, "?Bezeichnung", "Lager", "Versand", nullptr}}},
    {"Arbeitskraeftebedarf", "Arbeitskräftebedarf",
     [] {
         UseScratchProgramFiles();
         CAKBEintrag span;
         span.TERMIN = {6 * 60, 14 * 60};
         span.ANZAHL = 3;
         int32_t weeks = 2;
         uint8_t continuous = 0;
         for (;;)
             UpdateAKBEintrag(span, weeks, continuous);
     },
     {{nullptr, "?ANZAHL", "5", "4", "fünf"}}},
    {"Flexzeit", "Arbeitszeiten-Eintrag bearbeiten",
     [] {
         UseScratchProgramFiles();
         CFlexAZ plan;
         CFlexSchicht entry = FlexEntry(2, 7 * 60, 15 * 60);
         for (;;)
             UpdateFlexzeit(plan, entry);
     },
     {{nullptr, "?BEGINN", "06:00", "06:30", "sechs"},
      {nullptr, "?TMPFLEX:DATUM", "10.01.2024", "11.01.2024", "41.01.2024"}}},
    {"Bezugsrahmen", "Bezugsrahmen ändern",
     [] {
         UseScratchProgramFiles();
         int32_t weeks = 2;
         for (;;)
             UpdateBezugsrahmen(weeks);
     },
     {{nullptr, "?BEZUGSRAHMEN", "4", "3", nullptr}}},
    {"Kosten", "Einstellungen: Grundvergütung, Zuschläge, Zulagen, Dienste",
     [] {
         UseScratchProgramFiles();
         InstallKostenDialog();
         CKosten costs;
         costs.KOSTEN.SetReal("STUNDENLOHN", 20);
         for (;;)
             costs.Edit();
     },
     {{"Grundvergütung", "?STUNDENLOHN", "18,50", "21,75", "viel"},
      {"Zuschläge (1)", "?TZ1BEZEICHNUNG", "Nachtzuschlag", "Spätzuschlag", nullptr},
      {"Zuschläge (1)", "?TZ1VON", "20:00", "22:30", "acht"},
      {"Zuschläge (2)", "?UEBZ1VON", "40,00", "42,50", "viel"},
      {"Zulagen", "?LZPROZENT", "12", "15", "zwölf", "12%", "15%"}}},
    {"SchichtbedarfsplanAssistent", "Schichtbedarfsplan generieren",
     [] {
         UseScratchProgramFiles();
         UseSettingsFile();
         CSBPGenerator generator;
         generator.GroupStrength(3);
         for (;;)
             SBWizard(generator, nullptr);
     },
     {{"Schichtgruppenstärke", "?SCHICHTGRUPPENSTAERKE", "5", "12", nullptr},
      {"Berechnungsdauer", "?TIMEOUT", "00:20", "01:30", "lang"}},
     "Schichtbedarfsplan generieren"},
    {"ArbeitszeitplanAssistent", "Arbeitszeitplan generieren",
     [] {
         UseScratchProgramFiles();
         UseSettingsFile();
         CAZPOptimizer optimizer;
         gOptimizer = &optimizer;
         for (;;)
             AZWizard(optimizer, 6, nullptr, AZWIZARD_GENERATE, 240.0);
     },
     // The group count starts at the smallest each time: the optimizer keeps it; the time limit
     // is kept by the wizard.
     {{"Schichtgruppen", "?ANZAHLGRUPPEN", "7", "9", nullptr, nullptr, nullptr, OptimizerGroups},
      {"Berechnungsdauer", "?TIMEOUT", "00:20", "01:30", "lang"}},
     "Arbeitszeitplan generieren"},
    {"Warntext", "Warnungstext",
     [] {
         UseDefaultRecords();
         for (;;)
             UpdateWarntexte();
     },
     {{nullptr, "?INHALT", "Die Ruhezeit ist zu kurz.", "Ruhezeit unterschritten", nullptr}},
     nullptr, "Ändern"},
};

void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

enum class Leave { Tab, Return, Click, Arrows, Wheel };

class Fields : public PictureRun {
protected:
    // Starts the loop and waits for its dialog.
    void Start(const std::function<void()>& loop, const char* title)
    {
        title_ = title;
        renderer = std::make_unique<Renderer>();
        renderer->Start(loop);
        ASSERT_TRUE(WaitOpen()) << title;
    }
    // The dialog open now (a new one after `before`), drawn and the active window.
    bool WaitOpen(int before = 0)
    {
        win_ = 0;
        bool opened = false;
        const bool open = ProcessUntil([&] {
            if (!renderer->Settle(100))
                return false;
            {
                Runtime::HostBaton b;
                for (int id : WindowList())
                    if (const WindowModel* m = WindowFind(id); m && m->state == WindowState::Open && id != before &&
                                                               PropertyGet(id, 0, Prop::Text, 0).Str() == title_)
                        win_ = id;
            }
            if (win_ == 0 && opener_ && !opened)
                opened = PressOpener();
            return win_ != 0;
        });
        if (!open || !renderer->WindowWidget(win_))
            return false;
        QWidget* top = renderer->WindowWidget(win_)->window();
        top->activateWindow();
        return ProcessUntil([&] { return QGuiApplication::focusWindow() == top->windowHandle(); });
    }
    // The list window's button that opens the form, pressed once it is there and enabled.
    bool PressOpener()
    {
        std::vector<int> open;
        {
            Runtime::HostBaton b;
            for (int id : WindowList())
                if (const WindowModel* m = WindowFind(id); m && m->state == WindowState::Open)
                    open.push_back(id);
        }
        for (int id : open)
            if (QWidget* w = renderer->WindowWidget(id); w && w->window()->isVisible())
                for (QAbstractButton* b : w->window()->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->isEnabled() && b->text().remove(QLatin1Char('&')) == QString::fromUtf8(opener_)) {
                        host_ = id;
                        ClickAt(b, b->rect().center());
                        return true;
                    }
        return false;
    }
    bool WaitClosed()
    {
        const int was = win_;
        return ProcessUntil([&] {
            renderer->Settle(100);
            Runtime::HostBaton b;
            const WindowModel* m = WindowFind(was);
            return !m || m->state != WindowState::Open;
        });
    }
    QWidget* Widget(const char* name)
    {
        int id = 0;
        {
            Runtime::HostBaton b;
            if (ControlModel* c = WindowFind(win_)->FindByName(name))
                id = c->id;
        }
        return id ? renderer->ControlWidget(win_, id) : nullptr;
    }
    static std::string Text(QWidget* w)
    {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text().toStdString();
        if (auto* s = qobject_cast<QSpinBox*>(w))
            return s->cleanText().toStdString();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            return t->toPlainText().toStdString();
        return "?";
    }
    void ChooseTab(const char* tab)
    {
        if (!tab)
            return;
        for (QTabWidget* sheet : renderer->WindowWidget(win_)->window()->findChildren<QTabWidget*>())
            for (int i = 0; i < sheet->count(); ++i)
                if (sheet->tabText(i).remove(QLatin1Char('&')) == QString::fromUtf8(tab)) {
                    if (wizardOk_) {
                        // A wizard's pages have no tabs to click: its buttons walk them.
                        for (int step = 0; step < 8 && sheet->currentIndex() != i; ++step) {
                            Press(sheet->currentIndex() < i ? "weiter >>" : "<< zurück");
                            ASSERT_TRUE(renderer->Settle());
                        }
                        ASSERT_EQ(sheet->currentIndex(), i) << tab;
                        return;
                    }
                    ClickAt(sheet->tabBar(), sheet->tabBar()->tabRect(i).center());
                    ASSERT_TRUE(renderer->Settle());
                    ASSERT_EQ(sheet->currentIndex(), i) << tab;
                    return;
                }
        FAIL() << "no tab " << tab;
    }
    // A picture of the window in the test folder's "screens", to look at.
    void Shot(QWidget* w, const QString& name)
    {
        const std::filesystem::path folder = previous / "screens";
        std::filesystem::create_directories(folder);
        w->window()->grab().save(QString::fromStdString((folder / (name.toStdString() + ".png")).string()));
    }
    // A key as the window system delivers it: to the window with the focus.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QWindow* w = QGuiApplication::focusWindow();
        ASSERT_NE(w, nullptr) << "no window has the focus";
        qt_handleKeyEvent(w, QEvent::KeyPress, key, mods, text);
        qt_handleKeyEvent(w, QEvent::KeyRelease, key, mods, text);
    }
    // Clicks into the field, selects what it shows and types the text key by key.
    void TypeInto(QWidget* field, const std::string& text)
    {
        ASSERT_NE(field, nullptr);
        const QPoint at = qobject_cast<QSpinBox*>(field) ? QPoint(6, field->height() / 2) : QPoint(field->width() / 2, field->height() / 2);
        ClickAt(field, at);
        ASSERT_TRUE(renderer->Settle());
        Key(Qt::Key_A, Qt::ControlModifier);
        for (QChar ch : QString::fromStdString(text))
            Key(ch.toUpper().unicode(), Qt::NoModifier, QString(ch));   // Latin-1 key codes are their letters
        ASSERT_TRUE(renderer->Settle());
    }
    // Another field of the window to click into.
    QWidget* Elsewhere(QWidget* field)
    {
        for (QWidget* w : renderer->WindowWidget(win_)->window()->findChildren<QWidget*>())
            if (w != field && !field->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
                (qobject_cast<QLineEdit*>(w) || qobject_cast<QSpinBox*>(w)) && !qobject_cast<QSpinBox*>(w->parentWidget()) &&
                !(qobject_cast<QLineEdit*>(w) && qobject_cast<QLineEdit*>(w)->isReadOnly()))
                return w;
        return nullptr;
    }
    QAbstractButton* Button(const char* text)
    {
        for (QAbstractButton* b : renderer->WindowWidget(win_)->window()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QString::fromUtf8(text))
                return b;
        return nullptr;
    }
    void Press(const char* text)
    {
        QAbstractButton* b = Button(text);
        ASSERT_NE(b, nullptr) << text;
        ClickAt(b, b->rect().center());
    }
    // The message shown now over the dialog (the program's message window, or a refused field's
    // message box), nullptr when none.
    QWidget* Message()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        Runtime::HostBaton b;
        for (int id : WindowList())
            if (const WindowModel* m = WindowFind(id); m && m->state == WindowState::Open && id != win_ && id != host_ &&
                                                       PropertyGet(id, 0, Prop::Text, 0).Str() != title_)
                if (QWidget* w = renderer->WindowWidget(id); w && w->window()->isVisible())
                    return w->window();
        return nullptr;
    }
    static std::string MessageText(QWidget* box)
    {
        if (auto* m = qobject_cast<QMessageBox*>(box))
            return m->text().toStdString();
        std::string text = box->windowTitle().toStdString();
        for (QLabel* l : box->findChildren<QLabel*>())
            text += " " + l->text().toStdString();
        return text;
    }
    // Waits for a message and closes it with its first button; its text.
    std::string AnswerMessage()
    {
        QWidget* box = nullptr;
        if (!ProcessUntil([&] { renderer->Settle(100); return (box = Message()) != nullptr; }))
            return {};
        const std::string text = MessageText(box);
        QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        if (!buttons.isEmpty())
            ClickAt(buttons.front(), buttons.front()->rect().center());
        renderer->Settle();
        return text;
    }
    // OK, or a wizard's button on its last page (walked to with "weiter >>").
    void Confirm()
    {
        if (!wizardOk_) {
            Press("OK");
            return;
        }
        for (int step = 0; step < 8 && !Button(wizardOk_); ++step) {
            Press("weiter >>");
            ASSERT_TRUE(renderer->Settle());
            ASSERT_EQ(Message(), nullptr) << MessageText(Message());
        }
        Press(wizardOk_);
    }
    // Types a valid value, leaves the field as said and confirms the dialog; it closes without a
    // word. Left with Tab or a click, the field shows `shown` at once (nullptr: not checked).
    void TypeAndConfirm(const Field& f, const char* value, Leave how, const char* shown = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(ChooseTab(f.tab));
        QWidget* field = Widget(f.name);
        ASSERT_NE(field, nullptr) << f.name;
        ASSERT_NO_FATAL_FAILURE(TypeInto(field, value));
        switch (how) {
        case Leave::Tab:
            Key(Qt::Key_Tab);
            ASSERT_TRUE(renderer->Settle());
            ASSERT_EQ(Message(), nullptr) << MessageText(Message());
            if (shown) {
                EXPECT_EQ(Text(field), shown) << "shown right after Tab";
            }
            ASSERT_NO_FATAL_FAILURE(Confirm());
            break;
        case Leave::Return:
            Key(Qt::Key_Return);
            if (wizardOk_) {
                ASSERT_TRUE(renderer->Settle());
                ASSERT_EQ(Message(), nullptr) << MessageText(Message());
                ASSERT_NO_FATAL_FAILURE(Confirm());
            }
            break;
        case Leave::Click:
            // Into another field, then OK; in a window with no other field the click on OK is it.
            if (QWidget* other = Elsewhere(field)) {
                ClickAt(other, QPoint(4, other->height() / 2));
                ASSERT_TRUE(renderer->Settle());
                ASSERT_EQ(Message(), nullptr) << MessageText(Message());
                if (shown) {
                    EXPECT_EQ(Text(field), shown) << "shown right after a click on another field";
                }
            }
            ASSERT_NO_FATAL_FAILURE(Confirm());
            break;
        default:
            FAIL() << "not a way to leave a typed field";
        }
        ASSERT_TRUE(renderer->Settle());
        ASSERT_EQ(Message(), nullptr) << MessageText(Message());
        ASSERT_TRUE(WaitClosed()) << "the dialog stayed open";
    }
    // A spin box stepped one way and back, with the arrow keys or the wheel, then left with Tab:
    // it shows each step and what it came to, and the dialog confirmed keeps that. The value it
    // came to.
    std::string StepAndConfirm(const Field& f, Leave how)
    {
        ChooseTab(f.tab);
        auto* spin = qobject_cast<QSpinBox*>(Widget(f.name));
        if (!spin) {
            ADD_FAILURE() << f.name << " is no spin box";
            return {};
        }
        ClickAt(spin, QPoint(6, spin->height() / 2));
        renderer->Settle();
        int value = spin->value();
        for (int step : {f.step, -f.step}) {
            if (how == Leave::Arrows)
                Key(step > 0 ? Qt::Key_Up : Qt::Key_Down);
            else
                WheelAt(spin, QPoint(6, spin->height() / 2), step);
            value = std::clamp(value + step, spin->minimum(), spin->maximum());
            renderer->Settle();
            EXPECT_EQ(Message(), nullptr) << MessageText(Message());
            EXPECT_EQ(Text(spin), std::to_string(value)) << "shown after a step of " << step;
        }
        Key(Qt::Key_Tab);
        renderer->Settle();
        EXPECT_EQ(Message(), nullptr) << MessageText(Message());
        EXPECT_EQ(Text(spin), std::to_string(value)) << "shown after Tab";
        Confirm();
        renderer->Settle();
        EXPECT_EQ(Message(), nullptr) << MessageText(Message());
        EXPECT_TRUE(WaitClosed()) << "the dialog stayed open";
        return std::to_string(value);
    }
    // The text a field shows selected.
    static std::string Selected(QWidget* w)
    {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->selectedText().toStdString();
        return "?";
    }
    // What the program kept of the field: read on its side, or as the field shows when the dialog
    // is opened again.
    std::string Kept(const Field& f)
    {
        if (f.kept) {
            Runtime::HostBaton b;
            return f.kept();
        }
        return Shown(f);
    }
    void Reopen()
    {
        const int was = win_;
        ASSERT_TRUE(WaitOpen(was)) << title_ << " did not open again";
    }
    std::string Shown(const Field& f)
    {
        ChooseTab(f.tab);
        return Text(Widget(f.name));
    }

    std::string title_;
    const char* wizardOk_ = nullptr;
    const char* opener_ = nullptr;
    int host_ = 0;      // the list window the form was opened from
    int win_ = 0;
};

class EveryDialog : public Fields, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(EveryDialog, ShowsAndKeepsWhatIsTypedAndRefusesWhatItCannotRead)
{
    const DialogCase& dialog = GetParam();
    wizardOk_ = dialog.wizardOk;
    opener_ = dialog.opener;
    ASSERT_NO_FATAL_FAILURE(Start(dialog.loop, dialog.title));
    for (const Field& f : dialog.fields) {
        SCOPED_TRACE(f.name);
        const std::string first = f.firstShown ? f.firstShown : f.first;
        const std::string second = f.secondShown ? f.secondShown : f.second;
        {
            SCOPED_TRACE("left with Tab");
            ASSERT_NO_FATAL_FAILURE(TypeAndConfirm(f, f.first, Leave::Tab, first.c_str()));
            ASSERT_NO_FATAL_FAILURE(Reopen());
            EXPECT_EQ(Kept(f), first);
        }
        // Return in a text of several lines breaks the line there.
        const bool lines = qobject_cast<QPlainTextEdit*>(Widget(f.name)) != nullptr;
        if (!lines) {
            SCOPED_TRACE("left with Return");
            ASSERT_NO_FATAL_FAILURE(TypeAndConfirm(f, f.second, Leave::Return));
            ASSERT_NO_FATAL_FAILURE(Reopen());
            EXPECT_EQ(Kept(f), second);
        }
        std::string kept = lines ? second : first;
        {
            SCOPED_TRACE("left with a click");
            ASSERT_NO_FATAL_FAILURE(TypeAndConfirm(f, kept == first ? f.first : f.second, Leave::Click, kept.c_str()));
            ASSERT_NO_FATAL_FAILURE(Reopen());
            EXPECT_EQ(Kept(f), kept);
        }
        if (f.invalid) {
            for (Leave how : {Leave::Tab, Leave::Click}) {
                SCOPED_TRACE(std::string("refused: ") + f.invalid + (how == Leave::Tab ? ", left with Tab" : ", left with a click"));
                ChooseTab(f.tab);
                QWidget* field = Widget(f.name);
                QWidget* other = Elsewhere(field);
                if (how == Leave::Click && !other)
                    continue;
                ASSERT_NO_FATAL_FAILURE(TypeInto(field, f.invalid));
                if (how == Leave::Tab)
                    Key(Qt::Key_Tab);
                else
                    ClickAt(other, QPoint(4, other->height() / 2));
                const std::string message = AnswerMessage();
                EXPECT_FALSE(message.empty()) << "no message";
                EXPECT_NE(message.find(f.invalid), std::string::npos) << message;   // it names what was typed
                ASSERT_TRUE(renderer->Settle());
                EXPECT_EQ(Message(), nullptr) << "told twice: " << MessageText(Message());
                // The field keeps the focus and the text, selected for correcting.
                EXPECT_TRUE(ProcessUntil([&] { return field->window()->focusWidget() == field; }));
                EXPECT_EQ(Text(field), f.invalid) << "the refused text was not kept";
                EXPECT_EQ(Selected(field), f.invalid);
                if (how == Leave::Tab)
                    Shot(field, QStringLiteral("abgewiesen_%1_%2").arg(QString::fromUtf8(dialog.name), QString::fromUtf8(f.name + 1)));
                // "Abbrechen" leaves it as it was.
                Press("Abbrechen");
                ASSERT_TRUE(WaitClosed());
                ASSERT_NO_FATAL_FAILURE(Reopen());
                EXPECT_EQ(Kept(f), kept);
            }
            SCOPED_TRACE(std::string("refused: ") + f.invalid + ", then Abbrechen");
            // "Abbrechen" checks nothing: one click closes the dialog without a word.
            ChooseTab(f.tab);
            ASSERT_NO_FATAL_FAILURE(TypeInto(Widget(f.name), f.invalid));
            Press("Abbrechen");
            ASSERT_TRUE(renderer->Settle());
            if (QWidget* m = Message()) {
                ADD_FAILURE() << "\"Abbrechen\" checked the field: " << MessageText(m);
                AnswerMessage();
                Press("Abbrechen");
            }
            ASSERT_TRUE(WaitClosed());
            ASSERT_NO_FATAL_FAILURE(Reopen());
            EXPECT_EQ(Kept(f), kept);
        }
        ChooseTab(f.tab);
        if (qobject_cast<QSpinBox*>(Widget(f.name))) {
            for (Leave how : {Leave::Arrows, Leave::Wheel}) {
                SCOPED_TRACE(how == Leave::Arrows ? "stepped with the arrow keys" : "stepped with the wheel");
                kept = StepAndConfirm(f, how);
                ASSERT_NO_FATAL_FAILURE(Reopen());
                EXPECT_EQ(Kept(f), kept);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialog, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Beside the table: what each kind of field did wrong once.
class FieldFaults : public Fields {
protected:
    static void DefinitionsOfANewWorksheet()
    {
        CArbeitsblatt& sheet = NewWorksheet();
        for (;;)
            sheet.GetDefinitionspool().EditFromWorksheet();
    }
};

TEST_F(FieldFaults, AProfileTimeBelowItsLimitLeftWithTabIsRefusedAndPutBack)
{
    ASSERT_NO_FATAL_FAILURE(Start(DefinitionsOfANewWorksheet, "Definitionspool"));
    ASSERT_NO_FATAL_FAILURE(ChooseTab("Nachtschlaf"));
    QWidget* duration = Widget("?NS_DAUER_MIN_P1");
    const std::string limit = "06:00";   // less is no night's sleep
    ASSERT_NO_FATAL_FAILURE(TypeInto(duration, "01:00"));
    Key(Qt::Key_Tab);
    EXPECT_NE(AnswerMessage(), "") << "no message";
    ASSERT_TRUE(renderer->Settle());
    EXPECT_EQ(Text(duration), limit);
    // A time within the limits typed the same way comes back as typed, not moved by an hour.
    ASSERT_NO_FATAL_FAILURE(TypeAndConfirm({"Nachtschlaf", "?NS_ANFANGSZEIT_MAX_P1", "02:00", nullptr, nullptr},
                                           "02:00", Leave::Tab));
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Shown({"Nachtschlaf", "?NS_ANFANGSZEIT_MAX_P1", nullptr, nullptr, nullptr}), "02:00");
    EXPECT_EQ(Shown({"Nachtschlaf", "?NS_DAUER_MIN_P1", nullptr, nullptr, nullptr}), limit);
}

TEST_F(FieldFaults, EmptyBreakStepsStayEmpty)
{
    ASSERT_NO_FATAL_FAILURE(Start(DefinitionsOfANewWorksheet, "Definitionspool"));
    const Field step3{"Ruhezeit", "?AZ_AB_3", nullptr, nullptr, nullptr};
    const Field step4{"Ruhezeit", "?AZ_AB_4", nullptr, nullptr, nullptr};
    auto lengthEnabled = [&](const char* name) { return Widget(name)->isEnabled(); };
    ASSERT_EQ(Shown(step3), "");
    ASSERT_FALSE(lengthEnabled("?PAUSENLAENGE_3"));
    // OK without touching anything.
    Press("OK");
    ASSERT_TRUE(WaitClosed());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Shown(step3), "");
    EXPECT_EQ(Shown(step4), "");
    EXPECT_FALSE(lengthEnabled("?PAUSENLAENGE_3"));
    EXPECT_FALSE(lengthEnabled("?PAUSENLAENGE_4"));
    // A step given and then emptied by the planner is empty again.
    ASSERT_NO_FATAL_FAILURE(TypeAndConfirm({"Ruhezeit", "?AZ_AB_3", nullptr, nullptr, nullptr}, "10:00", Leave::Tab));
    ASSERT_NO_FATAL_FAILURE(Reopen());
    ASSERT_EQ(Shown(step3), "10:00");
    EXPECT_TRUE(lengthEnabled("?PAUSENLAENGE_3"));
    ASSERT_NO_FATAL_FAILURE(ChooseTab("Ruhezeit"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(Widget("?AZ_AB_3"), ""));
    Key(Qt::Key_Delete);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(renderer->Settle());
    Press("OK");
    ASSERT_TRUE(WaitClosed());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Shown(step3), "");
    EXPECT_FALSE(lengthEnabled("?PAUSENLAENGE_3"));
}

TEST_F(FieldFaults, ATextFieldTakesNoMoreThanItHolds)
{
    ASSERT_NO_FATAL_FAILURE(Start([] {
        UseScratchProgramFiles();
        GlobalProjektmanager.Projekt().New(ARBEITSBLATT_AZ);
        for (;;)
            GlobalProjektmanager.Projekt().GetProjektInfo().Edit();
    }, "Projektinformationen - allgemein"));
    std::string typed;
    for (int i = 0; i < 12; ++i)
        typed += "Abteilung" + std::to_string(i);    // 120 characters
    const Field name{nullptr, "?BEZEICHNUNG", nullptr, nullptr, nullptr};
    ASSERT_NO_FATAL_FAILURE(TypeInto(Widget(name.name), typed));
    EXPECT_EQ(Text(Widget(name.name)), typed.substr(0, 100));
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitClosed());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Shown(name), typed.substr(0, 100));
}

} // namespace

namespace {

// The wage calculator from the cost form: its figures are worked with only while it is open (it
// starts empty each time); what it hands back is the hourly wage, which the form keeps.
TEST_F(FieldFaults, TheWageCalculatorHandsItsWageToTheCostForm)
{
    const char* form = "Einstellungen: Grundvergütung, Zuschläge, Zulagen, Dienste";
    ASSERT_NO_FATAL_FAILURE(Start([] {
        UseScratchProgramFiles();
        InstallKostenDialog();
        CKosten costs;
        costs.KOSTEN.SetReal("STUNDENLOHN", 20);
        for (;;)
            costs.Edit();
    }, form));
    const Field wage{"Grundvergütung", "?STUNDENLOHN", nullptr, nullptr, nullptr};
    ASSERT_EQ(Shown(wage), "20,00");
    const int costWindow = win_;
    Press("Lohnrechner");
    title_ = "Lohnrechner";
    host_ = costWindow;
    ASSERT_TRUE(WaitOpen(costWindow)) << "no calculator";
    // A figure it cannot read is refused.
    ASSERT_NO_FATAL_FAILURE(TypeInto(Widget("?Brutto"), "viel"));
    Key(Qt::Key_Tab);
    const std::string message = AnswerMessage();
    EXPECT_NE(message.find("viel"), std::string::npos) << message;
    // Offscreen no window manager gives the calculator its activation back once the message closed.
    QWidget* calculator = renderer->WindowWidget(win_)->window();
    calculator->activateWindow();
    ASSERT_TRUE(ProcessUntil([&] { return QGuiApplication::focusWindow() == calculator->windowHandle(); }));
    // 3000 a month over 40 hours a week (160 a month), the last figure left with Return.
    ASSERT_NO_FATAL_FAILURE(TypeInto(Widget("?Brutto"), "3000"));
    Key(Qt::Key_Tab);
    ASSERT_TRUE(renderer->Settle());
    ASSERT_EQ(Message(), nullptr) << MessageText(Message());
    ASSERT_NO_FATAL_FAILURE(TypeInto(Widget("?Woche"), "40"));
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitClosed()) << "the calculator stayed open";
    title_ = form;
    win_ = costWindow;
    host_ = 0;
    EXPECT_EQ(Text(Widget("?STUNDENLOHN")), "18,75");
    Press("OK");
    ASSERT_TRUE(WaitClosed());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Shown(wage), "18,75");
}

} // namespace
