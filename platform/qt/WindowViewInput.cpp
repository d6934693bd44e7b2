// The planner's input to a window: typed text committed to the model when a field is left (with
// the field's picture deciding whether it can be read, and a message saying why not), keys (alert
// keys handed to the program with the field's text, Tab and Enter replayed once the program has
// answered them, Enter pressing the default button, Escape, a command key of a window inside the
// frame), a splitter dragged with the mouse, and the window's own events: close, moves and sizes,
// activation, minimising and maximising. Everything reaches the model as input calls
// (platform/ui/Input.h) queued on the host; nothing here changes a model directly but under the
// baton. The event filter at the end is where Qt's events come in.
#include "platform/qt/WindowView.h"

#include "platform/qt/Style.h"
#include "platform/ui/Input.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowInternal.h"
#include "platform/values/Picture.h"
#include "platform/values/Windows1252.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>

using QtStyle::Q;
using QtStyle::S;
using QtStyle::ToUnits;

namespace {

// Whether every character of a typed text has a place in the stored (Windows-1252) text.
bool Storable(const QString& typed)
{
    if (typed.isEmpty())
        return true;
    std::string utf8 = typed.toStdString();
    return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8;
}

} // namespace

// ---- input ----------------------------------------------------------------------------------

bool WindowView::CommitEdit(int control, bool left, bool tell, bool* sent)
{
    if (host_.Syncing())
        return true;
    auto it = ctls_.find(control);
    if (it == ctls_.end() || !it->second.widget)
        return true;
    Ctl& v = it->second;
    std::string s;
    if (!ScreenOf(v, s))
        return true;
    // Handed to the program with a key it has not answered yet: the program has the text already.
    if (Awaited(v.id))
        return true;
    if (SameText(v, s, v.screenText)) {
        // Typed back to what the model holds: nothing to take, nothing refused.
        if (!v.refused.empty()) {
            v.refused.clear();
            v.told.clear();
            v.widget->setProperty("varnRefused", QVariant());
        }
        return true;
    }
    // A field with a picture takes only what its picture reads; the text stays for correcting.
    if (!PictureTakes(v, s, tell))
        return false;
    v.refused.clear();
    v.told.clear();
    v.widget->setProperty("varnRefused", QVariant());
    v.screenText = s;
    v.takenText = s;
    if (auto* spin = qobject_cast<QSpinBox*>(v.widget.data()))
        v.spinAgreed = spin->value();
    int win = id_;
    if (left)
        host_.Input([win, control, s] { return InputLeave(win, control, s); });
    else
        host_.Input([win, control, s] { return InputType(win, control, s); });
    if (sent)
        *sent = true;
    return true;
}

bool WindowView::SameText(const Ctl& v, const std::string& shown, const std::string& model) const
{
    if (shown == model)
        return true;
    if (v.kind == ControlKind::Spin) {
        // The value, without the picture's room around it; or the value the box came to when it
        // was last given the model's (one outside its range, or none, shows as the nearest it
        // holds): not a change of the planner's.
        bool a = false, b = false;
        const int x = Q(shown).trimmed().toInt(&a), y = Q(model).trimmed().toInt(&b);
        return a && ((b && x == y) || (model == v.screenText && x == v.spinAgreed));
    }
    // The same text with the editor's line breaks.
    return v.kind == ControlKind::Text && Q(shown) == Q(model).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

bool WindowView::Typing(const Ctl& v) const
{
    if (!v.refused.empty())
        return true;
    if (!v.widget || !v.widget->hasFocus())
        return false;
    std::string shown;
    return ScreenOf(v, shown) && !SameText(v, shown, v.screenText);
}

bool WindowView::FocusOnOwnButton() const
{
    auto* to = qobject_cast<QPushButton*>(QApplication::focusWidget());
    return to && ControlOf(to) != 0;
}

bool WindowView::CommitFocusedField()
{
    QWidget* focus = QApplication::focusWidget();
    const int control = focus ? ControlOf(focus) : 0;
    auto it = ctls_.find(control);
    if (it == ctls_.end() || !it->second.widget || !(it->second.widget == focus || it->second.widget->isAncestorOf(focus)))
        return false;
    bool sent = false;
    CommitEdit(control, true, true, &sent);
    return sent;
}

bool WindowView::ScreenOf(const Ctl& v, std::string& text) const
{
    QString t;
    if (auto* e = qobject_cast<QLineEdit*>(v.widget.data()))
        t = e->text();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(v.widget.data()))
        t = p->toPlainText();
    else if (auto* spin = qobject_cast<QSpinBox*>(v.widget.data()))
        t = spin->cleanText();
    else if (auto* b = qobject_cast<QComboBox*>(v.widget.data()); b && b->isEditable())
        t = b->currentText();
    else
        return false;
    text = S(t);
    return true;
}

