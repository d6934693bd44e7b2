/*
 * Shows a message in a window of its own when the calling thread belongs to the window layer and a
 * host is there, and hands the request to the platform's box otherwise. MessageDialog first looks
 * for a remembered answer under the text's id. It then builds the button list and creates every
 * control with a fixed number. It sizes the window from the measured text and the widest caption,
 * and runs it until a button, Escape on a Cancel button, or closing ends it. The window target
 * points at the dialog only while it is open. InstallMessageDialog puts MessageDialog in or out of
 * the message hook.
 */
#include "core/frame/MessageDialog.h"

#include "core/frame/IniFile.h"
#include "core/util/Utilities.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Windows1252.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kMaxButtons = 8;
constexpr int kClosedOtherwise = 64;
constexpr int kMeasureWidth = 400;
constexpr int kButtonPitch = 64;
// Buttons sit kButtonPitch - kButtonWidth = 8 units apart; that gap is kept when captions widen
// the buttons.
constexpr int kButtonWidth = 56;
constexpr int kButtonHeight = 14;
constexpr int kButtonBottom = 17;
constexpr int kDesignedWidth = 260;
constexpr int kDesignedHeight = 90;
constexpr int kTextX = 52;
constexpr int kTextY = 14;
constexpr const char* kFont = "MS Sans Serif";
// The message texts' buffer, in characters.
constexpr size_t kMessageTextLimit = 2047;

// Control numbers of the dialog, in declaration order.
enum : int { BACKGROUND = 1, MESSAGE, DONTSHOW, ICON, PANEL, FIRST_BUTTON };

struct ButtonDef {
    unsigned bit;
    const char* caption;
};
// Table order, not bit order, decides the order of bit buttons on screen.
const ButtonDef kButtons[kMaxButtons] = {
    {BUTTON_OK, "&OK"},          {BUTTON_YES, "&Ja"},          {BUTTON_NO, "&Nein"},
    {BUTTON_ABORT, "&Abbrechen"}, {BUTTON_RETRY, "&Wiederholen"}, {BUTTON_IGNORE, "&Ignorieren"},
    {BUTTON_CANCEL, "&Abbrechen"}, {BUTTON_HELP, "&Hilfe"},
};

// CR LF, a single CR and "|" each start a new line.
std::string Lines(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += '\n';
            // CR LF becomes one newline because the LF is skipped; a lone LF falls to the last
            // branch and is copied as it is. Example: "a\r\nb|c" gives "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '|') {
            out += '\n';
        } else {
            out += c;
        }
    }
    return out;
}

// Lines the text takes in a box `width` wide, broken at blanks (a word wider than the box at
// characters).
int CountLines(const std::string& text, int width)
{
    // Each paragraph counts at least one line, even an empty one, so "a\n\nb" gives 3.
    int lines = 0;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        int paraLines = 1;
        size_t i = 0;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            // The first word of a line is always taken, even when too wide; the loop below then
            // splits it.
            if (TextWidth(candidate, kFont) <= width || line.empty()) {
                line = candidate;
                // A single word wider than the box runs over into further lines.
                while (TextWidth(line, kFont) > width && line.size() > 1) {
                    size_t fit = 0, chars = 0;
                    while (fit < line.size()) {
                        size_t next = fit + 1;
                        // Continuation bytes (10xxxxxx) are skipped, so a cut never falls inside a
                        // UTF-8 sequence.
                        while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80)
                            ++next;
                        // At least one character stays on each line (chars > 0), so even a single
                        // glyph wider than the box still makes progress.
                        if (TextWidth(line.substr(0, next), kFont) > width && chars > 0)
                            break;
                        fit = next;
                        ++chars;
                    }
                    line = line.substr(fit);
                    ++paraLines;
                }
            } else {
                ++paraLines;
                line = word;
            }
            if (sp == std::string::npos)
                break;
            i = sp + 1;
        }
        lines += paraLines;
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

