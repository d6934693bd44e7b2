// The window's shell and its life: the frame (a QMainWindow around the area for the windows inside
// it), a window inside the frame (a QMdiSubWindow) or a window of its own, with its menu bar, tool
// bars, client area and status bar; made when the model's window opens, torn down when it closes.
// The rest of the class lies beside this file by concern: building the controls' widgets
// (WindowViewBuild.cpp), placing them and following the window's edges (WindowViewPlace.cpp, with
// the arithmetic in Anchoring.cpp), syncing the model into the widgets (WindowViewSync.cpp) and
// the planner's input (WindowViewInput.cpp). Where windows stand on the screen and in the frame's
// area is WindowArrangement.cpp's.
#include "platform/qt/WindowView.h"

#include "platform/qt/Style.h"
#include "platform/qt/WindowArrangement.h"

#include <QApplication>
#include <QLabel>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using QtStyle::Q;

namespace {


// A window of its own: menu bar, tool bars, client area and status bar one above the other.
class Shell : public QWidget {
public:
    explicit Shell(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}
    QStatusBar* status = nullptr;

protected:
    bool event(QEvent* e) override
    {
        // Status texts of controls and menu items show in the window's own status bar.
        if (e->type() == QEvent::StatusTip && status) {
            status->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
            return true;
        }
        return QWidget::event(e);
    }
};

// The client area: controls lie at their model places.
class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent) {}
    QSize sizeHint() const override { return minimumSize(); }
};

} // namespace

WindowView::WindowView(QtHost& host, WindowModel& m, QMdiArea* mdiArea, QWidget* owner)
    : QObject(nullptr), host_(host), id_(m.id), thread_(m.thread), kind_(m.desc.kind)
{
    placeTimer_ = new QTimer(this);
    placeTimer_->setSingleShot(true);
    placeTimer_->setInterval(120);
    connect(placeTimer_, &QTimer::timeout, this, &WindowView::PlaceChanged);

    if (kind_ == WindowKind::MdiFrame) {
        main_ = new QMainWindow(nullptr);
        main_->setAttribute(Qt::WA_DeleteOnClose, false);
        mdi_ = new QMdiArea(main_);
        mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        main_->setCentralWidget(mdi_);
        status_ = main_->statusBar();
        client_ = nullptr;
        main_->installEventFilter(this);
        // Ctrl+Tab and Ctrl+F6 bring the next window inside the frame to the front, with Shift
        // the one before, wherever the focus is in the frame: as shortcuts of the frame they come
        // before the keys of a list, which would take them as its own.
        const std::pair<QKeySequence, int> switches[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1}, {QKeySequence(Qt::CTRL | Qt::Key_F6), 1},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), -1}};
        // A tool window docked beside the others (an inspector) is passed over: brought forward,
        // it would lie over the grid the planner works in.
        for (const auto& [keys, step] : switches) {
            auto* shortcut = new QShortcut(keys, main_);
            shortcut->setContext(Qt::WindowShortcut);
            QMdiArea* area = mdi_;
            connect(shortcut, &QShortcut::activated, area, [area, step = step] {
                const QList<QMdiSubWindow*> all = area->subWindowList(QMdiArea::CreationOrder);
                const int n = static_cast<int>(all.size());
                const int at = static_cast<int>(all.indexOf(area->currentSubWindow()));
                for (int i = 1; i <= n; ++i) {
                    QMdiSubWindow* s = all.at(((at + step * i) % n + n) % n);
                    if (s->isVisible() && !s->property("varnToolWindow").toBool()) {
                        area->setActiveSubWindow(s);
                        return;
                    }
                }
            });
        }
    } else {
        bool child = kind_ == WindowKind::MdiChild && mdiArea;
        dialog_ = !child && owner != nullptr;
        Qt::WindowFlags flags = child ? Qt::Widget : (dialog_ ? Qt::Dialog : Qt::Window);
        auto* shell = new Shell(child ? nullptr : owner, flags);
        shell_ = shell;
        layout_ = new QVBoxLayout(shell);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
        client_ = new ClientArea(shell);
        layout_->addWidget(client_, 1);
        if (m.desc.statusZones > 0) {
            status_ = new QStatusBar(shell);
            status_->setSizeGripEnabled(m.desc.resizable);
            layout_->addWidget(status_);
            shell->status = status_;
        }
        if (child) {
            sub_ = mdiArea->addSubWindow(shell);
            sub_->setAttribute(Qt::WA_DeleteOnClose, false);
            sub_->installEventFilter(this);
        } else {
            shell->installEventFilter(this);
        }
    }
    if (status_)
        for (int i = 1; i <= m.desc.statusZones; ++i) {
            auto* zone = new QLabel(status_);
            zone->setObjectName(QStringLiteral("zone%1").arg(i));
            status_->addWidget(zone, i == 1 ? 3 : 1);
            zones_.push_back(zone);
        }
    if (client_) {
        QFont f = QtStyle::MapFont(m.Get(Prop::FontName).Str(), static_cast<int>(m.Get(Prop::FontSize).Int()));
        Top()->setFont(f);
        client_->installEventFilter(this);
    } else if (main_) {
        main_->setFont(QtStyle::MapFont(m.Get(Prop::FontName).Str(), static_cast<int>(m.Get(Prop::FontSize).Int())));
    }
    Top()->setObjectName(Q(m.desc.name.empty() ? "window" + std::to_string(m.id) : m.desc.name));
    topWidget_ = Top();
    topAlive_ = topWidget_;
    // A frame that goes first takes its sub-windows with it: their views must not filter then.
    connect(topWidget_, &QObject::destroyed, this, [this] { closing_ = true; });
    Build(m);
}

