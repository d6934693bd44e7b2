// CSV exchange of large plan parts, file reading and writing included (the file dialog and the
// messages left out): a working-time plan of 255 groups over 12 weeks with 20 shift types, and a
// flex plan of 5,000 entries with two breaks each. Goal: each import and export under 20 ms.
#include <algorithm>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/time/Schicht.h"
#include "plans/AZPData.h"
#include "plans/FlexAZ.h"
#include "plans/Schichttypen.h"
#include "worksheets/exchange/CSVFile.h"

namespace {

// With 255 groups the working-time export writes 255 lines, one per group, and the import reads
// them back.
constexpr uint32_t kGroups = 255;
constexpr uint16_t kWeeks = 12;
constexpr long kFlexEntries = 70000;  // a large flex file: its import must stay well under a second

// The two working-time benchmarks share one file name in the system temp directory, and so do the
// three flex benchmarks. Each import writes its file again before timing, so the order of the runs
// does not matter.
std::string Path(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Twenty shift types and a plan filled with them on working days. It is built once per benchmark,
// outside the timed loop.
struct Plan {
    CSchichttypen types;
    CAZPData azp;
    Plan()
    {
        for (int k = 0; k < 20; ++k) {
            CSchicht s;
            s.Clear();
            s.KURZBEZEICHNUNG = "S" + std::to_string(k + 1);
            s.BEZEICHNUNG = "Schicht " + s.KURZBEZEICHNUNG;
            // Starts go up in steps of 72 and each shift lasts 480, so k = 19 runs from 1368 to
            // 1848.
            s.TERMIN.BEGINN = uint32_t(k * 72);
            s.TERMIN.ENDE = s.TERMIN.BEGINN + 480;
            types.AddSchicht(s, false);
        }
        azp.SetSchichttypen(&types, kGroups);
        azp.SetBezugsrahmen(kWeeks);
        // A linear congruential generator with a fixed seed, so every run builds the same plan.
        // Its upper bits (state >> 16) pick a type index from 1 to 20.
        uint32_t state = 12345;
        for (uint32_t g = 1; g <= kGroups; ++g)
            for (uint32_t d = 1; d <= uint32_t(kWeeks) * 7; ++d) {
                state = state * 1103515245u + 12345u;
                // Only the first five days of each week get a shift: d = 6 and 7 give 5 and 6 and
                // stay empty, and d = 8 gives 0 again.
                if ((d - 1) % 7 < 5)
                    azp.SetCell(d, g, types.GetByIndex(long(state >> 16) % 20 + 1)->SYSID);
            }
    }
};

struct Flex {
    CFlexAZ flex;
    Flex()
    {
        for (long n = 0; n < kFlexEntries; ++n) {
            CFlexSchicht s;
            s.Clear();
            // One entry per consecutive day from 81000. Starts cycle through 360, 420, and so on
            // up to 780 every eight entries, and each entry lasts 510.
            s.DATUM = 81000 + int32_t(n);
            s.TERMIN.BEGINN = uint32_t(360 + (n % 8) * 60);
            s.TERMIN.ENDE = s.TERMIN.BEGINN + 510;
            s.PAUSEN[0] = {180, 15, 0};
            s.PAUSEN[1] = {360, 15, 0};
            flex.Add(s);
        }
    }
};

void BM_ExportAZP(benchmark::State& state)
{
    Plan plan;
    const std::string path = Path("varn_bench_azp.csv");
    // Each pass builds all lines and writes the whole file, so the time covers both formatting and
    // file output.
    for (auto _ : state) {
        std::vector<std::string> lines;
        for (uint32_t g = 1; g <= plan.azp.CountGroups(); ++g)
            lines.push_back(CCSVFile::AZPLine(plan.azp, g));
        std::string error;
        if (!CCSVFile::WriteLines(path, lines, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_ExportAZP)->Unit(benchmark::kMillisecond);

void BM_ImportAZP(benchmark::State& state)
{
    Plan plan;
    const std::string path = Path("varn_bench_azp.csv");
    {
        // The file is written once before timing, from the same plan whose shift types the import
        // is given below.
        std::vector<std::string> lines;
        for (uint32_t g = 1; g <= plan.azp.CountGroups(); ++g)
            lines.push_back(CCSVFile::AZPLine(plan.azp, g));
        std::string error;
        CCSVFile::WriteLines(path, lines, error);
    }
    CAZPData target;
    // The target shares the source plan's shift types, so the SYSIDs read from the file are found.
    // It starts with zero groups.
    target.SetSchichttypen(&plan.types, 0);
    for (auto _ : state) {
        std::vector<std::string> lines;
        std::string error, bytes;
        if (!CCSVFile::ReadBytes(path, bytes, error) || CCSVFile::DecodeLines(bytes, lines))
            state.SkipWithError("not read");
        uint16_t weeks = 0;
        std::vector<std::vector<uint32_t>> groups;
        if (CCSVFile::ReadAZP(lines, plan.types, weeks, groups))
            state.SkipWithError("refused");
        // Each pass starts from an empty plan with the file's weeks and group count.
        target.DeleteAllGroups();
        target.SetBezugsrahmen(weeks);
        target.SetGroupCount(uint32_t(groups.size()));
        // groups holds one vector of day cells per group, 0-based, while SetCell counts groups and
        // days from 1.
        for (uint32_t g = 1; g <= groups.size(); ++g)
            for (uint32_t d = 1; d <= groups[g - 1].size(); ++d)
                target.SetCell(d, g, groups[g - 1][d - 1]);
    }
}
BENCHMARK(BM_ImportAZP)->Unit(benchmark::kMillisecond);

void BM_ExportFlex(benchmark::State& state)
{
    Flex f;
    const std::string path = Path("varn_bench_flex.csv");
    for (auto _ : state) {
        std::vector<std::string> lines;
        // One line per entry, so reserving Count() keeps the vector from growing inside the timed
        // loop.
        lines.reserve(size_t(f.flex.Count()));
        for (long n = 1; n <= f.flex.Count(); ++n)
            lines.push_back(CCSVFile::FlexLine(*f.flex.Entry(n)));
        std::string error;
        if (!CCSVFile::WriteLines(path, lines, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_ExportFlex)->Unit(benchmark::kMillisecond);

void ImportFlex(benchmark::State& state, bool reversed)
{
    Flex f;
    const std::string path = Path("varn_bench_flex.csv");
    {
        std::vector<std::string> lines;
        for (long n = 1; n <= f.flex.Count(); ++n)
            lines.push_back(CCSVFile::FlexLine(*f.flex.Entry(n)));
        // The reversed file holds the latest date first, which is the case BM_ImportFlexReversed
        // times.
        if (reversed)
            std::ranges::reverse(lines);
        std::string error;
        CCSVFile::WriteLines(path, lines, error);
    }
    CFlexAZ target;
    for (auto _ : state) {
        std::vector<std::string> lines;
        std::string error, bytes;
        if (!CCSVFile::ReadBytes(path, bytes, error) || CCSVFile::DecodeLines(bytes, lines))
            state.SkipWithError("not read");
        // The lines are read into a fresh staged plan, and only then copied into the target. The
        // copy is part of the timed work.
        CFlexAZ staged;
        if (CCSVFile::ReadFlexAZ(lines, staged))
            state.SkipWithError("refused");
        target.CopyFrom(staged);
    }
}
void BM_ImportFlex(benchmark::State& state) { ImportFlex(state, false); }
BENCHMARK(BM_ImportFlex)->Unit(benchmark::kMillisecond);
// The same lines latest first: the order of the file must not make the import slower.
void BM_ImportFlexReversed(benchmark::State& state) { ImportFlex(state, true); }
BENCHMARK(BM_ImportFlexReversed)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs the five benchmarks registered above.
BENCHMARK_MAIN();
