/*
 * Builds the description of the program's MDI frame (menu bar, toolbar, status zone, two alert
 * keys), runs it with RunWindow and turns its commands into calls on GlobalProjektmanager, the
 * file editors and the defaults window registered through SetFrameWindows. Menu, toolbar, splash
 * and key commands all arrive in OnAccepted, often re-posted as events so that they run after the
 * current handler has returned. New and open commands first ask an open project manager to close,
 * block in its Wait until EventVisualClosed, and then post themselves again. ClosingDown is shared
 * with the window layer's close-down: the frame's close events set it, a child's refusal clears
 * it, and Refresh restarts a close-down that has stalled. A registry entry that is empty leaves
 * its command disabled, so SetFrameWindows has to run before Main for those commands to work.
 */
#include "core/frame/Frame.h"

#include "core/store/Files.h"
#include "core/project/Projektmanager.h"
#include "core/frame/ShellAndEvents.h"
#include "core/frame/Splash.h"
#include "core/frame/Startup.h"
#include "core/util/Utilities.h"
#include "platform/fw/FwWindow.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <utility>

// Set only by a close event aimed at the frame or at no window, and cleared by the
// refused-close-down hook; while it is 1, each Refresh posts EVENT_CLOSE_DOWN again unless the
// frame's model is already closing down.
uint8_t ClosingDown = 0;
// The frame sets it to 2 just before updateKosten runs and resets it to 0 in Setup.
uint8_t PendingRequest = 0;
uint8_t LastResponse = 0;