WindowView::~WindowView()
{
    // No event of a dying widget may reach the filter (it would look at half-destroyed objects).
    closing_ = true;
    if (topAlive_) {
        // Every watched widget lies inside the top widget; once it has gone they have too.
        for (auto& [w, id] : widgetControl_)
            w->removeEventFilter(this);
        topWidget_->removeEventFilter(this);
        if (client_)
            client_->removeEventFilter(this);
    }
    // The sub-window owns the shell; a top-level widget owns everything inside it.
    if (sub_) {
        if (mdi_ == nullptr && sub_->mdiArea())
            sub_->mdiArea()->removeSubWindow(sub_);
        delete sub_.data();
    }
    if (shell_)
        delete shell_.data();
    if (main_)
        delete main_.data();
}

QWidget* WindowView::Top() const
{
    if (main_)
        return main_;
    if (sub_)
        return sub_;
    return shell_;
}

QWidget* WindowView::ControlWidget(int control) const
{
    auto it = ctls_.find(control);
    if (it == ctls_.end())
        return nullptr;
    return it->second.widget;
}

QAction* WindowView::ControlAction(int control) const
{
    auto it = ctls_.find(control);
    if (it == ctls_.end())
        return nullptr;
    return it->second.action;
}

void WindowView::Activate()
{
    QWidget* top = Top();
    if (!top || !top->isVisible())
        return;
    if (sub_ && sub_->mdiArea())
        sub_->mdiArea()->setActiveSubWindow(sub_);
    QWidget* w = sub_ ? sub_->window() : top;
    w->raise();
    w->activateWindow();
}

void WindowView::RestoreFocus()
{
    QWidget* w = lastFocus_;
    if (w && w->isVisible() && w->isEnabled() && QApplication::focusWidget() != w)
        w->setFocus(Qt::ActiveWindowFocusReason);
}

// A window inside the frame opens, and is placed by the program, inside the frame's area, as much
// of it as the area holds: a place stored on a larger screen, or beside a window at the right or
// bottom edge, would leave it out of sight. A sizable window keeps the place it was given and
// gives up width or height first. Moves of the user's own are not placed again.
void WindowView::KeepInArea(QPoint& at, QSize& size, bool sizable) const
{
    QMdiArea* area = sub_ ? sub_->mdiArea() : nullptr;
    if (!area)
        return;
    const QSize room = area->viewport()->size();
    if (room.width() < 100 || room.height() < 100)
        return;                           // the frame is not laid out yet
    if (sizable) {
        const QSize smallest = sub_->minimumSizeHint();
        size = size.boundedTo(room);
        if (at.x() > 0 && at.x() + size.width() > room.width())
            size.setWidth(room.width() - at.x());
        if (at.y() > 0 && at.y() + size.height() > room.height())
            size.setHeight(room.height() - at.y());
        size = size.expandedTo(smallest);
    }
    at.setX(std::clamp(at.x(), 0, std::max(0, room.width() - size.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, room.height() - size.height())));
}

bool WindowView::RunStdAction(StdAction action)
{
    QMdiArea* area = mdi_;
    if (!area)
        return false;
    switch (action) {
    case StdAction::Tile: TileInArea(area); return true;
    case StdAction::Cascade: CascadeInArea(area); return true;
    case StdAction::Arrange: {
        // Minimised children in a row along the bottom of the area.
        int x = 0;
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->isMinimized()) {
                s->move(x, area->viewport()->height() - s->height());
                x += s->width();
            }
        return true;
    }
    default: return false;
    }
}
