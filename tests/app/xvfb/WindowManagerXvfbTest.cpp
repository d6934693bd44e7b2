// The real program on a real X display: Xvfb at 1280 x 800 with the openbox window manager, the
// program's windows on Qt's xcb platform in this process (a process of its own, as the other app
// tests hold the offscreen platform). The window manager does what it does for a planner - the
// frame maximised and restored by a double click on its title bar - and xdotool moves the real
// mouse. Covered: the welcome window opens over the frame's middle; at this screen size every
// window opens inside the frame's area, the table inspector shows its lists' rows and no window
// covers its values, "nebeneinander" keeps every window inside the area; the worksheet's splitters drag with the real mouse; a frame restored while
// a plan is optimised leaves the worksheet laid out for its real size once the search ends, and
// maximised again it follows; behind a wizard and during a generation the worksheets' grids and
// the project tree stay drawn on the screen and another worksheet takes what is typed into it;
// after a message, a wizard and a calculation the worksheet worked in stays the active window with
// its control focused, and no other window came to the front meanwhile; the frame opens where it
// was closed at each start of the program, a dialog where it was closed; with two worksheets, one
// opened again from the tree comes to the front, the evaluation inspector of the one worked on lies
// in front and over no grid, one keeps its marks while the other is optimised, Ctrl+P reaches the
// frame from a grid, tiling lays no window over another and cascading keeps their sizes, and the
// cost inspector shows it all without leaving its worksheet squeezed. Skips with a message only
// where Xvfb cannot start.
#include "app/Program.h"
#include "app/SampleShifts.h"
#include "app/WindowPictures.h"
#include "core/frame/Frame.h"
#include "core/frame/IniFile.h"
#include "platform/fw/FwSettings.h"
#include "core/project/KommentarManager.h"
#include "core/project/ProjektDialogs.h"
#include "core/project/Projektmanager.h"
#include "core/frame/Startup.h"
#include "core/project/Tree.h"
#include "platform/qt/ListView.h"
#include "platform/qt/Renderer.h"
#include "platform/qt/Style.h"
#include "platform/qt/WindowView.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowInternal.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"
#include "worksheets/Arbeitsblatt.h"
#include "worksheets/ArbeitsblattWindow.h"
#include "worksheets/inspectors/OekoInspektor.h"
#include "worksheets/inspectors/TabellenInspektor.h"

#include "../AppTestSupport.h"
#include "../DrawnLines.h"
#include "../WorksheetPanes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QProcess>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Qt's entry for a key from the window system.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

using apptest::Overlaps;
using apptest::PlaceText;

constexpr int kWaitMs = 30000;   // every wait ends when its condition holds; the limit is for a loaded machine

// ---- the display: Xvfb and openbox, ended with this process whatever happens -------------------

pid_t Spawn(const std::vector<std::string>& args, const std::string& display)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child dies with the test process, even when that one is killed or aborts.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void End(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// Whether the child still runs; one that ended is reaped and forgotten.
bool Alive(pid_t& pid)
{
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) != 0)
        pid = 0;
    return pid > 0;
}

