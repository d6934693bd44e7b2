// The learning material against the program: every menu path ("Menü › Eintrag") and every key
// ("Alt+…", "Strg+…" or "Strg-…", "(Einfg)", "(Entf)", "(F2)", "(Enter)") the guide's source names
// must exist in the menus of the real program's windows, written as a menu entry or a tip shows it
// (a menu path followed by its key in brackets: as that entry shows it), and the toolbar tips that
// name no key are the ones the guide says; each key must really reach a command there: it
// is pressed (Qt tries the shortcuts first) with the worksheet, the flex worksheet and the
// project manager in turn as the active window inside the frame (and the frame itself), and it
// counts only when it reaches exactly one menu entry there (a key that two entries or a menu title
// share reaches none), or when that window alerts it to its own handling. The dispatched shortcut is taken away before the
// command runs, so no dialog opens.
// The pictures the build took for the guide: every chapter has one, and the evaluated plan and the
// legend show the markers their text describes; a path a picture shows lies in the planner's home
// folder, not in the build's scratch folder.
#include "app/WindowPictures.h"
#include "platform/qt/Style.h"
#include "platform/qt/WindowView.h"
#include "plans/AKBData.h"
#include "plans/AZPData.h"
#include "worksheets/ArbeitsblattWindow.h"

#include "../platform/qt/QtTestSupport.h"
#include "RealProgramSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcutEvent>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

fs::path GuideSource()
{
    if (const char* data = std::getenv("VARN_DATA_DIR"); data && *data)
        return fs::path(data) / "lernunterlage" / "lernunterlage.html";
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "lernunterlage" / "lernunterlage.html";
}

QString ReadGuide()
{
    std::ifstream in(GuideSource(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return QString::fromStdString(all.str());
}

QString Plain(QString text)
{
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("…"), QStringLiteral("..."));
    return text.simplified();
}

// The guide's text runs between tags, without its comment: a run with "›" is one menu path.
QStringList TextRuns(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
    QStringList runs;
    for (const QString& run : html.split(QRegularExpression(QStringLiteral("<[^>]*>"))))
        if (const QString plain = Plain(run); !plain.isEmpty())
            runs << plain;
    return runs;
}

QStringList MenuPaths(const QString& html)
{
    QStringList paths;
    for (const QString& run : TextRuns(html))
        if (run.contains(QStringLiteral("›")))
            paths << run;
    return paths;
}

// "Alt+…", "Strg+…" and "Strg-…" anywhere (a quoted "Strg-" alone is no key), and the plain keys
// when they stand in brackets.
QStringList KeysIn(const QString& text)
{
    QStringList keys;
    static const QRegularExpression combined(QStringLiteral("\\b(?:Alt|Strg)[+-][^\\s,;.)\\]“”„\"]+"));
    for (auto it = combined.globalMatch(text); it.hasNext();)
        keys << it.next().captured(0);
    static const QRegularExpression plain(QStringLiteral("\\((Einfg|Entf|Enter|F\\d+)\\)"));
    for (auto it = plain.globalMatch(text); it.hasNext();)
        keys << it.next().captured(1);
    keys.removeDuplicates();
    return keys;
}

QStringList Keys(const QString& html) { return KeysIn(TextRuns(html).join(QLatin1Char(' '))); }

// A menu path directly followed by its keys, and nothing else, in brackets: "<b>Datei › Neu</b>
// (Strg-N) …" (not "(oder „Plan generieren“, Alt+G)", which names a button's key).
std::vector<std::pair<QString, QStringList>> PathsWithKeys(const QString& html)
{
    std::vector<std::pair<QString, QStringList>> pairs;
    const QStringList runs = TextRuns(html);
    static const QRegularExpression bracket(QStringLiteral("^\\(([^)]*)\\)"));
    for (int i = 0; i + 1 < runs.size(); ++i)
        if (runs[i].contains(QStringLiteral("›")))
            if (const auto m = bracket.match(runs[i + 1]); m.hasMatch()) {
                const QString inside = m.captured(1);
                const QStringList keys = KeysIn(QLatin1Char('(') + inside + QLatin1Char(')'));
                QString rest = inside;
                for (const QString& key : keys)
                    rest.remove(key);
                if (!keys.isEmpty() && rest.remove(QLatin1Char(',')).trimmed().isEmpty())
                    pairs.emplace_back(runs[i], keys);
            }
    return pairs;
}

// An entry's text as the guide writes it: without '&', its key and a trailing "...".
QString EntryText(const QAction* a)
{
    QString t = a->text().section(QLatin1Char('\t'), 0, 0);
    t.remove(QLatin1Char('&'));
    return t.simplified();
}

struct Menus {
    std::set<QString> paths;                  // every menu and entry, "Datei › Exportieren › Schichttypen"
    std::vector<QAction*> entries;
    std::map<QString, std::set<QString>> keys;  // the key texts an entry's path shows, in any window
};

void Walk(const QList<QAction*>& actions, const QString& prefix, Menus& menus)
{
    for (QAction* a : actions) {
        if (a->isSeparator() || EntryText(a).isEmpty())
            continue;
        const QString path = prefix.isEmpty() ? EntryText(a) : prefix + QStringLiteral(" › ") + EntryText(a);
        menus.paths.insert(path);
        if (a->menu()) {
            Walk(a->menu()->actions(), path, menus);
        } else {
            menus.entries.push_back(a);
            if (const QString key = a->text().section(QLatin1Char('\t'), 1).trimmed(); !key.isEmpty())
                menus.keys[path].insert(key);
        }
    }
}

// Every key text the program shows: beside menu entries, and in brackets in the tips and status
// texts of toolbar buttons ("Arbeitszeitplan drucken [Alt+P]").
std::set<QString> ShownKeys(QWidget* top)
{
    std::set<QString> shown;
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]"));
    const auto fromTip = [&](const QString& tip) {
        for (auto it = bracketed.globalMatch(tip); it.hasNext();)
            shown.insert(it.next().captured(1).trimmed());
    };
    for (QAction* a : top->findChildren<QAction*>()) {
        if (const QString key = a->text().section(QLatin1Char('\t'), 1).trimmed(); !key.isEmpty())
            shown.insert(key);
        fromTip(a->toolTip());
        fromTip(a->statusTip());
    }
    for (QWidget* w : top->findChildren<QWidget*>()) {
        fromTip(w->toolTip());
        fromTip(w->statusTip());
    }
    return shown;
}

