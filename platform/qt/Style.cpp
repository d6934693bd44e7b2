/*
 * Maps the program's colors, fonts, layout units, keys and shortcut texts onto Qt. Colors held as
 * 24-bit integers become QColors. Font names become a sans or monospace hint on one sans family at
 * a scaled point size. Layout units become pixels through a factor taken from that font. Qt key
 * events and German menu shortcut texts become the program's key codes and QKeySequences. The user
 * scale, the family and the unit factor are each worked out once, on first use, and kept for the
 * rest of the process.
 */
#include "platform/qt/Style.h"
#include "platform/values/PlainText.h"

#include "platform/ui/Events.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QtStyle {

// A negative value or anything above 24 bits means no color, and ToColor then returns an invalid
// QColor.
bool HasColor(long long color) { return color >= 0 && color <= 0xFFFFFF; }

QColor ToColor(long long color)
{
    if (!HasColor(color))
        return {};
    // The low byte is red and the high byte blue: 0x0000FF gives (255,0,0) and 0xFF0000 gives
    // (0,0,255).
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

namespace {

// VARN_UI_SCALE enlarges fonts and geometry together (for high-resolution screens).
double UserScale()
{
    static const double scale = [] {
        const char* v = std::getenv("VARN_UI_SCALE");
        double s = v ? PlainValue(v) : 1.0;
        // A value outside 0.5 to 4, such as 10, falls back to 1.0 rather than being clamped to 4.
        return s >= 0.5 && s <= 4.0 ? s : 1.0;
    }();
    return scale;
}

QString SansFamily()
{
    static const QString family = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QString fam = f.family();
        // The offscreen platform offers no desktop font; take a sans one that is there.
        if (fam.isEmpty() || fam == QLatin1String("Sans Serif") || fam == QLatin1String("Helvetica")) {
            const QStringList families = QFontDatabase::families();
            // The first of these that is installed wins, in this order; when none is, the system's
            // own family name stays.
            for (const char* want : {"DejaVu Sans", "Noto Sans", "Liberation Sans", "FreeSans"})
                if (families.contains(QLatin1String(want)))
                    return QString::fromLatin1(want);
        }
        return fam;
    }();
    return family;
}

} // namespace

QFont MapFont(const std::string& name, int points, int weight)
{
    QFont f(SansFamily());
    // Only the style hint follows the name; the family is always the sans one, so the hint counts
    // only where Qt must substitute a font.
    QString n = Q(name).toLower();
    if (n.contains(QLatin1String("courier")) || n.contains(QLatin1String("mono")))
        f.setStyleHint(QFont::Monospace);
    else
        f.setStyleHint(QFont::SansSerif);
    // A size of zero or less becomes 8 points; with VARN_UI_SCALE at 1.5 that gives 12 points.
    if (points <= 0)
        points = 8;
    f.setPointSizeF(points * UserScale());
    if (weight >= 600)
        f.setBold(true);
    return f;
}

double UnitScale()
{
    // A unit is a quarter of the average width of the letters A-Z and a-z in the dialogs' font,
    // the measure the layouts were made in; the font's own average figure runs narrower than real
    // text in wide fonts, which then no longer fits the places laid out for it.
    static const double scale = [] {
        QFontMetricsF m(MapFont("Tahoma", 8));
        const double letters =
            m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
        // Example: letters averaging 6.4 px give 1.6 pixels per unit; the factor never leaves the
        // range 1 to 4.
        return std::clamp(std::max(letters, m.averageCharWidth()) / 4.0, 1.0, 4.0);
    }();
    return scale;
}

// Both directions round to the nearest whole number; with a factor of 1.6, 10 units become 16 px
// and 16 px become 10 units again.
int ToPixels(long long units) { return static_cast<int>(std::lround(static_cast<double>(units) * UnitScale())); }
int ToUnits(int pixels) { return static_cast<int>(std::lround(pixels / UnitScale())); }

