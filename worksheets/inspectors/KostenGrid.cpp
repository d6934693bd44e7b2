/*
 * Builds the cost inspector's list from three queues of KostenZeile rows, one per plan page.
 * CURRENTTAB picks the queue and DISPLAYKOSTENMATRIX picks per weekday or per cost type, and
 * together they set the format text, the row and column counts and each cell's text and sum flag.
 * SetupFormat applies the format, fonts, line height and sum style to the list window, then
 * FitColumns widens columns to their texts before the list is redrawn. Until Init or SetMatrices
 * sets the queue pointers, Current yields nullptr and every cell is empty.
 */
#include "worksheets/inspectors/KostenGrid.h"

#include "platform/ui/ListFormat.h"
#include "platform/ui/Window.h"
#include "platform/values/Picture.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kTage[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
// Indexed by row - 1 in the per cost type view; each last entry names the sum row, which Cell maps
// to Art value 6.
const char* const kArtenSBP[5] = {"Grundvergütung", "Zuschläge", "Zulagen", "Dienste", "Summe"};
const char* const kArtenAZP[6] = {"Grundvergütung", "Zuschläge", "Zulagen", "Dienste", "WAZ-Zuschläge", "Summe"};
const char* const kArtenAKB[4] = {"Grundvergütung", "Zuschläge", "Zulagen", "Summe"};

std::string Money(double v) { return FormatPicture(v, "@N10.`2"); }

// The room a cell's text needs at the grid's font: its width (a bold sum a little wider) and the
// cell's margins.
int Needed(const std::string& text, int fontSize, bool bold)
{
    // An empty text needs no room, so empty cells never widen a column.
    if (text.empty())
        return 0;
    const int width = TextWidth(text, "Tahoma", fontSize);
    // Example: a bold text 50 wide needs 55 + 6 = 61.
    return (bold ? width * 11 / 10 : width) + 6;
}

std::string Weekdays(bool lastPlain)
{
    std::string f;
    // With lastPlain, Sunday's column ends in "~L@s20@" instead of "~L(2)@s20@"; the SBP and AZP
    // pages pass true, the AKB page false.
    for (int d = 0; d < 7; ++d)
        f += std::string("45R(1)|Y~") + kTage[d] + (d == 6 && lastPlain ? "~L@s20@" : "~L(2)@s20@");
    return f;
}

// Value i (1 base pay, 2 surcharges, 3 allowances, 4 on-call, 5 weekly hours, 6 total) of a row.
double Art(const KostenZeile& r, int i)
{
    switch (i) {
    case 1: return r.SUMME_LOHN;
    case 2: return r.SUMME_ZUSCHLAEGE;
    case 3: return r.SUMME_ZULAGEN;
    case 4: return r.SUMME_DIENSTE;
    case 5: return r.WAZ_ZUSCHLAEGE;
    // Value 6 and any other value outside 1 to 5 give the row's total.
    default: return r.SUMME_GESAMT;
    }
}
double ArtTag(const KostenTag& t, int i)
{
    switch (i) {
    case 1: return t.LOHN;
    case 2: return t.ZUSCHLAEGE;
    case 3: return t.ZULAGEN;
    // Cell passes the row here, so AKB row 4 (the sum row) reads the day's SUMME.
    default: return t.SUMME;
    }
}
} // namespace

void CKostenGrid::Init(int list, const Queue<KostenZeile>& akb, const Queue<KostenZeile>& sbp,
                       const Queue<KostenZeile>& azp)
{
    AKB = &akb;
    SBP = &sbp;
    AZP = &azp;
    CURRENTTAB = KOSTEN_AKB;
    DISPLAYKOSTENMATRIX = KOSTEN_PRO_WOCHENTAG;
    // The list starts on the AKB page per weekday with an empty matrix; SetupFormat then sets the
    // full format, and keepPage keeps the CURRENTTAB just set.
    CVLB::Init(list, FormatOf(KOSTEN_AKB, KOSTEN_PRO_WOCHENTAG, 0), false, false);
    SetupFormat(KOSTEN_AKB, true);
}