// The texts the guide quotes („…“) in the first text run holding `word`.
QStringList QuotesNear(const QString& html, const QString& word)
{
    QString paragraph;
    for (const QString& run : TextRuns(html))
        if (run.contains(word)) {
            paragraph = run;
            break;
        }
    QStringList quotes;
    static const QRegularExpression quoted(QStringLiteral("„([^“]+)“"));
    for (auto it = quoted.globalMatch(paragraph); it.hasNext();)
        quotes << it.next().captured(1);
    return quotes;
}

QString WithoutDots(QString path)
{
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    return path;
}

// Takes every shortcut Qt dispatches away from its receiver and remembers it.
class ShortcutCatcher : public QObject {
public:
    struct Caught {
        QObject* receiver;
        bool ambiguous;
    };
    std::vector<Caught> caught;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        caught.push_back({receiver, static_cast<QShortcutEvent*>(event)->isAmbiguous()});
        return true;
    }
};

class Guide : public RealProgramTest {
protected:
    // Opens row `row` of the project tree (a worksheet) with Enter.
    void OpenTreeRow(ListView* tree, int64_t row)
    {
        ClickTreeBox(tree, row, 2, 3 * TREE_INDENT);
        ASSERT_TRUE(renderer->Settle());
        qttest::Press(tree, Qt::Key_Return);
        ASSERT_TRUE(renderer->Settle());
    }
    // The guide's first steps: a new project from the welcome window shows the project manager
    // with the project's row alone, folded, and no worksheet window; the row opened with its box
    // and the worksheet opened from the project tree with Enter. Sets frameWindow, manager, tree
    // and sheet.
    void NewProjectWithItsWorksheetOpen()
    {
        frameWindow = WindowTitled("Varn 4");
        const int welcome = WindowTitled("Willkommen bei Varn-4");
        ASSERT_TRUE(frameWindow && welcome);
        Click(Button(welcome, QStringLiteral("ein neues Arbeitszeitblatt anlegen")));
        manager = WaitFor("Projektmanager");
        ASSERT_NE(manager, 0);
        tree = renderer->View(manager)->Client()->findChild<ListView*>();
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && tree->RowCount() > 0; }));
        EXPECT_EQ(tree->RowCount(), 1) << "the guide says the new project's row shows folded";
        EXPECT_EQ(WindowTitled("Arbeitszeitblatt"), 0) << "the guide says no worksheet opens by itself";
        ClickTreeBox(tree, 1, 1);
        ASSERT_TRUE(renderer->Settle());
        OpenTreeRow(tree, 3);
        sheet = WaitFor("Arbeitszeitblatt");
        ASSERT_NE(sheet, 0);
    }
    int manager = 0, sheet = 0;
    ListView* tree = nullptr;

    // The subwindow that holds a window's widgets inside the frame.
    QMdiSubWindow* Sub(int window)
    {
        for (QWidget* w = renderer->WindowWidget(window); w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                return sub;
        return nullptr;
    }
    // Whether pressing `key` with `window` active and `focus` focused reaches exactly one menu
    // entry that shows that key.
    bool ReachesOneEntry(int window, QWidget* focus, const QKeySequence& key, ShortcutCatcher& catcher)
    {
        QWidget* top = renderer->WindowWidget(window)->window();
        top->activateWindow();
        if (QMdiSubWindow* sub = Sub(window))
            sub->mdiArea()->setActiveSubWindow(sub);
        if (focus)
            focus->setFocus();
        renderer->Settle();
        // The edit entries follow the state of the current pane (nothing to undo yet, nothing
        // chosen): here only whether the key reaches them counts, so they take it for this press.
        if (QMenuBar* bar = renderer->WindowWidget(window)->findChild<QMenuBar*>(); bar && window != frameWindow)
            for (QAction* menu : bar->actions())
                if (menu->menu() && EntryText(menu) == QStringLiteral("Bearbeiten"))
                    for (QAction* entry : menu->menu()->actions())
                        entry->setEnabled(true);
        catcher.caught.clear();
        // A key sent by the program (not by the system) goes to the shortcuts first, as a typed one.
        const QKeyCombination combination = key[0];
        qttest::Press(focus ? focus : top, combination.key(), combination.keyboardModifiers());
        renderer->Settle();
        if (catcher.caught.size() != 1 || catcher.caught.front().ambiguous)
            return false;
        auto* entry = qobject_cast<QAction*>(catcher.caught.front().receiver);
        return entry && entry->shortcut() == key;
    }
    // Whether `window` alerts `key` to its own handling, for itself or for the control `focus`
    // shows (nullptr: the window itself has the focus).
    bool Alerted(int window, QWidget* focus, const QKeySequence& key)
    {
        const QKeyCombination combination = key[0];
        const int code = QtStyle::KeyCodeOf(combination.key(), combination.keyboardModifiers());
        int control = 0;
        if (focus)
            for (const auto& [id, widget] : Controls(window))
                if (widget == focus)
                    control = id;
        Runtime::HostBaton b;
        const WindowModel* m = WindowFind(window);
        if (!m)
            return false;
        if (std::find(m->alertKeys.begin(), m->alertKeys.end(), code) != m->alertKeys.end())
            return true;
        const ControlModel* c = control ? m->Find(control) : nullptr;
        return c && std::find(c->alertKeys.begin(), c->alertKeys.end(), code) != c->alertKeys.end();
    }
    // The controls of a window with their widgets.
    std::vector<std::pair<int, QWidget*>> Controls(int window)
    {
        std::vector<int> ids;
        {
            Runtime::HostBaton b;
            if (const WindowModel* m = WindowFind(window))
                for (const ControlModel& c : m->controls)
                    ids.push_back(c.id);
        }
        std::vector<std::pair<int, QWidget*>> controls;
        for (int id : ids)
            controls.emplace_back(id, renderer->ControlWidget(window, id));
        return controls;
    }
};