namespace {

// A function-local static, built on first use, so SetFrameWindows can fill it before the frame
// exists.
FrameWindows& Windows()
{
    static FrameWindows windows;
    return windows;
}

void Notice(const std::string& text, const std::string& caption)
{
    MessageRequest m;
    m.text = text;
    m.caption = caption;
    m.icon = MessageIcon::Exclamation;
    m.buttonBits = BUTTON_OK;
    MessageShow(m);
}

// An empty msg leaves the item without a status message; for example, the two "Neu (AZP)" and "Neu
// (Flex)" entries get none.
ControlDesc Item(int id, const char* name, const char* text, const char* msg = "")
{
    ControlDesc c = Ctl::Item(text).Id(id).Name(name);
    if (*msg)
        c.Msg(msg);
    return c;
}

WindowDesc FrameDescription()
{
    WindowDesc d;
    d.name = "Main";
    d.title = "Varn 4";
    d.kind = WindowKind::MdiFrame;
    d.icon = "varn4.ico";
    d.fontName = "Tahoma";
    d.wallpaper = "wallpaper.bmp";
    d.w = 640;
    d.h = 440;
    d.resizable = true;
    d.statusZones = 1;
    // These two keys reach OnAlertKey, which tests only for the project key, so any other alert
    // key opens the defaults window.
    d.alertKeys = {kFrameProjectKey, kFrameVorgabenKey};

    ControlDesc datei = Ctl::Menu("&Datei").Id(FRAME_FILEMENU).Name("?FILEMENU");
    datei.Add(Item(FRAME_DATEINEUAZP, "?DATEINEUAZP", "Neu (AZP)"))
        .Add(Item(FRAME_DATEINEUFLEX, "?DATEINEUFLEX", "Neu (Flex)"))
        .Add(Item(FRAME_FILENEW, "?FILENEW", "&Neu", "neues Planungsprojekt anlegen").KeyText("Strg-N").Icon("neu.ico"))
        .Add(Item(FRAME_FILEOPEN, "?FILEOPEN", "&Öffnen...", "Planungsprojekt öffnen").KeyText("Strg-O"))
        .Add(Item(FRAME_FILESAVE, "?FILESAVE", "&Speichern", "Änderungen an diesem Planungsprojekt speichern")
                 .KeyText("Strg-S"))
        .Add(Item(FRAME_FILESAVEAS, "?FILESAVEAS", "Speichern &unter...",
                  "dieses Planungsprojekt unter einem anderen Dateinamen speichern"))
        .Add(Item(FRAME_FILECLOSE, "?FILECLOSE", "Schließen", "dieses Planungsprojekt schließen"))
        .Add(Ctl::Separator().Id(FRAME_SEPARATOR1))
        .Add(Item(FRAME_DATEIEBA, "?DATEIEBA", "&Belastungseinschätzung bearbeiten").Icon("mini_belastung.ico"))
        .Add(Item(FRAME_DATEIECO, "?DATEIECO", "&Kosteneinstellungen bearbeiten").Icon("mini_oeko.ico"))
        .Add(Item(FRAME_VORGABEN, "?VORGABEN", "&Vorgaben bearbeiten...",
                  "Vorgabewerte, Grenzwerte und Warntexte der Rahmenbedingungen und Kriterien bearbeiten")
                 .KeyText("Strg-Umschalt-F12").Icon("mini_defpool.ico"))
        .Add(Ctl::Separator().Id(FRAME_SEPARATOR2))
        .Add(Item(FRAME_PRINTSETUP, "?PRINTSETUP", "&Drucker einrichten...", "Drucker einrichten")
                 .Std(StdAction::PrintSetup))
        .Add(Ctl::Separator().Id(FRAME_SEPARATOR3))
        .Add(Item(FRAME_EXIT, "?EXIT", "Be&enden", "Varn 4 beenden").Std(StdAction::Exit));

    ControlDesc fenster = Ctl::Menu("&Fenster").Id(FRAME_FENSTER).Name("?FENSTER").Msg("Fenster anordnen");
    fenster.Add(Item(FRAME_TILE, "?TILE", "&nebeneinander", "alle offenen Fenster nebeneinander darstellen")
                    .Std(StdAction::Tile))
        .Add(Item(FRAME_CASCADE, "?CASCADE", "&überlappen", "alle offenen Fenster überlappend darstellen")
                 .Std(StdAction::Cascade))
        .Add(Item(FRAME_ARRANGE, "?ARRANGE", "&Symbole anordnen", "die Symbole der minimierten Fenster anordnen")
                 .Std(StdAction::Arrange));

    ControlDesc hilfe = Ctl::Menu("&Hilfe").Id(FRAME_HILFE).Name("?HILFE");
    hilfe.Add(Item(FRAME_LERNUNTERLAGE, "?LERNUNTERLAGE", "&Lernunterlage", "Lernunterlage in eigenem Fenster öffnen"))
        .Add(Item(FRAME_SUPPORT, "?SUPPORT", "&Support", "Ansprechpartner bei Problemen mit Varn-4"))
        .Add(Item(FRAME_HILFEINFO, "?HILFEINFO", "&Info", "Info zu Varn-4"))
        .Add(Item(FRAME_HELPONHELP, "?HELPONHELP", "&Hilfe zur Hilfe", "Informationen zur Hilfefunktion")
                 .Std(StdAction::HelpOnHelp));

    d.Add(Ctl::Menubar().Id(FRAME_MENUBAR).Add(std::move(datei)).Add(std::move(fenster)).Add(std::move(hilfe)));

    // The New and Open buttons warn that the current project closes first, which is what
    // ProjectCommand does before it runs them.
    const std::string replace = "aktuelles Planungsprojekt schließen und ein ";
    ControlDesc tools = Ctl::Toolbar().Id(FRAME_TOOLBAR);
    tools.Add(Ctl::Button("").Id(FRAME_NEW).Name("?NEW").Icon("neu.ico").Tip("neues Planungsprojekt")
                  .Msg(replace + "neues Planungsprojekt anlegen  [Strg-N]"))
        .Add(Ctl::Button("").Id(FRAME_OPEN).Name("?OPEN").Icon("oeffnen.ico").Tip("Planungsprojekt öffnen")
                 .Msg(replace + "anderes Planungsprojekt öffnen  [Strg-O]"))
        .Add(Ctl::Button("").Id(FRAME_SAVE).Name("?SAVE").Icon("speichern.ico").Tip("Änderungen speichern")
                 .Msg("Änderungen an diesem Planungsprojekt speichern  [Strg-S]"))
        .Add(Ctl::Button("").Id(FRAME_PROJECT).Name("?PROJECT").Icon("Projekt.ico").Tip("Projektmanager anzeigen")
                 .Msg("Projektmanager in den Vordergrund holen [Strg-P]"));
    d.Add(std::move(tools));
    return d;
}

class FrameWindow : public FwWindow {
public:
    FrameWindow() : FwWindow("Main") {}

