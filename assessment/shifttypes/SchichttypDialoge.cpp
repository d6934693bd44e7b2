/*
 * Dialogs for the shift types kept in the temporary file TMPSCHICHT: a browse window lists its
 * records in key order, and a form window edits one record. The browse picks a record, puts it
 * into TMPSCHICHT's buffer with Fetch, sets PendingRequest and calls UpdateSchichttyp.
 * UpdateSchichttyp either confirms and deletes the record or runs the form. The form edits a
 * working CSchicht on day 1, checks it with GlobalSchichtChecker on OK, and writes it back with
 * FileAdd or FilePut. Undo and redo act on the list's ISavable, after which the temporary file is
 * rewritten from the list and read again.
 */
#include "assessment/shifttypes/SchichttypDialoge.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "assessment/strain/BelastungDialoge.h"
#include "assessment/shifttypes/SchichtzeitFelder.h"
#include "assessment/evaluation/Verstossliste.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "core/store/Savable.h"
#include "core/time/Schicht.h"
#include "core/time/TimeHelpers.h"
#include "platform/fw/FwFileManager.h"
#include "platform/fw/FwWindow.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/ListFormat.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Locale.h"
#include "plans/Schichttypen.h"

// With no checker set, the form skips the EBA info, the recommendation and the rule check on OK,
// and saves directly.
CKriterienChecker* GlobalSchichtChecker = nullptr;

namespace {

// Request codes carried through PendingRequest. UpdateSchichttyp asks for confirmation and deletes
// on REQUEST_DELETE, and runs the form for the other codes. The form primes a fresh record only
// for REQUEST_INSERT.
constexpr uint8_t REQUEST_INSERT = 1;
constexpr uint8_t REQUEST_CHANGE = 2;
constexpr uint8_t REQUEST_DELETE = 3;

constexpr int32_t kClockPerMin = 6000;
constexpr int kDittoKey = 734;   // the platform's ditto key

// The names and utilisation of the record last completed in the form, for the ditto key.
struct Ditto {
    // Stays false until a form has been saved with OK, so the ditto key does nothing before that.
    bool set = false;
    std::string bez, kurz;
    int32_t ausl = 0, beruecks = 0;
};
// A function-local static, so a single Ditto is shared by every form opened during the run.
Ditto& LastCompleted()
{
    static Ditto ditto;
    return ditto;
}

// The time of day of a minute stamp as a clock value.
int32_t StampToClock(int64_t stamp) { return MinutesToClock(stamp % 1440); }

// The same for the browse, where a time at the very end of the day shows as "24:00".
int32_t StampToListClock(int64_t stamp) { return MinutesToClock(stamp > 1440 ? (stamp - 1) % 1440 + 1 : stamp); }


// Shows or hides the whole control range from..to, which is why the ids of each group are kept
// consecutive.
void SetShown(int from, int to, bool on)
{
    if (on)
        ControlUnhide(from, to);
    else
        ControlHide(from, to);
}

// The first character of a name in upper case (UTF-8).
std::string FirstUpper(const std::string& name)
{
    // An empty name gives an empty result. In that case the short name stays blank.
    if (name.empty())
        return {};
    // The lead byte plus each following continuation byte (10xxxxxx) makes one whole character.
    // For example, "Über" starts with the two bytes C3 9C, so len becomes 2 and the result is "Ü"
    // alone, not the rest of the name.
    size_t len = 1;
    while (len < name.size() && (static_cast<unsigned char>(name[len]) & 0xC0) == 0x80)
        ++len;
    return LocaleUpper(std::string_view(name).substr(0, len));
}

// True for an empty string as well as one of spaces only.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// ---- the form ------------------------------------------------------------------------------------

enum FormControl {
    // The ids start at 1, and their order matters. Refresh hides or enables the ranges
    // F_GROUPEMPFEHLUNG..F_EBA_INFO, F_GROUPPAUSEN..F_PAUSE_LAST and F_GROUPWOCHENTAG..F_BYTEDROP
    // as blocks.
    F_GROUPEMPFEHLUNG = 1, F_EBA_PROMPT, F_EBA_MAX1, F_EBA_ENDE, F_EBA_MAX2, F_EBA_DAUERGESAMT, F_EBA_INFO,
    F_GROUPAUSLASTUNG, F_AUSLASTUNG_PROMPT, F_AUSLASTUNG, F_BERUECKSICHTIGEN,
    F_BEZ_PROMPT, F_BEZEICHNUNG, F_KURZ_PROMPT, F_KURZBEZEICHNUNG,
    F_BEGINN_PROMPT, F_BEGINN, F_ENDE_PROMPT, F_ENDE, F_DAUER_PROMPT, F_DAUERGESAMT,
    F_ART_PROMPT, F_SCHICHTART,
    F_GROUPPAUSEN, F_LAGE_HEAD, F_DAUER_HEAD,
    F_PAUSE1,   // per break: prompt, start, duration, paid
    // Reserves 5 breaks × 4 controls, which is 20 ids, so F_PAUSE_LAST is F_PAUSE1 + 19. Adding a
    // break or a control per break means changing both factors.
    F_PAUSE_LAST = F_PAUSE1 + 5 * 4 - 1,
    F_BEZAHLT_PROMPT, F_BEZAHLTEAZ, F_REIN_PROMPT, F_REINEAZ,
    F_HINWEIS, F_EBA_ANZEIGEN,
    F_GROUPWOCHENTAG, F_TAG_PROMPT, F_BYTEDROP,
    F_BUTTON_OK, F_BUTTON_CANCEL,
};


class SchichttypFormWindow : public FwWindow {
public:
    explicit SchichttypFormWindow(uint8_t request) : FwWindow("UpdateSchichttyp"), request_(request)
    {
        // For an insert, the buffer is primed before it is read. For a change, the browse's Fetch
        // has already made the chosen record current.
        if (request_ == REQUEST_INSERT && Access::TMPSCHICHT)
            Access::TMPSCHICHT->PrimeRecord();
        record_.Clear();
        record_.FromRecord(TMPSCHICHT);
        // The working copy: times and breaks only, on day 1.
        uint32_t day = 0;
        // Only the times and breaks go to work_, placed on day 1. Names, utilisation and type go
        // to the bound fields below.
        work_.SetTermin(record_.GetTermin(day), 1);
        for (int n = 1; n <= 5; ++n)
            work_.SetPause(n, record_.GetPause(n));
        bez_ = record_.BEZEICHNUNG;
        kurz_ = record_.KURZBEZEICHNUNG;
        ausl_ = record_.AUSLASTUNG;
        beruecks_ = record_.AUSLASTUNG_BERUECKSICHTIGEN;
        art_ = record_.ART;
        for (int n = 1; n <= 5; ++n)
            felder_.bezahlt[static_cast<size_t>(n - 1)] = record_.PausePaid(n);
    }

