/*
 * Provides the cost-settings dialog and the wage calculator, together with the form rules they
 * use. Each entry is bound straight to the TMPKOST record buffer, so an edit lands in the buffer
 * at once and KostenFieldRules runs on it; Refresh then applies KostenRefreshRules and enables the
 * percentage or amount entries. On OK, CheckKosten must find nothing, KostenFinishRanges tidies
 * the bands, and WriteBack puts the buffer into the TMPKOST file, where CKosten::Edit reads it
 * back. Import and export go through a private CKosten carrier. InstallKostenDialog registers
 * UpdateKosten as the update procedure and hands the request over in PendingRequest; request 6
 * opens the form for viewing only.
 */
#include "assessment/costs/KostenDialog.h"
#include "platform/values/PlainText.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "assessment/strain/ExchangeFile.h"
#include "assessment/costs/Kosten.h"
#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "core/frame/ShellAndEvents.h"
#include "core/time/TimeHelpers.h"
#include "platform/fw/FwFileManager.h"
#include "platform/fw/FwWindow.h"
#include "platform/records/FileError.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

namespace {

// In view mode OK and Import are disabled, and completing the form answers cancelled.
constexpr int kRequestView = 6;
constexpr int32_t kMidnight = 1;   // the clock value of 00:00
constexpr const char* kFilter = "Varn 4 Ökonomie-Datei |*.eco";
constexpr const char* kKind = "Ökonomie-Datei";

std::string F(std::string_view prefix, const char* field) { return std::string(prefix) + field; }

// A field counts as given when its value is not 0.
bool Given(const RecordBuffer& k, std::string_view prefix, const char* field) { return k.GetReal(F(prefix, field)) != 0; }

// Overtime and weekly hours: a band with a begin past its end is one hour long, and band (2)
// begins where (1) ends.
void BandRules(RecordBuffer& k, std::string_view p) {
    const double von1 = k.GetReal(F(p, "1VON"));
    double bis1 = k.GetReal(F(p, "1BIS"));
    // Example: a begin of 8 with an end of 6 sets the end to 9. A begin of 0 leaves the end alone.
    if (von1 > 0 && von1 > bis1) {
        bis1 = von1 + 1;
        k.SetReal(F(p, "1BIS"), bis1);
    }
    // Band (2)'s begin always copies band (1)'s end, even when that end is 0.
    k.SetReal(F(p, "2VON"), bis1);
    const double bis2 = k.GetReal(F(p, "2BIS"));
    // Example: with band (1) ending at 9 and band (2) ending at 5, band (2) is set to end at 10.
    if (bis2 > 0 && bis1 > bis2) k.SetReal(F(p, "2BIS"), bis1 + 1);
}

} // namespace

// ---- form rules --------------------------------------------------------------------------------

bool KostenProzentEnabled(const RecordBuffer& k, std::string_view prefix) {
    // With both values 0, both entries are enabled; once one is set, the other is disabled. A
    // record with both set, as a file may hold, keeps both enabled.
    return Given(k, prefix, "PROZENT") || !Given(k, prefix, "BETRAG");
}

bool KostenBetragEnabled(const RecordBuffer& k, std::string_view prefix) {
    return Given(k, prefix, "BETRAG") || !Given(k, prefix, "PROZENT");
}

void KostenRefreshRules(RecordBuffer& k) {
    // An end of 00:00 is midnight, after every begin.
    const int32_t von1 = static_cast<int32_t>(k.GetInt("ZSA1VON"));
    int32_t bis1 = static_cast<int32_t>(k.GetInt("ZSA1BIS"));
    // An end of 0 (unset) or 00:00 is never moved. Only an end past midnight that lies before the
    // begin is raised to the begin.
    if (von1 != 0 && bis1 > kMidnight && bis1 < von1) {
        bis1 = von1;
        k.SetInt("ZSA1BIS", bis1);
    }
    // Saturday (2) always begins where Saturday (1) ends; the form shows ZSA1BIS as its begin.
    k.SetInt("ZSA2VON", bis1);
    const int32_t bis2 = static_cast<int32_t>(k.GetInt("ZSA2BIS"));
    if (bis2 > kMidnight && bis2 < bis1) k.SetInt("ZSA2BIS", bis1);
    BandRules(k, "UEBZ");
    BandRules(k, "WAZ");
}

