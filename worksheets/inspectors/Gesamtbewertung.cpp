/*
 * Builds and shows the overall rating of a worksheet's working-time plan. ShowGesamtbewertung
 * makes its own evaluation and checker, runs the check, and hands both with the key figures to
 * Gesamtbewertung, which runs a GesamtbewertungWindow on them. At the window's first refresh, Fill
 * writes the period, free Sundays, weekly working time and quality value into the controls, and
 * GesamtbewertungZeilen builds the row queue. RowsSource lets the list read that queue by
 * reference. The window keeps only references to the evaluation, checker and figures, so they must
 * outlive it.
 */
#include "worksheets/inspectors/Gesamtbewertung.h"

#include "assessment/evaluation/AZPBewertung.h"
#include "assessment/definitions/Definitionspool.h"
#include "assessment/evaluation/KriterienChecker.h"
#include "assessment/evaluation/Kriterium.h"
#include "core/project/Projektmanager.h"
#include "platform/fw/FwWindow.h"
#include "platform/ui/Events.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Decimal.h"
#include "platform/values/Picture.h"
#include "plans/AZPData.h"
#include "plans/AZPInfo.h"
#include "worksheets/editors/AZPEditor.h"
#include "worksheets/Arbeitsblatt.h"
#include "worksheets/inspectors/Inspektoren.h"

#include <memory>
#include <sstream>
#include <string>

