/*
 * Prints the working-time plan using the CAZPGrid's own cell texts. BuildAZPReport puts a header
 * and a footer on the report. For each week it adds a bold day-header band, then one framed band
 * per grid row, with column positions from ColumnsFor scaled to the page width. PrintAZPReport
 * shows a notice and stops on a plan without rows; otherwise it prints, and if printing fails it
 * offers a save dialog and prints the same Report to a PDF file. PrintAZPReportToPdf goes straight
 * to a given file. Messages go through MessageOk, which returns the button chosen.
 */
#include "worksheets/exchange/AZPReport.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageShow.h"
#include "platform/values/Date.h"
#include "platform/values/Picture.h"
#include "plans/AZPData.h"
#include "worksheets/editors/AZPGrid.h"

#include <algorithm>
#include <vector>

namespace {

// Heights of a row band and of the day-header band. A row that would take the used height past
// BodyHeight starts a new page.
constexpr double kLineHeight = 12;
constexpr double kHeadHeight = 14;
// Column widths in the list's units: the label, seven days, WAZ and difference.
constexpr double kLabelUnits = 45, kDayUnits = 30, kFigureUnits = 30;
// Day headers from Monday to Sunday. BuildAZPReport appends the week number to each unless the
// grid is a flex one.
const char* const kDays[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// Left edge and width of each printed column, in page units, in the same order as the texts passed
// to Line.
struct Columns {
    std::vector<double> x, w;
};

// Splits the page width in proportion to the unit widths. For example, a width of 540 without
// figures is 255 units, so the scale is about 2.12: the label is 95.3 wide and each day 63.5. With
// figures it is 315 units: the label is 77.1 wide and the days and both figures 51.4 each.
Columns ColumnsFor(double width, bool figures)
{
    const int days = 7 + (figures ? 2 : 0);
    const double units = kLabelUnits + 7 * kDayUnits + (figures ? 2 * kFigureUnits : 0);
    const double scale = width / units;
    Columns c;
    double x = 0;
    for (int i = 0; i <= days; ++i) {
        const double w = (i == 0 ? kLabelUnits : i <= 7 ? kDayUnits : kFigureUnits) * scale;
        c.x.push_back(x);
        c.w.push_back(w);
        x += w;
    }
    return c;
}

// One band with a framed, centred cell per text. Texts beyond the number of columns are dropped,
// and fewer texts leave the last columns without a cell.
ReportBand Line(const Columns& c, const std::vector<std::string>& texts, double height, bool bold, int fontSize)
{
    ReportBand band;
    band.height = height;
    for (size_t i = 0; i < texts.size() && i < c.x.size(); ++i) {
        ReportText t;
        t.x = c.x[i];
        t.w = c.w[i];
        t.h = height;
        t.text = texts[i];
        t.align = 'C';
        t.bold = bold;
        t.frame = true;
        t.fontSize = fontSize;
        band.texts.push_back(std::move(t));
    }
    return band;
}

// A text at a fixed position for the header and footer. Unlike Line, it does not set the frame.
ReportText Text(double x, double y, double w, double h, const std::string& text, char align = 'L', int size = 0,
                bool bold = false)
{
    ReportText t;
    t.x = x;
    t.y = y;
    t.w = w;
    t.h = h;
    t.text = text;
    t.align = align;
    t.fontSize = size;
    t.bold = bold;
    return t;
}

// With button texts, the first button is the default. PrintAZPReport compares the result with 1 to
// see whether that first button was chosen.
int MessageOk(const std::string& caption, const std::string& text, const std::string& buttons = {},
              MessageIcon icon = MessageIcon::Exclamation)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttonTexts = buttons;
    request.defaultButton = buttons.empty() ? 0 : 1;
    return MessageShow(request);
}

} // namespace

