// The real program on the offscreen platform: start-up in a program directory holding the
// installed files, a project made from the welcome window, saved under a name, and what the
// screenshot shows (the frame's title, the project manager and its tree rows); then the end.
#include "app/CloseSignals.h"
#include "app/Program.h"
#include "assessment/strain/Belastungseinschaetzungen.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "core/project/Projektmanager.h"
#include "core/frame/Startup.h"
#include "platform/fw/FwFileManager.h"
#include "platform/qt/ListView.h"
#include "platform/qt/Renderer.h"
#include "platform/qt/WindowView.h"
#include "platform/ui/Window.h"
#include "platform/values/PrivateProfile.h"
#include "worksheets/Arbeitsblatt.h"

#include "RealProgramSupport.h"
#include "../platform/qt/QtTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabWidget>

#include <memory>
#include <signal.h>
#include <vector>

using namespace apptest;

namespace {

// Fixture for the real program's windows, adding one helper that reads what a list shows through
// the host rather than through the Qt widget.
class RealProgram : public RealProgramTest {
protected:
    // Returns column 1 of each row of `list`, top down, as the program's list calls report it; an
    // empty list gives an empty vector.
    std::vector<std::string> Rows(int window, ListView* list)
    {
        // The baton is held for the whole read, so the list cannot change between counting its
        // rows and reading them.
        Runtime::HostBaton b;
        // List calls address the current target window, so the target is switched to `window` and
        // the one it replaces is restored below, leaving the caller's target as it was.
        int before = WindowSetTarget(window);
        std::vector<std::string> rows;
        // Rows are counted from 1 up to and including the row count, so a count of 8 reads rows 1
        // to 8 into indices 0 to 7.
        for (int64_t r = 1; r <= ListRowCount(list->Control()); ++r)
            rows.push_back(ListCell(list->Control(), r, 1));
        WindowSetTarget(before);
        return rows;
    }
};

// Walks one session: welcome window, new worksheet, save under a name, tree opened, rename started
// and cancelled, window resized, then the program's end and the settings it writes.
TEST_F(RealProgram, ProjectWithAWorksheetIsCreatedSavedAndShown)
{
    // The welcome window over the frame.
    int frame = WindowTitled("Varn 4");
    // A window id of 0 means no window has that title; the asserts below depend on this.
    int welcome = WindowTitled("Willkommen bei Varn-4");
    ASSERT_NE(frame, 0);
    ASSERT_NE(welcome, 0);
    // For a person to look at: beside the test executable, not in the scratch directory.
    const QString screens = QString::fromStdString((previous / "screens").string());
    QDir().mkpath(screens);
    renderer->WindowWidget(welcome)->window()->grab().save(screens + QStringLiteral("/varn4-willkommen.png"));
    // The button is found by its control name and checked by its caption before it is clicked.
    auto* create = qobject_cast<QAbstractButton*>(renderer->ControlWidget(welcome, ControlNamed(welcome, "?BUTTON1:2")));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->text(), QStringLiteral("ein neues Arbeitszeitblatt anlegen"));
    // The click goes straight to the widget, and Settle then lets the program handle it; a false
    // Settle fails the test.
    create->click();
    ASSERT_TRUE(renderer->Settle());
    // Creating the worksheet closes the welcome window and opens the project manager.
    EXPECT_EQ(WindowTitled("Willkommen bei Varn-4"), 0);
    int manager = WindowTitled("Projektmanager");
    ASSERT_NE(manager, 0);

    // Save: an unnamed project asks for its name.
    QAction* save = renderer->View(frame)->ControlAction(FRAME_SAVE);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    // Saving a project that has no name yet opens a file dialog for that name.
    save->trigger();
    ASSERT_TRUE(renderer->Settle());
    auto* dialog = qobject_cast<QFileDialog*>(renderer->RequestWidget(UiRequest::Kind::FileDialog));
    ASSERT_NE(dialog, nullptr);
    // The name is typed into the Qt file dialog's own name field and `accept` is invoked as a
    // slot, as a user's OK would do.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(Path("Schichtplan.prj")));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(renderer->Settle());
    // The saved project must exist on disk under the typed name.
    EXPECT_TRUE(std::filesystem::exists(Path("Schichtplan.prj")));