namespace {
constexpr int32_t kWeiss = 0xFFFFFF;
constexpr int32_t kGrau = 0xC0C0C0;
constexpr int32_t kSchwarz = 0;
// The rating's criteria, in the order of its rows.
constexpr const char* kReihenfolge = "7|8|9|10|2|5|11|12|13|14|15|16|17|3|4|-1";

// Drops trailing blanks only, so group names that differ just in padding compare equal; an empty
// or all-blank string gives an empty string.
std::string Clip(const std::string& s)
{
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Both columns of a row share one colour pair: the criterion and violation columns, selected or
// not, all get fg as foreground and bg as background.
GesamtbewertungZeile Row(const std::string& text, int32_t fg, int32_t bg, int32_t number)
{
    GesamtbewertungZeile r;
    r.KRITERIUM = text;
    r.KR_FG = r.KR_SELFG = r.VS_FG = r.VS_SELFG = fg;
    r.KR_BG = r.KR_SELBG = r.VS_BG = r.VS_SELBG = bg;
    r.NR = number;
    return r;
}
} // namespace

void GesamtbewertungZeilen(Queue<GesamtbewertungZeile>& rows, const CKriterienChecker& checker,
                           const CAZPBewertung& evaluation)
{
    // The queue is rebuilt from scratch, so a second call does not append another copy of the
    // rows.
    QueueFree(rows);
    std::string group;
    bool first = true;
    std::istringstream tokens(kReihenfolge);
    // Each token of the order string is parsed with std::stol and looked up in the checker. The
    // first token without a criterion ends the list, so tokens after it add no rows.
    for (std::string token; std::getline(tokens, token, '|');) {
        const CKriterium* k = checker.FindKriterium(std::stol(token));
        if (!k)
            break;
        std::string name, groupName;
        k->GetNames(&name, &groupName);
        // A change of the trimmed group name opens a group. From the second group on, a blank
        // spacer row comes first, then a header with the untrimmed name and number 0. A group's
        // criteria must stand next to each other in the order, or the group gets a second header.
        if (Clip(groupName) != group) {
            if (!first)
                QueueAdd(rows, Row({}, kWeiss, kWeiss, 0));
            QueueAdd(rows, Row(groupName, kWeiss, kGrau, 0));
            group = Clip(groupName);
        }
        first = false;
        // A switched-off criterion keeps its row but gets the grey foreground; the row's NR links
        // it to the violation records counted below.
        QueueAdd(rows, Row(name, k->AKTIVIERT ? kSchwarz : kGrau, kWeiss, int32_t(k->NUMMER)));
    }

    // A run counts at its first cell only; a record of amount 0 reports a rule that holds.
    for (long i = 1; i <= evaluation.CellCount(); ++i) {
        const CVerstossliste* list = evaluation.GetVerstossliste(i);
        if (!list)
            continue;
        for (const VERSTOSSINFO& r : list->VERSTOESSE) {
            // Records without a criterion are skipped too, as are the later cells of a run.
            if (!r.KRITERIUM || r.WERT == 0 || (r.POSITION != POSITION_EINZELN && r.POSITION != POSITION_ANFANG))
                continue;
            // The record adds one to the first row with its criterion's number. A criterion
            // without a row is counted nowhere, and the NR != 0 test keeps header and spacer rows
            // out of the match.
            for (GesamtbewertungZeile& row : rows.Rows())
                if (row.NR != 0 && row.NR == r.KRITERIUM->NUMMER) {
                    ++row.VERSTOESSE;
                    break;
                }
        }
    }

    // Each header gets the total of the criteria below it, up to the next header.
    int32_t sum = 0;
    // Walking backwards, each criterion's count adds up until its header is reached; spacers have
    // empty text, so they fall into the else branch with 0. Example: header G1, A 3, B 1, spacer,
    // header G2, C 2. C gives sum 2, G2 takes 2 and resets, the spacer adds 0, B and A give 4, and
    // G1 takes 4.
    for (auto it = rows.Rows().rbegin(); it != rows.Rows().rend(); ++it) {
        if (!it->KRITERIUM.empty() && it->NR == 0) {
            it->VERSTOESSE = sum;
            sum = 0;
        } else {
            sum += it->VERSTOESSE;
        }
    }
}

// Only the first criterion-4 record of the list counts; its INFO is read as a value scaled by
// 1000.
std::optional<FreieSonntage> GesamtbewertungSonntage(const CVerstossliste* list, long cells, bool flex)
{
    if (!list)
        return std::nullopt;
    for (const VERSTOSSINFO& r : list->VERSTOESSE) {
        if (!r.KRITERIUM || r.KRITERIUM->NUMMER != 4)
            continue;
        FreieSonntage s;
        if (!flex) {
            // Non-flex: INFO/1000 free Sundays a year, e.g. INFO 26000 gives 26.
            s.WERT = FormatPicture(Decimal::FromRatio(r.INFO, 1000), "@N3");
            s.ZUSATZ = " im Jahr";
        } else {
            // The free Sundays of a period of n days, and the Sundays such a period has.
            const int64_t n = cells;
            // Flex: the yearly figure scaled to n of 365 days. INFO 26000 over n = 182 gives
            // 26000*182/365000 ≈ 12.964, and the text after it names 52*182/365 ≈ 25.929 Sundays
            // in such a period.
            s.WERT = FormatPicture(Decimal::FromRatio(int64_t(r.INFO) * n, 1000 * 365), "@N3");
            s.ZUSATZ = " von " + FormatPicture(Decimal::FromRatio(52 * n, 365), "@N3");
        }
        return s;
    }
    return std::nullopt;
}

// ---- the window ---------------------------------------------------------------------------------

namespace {

// Ids start at 1 and are consecutive; Fill passes GB_FLEX with GB_BIS and GB_SONNTAGE with
// GB_SONNTAGE_ZUSATZ as pairs of first and last id.
enum {
    GB_HEAD_VS = 1, GB_HEAD_KR, GB_LIST, GB_BOX1, GB_BOX2, GB_GROUP, GB_SONNTAGE, GB_SONNTAGE_PROMPT,
    GB_SONNTAGE_WERT, GB_SONNTAGE_ZUSATZ, GB_WAZ_PROMPT, GB_WAZ, GB_QUALITAET_PROMPT, GB_QUALITAET, GB_STUNDEN,
    GB_FLEX, GB_FLEX_PROMPT, GB_VON, GB_STRICH, GB_BIS, GB_BOX3, GB_PANEL, GB_SCHLIESSEN,
};

class RowsSource : public ListSource {
public:
    explicit RowsSource(const Queue<GesamtbewertungZeile>& rows) : ROWS(rows) {}
    int64_t RowCount() override { return int64_t(QueueRecords(ROWS)); }
    std::string Field(int64_t row, int field) override
    {
        const GesamtbewertungZeile* r = QueueGet(ROWS, size_t(row));
        if (!r)
            return {};
        // Field 1 is the text, and fields 2 to 10 map to values[field-1]: e.g. field 2 is the
        // criterion column's foreground, field 6 the violation count, and field 10 the violation
        // column's selected background. Other fields give an empty string.
        const int32_t values[] = {0, r->KR_FG, r->KR_BG, r->KR_SELFG, r->KR_SELBG, r->VERSTOESSE,
                                  r->VS_FG, r->VS_BG, r->VS_SELFG, r->VS_SELBG};
        if (field == 1)
            return r->KRITERIUM;
        return field >= 2 && field <= 10 ? std::to_string(values[field - 1]) : std::string();
    }

private:
    const Queue<GesamtbewertungZeile>& ROWS;
};

class GesamtbewertungWindow : public FwWindow {
public:
    GesamtbewertungWindow(const CAZPBewertung& evaluation, const CKriterienChecker& checker, const CAZPInfo& figures,
                          int32_t from, int32_t to)
        : FwWindow("Gesamtbewertung"), EVALUATION(evaluation), CHECKER(checker), FIGURES(figures), FROM(from), TO(to)
    {
    }