void KostenFieldRules(RecordBuffer& k, std::string_view field, double before) {
    // The rules act only when a field that held a value is cleared. Setting a field from 0 changes
    // nothing else.
    if (before == 0) return;
    if (field == "ZSA1BIS") {
        if (k.GetInt("ZSA1BIS") == 0) k.SetInt("ZSA1VON", 0);
        return;
    }
    for (const char* p : {"UEBZ1", "WAZ1"}) {
        const std::string von = F(p, "VON"), bis = F(p, "BIS");
        // Clearing either end of band (1) clears the other end, so a half-filled band cannot stay.
        if (field == von && k.GetReal(von) == 0) k.SetReal(bis, 0);
        if (field == bis && k.GetReal(bis) == 0) k.SetReal(von, 0);
    }
}

bool KostenRangesOverlap(int32_t von1, int32_t bis1, int32_t von2, int32_t bis2) {
    // An unset end means the item has no time range, so it cannot clash.
    if (von1 == 0 || bis1 == 0 || von2 == 0 || bis2 == 0) return false;
    auto range = [](int32_t von, int32_t bis) {
        TERMIN t;
        t.BEGINN = TimeToMinutesLong(von);
        // An end at or before the begin lies on the next day. Example: 22:00 to 06:00 runs on to
        // 06:00 of the following day.
        t.ENDE = TimeToMinutesLong(bis) + (bis <= von ? kMinutesPerDay : 0);
        return t;
    };
    return IntervalOverlap(range(von1, bis1), range(von2, bis2)) > 1;
}

KostenCheckResult CheckKosten(const RecordBuffer& k) {
    struct Pair {
        const char* a;
        const char* b;
        const char* text;
    };
    static const Pair pairs[] = {
        {"TZ1", "TZ2", "Die Arbeitszeitdefinitionen der tageszeitabhängigen Zuschläge (1) und (2) überschneiden sich."},
        {"TZ1", "TZ3", "Die Arbeitszeitdefinitionen der tageszeitabhängigen Zuschläge (1) und (3) überschneiden sich."},
        {"TZ2", "TZ3", "Die Arbeitszeitdefinitionen der tageszeitabhängigen Zuschläge (2) und (3) überschneiden sich."},
        {"ZSA1", "ZSA2", "Die Arbeitszeitdefinitionen der Zuschläge für Samstagsarbeit (1) und (2) überschneiden sich."},
        {"SOZ1", "SOZ2", "Die Arbeitszeitdefinitionen der sonstigen Zuschläge (1) und (2) überschneiden sich."},
    };
    KostenCheckResult result;
    auto clock = [&k](const char* p, const char* f) { return static_cast<int32_t>(k.GetInt(F(p, f))); };
    // Each finding overwrites the one before, so the last clash found is reported. A 0-percent
    // duty, checked afterwards, wins over any clash.
    for (const Pair& pair : pairs)
        if (KostenRangesOverlap(clock(pair.a, "VON"), clock(pair.a, "BIS"), clock(pair.b, "VON"), clock(pair.b, "BIS")))
            result = {pair.text, F(pair.a, "VON")};
    for (const char* p : {"BD", "BDWE", "RB", "RBWE"})
        if ((Given(k, p, "PROZENT") || Given(k, p, "BETRAG")) && !Given(k, p, "ANRECHENBAREAZ"))
            result = {"Eine anrechenbare Arbeitszeit von 0% ist nicht zulässig.", F(p, "ANRECHENBAREAZ")};
    return result;
}

void KostenFinishRanges(RecordBuffer& k) {
    for (const char* p : {"UEBZ", "WAZ"}) {
        // A band (2) with no end is cleared completely; otherwise its begin is made equal to band
        // (1)'s end before the record is saved.
        if (k.GetReal(F(p, "2BIS")) == 0) {
            k.SetReal(F(p, "2VON"), 0);
            k.SetReal(F(p, "2BIS"), 0);
        } else {
            k.SetReal(F(p, "2VON"), k.GetReal(F(p, "1BIS")));
        }
    }
}

double LohnrechnerStundenlohn(double brutto, double monatsstunden) {
    // A missing or negative input gives 0, so nothing divides by zero. Example: 3000 / 160 =
    // 18.75.
    return brutto > 0 && monatsstunden > 0 ? brutto / monatsstunden : 0;
}

// ---- windows -----------------------------------------------------------------------------------

