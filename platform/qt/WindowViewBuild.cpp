// Building a window's widgets from its model: one widget (or menu action, tool button or tab page)
// for each control, in the order of the description, with the signals that turn the planner's
// clicks and typing into input calls. Controls made or removed while the window is open pass
// through here too (CreateControl, DestroyControl from the syncing). Where each widget lies is
// WindowViewPlace.cpp's; what it shows, WindowViewSync.cpp's.
#include "platform/qt/WindowView.h"

#include "platform/qt/ListView.h"
#include "platform/qt/Style.h"
#include "platform/qt/WindowViewInternal.h"
#include "platform/ui/Input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

using QtStyle::Q;
using namespace WindowViewParts;

namespace {

bool IsSplitter(const ControlModel& c)
{
    return c.kind == ControlKind::Box && c.Has(Prop::Cursor) && c.Get(Prop::Cursor).Str() == kSplitterCursor;
}

class SplitterHandle : public QFrame {
public:
    explicit SplitterHandle(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::Box); }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        setFrameRect(rect().adjusted(0, kSplitterGrip, 0, -kSplitterGrip));
        QFrame::resizeEvent(e);
    }
};

} // namespace

// ---- building -------------------------------------------------------------------------------

void WindowView::Build(WindowModel& m)
{
    AutoPlace(m);
    for (auto& c : m.controls)
        CreateControl(m, c);
    FitSheets(m);
}

void WindowView::Watch(QWidget* w, int control)
{
    widgetControl_[w] = control;
    w->installEventFilter(this);
}

int WindowView::ControlOf(QObject* o) const
{
    while (o) {
        auto it = widgetControl_.find(o);
        if (it != widgetControl_.end())
            return it->second;
        if (o == client_ || o == Top())
            return 0;
        o = o->parent();
    }
    return 0;
}

QWidget* WindowView::ParentMenuOwner(const Ctl&)
{
    return Top();
}