    int Setup() override
    {
        const int level = FwWindow::Setup();
        if (level != LEVEL_BENIGN)
            return level;
        // The name column is wider than the 192 units once laid out: those cut the longest
        // criterion names; the list, its count heading and the figures beside it move along.
        constexpr int kNames = 222, w = 372 + kNames - 192, h = 206;
        WindowDesc d;
        d.name = "Gesamtbewertung";
        d.title = "Gesamtbewertung AZP";
        d.icon = "info.ico";
        d.fontName = "Tahoma";
        d.w = w;
        d.h = h;
        // With kNames 222, w = 372+30 = 402 and right = 250+30 = 280, so the figures' outer group
        // starts at x 278 with width 118.
        const int right = 250 + kNames - 192;
        d.Add(Ctl::Prompt("Verstösse").Id(GB_HEAD_VS).At(kNames + 6, 4, 38, 10));
        d.Add(Ctl::Prompt("Kriterium").Id(GB_HEAD_KR).At(8, 4, 100, 10));
        d.Add(Ctl::List(std::to_string(kNames) + "L(1)M*@s100@36R(6)*@n6@").Id(GB_LIST).Name("?Kriterien").Lines(10)
                  .At(6, 15, kNames + 46, 150));
        d.Add(Ctl::Box().Id(GB_BOX1).At(0, 0, 0, 0));
        d.Add(Ctl::Box().Id(GB_BOX2).At(0, 0, 0, 0));
        d.Add(Ctl::Group().Id(GB_GROUP).At(right - 2, 10, w - right - 4, 156));
        d.Add(Ctl::Group().Id(GB_SONNTAGE).At(right + 2, 16, w - right - 12, 30));
        d.Add(Ctl::Prompt("freie Sonntage:").Id(GB_SONNTAGE_PROMPT).At(right + 6, 21, 90, 10));
        d.Add(Ctl::String("52").Id(GB_SONNTAGE_WERT).Name("?Sonntage").At(right + 6, 32, 24, 10));
        d.Add(Ctl::String("im Jahr").Id(GB_SONNTAGE_ZUSATZ).Name("?SonntageZusatz").At(right + 32, 32, 70, 10));
        d.Add(Ctl::Prompt("øWochenarbeitszeit:").Id(GB_WAZ_PROMPT).At(right + 6, 54, 100, 10));
        d.Add(Ctl::String("").Id(GB_WAZ).Name("?WAZ").At(right + 6, 65, 40, 10));
        d.Add(Ctl::Prompt("Gesamt-Plangütewert:").Id(GB_QUALITAET_PROMPT).At(right + 6, 82, 100, 10));
        d.Add(Ctl::String("1,234").Id(GB_QUALITAET).Name("?Guetewert").At(right + 6, 93, 60, 10));
        d.Add(Ctl::Prompt("Stunden").Id(GB_STUNDEN).At(right + 50, 65, 50, 10));
        d.Add(Ctl::Group().Id(GB_FLEX).At(right + 2, 112, w - right - 12, 32));
        d.Add(Ctl::Prompt("Bewertungszeitraum:").Id(GB_FLEX_PROMPT).At(right + 6, 117, 100, 10));
        d.Add(Ctl::String("").Id(GB_VON).Name("?Von").At(right + 6, 129, 46, 10));
        d.Add(Ctl::Prompt("-").Id(GB_STRICH).At(right + 54, 129, 6, 10));
        d.Add(Ctl::String("").Id(GB_BIS).Name("?Bis").At(right + 62, 129, 46, 10));
        d.Add(Ctl::Box().Id(GB_BOX3).At(0, 0, 0, 0));
        d.Add(Ctl::Panel().Id(GB_PANEL).At(0, h - 32, w, 32));
        d.Add(Ctl::Button("Schließen").Id(GB_SCHLIESSEN).Name("?Schliessen").Default().At(w - 70, h - 24, 62, 16));
        CreateWindow(d);
        OpenWindow();
        RegisterHotKeys();
        // The source is attached after opening and reads ROWS by reference; Fill fills the queue
        // later, at the first refresh.
        ListSetSource(GB_LIST, std::make_shared<RowsSource>(ROWS));
        return LEVEL_BENIGN;
    }

    void AfterOpen() override { Refresh(true); }

    int OnEvent() override
    {
        // The rating is made from copies: a search in another worksheet changes nothing of it, so
        // the window answers meanwhile (its own worksheet cannot search while it is open).
        if (EventCurrent() == EVENT_RESUME) {
            Refresh(true);
            return LEVEL_BENIGN;
        }
        if (EventCurrent() == EventRefresh) {
            Refresh(true);
            const int level = FwWindow::OnEvent();
            Refresh(true);
            return level;
        }
        return FwWindow::OnEvent();
    }