bool WaitReal(const std::function<bool()>& done)
{
    for (int i = 0; i < kWaitMs / 100; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

std::string Run(const QStringList& args)
{
    QProcess p;
    p.start(args.first(), args.mid(1));
    if (!p.waitForFinished(kWaitMs))
        p.kill();
    return p.readAllStandardOutput().toStdString();
}

class XDisplay : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Xvfb takes the first free display number itself and writes it to the pipe, so that two
        // test processes (of two checkouts, say) never reach for the same one.
        int fds[2];
        if (pipe(fds) == 0) {
            xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten",
                          "tcp"},
                         "");
            close(fds[1]);
            std::string number;
            WaitReal([&] {
                pollfd p{fds[0], POLLIN, 0};
                char c = 0;
                while (poll(&p, 1, 0) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
                    number += c;
                return c == '\n' || !Alive(xvfb);
            });
            close(fds[0]);
            if (Alive(xvfb) && !number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
                display = ":" + number;
            else
                End(xvfb);
        }
        if (!Alive(xvfb)) {
            why = "Xvfb did not start (is it installed?)";
            End(xvfb);
            return;
        }
        wm = Spawn({"openbox"}, display);
        setenv("DISPLAY", display.c_str(), 1);
        const bool managed = WaitReal([&] {
            QProcess p;
            p.start("xprop", {"-root", "-display", QString::fromStdString(display), "_NET_SUPPORTING_WM_CHECK"});
            return p.waitForFinished(5000) && p.readAllStandardOutput().contains("window id");
        });
        if (!managed) {
            why = "openbox did not take the display " + display;
            failed = true;
            return;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "app_xvfb_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        ready = true;
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
        End(wm);
        End(xvfb);
    }
    std::string display, why;
    bool ready = false, failed = false;   // failed: Xvfb ran, but the window manager did not
    pid_t xvfb = 0, wm = 0;
    QApplication* app = nullptr;
};

XDisplay* const gDisplay = static_cast<XDisplay*>(::testing::AddGlobalTestEnvironment(new XDisplay));

// xdotool on the display.
void XDo(const QStringList& args)
{
    QStringList all{"xdotool"};
    all << args;
    Run(all);
}

// Moves the real mouse to a point of the screen; whether it stands there. xdotool's --sync waits
// until the pointer has left where it stood, so a move to where it stands already would wait out
// xdotool's own limit (15 s) for a motion that never comes: that move is left out.
bool MouseTo(QPoint global)
{
    if (QCursor::pos() != global)
        XDo({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
    return QCursor::pos() == global;
}

bool Until(Renderer& r, const std::function<bool()>& done)
{
    return apptest::ProcessUntil([&] { return r.Settle(50) && done(); }, kWaitMs);
}

// ---- the program in a scratch program directory --------------------------------------------

class OnXvfb : public apptest::ScratchProgramDir {
protected:
    void SetUp() override
    {
        if (gDisplay->failed)
            FAIL() << gDisplay->why;
        if (!gDisplay->ready)
            GTEST_SKIP() << "no X display for the window manager's tests: " << gDisplay->why;
        ScratchProgramDir::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        RegisterLayers();
        BeforeStart();
        renderer = std::make_unique<Renderer>();
        renderer->Start(ProgramMain);
        ASSERT_TRUE(renderer->Settle());
    }
    void TearDown() override
    {
        if (!gDisplay->ready)
            return;
        EndPictureRun(renderer);
        SetArbeitsblattFactory(nullptr);
        if (GlobalProjektmanager.Projekt().IsExpanded())
            GlobalProjektmanager.Projekt().TakeRequest(TREE_COLLAPSE, "");
        CProjektmanager::ForgetAskSave();
        std::filesystem::current_path(previous);
        ScratchProgramDir::TearDown();
    }
    virtual void BeforeStart() {}
    static CArbeitsblatt& Sheet() { return *static_cast<CArbeitsblatt*>(GlobalProjektmanager.Projekt().GetArbeitsblatt(1)); }

    int WindowTitled(const std::string& title)
    {
        Runtime::HostBaton b;
        int found = 0;
        for (int id : WindowList())
            if (const WindowModel* m = WindowFind(id); m && m->state == WindowState::Open &&
                                                       PropertyGet(id, 0, Prop::Text, 0).Str() == title)
                found = id;
        return found;
    }
    int WaitFor(const std::string& title)
    {
        int w = 0;
        apptest::ProcessUntil([&] { return renderer->Settle(100) && (w = WindowTitled(title)) != 0 && renderer->WindowWidget(w); },
                              kWaitMs);
        return w;
    }
    QAbstractButton* Button(int window, const QString& text)
    {
        QWidget* widget = window ? renderer->WindowWidget(window) : nullptr;
        if (!widget)
            return nullptr;
        for (QAbstractButton* b : widget->window()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == text)
                return b;
        return nullptr;
    }
    // A real click (xdotool) at a point of a widget.
    void ClickAt(QWidget* w, QPoint at, int clicks = 1)
    {
        const QPoint g = w->mapToGlobal(at);
        ASSERT_TRUE(MouseTo(g));
        XDo({"click", "--repeat", QString::number(clicks), "--delay", "80", "1"});
        renderer->Settle();
    }
    void Trigger(int window, int control)
    {
        QAction* a = renderer->View(window)->ControlAction(control);
        ASSERT_NE(a, nullptr) << control;
        ASSERT_TRUE(a->isEnabled()) << control;
        a->trigger();
        renderer->Settle();
    }
    void FinishWizard(const std::string& title)
    {
        int wizard = 0;
        apptest::ProcessUntil([&] {
            renderer->Settle(100);
            if (const int question = WindowTitled("Vorhandene Einträge werden überschrieben."))
                if (QAbstractButton* go = Button(question, QStringLiteral("Fortfahren")))
                    go->click();
            return (wizard = WindowTitled(title)) != 0 && renderer->WindowWidget(wizard);
        }, kWaitMs);
        ASSERT_NE(wizard, 0) << title;
        auto* ok = qobject_cast<QAbstractButton*>(renderer->ControlWidget(wizard, NamedControl(wizard, "?BUTTONOK")));
        auto* next = qobject_cast<QAbstractButton*>(renderer->ControlWidget(wizard, NamedControl(wizard, "?BUTTONNEXT")));
        ASSERT_TRUE(ok && next);
        for (int page = 0; page < 8 && !ok->isVisible(); ++page) {
            next->click();
            renderer->Settle();
        }
        ok->click();
        renderer->Settle();
    }
    int NamedControl(int window, const std::string& name)
    {
        Runtime::HostBaton b;
        ControlModel* c = WindowFind(window)->FindByName(name);
        return c ? c->id : 0;
    }
    // The search runs until its time limit: it is cancelled after a moment, which keeps the best
    // plan found.
    void CancelSearch()
    {
        Until(*renderer, [&] { return WindowTitled("Berechnung läuft...") != 0; });
        apptest::ProcessUntil([] { return false; }, 500);
        if (const int progress = WindowTitled("Berechnung läuft..."))
            if (QAbstractButton* cancel = Button(progress, QStringLiteral("Abbrechen")))
                cancel->click();
    }
    // Closes the message windows the work ends with until none is left and no calculation runs.
    void CloseMessages()
    {
        int quiet = 0;
        apptest::ProcessUntil([&] {
            renderer->Settle(100);
            int newest = 0;
            {
                Runtime::HostBaton b;
                for (int id : WindowList()) {
                    const WindowModel* m = WindowFind(id);
                    QWidget* w = m && m->state == WindowState::Open ? renderer->WindowWidget(id) : nullptr;
                    if (w && w->isWindow() && m->desc.kind != WindowKind::MdiFrame)
                        newest = std::max(newest, id);
                }
            }
            if (newest != 0) {
                quiet = 0;
                if (newest != WindowTitled("Berechnung läuft..."))
                    renderer->WindowWidget(newest)->close();
                return false;
            }
            if (WindowTitled("Berechnung läuft...") != 0) {
                quiet = 0;
                return false;
            }
            return ++quiet >= 5;
        }, 120000);
    }

    // A new project from the welcome window with the sample shifts, its worksheet opened from the
    // project tree with Enter: the worksheet's window.
    int NewProjectWithItsSheetOpen()
    {
        frame = WaitFor("Varn 4");
        const int welcome = WaitFor("Willkommen bei Varn-4");
        if (!frame || !welcome)
            return 0;
        Button(welcome, QStringLiteral("ein neues Arbeitszeitblatt anlegen"))->click();
        renderer->Settle();
        manager = WaitFor("Projektmanager");
        if (!manager)
            return 0;
        {
            Runtime::HostBaton b;
            CArbeitsblatt& s = Sheet();
            AddSampleShifts(s);
            s.GetSchichttypen().GetSavable().StoreStep();
            s.GetAKB().GetSavable().StoreStep();
            s.GetSBP().GetSavable().StoreStep();
        }
        auto* tree = renderer->View(manager)->Client()->findChild<ListView*>();
        if (!tree)
            return 0;
        // The project's row opened with a click on its box, the worksheet's row chosen, Enter.
        ClickAt(tree->viewport(), QPoint(tree->ToViewport(TREE_INDENT / 2), tree->RowTop(0) + tree->LineHeight() / 2));
        Until(*renderer, [&] { return tree->RowCount() >= 3; });
        ClickAt(tree->viewport(), QPoint(tree->ToViewport(3 * TREE_INDENT), tree->RowTop(2) + tree->LineHeight() / 2));
        XDo({"key", "Return"});
        const int sheet = WaitFor("Arbeitszeitblatt");
        CloseMessages();
        return sheet;
    }

    // The plan's list reaches the worksheet window's bottom where the window placed it (not only
    // stretched there by the renderer): the panes are laid out for the window's size.
    bool Filled(int sheet)
    {
        QWidget* client = renderer->View(sheet)->Client();
        QWidget* list = renderer->ControlWidget(sheet, AB_AZP_LIST);
        long long placed = 0;
        {
            Runtime::HostBaton b;
            placed = PropertyGet(sheet, AB_AZP_LIST, Prop::Ypos, 0).Int() + PropertyGet(sheet, AB_AZP_LIST, Prop::Height, 0).Int();
        }
        return list->isVisible() && std::abs(list->mapTo(client, QPoint(0, list->height())).y() - client->height()) <= 8 &&
               std::abs(QtStyle::ToPixels(int(placed)) - client->height()) <= 8;
    }
    QMdiArea* Area() { return renderer->View(frame)->MdiArea(); }
    QWidget* Frame() { return renderer->View(frame)->Top(); }
    // The frame's title bar (the window manager's decoration above the frame's client).
    void DoubleClickTitleBar()
    {
        QWidget* f = Frame();
        const QRect outer = f->frameGeometry(), inner = f->geometry();
        const int y = outer.top() + std::max(2, (inner.top() - outer.top()) / 2);
        ASSERT_TRUE(MouseTo(QPoint(outer.center().x(), y)));
        XDo({"click", "--repeat", "2", "--delay", "80", "1"});
    }
    // Every window inside the frame lies inside its area; the names of those that do not.
    std::string OutsideTheArea() { return apptest::OutsideTheArea(Area()); }
    void Picture(const char* name)
    {
        const QString folder = QString::fromStdString(
            (std::filesystem::path(VARN_TEST_INSTALL_DIR).parent_path() / "tests" / "screens").string());
        std::filesystem::create_directories(folder.toStdString());
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
    }

    // A new project from the welcome window with `count` worksheets of the sample shifts, demand
    // and rota, each opened from the project tree (its row clicked, then Enter), then "nebeneinander";
    // their windows.
    std::vector<int> ProjectWithSheetsOpen(int count)
    {
        std::vector<int> sheets;
        frame = WaitFor("Varn 4");
        const int welcome = WaitFor("Willkommen bei Varn-4");
        if (!frame || !welcome)
            return sheets;
        ClickInSight(Button(welcome, QStringLiteral("ein neues Arbeitszeitblatt anlegen")), QPoint(20, 8));
        manager = WaitFor("Projektmanager");
        if (!manager)
            return sheets;
        {
            Runtime::HostBaton b;
            for (int i = 2; i <= count; ++i)
                GlobalProjektmanager.Projekt().AddArbeitsblatt(ARBEITSBLATT_AZ);
            for (int i = 1; i <= count; ++i) {
                CArbeitsblatt& s = SheetNo(i);
                AddSampleRota(s, AddSampleShifts(s));
                for (ISavable* part : {&s.GetSchichttypen().GetSavable(), &s.GetAKB().GetSavable(),
                                       &s.GetSBP().GetSavable(), &s.GetAZP().GetSavable()})
                    part->StoreStep();
            }
            GlobalProjektmanager.PostToOwner(EventRefresh);
        }
        renderer->Settle();
        tree = renderer->View(manager)->Client()->findChild<ListView*>();
        if (!tree)
            return sheets;
        // The project's row opened with a click on its box: the information, then the worksheets.
        ClickInSight(tree->viewport(), QPoint(tree->ToViewport(TREE_INDENT / 2), tree->RowTop(0) + tree->LineHeight() / 2));
        Until(*renderer, [&] { return tree->RowCount() >= 2 + count; });
        for (int i = 1; i <= count; ++i) {
            if (i > 1) {
                Trigger(frame, FRAME_PROJECT);
                Until(*renderer, [&] { return ActiveChild() == manager; });
            }
            ClickInSight(tree->viewport(), QPoint(tree->ToViewport(3 * TREE_INDENT), tree->RowTop(1 + i) + tree->LineHeight() / 2));
            XDo({"key", "Return"});
            int win = 0;
            Until(*renderer, [&] {
                Runtime::HostBaton b;
                win = SheetNo(i).WIN;
                return win != 0 && renderer->WindowWidget(win) != nullptr;
            });
            CloseMessages();
            if (!win) {
                Picture("xvfb_worksheet_not_opened");
                return sheets;
            }
            sheets.push_back(win);
        }
        // Tiled once the worksheets are laid out as they opened; their programs hear of their tiled
        // sizes and lay their panes out for them.
        auto laidOut = [&] { return std::all_of(sheets.begin(), sheets.end(), [&](int s) { return PanesLaidOut(s); }); };
        Until(*renderer, laidOut);
        Trigger(frame, FRAME_TILE);
        if (!Until(*renderer, laidOut))
            ADD_FAILURE() << "a worksheet's panes do not fit its tiled window";
        return sheets;
    }
    static CArbeitsblatt& SheetNo(int i)
    {
        return *static_cast<CArbeitsblatt*>(GlobalProjektmanager.Projekt().GetArbeitsblatt(i));
    }
    ListView* List(int window, int control) { return qobject_cast<ListView*>(renderer->ControlWidget(window, control)); }
    // The window the frame's area has active (0: none).
    int ActiveChild()
    {
        QMdiSubWindow* active = Area()->activeSubWindow();
        return active ? ViewOf(active) : 0;
    }
    int ViewOf(const QWidget* top)
    {
        for (int id : WindowList())
            if (top && renderer->WindowWidget(id) == top)
                return id;
        return 0;
    }
    std::string Title(int window)
    {
        Runtime::HostBaton b;
        return window ? PropertyGet(window, 0, Prop::Text, 0).Str() : std::string("(keines)");
    }
    // A window of its own over the frame (a message, a wizard, the search's window), newest first.
    int Dialog()
    {
        Runtime::HostBaton b;
        int newest = 0;
        for (int id : WindowList()) {
            const WindowModel* m = WindowFind(id);
            QWidget* w = m && m->state == WindowState::Open ? renderer->WindowWidget(id) : nullptr;
            if (w && w->isWindow() && m->desc.kind != WindowKind::MdiFrame)
                newest = std::max(newest, id);
        }
        return newest;
    }
    // A real click at a point of a widget once its window is the active one and the widget is what
    // the screen shows there.
    void ClickInSight(QWidget* w, QPoint at)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(Until(*renderer, [&] {
            QWidget* there = At(w->mapToGlobal(at));
            return QApplication::activeWindow() == w->window() && (there == w || w->isAncestorOf(there));
        })) << "not in sight: " << w->metaObject()->className() << " of \"" << TitleOf(w) << "\"";
        ClickAt(w, at);
    }
    // Clicks a button of a window with the real mouse once the window is the active one.
    void Press(int window, const QString& text)
    {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(Until(*renderer, [&] {
            b = Button(window, text);
            return b && b->isEnabled() && QApplication::activeWindow() == b->window();
        })) << "no button \"" << text.toStdString() << "\" in \"" << Title(window) << "\"";
        ClickAt(b, b->rect().center());
    }
    // Answers the messages a piece of work ends with by their OK button, until no window of its
    // own is open and no calculation runs.
    void AnswerMessages()
    {
        int quiet = 0;
        ASSERT_TRUE(apptest::ProcessUntil([&] {
            renderer->Settle(100);
            const int dialog = Dialog();
            if (dialog && dialog != WindowTitled("Berechnung läuft...")) {
                quiet = 0;
                if (QAbstractButton* ok = Button(dialog, QStringLiteral("OK")); ok && QApplication::activeWindow() == ok->window())
                    ClickAt(ok, ok->rect().center());
                return false;
            }
            quiet = dialog ? 0 : quiet + 1;
            return quiet >= 5;
        }, apptest::kScreenWaitMs)) << "still open: \"" << Title(Dialog()) << "\"";
    }

    // ---- what the screen shows ----
    static bool Ink(QColor c) { return c.red() < 200 && c.green() < 200 && c.blue() < 200; }
    static QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
    // What lies on the screen at a point: a window of its own over the frame, else the frame's
    // widget there (the windows inside it in their order).
    QWidget* At(QPoint global)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Frame() && w->isVisible() && w->frameGeometry().contains(global)) {
                QWidget* inside = w->childAt(w->mapFromGlobal(global));
                return inside ? inside : w;
            }
        return Frame()->childAt(Frame()->mapFromGlobal(global));
    }
    static std::string TitleOf(QWidget* w)
    {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
                return sub->windowTitle().toStdString();
        return w ? w->window()->windowTitle().toStdString() : std::string();
    }
    bool PanesLaidOut(int sheet) { return apptest::PanesLaidOut(*renderer, sheet); }
    // The parts of a list's rows (8-pixel squares on the screen) where the list is what the screen
    // shows, of how many, and the window over the others.
    struct Sight {
        std::vector<QRect> squares;
        int all = 0;
        std::string under;
    };
    Sight InSight(ListView* list)
    {
        Sight s;
        QWidget* view = list->viewport();
        const QPoint origin = view->mapToGlobal(QPoint(0, list->HeaderHeight()));
        for (int y = 0; y + 8 <= view->height() - list->HeaderHeight(); y += 8)
            for (int x = 0; x + 8 <= view->width(); x += 8) {
                const QRect square(origin + QPoint(x, y), QSize(8, 8));
                ++s.all;
                QWidget* at = At(square.center());
                if (at == view)
                    s.squares.push_back(square);
                else if (s.under.empty() && at)
                    s.under = TitleOf(at);
            }
        return s;
    }
    // A day cell of a plan grid that is in sight (its row and list column; false when none is):
    // where a click on it lands, in the list's viewport.
    bool DayCellInSight(ListView* list, int64_t& row, int& column, QPoint& at)
    {
        for (int shown = 0; shown < list->VisibleRows(); ++shown)
            for (int c = 2; c <= 8; ++c) {
                at = QPoint(list->ColumnLeft(c) + list->ToViewport(6), list->RowTop(shown) + list->LineHeight() / 2);
                if (list->ColumnLeft(c) >= 0 && At(list->viewport()->mapToGlobal(at)) == list->viewport()) {
                    row = list->TopRow() + 1 + shown;
                    column = c;
                    return true;
                }
            }
        return false;
    }
    static int InkIn(const QImage& screen, const std::vector<QRect>& squares)
    {
        int n = 0;
        for (const QRect& r : squares)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += Ink(screen.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    struct Watched {
        const char* name;
        ListView* list;
        Sight was;                        // where it was in sight before
    };
    // Wherever a list was in sight `before` and no window of its own (the wizard, the search's
    // window) lies over it now, it is in sight still (no other window inside the frame came over
    // it) and shows about what it showed then: the rows' texts, lines and bars, greyed or not.
    void ExpectDrawn(const std::vector<Watched>& lists, const QImage& before, const std::string& when)
    {
        const QImage now = Screen();
        for (const Watched& w : lists) {
            std::vector<QRect> shown;
            int covered = 0;
            std::string under;
            for (const QRect& square : w.was.squares) {
                QWidget* at = At(square.center());
                if (at == w.list->viewport())
                    shown.push_back(square);
                else if (!at || at->window() == Frame()) {
                    ++covered;
                    under = at ? TitleOf(at) : std::string("(nichts)");
                }
            }
            EXPECT_EQ(covered, 0) << w.name << " " << when << ": " << covered << " of its " << w.was.squares.size()
                                  << " squares in sight below \"" << under << "\"";
            if (shown.size() < 10)
                continue;
            const int was = InkIn(before, shown), is = InkIn(now, shown);
            EXPECT_GT(was, 40) << w.name << ": the sample showed nothing where it is in sight " << when;
            EXPECT_GE(is * 3, was) << w.name << " " << when << " drawn empty: " << is << " dark pixels where it showed " << was;
        }
    }

    // A point of a list's row that the screen shows drawn (a letter or icon, not the row's ground)
    // where the list is in sight; false when none is.
    bool InkOfRowInSight(ListView* list, int64_t row, QPoint& global)
    {
        const int shown = static_cast<int>(row - list->TopRow() - 1);
        if (shown < 0 || shown >= list->VisibleRows())
            return false;
        const QImage screen = Screen();
        QWidget* view = list->viewport();
        const int top = list->RowTop(shown), bottom = list->RowTop(shown + 1);
        for (int x = 2; x < view->width() - 2; ++x)
            for (int y = top + 2; y < bottom - 2; ++y) {
                const QPoint g = view->mapToGlobal(QPoint(x, y));
                if (At(g) == view && Ink(screen.pixelColor(g))) {
                    global = g;
                    return true;
                }
            }
        return false;
    }
    // Where the screen shows a window's title bar: in the band at the window's top that differs
    // from the menu bar's ground below it, a point whose row runs on in one colour (not a letter of
    // the title), in screen pixels. `menuY` is a row of the menu bar (screen pixels).
    static bool TitleBarPoint(const QImage& screen, const QRect& window, int menuY, QPoint& at)
    {
        const int x0 = window.left() + window.width() / 3;
        const QColor ground = screen.pixelColor(x0, menuY);
        int first = -1, last = -1;
        for (int y = window.top() + 2; y < menuY; ++y) {
            const bool bar = screen.pixelColor(x0, y) != ground;
            if (bar && first < 0)
                first = y;
            if (bar)
                last = y;
            else if (first >= 0)
                break;
        }
        if (first < 0 || last - first < 8)
            return false;
        const int y = (first + last) / 2;
        for (int x = x0; x < window.right() - 80; ++x) {
            bool plain = true;
            for (int d = 0; d < 6 && plain; ++d)
                plain = screen.pixelColor(x + d, y) == screen.pixelColor(x, y);
            if (plain) {
                at = QPoint(x + 3, y);
                return true;
            }
        }
        return false;
    }
    QMdiSubWindow* Sub(int window)
    {
        QWidget* w = renderer->WindowWidget(window);
        while (w && !qobject_cast<QMdiSubWindow*>(w))
            w = w->parentWidget();
        return qobject_cast<QMdiSubWindow*>(w);
    }

    std::unique_ptr<Renderer> renderer;
    std::filesystem::path previous;
    int frame = 0, manager = 0;
    ListView* tree = nullptr;
};

// At 1280 x 800 every window opens inside the frame's area, the worksheet leaves the table
// inspector's values in sight, the inspector's lists show their rows, and "nebeneinander" keeps
// every window inside the area.
TEST_F(OnXvfb, At1280x800EveryWindowOpensInsideTheAreaAndShowsItsValues)
{
    const int sheet = NewProjectWithItsSheetOpen();
    ASSERT_NE(sheet, 0);
    const int inspector = WaitFor("Tabellen-Inspektor");
    ASSERT_NE(inspector, 0);
    renderer->Settle();
    Picture("xvfb_opened");
    EXPECT_EQ(OutsideTheArea(), "");

    // No other window lies over the inspector's values.
    QWidget* insp = renderer->View(inspector)->Top();
    for (int id : {sheet, manager}) {
        QWidget* other = renderer->View(id)->Top();
        QWidget* value = renderer->ControlWidget(inspector, TABINSP_SHEET);
        const QRect values(value->mapTo(Area()->viewport(), QPoint(0, 0)), value->size());
        const bool above = Area()->subWindowList(QMdiArea::StackingOrder).indexOf(static_cast<QMdiSubWindow*>(other)) >
                           Area()->subWindowList(QMdiArea::StackingOrder).indexOf(static_cast<QMdiSubWindow*>(insp));
        EXPECT_FALSE(above && other->geometry().intersects(values))
            << other->windowTitle().toStdString() << " at " << PlaceText(other->geometry()) << " over the inspector's values at "
            << PlaceText(values);
    }

    // The lists of shifts and hours show every row (on the AZP tab, and on the SBP tab).
    for (int list : {TABINSP_AZP_SCHICHTEN, TABINSP_AZP_STUNDEN, TABINSP_SBP_SCHICHTEN, TABINSP_SBP_STUNDEN}) {
        auto* view = qobject_cast<ListView*>(renderer->ControlWidget(inspector, list));
        ASSERT_NE(view, nullptr) << list;
        EXPECT_GE(view->VisibleRows(), view->RowCount()) << "list " << list << ": " << view->RowCount() << " rows, room for "
                                                         << view->VisibleRows();
    }

    Trigger(frame, FRAME_TILE);
    EXPECT_TRUE(Until(*renderer, [&] { return OutsideTheArea().empty(); })) << OutsideTheArea();
    Picture("xvfb_tiled");
}

// At 1280 x 800 a worksheet opened from the project tree, with its table inspector beside it, leaves
// the tree in sight: a click on its worksheet row where the screen shows it drawn brings the
// project manager to the front with that row chosen.
TEST_F(OnXvfb, At1280x800AWorksheetOpenedFromTheTreeLeavesTheTreeInReach)
{
    const int sheet = NewProjectWithItsSheetOpen();
    ASSERT_NE(sheet, 0);
    ASSERT_NE(WaitFor("Tabellen-Inspektor"), 0);
    renderer->Settle();
    tree = renderer->View(manager)->Client()->findChild<ListView*>();
    ASSERT_NE(tree, nullptr);
    Picture("xvfb_tree_beside_the_worksheet");
    const Sight sight = InSight(tree);
    EXPECT_GE(sight.squares.size() * 3, size_t(sight.all)) << "of the tree only " << sight.squares.size() << " of "
                                                            << sight.all << " squares in sight, below "" << sight.under << """;
    QPoint at;
    ASSERT_TRUE(InkOfRowInSight(tree, 3, at)) << "nothing of the worksheet's row is in sight";
    ASSERT_TRUE(MouseTo(at));
    XDo({"click", "1"});
    EXPECT_TRUE(Until(*renderer, [&] { return ActiveChild() == manager; })) << "active: " << Title(ActiveChild());
    EXPECT_TRUE(Until(*renderer, [&] { return tree->Look(3, 1).back == tree->palette().color(QPalette::Highlight); }))
        << "the worksheet's row is not the chosen one";
}

// "Ansicht > Ökonomie-Inspektor" opens inside the frame's area where it covers none of the
// worksheet's plans, its menu bar or tool bar, is not cut at its right, and leaves the worksheet
// as wide as its menu bar and tool bar need ("Ansicht" and the last buttons stay in sight).
TEST_F(OnXvfb, TheEconomyInspectorOpensWhereItCoversNoValues)
{
    const int sheet = NewProjectWithItsSheetOpen();
    ASSERT_NE(sheet, 0);
    ASSERT_NE(WaitFor("Tabellen-Inspektor"), 0);
    Trigger(sheet, AB_OEKO_INSP_ITEM);
    const int oeko = WaitFor("Ökonomie-Inspektor");
    ASSERT_NE(oeko, 0);
    renderer->Settle();
    EXPECT_TRUE(Until(*renderer, [&] { return OutsideTheArea().empty(); })) << OutsideTheArea();
    // The worksheet lays its panes out for the room it kept.
    EXPECT_TRUE(Until(*renderer, [&] { return Filled(sheet); })) << "the worksheet's panes do not fill its window";
    Picture("xvfb_economy_inspector");
    for (auto [name, list] : {std::pair{"staff demand", AB_AKB_LIST}, std::pair{"shift demand", AB_SBP_LIST},
                              std::pair{"working-time plan", AB_AZP_LIST}}) {
        const Sight s = InSight(List(sheet, list));
        EXPECT_EQ(s.squares.size(), size_t(s.all)) << name << ": " << s.all - int(s.squares.size())
                                                   << " squares covered by "" << s.under << """;
    }
    // The worksheet's bars: every item in sight, none behind the extension button.
    QWidget* top = renderer->View(sheet)->Top();
    for (QToolBar* bar : top->findChildren<QToolBar*>()) {
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_FALSE(more && more->isVisible()) << "the tool bar hides buttons behind its extension";
    }
    for (QMenuBar* bar : top->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions()) {
            const QRect r = bar->actionGeometry(a);
            if (!a->isVisible())
                continue;
            EXPECT_TRUE(!r.isEmpty() && bar->rect().contains(r)) << a->text().toStdString() << " is not in sight";
            const QPoint middle = bar->mapToGlobal(r.center());
            EXPECT_EQ(At(middle), bar) << a->text().toStdString() << " lies below "" << TitleOf(At(middle)) << """;
        }
    // The inspector itself: its tabs and list end inside its window, which lies inside the area.
    QMdiSubWindow* inspector = Sub(oeko);
    ASSERT_NE(inspector, nullptr);
    QWidget* sheetWidget = renderer->ControlWidget(oeko, OEKO_SHEET);
    ASSERT_NE(sheetWidget, nullptr);
    const QRect shown(sheetWidget->mapTo(inspector, QPoint(0, 0)), sheetWidget->size());
    EXPECT_TRUE(inspector->rect().contains(shown)) << "the inspector's tabs at " << PlaceText(shown) << " in its window of "
                                                   << PlaceText(inspector->rect());
}

// After "Fenster > nebeneinander" at 1280 x 800 (the project manager, a worksheet and its table
// inspector) no window lies over another, and a click on the worksheet's title bar, where the
// screen shows it, leaves every window where the tiling put it: the worksheet does not grow over
// its neighbour.
TEST_F(OnXvfb, AClickOnATitleBarAfterTilingLeavesTheWindowsInPlace)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(1);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_NE(WaitFor("Tabellen-Inspektor"), 0);
    Trigger(frame, FRAME_TILE);
    ASSERT_TRUE(Until(*renderer, [&] { return OutsideTheArea().empty(); })) << OutsideTheArea();
    auto overlaps = [&] { return Overlaps(Area()); };
    EXPECT_EQ(overlaps(), "") << "after the tiling";
    std::vector<std::pair<QMdiSubWindow*, QRect>> tiled;
    for (QMdiSubWindow* s : Area()->subWindowList())
        if (s->isVisible())
            tiled.push_back({s, s->geometry()});
    Picture("xvfb_tiled_before_click");
    const int sheet = sheets[0];
    QMdiSubWindow* sub = Sub(sheet);
    ASSERT_NE(sub, nullptr);
    QPoint at;
    auto* menu = renderer->View(sheet)->Top()->findChild<QMenuBar*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(TitleBarPoint(Screen(), QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size()),
                              menu->mapToGlobal(QPoint(0, menu->height() / 2)).y(), at))
        << "no title bar drawn for \"" << Title(sheet) << "\"";
    ASSERT_TRUE(sub->isAncestorOf(At(at)) || At(at) == sub)
        << "the title bar found at " << at.x() << "," << at.y() << " lies below \"" << TitleOf(At(at)) << "\" "
        << (At(at) ? At(at)->metaObject()->className() : "nothing");
    ASSERT_TRUE(MouseTo(at));
    XDo({"click", "1"});
    ASSERT_TRUE(Until(*renderer, [&] { return ActiveChild() == sheet; })) << "active: " << Title(ActiveChild());
    // The program has taken the click (its focus and refresh) and the screen follows it.
    ASSERT_TRUE(renderer->Settle());
    QCoreApplication::processEvents();
    ASSERT_TRUE(renderer->Settle());
    Picture("xvfb_tiled_after_click");
    for (auto& [s, was] : tiled)
        EXPECT_EQ(PlaceText(s->geometry()), PlaceText(was)) << "\"" << s->windowTitle().toStdString() << "\" after the click";
    EXPECT_EQ(overlaps(), "") << "after the click";
}

