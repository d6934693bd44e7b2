// One iteration of the tabu search at its default settings (tenure 10, 40 iterations before a
// return, Randomity 3) with the twelve search criteria at the installed defaults (constraints
// and criteria settings from varn4.cfg, built from data/config), on a plan the constructive
// generator made from a 24/7 shift demand of early, late and night shifts:
//   6 groups x 4 weeks  (15 x 28 = 420 moves: a full scan, thinned by Randomity)
//   30 groups x 8 weeks (435 x 56 = 24,360 moves: 25 samples)
// Target: under 3 ms for 30 x 8, so that a timer event never holds the window layer for long.
//
// Then the pace the planner sees: the search as its progress window drives it, a timer event
// every 50 ms and in each as many iterations as fit in 40 ms, for three seconds of wall time at
// 30 groups x 8 weeks. Target: over 500 iterations per second (one iteration per event gave 20).
//
// Then the search's two ways of assessing a candidate side by side, each for three seconds of
// iterations back to back at 30 groups x 8 weeks from the same start: "full" (a full evaluation
// per candidate, the reference) and "incremental" (only what the move changes is checked again),
// with the allocations made while assessing a candidate (rebasing after a move included). Target: the incremental one at least 10 times the
// full one's iterations per second, without allocations per candidate.
//
// Then a fixed number of iterations at 6 x 4 and 30 x 8 from the same start: the iterations per
// second and what the search decided (the iteration of the best plan, digests of the moves and
// the best plan), so that two builds can be compared for pace and for the same decisions.
// "TabuBench --decisions 30x8" (or 6x4) runs only that.
//
// varn4.cfg is read from VARN_INSTALL_DIR, else from ../app beside the benchmark (the build's
// installation folder). After the table each figure is printed once more on a line of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assessment/criteria/KriterienArbeitszeit.h"
#include "assessment/criteria/KriterienKosten.h"
#include "assessment/criteria/KriterienRelevanteZeiten.h"
#include "assessment/criteria/KriterienRuhe.h"
#include "assessment/criteria/KriterienWochenende.h"
#include "assessment/costs/Kosten.h"
#include "assessment/constraints/Rahmenbedingungen.h"
#include "core/store/Files.h"
#include "core/time/Schicht.h"
#include "generation/AZPGenerator.h"
#include "generation/AZPOptimizer.h"
#include "platform/fw/FwFileManager.h"
#include "platform/records/RecordFile.h"
#include "platform/values/Random.h"
#include "plans/AZPData.h"
#include "plans/SBPData.h"
#include "plans/Schichttypen.h"

#include "AllocationCounter.h"
#include "SearchFixture.h"

namespace fs = std::filesystem;

namespace {

using namespace search_fixture;

// Counts the candidate assessments, which is what an iteration spends its time on, and the
// allocations made while assessing them.
class CountingOptimizer : public CAZPOptimizer {
public:
    long assessed = 0;
    uint64_t allocations = 0;

protected:
    AZPQualityRange BracketMove(uint64_t m, double bound) override
    {
        ++assessed;
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        const AZPQualityRange q = CAZPOptimizer::BracketMove(m, bound);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        return q;
    }
};

struct Figure {
    double candidates = 0;
    double startQuality = 0;
    double bestQuality = 0;
};
std::map<std::string, Figure> gFigures;

void BM_Iteration(benchmark::State& state)
{
    const uint32_t groups = uint32_t(state.range(0));
    const uint16_t weeks = uint16_t(state.range(1));
    Plan plan(groups, weeks);
    CountingOptimizer opt;
    RandomRestart(2);
    opt.BeginSearch(plan.azp, gDefinitions->pool);
    Figure figure;
    figure.startQuality = opt.BestQuality();
    for (auto _ : state)
        opt.Iteration();
    figure.candidates = double(opt.assessed) / double(state.iterations());
    figure.bestQuality = opt.BestQuality();
    state.counters["moves"] = double(opt.ITSKOMBINATIONEN);
    state.counters["candidates"] = figure.candidates;
    state.counters["start"] = figure.startQuality;
    state.counters["best"] = figure.bestQuality;
    opt.EndSearch();
    gFigures[std::to_string(groups) + " groups x " + std::to_string(weeks) + " weeks"] = figure;
}

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times.push_back(run.real_accumulated_time / double(run.iterations));
    }
    std::vector<double> times;
};

// Iterations per second of wall time when a timer of 50 ms drives TimerStep, as the progress
// window does (a timer that fires late fires once, at its next tick).
void PacedSearch(uint32_t groups, uint16_t weeks, double seconds)
{
    Plan plan(groups, weeks);
    CAZPOptimizer opt;
    RandomRestart(2);
    opt.BeginSearch(plan.azp, gDefinitions->pool);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto period = std::chrono::milliseconds(kProgressTimer * 10);
    Clock::time_point tick = start;
    const std::clock_t cpuStart = std::clock();
    long events = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        tick += period;
        std::this_thread::sleep_until(tick);
        if (!opt.TimerStep())
            break;
        ++events;
        while (tick + period <= Clock::now())
            tick += period;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // On a busy machine the wall-clock figure falls with the share of the processor the search
    // gets; the processor time per iteration says what a machine of its own would give.
    std::printf("tabu search in its window, %u groups x %u weeks: %.0f iterations per second "
                "(%.1f per timer event of 50 ms, %ld events, %.2f ms processor time per iteration, "
                "quality %.4f -> %.4f)\n",
                groups, weeks, double(opt.ITSITERATION) / elapsed, double(opt.ITSITERATION) / double(std::max(events, 1L)),
                events, cpu * 1000.0 / double(std::max(opt.ITSITERATION, 1L)), opt.CurrentQuality(), opt.BestQuality());
    opt.EndSearch();
}