namespace {


std::string RealText(double v) {
    return PlainNumber(v);
}

// A control bound to a REAL, LONG, BYTE or STRING field of TMPKOST's buffer: the buffer always
// holds what the form shows.
enum class FieldKind { Real, Long, Byte, String };

UseVar Bind(const std::string& field, FieldKind kind) {
    // The getters and setters keep a reference to the TMPKOST buffer and a copy of the field name,
    // so they always read and write the live record.
    RecordFile& k = TMPKOST;
    switch (kind) {
    case FieldKind::Real:
        return UseVar([&k, field] { return PropValue(RealText(k.GetReal(field))); },
                      [&k, field](const PropValue& v) {
                          const double before = k.GetReal(field);
                          k.SetReal(field, PlainValue(v.Str()));
                          // The old value is passed in so the rules can tell that a field was
                          // cleared, not merely set to 0 again.
                          KostenFieldRules(k, field, before);
                      },
                      true);
    case FieldKind::Long:
        return UseVar([&k, field] { return PropValue(static_cast<long long>(k.GetInt(field))); },
                      [&k, field](const PropValue& v) {
                          const double before = static_cast<double>(k.GetInt(field));
                          k.SetInt(field, v.Int());
                          KostenFieldRules(k, field, before);
                      },
                      true);
    case FieldKind::Byte:
        return UseVar([&k, field] { return PropValue(static_cast<long long>(k.GetInt(field))); },
                      [&k, field](const PropValue& v) { k.SetInt(field, v.Int() != 0 ? 1 : 0); }, true);
    case FieldKind::String:
        break;
    }
    return UseVar([&k, field] { return PropValue(k.GetString(field)); },
                  [&k, field](const PropValue& v) { k.SetString(field, v.Str()); }, false);
}

// How an item's group ends: nothing, a clock range, an hours range per day or per week, or the
// creditable share of an on-call duty.
enum class Extra { None, Clock, HoursDay, HoursWeek, Creditable };

constexpr const char* kPercent = "@N4~%~";
constexpr const char* kAmount = "@N9`2";
constexpr const char* kHours = "@N6`2";
constexpr const char* kClock = "@T7B";

class KostenWindow : public FwWindow {
public:
    // PendingRequest must be set before construction, as the installed procedure does; the mode is
    // fixed for the life of the window.
    KostenWindow() : FwWindow("UpdateKosten"), view_(PendingRequest == kRequestView) {}