// Both borders between the worksheet window's panes drag with the real mouse, pressed where they
// are drawn (the dark double line in a picture of the window: on its upper row, between its rows,
// on its lower row, just below it), in a normal and in a maximised worksheet window.
TEST_F(OnXvfb, TheSplittersDragWithTheRealMouse)
{
    const int sheet = NewProjectWithItsSheetOpen();
    ASSERT_NE(sheet, 0);
    auto height = [&](int list) { return renderer->ControlWidget(sheet, list)->height(); };
    int pressed = 0;
    for (bool maximised : {false, true}) {
        if (maximised) {
            renderer->View(sheet)->Top()->showMaximized();
            ASSERT_TRUE(Until(*renderer, [&] { return renderer->View(sheet)->Top()->isMaximized() && Filled(sheet); }));
        }
        for (auto [border, upper, lower] : {std::tuple{size_t(0), AB_AKB_LIST, AB_SBP_LIST},
                                            std::tuple{size_t(1), AB_SBP_LIST, AB_AZP_LIST}}) {
            SCOPED_TRACE(std::to_string(border) + (maximised ? " maximised" : " normal"));
            QWidget* win = renderer->View(sheet)->Top();
            QWidget* client = renderer->View(sheet)->Client();
            // Where the border is drawn, once the windows are placed.
            std::vector<apptest::DrawnLine> lines;
            ASSERT_TRUE(Until(*renderer, [&] {
                const QRect area(client->mapTo(win, QPoint(0, 0)), client->size());
                lines = apptest::DrawnDoubleLines(win->grab().toImage(), area.adjusted(40, 0, -24, 0));
                return Filled(sheet) && lines.size() == 2;
            })) << "borders drawn: " << lines.size();
            const apptest::DrawnLine line = lines[border];
            const int rows[] = {line.top, (line.top + line.bottom) / 2, line.bottom, line.bottom + 2};
            const QPoint g = win->mapToGlobal(QPoint(client->mapTo(win, QPoint(client->width() / 2, 0)).x(), rows[pressed++ % 4]));
            const int before = height(upper), both = height(upper) + height(lower);
            ASSERT_TRUE(MouseTo(g));
            XDo({"mousedown", "1"});
            for (int dy = 10; dy <= 40; dy += 10)
                EXPECT_TRUE(MouseTo(QPoint(g.x(), g.y() + dy)));
            // Held still while the window's model changes (its timer changes it every few tenths of
            // a second) and the screen shows that: the drawn border stays with the mouse.
            {
                Runtime::HostBaton b;
                WindowInternal::Changed(*WindowFind(sheet));
            }
            EXPECT_TRUE(Until(*renderer, [&] {
                const QRect area(client->mapTo(win, QPoint(0, 0)), client->size());
                lines = apptest::DrawnDoubleLines(win->grab().toImage(), area.adjusted(40, 0, -24, 0));
                return lines.size() == 2 && std::abs(lines[border].top - (line.top + 40)) <= 2;
            })) << "held, the border is drawn at " << (lines.size() == 2 ? lines[border].top : -1) << " (was " << line.top << ")";
            XDo({"mouseup", "1"});
            EXPECT_TRUE(Until(*renderer, [&] { return std::abs(height(upper) - (before + 40)) <= 6; }))
                << "the list above stayed " << height(upper) << " (was " << before << ")";
            EXPECT_NEAR(height(upper) + height(lower), both, 4);
        }
    }
}