    int Setup() override
    {
        const int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "UpdateSchichttyp";
        d.title = "Schichttyp bearbeiten";
        d.icon = "mini_schichten.ico";
        d.w = 300;
        d.h = 330;
        // The ditto key must be among the alert keys, otherwise OnAlertKey never sees it.
        for (int key : {Key::TAB, Key::SHIFT_TAB, Key::MOUSE_LEFT, Key::MOUSE_LEFT2, Key::ENTER, Key::SHIFT_ENTER,
                        kDittoKey})
            d.alertKeys.push_back(key);

        // The EBA group is hidden by Refresh unless the show-recommendation box is checked.
        d.Add(Ctl::Group("EBA-Empfehlung:").Id(F_GROUPEMPFEHLUNG).Name("?GROUPEMPFEHLUNG").At(150, 4, 144, 44));
        d.Add(Ctl::Prompt("").Id(F_EBA_PROMPT).At(154, 14, 4, 10));
        d.Add(Ctl::Prompt("max.").Id(F_EBA_MAX1).At(154, 16, 20, 10));
        d.Add(Ctl::String("").Id(F_EBA_ENDE).Name("?EBA_ENDE").Picture("@T7B").Use(UseVar(ebaEnde_)).At(176, 16, 30, 10));
        d.Add(Ctl::Prompt("max.").Id(F_EBA_MAX2).At(154, 30, 20, 10));
        d.Add(Ctl::String("").Id(F_EBA_DAUERGESAMT).Name("?EBA_DAUERGESAMT").Picture("@T7B").Use(UseVar(ebaDauer_))
                  .At(176, 30, 30, 10));
        d.Add(Ctl::Button("EBA-Info").Id(F_EBA_INFO).Name("?BUTTON3").Icon("mini_belastung.ico").At(220, 22, 70, 14));

        d.Add(Ctl::Group("").Id(F_GROUPAUSLASTUNG).Name("?GROUPAUSLASTUNG").At(4, 4, 142, 44));
        d.Add(Ctl::Prompt("&Auslastung:").Id(F_AUSLASTUNG_PROMPT).At(8, 14, 50, 10));
        // Utilisation runs from 1 to 100 in steps of 5, so the uint8_t cast in OnCompleted cannot
        // overflow.
        d.Add(Ctl::Spin("@N5.~ %~", 1, 100, 5).Id(F_AUSLASTUNG).Name("?AUSLASTUNG").Use(UseVar(ausl_))
                  .Tip("prozentuale Arbeitsauslastung für diesen Schichttyp").At(60, 14, 50, 10));
        d.Add(Ctl::Check(" &berücksichtigen").Id(F_BERUECKSICHTIGEN).Name("?AUSLASTUNG_BERUECKSICHTIGEN")
                  .Use(UseVar(beruecks_)).Tip("Arbeitsauslastung bei der Ergonomie-Bewertung berücksichtigen?")
                  .Msg("soll die Arbeitsauslastung bei der Ergonomie-Bewertung \nberücksichtigt werden?").At(8, 30, 100, 10));

        d.Add(Ctl::Prompt("Bezeichnung:").Id(F_BEZ_PROMPT).At(4, 54, 70, 10));
        d.Add(Ctl::Entry("@s30").Id(F_BEZEICHNUNG).Name("?TMPSCHICHT:BEZEICHNUNG").Use(UseVar(bez_))
                  .Tip("ausführliche Bezeichnung für diesen Schichttyp").At(80, 54, 140, 10));
        d.Add(Ctl::Prompt("Kurzbezeichnung:").Id(F_KURZ_PROMPT).At(4, 68, 70, 10));
        d.Add(Ctl::Entry("@s5").Id(F_KURZBEZEICHNUNG).Name("?TMPSCHICHT:KURZBEZEICHNUNG").Use(UseVar(kurz_))
                  .Tip("Kurzbezeichnung für diesen Schichttyp (3 Buchstaben)").At(80, 68, 40, 10));
        d.Add(Ctl::Prompt("Beginn:").Id(F_BEGINN_PROMPT).At(4, 84, 70, 10));
        d.Add(Ctl::Entry("@T7").Id(F_BEGINN).Name("?BEGINN").Use(UseVar(felder_.beginn)).At(80, 84, 40, 10));
        d.Add(Ctl::Prompt("Ende:").Id(F_ENDE_PROMPT).At(4, 98, 70, 10));
        d.Add(Ctl::Entry("@T7").Id(F_ENDE).Name("?ENDE").Use(UseVar(felder_.ende)).At(80, 98, 40, 10));
        d.Add(Ctl::Prompt("Schichtzeit:").Id(F_DAUER_PROMPT).At(4, 112, 70, 10));
        d.Add(Ctl::Entry("@T7").Id(F_DAUERGESAMT).Name("?DAUERGESAMT").Use(UseVar(dauer_)).At(80, 112, 40, 10));
        d.Add(Ctl::Prompt("Schicht-Art:").Id(F_ART_PROMPT).At(4, 126, 70, 10));
        d.Add(Ctl::DropList().Id(F_SCHICHTART).Name("?SCHICHTART")
                  .From({"normal", "Freischicht", "Bereitschaft", "Rufbereitschaft"}).DropRows(4)
                  .Use(UseVar(art_)).At(80, 126, 80, 10));

        d.Add(Ctl::Group("").Id(F_GROUPPAUSEN).Name("?GROUPPAUSEN").At(4, 140, 290, 84));
        d.Add(Ctl::Prompt("Lage").Id(F_LAGE_HEAD).At(60, 144, 40, 10));
        d.Add(Ctl::Prompt("Dauer").Id(F_DAUER_HEAD).At(110, 144, 40, 10));
        // felder_ adds the break rows itself, numbering their controls from F_PAUSE1 as given in
        // its construction.
        felder_.AddPauseRows(d, {158, 14, 8, 40, 60, 110, 50, 170, 10, 0, "@N8~ min~B"});
        d.Add(Ctl::Prompt("bezahlte Arbeitszeit:").Id(F_BEZAHLT_PROMPT).At(4, 230, 80, 10));
        d.Add(Ctl::Entry("@T7").Id(F_BEZAHLTEAZ).Name("?BEZAHLTEAZ").Use(UseVar(felder_.bezahltAz)).At(90, 230, 40, 10));
        d.Add(Ctl::Prompt("reine Arbeitszeit:").Id(F_REIN_PROMPT).At(4, 244, 80, 10));
        d.Add(Ctl::Entry("@T7").Id(F_REINEAZ).Name("?REINEAZ").Use(UseVar(felder_.reineAz)).At(90, 244, 40, 10));
        d.Add(Ctl::Prompt("Wenn Sie die Belastungssituation mit dem EBA-Verfahren erfasst haben, können Sie von "
                          "Varn-4 Empfehlungen für die max. Schichtlänge anzeigen lassen.")
                  .Id(F_HINWEIS).At(4, 260, 290, 20));
        d.Add(Ctl::Check(" Empfehlungen für max. Schichtlänge anzeigen").Id(F_EBA_ANZEIGEN).Name("?EBA_EMPFEHLUNG_ANZEIGEN")
                  .Use(UseVar(ebaAnzeigen_)).At(4, 282, 200, 10));
        d.Add(Ctl::Group("").Id(F_GROUPWOCHENTAG).Name("?GROUPWOCHENTAG").At(4, 294, 180, 20));
        d.Add(Ctl::Prompt("für Wochentag:").Id(F_TAG_PROMPT).At(8, 298, 60, 10));
        d.Add(Ctl::DropList().Id(F_BYTEDROP).Name("?BYTEDROP")
                  .From({"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"})
                  .DropRows(7).Use(UseVar(wochentag_)).At(70, 298, 80, 10));
        d.Add(Ctl::Button("OK").Id(F_BUTTON_OK).Name("?OK").Default().At(190, 312, 50, 14));
        d.Add(Ctl::Button("Abbrechen").Id(F_BUTTON_CANCEL).Name("?CANCEL").At(244, 312, 50, 14));
        CreateWindow(d);
        OpenWindow();
        SetOkControl(F_BUTTON_OK);
        SetCancelControl(F_BUTTON_CANCEL);
        // Forced, so the first display does not wait for a deferred refresh.
        Refresh(true);
        return level;
    }