TEST(GuideSource, ReadsMenuPathsAndKeysAsWritten)
{
    const QString html = QStringLiteral(
        "<!-- (Alt+X) in a comment --><p><b>Datei › Öffnen…</b> (Strg+O), <b>Bearbeiten ›\n"
        "Ausschneiden</b> (Strg+X, Strg+C), „Plan generieren“, Alt+G; (Einfg) Entf (F2)</p>"
        "<td>Schichtbedarf › Generieren</td><p>Belastung &amp; Beanspruchung</p>");
    EXPECT_EQ(MenuPaths(html), (QStringList{QStringLiteral("Datei › Öffnen..."), QStringLiteral("Bearbeiten › Ausschneiden"),
                                            QStringLiteral("Schichtbedarf › Generieren")}));
    EXPECT_EQ(Keys(html), (QStringList{QStringLiteral("Strg+O"), QStringLiteral("Strg+X"), QStringLiteral("Strg+C"),
                                       QStringLiteral("Alt+G"), QStringLiteral("Einfg"), QStringLiteral("F2")}));
    const QString dashed = QStringLiteral(
        "<p>„Strg-“ und „Strg+“ bedeuten dasselbe, „Strg-N“.</p><p><b>Datei › Neu</b> (Strg-N) fragt, "
        "<b>Bearbeiten › Ausschneiden</b>, Strg-X; <b>Datei ›\nSpeichern</b> (Strg-Umschalt-F12, Alt+S) "
        "„Drucken [Alt+P]“ <b>Plan › Generieren</b> (oder „Plan generieren“, Alt+G)</p>");
    EXPECT_EQ(Keys(dashed), (QStringList{QStringLiteral("Strg-N"), QStringLiteral("Strg-X"),
                                         QStringLiteral("Strg-Umschalt-F12"), QStringLiteral("Alt+S"),
                                         QStringLiteral("Alt+P"), QStringLiteral("Alt+G")}));
    const auto pairs = PathsWithKeys(dashed);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], (std::pair{QStringLiteral("Datei › Neu"), QStringList{QStringLiteral("Strg-N")}}));
    EXPECT_EQ(pairs[1], (std::pair{QStringLiteral("Datei › Speichern"),
                                   QStringList{QStringLiteral("Strg-Umschalt-F12"), QStringLiteral("Alt+S")}}));
}