// A maximised frame restored by the window manager while a plan is optimised: when the search
// ends, the worksheet's panes fill the window as it is now, and maximised again the window follows.
TEST_F(OnXvfb, AFrameRestoredDuringTheSearchLeavesTheWorksheetLaidOutForItsSize)
{
    const int sheet = NewProjectWithItsSheetOpen();
    ASSERT_NE(sheet, 0);
    Trigger(sheet, AB_SBP_GENERIEREN);
    FinishWizard("Schichtbedarfsplan generieren");
    CloseMessages();
    Trigger(sheet, AB_AZP_GENERIEREN);
    FinishWizard("Arbeitszeitplan generieren");
    CancelSearch();
    CloseMessages();

    DoubleClickTitleBar();
    ASSERT_TRUE(Until(*renderer, [&] { return Frame()->isMaximized(); })) << "the window manager did not maximise the frame";
    QWidget* child = renderer->View(sheet)->Top();
    child->showMaximized();
    ASSERT_TRUE(Until(*renderer, [&] { return child->isMaximized(); }));
    QWidget* client = renderer->View(sheet)->Client();
    QWidget* plan = renderer->ControlWidget(sheet, AB_AZP_LIST);
    QWidget* staff = renderer->ControlWidget(sheet, AB_AKB_LIST);
    auto filled = [&] { return Filled(sheet) && std::abs(plan->height() - staff->height()) <= 6; };
    ASSERT_TRUE(Until(*renderer, filled)) << "maximised: client " << client->height() << ", plan " << plan->height()
                                          << ", staff demand " << staff->height();
    const int bigClient = client->height();

    Trigger(sheet, AB_AZP_OPTIMIEREN);
    FinishWizard("Arbeitszeitplan generieren");
    ASSERT_TRUE(Until(*renderer, [&] { return WindowTitled("Berechnung läuft...") != 0; }));
    DoubleClickTitleBar();
    // Restored, the frame loses its bars' room on the screen (about 30 pixels at 1280 x 800).
    ASSERT_TRUE(Until(*renderer, [&] { return !Frame()->isMaximized() && client->height() < bigClient - 20; }))
        << "the window manager did not restore the frame: maximised " << Frame()->isMaximized() << ", client " << client->height() << " (was " << bigClient << ")";
    CancelSearch();
    CloseMessages();
    Picture("xvfb_after_search");
    EXPECT_TRUE(Until(*renderer, filled)) << "client " << client->height() << ", plan " << plan->height() << " at "
                                          << plan->mapTo(client, QPoint(0, 0)).y() << ", staff demand " << staff->height();

    DoubleClickTitleBar();
    EXPECT_TRUE(Until(*renderer, [&] { return Frame()->isMaximized() && client->height() >= bigClient - 4 && filled(); }))
        << "maximised again: client " << client->height() << " (was " << bigClient << "), plan " << plan->height();
    Picture("xvfb_maximised_again");
}