    int OnAccepted() override
    {
        // OK and Cancel go to the base class, and EBA-Info only shows the checker's values. Every
        // other control first has its screen text copied into its bound variable, then passes
        // through felder_.
        const int c = EventAccepted();
        if (c == F_BUTTON_OK || c == F_BUTTON_CANCEL)
            return FwWindow::OnAccepted();
        if (c == F_EBA_INFO) {
            if (GlobalSchichtChecker)
                GlobalSchichtChecker->ShowEbaValues();
            return LEVEL_BENIGN;
        }
        ControlUpdate(c);
        const bool pass = AcceptAllRunning();
        // A false result from the time fields ends the event here, without a refresh.
        if (!felder_.Accept(work_, c, pass))
            return LEVEL_BENIGN;
        switch (c) {
        case F_DAUERGESAMT:
            // Only a typed duration that differs from work_'s is applied. This keeps a redisplayed
            // value from resetting the shift.
            if (dauer_ != MinutesToClock(work_.Duration()))
                work_.Duration(TimeToMinutesLong(dauer_));
            break;
        case F_BEZEICHNUNG:
            // Fills an empty short name from the long one. For example, "Frühschicht" gives "F".
            if (IsBlank(kurz_))
                kurz_ = FirstUpper(bez_);
            break;
        case F_EBA_ANZEIGEN:
            // Runs only on a direct change, not during an accept-all pass. For a shift type that
            // is not normal, the box is cleared again after the message.
            if (!pass && ebaAnzeigen_) {
                if (art_ != ART_NORMAL) {
                    MessageRequest m;
                    m.text = "EBA Empfehlungen können nur für normale Schichten gegeben werden.";
                    m.caption = "EBA Empfehlung nicht möglich";
                    m.buttonBits = BUTTON_OK;
                    MessageShow(m);
                    ebaAnzeigen_ = 0;
                } else {
                    EBAHinweis();
                }
            }
            break;
        default: break;
        }
        // During an accept-all pass the refresh is left to the end of the pass.
        if (!pass)
            Refresh();
        return LEVEL_BENIGN;
    }