TEST_F(Guide, NamesOnlyMenuPathsAndKeysThatReachACommand)
{
    const QString html = ReadGuide();
    ASSERT_FALSE(html.isEmpty()) << GuideSource();
    const QStringList paths = MenuPaths(html);
    const QStringList keys = Keys(html);
    ASSERT_GT(paths.size(), 20);
    ASSERT_GT(keys.size(), 10);

    // The program as the guide's first chapters have it, and a flex worksheet beside it.
    NewProjectWithItsWorksheetOpen();
    if (HasFatalFailure())
        return;
    {
        Runtime::HostBaton b;
        GlobalProjektmanager.Projekt().AddArbeitsblatt(ARBEITSBLATT_FLEX);
        GlobalProjektmanager.PostToOwner(EventRefresh);
    }
    ASSERT_TRUE(renderer->Settle());
    OpenTreeRow(tree, 4);
    const int flex = WaitFor("Flex-Arbeitszeitblatt");
    ASSERT_NE(flex, 0);

    Menus menus;
    for (QMenuBar* bar : renderer->WindowWidget(frameWindow)->window()->findChildren<QMenuBar*>())
        Walk(bar->actions(), {}, menus);
    std::set<QString> known;
    for (const QString& p : menus.paths)
        known.insert(WithoutDots(p));
    for (const QString& path : paths)
        EXPECT_TRUE(known.count(WithoutDots(path))) << "no menu path \"" << path.toStdString() << "\"";

    // Each key as the program writes it ("Strg-N" in the frame's menu, "Strg+Z" in the worksheet's):
    // shown beside a menu entry or in a tip, and beside the very entry the guide names with it.
    const std::set<QString> shown = ShownKeys(renderer->WindowWidget(frameWindow)->window());
    for (const QString& key : keys)
        EXPECT_TRUE(shown.count(key)) << "the program shows the key " << key.toStdString() << " nowhere so";
    std::map<QString, std::set<QString>> keysOf;
    for (const auto& [path, texts] : menus.keys)
        keysOf[WithoutDots(path)].insert(texts.begin(), texts.end());
    for (const auto& [path, written] : PathsWithKeys(html))
        for (const QString& key : written)
            EXPECT_TRUE(keysOf[WithoutDots(path)].count(key))
                << "\"" << path.toStdString() << "\" does not show the key " << key.toStdString();

    // The worksheet's toolbar: its tips name their key in brackets, except those the guide quotes
    // where it says so; its example of a tip with a key is one of them.
    QStringList without, with;
    for (const QString& quote : QuotesNear(html, QStringLiteral("verweilen")))
        (quote.contains(QLatin1Char('[')) ? with : without) << quote;
    ASSERT_FALSE(without.isEmpty() || with.isEmpty());
    QStringList tips;
    for (QToolBar* bar : renderer->WindowWidget(sheet)->findChildren<QToolBar*>())
        for (QAction* button : bar->actions())
            if (const QString tip = button->toolTip().simplified(); !tip.isEmpty())
                tips << tip;
    EXPECT_GT(tips.size(), 15);
    for (const QString& tip : tips)
        EXPECT_EQ(!tip.contains(QLatin1Char('[')), without.contains(tip))
            << "the guide's word on the tip \"" << tip.toStdString() << "\" and its key";
    for (const QString& quote : without + with)
        EXPECT_TRUE(tips.contains(quote)) << "no tip \"" << quote.toStdString() << "\"";

    ShortcutCatcher catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    QWidget* plan = renderer->ControlWidget(sheet, AB_AZP_LIST);
    QWidget* flexList = renderer->View(flex)->Client()->findChild<ListView*>();
    const std::pair<int, QWidget*> places[] = {{sheet, plan}, {flex, flexList}, {manager, tree}, {frameWindow, nullptr}};
    for (const QString& text : keys) {
        const QKeySequence key = QtStyle::ShortcutOf(text.toStdString());
        ASSERT_FALSE(key.isEmpty()) << text.toStdString();
        bool reached = false;
        for (const auto& [window, focus] : places)
            reached = reached || Alerted(window, focus, key) || ReachesOneEntry(window, focus, key, catcher);
        EXPECT_TRUE(reached) << "the key " << text.toStdString() << " reaches no command";
    }
    QCoreApplication::instance()->removeEventFilter(&catcher);
}