Report BuildAZPReport(CAZPGrid& grid, const std::string& projectText, const std::string& sheetText,
                      const std::string& printedAt)
{
    Report report;
    report.title = "Varn 4 AZP";
    report.fontName = "Arial";
    const double width = report.pageWidth - 2 * report.margin;

    report.header.height = 40;
    report.header.texts.push_back(Text(0, 0, width - 80, 16, "Varn-4 Arbeitszeitplan", 'L', 12, true));
    report.header.texts.push_back(Text(width - 80, 0, 80, 14, "Seite <#p", 'R'));
    report.header.texts.push_back(Text(0, 18, width, 14, sheetText.substr(0, 80)));
    report.footer.height = 16;
    report.footer.texts.push_back(Text(0, 4, width / 3, 12, printedAt.substr(0, 40), 'L', 7));
    report.footer.texts.push_back(Text(width / 3, 4, width * 2 / 3, 12, projectText.substr(0, 80), 'R', 7));

    // A plan whose Bezugsrahmen is 0 still prints one week. Without a plan both weeks and rows are
    // 0, so the week loop never runs.
    const int weeks = grid.AZP ? std::max(1, int(grid.AZP->GetBezugsrahmen())) : 0;
    const int32_t rows = grid.AZP ? grid.RowCount() : 0;
    // The WAZ and difference columns are printed only while an evaluation is attached. Flex grids
    // print at font size 8, and their day headers carry no week number.
    const bool figures = grid.AZPBEWERTUNG != nullptr;
    const bool flex = grid.TYP == 2;
    const int fontSize = flex ? 8 : 0;
    const Columns columns = ColumnsFor(width, figures);

    for (int w = 1; w <= weeks && rows > 0; ++w) {
        std::vector<std::string> head{"Gruppe"};
        for (const char* day : kDays)
            head.push_back(flex ? std::string(day) : std::string(day) + "   " + std::to_string(w));
        if (figures) {
            head.push_back("WAZ");
            head.push_back("+/-");
        }
        const ReportBand headBand = Line(columns, head, kHeadHeight, true, fontSize);
        // EndPage is called before every week's header, so each week opens a page of its own.
        report.EndPage();
        report.Print(headBand);
        double used = headBand.height;
        // Weeks lie 10 list columns apart from column 2 on. Week 3's Monday is 2 + 2 * 10 = 22,
        // and its WAZ and difference columns are 29 and 30.
        const int32_t first = 2 + (w - 1) * 10;   // list column of the week's Monday
        for (int32_t r = 1; r <= rows; ++r) {
            // List column 1 holds the row's label.
            std::vector<std::string> texts{grid.ColumnText(r, 1)};
            for (int d = 0; d < 7; ++d)
                texts.push_back(grid.ColumnText(r, first + d));
            if (figures) {
                texts.push_back(grid.ColumnText(r, first + 7));
                texts.push_back(grid.ColumnText(r, first + 8));
            }
            // A week longer than a page goes on with its headers on the next one.
            if (used + kLineHeight > report.BodyHeight()) {
                report.EndPage();
                report.Print(headBand);
                used = headBand.height;
            }
            report.Print(Line(columns, texts, kLineHeight, false, fontSize));
            used += kLineHeight;
        }
    }
    return report;
}

namespace {
// Today's date and the current time for the footer, joined by a comma.
std::string PrintedAt()
{
    return FormatPicture(DateToday(), "@D17.") + ", " + FormatPicture(ClockNow(), "@T7");
}

// Shows the notice itself, so PrintAZPReport only has to return the reason.
bool NothingToPrint(CAZPGrid& grid)
{
    if (grid.AZP && grid.RowCount() > 0)
        return false;
    MessageOk("Nichts zu drucken", "Der Arbeitszeitplan enthält keine Schichtgruppen. Es wurde nichts gedruckt.");
    return true;
}
} // namespace

// Has no row check and shows no message, so an empty plan is written as a report without week
// pages.
std::string PrintAZPReportToPdf(CAZPGrid& grid, const std::string& projectText, const std::string& sheetText,
                                const std::string& pdfFile)
{
    const Report report = BuildAZPReport(grid, projectText, sheetText, PrintedAt());
    return ReportPrint(report, pdfFile);
}

std::string PrintAZPReport(CAZPGrid& grid, const std::string& projectText, const std::string& sheetText)
{
    if (NothingToPrint(grid))
        return "Der Arbeitszeitplan enthält keine Schichtgruppen.";
    Report report = BuildAZPReport(grid, projectText, sheetText, PrintedAt());
    // An empty text means the report was printed.
    std::string failure = ReportPrint(report);
    if (failure.empty())
        return {};
    // Without a ready printer the plan can still be kept as a PDF file.
    if (MessageOk("Drucken nicht möglich",
                  "Der Arbeitszeitplan konnte nicht gedruckt werden:||" + failure +
                      "||Sie können ihn stattdessen als PDF-Datei speichern.",
                  "Als &PDF speichern|&Abbrechen") != 1)
        return failure;
    // Reached only after the PDF button was chosen. The suggested name is the sheet text plus
    // ".pdf" with each "/" turned into "_", so "Team A/B" becomes "Team A_B.pdf".
    std::string file = sheetText.empty() ? std::string("Arbeitszeitplan.pdf") : sheetText + ".pdf";
    std::replace(file.begin(), file.end(), '/', '_');
    if (!FileDialog("Arbeitszeitplan als PDF speichern", file, "PDF-Dateien (*.pdf)|*.pdf", FILE_SAVE | FILE_KEEP_DIR))
        return failure;
    // The dialog may return a name without the extension, which is added here.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".pdf") != 0)
        file += ".pdf";
    // The plan kept as a PDF file is shown, as a printout would be seen.
    report.showPdf = true;
    std::string notice;
    // The same report goes out again, now to the chosen file. On success, the notice it may fill
    // in is shown to the user.
    failure = ReportPrint(report, file, &notice);
    if (!failure.empty())
        MessageOk("Speichern nicht möglich", "Die PDF-Datei \"" + file + "\" konnte nicht geschrieben werden:||" + failure);
    else if (!notice.empty())
        MessageOk("PDF-Datei gespeichert", "Der Arbeitszeitplan wurde als PDF-Datei gespeichert.|" + notice, {},
                  MessageIcon::Asterisk);
    return failure;
}