bool WindowView::PictureTakes(Ctl& v, const std::string& text, bool tell)
{
    if (v.kind != ControlKind::Entry || v.picture.empty())
        return true;
    PropValue value;
    if (PictureParse(text, v.picture, value))
        return true;
    PictureInput in = ParsePicture(text, v.picture);
    v.refused = in.message.empty() ? std::string("Diese Eingabe ist hier nicht möglich.") : in.message;
    v.widget->setProperty("varnRefused", Q(v.refused));
    if (tell) {
        ShowStatus(Q(v.refused));
        TellRefused(v, text);
    }
    return false;
}

void WindowView::TellRefused(Ctl& v, const std::string& text)
{
    // A tool tip would vanish with the focus going back to the field: a message stays until read.
    // The same text refused again (the window losing the focus to the message) is told once.
    if (refusalBox_ || v.told == text)
        return;
    v.told = text;
    QWidget* top = Top();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Eingabe nicht möglich"), Q(v.refused),
                                QMessageBox::Ok, top ? top->window() : nullptr);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    refusalBox_ = box;
    connect(box, &QMessageBox::finished, this, [this] {
        QTimer::singleShot(0, this, [this] { FocusRefused(); });
    });
    box->open();
}

void WindowView::FocusRefused()
{
    for (auto& [id, v] : ctls_)
        if (!v.refused.empty() && v.widget && v.widget->isVisible()) {
            v.widget->setFocus(Qt::OtherFocusReason);
            if (auto* e = qobject_cast<QLineEdit*>(v.widget.data()))
                e->selectAll();
            return;
        }
}

void WindowView::RevertRefused()
{
    for (auto& [id, v] : ctls_)
        if (!v.refused.empty()) {
            v.refused.clear();
            v.told.clear();
            if (auto* e = qobject_cast<QLineEdit*>(v.widget.data()))
                e->setText(Q(v.takenText));
            if (v.screenText != v.takenText) {
                // A refused text handed to the program with a key: the model shows the value again.
                v.screenText = v.takenText;
                const int win = id_, control = id;
                const std::string text = v.takenText;
                host_.Input([win, control, text]() -> std::string {
                    if (WindowModel* m = WindowFind(win))
                        if (ControlModel* c = m->Find(control))
                            c->Set(Prop::ScreenText, text);
                    return {};
                });
            }
        }
}

bool WindowView::CommitAll(bool tell)
{
    bool all = true;
    for (auto& [id, v] : ctls_) {
        if (auto* spin = qobject_cast<QSpinBox*>(v.widget.data()))
            spin->interpretText();          // a changed value commits through valueChanged
        if (v.kind == ControlKind::Entry || v.kind == ControlKind::Text || v.kind == ControlKind::Combo ||
            v.kind == ControlKind::Spin)
            all = CommitEdit(id, true, tell) && all;
    }
    if (!all && tell)
        FocusRefused();
    return all;
}