    int Setup() override {
        const int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "UpdateKosten";
        d.title = "Einstellungen: Grundvergütung, Zuschläge, Zulagen, Dienste";
        d.icon = "mini_oeko.ico";
        d.fontName = "Tahoma";
        d.w = 620;
        d.h = 286;
        // These keys make OnAlertKey run before focus leaves an entry, so a "24:xx" clock text is
        // rewritten first.
        for (int key : {Key::TAB, Key::SHIFT_TAB, Key::ENTER, Key::SHIFT_ENTER, Key::MOUSE_LEFT})
            d.alertKeys.push_back(key);

        ControlDesc sheet = Ctl::Sheet().Id(Next()).At(4, 4, 612, 252);

        ControlDesc basis = Tab("&Grundvergütung");
        basis.Add(Ctl::Prompt("durchschn. &Stundenlohn:").Id(Next()).At(12, 32, 100, 10));
        basis.Add(Field("STUNDENLOHN", FieldKind::Real, kAmount, "?STUNDENLOHN")
                      .Tip("durchschnittlicher Stundenlohn über alle Arbeitskräfte dieses Arbeitszeitblatts")
                      .At(114, 32, 56, 10));
        basis.Add(Ctl::String("/Std").Id(Next()).At(174, 32, 24, 10));
        // Next() hands out ids in build order. Taking this id before the button is built lets
        // OnAccepted recognise it.
        lohnrechner_ = Next();
        basis.Add(Ctl::Button("&Lohnrechner").Id(lohnrechner_).Name("?Lohnrechner").Icon("calculator.ico")
                      .Tip("durchschnittlichen Stundenlohn berechnen").At(210, 29, 76, 16));
        sheet.Add(std::move(basis));

        ControlDesc zuschlaege1 = Tab("&Zuschläge (1)");
        Item(zuschlaege1, "tageszeitabhängige Zuschläge (1)", "TZ1", Extra::Clock, 8, 26);
        Item(zuschlaege1, "tageszeitabhängige Zuschläge (2)", "TZ2", Extra::Clock, 8, 84);
        Item(zuschlaege1, "tageszeitabhängige Zuschläge (3)", "TZ3", Extra::Clock, 8, 142);
        Item(zuschlaege1, "Zuschläge für Samstagsarbeit (1)", "ZSA1", Extra::Clock, 314, 26);
        Item(zuschlaege1, "Zuschläge für Samstagsarbeit (2)", "ZSA2", Extra::Clock, 314, 84);
        Item(zuschlaege1, "Zuschläge für Sonntagsarbeit", "ZSO", Extra::None, 314, 142);
        zuschlaege1.Add(Ctl::Check(" Samstagszuschläge mit Überlauf berechnen").Id(Next())
                            .Name("?SAMSTAGSZUSCHLAGUEBERLAUF")
                            .Tip("Arbeitszeiten über Samstag 24:00 Uhr hinaus werden mit dem Zuschlag für "
                                 "Samstagsarbeit vergütet")
                            .Use(Bind("SAMSTAGSZUSCHLAGUEBERLAUF", FieldKind::Byte)).At(320, 188, 260, 10));
        sheet.Add(std::move(zuschlaege1));

        ControlDesc zuschlaege2 = Tab("&Zuschläge (2)");
        Item(zuschlaege2, "Überstunden-Zuschläge (1)", "UEBZ1", Extra::HoursDay, 8, 26);
        Item(zuschlaege2, "Überstunden-Zuschläge (2)", "UEBZ2", Extra::HoursDay, 8, 84);
        Item(zuschlaege2, "sonstige Zuschläge (1)", "SOZ1", Extra::Clock, 8, 142);
        Item(zuschlaege2, "Wochenarbeitszeitabhängige Zuschläge (1)", "WAZ1", Extra::HoursWeek, 314, 26);
        Item(zuschlaege2, "Wochenarbeitszeitabhängige Zuschläge (2)", "WAZ2", Extra::HoursWeek, 314, 84);
        Item(zuschlaege2, "sonstige Zuschläge (2)", "SOZ2", Extra::Clock, 314, 142);
        sheet.Add(std::move(zuschlaege2));

        ControlDesc zulagen = Tab("Zu&lagen");
        Item(zulagen, "Zulage I", "LZ", Extra::None, 8, 26);
        Item(zulagen, "Zulage II", "SP", Extra::None, 8, 70);
        Item(zulagen, "Zulage III", "WS", Extra::None, 8, 114);
        Item(zulagen, "Zulage IV", "SZ1", Extra::None, 314, 26);
        Item(zulagen, "Zulage V", "SZ2", Extra::None, 314, 70);
        sheet.Add(std::move(zulagen));

        ControlDesc dienste = Tab("&Dienste");
        Item(dienste, "Bereitschaft Werktags", "BD", Extra::Creditable, 8, 26);
        Item(dienste, "Bereitschaft Wochenende", "BDWE", Extra::Creditable, 8, 84);
        Item(dienste, "Rufbereitschaft Werktags", "RB", Extra::Creditable, 314, 26);
        Item(dienste, "Rufbereitschaft Wochenende", "RBWE", Extra::Creditable, 314, 84);
        sheet.Add(std::move(dienste));
        d.Add(std::move(sheet));

        ok_ = Next();
        cancel_ = Next();
        import_ = Next();
        export_ = Next();
        d.Add(Ctl::Button("&OK").Id(ok_).Name("?OK").Default().At(494, 264, 56, 16));
        d.Add(Ctl::Button("Abbrechen").Id(cancel_).Name("?Abbrechen").At(556, 264, 56, 16));
        // Import writes the file under the form at once, which viewing must not do.
        d.Add(Ctl::Button("&Import").Id(import_).Name("?Import").Tip("Einstellungen aus Ökonomie-Datei laden")
                  .Disabled(view_).At(8, 264, 56, 16));
        d.Add(Ctl::Button("&Export").Id(export_).Name("?Export").Tip("Einstellungen in Ökonomie-Datei speichern")
                  .At(68, 264, 56, 16));
        CreateWindow(d);
        OpenWindow();
        SetOkControl(ok_);
        SetCancelControl(cancel_);
        // Viewing can still export, but it can never accept an edit.
        if (view_) ControlDisable(ok_);
        // Applies the form rules to the record before the first display.
        Refresh();
        return level;
    }

