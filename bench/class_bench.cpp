// truescore-class on a large cohort: the whole run against the quantiles it
// needs, computed alone on one thread, side by side; the phases of a run;
// and the run's peak memory.
//
//   class_bench [examinees] [repetitions] [program] [output]
//
// The cohort (default 1,000,000 examinees, an id column and a score column,
// every score different) is written to a scratch folder and removed at the
// end.  Each repetition runs both sides of the ratio, in alternating order:
//
// - quantiles: Calcz::calc_z_normal(p) for p = (k - 0.5) / N, k = 1..N, on
//   this thread;
// - whole run: the program (default: the truescore-class of this build) as a
//   child process, "--reliability 0.9 cohort.csv --output out.csv" (output
//   "file", the default) or "--reliability 0.9 cohort.csv" with standard
//   output redirected to out.csv (output "stdout"), timed from spawn to exit,
//   with its peak resident memory from wait4.
//
// For "is this change as fast as before", run it twice, with this build's
// program and with the previous commit's (built in a git worktree) as the
// third argument: the quantiles are this build's in both.
//
// The phases are timed in this process on all cores, through the libraries
// the program is built from; they are there to show where a run's time
// goes, not to add up to it exactly.  Times are medians over the
// repetitions.  The figures go to standard output; the program must exit
// with status 0 and write one row per examinee, or the benchmark fails.

#include <fmt/format.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "numeric/calc_z.hpp"
#include "table/csv.hpp"
#include "report/csv_writer.hpp"
#include "encoding/decode.hpp"
#include "estimate/estimate.hpp"
#include "bulk/csv_writer.hpp"
#include "bulk/detail/parallel.hpp"
#include "bulk/processors.hpp"
#include "bulk/scoring.hpp"
#include "estimate/ranks.hpp"
#include "scoring/scoring.hpp"
#include "files/whole_file.hpp"