int KeyCodeOf(int k, Qt::KeyboardModifiers mods)
{
    int base = 0;
    // Digits take the keypad codes only with the keypad modifier, while *, + and - map only from
    // the keypad and give 0 otherwise.
    bool keypad = mods & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        base = Key::LETTER_A + (k - Qt::Key_A);
    else if (k >= Qt::Key_0 && k <= Qt::Key_9)
        base = keypad ? Key::KEYPAD_0 + (k - Qt::Key_0) : Key::DIGIT_0 + (k - Qt::Key_0);
    else if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        base = Key::F1 + (k - Qt::Key_F1);
    else {
        switch (k) {
        case Qt::Key_Backspace: base = Key::BACKSPACE; break;
        case Qt::Key_Tab: base = Key::TAB; break;
        // Qt reports Shift+Tab as Backtab; turning it into Tab with Shift set keeps one code for
        // both.
        case Qt::Key_Backtab: base = Key::TAB; mods |= Qt::ShiftModifier; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: base = Key::ENTER; break;
        case Qt::Key_Escape: base = Key::ESC; break;
        case Qt::Key_Space: base = Key::SPACE; break;
        case Qt::Key_PageUp: base = Key::PAGE_UP; break;
        case Qt::Key_PageDown: base = Key::PAGE_DOWN; break;
        case Qt::Key_End: base = Key::END; break;
        case Qt::Key_Home: base = Key::HOME; break;
        case Qt::Key_Left: base = Key::LEFT; break;
        case Qt::Key_Up: base = Key::UP; break;
        case Qt::Key_Right: base = Key::RIGHT; break;
        case Qt::Key_Down: base = Key::DOWN; break;
        case Qt::Key_Insert: base = Key::INSERT; break;
        case Qt::Key_Delete: base = Key::DELETE; break;
        case Qt::Key_Asterisk: base = keypad ? Key::KEYPAD_MULTIPLY : 0; break;
        case Qt::Key_Plus: base = keypad ? Key::KEYPAD_PLUS : 0; break;
        case Qt::Key_Minus: base = keypad ? Key::KEYPAD_MINUS : 0; break;
        default: break;
        }
    }
    // An unmapped key returns 0 before any modifier is added, so callers can test for zero.
    if (base == 0)
        return 0;
    // Modifiers are OR-ed in as flag bits, so Ctrl+Shift+F5 is the F5 code with SHIFT and CTRL
    // set.
    if (mods & Qt::ShiftModifier)
        base |= Key::SHIFT;
    if (mods & Qt::ControlModifier)
        base |= Key::CTRL;
    if (mods & Qt::AltModifier)
        base |= Key::ALT;
    return base;
}

int KeyCodeOf(const QKeyEvent& e) { return KeyCodeOf(e.key(), e.modifiers()); }

QKeySequence ShortcutOf(const std::string& text)
{
    QString t = Q(text).trimmed();
    if (t.isEmpty())
        return {};
    // German key names and "-" between the parts, as the menus write them.
    t.replace(QLatin1String("Strg"), QLatin1String("Ctrl"), Qt::CaseInsensitive);
    t.replace(QLatin1String("Umschalt"), QLatin1String("Shift"), Qt::CaseInsensitive);
    t.replace(QLatin1String("Entf"), QLatin1String("Del"), Qt::CaseInsensitive);
    t.replace(QLatin1String("Einfg"), QLatin1String("Ins"), Qt::CaseInsensitive);
    // Both "-" and "+" separate the parts, so "Strg-Umschalt-S" becomes "Ctrl+Shift+S"; a text of
    // separators alone gives an empty sequence.
    QStringList parts = t.split(QRegularExpression(QStringLiteral("[-+]")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

QString PlainText(const std::string& text)
{
    QString t = Q(text);
    // Each ampersand is doubled so that Qt shows it as text instead of taking it as a mnemonic
    // marker, so "A & B" shows as written.
    t.replace(QLatin1String("&"), QLatin1String("&&"));
    return t;
}

} // namespace QtStyle