    int OnAccepted() override {
        const int control = EventAccepted();
        if (control == lohnrechner_) {
            // Pending screen text goes into TMPKOST first, so the calculator starts from the wage
            // as typed. A cancelled calculator then writes that same value back.
            ControlUpdate();
            double lohn = TMPKOST.GetReal("STUNDENLOHN");
            Lohnrechner(lohn);
            TMPKOST.SetReal("STUNDENLOHN", lohn);
            Refresh();
            return LEVEL_BENIGN;
        }
        if (control == import_) {
            Import();
            return LEVEL_BENIGN;
        }
        if (control == export_) {
            Export();
            return LEVEL_BENIGN;
        }
        // Any other accepted entry reapplies the rules and the enabling at once. OK and Cancel
        // leave that to completion.
        if (control != ok_ && control != cancel_ && !AcceptAllRunning()) Refresh();
        return FwWindow::OnAccepted();
    }

    int OnAlertKey() override {
        // A clock entry typed as "24:xx" means that time after midnight.
        const int focus = ControlFocus();
        if (clocks_.count(focus)) {
            const std::string text = PropertyGet(focus, Prop::ScreenText).Str();
            if (text.rfind("24", 0) == 0) {
                PropertySet(focus, Prop::ScreenText, "00" + text.substr(2));
                // Stores the rewritten text in the bound field before the base class handles the
                // key.
                ControlUpdate(focus);
            }
        }
        return FwWindow::OnAlertKey();
    }

    int OnCompleted() override {
        if (view_) {
            // Answering cancelled makes CKosten::Edit read nothing back.
            Response = RESPONSE_CANCELLED;
            return LEVEL_FATAL;
        }
        const KostenCheckResult check = CheckKosten(TMPKOST);
        if (!check.text.empty()) {
            MessageRequest m;
            m.text = check.text;
            m.caption = "Eingaben überprüfen";
            m.icon = MessageIcon::Exclamation;
            m.buttonBits = BUTTON_OK;
            MessageShow(m);
            // Shows the field's tab and entry; returning LEVEL_BENIGN keeps the window open for
            // correction.
            Select(check.field);
            return LEVEL_BENIGN;
        }
        // The bands are tidied only after the check passes, just before the record is written.
        KostenFinishRanges(TMPKOST);
        if (const int err = WriteBack()) {
            ShowFileProblem(true, Access::TMPKOST ? Access::TMPKOST->GetName() : std::string(), err, kKind);
            // On failure the window stays open and the form is redrawn from the buffer.
            Refresh(true);
            return LEVEL_BENIGN;
        }
        return FwWindow::OnCompleted();
    }

    void Refresh(bool force = false) override {
        if (DeferRefresh(force)) return;
        KostenRefreshRules(TMPKOST);
        // rates_ holds the percentage and amount entries of every item that has a rate.
        for (const auto& [prefix, ids] : rates_) {
            ControlSetEnabled(ids.first, KostenProzentEnabled(TMPKOST, prefix));
            ControlSetEnabled(ids.second, KostenBetragEnabled(TMPKOST, prefix));
        }
        FwWindow::Refresh(force);
    }

    int OnWindowEvent() override {
        if (IsPassiveEventCode(EventCurrent())) Refresh();
        return FwWindow::OnWindowEvent();
    }

private:
    // Ids start at 1 and follow build order.
    int Next() { return ++next_; }

    ControlDesc Tab(const std::string& text) {
        tab_ = Next();
        return Ctl::Tab(text).Id(tab_);
    }

    // An entry bound to a field; the first entry of a field is the one a failed check selects.
    ControlDesc Field(const std::string& field, FieldKind kind, const std::string& picture, const std::string& name) {
        const int id = Next();
        // The first entry wins. Saturday (2)'s begin entry is bound to ZSA1BIS, but it is built
        // after Saturday (1)'s end entry, so a failed check still selects Saturday (1)'s end.
        if (!entries_.count(field)) entries_[field] = {id, tab_};
        return Ctl::Entry(picture).Id(id).Name(name).Use(Bind(field, kind));
    }