void CKostenGrid::SetZoom(int percent)
{
    // Example: 150 gives 1.5; 0 or -20 gives 1.0.
    ZOOM = percent > 0 ? percent / 100.0 : 1.0;
    SetupFormat(CURRENTTAB, true);
}

std::string CKostenGrid::FormatOf(int32_t page, uint8_t view, size_t rows)
{
    const std::string label = "55L(1)|Y~Kostenart~@S20@E(,08000000FH,,)";
    // SBP and AZP per cost type get one column per matrix row, titled with a placeholder that
    // SetupFormat replaces with the row's BEZEICHNUNG, and then a Gesamt column.
    if (view == KOSTEN_PRO_KOSTENART && page != KOSTEN_AKB) {
        std::string f = label;
        for (size_t i = 0; i < rows; ++i)
            f += "55R(1)|Y~Überschrift~L(2)@s20@";
        return f + "55R(1)|Y~Gesamt~L(2)@s20@12L(500)@S1@";
    }
    switch (page) {
    case KOSTEN_SBP:
        return "55L(1)|Y~Schicht~@S20@E(,08000000FH,,)" + Weekdays(true) + "50R(1)|Y~Gesamt~L(2)@s20@12L(500)@S1@";
    case KOSTEN_AZP:
        return "55L(1)|Y~Gruppe~@S20@E(,08000000FH,,)" + Weekdays(true) +
               "45R(1)|Y~WAZ-Zuschl.~L(0)@S20@50R(1)|Y~Gesamt~L(2)@s20@12L(500)@S1@";
    default: {
        const std::string days = Weekdays(false) + "50R(1)|Y~Gesamt~L@s20@1L(500)@S1@";
        // Per cost type, the AKB page puts the label column before its seven days; per weekday it
        // shows the days and Gesamt only.
        return view == KOSTEN_PRO_KOSTENART ? label + days : days;
    }
    }
}

int CKostenGrid::PageWidth(int32_t page, uint8_t view, size_t rows)
{
    const ListFormat format = ListFormat::Parse(FormatOf(page, view, rows));
    int width = 0;
    for (size_t c = 0; c < format.columns.size(); ++c) {
        int column = std::max(format.columns[c].width, Needed(format.columns[c].header, 8, true));
        if (c == 0)
            for (const char* const* names : {kArtenAKB, kArtenSBP, kArtenAZP})
                for (int i = 0; i < 4; ++i)
                    column = std::max(column, Needed(names[i], 8, true));
        // Also fits the names beyond index 3: AZP's "WAZ-Zuschläge" and the sum row's "Summe".
        if (c == 0)
            column = std::max({column, Needed(kArtenAZP[4], 8, true), Needed("Summe", 8, true)});
        else if (format.columns[c].header.size() > 0)
            column = std::max(column, Needed("99.999,99", 8, true));   // a week's sum of a group
        width += column;
    }
    return width;
}

void CKostenGrid::FitColumns()
{
    const int win = ListWindow();
    // Font size follows the zoom: 1.5 gives 12, and it is never below 1.
    const int size = std::max(1, int(std::lround(ZOOM * 8)));
    const int32_t rows = RowCount();
    const int columns = ColumnCount();
    // Stops at the first column the list reports as missing, even before ColumnCount.
    for (int c = 1; c <= columns && PropertyGet(win, FEQ, Prop::ColumnExists, c).Bool(); ++c) {
        const int designed = int(PropertyGet(win, FEQ, Prop::ColumnWidth, c).Int());
        // A zoom below 1 never narrows a column under its designed width; designed 50 at 1.5
        // becomes 75.
        int width = std::max(int(std::lround(designed * std::max(1.0, ZOOM))),
                             Needed(PropertyGet(win, FEQ, Prop::ColumnHeader, c).Str(), size, true));
        for (int32_t r = 1; r <= rows; ++r) {
            const auto [text, sum] = Cell(r, c);
            width = std::max(width, Needed(text, size, sum));
        }
        // Only changed widths are written back.
        if (width != designed)
            PropertySet(win, FEQ, Prop::ColumnWidth, width, c);
    }
}