    // The window is created from the description and opened before the hook is installed;
    // PendingRequest and LastResponse start at 0 for the first window procedure.
    int Setup() override
    {
        int level = FwWindow::Setup();
        CreateWindow(FrameDescription());
        PendingRequest = 0;
        LastResponse = 0;
        OpenWindow();
        SystemPropertySet(Prop::LazyDisplay, 1);
        // A child that keeps its window ends the close-down: the frame forgets it, so that a later
        // close of a worksheet window does not end the program.
        SetCloseDownRefusedHook([](int) { ClosingDown = 0; });
        return level;
    }

    // Refresh runs first so that commands without a registered window are already disabled while
    // the splash is shown. A choice from the splash is posted rather than called, so it goes
    // through OnAccepted like a click; a result of 0 means nothing was chosen.
    void AfterOpen() override
    {
        Refresh();
        int chosen = Splash(FRAME_OPEN, FRAME_DATEINEUAZP, FRAME_DATEINEUFLEX, FRAME_DATEIEBA, FRAME_DATEIECO);
        if (chosen != 0)
            PostAccepted(chosen);
    }

    int OnWindowEvent() override
    {
        const Event& e = EventCurrentRecord();
        switch (e.code) {
        case EventRefresh:
            Refresh();
            return LEVEL_BENIGN;
        case EVENT_CLOSE_WINDOW:
        case EVENT_CLOSE_DOWN:
            // Closing the frame is the close-down: the window layer asks the children in turn.
            if (e.window == 0 || e.window == win_)
                ClosingDown = 1;
            break;
        default:
            break;
        }
        // Every event except EventRefresh also reaches the base handler, including the close
        // events that set ClosingDown.
        return FwWindow::OnWindowEvent();
    }

    int OnAccepted() override
    {
        const int control = EventAccepted();
        switch (control) {
        // The menu's New, Open and Save are re-posted under the toolbar's ids, so both paths share
        // one case: FRAME_FILENEW leads to an event for FRAME_NEW, which calls
        // ProjectCommand(FRAME_NEW).
        case FRAME_FILENEW:
            PostAccepted(FRAME_NEW);
            break;
        case FRAME_FILEOPEN:
            PostAccepted(FRAME_OPEN);
            break;
        case FRAME_FILESAVE:
            PostAccepted(FRAME_SAVE);
            break;
        case FRAME_NEW:
        case FRAME_OPEN:
        case FRAME_DATEINEUAZP:
        case FRAME_DATEINEUFLEX:
            ProjectCommand(control);
            break;
        case FRAME_SAVE:
            // Without a project, Save and Save As only refresh the window.
            if (GlobalProjektmanager.HasProject())
                GlobalProjektmanager.Save();
            Refresh();
            break;
        case FRAME_FILESAVEAS:
            if (GlobalProjektmanager.HasProject())
                GlobalProjektmanager.SaveAs();
            Refresh();
            break;
        case FRAME_FILECLOSE:
            CloseProject();
            break;
        case FRAME_PROJECT:
            if (GlobalProjektmanager.HasProject())
                GlobalProjektmanager.Execute(true);
            break;
        case FRAME_DATEIEBA:
            EditBelastungsdatei();
            break;
        case FRAME_DATEIECO:
            EditKostendatei();
            break;
        case FRAME_VORGABEN:
            StartVorgaben();
            break;
        case FRAME_LERNUNTERLAGE:
            OpenLernunterlage();
            break;
        case FRAME_SUPPORT:
            MailToSupport();
            break;
        case FRAME_HILFEINFO:
            ShowInfo();
            break;
        default:
            break;
        }
        return LEVEL_BENIGN;
    }