    void Item(ControlDesc& tab, const std::string& caption, const std::string& p, Extra extra, int x, int y) {
        // Items with an extra row (clock, hours or creditable share) need the taller group.
        const int h = extra == Extra::None ? 40 : 54;
        ControlDesc g = Ctl::Group(caption).Id(Next()).At(x, y, 300, h);
        g.Add(Ctl::Prompt("&Bezeichnung:").Id(Next()).At(x + 6, y + 12, 56, 10));
        g.Add(Field(F(p, "BEZEICHNUNG"), FieldKind::String, "@s40", "?" + F(p, "BEZEICHNUNG"))
                  .Tip("frei vergebbare Bezeichnung").At(x + 64, y + 12, 200, 10));
        int row = y + 26;
        if (extra == Extra::Creditable) {
            g.Add(Ctl::Prompt("anrechenbar:").Id(Next()).At(x + 6, row, 56, 10));
            g.Add(Field(F(p, "ANRECHENBAREAZ"), FieldKind::Real, kPercent, "?" + F(p, "ANRECHENBAREAZ"))
                      .Tip("Anteil der anrechenbaren Arbeitszeit als prozentualer Anteil von der Bereitschaftszeit")
                      .At(x + 64, row, 36, 10));
            row += 14;
        }
        g.Add(Ctl::Prompt(extra == Extra::Creditable ? "Lohn:" : "in Höhe von:").Id(Next()).At(x + 6, row, 52, 10));
        g.Add(Ctl::Prompt("&Prozent:").Id(Next()).At(x + 60, row, 36, 10));
        ControlDesc prozent = Field(F(p, "PROZENT"), FieldKind::Real, kPercent, "?" + F(p, "PROZENT"))
                                  .Tip("Angabe als prozentualer Wert vom Durchschnittsstundenlohn")
                                  .At(x + 98, row, 36, 10);
        // The id is read before the move empties prozent.
        const int prozentId = prozent.id;
        g.Add(std::move(prozent));
        g.Add(Ctl::Prompt("&Betrag").Id(Next()).At(x + 142, row, 30, 10));
        g.Add(Ctl::String("/Std:").Id(Next()).At(x + 174, row, 22, 10));
        ControlDesc betrag = Field(F(p, "BETRAG"), FieldKind::Real, kAmount, "?" + F(p, "BETRAG"))
                                 .Tip("Angabe als fester Betrag unabhängig vom Durchschnittsstundenlohn")
                                 .At(x + 198, row, 56, 10);
        // Keyed by the item prefix; Refresh uses it to enable percentage and amount.
        rates_[p] = {prozentId, betrag.id};
        g.Add(std::move(betrag));
        row += 14;

        if (extra == Extra::Clock) {
            // Saturday (2) begins where (1) ends: its begin shows and edits the end of (1).
            const std::string von = p == "ZSA2" ? "ZSA1BIS" : F(p, "VON");
            g.Add(Ctl::Prompt("für Arbeitszeit").Id(Next()).At(x + 6, row, 62, 10));
            g.Add(Ctl::Prompt("von:").Id(Next()).At(x + 70, row, 18, 10));
            ControlDesc a = Field(von, FieldKind::Long, kClock, "?" + F(p, "VON"))
                                .Tip("Uhrzeit, ab der dieser Zuschlag ausgezahlt wird").At(x + 90, row, 36, 10);
            // Clock entries are tracked so that OnAlertKey can rewrite "24:xx" in them only.
            clocks_.insert(a.id);
            g.Add(std::move(a));
            g.Add(Ctl::Prompt("bis:").Id(Next()).At(x + 134, row, 18, 10));
            ControlDesc b = Field(F(p, "BIS"), FieldKind::Long, kClock, "?" + F(p, "BIS"))
                                .Tip("Uhrzeit, bis der dieser Zuschlag ausgezahlt wird").At(x + 154, row, 36, 10);
            clocks_.insert(b.id);
            g.Add(std::move(b));
        } else if (extra == Extra::HoursDay || extra == Extra::HoursWeek) {
            const std::string unit = extra == Extra::HoursDay ? "Arbeitsstunden/Tag" : "Arbeitsstunden/Woche";
            // Band (2) begins where (1) ends: its begin shows and edits the end of (1).
            const std::string von = p.back() == '2' ? F(p.substr(0, p.size() - 1), "1BIS") : F(p, "VON");
            g.Add(Ctl::Prompt("für Arbeitszeit").Id(Next()).At(x + 6, row, 62, 10));
            g.Add(Ctl::Prompt("von (Stunden):").Id(Next()).At(x + 70, row, 60, 10));
            g.Add(Field(von, FieldKind::Real, kHours, "?" + F(p, "VON"))
                      .Tip(unit + ", ab der dieser Zuschlag ausgezahlt wird").At(x + 132, row, 36, 10));
            g.Add(Ctl::Prompt("bis (Stunden):").Id(Next()).At(x + 176, row, 60, 10));
            g.Add(Field(F(p, "BIS"), FieldKind::Real, kHours, "?" + F(p, "BIS"))
                      .Tip(unit + ", bis der dieser Zuschlag ausgezahlt wird").At(x + 238, row, 36, 10));
        }
        tab.Add(std::move(g));
    }

