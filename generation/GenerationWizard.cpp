/*
 * Base for generation wizards: a window with a heading band, a tabbed sheet bound to the page
 * member, and cancel/back/next buttons, plus the settings and timeout-entry helpers that
 * subclasses share. Setup builds the window and gets the pages from the subclass through
 * DescribePages. Each refresh calls ShowPage and then moves the Return default between "weiter >>"
 * and the OK button. Navigation stays between page 1 and pages_, and every page change places the
 * focus through PageField. On completion Apply runs before the base completes; on teardown
 * WriteSettings runs after the window is torn down.
 */
#include "generation/GenerationWizard.h"

#include <charconv>

#include "core/frame/Frame.h"
#include "core/frame/IniFile.h"
#include "platform/ui/Events.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

namespace {

const char* const kTimeoutExplanation =
    "Wenn nach Überschreiten der maximalen Berechnungsdauer kein Ergebnis gefunden wurde, wird die "
    "Generierung abgebrochen. Tragen Sie keinen Wert ein, wenn kein automatischer Abbruch erfolgen soll.";

// Also fixes the button row, which sits 10 units below the sheet; the window ends 24 units below
// that row's top.
constexpr int kSheetHeight = 150;

// Ids 1 to 5 belong to the heading band, so subclass controls must use other ids.
enum BandControl { BAND_BOX = 1, BAND_HEADING, BAND_TEXT, BAND_IMAGE, BAND_HAT };

} // namespace

CGenerationWizard::CGenerationWizard(const Texts& texts, const Controls& controls, int pages)
    : FwWindow(texts.procedure), controls_(controls), pages_(pages), texts_(texts)
{
}

// value keeps its prior content unless the whole stored text is one decimal number within
// low..high: "42" is taken, while "42x", " 42" or an empty entry change nothing.
void CGenerationWizard::ReadSetting(const char* section, const char* key, long& value, long low, long high)
{
    const std::string text = GlobalIni.ReadOrEmpty(section, key);
    if (text.empty())
        return;
    long number = 0;
    const char* end = text.data() + text.size();
    auto [rest, ec] = std::from_chars(text.data(), end, number);
    if (ec == std::errc() && rest == end && number >= low && number <= high)
        value = number;
}

void CGenerationWizard::WriteSetting(const char* section, const char* key, long value)
{
    GlobalIni.WriteKey(section, key, std::to_string(value));
}

ControlDesc CGenerationWizard::TimeoutPage(int tab, int text, int prompt, int unit)
{
    ControlDesc page = Ctl::Tab("Berechnungsdauer").Id(tab);
    page.Add(Ctl::Prompt(kTimeoutExplanation).Id(text).At(10, kPageTextTop, kPageTextWidth, kPageTextHeight));
    page.Add(Ctl::Prompt("max. Berechnungsdauer:").Id(prompt).At(10, kPageRow1, 110, 10));
    // Given controls_.timeout, which OnAlertKey checks against the focused control.
    page.Add(Ctl::Entry("@T7B").Id(controls_.timeout).Name("?TIMEOUT").Use(UseVar(timeout))
                 .At(150, kPageRow1 - 2, 40, 12));
    page.Add(Ctl::Prompt("Std:Min").Id(unit).At(194, kPageRow1, 40, 10));
    return page;
}

int CGenerationWizard::Setup()
{
    int level = FwWindow::Setup();
    // Both start each run cleared; RunWizard sets LastResponse again when the window closes.
    PendingRequest = 0;
    LastResponse = RESPONSE_NONE;
    WindowDesc d;
    d.name = texts_.window;
    d.title = texts_.title;
    d.fontName = "Tahoma";
    d.w = kWidth;
    // These keys raise OnAlertKey, where a timeout entry starting with 24 is rewritten.
    for (int k : {Key::TAB, Key::SHIFT_TAB, Key::MOUSE_LEFT, Key::MOUSE_LEFT2, Key::ENTER, Key::SHIFT_ENTER})
        d.alertKeys.push_back(k);
    d.Add(Ctl::Box(0xFFFFFF).Id(BAND_BOX).At(0, 0, kWidth, kBandHeight));
    d.Add(Ctl::Prompt(texts_.heading).Id(BAND_HEADING).Font("Tahoma", 8, 700).Colors(0xFFFFFF).At(10, 6, 250, 10));
    d.Add(Ctl::Prompt(texts_.intro).Id(BAND_TEXT).Colors(0xFFFFFF).At(18, 18, 236, 32));
    d.Add(Ctl::Image("GLHBRNE3.WMF").Id(BAND_IMAGE).At(kWidth - 58, 4, 24, 44));
    d.Add(Ctl::Image("zaubrhut.wmf").Id(BAND_HAT).At(kWidth - 32, 4, 28, 44));

    // The sheet's selected tab is bound to page, which the navigation buttons change before
    // refreshing.
    ControlDesc sheet = Ctl::Sheet().Id(controls_.sheet).Use(UseVar(page)).At(4, kBandHeight + 4, kWidth - 8, kSheetHeight);
    sheet.wizard = true;
    DescribePages(sheet);
    d.Add(std::move(sheet));

    const int y = kBandHeight + kSheetHeight + 10;
    d.Add(Ctl::Button("Abbrechen").Id(controls_.cancel).Name("?BUTTONCANCEL").At(kWidth - 190, y, 56, 16));
    d.Add(Ctl::Button("<< zurück").Id(controls_.prev).Name("?BUTTONPREV").At(kWidth - 128, y, 56, 16));
    d.Add(Ctl::Button("weiter >>").Id(controls_.next).Name("?BUTTONNEXT").Default().At(kWidth - 66, y, 56, 16));
    d.h = y + 24;
    CreateWindow(d);
    OpenWindow();
    // The subclass's OK control completes the window, which leads to OnCompleted and so to Apply.
    SetOkControl(controls_.ok);
    SetCancelControl(controls_.cancel);
    RegisterHotKeys();
    // Refresh comes before EnterPage so the button states and the default button match the opening
    // page before the focus is placed.
    Refresh();
    EnterPage();
    return level;
}