// A frame with no place of its own, where the window manager would have put it: the welcome window
// opens over the frame's middle (both as the window manager shows them, title bars included).
TEST_F(OnXvfb, TheWelcomeWindowOpensOverTheFramesMiddle)
{
    frame = WaitFor("Varn 4");
    const int welcome = WaitFor("Willkommen bei Varn-4");
    ASSERT_TRUE(frame && welcome);
    QWidget* splash = renderer->WindowWidget(welcome)->window();
    auto off = [&] { return splash->frameGeometry().center() - Frame()->frameGeometry().center(); };
    EXPECT_TRUE(Until(*renderer, [&] { return std::abs(off().x()) <= 24 && std::abs(off().y()) <= 24; }))
        << "welcome " << PlaceText(splash->frameGeometry()) << ", frame " << PlaceText(Frame()->frameGeometry());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(splash->frameGeometry()))
        << "welcome " << PlaceText(splash->frameGeometry());
    Picture("xvfb_welcome");
}

// The project manager stored wider and lower than the area holds (on a larger screen) opens inside
// the area at 1280 x 800, its close button in sight.
class OnXvfbStoredLarge : public OnXvfb {
protected:
    void BeforeStart() override
    {
        std::ofstream ini(Path("varn4.ini"));
        ini << "[Projektmanager]\nMaximize=No\nXPos=400\nYPos=300\nWidth=900\nHeight=560\n";
    }
};

TEST_F(OnXvfbStoredLarge, AProjectManagerStoredForALargerScreenOpensInsideTheArea)
{
    frame = WaitFor("Varn 4");
    const int welcome = WaitFor("Willkommen bei Varn-4");
    ASSERT_TRUE(frame && welcome);
    Button(welcome, QStringLiteral("ein neues Arbeitszeitblatt anlegen"))->click();
    manager = WaitFor("Projektmanager");
    ASSERT_NE(manager, 0);
    renderer->Settle();
    Picture("xvfb_manager_stored_large");
    EXPECT_TRUE(Until(*renderer, [&] { return OutsideTheArea().empty(); })) << OutsideTheArea();
}

// "Arbeitszeitplan generieren" in one of two worksheets, side by side and maximised: behind the
// wizard and while the search runs, the worksheet's grids and the project tree show their rows on
// the screen (no other window comes over them), and the other worksheet takes a shift typed into
// its plan meanwhile and shows it.
TEST_F(OnXvfb, TheGridsAndTheTreeStayDrawnBehindAWizardAndDuringAGeneration)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(2);
    ASSERT_EQ(sheets.size(), 2u);
    const int sheet = sheets[0], other = sheets[1];
    ListView* shifts = List(sheet, AB_SBP_LIST);
    ListView* plan = List(sheet, AB_AZP_LIST);
    ListView* otherPlan = List(other, AB_AZP_LIST);
    ASSERT_TRUE(shifts && plan && otherPlan && tree);

    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "side by side");
        std::vector<Watched> watched{{"shift demand plan", shifts, {}}, {"working-time plan", plan, {}}};
        if (maximised) {
            QWidget* top = renderer->View(sheet)->Top();
            top->showMaximized();
            ASSERT_TRUE(Until(*renderer, [&] { return top->isMaximized() && ActiveChild() == sheet; }));
        } else {
            watched.push_back({"project tree", tree, {}});
            watched.push_back({"other worksheet's plan", otherPlan, {}});
        }
        // The planner works in the worksheet's plan.
        int64_t row = 0;
        int column = 0;
        QPoint at;
        ASSERT_TRUE(DayCellInSight(plan, row, column, at)) << "no cell of the plan in sight";
        ClickAt(plan->viewport(), at);
        ASSERT_TRUE(Until(*renderer, [&] { return ActiveChild() == sheet; }));
        ASSERT_TRUE(renderer->Settle());
        const QImage before = Screen();
        for (Watched& w : watched) {
            w.was = InSight(w.list);
            ASSERT_GE(w.was.squares.size(), 20u) << w.name << " not in sight before the generation";
        }
        Picture(maximised ? "xvfb_before_generation_maximised" : "xvfb_before_generation");

        Trigger(sheet, AB_AZP_GENERIEREN);
        const int question = WaitFor("Vorhandene Einträge werden überschrieben.");
        ASSERT_NE(question, 0);
        ASSERT_NO_FATAL_FAILURE(Press(question, QStringLiteral("Fortfahren")));
        const int wizard = WaitFor("Arbeitszeitplan generieren");
        ASSERT_NE(wizard, 0);
        ASSERT_TRUE(Until(*renderer, [&] { return QApplication::activeWindow() == renderer->WindowWidget(wizard)->window(); }));
        Picture(maximised ? "xvfb_behind_the_wizard_maximised" : "xvfb_behind_the_wizard");
        ExpectDrawn(watched, before, "behind the wizard");

        FinishWizard("Arbeitszeitplan generieren");
        ASSERT_TRUE(Until(*renderer, [&] { return WindowTitled("Berechnung läuft...") != 0; }));
        for (int look = 0; look < 3; ++look) {
            apptest::ProcessUntil([] { return false; }, 400);
            ASSERT_NE(WindowTitled("Berechnung läuft..."), 0) << "the search ended early";
            ExpectDrawn(watched, before, "during the search");
        }
        Picture(maximised ? "xvfb_during_the_search_maximised" : "xvfb_during_the_search");

        if (!maximised) {
            // A shift typed into a cell of the other worksheet's plan that is in sight: the cell
            // shows it once its editor has closed.
            ASSERT_TRUE(DayCellInSight(otherPlan, row, column, at)) << "no cell of the other worksheet's plan in sight";
            const std::string typed = otherPlan->Look(row, column).text == "N" ? "F" : "N";
            const QRect cell(otherPlan->viewport()->mapToGlobal(QPoint(otherPlan->ColumnLeft(column) + 2, at.y() - otherPlan->LineHeight() / 2 + 2)),
                             QSize(otherPlan->ToViewport(20), otherPlan->LineHeight() - 4));
            const QImage cellBefore = Screen().copy(cell);
            ClickAt(otherPlan->viewport(), at);
            XDo({"type", QString::fromStdString(typed)});
            // Return once the cell's editor has come over the cell.
            ASSERT_TRUE(Until(*renderer, [&] { return At(cell.center()) != otherPlan->viewport(); })) << "no editor came";
            XDo({"key", "Return"});
            EXPECT_TRUE(Until(*renderer, [&] { return otherPlan->Look(row, column).text == typed; }))
                << "the other worksheet's cell shows \"" << otherPlan->Look(row, column).text << "\", typed " << typed;
            EXPECT_TRUE(Until(*renderer, [&] {
                const QImage now = Screen().copy(cell);
                return At(cell.center()) == otherPlan->viewport() && now != cellBefore && InkIn(now, {now.rect()}) > 10;
            })) << "the typed shift is not drawn";
            EXPECT_NE(WindowTitled("Berechnung läuft..."), 0) << "the search ended while the other worksheet was edited";
            Picture("xvfb_typed_during_the_search");
        }
        CancelSearch();
        CloseMessages();
    }
}