// Chapter 1: right after the start the project's row shows folded (the fixture's first steps); a
// project made later with "Datei › Neu (AZP)" shows it as the planner last left it, here unfolded,
// with the worksheet's row below it.
TEST_F(Guide, ANewProjectShowsItsRowAsThePlannerLastLeftIt)
{
    NewProjectWithItsWorksheetOpen();
    if (HasFatalFailure())
        return;
    Trigger(frameWindow, FRAME_DATEINEUAZP);
    ListView* newTree = nullptr;
    ASSERT_TRUE(ProcessUntil([&] {
        renderer->Settle(100);
        // Whether the first project counts as changed is no matter here.
        if (QAbstractButton* no = Button(WindowTitled("Änderungen speichern?"), QStringLiteral("Nein")))
            no->click();
        const int newManager = WindowTitled("Projektmanager");
        if (newManager == 0 || newManager == manager)
            return false;
        newTree = renderer->View(newManager)->Client()->findChild<ListView*>();
        return newTree && newTree->RowCount() > 0;
    })) << OpenTitles();
    ASSERT_TRUE(renderer->Settle());
    EXPECT_EQ(newTree->RowCount(), 3) << "the project, its information and its worksheet";
    EXPECT_EQ(WindowTitled("Arbeitszeitblatt"), 0) << "the new project's worksheet opens only when asked";
}