void CKostenGrid::SetupFormat(int32_t page, bool keepPage)
{
    if (!keepPage)
        CURRENTTAB = page;
    const Queue<KostenZeile>* q = Current();
    const size_t rows = q ? QueueRecords(*q) : 0;
    // Without a list control or window nothing is applied, although CURRENTTAB has already
    // changed.
    if (FEQ == 0 || !WindowExists(ListWindow()))
        return;
    const int win = ListWindow();
    PropertySet(win, FEQ, Prop::Format, FormatOf(CURRENTTAB, DISPLAYKOSTENMATRIX, rows), 0);
    // Column n + 1 is titled with the name of matrix row n; column 1 stays the label.
    if (DISPLAYKOSTENMATRIX == KOSTEN_PRO_KOSTENART && CURRENTTAB != KOSTEN_AKB && q)
        for (size_t n = 1; n <= rows; ++n)
            PropertySet(win, FEQ, Prop::ColumnHeader, QueueGet(*q, n)->BEZEICHNUNG, int(n + 1));
    const int size = std::max(1, int(std::lround(ZOOM * 8)));
    // Line height follows the zoom but is never below 8; at 100 % it is 10.
    PropertySet(win, FEQ, Prop::LineHeight, std::max(8, int(std::lround(ZOOM * 10))), 0);
    PropertySet(win, FEQ, Prop::FontName, std::string("Tahoma"), 0);
    PropertySet(win, FEQ, Prop::FontSize, size, 0);
    // Style 1 is normal weight (400) and style 2 is bold (700), the style CellText gives sums.
    for (int style : {1, 2}) {
        PropertySet(win, FEQ, Prop::StyleFontName, std::string("Tahoma"), style);
        PropertySet(win, FEQ, Prop::StyleFontSize, size, style);
        PropertySet(win, FEQ, Prop::StyleFontStyle, style == 1 ? 400 : 700, style);
    }
    PropertySet(win, FEQ, Prop::StyleBackColor, 0xF2F2F2, 2);
    // Fonts must be set first, because FitColumns measures at the zoomed size; ComputeColumnX then
    // uses the final widths.
    FitColumns();
    ComputeColumnX();
    Redisplay();
}

void CKostenGrid::RenameGroupHeader()
{
    if (FEQ == 0 || !WindowExists(ListWindow()))
        return;
    // Only the AZP page per weekday has this title, and each SetupFormat writes it back, so this
    // call must follow every SetupFormat.
    if (PropertyGet(ListWindow(), FEQ, Prop::ColumnHeader, 1).Str() == "Gruppe")
        PropertySet(ListWindow(), FEQ, Prop::ColumnHeader, std::string("Woche"), 1);
}

const Queue<KostenZeile>* CKostenGrid::Current() const
{
    switch (CURRENTTAB) {
    case KOSTEN_SBP: return SBP;
    case KOSTEN_AZP: return AZP;
    default: return AKB;
    }
}

int32_t CKostenGrid::RowCount()
{
    const Queue<KostenZeile>* q = Current();
    const auto n = int32_t(q ? QueueRecords(*q) : 0);
    // Per cost type, the row count is the number of cost types. Per weekday, AKB has one total row
    // and the others have one row per matrix row plus a Summe row, so an empty queue still shows
    // that one row.
    if (DISPLAYKOSTENMATRIX == KOSTEN_PRO_KOSTENART)
        return CURRENTTAB == KOSTEN_AKB ? 4 : CURRENTTAB == KOSTEN_SBP ? 5 : 6;
    return CURRENTTAB == KOSTEN_AKB ? 1 : n + 1;
}

int16_t CKostenGrid::ColumnCount()
{
    const Queue<KostenZeile>* q = Current();
    const auto n = int16_t(q ? QueueRecords(*q) : 0);
    if (DISPLAYKOSTENMATRIX == KOSTEN_PRO_KOSTENART)
        return CURRENTTAB == KOSTEN_AKB ? 9 : int16_t(n + 2);
    return CURRENTTAB == KOSTEN_AKB ? 8 : CURRENTTAB == KOSTEN_SBP ? 9 : 10;
}