void WindowView::PlaceChanged()
{
    if (host_.Syncing())
        return;
    QWidget* top = Top();
    if (!top || top->isMinimized() || (main_ && top->isMaximized()))
        return;
    // The place is the frame's, as the planner left it: a window of its own is put back by its
    // frame (move), so its position is stored with the frame too, not that of its client area
    // below the title bar, or it would open lower each time.
    QRect g = sub_ ? sub_->geometry() : QRect(top->pos(), top->size());
    QSize inner = client_ ? client_->size() : top->size();
    QRect units(ToUnits(g.x()), ToUnits(g.y()), ToUnits(main_ ? g.width() : inner.width()),
                ToUnits(main_ ? g.height() : inner.height()));
    // A maximised window tells its room only, so that a window placing its controls itself fills
    // it; its own place comes back with the normal size when it is restored.
    if (top->isMaximized())
        units.moveTopLeft(appliedPlace_.isNull() ? QPoint() : appliedPlace_.topLeft());
    if (units == appliedPlace_)
        return;
    appliedPlace_ = units;
    int win = id_;
    // A place the renderer gave the window to make room for another is not the window's own.
    const bool imposed = sub_ && sub_->property("varnImposed").toBool();
    host_.Input([win, units, imposed] {
        return InputPlace(win, units.x(), units.y(), units.width(), units.height(), imposed);
    });
}

void WindowView::ShowStatus(const QString& text)
{
    if (status_)
        status_->showMessage(text);
}

bool WindowView::HandleKey(QObject* watched, QKeyEvent* e)
{
    int code = QtStyle::KeyCodeOf(*e);
    if (code == 0)
        return false;
    int control = ControlOf(watched);
    auto it = ctls_.find(control);
    Ctl* v = it == ctls_.end() ? nullptr : &it->second;
    if (v && v->list)
        return false;                       // the list hands its keys to the model itself
    int win = id_;
    const bool byControl = v && std::find(v->alertKeys.begin(), v->alertKeys.end(), code) != v->alertKeys.end();
    const bool byWindow = std::find(windowKeys_.begin(), windowKeys_.end(), code) != windowKeys_.end();
    if (!replaying_ && (byControl || byWindow)) {
        // A control claims its alert keys; the window only wants to hear of Tab and Enter before
        // they do what they do.
        const bool moves = code == Key::TAB || code == Key::SHIFT_TAB || code == Key::ENTER || code == Key::SHIFT_ENTER;
        // A text its picture cannot read is marked refused (the planner hears of it once the
        // program has answered the key, which may make a time of "24:30"): what the window shows
        // again meanwhile does not replace it.
        if (moves && v && v->widget) {
            std::string typed;
            if (ScreenOf(*v, typed) && !SameText(*v, typed, v->screenText) && PictureTakes(*v, typed, false)) {
                v->refused.clear();         // corrected
                v->told.clear();
                v->widget->setProperty("varnRefused", QVariant());
            }
        }
        if (byWindow && !byControl && moves)
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                alertedKeys_.push_back({control, w, e->key(), e->modifiers(), e->text()});
                alertsAnswered_ = false;
            }
        // The program reads the field as it stands on the screen; the layer takes it after the
        // key unless the program has (Tab and Enter leave the field).
        std::string screen;
        const bool hasScreen = v && v->widget && ScreenOf(*v, screen);
        // The model has this text now, taken or not; a refused one is not what the two agree on.
        if (hasScreen && v->refused.empty())
            v->screenText = screen;
        host_.Input([win, control, code, screen, hasScreen]() -> std::string {
            if (hasScreen)
                if (WindowModel* m = WindowFind(win))
                    if (ControlModel* c = m->Find(control))
                        c->Set(Prop::ScreenText, screen);
            return InputKey(win, control, code);
        });
        return true;
    }
    if (code == Key::ENTER && v && v->kind == ControlKind::Button) {
        // Enter presses the button that has the focus (Space does too), as a message's buttons
        // are chosen with the arrow keys.
        if (auto* b = qobject_cast<QAbstractButton*>(v->widget.data()); b && b->isEnabled() && b->isVisible()) {
            b->click();
            return true;
        }
        return false;
    }
    if (code == Key::ENTER && v && v->kind != ControlKind::Text) {
        // Enter takes the fields and presses the window's default button, if there is one.
        if (!CommitAll())
            return true;
        host_.Input([win]() -> std::string {
            WindowModel* m = WindowFind(win);
            if (!m)
                return {};
            for (auto& c : m->controls)
                if (c.kind == ControlKind::Button && c.Get(Prop::Default).Bool() &&
                    WindowInternal::Reachable(*m, c.id).empty())
                    return InputPress(win, c.id);
            return {};
        });
        return true;
    }
    if (code == Key::ESC && kind_ == WindowKind::Window) {
        // The window layer decides what Escape does (InputKey), as it does for the driver.
        host_.Input([win, control] { return InputKey(win, control, Key::ESC); });
        return true;
    }
    return false;
}