    // The project's row starts closed; a click on its box, then on the worksheet's, opens them.
    auto* tree = renderer->View(manager)->Client()->findChild<ListView*>();
    ASSERT_NE(tree, nullptr);
    // Only the project's row is shown at first; opening it adds two rows (information and
    // worksheet), giving 3, before row 3 is opened in turn.
    EXPECT_EQ(tree->RowCount(), 1);
    ClickTreeBox(tree, 1, 1);
    ASSERT_TRUE(renderer->Settle());
    EXPECT_EQ(tree->RowCount(), 3);
    ClickTreeBox(tree, 3, 2);
    ASSERT_TRUE(renderer->Settle());

    // What the screen shows.
    auto* main = qobject_cast<QMainWindow*>(renderer->WindowWidget(frame));
    ASSERT_NE(main, nullptr);
    main->grab().save(screens + QStringLiteral("/varn4-projekt.png"));
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Varn 4"))) << main->windowTitle().toStdString();
    auto* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QStringList titles;
    // Only visible sub-windows are counted, so hidden ones do not enter the comparison.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible())
            titles << sub->windowTitle();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Projektmanager")});
    EXPECT_TRUE(tree->isVisible());
    std::vector<std::string> rows = Rows(manager, tree);
    // The project, its information, the worksheet and the worksheet's parts.
    ASSERT_EQ(tree->RowCount(), 8);
    ASSERT_EQ(rows.size(), 8u);
    // `rfind(prefix, 0) == 0` is a starts-with test: the project row begins with the fixed words
    // and ends with the saved file's name.
    EXPECT_EQ(rows[0].rfind("Varn 4-Projekt ", 0), 0u) << rows[0];
    EXPECT_TRUE(rows[0].ends_with("Schichtplan.prj")) << rows[0];
    EXPECT_EQ(rows[1], "Informationen zum Planungsprojekt");
    EXPECT_EQ(rows[2], "Arbeitszeitblatt");
    EXPECT_EQ(rows[3], "Notizen (leer)");
    EXPECT_EQ(rows[4], "Schichttypen");
    EXPECT_EQ(rows[7], "Definitionspool (Rahmenbedingungen und Kriterieneinstellungen)");
    EXPECT_TRUE(renderer->View(frame)->ControlAction(FRAME_FILECLOSE)->isEnabled());

    // Renaming the worksheet: the field lies on its row, and the row is tall enough for its font.
    EXPECT_GE(tree->LineHeight(), tree->fontMetrics().height());
    // Selects the worksheet's row (row 3) so that F2 starts renaming that row.
    ClickTreeBox(tree, 3, 2, 3 * TREE_INDENT + 10);
    ASSERT_TRUE(renderer->Settle());
    qttest::Press(tree, Qt::Key_F2);
    ASSERT_TRUE(renderer->Settle());
    int field = 0;
    {
        Runtime::HostBaton b;
        // The manager's focus property gives the id of the control that took the focus, which is
        // the rename field.
        field = static_cast<int>(PropertyGet(manager, 0, Prop::Focus, 0).Int());
    }
    QWidget* editor = renderer->ControlWidget(manager, field);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, tree);
    // Both points are mapped to global coordinates, so the field's offset in the tree's viewport
    // comes out even though the two widgets have different parents.
    const QPoint at = editor->mapToGlobal(QPoint(0, 0)) - tree->viewport()->mapToGlobal(QPoint(0, 0));
    // The index counts from the first shown row, so with TopRow() at 0 the field must lie within 3
    // pixels of RowTop(2).
    EXPECT_NEAR(at.y(), tree->RowTop(static_cast<int>(3 - tree->TopRow() - 1)), 3);
    main->grab().save(screens + QStringLiteral("/varn4-umbenennen.png"));
    // Escape ends the rename without applying it.
    qttest::Press(editor, Qt::Key_Escape);
    ASSERT_TRUE(renderer->Settle());

    // The tree grows with its window.
    QWidget* sub = renderer->WindowWidget(manager);
    QWidget* client = renderer->View(manager)->Client();
    const QSize treeBefore = tree->size(), clientBefore = client->size();
    // The manager's sub-window grows by 100 by 80 pixels; the tree must grow by exactly the amount
    // the client area grows.
    sub->resize(sub->size() + QSize(100, 80));
    QCoreApplication::processEvents();
    ASSERT_TRUE(renderer->Settle());
    ASSERT_GT(client->width(), clientBefore.width());
    ASSERT_GT(client->height(), clientBefore.height());
    EXPECT_EQ(tree->size() - treeBefore, client->size() - clientBefore);

    // Ending the program: nothing to ask, every thread ends.
    main->close();
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Ended(); }, apptest::kScreenWaitMs));
    // The renderer is released before ProgramShutdown is called.
    renderer.reset();
    EXPECT_TRUE(ProgramShutdown());
    // Closing the frame writes its window state to the settings file; the window was not
    // maximised, so the entry is "No".
    EXPECT_EQ(ProfileGetString("Main", "Maximize", "", Path("varn4.ini")), "No");
    // No file with a trailing "~" next to the project is left behind.
    EXPECT_FALSE(std::filesystem::exists(Path("Schichtplan.prj~")));
}

