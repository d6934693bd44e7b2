/*
 * Lays the shift demand plan out on a list: a name column, then for each reference week seven day
 * columns and a thin filler column. BuildFormat rebuilds this whenever the period changes, and
 * Layout resizes it on zoom, display mode and evaluation changes. CellText gives each field's
 * text; every day has five fields, its count and four colours from CellColor. DayOfColumn and
 * ColumnOfField map list columns and fields back to plan days. CurrentColumn keeps the cursor off
 * the name column and the fillers, and CustomDraw marks shift types with violations while an
 * evaluation is attached.
 */
#include "worksheets/editors/SBPGrid.h"

#include "assessment/evaluation/SBPBewertung.h"
#include "core/project/Projektmanager.h"
#include "core/time/TimeHelpers.h"
#include "core/util/Utilities.h"
#include "platform/ui/Window.h"
#include "platform/values/Picture.h"
#include "plans/SBPData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Wide enough for the usual names ("Nachtschicht", "Bereitschaft") at the default font; the layout
// sets the same width, scaled by the zoom.
constexpr int kNameWidth = 55;
const std::string kNameColumn = std::to_string(kNameWidth) + "L(1)|FP_~Schicht~C(0)@s20@/";
const char* const kDayNames[7] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};

// One week: seven day columns, each headed by the first two letters of its day, then the filler
// column.
std::string WeekFormat()
{
    std::string f;
    for (const char* day : kDayNames)
        f += std::string("30C(1)|_*~") + std::string(day).substr(0, 2) + "~C(0)@s20@/";
    return f + "1L(1)|@s20@/";
}

// Each day takes a count field and four colour fields, kinds 1 to 4 in CellText.
constexpr int kFieldsPerDay = 5;
constexpr int kIconSize = 16;

// Rounds a size at the zoom. For example, 20 at 1.25 gives 25.
int Scaled(int value, double zoom) { return int(std::lround(value * zoom)); }

// Formats a minute stamp as a clock time.
std::string Clock(uint32_t minutes) { return FormatPicture(long(MinuteStampToTime(minutes)), "@T7"); }

} // namespace

CSBPGrid::CSBPGrid()
{
    SpreadsheetCursorShapes shapes;
    shapes.DEFAULT[0] = shapes.DEFAULT[1] = "spreadsheet";
    shapes.DRAGGING[0] = shapes.DRAGGING[1] = "spreadsheet2";
    SetCursorShapes(shapes);
    SetLayout(1, 1, kFieldsPerDay, 1);
}

// 0 weeks while no plan is set.
int CSBPGrid::Weeks() const { return SBP ? SBP->GetBezugsrahmen() : 0; }

int32_t CSBPGrid::DayOfColumn(int32_t column)
{
    // Column 1 and below is the name column, which holds no day.
    if (column < 2)
        return 0;
    // With the eight columns per week that WeekFormat builds, column 2 is day 1, column 8 is day
    // 7, column 9 is the filler (0) and column 10 is day 8.
    const int32_t within = (column - 2) % kColumnsPerWeek;
    return within == 7 ? 0 : (column - 2) / kColumnsPerWeek * 7 + within + 1;
}

int32_t CSBPGrid::ColumnOfListColumn(int32_t column) { return DayOfColumn(column); }

int32_t CSBPGrid::ColumnOfField(int32_t field)
{
    // Fields 1 and 2 belong to the name column; from field 3, each day has five fields. For
    // example, field 3 is day 1, field 12 is day 2, field 37 is day 7, and remainder 35 is the
    // filler.
    if (field <= 2)
        return 0;
    const int32_t r = (field - 3) % kFieldsPerWeek;
    return r >= 35 ? 0 : (field - 3) / kFieldsPerWeek * 7 + r / kFieldsPerDay + 1;
}

int32_t CSBPGrid::RowCount() { return SBP ? SBP->CountRows() : 0; }

// The name column's two fields, then 36 fields per week: 35 day fields and the filler's.
int16_t CSBPGrid::ColumnCount() { return int16_t(Weeks() * (7 * kFieldsPerDay + 1) + 2); }

std::string CSBPGrid::CellText(int32_t row, int16_t field)
{
    const QSBP* r = SBP ? SBP->GetRow(uint32_t(row)) : nullptr;
    if (!r || field < 1)
        return {};
    // Mode 1 shows the full name; any other mode shows the short name.
    if (field == 1)
        return DARSTELLUNG == 1 ? r->BEZEICHNUNG : r->KURZBEZEICHNUNG;
    // A clipped name with the short name, then begin and end, then the shift's length, on three
    // lines.
    if (field == 2)
        return Clip(r->BEZEICHNUNG) + " (" + r->KURZBEZEICHNUNG + ")\r\n" + Clock(r->TERMIN.BEGINN) + "-" +
               Clock(r->TERMIN.ENDE) + "\r\nSchichtzeit: " + Clock(r->TERMIN.ENDE - r->TERMIN.BEGINN);
    const int32_t week = (field - 3) / kFieldsPerWeek;
    const int32_t rest = (field - 3) % kFieldsPerWeek;
    if (rest >= 35)
        return {};
    const int kind = rest % kFieldsPerDay;
    // The day's list column, for CellColor.
    const int32_t listColumn = 2 + week * kColumnsPerWeek + rest / kFieldsPerDay;
    if (kind != 0)
        return std::to_string(CellColor(row, listColumn, kind));
    const unsigned count = SBP->GetCount(uint32_t(week * 7 + rest / kFieldsPerDay + 1), uint32_t(row));
    // A count of 0 shows as empty.
    if (count == 0)
        return {};
    const unsigned strength = SBP->GetSchichtgruppenstaerke();
    std::string text = std::to_string(count);
    // With a group strength other than 1, the number of persons follows. For example, count 3 at
    // strength 4 gives "3 (12)".
    if (strength != 1)
        text += " (" + std::to_string(count * strength) + ")";
    return text;
}