    int OnAccepted() override
    {
        // Return in the list (where the focus stands when the window opens) closes the window as
        // the default button does: the list itself offers nothing to choose.
        if (EventAccepted() == GB_SCHLIESSEN || EventAccepted() == GB_LIST) {
            EventPost(EVENT_CLOSE_WINDOW);
            return LEVEL_BENIGN;
        }
        return FwWindow::OnAccepted();
    }

    void Refresh(bool force = false) override
    {
        if (DeferRefresh(force))
            return;
        // An empty queue means Fill has not run yet; once rows exist, later refreshes only redraw
        // the snapshot.
        if (QueueRecords(ROWS) == 0)
            Fill();
        FwWindow::Refresh(force);
    }

    int Teardown() override
    {
        const int level = FwWindow::Teardown();
        QueueFree(ROWS);
        return level;
    }

private:
    // The snapshot, at the first refresh only.
    void Fill()
    {
        // The period counts only when both dates are set. With either at 0, the period controls
        // stay hidden and the Sundays are shown per year.
        const bool flex = FROM != 0 && TO != 0;
        flex ? ControlUnhide(GB_FLEX, GB_BIS) : ControlHide(GB_FLEX, GB_BIS);
        if (flex) {
            PropertySet(GB_VON, Prop::Text, FormatPicture(static_cast<long long>(FROM), "@D17"));
            PropertySet(GB_BIS, Prop::Text, FormatPicture(static_cast<long long>(TO), "@D17"));
        }
        // The free Sundays come from cell 1's list. Without a criterion-4 record, the Sundays
        // block is disabled and keeps its initial text.
        if (const auto sundays = GesamtbewertungSonntage(EVALUATION.GetVerstossliste(1), EVALUATION.CellCount(), flex)) {
            ControlEnable(GB_SONNTAGE, GB_SONNTAGE_ZUSATZ);
            PropertySet(GB_SONNTAGE_WERT, Prop::Text, sundays->WERT);
            PropertySet(GB_SONNTAGE_ZUSATZ, Prop::Text, sundays->ZUSATZ);
        } else {
            ControlDisable(GB_SONNTAGE, GB_SONNTAGE_ZUSATZ);
        }
        PropertySet(GB_WAZ, Prop::Text, FormatPicture(FIGURES.WAZ, "@N8.`2B"));
        PropertySet(GB_QUALITAET, Prop::Text, FormatPicture(CAZPBewertung::Shown(EVALUATION.ComputeQuality()), "@N7.`4"));
        PropertySet(GB_LIST, Prop::LineHeight, 10);
        // The rows come last: once ROWS is non-empty, Refresh no longer calls Fill.
        GesamtbewertungZeilen(ROWS, CHECKER, EVALUATION);
    }

    const CAZPBewertung& EVALUATION;
    const CKriterienChecker& CHECKER;
    const CAZPInfo& FIGURES;
    int32_t FROM, TO;
    Queue<GesamtbewertungZeile> ROWS;
};

} // namespace

void Gesamtbewertung(const CAZPBewertung& evaluation, const CKriterienChecker& checker, const CAZPInfo& figures,
                     int32_t dateFrom, int32_t dateTo)
{
    // The window holds references to the three objects for as long as it lives, which is until
    // this function returns.
    GesamtbewertungWindow w(evaluation, checker, figures, dateFrom, dateTo);
    w.RunWindow();
}

void ShowGesamtbewertung(CArbeitsblatt& sheet)
{
    // The criteria's group names come from the evaluation inspector's groups.
    InspektorenOf(sheet);
    CAZPInfo figures;
    CAZPBewertung evaluation;
    CKriterienChecker checker;
    // The checker gets its own criteria from the worksheet's definitions pool. Their order here
    // does not matter, because kReihenfolge fixes the rows' order.
    for (long n : {7L, 8L, 3L, 4L, 10L, 9L, 2L, 5L, 17L, 11L, 12L, 13L, 14L, 15L, 16L, 22L})
        checker.Add(sheet.GetDefinitionspool().GetKriterium(n));
    // A plan without groups is neither evaluated nor checked, so the window shows an empty
    // evaluation and default figures. Evaluate has to come before CheckPlan, which checks what the
    // evaluation holds.
    if (sheet.GetAZP().CountGroups() > 0) {
        evaluation.Evaluate(sheet.GetAZP());
        checker.CheckPlan(evaluation, 0);
        sheet.ComputeAZPInfo(figures);
    }
    // A flex worksheet's rating names the period its plan grid shows.
    int32_t from = 0, to = 0;
    // Without an editor the dates stay 0, and the flex worksheet's rating is shown per year like
    // any other.
    if (sheet.GetTyp() == ARBEITSBLATT_FLEX)
        if (const CAZPEditor* editor = sheet.GetAZPEditor())
            editor->GetPeriod(from, to);
    // The rows name the criteria of this checker - never a checker another worksheet published.
    Gesamtbewertung(evaluation, checker, figures, from, to);
}