// The guide's first-day answer "einen ersten Schichtplan", step by step as it says, with the keys
// and menu entries it names: from the welcome window to a rated plan, printed (as a PDF file: there
// is no printer here) and saved.
TEST_F(Guide, FirstRotaAsItsFirstDayAnswerTellsIt)
{
    NewProjectWithItsWorksheetOpen();
    if (HasFatalFailure())
        return;
    Menus menus;
    for (QMenuBar* bar : renderer->WindowWidget(sheet)->findChildren<QMenuBar*>())
        Walk(bar->actions(), {}, menus);
    auto choose = [&](const QString& path) {
        for (QAction* entry : menus.entries) {
            QString p = EntryText(entry);
            for (QObject* up = entry->parent(); qobject_cast<QMenu*>(up); up = up->parent())
                p = EntryText(static_cast<QMenu*>(up)->menuAction()) + QStringLiteral(" › ") + p;
            if (p == path) {
                ASSERT_TRUE(entry->isEnabled()) << path.toStdString();
                entry->trigger();
                ASSERT_TRUE(renderer->Settle());
                return;
            }
        }
        FAIL() << "no entry " << path.toStdString();
    };
    // A click into a pane: the window under the mouse becomes the active one, as on a screen.
    auto clickInto = [&](int list) {
        auto* view = qobject_cast<ListView*>(renderer->ControlWidget(sheet, list));
        ASSERT_NE(view, nullptr);
        view->window()->activateWindow();
        if (QMdiSubWindow* sub = Sub(sheet))
            sub->mdiArea()->setActiveSubWindow(sub);
        view->setFocus();
        qttest::Click(view->viewport(), QPoint(view->ColumnLeft(2) + 4, view->HeaderHeight() + view->LineHeight() / 2));
        ASSERT_TRUE(renderer->Settle());
    };

    // Chapter 5: the staff demand of Monday, two persons, typed into the entry that Einfg opens
    // and completed with the Enter key.
    clickInto(AB_AKB_LIST);
    qttest::Press(renderer->ControlWidget(sheet, AB_AKB_LIST), Qt::Key_Insert);
    const int entry = WaitFor("Arbeitskräftebedarf");
    ASSERT_NE(entry, 0) << "Einfg opened no staff demand entry";
    auto* count = qobject_cast<QLineEdit*>(renderer->ControlWidget(entry, ControlNamed(entry, "?ANZAHL")));
    ASSERT_NE(count, nullptr);
    count->setFocus();
    count->selectAll();
    qttest::Press(count, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    qttest::Press(count, Qt::Key_Return);
    ASSERT_TRUE(renderer->Settle());
    EXPECT_EQ(CloseMessages(5000), std::vector<std::string>{});
    {
        Runtime::HostBaton b;
        ASSERT_GT(static_cast<CArbeitsblatt*>(GlobalProjektmanager.Projekt().GetArbeitsblatt(1))->GetAKB().Count(), 0);
    }

    // Chapters 6 and 8: the shift demand, then the rota, each from its menu; the search is
    // cancelled after a while, which keeps the best plan found.
    clickInto(AB_SBP_LIST);
    choose(QStringLiteral("Schichtbedarf › Generieren"));
    FinishWizard("Schichtbedarfsplan generieren");
    EXPECT_EQ(CloseMessages(), std::vector<std::string>{"Schichtbedarfsplan generiert"});
    clickInto(AB_AZP_LIST);
    choose(QStringLiteral("Arbeitszeitplan › Generieren"));
    FinishWizard("Arbeitszeitplan generieren");
    CancelSearchAfter(2000);
    CloseMessages();
    {
        Runtime::HostBaton b;
        ASSERT_GT(static_cast<CArbeitsblatt*>(GlobalProjektmanager.Projekt().GetArbeitsblatt(1))->GetAZP().CountGroups(), 0u);
    }

    // Chapters 10 and 14: rated.
    choose(QStringLiteral("Ansicht › Bewertungs-Inspektor"));
    EXPECT_NE(WaitFor("Bewertungs-Inspektor"), 0);
    choose(QStringLiteral("Arbeitszeitplan › Gesamtbewertung anzeigen"));
    EXPECT_EQ(CloseMessages(10000), std::vector<std::string>{"Gesamtbewertung AZP"});

    // Chapter 20: printed with Alt+P (no printer: saved as a PDF file), saved with Strg+S.
    clickInto(AB_AZP_LIST);
    qttest::Press(renderer->ControlWidget(sheet, AB_AZP_LIST), Qt::Key_P, Qt::AltModifier);
    const int refusal = WaitFor("Drucken nicht möglich");
    ASSERT_NE(refusal, 0) << "Alt+P printed nothing";
    Click(Button(refusal, QStringLiteral("Als PDF speichern")));
    ChooseFile(Path("Erster Plan.pdf"));
    EXPECT_TRUE(ProcessUntil([&] { return fs::exists(Path("Erster Plan.pdf")); }));
    clickInto(AB_AZP_LIST);
    qttest::Press(renderer->ControlWidget(sheet, AB_AZP_LIST), Qt::Key_S, Qt::ControlModifier);
    ChooseFile(Path("Station.prj"));
    EXPECT_TRUE(ProcessUntil([&] { return fs::exists(Path("Station.prj")); }));
}

// The pictures makeguide took for the PDF, kept beside the build's program folder.
fs::path PictureFolder() { return fs::path(VARN_TEST_INSTALL_DIR).parent_path() / "lernunterlage-bilder"; }

QImage Picture(const QString& name)
{
    return QImage(QString::fromStdString((PictureFolder() / (name.toStdString() + ".png")).string()));
}

// Pixels of a strong red (the violation markers) and of a strong green (the compensated ones),
// from the row `fromY` down.
int CountPixels(const QImage& image, bool red, int fromY = 0)
{
    int n = 0;
    for (int y = fromY; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int main = red ? c.red() : c.green();
            const int other = red ? std::max(c.green(), c.blue()) : std::max(c.red(), c.blue());
            n += main > 140 && main - other > 60 ? 1 : 0;
        }
    return n;
}

// The build's scratch folder stands for the planner's home folder in the pictures; a text that
// would still name it stops the build.
TEST(GuidePictures, ShowTheScratchFolderAsThePlannersHomeFolder)
{
    App();
    const QString scratch = QStringLiteral("/tmp/varnguideAb12");
    const QString home = QStringLiteral("/home/planer");
    QWidget window;
    window.setWindowTitle(scratch + QStringLiteral("/Dokumente/station.prj"));
    auto* message = new QLabel(QStringLiteral("Beim Öffnen der Datei ") + scratch +
                                   QStringLiteral("/Dokumente/station.prj ist ein Fehler aufgetreten."),
                               &window);
    auto* field = new QLineEdit(scratch, &window);
    auto* alike = new QLabel(scratch + QStringLiteral("x/plan.csv"), &window);   // another folder
    auto* plain = new QLabel(QStringLiteral("Drucken nicht möglich"), &window);
    EXPECT_EQ(ShowFolderAs(&window, scratch, home), 3);
    EXPECT_EQ(message->text(), QStringLiteral("Beim Öffnen der Datei /home/planer/Dokumente/station.prj ist ein Fehler "
                                              "aufgetreten."));
    EXPECT_EQ(field->text(), home);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("/home/planer/Dokumente/station.prj"));
    EXPECT_EQ(plain->text(), QStringLiteral("Drucken nicht möglich"));
    // A folder whose name only begins alike is not the scratch folder, but a picture showing it
    // would still show the build's temporary folders.
    EXPECT_EQ(alike->text(), scratch + QStringLiteral("x/plan.csv"));
    EXPECT_TRUE(ShowsFolder(&window, scratch));
    alike->setText(QStringLiteral("plan.csv"));
    EXPECT_FALSE(ShowsFolder(&window, scratch));
}