std::string CKostenGrid::CellText(int32_t row, int16_t field)
{
    if (field < 1)
        return {};
    // Field 2k - 1 is column k's text and field 2k its style: field 5 is column 3's text, field 6
    // column 3's style.
    const auto [text, sum] = Cell(row, (field - 1) / 2 + 1);
    if (field % 2 == 0)
        return sum ? "2" : "1";
    return text;
}

std::pair<std::string, bool> CKostenGrid::Cell(int32_t row, int column) const
{
    const Queue<KostenZeile>* q = Current();
    // RowCount and ColumnCount are not const, hence the casts.
    const int32_t rows = const_cast<CKostenGrid*>(this)->RowCount();
    const int columns = const_cast<CKostenGrid*>(this)->ColumnCount();
    if (!q || row < 1 || row > rows || column < 1 || column > columns)
        return {{}, false};
    const auto n = int32_t(QueueRecords(*q));
    const bool empty = n == 0;
    const bool lastColumn = column == columns;
    const bool lastRow = row == rows;

    // A sum over every row of the matrix.
    auto total = [&](auto value) {
        double s = 0;
        for (const KostenZeile& r : *q)
            s += value(r);
        return s;
    };

    if (CURRENTTAB == KOSTEN_AKB) {
        if (DISPLAYKOSTENMATRIX == KOSTEN_PRO_WOCHENTAG) {
            // AKB per weekday is one row summing every matrix row day by day; an empty matrix
            // still marks the last column as a sum.
            if (empty)
                return {{}, lastColumn};
            if (lastColumn)
                return {Money(total([](const KostenZeile& r) { return r.SUMME_GESAMT; })), true};
            return {Money(total([&](const KostenZeile& r) { return r.WOCHENTAG[size_t(column - 1)].SUMME; })), false};
        }
        const bool sum = lastColumn || lastRow;
        if (column == 1)
            return {kArtenAKB[row - 1], sum};
        if (empty)
            return {{}, sum};
        // Row 4 is the total, so Art uses 6 while ArtTag, given row 4, reads the day's SUMME;
        // column 2 is Monday.
        const int art = row == 4 ? 6 : row;   // base pay, surcharges, allowances, total
        if (lastColumn)
            return {Money(total([&](const KostenZeile& r) { return Art(r, art); })), true};
        return {Money(total([&](const KostenZeile& r) { return ArtTag(r.WOCHENTAG[size_t(column - 2)], row); })), sum};
    }

    if (DISPLAYKOSTENMATRIX == KOSTEN_PRO_WOCHENTAG) {
        const bool sum = lastColumn || lastRow;
        if (empty)
            return {{}, sum};
        auto value = [&](const KostenZeile& r) -> double {
            // Columns 2 to 8 are the days, AZP's column 9 is the WAZ surcharge, and the last
            // column is the total.
            if (column <= 8)
                return r.WOCHENTAG[size_t(column - 2)].SUMME;
            if (CURRENTTAB == KOSTEN_AZP && column == 9)
                return r.WAZ_ZUSCHLAEGE;
            return r.SUMME_GESAMT;
        };
        if (lastRow) {
            if (column == 1)
                return {"Summe", true};
            return {Money(total(value)), true};
        }
        // Row r is matrix record r, since the Summe row was handled above.
        const KostenZeile& r = *QueueGet(*q, size_t(row));
        if (column == 1)
            return {r.BEZEICHNUNG, sum};
        return {Money(value(r)), sum};
    }

    // Per cost type: one column per row of the matrix, then their sum.
    const char* const* arten = CURRENTTAB == KOSTEN_SBP ? kArtenSBP : kArtenAZP;
    const bool sum = lastColumn || lastRow;
    if (column == 1)
        return {arten[row - 1], sum};
    if (empty)
        return {{}, sum};
    // SBP's row 5 is the sum and maps to 6; AZP's rows 1 to 6 map directly, with 5 the WAZ
    // surcharge.
    const int art = CURRENTTAB == KOSTEN_SBP && row == 5 ? 6 : row;
    if (lastColumn)
        return {Money(total([&](const KostenZeile& r) { return Art(r, art); })), true};
    // Column c shows matrix record c - 1.
    return {Money(Art(*QueueGet(*q, size_t(column - 1)), art)), sum};
}