    int OnSelected() override
    {
        felder_.StartFirst(work_, EventControl());
        return LEVEL_BENIGN;
    }

    int OnAlertKey() override
    {
        const int focus = ControlFocus();
        // Ditto copies the last saved value into the focused field. This works only for the name,
        // short name, utilisation and its check box.
        if (EventKeyCode() == kDittoKey) {
            const Ditto& last = LastCompleted();
            if (!last.set)
                return LEVEL_BENIGN;
            switch (focus) {
            case F_BEZEICHNUNG: bez_ = last.bez; break;
            case F_KURZBEZEICHNUNG: kurz_ = last.kurz; break;
            case F_AUSLASTUNG: ausl_ = last.ausl; break;
            case F_BERUECKSICHTIGEN: beruecks_ = last.beruecks; break;
            default: return LEVEL_BENIGN;
            }
            ControlDisplay(focus);
            return LEVEL_BENIGN;
        }
        // "24:00" typed into a time field is taken as midnight ("00:00").
        if (IsTimeField(focus)) {
            const std::string text = PropertyGet(focus, Prop::ScreenText).Str();
            // A time starting with "24" becomes "00" plus at most three following characters. For
            // example, "24:30" becomes "00:30".
            if (text.size() >= 2 && text.compare(0, 2, "24") == 0)
                PropertySet(focus, Prop::ScreenText, "00" + text.substr(2, 3));
        }
        return FwWindow::OnAlertKey();
    }

    int OnWindowEvent() override
    {
        // Passive events also refresh, so the EBA and duration values follow changes that are not
        // accepted events.
        if (IsPassiveEventCode(EventCurrent()))
            Refresh();
        return FwWindow::OnWindowEvent();
    }