QAction* WindowView::OwnAltCommand(const QKeyEvent& e) const
{
    if (!sub_ || !(e.modifiers() & Qt::AltModifier))
        return nullptr;
    const QKeySequence pressed(e.keyCombination());
    for (const auto& [id, v] : ctls_)
        if (v.action && (v.kind == ControlKind::Item || (v.kind == ControlKind::Button && v.inToolbar)) &&
            v.action->isEnabled() && v.action->isVisible() && !v.action->shortcut().isEmpty() &&
            v.action->shortcut() == pressed)
            return v.action;
    return nullptr;
}

void WindowView::ShowDefaultButton(QWidget* focus)
{
    // Enter presses a push button that has the focus, so that one is drawn as the default while
    // it has it; with the focus anywhere else the window's default button is.
    auto* focused = qobject_cast<QPushButton*>(focus);
    if (focused && !ControlOf(focused))
        focused = nullptr;
    for (auto& [id, v] : ctls_) {
        if (v.kind != ControlKind::Button || v.inToolbar)
            continue;
        if (auto* b = qobject_cast<QPushButton*>(v.widget.data())) {
            const bool drawn = focused ? b == focused : v.isDefault;
            if (b->isDefault() != drawn)
                b->setDefault(drawn);
        }
    }
}

bool WindowView::KeysAnswered() const
{
    for (const Runtime::ThreadInfo& t : Runtime::Threads())
        if (t.id == thread_)
            return t.queued == 0 &&
                   (t.state == Runtime::ThreadState::WaitingEvent || t.state == Runtime::ThreadState::WaitingRequest);
    return true;
}

bool WindowView::Awaited(int control) const
{
    return !alertsAnswered_ && std::any_of(alertedKeys_.begin(), alertedKeys_.end(),
                                           [&](const AlertedKey& k) { return k.control == control; });
}

void WindowView::ReplayAlertedKeys()
{
    // Only once the program has answered them, and the fields show its answer.
    if (alertedKeys_.empty() || !alertsAnswered_)
        return;
    std::vector<AlertedKey> keys = std::move(alertedKeys_);
    alertedKeys_.clear();
    alertsAnswered_ = false;
    for (const AlertedKey& k : keys) {
        if (!k.widget || closing_)
            continue;
        // A field whose text its picture cannot read is not left: the key stays unanswered.
        if (auto it = ctls_.find(k.control); it != ctls_.end() && it->second.widget) {
            std::string text;
            if (ScreenOf(it->second, text) && !PictureTakes(it->second, text)) {
                FocusRefused();
                break;
            }
        }
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        replaying_ = true;
        QCoreApplication::sendEvent(k.widget, &press);
        replaying_ = false;
    }
}