// A run cut short (its renderer gone while the project's window is open) unwinds the window's
// procedure: after the shut-down the next run in the same process makes a project with its window.
TEST_F(RealProgram, ARunCutShortWithItsProjectOpenLeavesNothingToTheNextRun)
{
    // Run 1 uses the program the fixture started; run 2 starts a fresh one in the same process, so
    // whatever run 1 leaves behind would show up there.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 2) {
            renderer = std::make_unique<Renderer>();
            renderer->Start(ProgramMain);
            ASSERT_TRUE(renderer->Settle());
        }
        int welcome = WindowTitled("Willkommen bei Varn-4");
        ASSERT_NE(welcome, 0);
        auto* create = qobject_cast<QAbstractButton*>(renderer->ControlWidget(welcome, ControlNamed(welcome, "?BUTTON1:2")));
        ASSERT_NE(create, nullptr);
        create->click();
        // The project manager's window appears some time after the click, so Settle is repeated
        // until it is there.
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && WindowTitled("Projektmanager") != 0; }));
        {
            Runtime::HostBaton b;
            EXPECT_TRUE(GlobalProjektmanager.Projekt().IsOpen());
        }
        // The renderer goes while the project and its window are still open; the shut-down must
        // still leave the project manager with no project and inactive.
        renderer.reset();
        ASSERT_TRUE(ProgramShutdown());
        EXPECT_FALSE(GlobalProjektmanager.HasProject());
        EXPECT_FALSE(GlobalProjektmanager.IsActive());
    }
}

// Opens an empty assessment file through the frame's menu command and closes the browse window it
// shows.
TEST_F(RealProgram, TheFramesStrainFileCommandOpensTheBrowse)
{
    int frame = WindowTitled("Varn 4");
    ASSERT_NE(frame, 0);
    // The welcome window goes first: it holds the frame's thread.
    int welcome = WindowTitled("Willkommen bei Varn-4");
    ASSERT_NE(welcome, 0);
    // The welcome window is closed first because it holds the frame's thread; the frame commands
    // are checked only after that.
    renderer->WindowWidget(welcome)->close();
    ASSERT_TRUE(renderer->Settle());
    ASSERT_EQ(WindowTitled("Willkommen bei Varn-4"), 0);
    // Both editors are registered, so the frame offers both commands.
    QAction* eba = renderer->View(frame)->ControlAction(FRAME_DATEIEBA);
    QAction* eco = renderer->View(frame)->ControlAction(FRAME_DATEIECO);
    ASSERT_TRUE(eba && eco);
    EXPECT_TRUE(eba->isEnabled());
    EXPECT_TRUE(eco->isEnabled());

    // An empty ".eba" file: the browse of its (no) assessments opens; closing it leaves the frame.
    {
        Runtime::HostBaton b;
        // The shared file access is pointed at the test file only long enough to write an empty
        // set of assessments, then given back its former name.
        FwFileManager* access = Access::TMPBEL;
        const std::string before = access->GetName();
        access->SetName(Path("Pflege.eba"));
        CBelastungseinschaetzungen none;
        // WriteToFile returns 0 when it succeeds.
        ASSERT_EQ(none.WriteToFile(*access), 0);
        access->SetName(before);
    }
    eba->trigger();
    ASSERT_TRUE(renderer->Settle());
    auto* dialog = qobject_cast<QFileDialog*>(renderer->RequestWidget(UiRequest::Kind::FileDialog));
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(Path("Pflege.eba")));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(renderer->Settle());
    // The browse window opens even though the file holds no assessments.
    int browse = WindowTitled("Belastungseinschätzung");
    ASSERT_NE(browse, 0);
    renderer->WindowWidget(browse)->close();
    ASSERT_TRUE(renderer->Settle());
    EXPECT_EQ(WindowTitled("Belastungseinschätzung"), 0);
    EXPECT_NE(WindowTitled("Varn 4"), 0);
}