#ifndef TRUESCORE_CLASS_PROGRAM
#define TRUESCORE_CLASS_PROGRAM "truescore-class"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string digits(std::uint64_t v)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Writes a cohort of n examinees with distinct scores in file order that is
// not score order: examinee i (1-based) has the id "S<i>" and the score
// (i * 7919 mod 10000019) / 10, written with one decimal.  10000019 is prime,
// so the scores differ for n below it.  Written in pieces, so that this
// process stays small (see run_program).
void write_cohort(const fs::path& path, std::size_t n)
{
    std::ofstream file(path, std::ios::binary);
    std::string csv = "id,score\n";
    for (std::uint64_t i = 1; i <= n; ++i) {
        const std::uint64_t v = i * 7919 % 10000019;
        csv += 'S';
        csv += digits(i);
        csv += ',';
        csv += digits(v / 10);
        csv += '.';
        csv += digits(v % 10);
        csv += '\n';
        if (csv.size() > 60000 || i == n) {
            file.write(csv.data(), static_cast<std::streamsize>(csv.size()));
            csv.clear();
        }
    }
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Run {
    double seconds = 0;      // wall time from spawn to exit
    double cpu_seconds = 0;  // user and system time, all threads
    long max_rss_kib = 0;
    int status = -1;
};

double seconds_of(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs the program with args, standard output to stdout_path, standard error
// to /dev/null.  The
// child starts as a copy of this process (posix_spawn may share its memory
// until exec), and Linux counts what this process had resident at that
// point in the child's peak: so this process is kept small while it spawns,
// and its own peak is reported beside the figures.
Run run_program(const std::string& program, const std::vector<std::string>& args,
                const std::string& stdout_path = "/dev/null")
{
    std::vector<char*> argv;
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.seconds = seconds_since(start);
            run.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
            run.max_rss_kib = usage.ru_maxrss;
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The N quantiles of the ranks 1..N on this thread; their sum, so that none
// can be left out.
double quantiles_one_thread(std::int32_t N)
{
    double sum = 0;
    for (std::int32_t k = 1; k <= N; ++k) {
        sum += Calcz::calc_z_normal(estimate::percentile(k, N));
    }
    return sum;
}

// The phases of a run, each on its own, on all threads where the program
// uses them; and the rows and writing together, as the program overlaps
// them.
struct Phases {
    std::vector<double> read, records, score_class, ranks, quantiles, rows, write, overlapped;
};

void time_phases(const fs::path& csv, const fs::path& out, unsigned threads, Phases& t)
{
    const numbers::NumberFormat fmt;
    Clock::time_point start = Clock::now();
    std::string bytes = read_file(csv);
    t.read.push_back(seconds_since(start));

    // The CSV reader alone (the bytes decoded, every cell made and dropped).
    table::Limits limits;
    limits.rows = limits.cells = SIZE_MAX;
    std::size_t cells = 0;
    start = Clock::now();
    table::for_each_record(
        encoding::decode(bytes), [&](const std::vector<table::Cell>& record) { cells += record.size(); },
        limits);
    t.records.push_back(seconds_since(start));

    scoring::Choices choices;
    choices.reliability = 0.9;
    start = Clock::now();
    auto result = bulk::score_class(bytes, choices, fmt, threads);
    t.score_class.push_back(seconds_since(start));
    const auto& scored = std::get<scoring::ScoredClass>(result);
    std::string().swap(bytes);

    start = Clock::now();
    const estimate::Ranks ranks = estimate::mid_ranks(scored.scores);
    t.ranks.push_back(seconds_since(start));

    // The quantiles alone, of a copy of the class as ranked; the rows
    // formatted alone, kept in memory; then the file written whole.
    {
        scoring::RankedClass ranked = scored;
        start = Clock::now();
        const scoring::ScoredClass again(std::move(ranked),
                                         [threads](std::size_t n, const scoring::BlockBody& body) {
                                             bulk::parallel_for(n, 256, threads, body);
                                         });
        t.quantiles.push_back(seconds_since(start));
    }

    std::string text;
    start = Clock::now();
    bulk::write_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja, threads,
                    [&](std::string_view piece) { text += piece; });
    t.rows.push_back(seconds_since(start));

    start = Clock::now();
    const auto failure = files::write_file_whole(out, text);
    t.write.push_back(seconds_since(start));
    if (failure) {
        fmt::print(stderr, "class_bench: cannot write {}\n", out.string());
        std::exit(1);
    }
    std::string().swap(text);

    // Both at once, as the program writes a file.
    start = Clock::now();
    files::WholeFileWriter writer(out);
    bulk::write_csv(scored, fmt, report::csv_file_style(fmt), words::Lang::ja, threads,
                    [&](std::string_view piece) { writer.write(piece); });
    if (writer.finish()) {
        fmt::print(stderr, "class_bench: cannot write {}\n", out.string());
        std::exit(1);
    }
    t.overlapped.push_back(seconds_since(start));
}

std::size_t count_lines(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::size_t lines = 0;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        lines += static_cast<std::size_t>(std::count(buf, buf + in.gcount(), '\n'));
    }
    return lines;
}

long own_peak_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::size_t argument(int argc, char** argv, int i, std::size_t otherwise)
{
    if (i >= argc) {
        return otherwise;
    }
    std::size_t v = 0;
    const std::string_view s(argv[i]);
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc{} || res.ptr != s.data() + s.size() || v == 0) {
        fmt::print(stderr, "usage: class_bench [examinees] [repetitions] [program] [file|stdout]\n");
        std::exit(2);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t n = argument(argc, argv, 1, 1'000'000);
    const std::size_t repetitions = argument(argc, argv, 2, 5);
    const std::string program = argc > 3 ? argv[3] : TRUESCORE_CLASS_PROGRAM;
    const std::string output = argc > 4 ? argv[4] : "file";
    if (output != "file" && output != "stdout") {
        fmt::print(stderr, "usage: class_bench [examinees] [repetitions] [program] [file|stdout]\n");
        return 2;
    }
    const bool to_stdout = output == "stdout";
    if (n >= 10000019) {
        fmt::print(stderr, "class_bench: at most 10000018 examinees\n");
        return 2;
    }
    const unsigned threads = bulk::usable_processors();

    std::string scratch_name = (fs::temp_directory_path() / "class_bench.XXXXXX").string();
    if (mkdtemp(scratch_name.data()) == nullptr) {
        fmt::print(stderr, "class_bench: cannot create a scratch folder\n");
        return 1;
    }
    const fs::path scratch = scratch_name;
    const fs::path csv = scratch / "cohort.csv";
    const fs::path out = scratch / "out.csv";
    const fs::path one = scratch / "one.csv";
    write_cohort(csv, n);
    write_cohort(one, 1);
    std::vector<std::string> args{"--reliability", "0.9", csv.string()};
    if (!to_stdout) {
        args.insert(args.end(), {"--output", out.string()});
    }
    const std::string stdout_path = to_stdout ? out.string() : "/dev/null";

    const Run check = run_program(program, args, stdout_path);
    if (check.status != 0 || count_lines(out) != n + 1) {
        fmt::print(stderr, "class_bench: {} failed (status {})\n", program, check.status);
        fs::remove_all(scratch);
        return 1;
    }

    // An empty run: the same program on a cohort of one.
    std::vector<double> empty_rss;
    for (std::size_t r = 0; r < repetitions; ++r) {
        const Run empty =
            run_program(program, {"--reliability", "0.9", one.string(), "--output", out.string()});
        empty_rss.push_back(static_cast<double>(empty.max_rss_kib));
    }

    std::vector<double> whole, whole_cpu, quantiles, rss;
    double sink = 0;
    for (std::size_t r = 0; r < repetitions; ++r) {
        const auto quantile_side = [&] {
            const Clock::time_point start = Clock::now();
            sink += quantiles_one_thread(static_cast<std::int32_t>(n));
            quantiles.push_back(seconds_since(start));
        };
        const auto whole_side = [&] {
            const Run run = run_program(program, args, stdout_path);
            if (run.status != 0) {
                fmt::print(stderr, "class_bench: {} failed (status {})\n", program, run.status);
                std::exit(1);
            }
            whole.push_back(run.seconds);
            whole_cpu.push_back(run.cpu_seconds);
            rss.push_back(static_cast<double>(run.max_rss_kib));
        };
        if (r % 2 == 0) {
            quantile_side();
            whole_side();
        } else {
            whole_side();
            quantile_side();
        }
        fmt::print(
            "repetition {}: whole run {:.3f} s ({:.3f} s CPU), quantiles on one thread {:.3f} s, ratio "
            "{:.3f}\n",
            r + 1, whole.back(), whole_cpu.back(), quantiles.back(), whole.back() / quantiles.back());
    }
    const long spawner_kib = own_peak_kib();

    Phases phases;
    for (std::size_t r = 0; r < repetitions; ++r) {
        time_phases(csv, out, threads, phases);
    }
    fs::remove_all(scratch);

    const double mib = 1024.0 * 1024.0;
    const double rss_bytes = median(rss) * 1024.0;
    const double empty_bytes = median(empty_rss) * 1024.0;
    fmt::print("\n{} examinees, {} repetitions, {} threads, {} (sum of the quantiles {:.3g})\n", n,
               repetitions, threads, to_stdout ? "to standard output" : "--output", sink);
    fmt::print("whole run                {:8.3f} s (median; {:.3f} s CPU)\n", median(whole),
               median(whole_cpu));
    fmt::print("quantiles on one thread  {:8.3f} s (median)\n", median(quantiles));
    fmt::print("ratio of the medians     {:8.3f}\n", median(whole) / median(quantiles));
    fmt::print("peak memory              {:8.1f} MiB = {:.0f} bytes per examinee (max {:.1f} MiB)\n",
               rss_bytes / mib, rss_bytes / static_cast<double>(n),
               *std::max_element(rss.begin(), rss.end()) * 1024.0 / mib);
    fmt::print("  empty run (one)        {:8.1f} MiB; less that, {:.0f} bytes per examinee\n",
               empty_bytes / mib, (rss_bytes - empty_bytes) / static_cast<double>(n));
    fmt::print("  (this process's own peak while spawning: {:.1f} MiB)\n",
               static_cast<double>(spawner_kib) / 1024.0);
    fmt::print("\nphases on {} threads (median):\n", threads);
    fmt::print("  read the file          {:8.3f} s\n", median(phases.read));
    fmt::print("  CSV records alone      {:8.3f} s\n", median(phases.records));
    fmt::print("  score_class            {:8.3f} s (records, numbers, ranks, quantiles)\n",
               median(phases.score_class));
    fmt::print("    mid_ranks alone      {:8.3f} s\n", median(phases.ranks));
    fmt::print("  quantiles alone        {:8.3f} s\n", median(phases.quantiles));
    fmt::print("  format the rows        {:8.3f} s\n", median(phases.rows));
    fmt::print("  write the file whole   {:8.3f} s\n", median(phases.write));
    fmt::print("  the last two at once   {:8.3f} s (write_csv to the file, as the program runs)\n",
               median(phases.overlapped));
    return 0;
}