    int OnAlertKey() override
    {
        if (EventKeyCode() == kFrameProjectKey) {
            // With no project open, Ctrl+P is consumed and does nothing.
            if (GlobalProjektmanager.HasProject())
                PostAccepted(FRAME_PROJECT);
            return LEVEL_BENIGN;
        }
        StartVorgaben();
        return LEVEL_BENIGN;
    }

    void Refresh(bool force = false) override
    {
        // DeferRefresh can postpone the update; everything below runs only when it does not.
        if (DeferRefresh(force))
            return;
        const bool project = GlobalProjektmanager.HasProject();
        // Without a project, these five commands get Disable 1; with a project they get 0.
        for (int c : {FRAME_SAVE, FRAME_FILESAVE, FRAME_FILESAVEAS, FRAME_FILECLOSE, FRAME_PROJECT})
            PropertySet(win_, c, Prop::Disable, project ? 0 : 1, 0);
        // An empty registry entry disables its command; for example, when updateKosten is empty,
        // FRAME_DATEIECO gets Disable 1.
        PropertySet(win_, FRAME_DATEIEBA, Prop::Disable, Windows().editBelastungsdatei ? 0 : 1, 0);
        PropertySet(win_, FRAME_DATEIECO, Prop::Disable, Windows().updateKosten ? 0 : 1, 0);
        PropertySet(win_, FRAME_VORGABEN, Prop::Disable, Windows().updateVorgaben ? 0 : 1, 0);
        // A close-down that stalled is taken up again; one that runs needs no second start.
        const WindowModel* model = WindowFind(win_);
        // When the frame's model cannot be found, nothing is posted.
        if (ClosingDown && model && !model->closingDown) {
            Event e;
            e.code = EVENT_CLOSE_DOWN;
            e.window = win_;
            EventPost(e, 0);
        }
        FwWindow::Refresh(force);
    }

    int Teardown() override
    {
        // Removes the hook installed in Setup before the base teardown runs, so the two calls stay
        // paired.
        SetCloseDownRefusedHook(nullptr);
        return FwWindow::Teardown();
    }

private:
    // The defaults window runs on a thread of its own.
    static void StartVorgaben()
    {
        // An empty entry does nothing; the thread gets an empty parameter and a stack of
        // kVorgabenStack bytes.
        if (const auto& start = Windows().updateVorgaben)
            ThreadStart(start, "", kVorgabenStack, "UpdateVorgaben");
    }

    // Posting instead of calling makes the command run as a new event on the frame's queue once
    // the current handler has returned.
    void PostAccepted(int control)
    {
        Event e;
        e.code = EVENT_ACCEPTED;
        e.control = control;
        e.window = win_;
        EventPost(e, 0);
    }

    // New, open and the two new-with-worksheet commands: an open project manager is asked to close
    // first (which asks to save); once it has gone the same command runs again by itself.
    void ProjectCommand(int control)
    {
        CProjektmanager& pm = GlobalProjektmanager;
        if (pm.IsActive()) {
            // A nonzero result means the request was not made, and the command is dropped.
            if (pm.CloseRequest() != 0)
                return;
            // Blocks the frame's thread while holding back its other events; the command is posted
            // again only if the window has really gone. Trace: Open with a project open gives
            // CloseRequest 0, then Wait, then PostAccepted(FRAME_OPEN); in the next OnAccepted pm
            // is inactive, so pm.Open runs.
            pm.Wait(EventVisualClosed);
            if (!pm.IsActive())
                PostAccepted(control);
            return;
        }
        switch (control) {
        case FRAME_NEW:
            pm.New(true, 0);
            break;
        case FRAME_DATEINEUAZP:
            pm.New(false, ARBEITSBLATT_AZ);
            break;
        case FRAME_DATEINEUFLEX:
            pm.New(false, ARBEITSBLATT_FLEX);
            break;
        case FRAME_OPEN:
            pm.Open();
            break;
        default:
            break;
        }
        Refresh();
    }