// Iterations per second with candidates assessed in full (0) or incrementally (1), iterations
// back to back; the allocations counted from the second iteration on (the first sizes the
// storage).
void AssessmentPace(uint32_t groups, uint16_t weeks, uint8_t incremental, double seconds)
{
    Plan plan(groups, weeks);
    CountingOptimizer opt;
    opt.ITSINKREMENTELL = incremental;
    RandomRestart(2);
    opt.BeginSearch(plan.azp, gDefinitions->pool);
    opt.Iteration();
    const long assessedBefore = opt.assessed;
    const uint64_t allocationsBefore = opt.allocations;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    long iterations = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        opt.Iteration();
        ++iterations;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double candidates = double(std::max(opt.assessed - assessedBefore, 1L));
    std::printf("tabu search, %u groups x %u weeks, %s assessment: %.0f iterations per second "
                "(%.3f allocations per candidate, quality %.4f -> %.4f)\n",
                groups, weeks, incremental ? "incremental" : "full", double(iterations) / elapsed,
                double(opt.allocations - allocationsBefore) / candidates, opt.CurrentQuality(), opt.BestQuality());
    opt.EndSearch();
}

// A fixed number of iterations from the same start, so that two builds do the same work: the
// iterations per second, and what the search decided - the iteration that found the best plan,
// its quality, and digests of the moves made and of the best plan (equal digests, the same
// decisions).
void Decisions(uint32_t groups, uint16_t weeks, long iterations)
{
    Plan plan(groups, weeks);
    CAZPOptimizer opt;
    RandomRestart(2);
    opt.BeginSearch(plan.azp, gDefinitions->pool);
    uint64_t moves = 14695981039346656037ull;  // FNV-1a
    const auto mix = [](uint64_t& h, uint64_t v) {
        for (int b = 0; b < 8; ++b, v >>= 8)
            h = (h ^ (v & 0xff)) * 1099511628211ull;
    };
    long improvements = 0, ofBest = 0;
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations && opt.BestQuality() > 0.0; ++i) {
        opt.Iteration();
        mix(moves, opt.LastMove());
        if (opt.Improvements() != improvements) {
            improvements = opt.Improvements();
            ofBest = opt.ITSITERATION;
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // The best plan by its shifts' names (the ids of the shift types differ from run to run).
    uint64_t best = 14695981039346656037ull;
    if (const CAZPData* b = opt.BestPlan())
        for (uint32_t g = 1; g <= b->CountGroups(); ++g)
            for (uint32_t d = 1; d <= b->CountDays(); ++d) {
                const CSchicht* shift = b->GetCellSchicht(d, g);
                for (const char ch : shift ? std::string(shift->KURZBEZEICHNUNG) : std::string("-"))
                    mix(best, uint64_t(uint8_t(ch)));
                mix(best, 0);
            }
    std::printf("tabu search, %u groups x %u weeks, %ld iterations: %.0f iterations per second (%.0f per second "
                "of processor time); best %.4f found at iteration %ld, moves %016llx, best plan %016llx\n",
                groups, weeks, opt.ITSITERATION, double(opt.ITSITERATION) / elapsed,
                double(opt.ITSITERATION) / std::max(cpu, 1e-9), opt.BestQuality(), ofBest,
                static_cast<unsigned long long>(moves), static_cast<unsigned long long>(best));
    opt.EndSearch();
}

} // namespace

BENCHMARK(BM_Iteration)->ArgNames({"groups", "weeks"})->Args({6, 4})->Args({30, 8})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (!LoadDefaults(argv[0]))
        return 1;
    gDefinitions = std::make_unique<Definitions>();
    // --decisions 6x4 | 30x8: only that fixed run (to compare two builds quickly, or to count
    // its instructions).
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--decisions") {
            const std::string size = argv[i + 1];
            if (size == "6x4")
                Decisions(6, 4, 3000);
            else if (size == "30x8")
                Decisions(30, 8, 5000);
            else
                std::fprintf(stderr, "TabuBench: --decisions erwartet 6x4 oder 30x8\n");
            gDefinitions.reset();
            return size == "6x4" || size == "30x8" ? 0 : 2;
        }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* names[] = {"6 groups x 4 weeks", "30 groups x 8 weeks"};
    for (std::size_t i = 0; i < reporter.times.size() && i < 2; ++i) {
        const Figure& f = gFigures[names[i]];
        std::printf("tabu search, %s: one iteration %.3f ms (%.1f candidates assessed, quality %.4f -> %.4f)\n",
                    names[i], reporter.times[i] * 1000.0, f.candidates, f.startQuality, f.bestQuality);
    }
    Decisions(6, 4, 3000);
    Decisions(30, 8, 5000);
    PacedSearch(30, 8, 3.0);
    AssessmentPace(30, 8, 0, 3.0);
    AssessmentPace(30, 8, 1, 3.0);
    benchmark::Shutdown();
    gDefinitions.reset();
    return 0;
}