    int OnCompleted() override
    {
        // Sorting happens on a copy, so work_ keeps the order the breaks were entered in. A result
        // of 5 keeps the form open with a message.
        CSchicht check = work_;
        if (check.SortPauses() == 5) {
            MessageRequest m;
            m.text = "Bitte überprüfen Sie Lage und Dauer der einzelnen Pausen";
            m.caption = "Pausenzeiten überprüfen";
            m.icon = MessageIcon::Exclamation;
            m.buttonBits = BUTTON_OK;
            MessageShow(m);
            return LEVEL_BENIGN;
        }
        if (GlobalSchichtChecker) {
            // Clear empties the records before each check, so only this check's violations are
            // listed. SUMME is not reset by Clear.
            verstoesse_.Clear();
            GlobalSchichtChecker->CheckShiftType(work_, kAlleWochentage, verstoesse_);
            if (verstoesse_.Count() > 0) {
                MessageRequest m;
                m.text = "Dieser Schichttyp verstößt in folgenden Punkten gegen gesetzliche Bestimmungen bzw. "
                         "arbeitswissenschaftliche Empfehlungen: ||" + verstoesse_.FormatText();
                m.caption = "Schicht ist nicht erlaubt";
                m.icon = MessageIcon::Exclamation;
                m.buttonBits = BUTTON_OK | BUTTON_IGNORE;
                m.buttonTexts.clear();
                m.defaultButton = BUTTON_OK;
                // OK returns to the form for correction. Ignore goes on and saves the shift type
                // despite the violations.
                if (MessageShow(m) == BUTTON_OK)
                    return LEVEL_BENIGN;
            }
        }
        // The record takes the form's values; its identity and step stay.
        record_.BEZEICHNUNG = bez_;
        record_.KURZBEZEICHNUNG = kurz_;
        record_.AUSLASTUNG = static_cast<uint8_t>(ausl_);
        // Any non-zero check box value is stored as 1.
        record_.AUSLASTUNG_BERUECKSICHTIGEN = static_cast<uint8_t>(beruecks_ != 0);
        record_.ART = static_cast<uint8_t>(art_);
        uint32_t day = 0;
        record_.SetTermin(work_.GetTermin(day), 1);
        for (int n = 1; n <= 5; ++n)
            record_.SetPause(n, work_.GetPause(n));
        record_.ToRecord(TMPSCHICHT);
        // An insert adds a new record, and a change overwrites the buffer's current record. On
        // failure the form stays open with the error text and code.
        const int rc = request_ == REQUEST_INSERT ? FileAdd(TMPSCHICHT) : FilePut(TMPSCHICHT);
        if (rc != 0) {
            MessageRequest m;
            m.text = "Der Schichttyp konnte nicht gespeichert werden.|" + ErrorText() + " (" + std::to_string(rc) + ")";
            m.caption = "Schichttyp nicht gespeichert";
            m.icon = MessageIcon::Exclamation;
            m.buttonBits = BUTTON_OK;
            MessageShow(m);
            return LEVEL_BENIGN;
        }
        // Stored only after a successful write, so ditto never offers values that failed to save.
        LastCompleted() = Ditto{true, bez_, kurz_, ausl_, beruecks_};
        return FwWindow::OnCompleted();
    }

    void Refresh(bool force = false) override
    {
        if (DeferRefresh(force))
            return;
        // Breaks are enabled only for normal shifts. For any other type, all five breaks of work_
        // are cleared on every refresh, so they stay lost if the type is switched back.
        ControlSetEnabled(F_GROUPPAUSEN, art_ == ART_NORMAL, F_PAUSE_LAST);
        work_.ART = static_cast<uint8_t>(art_);
        if (art_ != ART_NORMAL)
            for (int n = 1; n <= 5; ++n)
                work_.SetPause(n, PAUSE{});
        felder_.Show(work_);
        // Recomputed from work_ each time, which is what the comparison in OnAccepted relies on.
        dauer_ = MinutesToClock(work_.Duration());
        const bool eba = ebaAnzeigen_ != 0;
        SetShown(F_GROUPEMPFEHLUNG, F_EBA_INFO, eba);
        ControlSetEnabled(F_GROUPWOCHENTAG, eba, F_BYTEDROP);
        if (eba && GlobalSchichtChecker) {
            const uint16_t m = GlobalSchichtChecker->EbaRecommendation(work_, static_cast<uint8_t>(wochentag_));
            // The recommendation m is in minutes. The end is the begin's time of day plus m,
            // wrapped to the day. For example, a begin of 22:00 (1320) with m = 600 gives 1920 %
            // 1440 = 480, which is 08:00.
            ebaDauer_ = StampToClock(m);
            ebaEnde_ = StampToClock(static_cast<int64_t>(work_.TERMIN.BEGINN % 1440) + m);
        }
        FwWindow::Refresh(force);
    }

private:
    // The time fields where "24" is rewritten: the five fixed ones and each break's start field.
    bool IsTimeField(int c) const
    {
        if (c == F_BEGINN || c == F_ENDE || c == F_DAUERGESAMT || c == F_BEZAHLTEAZ || c == F_REINEAZ)
            return true;
        return felder_.IsPauseLage(c);
    }