void CGenerationWizard::Refresh(bool force)
{
    // A deferred refresh also skips ShowPage and the default-button update.
    if (DeferRefresh(force))
        return;
    ShowPage();
    ShowDefaultButton();
    FwWindow::Refresh(force);
}

// Return goes on with "weiter >>" and, on the last page, where that is disabled, starts the
// generation.
void CGenerationWizard::ShowDefaultButton()
{
    // With 4 pages, pages 1 to 3 make "weiter >>" the default and page 4 the OK button; only one
    // of the two is default at a time.
    PropertySet(controls_.next, Prop::Default, page < pages_ ? 1LL : 0LL);
    PropertySet(controls_.ok, Prop::Default, page < pages_ ? 0LL : 1LL);
}

// A page comes up with its field focused, or with its default button when it has no field: the
// focus must not stay with a control of the page left, whose place the window would give to the
// next button in line ("Abbrechen"), which Return would then press.
void CGenerationWizard::EnterPage()
{
    const int field = PageField();
    ControlSelect(field ? field : page < pages_ ? controls_.next : controls_.ok);
}

int CGenerationWizard::OnWindowEvent()
{
    // Passive events refresh too, so page-dependent states follow any change made on screen.
    if (IsPassiveEventCode(EventCurrent()))
        Refresh();
    return FwWindow::OnWindowEvent();
}

void CGenerationWizard::TakeOver()
{
    // Copies the screen values into their bound members, so a page's entries are stored before
    // going back or opening the pool editor.
    ControlUpdate();
}

int CGenerationWizard::OnAccepted()
{
    const int control = EventAccepted();
    if (control == controls_.next) {
        // Next stops at the last page and back stops at page 1, so page stays within 1..pages_.
        if (page < pages_)
            ++page;
        Refresh();
        EnterPage();
        return LEVEL_BENIGN;
    }
    if (control == controls_.prev) {
        TakeOver();
        if (page > 1)
            --page;
        Refresh();
        EnterPage();
        return LEVEL_BENIGN;
    }
    if (control == controls_.defpool) {
        TakeOver();
        EditPool();
        return LEVEL_BENIGN;
    }
    return FwWindow::OnAccepted();
}

int CGenerationWizard::OnAlertKey()
{
    // A limit typed as 24 hours or more starts again at 0 hours; the minutes are kept.
    if (ControlFocus() == controls_.timeout) {
        const std::string text = PropertyGet(controls_.timeout, Prop::ScreenText).Str();
        // "24:30" becomes "00:30": the two hour digits are replaced, up to three following
        // characters are kept, and ControlUpdate then stores the result in timeout.
        if (text.rfind("24", 0) == 0) {
            PropertySet(controls_.timeout, Prop::ScreenText, "00" + text.substr(2, 3));
            ControlUpdate(controls_.timeout);
        }
    }
    return FwWindow::OnAlertKey();
}

int CGenerationWizard::OnCompleted()
{
    // Apply hands the values to the generator before the base completes the window.
    Apply();
    return FwWindow::OnCompleted();
}

int CGenerationWizard::Teardown()
{
    int level = FwWindow::Teardown();
    // Runs after the base teardown, on every close including a cancel.
    WriteSettings();
    return level;
}

void CGenerationWizard::RunWizard()
{
    RunWindow();
    // Keeps the run's response for the caller after the window is gone.
    LastResponse = static_cast<uint8_t>(Response);
}
