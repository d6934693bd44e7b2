// The printed working-time plan: a page per week with the grid's own texts, the weekly figures only
// while an evaluation is attached, and a week too long for one page going on with its headers.
#include "worksheets/exchange/AZPReport.h"

#include "tests/assessment/BewertungTestSupport.h"
#include "tests/worksheets/GridWindowSupport.h"

#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "worksheets/editors/AZPGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bewertungtest;

namespace {

class AZPReportTest : public ::testing::Test {
protected:
    // Sets the letter rows before pointing the window's static grid and plan at the fixture and
    // starting the driver, so the window finds both already filled when it starts; `w` is then the
    // handle of the window titled "Plan".
    void Open(const std::vector<std::string>& rows)
    {
        letters.Set(rows);
        GridWindow::grid = &grid;
        GridWindow::plan = &letters.plan;
        driver.Start(GridWindow::Main);
        w = driver.Window("Plan");
    }
    // `w` stays 0 when `Open` was never called, and then there is no window to close or wait for.
    void TearDown() override
    {
        if (w) {
            driver.Close(w);
            driver.WaitEnd();
        }
    }
    // Builds under a `Runtime::HostBaton`, the same baton the evaluation step below holds when it
    // changes the grid.
    Report Build()
    {
        Runtime::HostBaton baton;
        // Fixed project path, name and print time, so the header and footer texts can be compared
        // word for word.
        return BuildAZPReport(grid, "/daten/Station.prj", "Station 3", "10.12.2026, 08:15");
    }
    // The texts of a band, left to right.
    static std::vector<std::string> Texts(const PlacedBand& band)
    {
        std::vector<std::string> t;
        for (const ReportText& x : band.band.texts)
            t.push_back(x.text);
        return t;
    }

    LetterPlan letters;
    CAZPBewertung evaluation;
    CAZPGrid grid;
    HeadlessDriver driver;
    // 0 means no window has been opened yet.
    int w = 0;
};

TEST_F(AZPReportTest, APageAWeekWithTheGridsTexts)
{
    // Four groups of 21 days each, which is three weeks, so three pages are expected.
    Open({"FFSSN..FFSSN..FFSSN..", "SSNN..F.SSNN..F.....F", ".FFSSNN.FFSSNN.FFSSNN", "NN..FFSNN..FFSNN..FFS"});
    const std::vector<ReportPage> pages = Build().Pages();
    ASSERT_EQ(pages.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        // Header, the day headers, four groups, footer.
        ASSERT_EQ(pages[p].bands.size(), 7u);
        // Pages count weeks from 1, so page index 0 shows week 1 and its day headers read "Mo   1"
        // and so on.
        const std::string week = std::to_string(p + 1);
        EXPECT_EQ(Texts(pages[p].bands[1]), (std::vector<std::string>{"Gruppe", "Mo   " + week, "Di   " + week,
                                                                        "Mi   " + week, "Do   " + week, "Fr   " + week,
                                                                        "Sa   " + week, "So   " + week}));
        // The header's second text is the page number, which here matches the week number.
        EXPECT_EQ(Texts(pages[p].bands[0])[1], "Seite " + std::to_string(p + 1));
    }
    EXPECT_EQ(Texts(pages[0].bands[0])[2], "Station 3");
    // The footer band carries the print time first, then the project path.
    EXPECT_EQ(Texts(pages[0].bands.back()), (std::vector<std::string>{"10.12.2026, 08:15", "/daten/Station.prj"}));
    // Group 2 in week 2: ".SSNN.." - a free day prints as an empty cell.
    EXPECT_EQ(Texts(pages[1].bands[3]), (std::vector<std::string>{"Gruppe 2", "", "S", "S", "N", "N", "", ""}));
}

TEST_F(AZPReportTest, WeeklyFiguresOnlyWithAnEvaluation)
{
    // Two groups over one week. Without an evaluation a group row has eight texts: the group name
    // and seven days.
    Open({"FFFFF..", "SSSSS.."});
    EXPECT_EQ(Build().Pages()[0].bands[2].band.texts.size(), 8u);
    {
        Runtime::HostBaton baton;
        evaluation.Evaluate(letters.plan);
        grid.SetEvaluation(evaluation);
    }
    driver.WaitIdle();
    const std::vector<ReportPage> pages = Build().Pages();
    const std::vector<std::string> head = Texts(pages[0].bands[1]);
    // Ten header texts: the eight from before plus the two figure columns.
    ASSERT_EQ(head.size(), 10u);
    EXPECT_EQ(head[8], "WAZ");
    EXPECT_EQ(head[9], "+/-");
    // The week's figures as the grid shows them.
    EXPECT_EQ(Texts(pages[0].bands[2])[8], driver.Cell(w, 1, 1, 9));
    EXPECT_EQ(Texts(pages[0].bands[2])[9], driver.Cell(w, 1, 1, 10));
    // Every column stays inside the page.
    const Report r = Build();
    const std::vector<ReportPage> laid = r.Pages();
    const ReportText& last = laid[0].bands[2].band.texts.back();
    // The right edge of the row's last text must not pass the printable width, which is the page
    // width less both margins; 0.01 allows for rounding.
    EXPECT_LE(last.x + last.w, r.pageWidth - 2 * r.margin + 0.01);
}

TEST_F(AZPReportTest, AWeekLongerThanAPageRepeatsItsDayHeaders)
{
    // Eighty one-week groups are more rows than one page takes, so the single week runs onto a
    // second page.
    std::vector<std::string> rows(80, "FFSSN..");
    Open(rows);
    const std::vector<ReportPage> pages = Build().Pages();
    ASSERT_EQ(pages.size(), 2u);
    size_t lines = 0;
    for (const ReportPage& p : pages) {
        EXPECT_EQ(Texts(p.bands[1])[1], "Mo   1");
        // Each page has three bands that are not group rows (header, day headers, footer).
        lines += p.bands.size() - 3;
    }
    EXPECT_EQ(lines, 80u);
    // Page 2 starts with the group after the last one on page 1. If page 2 held 30 rows, page 1
    // held 50, and page 2 would start with "Gruppe 51".
    EXPECT_EQ(Texts(pages[1].bands[2])[0], "Gruppe " + std::to_string(80 - (pages[1].bands.size() - 3) + 1));
}

TEST_F(AZPReportTest, APlanWithoutGroupsIsNotPrinted)
{
    // No rows means no groups, and no groups means no pages.
    Open({});
    EXPECT_EQ(Build().PageCount(), 0u);
}

} // namespace