    uint8_t request_;
    CSchicht record_;   // the record as read, written back on OK
    CSchicht work_;     // times and breaks on day 1
    std::string bez_, kurz_;
    int32_t ausl_ = 0, beruecks_ = 0, art_ = ART_NORMAL;
    int32_t dauer_ = 0;
    CSchichtzeitFelder felder_{{F_BEGINN, F_ENDE, F_BEZAHLTEAZ, F_REINEAZ, F_PAUSE1}};
    int32_t ebaAnzeigen_ = 0, wochentag_ = 1;
    int32_t ebaEnde_ = 0, ebaDauer_ = 0;
    // Reused for each OK, and emptied before each check.
    CVerstossliste verstoesse_;
};

// ---- the browse ----------------------------------------------------------------------------------

enum BrowseControl { B_PANEL = 1, B_LIST, B_EINFUEGEN, B_AENDERN, B_LOESCHEN, B_OK, B_CANCEL, B_REDO, B_UNDO };

// Built once: short name, name, begin, end, then for each of the 5 breaks a group of begin,
// duration and paid, then a last column. Field maps cells by the column order built here.
const std::string kBrowseFormat = [] {
    std::string f = "21L(2)|FM~Kurz~C(0)@s5@108L(2)|M~Bezeichnung~@s30@27R(2)|M~Beginn~C(0)@T7@"
                    "27R(2)|M~Ende~C(0)@T7@";
    for (int n = 1; n <= 5; ++n)
        f += "[27R(2)|M~Beginn~C(0)@T7B@27R(2)|M~Dauer~C(0)@T7B@12R(200)|MJ~bz~C(0)@s1@](66)|M~Pause " +
             std::to_string(n) + "~";
    return f + "4R(100)|M@s1@";
}();

class SchichttypBrowseWindow : public FwWindow {
public:
    // list_ is held by reference, so the list must outlive the window.
    explicit SchichttypBrowseWindow(CSchichttypen& list) : FwWindow("BrowseSchichttypen"), list_(list) {}

    int Setup() override
    {
        const int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "BrowseSchichttypen";
        d.title = "Schichttypen";
        d.icon = "mini_schichten.ico";
        d.w = 560;
        d.h = 200;
        d.resizable = true;
        d.Add(Ctl::Panel().Id(B_PANEL).At(0, 0, 560, 176));
        d.Add(Ctl::List(kBrowseFormat).Id(B_LIST).Name("?Liste").At(4, 4, 552, 168));
        d.Add(Ctl::Button("&Einfügen").Id(B_EINFUEGEN).Tip("Schichttyp einfügen").Msg("neuen Schichttyp einfügen")
                  .Icon("INSERT.ICO").At(4, 180, 56, 14));
        d.Add(Ctl::Button("&Ändern").Id(B_AENDERN).Tip("Schichttyp bearbeiten").Msg("gewählten Schichttyp bearbeiten")
                  .Icon("EDIT.ICO").At(64, 180, 56, 14));
        d.Add(Ctl::Button("&Löschen").Id(B_LOESCHEN).Tip("Schichttyp entfernen").Msg("gewählten Schichttyp entfernen")
                  .Icon("DELETE.ICO").At(124, 180, 56, 14));
        d.Add(Ctl::Button("OK").Id(B_OK).Name("?OK").Default().At(442, 180, 56, 14));
        d.Add(Ctl::Button("Abbrechen").Id(B_CANCEL).Name("?CANCEL").At(502, 180, 56, 14));
        d.Add(Ctl::Button("").Id(B_REDO).Name("?REDO").Icon("redo.ico").At(222, 180, 16, 14));
        d.Add(Ctl::Button("").Id(B_UNDO).Name("?UNDO").Icon("undo.ico").At(202, 180, 16, 14));
        CreateWindow(d);
        OpenWindow();
        SetCancelControl(B_CANCEL);
        PropertySet(B_LIST, Prop::IconList, "~tick.ico", 1);
        format_ = ListFormat::Parse(kBrowseFormat);
        // The source reads rows_ through this, so the row count and cells always show the last
        // Reload.
        ListSetSource(B_LIST, std::make_shared<FunctionListSource>(
                                  [this] { return static_cast<int64_t>(rows_.size()); },
                                  [this](int64_t row, int field) { return Field(row, field); }));
        // rows_ must be loaded before the forced refresh, which clamps the selection to its size.
        Reload();
        Refresh(true);
        return level;
    }

