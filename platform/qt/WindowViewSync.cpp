// Bringing the widgets in line with the window model, under the host's baton. Sync looks at the
// model's change count: controls made or removed since are built or destroyed, then every
// control's place, font, colours, texts and value are applied (ApplyControl), and the window's own
// title, icon, status zones, least size, place and state (ApplyWindow). Only what differs is set,
// as some widgets forget their state at every change (a menu bar its open menu). What a field
// shows while the planner types in it is left alone until the program has answered; that side,
// the planner's input, is WindowViewInput.cpp's.
#include "platform/qt/WindowView.h"

#include "platform/qt/ListView.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/Style.h"
#include "platform/qt/WindowArrangement.h"
#include "platform/qt/WindowViewInternal.h"
#include "platform/ui/Input.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowInternal.h"
#include "platform/values/Picture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

using QtStyle::Q;
using QtStyle::ToPixels;
using namespace WindowViewParts;

namespace {

// The characters a text picture ("@s40") holds; 0 for any other picture.
int TextPictureSize(const std::string& picture)
{
    size_t i = !picture.empty() && picture[0] == '@' ? 1 : 0;
    if (i >= picture.size() || (picture[i] != 's' && picture[i] != 'S'))
        return 0;
    int n = 0;
    for (++i; i < picture.size() && picture[i] >= '0' && picture[i] <= '9'; ++i)
        n = n * 10 + (picture[i] - '0');
    return n;
}

QString TipText(const std::string& tip)
{
    QString t = Q(tip);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

// Colour numbers as a palette: the background and the text of a control. Only the colours given
// are set, so every other role and every colour group stays inherited: a disabled control looks
// disabled, and what the parent showed at some moment (greyed below a dialog) is never frozen in.
// A read-only field without a colour of its own shows the window's background, so that it does
// not look as if it took input.
void ApplyColors(QWidget* w, long long back, long long fore, bool readOnly = false)
{
    bool hasBack = QtStyle::HasColor(back), hasFore = QtStyle::HasColor(fore);
    const QVariant key = QString::number(hasBack ? back : -1) + QLatin1Char('/') + QString::number(hasFore ? fore : -1) +
                         (readOnly ? QStringLiteral("/ro") : QString());
    if (w->property("varnColors") == key)
        return;
    w->setProperty("varnColors", key);
    QPalette pal;
    if (hasBack)
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
                pal.setColor(group, role, QtStyle::ToColor(back));
    if (hasFore)
        for (auto group : {QPalette::Active, QPalette::Inactive})
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                pal.setColor(group, role, QtStyle::ToColor(fore));
    if (readOnly && !hasBack)
        for (auto group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::Base, QApplication::palette().color(group, QPalette::Window));
    w->setPalette(pal);
    if (w->autoFillBackground() != hasBack)
        w->setAutoFillBackground(hasBack);
}

} // namespace

// ---- syncing --------------------------------------------------------------------------------

void WindowView::FillDropList(ControlModel& c, Ctl& v, QComboBox* box)
{
    int64_t rows = c.source ? c.source->RowCount() : 0;
    if (rows == v.rows && v.rowsStamp == changes_)
        return;
    v.rows = rows;
    v.rowsStamp = changes_;
    QStringList items;
    int field = c.format.columns.empty() ? 1 : c.format.columns[0].firstField;
    for (int64_t r = 1; r <= rows && r <= 100000; ++r)
        items << Q(c.source->Field(r, field));
    bool same = box->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = box->itemText(i) == items[i];
    if (!same) {
        QString edit = box->isEditable() ? box->currentText() : QString();
        box->clear();
        box->addItems(items);
        if (box->isEditable())
            box->setEditText(edit);
    }
}

void WindowView::Sync(WindowModel& m)
{
    // Keys handed to the program with a field's text: the field shows what the planner typed
    // until the program has answered them; then everything shows the program's answer.
    bool answeredNow = false;
    if (!alertedKeys_.empty() && !alertsAnswered_ && KeysAnswered())
        alertsAnswered_ = answeredNow = true;
    bool changed = m.changes != changes_ || answeredNow;
    bool first = changes_ == ~0ull;
    changes_ = m.changes;
    if (changed) {
        // Controls made or removed at run time.
        std::vector<int> gone;
        for (auto& [cid, v] : ctls_)
            if (!m.Find(cid))
                gone.push_back(cid);
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            DestroyControl(*it);
        bool added = false;
        for (auto& c : m.controls)
            if (!ctls_.count(c.id) || (!ctls_[c.id].widget && !ctls_[c.id].action && ctls_[c.id].tabIndex < 0 &&
                                      ctls_[c.id].autoRect.isNull() && c.created))
                added = true;
        if (added) {
            AutoPlace(m);
            for (auto& c : m.controls) {
                auto it = ctls_.find(c.id);
                if (it == ctls_.end() || (!it->second.widget && !it->second.action && it->second.tabIndex < 0 &&
                                          !it->second.menubar && !it->second.toolbar && c.created)) {
                    QRect keep = it == ctls_.end() ? QRect() : it->second.autoRect;
                    if (it != ctls_.end())
                        ctls_.erase(it);
                    CreateControl(m, c);
                    if (!keep.isNull())
                        ctls_[c.id].autoRect = keep;
                    if (QWidget* w = ctls_[c.id].widget)
                        if (!ctls_[c.id].inToolbar)
                            w->raise();
                }
            }
        }
        windowKeys_ = m.alertKeys;
    }
    modelFocus_ = m.focus;
    bool reachable = WindowTop(m.thread) == m.id;
    if (!changed && reachable == reachable_) {
        // Nothing of the model changed; a list's source may still have grown or shrunk.
        for (auto& c : m.controls) {
            auto it = ctls_.find(c.id);
            if (it != ctls_.end() && it->second.list)
                ApplyControl(m, c, it->second, false);
        }
        return;
    }
    reachable_ = reachable;
    changed = true;
    FitSheets(m);
    Anchor(m);
    for (auto& c : m.controls) {
        auto it = ctls_.find(c.id);
        if (it != ctls_.end())
            ApplyControl(m, c, it->second, changed);
    }
    ShowDefaultButton(QApplication::focusWidget());
    ApplyWindow(m, first);
    if (!first && changed && appliedFocus_ != m.focus) {
        appliedFocus_ = m.focus;
        QWidget* w = ControlWidget(m.focus);
        if (w && w->isVisible() && w->isEnabled() && QApplication::focusWidget() != w)
            w->setFocus(Qt::OtherFocusReason);
    }
}

QString WindowView::WithoutTakenMnemonic(const WindowModel& m, const QString& text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    if (mnemonic.isEmpty())
        return text;
    for (const ControlModel& c : m.controls)
        if ((c.kind == ControlKind::Item || c.kind == ControlKind::Button) && c.Has(Prop::Key) &&
            QtStyle::ShortcutOf(c.Get(Prop::Key).Str()) == mnemonic) {
            // A command's key wins over a menu's letter: the menu is reached with F10 and the
            // arrow keys instead. "&&" stays a literal ampersand.
            QString plain = text;
            plain.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
            plain.remove(QLatin1Char('&'));
            plain.replace(QChar(0xFFFF), QLatin1String("&&"));
            return plain;
        }
    return text;
}

void WindowView::ApplyControl(WindowModel& m, ControlModel& c, Ctl& v, bool changed)
{
    if (v.list && (changed || c.source != v.list->Source() ||
                   (c.source ? c.source->RowCount() : 0) != v.list->RowCount()))
        v.list->Sync(m, c, changed);
    if (!changed)
        return;
    bool hidden = WindowInternal::HiddenInEffect(m, c);
    bool disabled = WindowInternal::DisabledInEffect(m, c);
    // Optional texts that the description did not give read as empty, not as the number 0.
    auto optional = [&c](Prop p) { return c.Has(p) ? c.Get(p).Str() : std::string(); };
    std::string text = optional(Prop::Text);
    QString tip = TipText(optional(Prop::Tip));
    QString msg = Q(optional(Prop::Msg));
    std::string iconName = c.Has(Prop::Icon) ? c.Get(Prop::Icon).Str() : std::string();
    v.alertKeys = c.alertKeys;

    if (v.kind == ControlKind::Tab) {
        auto p = ctls_.find(v.parent);
        if (p == ctls_.end())
            return;
        auto* sheet = qobject_cast<QTabWidget*>(p->second.widget.data());
        if (!sheet || v.tabIndex < 0)
            return;
        if (sheet->tabText(v.tabIndex) != Q(text))
            sheet->setTabText(v.tabIndex, Q(text));
        sheet->setTabVisible(v.tabIndex, !c.Get(Prop::Hide).Bool());
        sheet->setTabEnabled(v.tabIndex, !c.Get(Prop::Disable).Bool());
        sheet->setTabToolTip(v.tabIndex, tip);
        sheet->setTabIcon(v.tabIndex, iconName.empty() ? QIcon() : Pictures::Icon(iconName));
        return;
    }
    if (v.action) {
        QAction* a = v.action;
        if (v.kind == ControlKind::Item || v.kind == ControlKind::Menu || (v.kind == ControlKind::Button && v.inToolbar)) {
            QString t = Q(text);
            std::string key = optional(Prop::Key);
            if (v.kind == ControlKind::Item && !key.empty())
                t += QLatin1Char('\t') + Q(key);
            if (v.kind == ControlKind::Button && t.isEmpty())
                t = tip;
            if (v.kind == ControlKind::Menu)
                if (auto p = ctls_.find(v.parent); p != ctls_.end() && p->second.menubar)
                    t = WithoutTakenMnemonic(m, t);
            if (a->text() != t)
                a->setText(t);
            if (v.kind == ControlKind::Item || v.kind == ControlKind::Button) {
                QKeySequence seq = QtStyle::ShortcutOf(key);
                if (a->shortcut() != seq)
                    a->setShortcut(seq);
            }
            if (v.kind == ControlKind::Item) {
                int style = c.itemStyle;
                a->setCheckable(style == 1 || style == 2);
                if (style)
                    a->setChecked(c.Get(Prop::Checked).Bool());
            }
            // Only what differs is set: every change of a menu bar's action makes the bar forget
            // the menu it has open, and Left and Right would no longer lead to its neighbours.
            const QString actionTip = tip.isEmpty() ? QString(t).remove(QLatin1Char('&')) : tip;
            if (a->toolTip() != actionTip)
                a->setToolTip(actionTip);
            if (a->statusTip() != msg)
                a->setStatusTip(msg);
            if (v.actionIcon != iconName) {
                v.actionIcon = iconName;
                a->setIcon(iconName.empty() ? QIcon() : Pictures::Icon(iconName));
            }
            if (!a->isIconVisibleInMenu())
                a->setIconVisibleInMenu(true);
        }
        a->setVisible(!hidden);
        a->setEnabled(!disabled && reachable_);
        if (v.kind != ControlKind::Button || !v.inToolbar)
            if (!v.widget)
                return;
        if (v.kind == ControlKind::Button && v.inToolbar)
            return;
    }
    QWidget* w = v.widget;
    if (!w || v.toolbar) {
        if (v.toolbar) {
            v.toolbar->setVisible(!hidden);
            v.toolbar->setEnabled(!disabled && reachable_);
        }
        return;
    }

    // Place, font and colours.
    if (!v.inToolbar) {
        QRect u = UnitsRect(c, v);
        QRect px(ToPixels(u.x()), ToPixels(u.y()), ToPixels(u.width()), ToPixels(u.height()));
        if (v.kind == ControlKind::Line)
            px.setSize(QSize(std::max(px.width(), 2), std::max(px.height(), 2)));
        if ((v.kind == ControlKind::Prompt || v.kind == ControlKind::String) && !text.empty()) {
            // A one-line text laid out for narrower letters takes the room free to its right
            // rather than being cut.
            QString shown = Q(text);
            shown.remove(QLatin1Char('&'));
            const QFontMetrics fm(w->font());
            const int need = fm.horizontalAdvance(shown) + 4;
            if (need > px.width() && px.height() < 2 * fm.lineSpacing())
                px.setWidth(std::min(need, ToPixels(RoomRight(m, c, u)) - px.x()));
        }
        v.laidOut = px;
        px = Anchored(v);
        // A splitter the mouse holds stays where the mouse has it: the window's other changes
        // (its timer's, another pane's) do not put it back while the planner drags.
        if (w->geometry() != px && !(v.splitter && v.pressY >= 0))
            w->setGeometry(px);
    }
    if (c.Has(Prop::FontName) || c.Has(Prop::FontSize) || c.Has(Prop::FontStyle)) {
        std::string name = c.Has(Prop::FontName) ? c.Get(Prop::FontName).Str() : m.Get(Prop::FontName).Str();
        int size = static_cast<int>(c.Has(Prop::FontSize) ? c.Get(Prop::FontSize).Int() : m.Get(Prop::FontSize).Int());
        QFont f = QtStyle::MapFont(name, size, static_cast<int>(c.Get(Prop::FontStyle).Int()));
        if (w->font() != f && !v.list)
            w->setFont(f);
    }
    if (!v.list)
        ApplyColors(w, c.Get(Prop::Color).Int(), c.Has(Prop::FontColor) ? c.Get(Prop::FontColor).Int() : -1,
                    (v.kind == ControlKind::Entry || v.kind == ControlKind::Text) && c.Get(Prop::ReadOnly).Bool());
    if (w->toolTip() != tip && !v.list)
        w->setToolTip(tip);
    if (w->statusTip() != msg)
        w->setStatusTip(msg);
    // The program's cursor files: our drawings have none, so a named cursor is the cross that a
    // spreadsheet shows; no name is the normal arrow.
    QWidget* pointerArea = v.list ? v.list->viewport() : w;
    v.splitter = v.kind == ControlKind::Box && optional(Prop::Cursor) == kSplitterCursor;
    if (v.splitter) {
        v.splitY = static_cast<int>(c.Get(Prop::Ypos).Int());
        if (pointerArea->cursor().shape() != Qt::SplitVCursor)
            pointerArea->setCursor(Qt::SplitVCursor);
    } else {
        bool cross = !optional(Prop::Cursor).empty();
        if (cross != (pointerArea->cursor().shape() == Qt::CrossCursor))
            pointerArea->setCursor(cross ? Qt::CrossCursor : Qt::ArrowCursor);
    }
    if (v.action)
        v.action->setVisible(!hidden);
    else if (w->isVisibleTo(w->parentWidget()) == hidden)
        w->setVisible(!hidden);
    if (w->isEnabled() == disabled)
        w->setEnabled(!disabled);

    // Every field shows the model's value, whichever way the two came apart, except while the
    // planner is typing into it or it holds a text its picture refused (kept for correcting), and
    // while the program has not yet answered a key that handed it the field's text.
    const bool awaited = Awaited(v.id);
    bool answered = false;
    if (!awaited && !v.refused.empty() && v.widget) {
        // A refused text handed to the program with a key: an answer of its own (a time it made
        // of the text) is shown; the value as it was (the window shown again) is not.
        const std::string answer = c.Get(Prop::ScreenText).Str();
        PropValue read;
        if (answer != v.takenText && answer != v.screenText && PictureParse(answer, v.picture, read)) {
            v.refused.clear();
            v.told.clear();
            v.widget->setProperty("varnRefused", QVariant());
            answered = true;
        }
    }
    const bool keeps = awaited || (!answered && Typing(v));
    auto setScreen = [&](auto apply) {
        if (keeps)
            return;
        const std::string screen = c.Get(Prop::ScreenText).Str();
        v.screenText = screen;
        v.takenText = screen;
        apply(Q(screen));
    };
    switch (v.kind) {
    case ControlKind::Button: {
        auto* b = static_cast<QPushButton*>(w);
        if (b->text() != Q(text))
            b->setText(Q(text));
        b->setIcon(iconName.empty() ? QIcon() : Pictures::Icon(iconName));
        b->setIconSize(QSize(16, 16));
        v.isDefault = c.Get(Prop::Default).Bool();
        b->setFlat(c.Get(Prop::Flat).Bool());
        break;
    }
    case ControlKind::Prompt:
    case ControlKind::String: {
        auto* l = static_cast<QLabel*>(w);
        QString t = Q(text);
        if (v.kind == ControlKind::Prompt && !l->buddy()) {
            // Without a field to name, the "&" marks nothing: it does not show.
            t.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
            t.remove(QLatin1Char('&'));
            t.replace(QChar(0xFFFF), QLatin1Char('&'));
        }
        if (l->text() != t)
            l->setText(t);
        // A text given room for more than one line breaks at blanks to fit (an explanation, the
        // message dialog's text laid out by the text measure); a one-line text stays one line.
        // Such a text starts at the top of its room, as its neighbours' first lines do.
        bool wrap = l->height() >= 2 * l->fontMetrics().lineSpacing();
        if (l->wordWrap() != wrap) {
            l->setWordWrap(wrap);
            l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
        }
        break;
    }
    case ControlKind::Entry: {
        auto* e = static_cast<QLineEdit*>(w);
        e->setReadOnly(c.Get(Prop::ReadOnly).Bool());
        {
            // A text picture reads anything: only other pictures are checked when taken.
            std::string pic = c.Has(Prop::Picture) ? c.Get(Prop::Picture).Str() : std::string();
            auto compiled = Picture::Compile(pic);
            v.picture = compiled && compiled->GetKind() != Picture::Kind::String ? pic : std::string();
            // A field takes no more than its text picture can hold.
            const int most = compiled && compiled->GetKind() == Picture::Kind::String ? TextPictureSize(pic) : 0;
            if (e->maxLength() != (most > 0 ? most : 32767))
                e->setMaxLength(most > 0 ? most : 32767);
        }
        setScreen([&](const QString& s) {
            if (e->text() != s) {
                e->setText(s);
                // Shown from its start, as a planner reads it: the cursor at the end would scroll
                // a text longer than the field to its end.
                if (!e->hasFocus())
                    e->home(false);
            }
        });
        if (const int64_t from = c.Get(Prop::SelStart).Int(), to = c.Get(Prop::SelEnd).Int();
            from != v.selStart || to != v.selEnd) {
            v.selStart = from;
            v.selEnd = to;
            const int64_t last = std::min<int64_t>(to, e->text().size());
            if (from >= 1 && last >= from)
                e->setSelection(static_cast<int>(from - 1), static_cast<int>(last - from + 1));
        }
        break;
    }
    case ControlKind::Text: {
        auto* t = static_cast<QPlainTextEdit*>(w);
        t->setReadOnly(c.Get(Prop::ReadOnly).Bool());
        v.maxLength = c.Has(Prop::Picture) ? TextPictureSize(c.Get(Prop::Picture).Str()) : 0;
        setScreen([&](const QString& s) {
            if (t->toPlainText() != QString(s).replace(QLatin1String("\r\n"), QLatin1String("\n")))
                t->setPlainText(s);
        });
        break;
    }
    case ControlKind::Spin: {
        auto* s = static_cast<QSpinBox*>(w);
        int low = static_cast<int>(c.Get(Prop::RangeLow).Int()), high = static_cast<int>(c.Get(Prop::RangeHigh).Int());
        if (high < low)
            std::swap(low, high);
        if (high == low)
            high = low + 1000000;
        s->setRange(low, high);
        s->setSingleStep(std::max<int>(1, static_cast<int>(c.Get(Prop::Step).Int())));
        s->setReadOnly(c.Get(Prop::ReadOnly).Bool());
        setScreen([&](const QString& screen) {
            bool ok = false;
            int value = screen.trimmed().toInt(&ok);
            if (!ok)
                value = static_cast<int>(c.Get(Prop::Value).Int());
            // Also when the value is the same but the box still shows a text typed before.
            if (s->value() != value || s->cleanText() != QString::number(value))
                s->setValue(value);
            v.spinAgreed = s->value();
        });
        break;
    }
    case ControlKind::Check: {
        auto* b = static_cast<QCheckBox*>(w);
        if (b->text() != Q(text))
            b->setText(Q(text));
        b->setChecked(c.Get(Prop::Checked).Bool());
        break;
    }
    case ControlKind::Radio: {
        auto* r = static_cast<QRadioButton*>(w);
        if (r->text() != Q(text))
            r->setText(Q(text));
        r->setChecked(c.Get(Prop::Checked).Bool());
        break;
    }
    case ControlKind::Option:
    case ControlKind::Group: {
        auto* g = static_cast<QGroupBox*>(w);
        if (g->title() != Q(text))
            g->setTitle(Q(text));
        g->setFlat(text.empty() && v.kind == ControlKind::Option);
        break;
    }
    case ControlKind::DropList:
    case ControlKind::Combo: {
        auto* box = static_cast<QComboBox*>(w);
        FillDropList(c, v, box);
        int64_t sel = c.Get(Prop::Selected).Int();
        if (v.kind == ControlKind::DropList) {
            int index = sel >= 1 && sel <= box->count() ? static_cast<int>(sel - 1) : -1;
            if (box->currentIndex() != index)
                box->setCurrentIndex(index);
        } else {
            setScreen([&](const QString& s) {
                if (box->currentText() != s)
                    box->setEditText(s);
            });
        }
        break;
    }
    case ControlKind::Sheet: {
        auto* sheet = static_cast<QTabWidget*>(w);
        bool wizard = c.Get(Prop::Wizard).Bool();
        sheet->tabBar()->setVisible(!wizard);
        // Without its tab row the sheet takes no focus: Tab would hand it to the hidden row and
        // stay where it was.
        const Qt::FocusPolicy policy = wizard ? Qt::NoFocus : Qt::TabFocus;
        if (sheet->focusPolicy() != policy) {
            sheet->setFocusPolicy(policy);
            sheet->tabBar()->setFocusPolicy(policy);
        }
        int64_t sel = c.Get(Prop::Selected).Int();
        for (auto& [cid, cv] : ctls_)
            if (cv.parent == c.id && cv.kind == ControlKind::Tab && cv.tabIndex >= 0) {
                ControlModel* tab = m.Find(cid);
                if (tab && WindowInternal::Ordinal(m, *tab) == sel && sheet->currentIndex() != cv.tabIndex)
                    sheet->setCurrentIndex(cv.tabIndex);
            }
        break;
    }
    case ControlKind::Image: {
        auto* l = static_cast<QLabel*>(w);
        std::string file = c.Get(Prop::Icon).Str();
        QPixmap pm = Pictures::Picture(file, w->width(), w->height());
        if (l->property("varnPicture").toString() != Q(file) || l->pixmap().size() != pm.size()) {
            l->setPixmap(pm);
            l->setProperty("varnPicture", Q(file));
        }
        break;
    }
    case ControlKind::Progress: {
        auto* p = static_cast<QProgressBar*>(w);
        int low = static_cast<int>(c.Get(Prop::RangeLow).Int()), high = static_cast<int>(c.Get(Prop::RangeHigh).Int());
        if (high <= low)
            high = low + 100;
        p->setRange(low, high);
        p->setValue(std::clamp(static_cast<int>(c.Get(Prop::Value).Int()), low, high));
        break;
    }
    case ControlKind::Box: {
        auto* f = static_cast<QFrame*>(w);
        long long color = c.Get(Prop::Color).Int();
        f->setFrameShape(QtStyle::HasColor(color) ? QFrame::NoFrame : QFrame::Box);
        break;
    }
    case ControlKind::Line: {
        auto* f = static_cast<QFrame*>(w);
        f->setFrameShape(w->width() >= w->height() ? QFrame::HLine : QFrame::VLine);
        break;
    }
    default:
        break;
    }
}

void WindowView::ApplyWindow(WindowModel& m, bool first)
{
    QWidget* top = Top();
    std::string title = m.Get(Prop::Text).Str();
    if (first || title != title_) {
        title_ = title;
        (shell_ && sub_ ? static_cast<QWidget*>(shell_) : top)->setWindowTitle(Q(title));
        if (sub_)
            sub_->setWindowTitle(Q(title));
    }
    std::string icon = m.Get(Prop::Icon).Str();
    if (first || icon != icon_) {
        icon_ = icon;
        QIcon qi = Pictures::Icon(icon.empty() ? std::string("varn4.ico") : icon);
        top->setWindowIcon(qi);
    }
    if (mdi_) {
        std::string wall = m.Get(Prop::Wallpaper).Str();
        if (first || wall != wallpaper_) {
            wallpaper_ = wall;
            QPixmap pm = Pictures::Picture(wall);
            mdi_->setBackground(pm.isNull() ? QBrush(QColor(0x80, 0x80, 0x80)) : QBrush(pm));
        }
    }
    if (client_) {
        long long color = m.Get(Prop::Color).Int();
        ApplyColors(client_, color, -1);
    }
    // Status bar zones.
    for (size_t i = 0; i < zones_.size(); ++i) {
        auto it = m.indexed.find({static_cast<int>(Prop::StatusText), static_cast<int>(i) + 1});
        QString t = it == m.indexed.end() ? QString() : Q(it->second.Str());
        if (zones_[i]->text() != t)
            zones_[i]->setText(t);
    }
    if (main_) {
        // Below a dialog of its thread the frame's own menus and tools do not answer.
        main_->menuBar()->setEnabled(reachable_);
        for (QToolBar* bar : main_->findChildren<QToolBar*>())
            bar->setEnabled(reachable_);
    } else if (shell_) {
        if (shell_->isEnabled() != reachable_) {
            // Disabled, the control that had the frame's focus loses it, and when the frame is
            // activated next (the message before the dialog closes, the dialog opens) Qt gives
            // the focus to the first control it finds: one of another window inside the frame,
            // which then becomes the active window (maximised in a maximised layout). The
            // sub-window keeps the frame's focus instead and hands it back to its control when
            // it takes input again.
            QWidget* focus = sub_ ? sub_->window()->focusWidget() : nullptr;
            const bool keep = sub_ && focus && sub_->isAncestorOf(focus);
            shell_->setEnabled(reachable_);
            if (sub_ && !reachable_ && keep)
                sub_->setFocus(Qt::OtherFocusReason);
            if (sub_ && reachable_ && sub_->window()->focusWidget() == sub_)
                RestoreFocus();
        }
    }

    // A window docked at a side of the frame's area (or floating) is a tool window: Ctrl+Tab
    // passes over it.
    if (sub_)
        sub_->setProperty("varnToolWindow", m.Get(Prop::Docked).Int() != 0);

    // Place and size: the model's units; the program's changes win, the user's are reported.
    QRect place(static_cast<int>(m.Get(Prop::Xpos).Int()), static_cast<int>(m.Get(Prop::Ypos).Int()),
                static_cast<int>(m.Get(Prop::Width).Int()), static_cast<int>(m.Get(Prop::Height).Int()));
    QSize least;   // a window the user can size that says itself how small it may get: that size
    if (client_) {
        // The client area holds every control; a window the user can size may get as narrow as
        // the controls that follow its right edge allow.
        int right = 0, bottom = 0, narrowest = 0;
        for (auto& c : m.controls) {
            auto it = ctls_.find(c.id);
            if (it == ctls_.end() || !it->second.widget || it->second.inToolbar || IsMenuKind(c.kind) ||
                c.kind == ControlKind::Toolbar || HiddenOnItsPage(m, c, 0))
                continue;
            QRect u = UnitsRect(c, it->second);
            right = std::max(right, u.right() + 1);
            bottom = std::max(bottom, u.bottom() + 1);
            // In pixels as laid out: a control's edge may round a pixel past its units' edge.
            const Anchors& a = it->second.anchors;
            const bool follows = a.growX || a.moveX;
            narrowest = std::max(narrowest, follows ? ToPixels(std::max(m.desc.w, u.right() + 1) - a.slackX)
                                                    : ToPixels(u.x()) + ToPixels(u.width()));
        }
        // A margin only where the controls reach past the window's own size: a background that
        // fills the window exactly leaves no strip beside it.
        designedClient_ = QSize(ToPixels(right > m.desc.w ? right + 6 : m.desc.w),
                                ToPixels(bottom > m.desc.h ? bottom + 6 : m.desc.h));
        QSize need(ToPixels(right > place.width() ? right + 6 : place.width()),
                   ToPixels(bottom > place.height() ? bottom + 6 : place.height()));
        // The smallest a window the user can size may get, with the margin only where controls
        // reach past its present size: controls its owner lays out to fill the window would
        // otherwise widen it a margin at each of its placement reports, without end.
        const int placeWidth = ToPixels(place.width());
        QSize smallest(narrowest > placeWidth ? narrowest + ToPixels(6) : narrowest,
                       ToPixels(bottom > place.height() ? bottom + 6 : bottom));
        // A window whose owner lays its controls out to the window's size says itself how small
        // it may get; its controls' present extent would hold it at the size it has.
        if (const long long w = m.Get(Prop::MinWidth).Int(); w > 0)
            smallest.setWidth(ToPixels(w));
        if (const long long h = m.Get(Prop::MinHeight).Int(); h > 0)
            smallest.setHeight(ToPixels(h));
        if (m.desc.resizable && (m.Get(Prop::MinWidth).Int() > 0 || m.Get(Prop::MinHeight).Int() > 0))
            least = smallest;
        // A stored size larger than the screen (a window a user can size) is not forced on it,
        // but the window never comes up smaller than its controls allow.
        if (m.desc.resizable && QGuiApplication::primaryScreen())
            need = need.boundedTo(QGuiApplication::primaryScreen()->availableSize()).expandedTo(smallest);
        // Inside the frame the room is the frame's area less the window's own border and title.
        if (m.desc.resizable && sub_ && sub_->mdiArea()) {
            const int border = sub_->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub_);
            const int title = sub_->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub_);
            // The window's menu bar, tool bars and status bar take their part of the room too.
            const int bars = shell_ ? std::max(0, shell_->sizeHint().height() - client_->sizeHint().height()) : 0;
            const QSize room = sub_->mdiArea()->viewport()->size() - QSize(2 * border, title + 2 * border + bars);
            if (room.width() > 100 && room.height() > 100)
                need = need.boundedTo(room).expandedTo(smallest);
        }
        client_->setProperty("varnLeast", m.desc.resizable ? smallest : need);
        if (!m.desc.resizable || first)
            client_->setMinimumSize(need);
        if (m.desc.resizable && !first)
            client_->setMinimumSize(smallest);
    }
    if (first || place != appliedPlace_) {
        appliedPlace_ = place;
        if (main_) {
            QSize size(ToPixels(place.width()), ToPixels(place.height()));
            if (place.width() <= 300 && place.height() <= 200) {
                QScreen* screen = QApplication::primaryScreen();
                QSize avail = screen ? screen->availableSize() : QSize(1280, 800);
                size = QSize(std::min(1100, avail.width() * 9 / 10), std::min(760, avail.height() * 9 / 10));
            }
            QPoint at = main_->pos();
            const bool placed = place.x() || place.y();
            // Without a place of its own, from 1280 pixels on the frame takes the screen's width
            // (up to 1440): the project manager, a worksheet as wide as its tool bar and its table
            // inspector need it side by side, or the worksheet covers the tree it came from.
            if (first && !placed)
                if (QScreen* screen = QApplication::primaryScreen(); screen && screen->availableSize().width() >= 1280)
                    size.setWidth(std::max(size.width(), std::min(1440, screen->availableSize().width() - 16)));
            if (placed) {
                at = QPoint(ToPixels(place.x()), ToPixels(place.y()));
            } else if (first) {
                // Without a place of its own the frame stands in the middle of the screen, where
                // the program knows it: a window manager's own choice would leave the windows
                // centred on the frame (the welcome window) somewhere else.
                if (QScreen* screen = QApplication::primaryScreen()) {
                    const QRect room = screen->availableGeometry();
                    at = QPoint(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2);
                }
            }
            KeepOnScreen(at, size);
            main_->resize(size);
            if (placed || first)
                main_->move(at);
        } else if (shell_) {
            shell_->adjustSize();
            QSize size = shell_->sizeHint().expandedTo(shell_->minimumSizeHint());
            if (sub_) {
                QSize subSize = sub_->sizeHint().expandedTo(size);
                QPoint at(ToPixels(place.x()), ToPixels(place.y()));
                // Opening at a place of its own, it may give up width and height there down to its
                // least size rather than move over the windows beside it.
                if (first && !least.isEmpty() && (place.x() || place.y()))
                    client_->setMinimumSize(least);
                KeepInArea(at, subSize, m.desc.resizable);
                // Opening with its title bar over another window's (a second worksheet opened
                // beside the tree), it would hide that one: it stands a title bar lower and
                // further right, as far as the area lets it.
                if (first && (place.x() || place.y()) && !sub_->property("varnToolWindow").toBool()) {
                    const int step = CascadeStep(sub_->mdiArea());
                    for (int n = 0; n < 10 && TitleBarTaken(sub_, QRect(at, subSize)); ++n) {
                        QPoint next = at + QPoint(step, step);
                        QSize nextSize = sub_->sizeHint().expandedTo(size);
                        KeepInArea(next, nextSize, m.desc.resizable);
                        if (next == at)
                            break;
                        at = next;
                        subSize = nextSize;
                    }
                }
                sub_->resize(subSize);
                if (place.x() || place.y() || !first)
                    sub_->move(at);
                // A window the program puts past the area's right or bottom edge (a side window)
                // gets its column or row when it opens: the windows it would cover give up width
                // or height for it.
                const QSize room = sub_->mdiArea()->viewport()->size();
                if (first && ToPixels(place.x()) > at.x() && ToPixels(place.x()) >= room.width())
                    MakeRoomLeftOf(sub_, at.x());
                if (first && ToPixels(place.y()) > at.y() && ToPixels(place.y()) >= room.height())
                    MakeRoomAbove(sub_);
            } else {
                QPoint at(ToPixels(place.x()), ToPixels(place.y()));
                if (place.x() || place.y())
                    KeepOnScreen(at, size);
                shell_->resize(size);
                if (place.x() || place.y())
                    shell_->move(at);
                else if (first && shell_->parentWidget()) {
                    // Centred on its owner and inside the screen, both with their borders (the
                    // window gets the owner's, as it has none before it is shown). A maximised
                    // owner fills the screen's room, also before the window system has reported
                    // its new size.
                    QWidget* owner = shell_->parentWidget()->window();
                    QRect room = owner->frameGeometry();
                    if (owner->isFullScreen() && owner->screen())
                        room = owner->screen()->geometry();
                    else if (owner->isMaximized() && owner->screen())
                        room = owner->screen()->availableGeometry();
                    QSize outer = size + (owner->frameGeometry().size() - owner->geometry().size());
                    QPoint centred(room.x() + (room.width() - outer.width()) / 2,
                                   room.y() + (room.height() - outer.height()) / 2);
                    KeepOnScreen(centred, outer);
                    shell_->move(centred);
                }
            }
        }
        if (!m.desc.resizable && shell_ && !sub_)
            shell_->setFixedSize(shell_->size());
    }
    bool maximize = m.Get(Prop::Maximize).Bool(), iconize = m.Get(Prop::Iconize).Bool();
    if (first) {
        if (maximize)
            top->showMaximized();
        else if (iconize)
            top->showMinimized();
        else {
            top->show();
            // A window without a place of its own is put by the frame's area beside the others,
            // where it may run over the area's edge: it is kept inside as a placed one is.
            if (sub_ && !appliedPlace_.x() && !appliedPlace_.y()) {
                QPoint at = sub_->pos();
                QSize size = sub_->size();
                KeepInArea(at, size, m.desc.resizable);
                if (at != sub_->pos() || size != sub_->size())
                    sub_->setGeometry(QRect(at, size));
            }
        }
        appliedMax_ = maximize;
        appliedMin_ = iconize;
        shown_ = true;
        appliedFocus_ = m.focus;
        QTimer::singleShot(0, this, [this, focus = m.focus] {
            QWidget* w = ControlWidget(focus);
            if (w && w->isVisible() && w->isEnabled())
                w->setFocus(Qt::OtherFocusReason);
        });
    } else if (maximize != appliedMax_ || iconize != appliedMin_) {
        appliedMax_ = maximize;
        appliedMin_ = iconize;
        if (maximize)
            top->showMaximized();
        else if (iconize)
            top->showMinimized();
        else
            top->showNormal();
    } else if (shown_ && (top->isMaximized() != appliedMax_ || top->isMinimized() != appliedMin_)) {
        // The window changed its state while the model was being applied (the frame's area put a
        // child it holds maximised back into that state), unheard by the program: the program
        // hears of the state the window really has, and of its size.
        appliedMax_ = top->isMaximized();
        appliedMin_ = top->isMinimized();
        const int win = id_, code = appliedMin_ ? EVENT_ICONIZED : appliedMax_ ? EVENT_MAXIMIZED : EVENT_RESTORED;
        host_.Input([win, code] { return InputWindowEvent(win, code); });
        placeTimer_->start();
    }
}