// What the definitions dialog shows, tab by tab: the names of the fields and check boxes that
// are not hidden (the constraint records are edited without the criteria panel).
std::string DescribeTabs(int window)
{
    // Lists each tab control as "[text]" (", gesperrt" when disabled), followed by the names of
    // its shown value controls, with the first character of each name dropped; one line per tab,
    // in the model's order.
    Runtime::HostBaton b;
    const WindowModel* m = WindowFind(window);
    std::string out;
    for (const ControlModel& tab : m->controls) {
        if (tab.kind != ControlKind::Tab)
            continue;
        out += "[" + tab.Get(Prop::Text).Str() + (tab.Get(Prop::Disable).Bool() ? ", gesperrt" : "") + "]";
        for (const ControlModel& c : m->controls) {
            bool inside = false, hidden = false;
            // Walks from the control up through its parents; the walk ends at a parent id of 0 or
            // one the model cannot find. One hidden ancestor (or the control itself) hides it, and
            // reaching this tab puts it inside.
            for (const ControlModel* p = &c; p; p = p->parent ? m->Find(p->parent) : nullptr) {
                hidden = hidden || p->Get(Prop::Hide).Bool();
                inside = inside || p->id == tab.id;
            }
            const bool value = c.kind == ControlKind::Entry || c.kind == ControlKind::Spin ||
                               c.kind == ControlKind::Check || c.kind == ControlKind::DropList ||
                               c.kind == ControlKind::Button;
            // Names of one character or less are left out, so an empty name never yields a stray
            // space.
            if (inside && !hidden && value && c.name.size() > 1)
                out += " " + c.name.substr(1);
        }
        out += "\n";
    }
    return out;
}