    void CloseProject()
    {
        CProjektmanager& pm = GlobalProjektmanager;
        // Waits only when the request was made; Refresh then disables the project commands if the
        // project is gone.
        if (pm.IsActive() && pm.CloseRequest() == 0)
            pm.Wait(EventVisualClosed);
        Refresh();
    }

    // A temporary file that a worksheet's dialog has open must keep its name until that dialog
    // has closed, or the dialog's record would be read from and written into the user's file.
    static bool TemporaryFileBusy(FwFileManager* access, const std::string& what)
    {
        // A missing file object counts as busy, so the caller stops without a message.
        if (!access)
            return true;
        if (!access->IsOpen())
            return false;
        Notice(what + " wird gerade in einem Arbeitsblatt bearbeitet.|Bitte schließen Sie zuerst diesen Dialog.",
               "Datei wird bearbeitet");
        return true;
    }

    // The chosen file is opened through TMPKOST by renaming it for a moment. Once the busy check
    // passes, the earlier name is restored on every path, even when Open fails. The file is closed
    // before the name is restored.
    void EditKostendatei()
    {
        const auto& update = Windows().updateKosten;
        if (!update)
            return;
        std::string file;
        if (!FileDialog("Ökonomie-Datei öffnen", file, "Varn 4 Ökonomie-Datei |*.eco", FILE_LONG_NAMES))
            return;
        FwFileManager* access = Access::TMPKOST;
        if (TemporaryFileBusy(access, "Eine Kosteneinstellung"))
            return;
        const std::string before = access->GetName();
        access->SetName(file);
        if (access->Open() == 0) {
            FileSet(TMPKOST);
            // TryNext returning 0 means a record was read into TMPKOST's buffer, and only then
            // does the editor run, with request 2.
            if (access->TryNext() == 0) {
                PendingRequest = 2;
                update();
            } else {
                Notice("Die Datei " + file + " enthält keine Kosteneinstellungen.", "Ökonomie-Datei öffnen");
            }
            access->Close();
        }
        access->SetName(before);
    }

    // Works like EditKostendatei but reads no record first; the editor reads the file itself, and
    // its response is ignored.
    void EditBelastungsdatei()
    {
        const auto& edit = Windows().editBelastungsdatei;
        if (!edit)
            return;
        std::string file;
        if (!FileDialog("EBA-Datei öffnen", file, "Varn 4 EBA-Datei |*.eba", FILE_LONG_NAMES))
            return;
        FwFileManager* access = Access::TMPBEL;
        if (TemporaryFileBusy(access, "Eine Belastungseinschätzung"))
            return;
        const std::string before = access->GetName();
        access->SetName(file);
        // Held open while the editor runs: no worksheet's edit writes its list into the user's
        // file meanwhile, and every write of the editor is one transaction in it.
        if (access->Open() == 0) {
            edit();
            access->Close();
        }
        access->SetName(before);
    }

    void OpenLernunterlage()
    {
        const std::string file = JoinPath(ProgramDirectory, "lernunterlage.pdf");
        std::error_code ec;
        // The error_code overload does not throw; a missing file, a directory or a failed check
        // all lead to the notice.
        if (!std::filesystem::is_regular_file(file, ec)) {
            Notice("Die Datei der Lernunterlage wurde nicht gefunden:|" + file, "Lernunterlage");
            return;
        }
        // Without a program for it the opener fails unseen: the planner learns where the file is.
        const std::string why = OpenWithShell(file, "", ProgramDirectory, true, false, false);
        // A non-empty result is the reason the opener gave, shown together with the file's path.
        if (!why.empty())
            Notice("Die Lernunterlage liegt unter:|" + file + "||" + why, "Lernunterlage");
    }
};

} // namespace

// Replaces the whole registry; the change shows in the frame's commands at its next Refresh.
void SetFrameWindows(FrameWindows windows) { Windows() = std::move(windows); }

const FrameWindows& GetFrameWindows() { return Windows(); }

void Main()
{
    // Reset before the frame exists, so that a value left from an earlier call does not make the
    // first Refresh post a close-down; RunWindow returns once the frame has closed.
    ClosingDown = 0;
    FrameWindow frame;
    frame.RunWindow();
}