// The splitter follows the mouse up and down while the left button is held; let go, it tells the
// model where it stands, and the window places its neighbours. The way it went is the mouse's
// way since the press, measured on the screen: a sync meanwhile (the window's timer changes its
// model every few tenths of a second) neither moves it back nor changes what is reported.
bool WindowView::DragSplitter(Ctl& v, QEvent* e)
{
    QWidget* w = v.widget;
    if (!w || (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseMove &&
               e->type() != QEvent::MouseButtonRelease))
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    // Where the splitter's top goes for the mouse at `me`: as far as the mouse went, inside the parent.
    auto topFor = [&] {
        QWidget* parent = w->parentWidget();
        const int y = v.pressTop + static_cast<int>(me->globalPosition().y()) - v.pressY;
        return std::clamp(y, 0, parent ? std::max(0, parent->height() - w->height()) : y);
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() != Qt::LeftButton)
            return false;
        v.pressY = static_cast<int>(me->globalPosition().y());
        v.pressTop = w->y();
        v.pressUnits = v.splitY;
        return true;
    case QEvent::MouseMove:
        if (v.pressY < 0 || !(me->buttons() & Qt::LeftButton))
            return false;
        w->move(w->x(), topFor());
        return true;
    case QEvent::MouseButtonRelease: {
        if (v.pressY < 0 || me->button() != Qt::LeftButton)
            return false;
        const int y = v.pressUnits + ToUnits(topFor() - v.pressTop);
        v.pressY = -1;
        int win = id_, control = v.id;
        host_.Input([win, control, y] { return InputSplit(win, control, y); });
        return true;
    }
    default:
        return false;
    }
}