int32_t CSBPGrid::CurrentColumn()
{
    // At least 1, so the clamp below has a range even with no weeks.
    const int32_t days = std::max(1, Weeks() * 7);
    int64_t column = ListProperty(Prop::Column);
    // On the name column, the cursor moves to day 1's column.
    if (column <= 1) {
        SetListProperty(Prop::Column, 2);
        return 1;
    }
    // On a filler, the cursor steps back after a leftward key; otherwise it steps on to the next
    // week's first day.
    if ((column - 2) % kColumnsPerWeek == 7) {
        const bool back = LASTKEYCODE == Key::LEFT || LASTKEYCODE == Key::SHIFT_TAB ||
                          LASTKEYCODE == (Key::SHIFT | Key::LEFT);
        // Forward from the last week's filler there is no day left: the cursor stays on the last.
        if (back || !ListProperty(Prop::ColumnExists, int(column + 1)))
            --column;
        else
            ++column;
        SetListProperty(Prop::Column, column);
    }
    // Mapped to a day and kept within 1..days.
    return std::clamp(DayOfColumn(int32_t(column)), 1, days);
}

void CSBPGrid::CustomDraw(int32_t row, int32_t column, int32_t x, Painter& painter, int32_t height, int32_t width,
                          int32_t y)
{
    // Nothing is drawn while *SEARCHED is set (or OptimizationRunning, when SEARCHED is null),
    // without an evaluation or plan, or off the name column.
    if ((SEARCHED ? *SEARCHED : OptimizationRunning) || !SBPBEWERTUNG || !SBP || column != 1)
        return;
    const CVerstossliste* list = SBPBEWERTUNG->GetVerstossliste(SBP->GetRowSysId(uint32_t(row)));
    // The icon sits 2 pixels inside the cell's right edge, centred in its height.
    if (list && list->Count() > 0)
        painter.Icon(x + width - kIconSize - 2, y + (height - kIconSize) / 2, "Exclamation_ico");
}

void CSBPGrid::SetFormat(int feq, CSBPData& plan)
{
    SBP = &plan;
    // Set up with one week's format first; BuildFormat then builds the format for the plan's
    // period.
    Init(feq, kNameColumn + WeekFormat(), false, false);
    BuildFormat();
    Subclass(WindowTarget());
}

void CSBPGrid::BuildFormat()
{
    // Nothing to do before the grid is on a list.
    if (!FEQ)
        return;
    std::string format = kNameColumn;
    for (int w = 0; w < Weeks(); ++w)
        format += WeekFormat();
    PropertySet(ListWindow(), FEQ, Prop::Format, PropValue(format), 0);
    // The format was replaced, so the cursor returns to the first row and the first day column.
    SetListProperty(Prop::Selected, 1);
    SetListProperty(Prop::Column, 2);
    Layout();
}

void CSBPGrid::Layout()
{
    if (!FEQ)
        return;
    // Day width is 30 in mode 1 and 20 otherwise, before the zoom.
    const int dayWidth = DARSTELLUNG == 1 ? 30 : 20;
    SetListProperty(Prop::ColumnWidth, Scaled(kNameWidth, ZOOM), 1);
    for (int w = 1; w <= Weeks(); ++w) {
        const int first = 2 + (w - 1) * kColumnsPerWeek;
        for (int d = 0; d < 7; ++d) {
            SetListProperty(Prop::ColumnWidth, Scaled(dayWidth, ZOOM), first + d);
            // Headers read like "Mo   1": day, then week.
            PropertySet(ListWindow(), FEQ, Prop::ColumnHeader,
                        PropValue(std::string(kDayNames[d]).substr(0, 2) + "   " + std::to_string(w)), first + d);
        }
        // The week's filler stays a thin line also while the evaluation is attached: its marks
        // stand in the name column, and a wide filler showed as an empty day after Sunday.
        SetListProperty(Prop::ColumnWidth, 1, first + 7);
        SetListProperty(Prop::ColumnColor, 0xFFFFFF, first + 7);
    }
    PropertySet(ListWindow(), FEQ, Prop::StyleFontName, PropValue("Arial"), 1);
    SetListProperty(Prop::StyleFontSize, Scaled(8, ZOOM), 1);
    SetListProperty(Prop::LineHeight, Scaled(16, ZOOM));
    SetListProperty(Prop::FontSize, Scaled(8, ZOOM));
    PropertySet(ListWindow(), FEQ, Prop::FontName, PropValue("Tahoma"), 0);
    PropertySet(ListWindow(), FEQ, Prop::Tip, PropValue("Schichtbedarf"), 0);
    // Custom drawing is on only while an evaluation is attached.
    CUSTOMDRAW = SBPBEWERTUNG ? 1 : 0;
    // Column positions are recomputed after the widths change.
    ComputeColumnX();
    Redisplay();
}

void CSBPGrid::SetDarstellung(int mode)
{
    DARSTELLUNG = uint8_t(mode);
    Layout();
}

void CSBPGrid::SetZoom(int percent)
{
    // For example, 125 gives 1.25.
    ZOOM = percent / 100.0;
    Layout();
}

void CSBPGrid::AttachEvaluation(CSBPBewertung& evaluation)
{
    // Laid out again so that CUSTOMDRAW follows the evaluation.
    SBPBEWERTUNG = &evaluation;
    Layout();
}

void CSBPGrid::DetachEvaluation()
{
    SBPBEWERTUNG = nullptr;
    Layout();
}