    void Select(const std::string& field) {
        const auto it = entries_.find(field);
        if (it == entries_.end()) return;
        // The tab comes first so the entry is visible when it is selected.
        ControlSelect(it->second.second);   // its tab first
        ControlSelect(it->second.first);
    }

    // The form's record over the current record of the file TMPKOST has open (the file holds
    // that one record), or as its first record when it holds none.
    static int WriteBack() {
        // FileSet and FileNext load the file's record into the buffer, so the edited values are
        // kept aside.
        const RecordBuffer edited = TMPKOST;
        int err = FileSet(TMPKOST);
        if (err == ERR_NONE) {
            // Reading the file's one record positions it for FilePut. The buffer is then restored
            // so the edited values are what gets written.
            const int read = FileNext(TMPKOST);
            TMPKOST.CopyFrom(edited);
            if (read == ERR_NONE)
                err = FilePut(TMPKOST);
            else if (read == ERR_NO_RECORD)
                err = FileAdd(TMPKOST);
            else
                err = read;
        }
        // The buffer holds the form's values again on every path, including a failed write.
        TMPKOST.CopyFrom(edited);
        return err;
    }

    void Import() {
        MessageRequest q;
        q.caption = "Datei importieren?";
        q.text = "Beim Import einer Ökonomie-Datei werden die aktuellen Kosteneinstellungen überschrieben.||"
                 "Datei dennoch importieren?";
        q.icon = MessageIcon::Asterisk;
        q.buttonBits = BUTTON_YES | BUTTON_NO;
        // No is the default, so Enter does not overwrite the settings.
        q.defaultButton = BUTTON_NO;
        if (MessageShow(q) != BUTTON_YES) return;
        // The carrier must hold the form as shown, so pending screen text goes into the buffer
        // first.
        ControlUpdate();
        std::string name;
        if (!FileDialog("Ökonomie-Importdatei öffnen", name, kFilter, FILE_LONG_NAMES)) return;
        // An empty file must leave the form as it is, not blank it.
        own_.KOSTEN.CopyFrom(TMPKOST);
        // ImportEco changes own_.KOSTEN only when the read succeeds.
        if (own_.ImportEco(name) != CKosten::RESULT_DONE) return;   // it has told the user
        FwFileManager* tmp = Access::TMPKOST;
        // Writing to the TMPKOST file goes through the TMPKOST buffer, so the form's record is
        // kept for a failed write.
        const RecordBuffer before = TMPKOST;
        if (!tmp || own_.WriteToFile(*tmp) != CKosten::RESULT_DONE) {
            TMPKOST.CopyFrom(before);
            const int code = ErrorCode();
            // When no error code is left to report, a general file-system error is shown instead.
            ShowFileProblem(true, tmp ? tmp->GetName() : std::string(), code != ERR_NONE ? code : ERR_FILE_SYSTEM, kKind);
        } else {
            // After a successful write, the form shows the imported settings.
            TMPKOST.CopyFrom(own_.KOSTEN);
        }
        Refresh(true);
    }

    void Export() {
        ControlUpdate();
        // Export writes the carrier, so it must hold the form as shown, including pending screen
        // text.
        own_.KOSTEN.CopyFrom(TMPKOST);
        std::string name;
        if (!FileDialog("Ökonomie-Exportdatei speichern", name, kFilter, FILE_SAVE | FILE_LONG_NAMES)) return;
        own_.ExportEco(name);   // it tells the user when it fails
    }

    const bool view_;
    CKosten own_;   // the carrier for import and export, never part of a worksheet
    int next_ = 0, tab_ = 0;
    int ok_ = 0, cancel_ = 0, import_ = 0, export_ = 0, lohnrechner_ = 0;
    std::map<std::string, std::pair<int, int>> entries_;   // field -> entry, its tab
    std::map<std::string, std::pair<int, int>> rates_;     // item -> percentage, amount entry
    std::set<int> clocks_;                                 // the clock entries
};

// ---- wage calculator ---------------------------------------------------------------------------

class LohnrechnerWindow : public FwWindow {
public:
    // lohn_ refers to the caller's wage and is overwritten on each Refresh. Lohnrechner restores
    // it when the calculator is cancelled.
    explicit LohnrechnerWindow(double& lohn) : FwWindow("Lohnrechner"), lohn_(lohn) {}