TEST_F(RealProgram, TheFramesDefaultsEntryOpensTheDefinitionsDialogOnTheDefaults)
{
    int frame = WindowTitled("Varn 4");
    ASSERT_NE(frame, 0);
    int welcome = WindowTitled("Willkommen bei Varn-4");
    ASSERT_NE(welcome, 0);
    renderer->WindowWidget(welcome)->close();
    ASSERT_TRUE(renderer->Settle());
    QAction* vorgaben = renderer->View(frame)->ControlAction(FRAME_VORGABEN);
    ASSERT_NE(vorgaben, nullptr);
    ASSERT_TRUE(vorgaben->isEnabled());
    vorgaben->trigger();
    // The defaults window may take a while to appear, so its title is polled for up to the screen
    // limit.
    ASSERT_TRUE(ProcessUntil([&] { return WindowTitled("Vorgaben bearbeiten") != 0; }, apptest::kScreenWaitMs));
    int window = WindowTitled("Vorgaben bearbeiten");
    auto* button = qobject_cast<QAbstractButton*>(renderer->ControlWidget(window, ControlNamed(window, "?RBDEFAULT")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Vorgabewerte für Rahmenbedingungen"));
    button->click();
    ASSERT_TRUE(ProcessUntil([&] { return WindowTitled("Definitionspool") != 0; }, apptest::kScreenWaitMs));
    ASSERT_TRUE(renderer->Settle());
    int dialog = WindowTitled("Definitionspool");
    auto* tabs = renderer->WindowWidget(dialog)->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // The 8 tabs match the 8 lines of the expected text; "&&" is the tab text as stored, Qt's way
    // of writing a literal ampersand.
    EXPECT_EQ(tabs->count(), 8);
    EXPECT_EQ(DescribeTabs(dialog),
              "[Arbeitszeit] KONTAZ_MIN KONTAZ_MAX WTAZ_OHNE_AUSGLEICH WTAZ_AUSGLEICH WTAZ_MIT_AUSGLEICH "
              "WTAZ_AUSGLEICHSZEITRAUM_NORMAL WTAZ_AUSGLEICHSZEITRAUM_NACHTARBEIT UEBERLAUF WOCHENBEGINN WAZ "
              "WAZ_AUSGLEICHSZEITRAUM WAZ_MIN WAZ_MAX\n"
              "[Ruhezeit] RZ_DAUER_OHNE_AUSGLEICH RZ_AUSGLEICH RZ_DAUER_MIT_AUSGLEICH RZ_AUSGLEICHSZEITRAUM "
              "RZANZEIGE_MIN AZ_AB_1 PAUSENLAENGE_1 AZ_AB_2 PAUSENLAENGE_2 AZ_AB_3 PAUSENLAENGE_3 AZ_AB_4 "
              "PAUSENLAENGE_4 ERSTE_PAUSE MINDESTPAUSENLAENGE NACHTAZ_ANFANG NACHTAZ_ENDE NACHTAZ_DAUER_MIN "
              "RZNACHTARBEIT_MIN\n"
              "[Wochenende] WE_ANFANGSTAG WE_ANFANGSZEIT WE_ENDTAG WE_ENDZEIT WE_DAUER_MIN FREIE_SONNTAGE "
              "WRZ_DAUER_MIN ERSATZ_WRZ_DAUER_MIN SONNTAGSVERSCHIEBUNG SAZ_AUSGLEICHSZEITRAUM SAZ_VERSCHIEBUNG\n"
              "[Nachtschlaf] NS_ANFANGSZEIT_MIN_P1 NS_ANFANGSZEIT_MAX_P1 NS_DAUER_MIN_P1 NS_ANFANGSZEIT_MIN_P2 "
              "NS_ANFANGSZEIT_MAX_P2 NS_DAUER_MIN_P2 NS_ANFANGSZEIT_MIN_P3 NS_ANFANGSZEIT_MAX_P3 NS_DAUER_MIN_P3 "
              "NS_ANFANGSZEIT_MIN_P4 NS_ANFANGSZEIT_MAX_P4 NS_DAUER_MIN_P4 NS_EINZELSTOERUNGEN NS_KONT_STOERUNGEN\n"
              "[Freizeit] SZ_ANFANGSZEIT_MIN_P1 SZ_ANFANGSZEIT_MAX_P1 SZ_DAUER_MIN_P1 SZ_ANFANGSZEIT_MIN_P2 "
              "SZ_ANFANGSZEIT_MAX_P2 SZ_DAUER_MIN_P2 SZ_ANFANGSZEIT_MIN_P3 SZ_ANFANGSZEIT_MAX_P3 SZ_DAUER_MIN_P3 "
              "SZ_ANFANGSZEIT_MIN_P4 SZ_ANFANGSZEIT_MAX_P4 SZ_DAUER_MIN_P4 SZ_EINZELSTOERUNGEN SZ_KONT_STOERUNGEN "
              "FZ_ANFANGSZEIT_MIN_P1 FZ_ANFANGSZEIT_MAX_P1 FZ_DAUER_MIN_P1 FZ_ANFANGSZEIT_MIN_P2 "
              "FZ_ANFANGSZEIT_MAX_P2 FZ_DAUER_MIN_P2 FZ_ANFANGSZEIT_MIN_P3 FZ_ANFANGSZEIT_MAX_P3 FZ_DAUER_MIN_P3 "
              "FZ_ANFANGSZEIT_MIN_P4 FZ_ANFANGSZEIT_MAX_P4 FZ_DAUER_MIN_P4 FZ_EINZELSTOERUNGEN FZ_KONT_STOERUNGEN\n"
              "[Schichten] SL_DAUER_MIN SL_DAUER_MAX SCHICHTUEBERGABEZEIT BETRIEBSTAGSBEGINN FS_VON FS_BIS TS_VON "
              "TS_BIS\n"
              "[Belastung && Beanspruchung] BELASTUNG\n"
              "[Ökonomie] KOSTEN\n");
    // Without a worksheet the two buttons are disabled; cancelling ends the defaults window too.
    EXPECT_FALSE(renderer->ControlWidget(dialog, ControlNamed(dialog, "?BELASTUNG"))->isEnabled());
    auto* cancel = qobject_cast<QAbstractButton*>(renderer->ControlWidget(dialog, ControlNamed(dialog, "?Abbrechen")));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // Cancelling the pool dialog must close it and the defaults window beneath it.
    ASSERT_TRUE(ProcessUntil([&] { return WindowTitled("Definitionspool") == 0 && WindowTitled("Vorgaben bearbeiten") == 0; },
                             5000));
    EXPECT_NE(WindowTitled("Varn 4"), 0);
}

TEST_F(RealProgram, EveryToolbarButtonOfTheFrameShowsItsIcon)
{
    int frame = WindowTitled("Varn 4");
    ASSERT_NE(frame, 0);
    // Each of the four toolbar commands must have an icon; a failure names the command by its
    // tooltip.
    for (int control : {FRAME_NEW, FRAME_OPEN, FRAME_SAVE, FRAME_PROJECT}) {
        QAction* button = renderer->View(frame)->ControlAction(control);
        ASSERT_NE(button, nullptr) << control;
        EXPECT_FALSE(button->icon().isNull()) << button->toolTip().toStdString();
    }
}

TEST_F(RealProgram, TerminationSignalsAreTheFramesCloseRequest)
{
    // Signal handling is bound to this renderer for the whole test; `Active` confirms it is in
    // place before any signal is raised.
    CloseSignals closeSignals(*renderer);
    ASSERT_TRUE(closeSignals.Active());
    int welcome = WindowTitled("Willkommen bei Varn-4");
    ASSERT_NE(welcome, 0);
    auto* create = qobject_cast<QAbstractButton*>(renderer->ControlWidget(welcome, ControlNamed(welcome, "?BUTTON1:2")));
    ASSERT_NE(create, nullptr);
    create->click();
    ASSERT_TRUE(renderer->Settle());
    {
        Runtime::HostBaton b;
        ASSERT_TRUE(GlobalProjektmanager.Projekt().IsOpen());
        // Marking the project changed makes a close request ask about saving instead of ending at
        // once.
        GlobalProjektmanager.Projekt().FileManager().SetChanged();
    }
    // A changed project: the signal asks as closing the frame does, and the program goes on.
    ::raise(SIGTERM);
    ASSERT_TRUE(ProcessUntil([&] { return WindowTitled("Änderungen speichern?") != 0; }, apptest::kScreenWaitMs));
    EXPECT_FALSE(renderer->Ended());
    int question = WindowTitled("Änderungen speichern?");
    // Closing the question window counts as cancelling, so the program keeps running.
    renderer->WindowWidget(question)->close();        // cancelled: the program stays
    ASSERT_TRUE(renderer->Settle());
    EXPECT_FALSE(renderer->Ended());
    {
        Runtime::HostBaton b;
        // With the changed mark cleared, the next close request has nothing to ask.
        GlobalProjektmanager.Projekt().FileManager().ClearChanged();
    }
    // Nothing to ask: the frame's close-down runs to its end (the settings are written).
    ::raise(SIGINT);
    // SIGINT closes the program just as closing the frame does, and the settings are written as in
    // the first test.
    ASSERT_TRUE(ProcessUntil([&] { return renderer->Ended(); }, apptest::kScreenWaitMs));
    renderer.reset();
    EXPECT_TRUE(ProgramShutdown());
    EXPECT_EQ(ProfileGetString("Main", "Maximize", "", Path("varn4.ini")), "No");
}

} // namespace