// ---- two worksheets as a planner works with them, at 1280 x 800 ----

// A worksheet that is open already comes to the front when its tree row is opened again (Return,
// a double click), also from behind the project manager and minimised.
TEST_F(OnXvfb, AWorksheetOpenedAgainFromTheTreeComesToTheFront)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(2);
    ASSERT_EQ(sheets.size(), 2u);
    QMdiSubWindow* sheet = Sub(sheets[0]);
    QMdiSubWindow* managerSub = Sub(manager);
    ListView* plan = List(sheets[0], AB_AZP_LIST);
    ASSERT_TRUE(sheet && managerSub && plan && tree);
    auto planPoint = [&] { return plan->viewport()->mapToGlobal(QPoint(plan->ColumnLeft(3) + 4, plan->RowTop(0) + plan->LineHeight() / 2)); };
    // Row 1 is the project's information, row 2 the first worksheet.
    auto rowInSight = [&](QPoint& at, int row = 2) {
        const int y = tree->RowTop(row) + tree->LineHeight() / 2;
        for (int x = tree->ToViewport(3 * TREE_INDENT); x < tree->viewport()->width() - 4; x += 4)
            if (At(tree->viewport()->mapToGlobal(QPoint(x, y))) == tree->viewport()) {
                at = tree->viewport()->mapToGlobal(QPoint(x, y));
                return true;
            }
        return false;
    };
    for (bool minimised : {false, true})
        for (bool doubleClick : {false, true}) {
            SCOPED_TRACE(std::string(doubleClick ? "a double click" : "Return") + (minimised ? ", minimised" : ", behind"));
            // The project manager made active by a click on another row: a click on the worksheet's
            // row itself would pair with the one below into a double click, which opens the worksheet.
            QPoint at;
            ASSERT_TRUE(rowInSight(at, 1)) << "the information's tree row is not in sight";
            ASSERT_TRUE(MouseTo(at));
            XDo({"click", "1"});
            ASSERT_TRUE(Until(*renderer, [&] { return ActiveChild() == manager; })) << "active: " << Title(ActiveChild());
            if (minimised) {
                sheet->showMinimized();
                ASSERT_TRUE(Until(*renderer, [&] { return sheet->isMinimized(); }));
            } else {
                // Laid over the worksheet's plan, as the planner drags it there.
                managerSub->move(Area()->viewport()->mapFromGlobal(planPoint()) - QPoint(30, 30));
                ASSERT_TRUE(Until(*renderer, [&] { return At(planPoint()) != plan->viewport(); }));
            }
            Picture(minimised ? "xvfb_open_again_minimised" : "xvfb_open_again_behind");
            ASSERT_TRUE(rowInSight(at));
            ASSERT_TRUE(MouseTo(at));
            if (doubleClick) {
                XDo({"click", "--repeat", "2", "--delay", "80", "1"});
            } else {
                XDo({"click", "1"});
                ASSERT_TRUE(Until(*renderer, [&] {
                    return ActiveChild() == manager && tree->Look(3, 1).back == tree->palette().color(QPalette::Highlight);
                })) << "the worksheet's row is not the chosen one of the active project manager; active: " << Title(ActiveChild());
                XDo({"key", "Return"});
            }
            EXPECT_TRUE(Until(*renderer, [&] {
                return !sheet->isMinimized() && ActiveChild() == sheets[0] && At(planPoint()) == plan->viewport();
            })) << "active: " << Title(ActiveChild()) << ", the screen shows \"" << TitleOf(At(planPoint())) << "\" over the plan";
            CloseMessages();
            Trigger(frame, FRAME_TILE);
        }
}

// The evaluation inspector of the worksheet worked on is drawn in front, over no grid of either
// worksheet: after a click on its worksheet's title bar and after "nebeneinander".
TEST_F(OnXvfb, TheEvaluationInspectorOfTheWorksheetWorkedOnLiesInFrontAndOverNoGrid)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(2);
    ASSERT_EQ(sheets.size(), 2u);
    Trigger(sheets[0], AB_BEWERTUNG_INSP_ITEM);
    const int inspector = WaitFor("Bewertungs-Inspektor");
    ASSERT_NE(inspector, 0);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        QMdiSubWindow* insp = Sub(inspector);
        ASSERT_NE(insp, nullptr);
        ASSERT_TRUE(Until(*renderer, [&] { return insp->isVisible(); })) << "the inspector is hidden";
        Picture(std::string(when) == "after tiling" ? "xvfb_evaluation_inspector_tiled" : "xvfb_evaluation_inspector_clicked");
        int hidden = 0;
        std::string under;
        for (int y = 4; y < insp->height(); y += 8)
            for (int x = 4; x < insp->width(); x += 8) {
                QWidget* there = At(insp->mapToGlobal(QPoint(x, y)));
                if (there != insp && !insp->isAncestorOf(there)) {
                    ++hidden;
                    under = TitleOf(there);
                }
            }
        EXPECT_EQ(hidden, 0) << "squares of the inspector below \"" << under << "\"";
        for (int s : sheets)
            for (int list : {AB_AKB_LIST, AB_SBP_LIST, AB_AZP_LIST}) {
                ListView* grid = List(s, list);
                ASSERT_NE(grid, nullptr);
                int covered = 0;
                QWidget* view = grid->viewport();
                for (int y = grid->HeaderHeight(); y + 8 <= view->height(); y += 8)
                    for (int x = 0; x + 8 <= view->width(); x += 8) {
                        QWidget* there = At(view->mapToGlobal(QPoint(x + 4, y + 4)));
                        covered += there && (there == insp || insp->isAncestorOf(there)) ? 1 : 0;
                    }
                EXPECT_EQ(covered, 0) << "list " << list << " of \"" << Title(s) << "\" below the inspector";
            }
    };
    auto clickTitleBar = [&](int window) {
        QMdiSubWindow* sub = Sub(window);
        auto* menu = renderer->View(window)->Top()->findChild<QMenuBar*>();
        ASSERT_TRUE(sub && menu);
        QPoint at;
        ASSERT_TRUE(TitleBarPoint(Screen(), QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size()),
                                  menu->mapToGlobal(QPoint(0, menu->height() / 2)).y(), at));
        ASSERT_TRUE(MouseTo(at));
        XDo({"click", "1"});
        ASSERT_TRUE(Until(*renderer, [&] { return ActiveChild() == window; })) << "active: " << Title(ActiveChild());
        renderer->Settle();
    };
    ClickAt(List(sheets[1], AB_AZP_LIST)->viewport(), QPoint(20, List(sheets[1], AB_AZP_LIST)->RowTop(0) + 4));
    ASSERT_NO_FATAL_FAILURE(clickTitleBar(sheets[0]));
    check("after a title bar click");
    Trigger(frame, FRAME_TILE);
    ASSERT_NO_FATAL_FAILURE(clickTitleBar(sheets[0]));
    check("after tiling");
}

// While the second worksheet's plan is optimised, the first one shows its markers and weekly
// figures on the screen as before.
TEST_F(OnXvfb, AnotherWorksheetKeepsItsMarksOnTheScreenDuringASearch)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(2);
    ASSERT_EQ(sheets.size(), 2u);
    Trigger(sheets[0], AB_BEWERTUNG_INSP_ITEM);
    ASSERT_NE(WaitFor("Bewertungs-Inspektor"), 0);
    ListView* plan = List(sheets[0], AB_AZP_LIST);
    ListView* other = List(sheets[1], AB_AZP_LIST);
    auto red = [&] {
        const QImage screen = Screen();
        int n = 0;
        const Sight s = InSight(plan);
        for (const QRect& r : s.squares)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = screen.pixelColor(x, y);
                    n += c.red() >= 190 && c.green() <= 110 && c.blue() <= 110 ? 1 : 0;
                }
        return n;
    };
    ClickAt(plan->viewport(), QPoint(plan->ColumnLeft(3) + 4, plan->RowTop(0) + 4));
    int before = 0;
    ASSERT_TRUE(Until(*renderer, [&] { return (before = red()) > 20; })) << "no red marks before the search: " << before;
    ClickAt(other->viewport(), QPoint(other->ColumnLeft(3) + 4, other->RowTop(0) + 4));
    Trigger(sheets[1], AB_AZP_OPTIMIEREN);
    FinishWizard("Arbeitszeitplan generieren");
    ASSERT_TRUE(Until(*renderer, [&] { return WindowTitled("Berechnung läuft...") != 0; }));
    // The search's window, put by the planner into the screen's bottom right corner, leaves the
    // plan's marked cells in sight.
    QWidget* progress = renderer->WindowWidget(WindowTitled("Berechnung läuft..."))->window();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    progress->move(screen.bottomRight() - QPoint(progress->frameGeometry().width(), progress->frameGeometry().height()));
    ClickAt(plan->viewport(), QPoint(plan->ColumnLeft(3) + 4, plan->RowTop(0) + 4));
    EXPECT_TRUE(Until(*renderer, [&] { return red() * 2 >= before; })) << red() << " red pixels, before " << before;
    EXPECT_FALSE(plan->Look(1, 9).text.empty()) << "the weekly figures are blank";
    EXPECT_NE(WindowTitled("Berechnung läuft..."), 0) << "the search ended early";
    Picture("xvfb_marks_during_another_search");
    CancelSearch();
    CloseMessages();
}