    int OnAccepted() override
    {
        switch (EventAccepted()) {
        case B_OK:
            // OK ends the window as completed. Cancel is handled by the base class through the
            // cancel control.
            Response = RESPONSE_COMPLETED;
            return LEVEL_FATAL;
        case B_EINFUEGEN: Edit(REQUEST_INSERT); return LEVEL_BENIGN;
        case B_AENDERN: Edit(REQUEST_CHANGE); return LEVEL_BENIGN;
        case B_LOESCHEN: Edit(REQUEST_DELETE); return LEVEL_BENIGN;
        case B_UNDO: Step(false); return LEVEL_BENIGN;
        case B_REDO: Step(true); return LEVEL_BENIGN;
        default: return FwWindow::OnAccepted();
        }
    }

    int OnWindowEvent() override
    {
        if (IsPassiveEventCode(EventCurrent()))
            Refresh();
        return FwWindow::OnWindowEvent();
    }

    void Refresh(bool force = false) override
    {
        if (DeferRefresh(force))
            return;
        ISavable& s = list_.GetSavable();
        // Undo and redo are each enabled only when one step is possible on the list's ISavable.
        ControlSetEnabled(B_REDO, s.CanRedo(1));
        ControlSetEnabled(B_UNDO, s.CanUndo(1));
        const bool any = !rows_.empty();
        // Change and delete need a row. A selection past the end is pulled back to the last row,
        // for example to 4 after the last of 5 rows is deleted. With no rows it stays below 1.
        ControlSetEnabled(B_AENDERN, any, B_LOESCHEN);
        int64_t sel = PropertyGet(B_LIST, Prop::Selected).Int();
        if (sel > static_cast<int64_t>(rows_.size()))
            sel = static_cast<int64_t>(rows_.size());
        if (sel < 1 && any)
            sel = 1;
        PropertySet(B_LIST, Prop::Selected, sel);
        FwWindow::Refresh(force);
        ControlDisplay(B_LIST);
    }

private:
    // The records in order of begin and end.
    void Reload()
    {
        // With the file closed, the list is simply empty.
        rows_.clear();
        if (!FileIsOpen(TMPSCHICHT))
            return;
        TMPSCHICHT.Clear();   // the key read starts at the buffer's values
        FileSet(TMPSCHICHT, "KeyAnfangszeit");
        // Reads in the order of the key "KeyAnfangszeit" until FileNext reports non-zero. Fetch
        // counts rows in the same order.
        while (FileNext(TMPSCHICHT) == 0) {
            CSchicht s;
            s.Clear();
            s.FromRecord(TMPSCHICHT);
            rows_.push_back(s);
        }
    }

    // Makes the row-th record in key order TMPSCHICHT's current record.
    bool Fetch(int64_t row)
    {
        TMPSCHICHT.Clear();
        FileSet(TMPSCHICHT, "KeyAnfangszeit");
        // Walks from the start of the key, one read per row. It returns false when the file holds
        // fewer records than row, for example after a change by another path.
        for (int64_t r = 1; r <= row; ++r)
            if (FileNext(TMPSCHICHT) != 0)
                return false;
        return true;
    }

    void Edit(uint8_t request)
    {
        if (!FileIsOpen(TMPSCHICHT))
            return;
        // Only change and delete need a selected row, and it must be fetched into the buffer. An
        // insert needs neither.
        if (request != REQUEST_INSERT) {
            const int64_t row = PropertyGet(B_LIST, Prop::Selected).Int();
            if (row < 1 || row > static_cast<int64_t>(rows_.size()) || !Fetch(row))
                return;
        }
        PendingRequest = request;
        UpdateSchichttyp();
        // Reloaded whatever the answer was, since a delete or save may have changed the file.
        Reload();
        Refresh(true);
    }

    void Step(bool redo)
    {
        ISavable& s = list_.GetSavable();
        // A non-zero result from the one-step undo or redo counts as failure. The file is then
        // left untouched.
        const uint8_t rc = redo ? s.Redo(1) : s.Undo(1);
        if (rc != 0) {
            MessageRequest m;
            m.text = "fehlgeschlagen!";
            MessageShow(m);
            Refresh(true);
            return;
        }
        // The list's step replaces what was edited here; the file must be free for the rewrite.
        FileClose(TMPSCHICHT);
        // The temporary file is closed before the rewrite and reopened in the exclusive mode
        // BrowseSchichttypen uses.
        list_.SaveToTempFile();
        FileOpen(TMPSCHICHT, FILE_READ_WRITE | FILE_DENY_ALL);
        Reload();
        Refresh(true);
    }