bool WindowView::eventFilter(QObject* watched, QEvent* e)
{
    if (closing_)
        return false;
    QWidget* top = topWidget_;
    if (watched == top) {
        switch (e->type()) {
        case QEvent::Close:
            if (!host_.Syncing()) {
                CommitAll();
                e->ignore();
                int win = id_;
                if (const int thread = host_.CommitFieldElsewhere(win))
                    host_.InputWhenAnswered(thread, [win] { return InputClose(win); });
                else
                    host_.Input([win] { return InputClose(win); });
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // A move or size while the planner holds the window's frame is his own.
            if (sub_)
                sub_->setProperty("varnHeld", e->type() == QEvent::MouseButtonPress);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (sub_ && sub_->property("varnHeld").toBool())
                sub_->setProperty("varnImposed", QVariant());
            if (!host_.Syncing() && shown_)
                placeTimer_->start();
            break;
        case QEvent::WindowStateChange:
            if (sub_ && (sub_->windowState() & Qt::WindowActive) &&
                !(static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowActive)) {
                static uint64_t activations = 0;
                activatedAt_ = ++activations;
            }
            if (!host_.Syncing() && shown_) {
                int win = id_;
                bool min = top->isMinimized(), max = top->isMaximized();
                int code = min ? EVENT_ICONIZED : max ? EVENT_MAXIMIZED : EVENT_RESTORED;
                if (min != appliedMin_ || max != appliedMax_) {
                    appliedMin_ = min;
                    appliedMax_ = max;
                    host_.Input([win, code] { return InputWindowEvent(win, code); });
                }
                // Inside the frame a window becomes the active one without the window system:
                // its program hears of it as of any window the planner brings to the front.
                if (sub_) {
                    const bool was = static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowActive;
                    const bool is = sub_->windowState() & Qt::WindowActive;
                    if (was != is) {
                        const int focus = is ? EVENT_GAIN_FOCUS : EVENT_LOSE_FOCUS;
                        host_.Input([win, focus] { return InputWindowEvent(win, focus); });
                    }
                }
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // The frame's activation reaches every window inside it: only the active one gains
            // the focus.
            if (sub_ && sub_->mdiArea() && sub_->mdiArea()->activeSubWindow() != sub_)
                break;
            if (!host_.Syncing() && shown_) {
                if (e->type() == QEvent::WindowDeactivate)
                    CommitAll();
                int win = id_;
                int code = e->type() == QEvent::WindowActivate ? EVENT_GAIN_FOCUS : EVENT_LOSE_FOCUS;
                host_.Input([win, code] { return InputWindowEvent(win, code); });
            }
            break;
        case QEvent::KeyPress:
            // Below a dialog of its thread a window inside the frame (its sub-window keeping the
            // frame's focus) takes no keys.
            if (!host_.Syncing() && (reachable_ || !sub_) && HandleKey(watched, static_cast<QKeyEvent*>(e)))
                return true;
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == client_ && e->type() == QEvent::Resize) {
        Relayout();
        return false;
    }
    if (auto it = ctls_.find(ControlOf(watched)); it != ctls_.end() && it->second.splitter && it->second.widget == watched)
        if (DragSplitter(it->second, e))
            return true;
    switch (e->type()) {
    case QEvent::FocusIn: {
        int control = ControlOf(watched);
        if (control)
            lastFocus_ = qobject_cast<QWidget*>(watched);
        ShowDefaultButton(qobject_cast<QWidget*>(watched));
        if (!host_.Syncing() && control && control != modelFocus_) {
            modelFocus_ = control;
            int win = id_;
            host_.Input([win, control] { return InputFocus(win, control); });
        }
        auto it = ctls_.find(control);
        if (it != ctls_.end() && it->second.widget)
            ShowStatus(it->second.widget->statusTip());
        break;
    }
    case QEvent::FocusOut: {
        // A field is taken whenever it loses the focus, for whatever reason (but to its own drop
        // list); one that refuses its text keeps the focus, unless a push button takes it: the
        // button decides (OK says why, Abbrechen goes on without a word).
        const int control = ControlOf(watched);
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        auto it = ctls_.find(control);
        if (!control || it == ctls_.end())
            break;
        if (reason == Qt::PopupFocusReason)
            for (QWidget* p = QApplication::activePopupWidget(); p; p = p->parentWidget())
                if (p == it->second.widget)
                    return false;
        const bool toButton = reason == Qt::MouseFocusReason && FocusOnOwnButton();
        if (!CommitEdit(control, true, !toButton) && !toButton && reason != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (!qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
                    FocusRefused();
            });
        break;
    }
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (e->type() == QEvent::KeyPress && !Storable(static_cast<QKeyEvent*>(e)->text()))
            return true;                    // what the stored text cannot hold is not typed
        if (!host_.Syncing()) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (e->type() == QEvent::ShortcutOverride) {
                // An alert key wins over the shortcuts of menus and the field's own keys.
                int code = QtStyle::KeyCodeOf(*ke);
                int control = ControlOf(watched);
                auto it = ctls_.find(control);
                bool alerted = code && (std::find(windowKeys_.begin(), windowKeys_.end(), code) != windowKeys_.end() ||
                                        (it != ctls_.end() && std::find(it->second.alertKeys.begin(), it->second.alertKeys.end(), code) != it->second.alertKeys.end()));
                if (alerted && !(it != ctls_.end() && it->second.list)) {
                    e->accept();
                    return true;
                }
                // A command key of a window inside the frame wins over the frame's menu letters
                // around it (Alt+D of "Definitionspool" against the frame's "Datei"), which Qt
                // would call ambiguous and run neither: taken here, run on the key press.
                if (OwnAltCommand(*ke)) {
                    e->accept();
                    return true;
                }
                break;
            }
            if (QAction* command = OwnAltCommand(*ke)) {
                // Delivered as the shortcut Qt would have delivered, so it runs as a shortcut does.
                QShortcutEvent shortcut(command->shortcut(), 0, false);
                QCoreApplication::sendEvent(command, &shortcut);
                return true;
            }
            if (HandleKey(watched, ke))
                return true;
        }
        break;
    default:
        break;
    }
    return false;
}