// Ctrl+P, typed in a worksheet's grid, brings the project manager to the front.
TEST_F(OnXvfb, CtrlPInAWorksheetBringsTheProjectManagerForward)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(2);
    ASSERT_EQ(sheets.size(), 2u);
    for (int s : sheets) {
        SCOPED_TRACE(Title(s));
        ListView* plan = List(s, AB_AZP_LIST);
        ClickAt(plan->viewport(), QPoint(plan->ColumnLeft(3) + 4, plan->RowTop(0) + 4));
        ASSERT_TRUE(Until(*renderer, [&] { return ActiveChild() == s && QApplication::focusWidget() == plan; }));
        XDo({"key", "ctrl+p"});
        EXPECT_TRUE(Until(*renderer, [&] { return ActiveChild() == manager; })) << "active: " << Title(ActiveChild());
    }
}

// "nebeneinander" with the project manager, two worksheets and the table inspector lays every
// window inside the area and none over another, each with its content in use: every pane of both
// worksheets, laid out for the window's new size, shows a row on the screen, and so do the
// inspector's lists; "überlappen" keeps every window's size.
TEST_F(OnXvfb, TilingLaysNoWindowOverAnotherAndCascadingKeepsTheSizes)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(2);
    ASSERT_EQ(sheets.size(), 2u);
    const int inspector = WaitFor("Tabellen-Inspektor");
    ASSERT_NE(inspector, 0);
    Trigger(frame, FRAME_TILE);
    EXPECT_TRUE(Until(*renderer, [&] { return PanesLaidOut(sheets[0]) && PanesLaidOut(sheets[1]); }))
        << "a worksheet's panes reach below its window";
    Picture("xvfb_tiled_two_worksheets");
    const std::string overlaps = Overlaps(Area());
    EXPECT_EQ(overlaps, "");
    EXPECT_EQ(OutsideTheArea(), "");
    for (int s : sheets)
        for (int list : {AB_AKB_LIST, AB_SBP_LIST, AB_AZP_LIST}) {
            ListView* grid = List(s, list);
            ASSERT_NE(grid, nullptr);
            EXPECT_GE(grid->VisibleRows(), 1) << "list " << list << " of \"" << Title(s) << "\" shows no row";
            const Sight seen = InSight(grid);
            EXPECT_GT(seen.all, 0) << "list " << list << " of \"" << Title(s) << "\" is not in sight";
            EXPECT_EQ(int(seen.squares.size()), seen.all) << "list " << list << " lies below \"" << seen.under << "\"";
        }
    int inspectorLists = 0;
    for (ListView* l : renderer->View(inspector)->Client()->findChildren<ListView*>())
        if (l->isVisible()) {
            ++inspectorLists;
            EXPECT_GE(l->VisibleRows(), 1) << "a list of the table inspector shows no row";
        }
    EXPECT_GT(inspectorLists, 0);
    std::vector<std::pair<QMdiSubWindow*, QSize>> sizes;
    for (QMdiSubWindow* s : Area()->subWindowList())
        if (s->isVisible())
            sizes.push_back({s, s->size()});
    Trigger(frame, FRAME_CASCADE);
    renderer->Settle();
    Picture("xvfb_cascaded_two_worksheets");
    for (auto [s, size] : sizes)
        EXPECT_EQ(s->size(), size) << s->windowTitle().toStdString() << " after \"überlappen\"";
}

// The cost inspector shows all its rows and columns, its worksheet keeps its panes' least
// heights and the rest of its plan in sight, and the worksheet opened again has the height it had
// before the inspector came (all worksheets open at the place stored last: a squeeze kept would
// shrink every worksheet opened later).
TEST_F(OnXvfb, TheCostInspectorShowsItAllAndTheWorksheetKeepsItsOwnHeight)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(1);
    ASSERT_EQ(sheets.size(), 1u);
    ListView* plan = List(sheets[0], AB_AZP_LIST);
    ClickInSight(plan->viewport(), QPoint(plan->ColumnLeft(3) + 4, plan->RowTop(0) + 4));
    ASSERT_TRUE(Until(*renderer, [&] { return ActiveChild() == sheets[0]; })) << "active: " << Title(ActiveChild());
    QMdiSubWindow* sheet = Sub(sheets[0]);
    const int heightBefore = sheet->height();
    Trigger(sheets[0], AB_OEKO_INSP_ITEM);
    const int oeko = WaitFor("Ökonomie-Inspektor");
    ASSERT_NE(oeko, 0);
    auto* costs = List(oeko, OEKO_LIST);
    ASSERT_NE(costs, nullptr);
    ASSERT_TRUE(Until(*renderer, [&] { return PanesLaidOut(sheets[0]) && costs->isVisible() && costs->RowCount() >= 4; }))
        << "the worksheet's panes reach below its window";
    Picture("xvfb_cost_inspector");
    EXPECT_GE(costs->VisibleRows(), costs->RowCount());
    int columns = 0, lastWidth = 0;
    {
        Runtime::HostBaton b;
        while (PropertyGet(oeko, OEKO_LIST, Prop::ColumnExists, columns + 1).Bool())
            ++columns;
        lastWidth = int(PropertyGet(oeko, OEKO_LIST, Prop::ColumnWidth, columns - 1).Int());
    }
    EXPECT_GE(costs->ColumnLeft(columns - 1), 0);
    EXPECT_LE(costs->ColumnLeft(columns - 1) + costs->ToViewport(lastWidth), costs->viewport()->width());
    for (int list : {AB_AKB_LIST, AB_SBP_LIST, AB_AZP_LIST}) {
        ListView* grid = List(sheets[0], list);
        EXPECT_GE(grid->VisibleRows(), 2) << "list " << list << " squeezed";
        const Sight s = InSight(grid);
        EXPECT_GT(s.all, 0) << "no row of list " << list << " in sight";
        EXPECT_EQ(int(s.squares.size()), s.all) << "list " << list << " lies below \"" << s.under << "\"";
    }
    EXPECT_TRUE(Sub(oeko)->geometry().intersected(sheet->geometry()).isEmpty()) << "the inspector lies over its worksheet";

    Trigger(sheets[0], AB_OEKO_INSP_ITEM);
    sheet->close();
    ASSERT_TRUE(Until(*renderer, [&] {
        Runtime::HostBaton b;
        return SheetNo(1).WIN == 0;
    }));
    Trigger(frame, FRAME_PROJECT);
    ASSERT_TRUE(Until(*renderer, [&] { return ActiveChild() == manager; }));
    ClickInSight(tree->viewport(), QPoint(tree->ToViewport(3 * TREE_INDENT), tree->RowTop(2) + tree->LineHeight() / 2));
    XDo({"key", "Return"});
    int again = 0;
    ASSERT_TRUE(Until(*renderer, [&] {
        Runtime::HostBaton b;
        again = SheetNo(1).WIN;
        return again != 0 && renderer->WindowWidget(again) != nullptr;
    }));
    CloseMessages();
    EXPECT_NEAR(Sub(again)->height(), heightBefore, 8) << "the squeezed height was kept";
}