    std::string Field(int64_t row, int field) const
    {
        if (row < 1 || row > static_cast<int64_t>(rows_.size()))
            return {};
        const CSchicht& s = rows_[static_cast<size_t>(row - 1)];
        // Rows count from 1. offset is the field's position within its column, and only the paid
        // column uses it.
        const int column = format_.ColumnOfField(field);
        if (column < 1)
            return {};
        const int offset = field - format_.columns[static_cast<size_t>(column - 1)].firstField;
        switch (column) {
        case 1: return s.KURZBEZEICHNUNG;
        case 2: return s.BEZEICHNUNG;
        // Times go to the list as clock numbers. The end uses the list form, so an end of 1440
        // shows as 24:00, and 1500 gives (1499 % 1440) + 1 = 60, which is 01:00.
        case 3: return std::to_string(StampToClock(s.TERMIN.BEGINN));
        case 4: return std::to_string(StampToListClock(s.TERMIN.ENDE));
        default: break;
        }
        if (column > 19)
            return {};
        // Columns 5..19 are three per break. For example, column 11 gives n = 3 and part 0, the
        // begin of break 3.
        const int n = (column - 5) / 3 + 1;
        const int part = (column - 5) % 3;
        const PAUSE p = s.PAUSEN[static_cast<size_t>(n - 1)];
        // A break with both LAGE and DURATION 0 counts as unused and shows "0" in every column.
        const bool empty = p.LAGE == 0 && p.DAUER == 0;
        switch (part) {
        // A break's position is counted from the shift's begin.
        case 0: return empty ? "0" : std::to_string(StampToListClock(int64_t(s.TERMIN.BEGINN) + p.LAGE));
        case 1: return empty ? "0" : std::to_string(MinutesToClock(p.DAUER));
        default:
            // Only the column's second field carries the paid flag, and an unused break is never
            // shown as paid.
            if (offset == 1)
                return !empty && p.BEZAHLT ? "1" : "0";
            return {};
        }
    }

    CSchichttypen& list_;
    ListFormat format_;
    std::vector<CSchicht> rows_;
};

} // namespace

int BrowseSchichttypen(CSchichttypen& list)
{
    // Both globals are reset first, so a failed open reports cancelled and no earlier request is
    // left pending.
    PendingRequest = 0;
    LastResponse = 0;
    // The temporary file is opened exclusively for the whole browse. Failure ends the call with a
    // message.
    if (FileOpen(TMPSCHICHT, FILE_READ_WRITE | FILE_DENY_ALL) != 0) {
        MessageRequest m;
        m.text = "Die temporäre Datei der Schichttypen kann nicht geöffnet werden.|" + ErrorText();
        m.caption = "Temporäre Datei der Schichttypen";
        m.icon = MessageIcon::Exclamation;
        MessageShow(m);
        LastResponse = RESPONSE_CANCELLED;
        return RESPONSE_CANCELLED;
    }
    int answer;
    {
        // The window is scoped so it is destroyed before the file is closed.
        SchichttypBrowseWindow w(list);
        answer = w.RunWindow();
    }
    FileClose(TMPSCHICHT);
    LastResponse = static_cast<uint8_t>(answer);
    return answer;
}

int UpdateSchichttyp()
{
    // The pending request is taken and reset at once, so a later call without a new request starts
    // from 0 and runs the form.
    const uint8_t request = PendingRequest;
    PendingRequest = 0;
    LastResponse = 0;
    int answer = RESPONSE_CANCELLED;
    if (request == REQUEST_DELETE) {
        MessageRequest m;
        m.text = "Soll der gewählte Schichttyp gelöscht werden?";
        m.caption = "Schichttyp löschen";
        m.icon = MessageIcon::Question;
        m.buttonBits = BUTTON_YES | BUTTON_NO;
        m.defaultButton = BUTTON_NO;
        // No is the default. The record deleted is the buffer's current one, as set by Fetch, and
        // only a successful delete counts as completed.
        if (MessageShow(m) == BUTTON_YES && FileDelete(TMPSCHICHT) == 0)
            answer = RESPONSE_COMPLETED;
    } else {
        SchichttypFormWindow w(request);
        answer = w.RunWindow();
    }
    LastResponse = static_cast<uint8_t>(answer);
    return answer;
}

void InstallSchichttypDialoge()
{
    // The edit entry always asks for a change, so it works on whatever record TMPSCHICHT's buffer
    // holds when it is called.
    CSchichttypen::SetWindows([](CSchichttypen& list) { return BrowseSchichttypen(list); },
                              [] {
                                  PendingRequest = REQUEST_CHANGE;
                                  return UpdateSchichttyp();
                              });
}