// An explicit icon file wins over the enum. Application and Application2 give the same image. None
// gives "", which hides the icon control and moves the text left.
std::string IconImage(const MessageRequest& r)
{
    if (!r.iconFile.empty())
        return r.iconFile;
    switch (r.icon) {
    case MessageIcon::None: return {};
    case MessageIcon::Application: return "~application.ico";
    case MessageIcon::Hand: return "~critical.ico";
    case MessageIcon::Question: return "~help.ico";
    case MessageIcon::Exclamation: return "~warning.ico";
    case MessageIcon::Asterisk: return "~information.ico";
    case MessageIcon::Folders: return "~folders.ico";
    case MessageIcon::Application2: return "~application.ico";
    }
    return {};
}

struct Button {
    std::string caption;
    int value;
};

// A text list wins over bits. Text buttons take their 1-based position as value and bit buttons
// take their bit. Only eight are kept. Example: "Ja|Nein||Mehr" gives Ja=1 and Nein=2, because the
// empty item stops the list.
std::vector<Button> ButtonsOf(const MessageRequest& r)
{
    std::vector<Button> out;
    if (!r.buttonTexts.empty()) {
        size_t start = 0;
        int position = 0;
        while (static_cast<int>(out.size()) < kMaxButtons) {
            size_t bar = r.buttonTexts.find('|', start);
            std::string item = r.buttonTexts.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            if (item.empty())
                break;      // the first empty item ends the list
            out.push_back({item, ++position});
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
    } else if (r.buttonBits != 0) {
        for (const ButtonDef& b : kButtons)
            if (r.buttonBits & b.bit)
                out.push_back({b.caption, static_cast<int>(b.bit)});
    }
    // Neither source gave a button: a lone OK keeps the window answerable.
    if (out.empty())
        out.push_back({"&OK", static_cast<int>(BUTTON_OK)});
    return out;
}

std::string PreservedKey(const char* what, long id) { return std::string(what) + std::to_string(id); }

// Both a current thread of the window layer and a host are needed; otherwise MessageDialog uses
// the platform's box.
bool OwnWindowPossible() { return ThreadCurrent() != 0 && Runtime::HasHost(); }

} // namespace

long MessageTextId(const std::string& text)
{
    // Character order does not count: "ab" and "ba" both give 97 + 98 = 195.
    long id = 0;
    for (unsigned char c : Utf8ToCp1252(Clip(text)))
        id += c;
    return id;
}