// After a message, a wizard cancelled and a generation, in a worksheet side by side with the
// others and maximised: the worksheet stays the active window inside the frame (no other window
// became the active one meanwhile) and its plan has the focus again.
TEST_F(OnXvfb, TheWorksheetStaysInFrontWithItsFocusAfterAMessageAWizardAndACalculation)
{
    const std::vector<int> sheets = ProjectWithSheetsOpen(1);
    ASSERT_EQ(sheets.size(), 1u);
    const int sheet = sheets[0];
    ListView* plan = List(sheet, AB_AZP_LIST);
    ASSERT_NE(plan, nullptr);
    std::vector<std::string> activated;     // every window the area made its active one
    QObject watcher;
    QObject::connect(Area(), &QMdiArea::subWindowActivated, &watcher,
                     [&](QMdiSubWindow* s) { activated.push_back(s ? s->windowTitle().toStdString() : "(keines)"); });
    const std::string title = Title(sheet);

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a message", [&] {
             Trigger(sheet, AB_AZP_GUETEWERT);
             const int message = WaitFor("Plangütewert AZP");
             ASSERT_NE(message, 0);
             ASSERT_NO_FATAL_FAILURE(Press(message, QStringLiteral("OK")));
         }},
        {"a wizard cancelled", [&] {
             Trigger(sheet, AB_SBP_GENERIEREN);
             const int question = WaitFor("Vorhandene Einträge werden überschrieben.");
             ASSERT_NE(question, 0);
             ASSERT_NO_FATAL_FAILURE(Press(question, QStringLiteral("Fortfahren")));
             const int wizard = WaitFor("Schichtbedarfsplan generieren");
             ASSERT_NE(wizard, 0);
             ASSERT_NO_FATAL_FAILURE(Press(wizard, QStringLiteral("Abbrechen")));
         }},
        {"a generation", [&] {
             Trigger(sheet, AB_AZP_GENERIEREN);
             FinishWizard("Arbeitszeitplan generieren");
             CancelSearch();
             ASSERT_NO_FATAL_FAILURE(AnswerMessages());
         }},
    };
    for (bool maximised : {false, true}) {
        QWidget* top = renderer->View(sheet)->Top();
        if (maximised) {
            top->showMaximized();
            ASSERT_TRUE(Until(*renderer, [&] { return top->isMaximized(); }));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (maximised ? ", maximised" : ", side by side"));
            // The planner works in the plan.
            ClickAt(plan->viewport(), QPoint(plan->ColumnLeft(3) + 4, plan->RowTop(1) + plan->LineHeight() / 2));
            ASSERT_TRUE(Until(*renderer, [&] { return ActiveChild() == sheet && QApplication::focusWidget() == plan; }))
                << "active: " << Title(ActiveChild());
            activated.clear();
            ASSERT_NO_FATAL_FAILURE(c.run());
            ASSERT_NO_FATAL_FAILURE(AnswerMessages());
            for (const std::string& a : activated)
                EXPECT_EQ(a, title) << "another window became the active one meanwhile";
            EXPECT_EQ(ActiveChild(), sheet) << "the active window is \"" << Title(ActiveChild()) << "\"";
            EXPECT_EQ(top->isMaximized(), maximised);
            EXPECT_TRUE(Until(*renderer, [&] { return QApplication::focusWidget() == plan; }))
                << "the focus is on " << (QApplication::focusWidget() ? TitleOf(QApplication::focusWidget()) + " " +
                                                                            QApplication::focusWidget()->metaObject()->className()
                                                                      : std::string("nothing"));
        }
    }
}

} // namespace

namespace {

// A dialog under the window manager, opened again and again by its caller: the place of its frame.
class DialogPlaceOnXvfb : public apptest::ScratchProgramDir {
protected:
    void SetUp() override
    {
        if (gDisplay->failed)
            FAIL() << gDisplay->why;
        if (!gDisplay->ready)
            GTEST_SKIP() << "no X display for the window manager's tests: " << gDisplay->why;
        ScratchProgramDir::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        RegisterLayers();
    }
    void TearDown() override
    {
        if (!gDisplay->ready)
            return;
        EndPictureRun(renderer);
        std::filesystem::current_path(previous);
        ScratchProgramDir::TearDown();
    }
    // The open notes dialog other than `before` once the window manager has framed it: its frame's
    // place on the screen.
    bool WaitOpen(int before, int& window, QPoint& at)
    {
        return apptest::ProcessUntil([&] {
            if (!renderer->Settle(50))
                return false;
            window = 0;
            {
                Runtime::HostBaton b;
                for (int id : WindowList())
                    if (const WindowModel* m = WindowFind(id); m && m->state == WindowState::Open && id != before &&
                                                               PropertyGet(id, 0, Prop::Text, 0).Str() == "Notiz bearbeiten")
                        window = id;
            }
            QWidget* w = window ? renderer->WindowWidget(window) : nullptr;
            if (!w || !w->window()->isVisible())
                return false;
            const QRect frame = w->window()->frameGeometry();
            // Framed: the title bar lies above the client area.
            if (frame.top() >= w->window()->geometry().top())
                return false;
            at = frame.topLeft();
            return true;
        }, kWaitMs);
    }
    std::unique_ptr<Renderer> renderer;
    std::filesystem::path previous;
};

TEST_F(DialogPlaceOnXvfb, ADialogOpensAgainWhereItWasClosed)
{
    renderer = std::make_unique<Renderer>();
    renderer->Start([] {
        UseProgramFilesHere();
        // The settings file keeps the places, as in the program.
        GlobalIni.Setup("varn4.ini");
        FwSetSettings({[](const std::string& section, const std::string& key, const std::string& def) {
                           return GlobalIni.ReadValue(section, key, def);
                       },
                       [](const std::string& section, const std::string& key, const std::string& value) {
                           GlobalIni.WriteValue(section, key, value);
                       }});
        KommentarInfo notes;
        for (;;)
            UpdateKommentar(notes);
    });
    int window = 0;
    QPoint first;
    ASSERT_TRUE(WaitOpen(0, window, first));
    // Put somewhere else, as the planner drags it.
    QWidget* top = renderer->WindowWidget(window)->window();
    first += QPoint(40, 30);
    top->move(first);
    int64_t x = 0;
    {
        Runtime::HostBaton b;
        x = PropertyGet(window, 0, Prop::Xpos, 0).Int();
    }
    // The program has heard of the new place.
    ASSERT_TRUE(Until(*renderer, [&] {
        Runtime::HostBaton b;
        return top->frameGeometry().topLeft() == first && PropertyGet(window, 0, Prop::Xpos, 0).Int() != x;
    }));
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        QAbstractButton* cancel = nullptr;
        for (QAbstractButton* b : renderer->WindowWidget(window)->window()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Abbrechen"))
                cancel = b;
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        QPoint at;
        const int was = window;
        ASSERT_TRUE(WaitOpen(was, window, at));
        EXPECT_EQ(at, first);
    }
}

} // namespace

namespace {

// The frame of the real program, started, closed by the planner and started again in the same
// scratch directory (its settings file keeps the frame's place): each start it opens where the
// last one was closed, not a title bar lower each time.
class FramePlaceOnXvfb : public OnXvfb {
protected:
    // The frame once the window manager has framed it and the welcome window has gone; its frame's
    // place as the window manager draws it, and its client's place as X reports it.
    bool Started(QPoint& at, QPoint& client)
    {
        frame = WaitFor("Varn 4");
        const int welcome = WaitFor("Willkommen bei Varn-4");
        if (!frame || !welcome)
            return false;
        renderer->WindowWidget(welcome)->close();
        QWidget* top = Frame();
        if (!Until(*renderer, [&] {
                return WindowTitled("Willkommen bei Varn-4") == 0 && top->isVisible() &&
                       top->frameGeometry().top() < top->geometry().top();
            }))
            return false;
        at = top->frameGeometry().topLeft();
        // xdotool: the client window's place on the root window.
        std::istringstream said(::Run(QStringList{"xdotool", "getwindowgeometry", QString::number(top->winId())}));
        std::string word;
        while (said >> word && word != "Position:") {}
        char comma = 0;
        return bool(said >> client.rx() >> comma >> client.ry());
    }
    // Closes the frame as its close button does and waits until every thread of the run has ended.
    bool Closed()
    {
        Frame()->close();
        if (!apptest::ProcessUntil([&] { return renderer->Ended(); }, kWaitMs))
            return false;
        renderer.reset();
        return ProgramShutdown();
    }
};

TEST_F(FramePlaceOnXvfb, TheFrameOpensWhereItWasClosedAtEachStart)
{
    QPoint first, firstClient;
    ASSERT_TRUE(Started(first, firstClient));
    ASSERT_FALSE(Frame()->isMaximized()) << "a first start has no place of its own to keep";
    // Put elsewhere, as the planner drags it: not where the window manager would put it anyway. A
    // first frame is nearly as wide as the screen; narrowed first, the drag keeps it whole on the
    // screen (a frame partly off the screen is brought back at the next start, and rightly so).
    QWidget* top = Frame();
    const QSize narrower = top->size() - QSize(200, 100);
    top->resize(narrower);
    ASSERT_TRUE(Until(*renderer, [&] { return top->size() == narrower; })) << "frame " << PlaceText(top->geometry());
    ASSERT_EQ(top->frameGeometry().topLeft(), first);
    first += QPoint(37, 23);
    firstClient += QPoint(37, 23);
    int64_t x = 0, y = 0;
    {
        Runtime::HostBaton b;
        x = PropertyGet(frame, 0, Prop::Xpos, 0).Int();
        y = PropertyGet(frame, 0, Prop::Ypos, 0).Int();
    }
    top->move(first);
    // The program has heard of the new place.
    ASSERT_TRUE(Until(*renderer, [&] {
        Runtime::HostBaton b;
        return top->frameGeometry().topLeft() == first && PropertyGet(frame, 0, Prop::Xpos, 0).Int() != x &&
               PropertyGet(frame, 0, Prop::Ypos, 0).Int() != y;
    })) << "frame at " << PlaceText(top->frameGeometry());
    Picture("xvfb_frame_first_start");
    // The place is kept in layout units: the second start may round it by part of a unit, and from
    // then on the frame does not move at all.
    const int unit = QtStyle::ToPixels(1);
    QPoint kept, keptClient;
    for (int run = 2; run <= 5; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Closed());
        renderer = std::make_unique<Renderer>();
        renderer->Start(ProgramMain);
        QPoint at, client;
        ASSERT_TRUE(Started(at, client));
        EXPECT_FALSE(Frame()->isMaximized());
        if (run == 2) {
            EXPECT_LE((at - first).manhattanLength(), unit)
                << "frame at " << at.x() << "," << at.y() << ", closed at " << first.x() << "," << first.y();
            EXPECT_LE((client - firstClient).manhattanLength(), unit)
                << "client at " << client.x() << "," << client.y() << ", closed at " << firstClient.x() << "," << firstClient.y();
            kept = at;
            keptClient = client;
        } else {
            EXPECT_EQ(at, kept) << "frame at " << at.x() << "," << at.y() << ", before at " << kept.x() << "," << kept.y();
            EXPECT_EQ(client, keptClient) << "client at " << client.x() << "," << client.y();
        }
    }
    Picture("xvfb_frame_fifth_start");
}

} // namespace