TEST(GuidePictures, EveryChapterShowsItsWindowAndTheMarkersItDescribes)
{
    const QString html = ReadGuide();
    ASSERT_TRUE(fs::exists(fs::path(VARN_TEST_INSTALL_DIR) / "lernunterlage.pdf"));
    // Each area's chapter (class "bereich") holds a picture, and every picture was taken.
    const QStringList chapters = html.split(QStringLiteral("<h2"));
    int areas = 0;
    static const QRegularExpression picture(QStringLiteral("src=\"bild:([^\"]+)\""));
    for (const QString& chapter : chapters.mid(1)) {
        const QString heading = Plain(chapter.section(QStringLiteral("</h2>"), 0, 0).section(QLatin1Char('>'), 1));
        QStringList names;
        for (auto it = picture.globalMatch(chapter); it.hasNext();)
            names << it.next().captured(1);
        if (chapter.startsWith(QStringLiteral(" class=\"bereich\""))) {
            ++areas;
            EXPECT_FALSE(names.isEmpty()) << "no picture in \"" << heading.toStdString() << "\"";
        }
        for (const QString& name : names) {
            const QImage image = Picture(name);
            EXPECT_FALSE(image.isNull()) << name.toStdString() << " in \"" << heading.toStdString() << "\"";
            EXPECT_GT(image.width(), 100) << name.toStdString();
        }
    }
    EXPECT_GE(areas, 20);

    // The evaluated plan shows markers the plain one has not; the legend shows red and green ones.
    const QImage plain = Picture(QStringLiteral("arbeitsblatt")), evaluated = Picture(QStringLiteral("arbeitsblatt_bewertet"));
    ASSERT_FALSE(plain.isNull() || evaluated.isNull());
    // The plan's pane is the lowest of the worksheet window: below the toolbar's red icons.
    EXPECT_GT(CountPixels(evaluated, true, evaluated.height() * 6 / 10),
              CountPixels(plain, true, plain.height() * 6 / 10) + 30);
    const QImage legend = Picture(QStringLiteral("legende"));
    ASSERT_FALSE(legend.isNull());
    EXPECT_GT(CountPixels(legend, true), 100);
    EXPECT_GT(CountPixels(legend, false), 100);
}

} // namespace