    int Setup() override {
        const int level = FwWindow::Setup();
        WindowDesc d;
        d.name = "Lohnrechner";
        d.title = "Lohnrechner";
        d.icon = "calculator.ico";
        d.fontName = "Tahoma";
        d.w = 224;
        d.h = 98;
        // Each line uses three ids: prompt id, entry id + 1 and the hours label id + 2. The second
        // line's entry is therefore 4, the value of kMonat, and the buttons at 20 and 21 stay
        // clear of all of them.
        auto line = [&d](int id, const std::string& prompt, UseVar use, const std::string& name, int y, bool hours) {
            d.Add(Ctl::Prompt(prompt).Id(id).At(8, y, 100, 10));
            d.Add(Ctl::Entry(kAmount).Id(id + 1).Name(name).Use(std::move(use)).At(110, y, 56, 10));
            if (hours) d.Add(Ctl::String("Stunden").Id(id + 2).At(170, y, 40, 10));
        };
        line(1, "monatl. Grundvergütung:", UseVar(brutto_), "?Brutto", 8, false);
        line(3, "monatl. Arbeitszeit:", UseVar(monat_), "?Monat", 22, true);
        line(6, "Wochenarbeitszeit:", UseVar(woche_), "?Woche", 36, true);
        // Shown only; the wage is computed, never taken from the screen's rounded text.
        line(9, "durchschn. Stundenlohn:",
             UseVar([this] { return PropValue(RealText(lohn_)); }, [](const PropValue&) {}, true), "?Stundenlohn",
             54, false);
        // Marks the wage entry, the last control added, as read-only.
        d.controls.back().readOnly = true;
        d.Add(Ctl::Button("Übernehmen").Id(kOk).Name("?Uebernehmen").Default().At(104, 76, 56, 16));
        d.Add(Ctl::Button("Abbrechen").Id(kOk + 1).Name("?Abbrechen").At(164, 76, 56, 16));
        CreateWindow(d);
        OpenWindow();
        SetOkControl(kOk);
        SetCancelControl(kOk + 1);
        Refresh();
        return level;
    }

    int OnAccepted() override {
        // Weekly hours are the master value: an accepted monthly value sets the week, and Refresh
        // then recomputes the month from it. Example: 160 monthly gives 40 weekly and 160 again;
        // 162 becomes 40.5 weekly and 162 again.
        if (EventAccepted() == kMonat) woche_ = monat_ / 4;
        if (!AcceptAllRunning()) Refresh();
        return FwWindow::OnAccepted();
    }

    void Refresh(bool force = false) override {
        if (DeferRefresh(force)) return;
        monat_ = woche_ * 4;
        // Example: a monthly pay of 3120 over 156 hours gives a wage of 20.
        lohn_ = LohnrechnerStundenlohn(brutto_, monat_);
        FwWindow::Refresh(force);
    }

    int OnWindowEvent() override {
        if (IsPassiveEventCode(EventCurrent())) Refresh();
        return FwWindow::OnWindowEvent();
    }

private:
    static constexpr int kMonat = 4;
    static constexpr int kOk = 20;
    double& lohn_;
    double brutto_ = 0, monat_ = 0, woche_ = 0;
};

} // namespace

int UpdateKosten() {
    KostenWindow w;
    int response = w.RunWindow();
    // Every answer other than completed, such as closing the window, is reported as cancelled.
    if (response != RESPONSE_COMPLETED) response = RESPONSE_CANCELLED;
    LastResponse = static_cast<uint8_t>(response);
    return response;
}

int Lohnrechner(double& stundenlohn) {
    const double saved = stundenlohn;
    LohnrechnerWindow w(stundenlohn);
    int response = w.RunWindow();
    if (response != RESPONSE_COMPLETED) {
        response = RESPONSE_CANCELLED;
        // Refresh has written into the caller's variable, so the saved wage is put back.
        stundenlohn = saved;
    }
    LastResponse = static_cast<uint8_t>(response);
    return response;
}

std::function<int()> KostenFrameWindow() {
    return [] { return UpdateKosten(); };
}

void InstallKostenDialog() {
    CKosten::SetUpdateProcedure([](int request) {
        // The request goes through PendingRequest because the form reads it when it is
        // constructed; 6 opens it for viewing.
        PendingRequest = static_cast<uint8_t>(request);
        return UpdateKosten();
    });
}