void WindowView::CreateControl(WindowModel& m, ControlModel& c)
{
    Ctl v;
    v.id = c.id;
    v.kind = c.kind;
    v.parent = c.parent;
    v.splitter = IsSplitter(c);
    auto parentIt = ctls_.find(c.parent);
    Ctl* parent = parentIt == ctls_.end() ? nullptr : &parentIt->second;
    // The tool bar a control lies in: its parent's, or that of the panel it lies in there.
    QToolBar* bar = parent ? (parent->toolbar ? parent->toolbar.data() : parent->barOfPanel.data()) : nullptr;
    int id = c.id, win = id_;
    QtHost* host = &host_;
    // Whatever a button or menu item starts reads the fields as they stand on the screen.
    // A field that refuses its text stops the default button (its OK), which says why; any other
    // button goes on with what the model holds without a word, and the field shows that again.
    // A field being worked on in another window (a cell editor of the worksheet under the frame's
    // "Speichern") goes to its program before the command runs.
    auto press = [this, host, win, id] {
        auto self = ctls_.find(id);
        const bool isDefault = self != ctls_.end() && self->second.kind == ControlKind::Button && self->second.isDefault;
        if (!CommitAll(isDefault)) {
            if (isDefault)
                return;
            RevertRefused();
        }
        if (const int thread = host->CommitFieldElsewhere(win))
            host->InputWhenAnswered(thread, [win, id] { return InputPress(win, id); });
        else
            host->Input([win, id] { return InputPress(win, id); });
    };
    // A menu item, tool button or push button given by the planner (not by the syncing, which
    // only shows the model): the renderer's own standard action, else the host hears of it, and
    // then the press goes to the model.
    auto command = [this, press, std = c.std] {
        if (host_.Syncing())
            return;
        if (!RunStdAction(std))
            emit StdActionRequested(static_cast<int>(std));
        press();
    };

    QWidget* area = client_;
    if (!area && !IsMenuKind(c.kind) && c.kind != ControlKind::Toolbar && !bar) {
        // The frame's own controls besides menus and tool bars have no client area to lie in.
        ctls_[id] = v;
        return;
    }

    switch (c.kind) {
    case ControlKind::Menubar: {
        QMenuBar* bar = main_ ? main_->menuBar() : new QMenuBar(shell_);
        if (layout_ && !main_)
            layout_->insertWidget(0, bar);
        v.menubar = bar;
        if (!sub_) {
            // F10 opens the first menu; in the frame, that of the window inside it that has a
            // menu bar of its own and is active.
            auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), Top());
            f10->setContext(Qt::WindowShortcut);
            QPointer<QMenuBar> own = bar;
            QPointer<QMdiArea> area = mdi_;
            connect(f10, &QShortcut::activated, this, [own, area] {
                QMenuBar* target = own;
                if (area && area->activeSubWindow())
                    if (auto* inner = area->activeSubWindow()->findChild<QMenuBar*>(); inner && inner->isVisible())
                        target = inner;
                if (!target)
                    return;
                for (QAction* a : target->actions())
                    if (a->isVisible() && a->isEnabled() && a->menu()) {
                        target->setActiveAction(a);
                        break;
                    }
            });
        }
        break;
    }
    case ControlKind::Menu: {
        auto* menu = new QMenu(Q(c.Get(Prop::Text).Str()), Top());
        if (parent && parent->menubar)
            parent->menubar->addMenu(menu);
        else if (parent && parent->menu)
            parent->menu->addMenu(menu);
        v.menu = menu;
        v.action = menu->menuAction();
        break;
    }
    case ControlKind::Item:
    case ControlKind::Separator: {
        QAction* a = nullptr;
        QWidget* owner = parent && parent->menu ? static_cast<QWidget*>(parent->menu)
                         : parent && parent->menubar ? static_cast<QWidget*>(parent->menubar)
                         : parent && parent->toolbar ? static_cast<QWidget*>(parent->toolbar) : nullptr;
        if (!owner)
            break;
        if (c.kind == ControlKind::Separator) {
            a = new QAction(owner);
            a->setSeparator(true);
        } else {
            a = new QAction(Q(c.Get(Prop::Text).Str()), owner);
            QObject::connect(a, &QAction::triggered, this, command);
        }
        owner->addAction(a);
        v.action = a;
        break;
    }
    case ControlKind::Toolbar: {
        auto* bar = new QToolBar(Top());
        bar->setMovable(false);
        bar->setIconSize(QSize(20, 20));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        if (main_)
            main_->addToolBar(Qt::TopToolBarArea, bar);
        else if (layout_)
            layout_->insertWidget(layout_->indexOf(client_), bar);
        v.toolbar = bar;
        v.widget = bar;
        break;
    }
    default:
        break;
    }
    if (IsMenuKind(c.kind) || c.kind == ControlKind::Toolbar) {
        ctls_[id] = v;
        return;
    }

    // A button in a tool bar is a tool button; panels there are separators, and the buttons
    // inside them tool buttons after them; other controls sit in the bar as they are.
    if (bar) {
        v.inToolbar = true;
        if (c.kind == ControlKind::Button) {
            auto* a = new QAction(Q(c.Get(Prop::Text).Str()), bar);
            QObject::connect(a, &QAction::triggered, this, command);
            bar->addAction(a);
            v.action = a;
            if (QWidget* b = bar->widgetForAction(a)) {
                b->setObjectName(Q(c.name));
                v.widget = b;
            }
            ctls_[id] = v;
            return;
        }
        if (c.kind == ControlKind::Panel || c.kind == ControlKind::Line || c.kind == ControlKind::Box) {
            v.action = bar->addSeparator();
            if (c.kind == ControlKind::Panel)
                v.barOfPanel = bar;
            ctls_[id] = v;
            return;
        }
    }

    QWidget* parentWidget = v.inToolbar ? static_cast<QWidget*>(bar) : area;
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Button: {
        auto* b = new QPushButton(parentWidget);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, this, command);
        w = b;
        break;
    }
    case ControlKind::Prompt:
    case ControlKind::String: {
        auto* l = new QLabel(parentWidget);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        w = l;
        break;
    }
    case ControlKind::Entry: {
        auto* e = new QLineEdit(parentWidget);
        // Left, the field is taken by its FocusOut (which knows where the focus went).
        QObject::connect(e, &QLineEdit::editingFinished, this, [this, e, id] {
            if (e->hasFocus())
                CommitEdit(id);
        });
        std::string pic = c.Get(Prop::Picture).Str();
        if (pic.size() > 1 && (pic[1] == 'n' || pic[1] == 'N' || pic[1] == 'P'))
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w = e;
        break;
    }
    case ControlKind::Text: {
        auto* t = new QPlainTextEdit(parentWidget);
        t->setTabChangesFocus(true);
        // What goes beyond what the text can hold is not typed (nor pasted).
        QObject::connect(t, &QPlainTextEdit::textChanged, this, [this, t, id] {
            auto it = ctls_.find(id);
            const int most = it == ctls_.end() ? 0 : it->second.maxLength;
            const int over = most > 0 ? static_cast<int>(t->document()->characterCount()) - 1 - most : 0;
            if (over <= 0)
                return;
            QTextCursor cursor = t->textCursor();
            for (int i = 0; i < over && cursor.position() > 0; ++i)
                cursor.deletePreviousChar();
            t->setTextCursor(cursor);
        });
        w = t;
        break;
    }
    case ControlKind::Spin: {
        auto* s = new QSpinBox(parentWidget);
        s->setKeyboardTracking(false);
        // A step (arrow key, wheel, its buttons) goes to the model at once; the box keeps the focus.
        QObject::connect(s, &QSpinBox::valueChanged, this, [this, id](int) { CommitEdit(id, false); });
        QObject::connect(s, &QSpinBox::editingFinished, this, [this, id] { CommitEdit(id); });
        w = s;
        break;
    }
    case ControlKind::Check: {
        auto* b = new QCheckBox(parentWidget);
        QObject::connect(b, &QCheckBox::clicked, this, [this, win, id](bool on) {
            if (!host_.Syncing())
                host_.Input([win, id, on] { return InputCheck(win, id, on); });
        });
        w = b;
        break;
    }
    case ControlKind::Option:
    case ControlKind::Group: {
        auto* g = new QGroupBox(parentWidget);
        w = g;
        break;
    }
    case ControlKind::Radio: {
        auto* r = new QRadioButton(parentWidget);
        r->setAutoExclusive(false);   // the option's model decides which one is on
        QObject::connect(r, &QRadioButton::clicked, this, [this, r, win, id](bool) {
            if (host_.Syncing())
                return;
            r->setChecked(true);
            host_.Input([win, id] { return InputChoose(win, id); });
        });
        w = r;
        break;
    }
    case ControlKind::DropList:
    case ControlKind::Combo: {
        auto* box = new QComboBox(parentWidget);
        box->setEditable(c.kind == ControlKind::Combo);
        box->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(box, &QComboBox::activated, this, [this, win, id](int index) {
            if (!host_.Syncing() && index >= 0)
                host_.Input([win, id, index] { return InputChooseRow(win, id, index + 1); });
        });
        if (box->lineEdit())
            QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box, id] {
                if (box->hasFocus())
                    CommitEdit(id);
            });
        w = box;
        break;
    }
    case ControlKind::List: {
        auto* list = new ListView(host_, id_, id, parentWidget);
        v.list = list;
        w = list;
        break;
    }
    case ControlKind::Sheet: {
        auto* sheet = new QTabWidget(parentWidget);
        sheet->setDocumentMode(false);
        QObject::connect(sheet, &QTabWidget::tabBarClicked, this, [this, win, id](int index) {
            if (host_.Syncing() || index < 0)
                return;
            // The fields of the page that goes are taken while they can still be reached; one that
            // refuses its text keeps its page.
            auto* sheet = qobject_cast<QTabWidget*>(ControlWidget(id));
            if (!CommitAll()) {
                if (sheet)
                    QTimer::singleShot(0, sheet, [this, sheet, keep = sheet->currentIndex()] {
                        sheet->setCurrentIndex(keep);
                        FocusRefused();
                    });
                return;
            }
            int tab = 0;
            for (auto& [cid, cv] : ctls_)
                if (cv.parent == id && cv.kind == ControlKind::Tab && cv.tabIndex == index)
                    tab = cid;
            if (tab)
                host_.Input([win, tab] { return InputChoose(win, tab); });
        });
        w = sheet;
        break;
    }
    case ControlKind::Tab: {
        if (parent && parent->widget)
            if (auto* sheet = qobject_cast<QTabWidget*>(parent->widget.data())) {
                auto* page = new QWidget(sheet);
                v.tabIndex = sheet->addTab(page, Q(c.Get(Prop::Text).Str()));
            }
        ctls_[id] = v;
        return;
    }
    case ControlKind::Image: {
        auto* l = new QLabel(parentWidget);
        l->setAlignment(Qt::AlignCenter);
        w = l;
        break;
    }
    case ControlKind::Progress: {
        auto* p = new QProgressBar(parentWidget);
        p->setTextVisible(false);
        w = p;
        break;
    }
    case ControlKind::Panel: {
        auto* f = new QFrame(parentWidget);
        f->setFrameShape(QFrame::StyledPanel);
        f->setFrameShadow(QFrame::Sunken);
        w = f;
        break;
    }
    case ControlKind::Box: {
        if (IsSplitter(c)) {
            w = new SplitterHandle(parentWidget);
            break;
        }
        auto* f = new QFrame(parentWidget);
        f->setFrameShape(QFrame::Box);
        w = f;
        break;
    }
    case ControlKind::Line: {
        auto* f = new QFrame(parentWidget);
        f->setFrameShadow(QFrame::Sunken);
        w = f;
        break;
    }
    default:
        break;
    }
    if (!w) {
        ctls_[id] = v;
        return;
    }
    w->setObjectName(Q(c.name.empty() ? std::string(ControlKindName(c.kind)) + std::to_string(id) : c.name));
    if (v.inToolbar)
        v.action = bar->addWidget(w);
    v.widget = w;
    Watch(w, id);
    if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit())
        Watch(box->lineEdit(), id);
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        for (QObject* child : spin->children())
            if (auto* le = qobject_cast<QLineEdit*>(child))
                Watch(le, id);
    if (v.list)
        Watch(v.list->viewport(), id);
    ctls_[id] = v;
    // Groups and frames lie behind the other controls, and among themselves in the order they are
    // declared: a group on a sheet's tab lies over the sheet. A splitter lies over the list it
    // overlaps, so that the press on it is its own.
    auto isFrame = [](const ControlModel& k) {
        return (k.kind == ControlKind::Group || k.kind == ControlKind::Option || k.kind == ControlKind::Sheet ||
                k.kind == ControlKind::Panel || k.kind == ControlKind::Box) && !IsSplitter(k);
    };
    if (IsSplitter(c))
        w->raise();
    if (isFrame(c)) {
        std::vector<QWidget*> frames;
        for (const ControlModel& other : m.controls) {
            auto it = ctls_.find(other.id);
            if (isFrame(other) && it != ctls_.end() && it->second.widget &&
                it->second.widget->parentWidget() == w->parentWidget())
                frames.push_back(it->second.widget);
        }
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            (*it)->lower();
    }
    // A prompt names the field after it (its "&" letter moves the focus there); prompts in a row
    // before one field ("Tätigkeiten:" and "1.") all name it.
    if (IsValueKind(c.kind))
        for (auto it = ctls_.rbegin(); it != ctls_.rend(); ++it) {
            if (it->first >= id)
                continue;
            if (IsValueKind(it->second.kind))
                break;
            if (it->second.kind != ControlKind::Prompt)
                continue;
            auto* label = qobject_cast<QLabel*>(it->second.widget.data());
            if (!label || label->buddy())
                break;
            label->setBuddy(w);
        }
}

void WindowView::DestroyControl(int id)
{
    auto it = ctls_.find(id);
    if (it == ctls_.end())
        return;
    Ctl& v = it->second;
    for (auto w = widgetControl_.begin(); w != widgetControl_.end();)
        w = w->second == id ? widgetControl_.erase(w) : std::next(w);
    if (v.kind == ControlKind::Tab) {
        auto p = ctls_.find(v.parent);
        if (p != ctls_.end())
            if (auto* sheet = qobject_cast<QTabWidget*>(p->second.widget.data()); sheet && v.tabIndex >= 0) {
                sheet->removeTab(v.tabIndex);
                for (auto& [cid, cv] : ctls_)
                    if (cv.parent == v.parent && cv.kind == ControlKind::Tab && cv.tabIndex > v.tabIndex)
                        --cv.tabIndex;
            }
    }
    if (v.menu)
        delete v.menu.data();
    else if (v.action && !v.widget)
        delete v.action.data();
    if (v.widget && v.widget != Top()) {
        if (v.toolbar && main_)
            main_->removeToolBar(v.toolbar);
        if (v.menubar && main_ && v.menubar == main_->menuBar())
            v.menubar->clear();
        else
            delete v.widget.data();
    }
    ctls_.erase(it);
}