int MessageDialog(const MessageRequest& request)
{
    long id = 0;
    // Only style 1 has the "don't show again" box, so only it computes the id and consults the
    // "Preserved" section. A stored skip returns the stored value (0 if missing) without any
    // window.
    if (request.style == 1) {
        id = MessageTextId(request.text);
        if (PropValue(GlobalIni.ReadValue("Preserved", PreservedKey("MsgID_Skip", id), "0")).Int() != 0)
            return static_cast<int>(PropValue(GlobalIni.ReadValue("Preserved", PreservedKey("MsgID_RetVal", id), "0")).Int());
    }
    // Without a thread of the window layer or anybody to show a window, the platform's box answers.
    if (!OwnWindowPossible())
        return MessageShowPlatform(request);

    std::vector<Button> buttons = ButtonsOf(request);
    // A message with one button has it as its default whatever the caller gave, so that Enter
    // answers it; with several, the caller's default (none for 0) has the focus.
    const int defaultValue = buttons.size() == 1 ? buttons.front().value : request.defaultButton;
    std::string text = Lines(request.text);
    std::string icon = IconImage(request);

    WindowDesc d;
    d.name = "MessageDialog";
    d.title = request.caption.empty() ? "Mitteilungstext" : request.caption;
    d.fontName = kFont;
    d.w = kDesignedWidth;
    d.h = kDesignedHeight;
    d.alertKeys = {Key::LEFT, Key::RIGHT, Key::ESC};
    // No Ids are given: the controls take their numbers from this order (BACKGROUND = 1 up to
    // PANEL = 5). That is why the check box and the icon are added even when hidden.
    d.Add(Ctl::Box(0xFFFFFF))
        .Add(Ctl::String(text))
        .Add(Ctl::Check("Diese Meldung nicht wieder anzeigen").Hidden(request.style != 1))
        .Add(Ctl::Image(icon).At(14, 14, 32, 32).Hidden(icon.empty()))
        .Add(Ctl::Panel());
    // All eight buttons are always created, hidden and with "" for unused ones. Button i therefore
    // keeps the number FIRST_BUTTON + i, and only the first n are shown later.
    for (int i = 0; i < kMaxButtons; ++i) {
        ControlDesc b = Ctl::Button(i < static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(i)].caption : "");
        d.Add(b.Hidden());
    }
    int win = WindowCreate(d);
    // The previous target is kept to be restored once the window is closed; the PropertySet(0,
    // ...) calls in between act on this window.
    int targetBefore = WindowSetTarget(win);

    // Layout: the narrowest box that keeps the line count of a 400-unit box.
    int lines = CountLines(text, kMeasureWidth);
    int width = kMeasureWidth;
    // Shrinks the box one unit at a time while the line count stays as at 400. Example: a text
    // taking one line needs 120 units; at 119 it would take two lines, so the width stays 120.
    while (width > 1 && CountLines(text, width - 1) == lines)
        --width;
    int lineHeight = TextLineHeight(kFont);
    int textHeight = lines * lineHeight;
    // Reserves room above the buttons for the check box when it is shown.
    int checkHeight = request.style == 1 ? 16 : 0;
    // Without a symbol the text takes its place rather than leaving an empty strip.
    const int textX = icon.empty() ? 14 : kTextX;
    // A caption longer than the designed button ("Als &PDF speichern") widens all the buttons.
    int n = static_cast<int>(buttons.size());
    int buttonW = kButtonWidth;
    for (const Button& b : buttons) {
        std::string shown = b.caption;
        shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
        // The '&' marking the access key takes no room on screen; 12 units are added as margin.
        buttonW = std::max(buttonW, TextWidth(shown, kFont) + 12);
    }
    const int pitch = buttonW + (kButtonPitch - kButtonWidth);
    // Example: three buttons of 56 give pitch 64 and a row of 2 * 64 + 56 = 184 units, which needs
    // a window at least 212 wide.
    int rowWidth = (n - 1) * pitch + buttonW;
    int winW = std::max({kDesignedWidth, textX + width + 14, rowWidth + 28});
    // Top margin 14, text, 10 spacing, check box, and the button strip of 14 + 17 below; never
    // smaller than the designed 90.
    int winH = std::max(kDesignedHeight, kTextY + textHeight + 10 + checkHeight + kButtonHeight + kButtonBottom);
    PropertySet(0, Prop::Width, winW);
    PropertySet(0, Prop::Height, winH);
    PropertySet(BACKGROUND, Prop::Width, winW);
    // The white background stops 8 units above the button row, so the buttons stand on the plain
    // window.
    PropertySet(BACKGROUND, Prop::Height, winH - kButtonHeight - kButtonBottom - 8);
    PropertySet(MESSAGE, Prop::Xpos, textX);
    PropertySet(MESSAGE, Prop::Ypos, kTextY);
    PropertySet(MESSAGE, Prop::Width, width);
    PropertySet(MESSAGE, Prop::Height, textHeight);
    // Centres the button row; the check box starts at the same x and is as wide as the row.
    int x0 = (winW - rowWidth) / 2;
    int buttonY = winH - kButtonBottom - kButtonHeight;
    PropertySet(DONTSHOW, Prop::Xpos, x0);
    PropertySet(DONTSHOW, Prop::Ypos, buttonY - checkHeight - 4);
    PropertySet(DONTSHOW, Prop::Width, rowWidth);
    PropertySet(DONTSHOW, Prop::Height, 12);
    int focus = 0;
    for (int i = 0; i < n; ++i) {
        int c = FIRST_BUTTON + i;
        PropertySet(c, Prop::Xpos, x0 + i * pitch);
        PropertySet(c, Prop::Ypos, buttonY);
        PropertySet(c, Prop::Width, buttonW);
        PropertySet(c, Prop::Height, kButtonHeight);
        ControlUnhide(c);
        // defaultValue 0 means no default; when values match, the last matching button gets focus
        // and Default.
        if (defaultValue != 0 && buttons[static_cast<size_t>(i)].value == defaultValue) {
            focus = c;
            PropertySet(c, Prop::Default, 1);
        }
    }
    WindowOpen(win);
    if (focus)
        ControlSelect(focus);

    // Stays 64 when WindowAccept ends the loop without a button being pressed.
    int result = kClosedOtherwise;
    bool pressed = false;
    int escapeButton = 0;
    // Only bit buttons containing Cancel make Escape answer; with text buttons or no Cancel,
    // Escape leaves the window open.
    for (int i = 0; i < n; ++i)
        if (request.buttonTexts.empty() && buttons[static_cast<size_t>(i)].value == static_cast<int>(BUTTON_CANCEL))
            escapeButton = FIRST_BUTTON + i;
    while (WindowAccept(win)) {
        int control = EventAccepted();
        if (control >= FIRST_BUTTON && control < FIRST_BUTTON + n) {
            result = buttons[static_cast<size_t>(control - FIRST_BUTTON)].value;
            pressed = true;
            break;
        }
        if (EventCurrent() == EVENT_ALERT_KEY) {
            int key = EventKeyCode();
            int current = ControlFocus();
            if (key == Key::ESC && escapeButton) {
                result = static_cast<int>(BUTTON_CANCEL);
                pressed = true;
                break;
            }
            if (key == Key::LEFT || key == Key::RIGHT) {
                // Focus outside the buttons goes to the first one. Otherwise it moves one step,
                // clamped, so it stops at either end and does not wrap.
                int next = current < FIRST_BUTTON || current >= FIRST_BUTTON + n
                               ? FIRST_BUTTON
                               : current + (key == Key::LEFT ? -1 : 1);
                ControlSelect(std::clamp<int>(next, FIRST_BUTTON, FIRST_BUTTON + n - 1));
            }
        }
    }
    // The check box is read before WindowClose, while the control still exists; a window closed
    // without a button is never remembered.
    bool remember = request.style == 1 && pressed && PropertyGet(win, DONTSHOW, Prop::Checked, 0).Bool();
    WindowClose(win);
    WindowSetTarget(targetBefore);   // a drawing bracket of the caller stays as it was

    // A remembered answer is the button the user pressed: that is what the message will answer
    // from now on without being shown.
    if (remember) {
        // The id is set here, since remember needs style 1, which computed it at the top.
        GlobalIni.WriteValue("Preserved", PreservedKey("MsgID_Skip", id), "1");
        GlobalIni.WriteValue("Preserved", PreservedKey("MsgID_RetVal", id), std::to_string(result));
    }
    return result;
}

void InstallMessageDialog(bool on)
{
    // Installing makes the message hook call MessageDialog; false clears the hook.
    if (on)
        SetMessageHook(MessageDialog);
    else
        SetMessageHook(nullptr);
}

std::string MessageDialogReplace(const std::string& text, const std::string& find, const std::string& replacement)
{
    // kMessageTextLimit bounds the buffer the replacements work in.
    return ReplaceRepeatedly(text, find, replacement, kMessageTextLimit);
}

std::string MessageDialogReplaceAll(const std::string& text, const std::string& find, const std::string& replacement)
{
    return ReplaceRepeatedly(Clip(text), find, replacement, kMessageTextLimit);
}
