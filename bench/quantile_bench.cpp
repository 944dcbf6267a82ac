// Benchmarks of the normal quantile and distribution function, with the work
// each call does: integrand (knormal) and density evaluations and heap
// allocations per call, and baselines of bare exponentials on the arguments
// the costliest quantile evaluates: the C library's exp, and the numerical
// library's own numeric::exponential.
//
// The library keeps no counters.  The integrand evaluations are counted by
// running the quantile's Newton iteration (Calcz::Newton) on
// Cum_Normal's one-at-a-time form with a counting integrand
// (calcnormal::cum_normal_with) and a counting density, outside the timed
// loop; the benchmark checks that this run gives calc_z_normal's quantile
// bit for bit, and fails otherwise.  The timed calls are the program's own.
//
// The global operator new is replaced by one that counts, so that the
// benchmarks can show that the quadrature allocates nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "numeric/adaptive_gl.hpp"
#include "numeric/calc_z.hpp"
#include "numeric/cum_normal.hpp"
#include "numeric/exponential.hpp"
#include "numeric/lanes.hpp"

namespace {

std::uint64_t allocations = 0;

}  // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t align)
{
    ++allocations;
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace {

// The work of one quantile, split by function.
struct QuantileWork {
    std::uint64_t knormal = 0;      // integrand evaluations
    std::uint64_t density = 0;      // density evaluations
    std::uint64_t allocations = 0;  // operator new calls of calc_z_normal
    bool consistent = false;        // the counted run matches calc_z_normal
};

std::uint64_t knormal_calls = 0;
std::uint64_t density_calls = 0;

double counted_knormal(double z)
{
    ++knormal_calls;
    return calcnormal::knormal(z);
}

double counted_phi(double z)
{
    return calcnormal::cum_normal_with<counted_knormal>(z);
}

double counted_density(double z)
{
    ++density_calls;
    return Calcz::dcalc_p_normal(z);
}

QuantileWork measure_quantile(double p)
{
    QuantileWork w;
    const std::uint64_t alloc_before = allocations;
    const double z = Calcz::calc_z_normal(p);
    w.allocations = allocations - alloc_before;

    // calc_z_normal is Newton's method from 0 on Phi with the density as
    // derivative and accuracy 1e-12; run it so with both counted.
    knormal_calls = 0;
    density_calls = 0;
    double x = 0.0;
    Calcz::Newton(x, p, counted_phi, counted_density, 1e-12);
    w.knormal = knormal_calls;
    w.density = density_calls;
    w.consistent = std::memcmp(&x, &z, sizeof x) == 0;
    return w;
}

void quantile(benchmark::State& state, double p)
{
    const QuantileWork w = measure_quantile(p);
    if (!w.consistent) {
        state.SkipWithError("the counted Newton run differs from calc_z_normal");
        return;
    }
    // Read through a volatile so that the call cannot be folded away.  (The
    // in-out DoNotOptimize of this Google Benchmark version, on a non-const
    // double, is miscompiled by GCC: the argument arrived as garbage.)
    const volatile double q = p;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Calcz::calc_z_normal(q));
    }
    state.counters["knormal_evals"] = static_cast<double>(w.knormal);
    state.counters["density_evals"] = static_cast<double>(w.density);
    state.counters["allocs"] = static_cast<double>(w.allocations);
    state.counters["lanes"] = numeric::default_lanes();
}

void distribution(benchmark::State& state, double z)
{
    knormal_calls = 0;
    benchmark::DoNotOptimize(calcnormal::cum_normal_with<counted_knormal>(z));
    const std::uint64_t evals = knormal_calls;
    const std::uint64_t alloc_before = allocations;
    benchmark::DoNotOptimize(calcnormal::Cum_Normal(z));
    const std::uint64_t allocs = allocations - alloc_before;
    const volatile double v = z;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calcnormal::Cum_Normal(v));
    }
    state.counters["knormal_evals"] = static_cast<double>(evals);
    state.counters["allocs"] = static_cast<double>(allocs);
}

// The arguments exp receives from knormal in the costliest quantile, in
// order.  Found by running the quantile's Newton iteration on a copy of
// Cum_Normal whose integrand records them; the copy must give the same
// quantile, and as many integrand evaluations, as the real one.
std::vector<double>* recorded = nullptr;

double recording_knormal(double z)
{
    recorded->push_back(-0.5 * z * z);
    return calcnormal::knormal(z);
}

double recording_phi(double z)
{
    if (z == 0.0) {
        return 0.5;
    }
    myLib::AdaptiveGL gl;
    if (z > 0.0) {
        return 0.5 + gl.integral(0.0, z, recording_knormal) / std::sqrt(6.283185307179586);
    }
    return 0.5 - gl.integral(z, 0.0, recording_knormal) / std::sqrt(6.283185307179586);
}

constexpr double costliest_p = 0.5 / 2147483647.0;

const std::vector<double>& costliest_arguments()
{
    static const std::vector<double> arguments = [] {
        std::vector<double> all;
        recorded = &all;
        double x = 0.0;
        Calcz::Newton(x, costliest_p, recording_phi, Calcz::dcalc_p_normal, 1e-12);
        recorded = nullptr;
        const double z = Calcz::calc_z_normal(costliest_p);
        const QuantileWork w = measure_quantile(costliest_p);
        if (std::memcmp(&x, &z, sizeof x) != 0 || w.knormal != all.size()) {
            all.clear();
        }
        return all;
    }();
    return arguments;
}

template <double (*exponential)(double)>
void exp_baseline(benchmark::State& state)
{
    const std::vector<double>& arguments = costliest_arguments();
    if (arguments.empty()) {
        state.SkipWithError("the recording copy of Cum_Normal differs from the real one");
        return;
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (const double a : arguments) {
            sum += exponential(a);
        }
        const double total = sum;
        benchmark::DoNotOptimize(total);
    }
    state.counters["exp_calls"] = static_cast<double>(arguments.size());
}

double c_library_exp(double x)
{
    return std::exp(x);
}

double own_exp(double x)
{
    return numeric::exponential(x);
}

// On a shared machine the fastest repetition is the one least disturbed.
double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv)
{
    struct Named {
        const char* name;
        double value;
    };
    for (const Named p : {Named{"0.5", 0.5}, Named{"0.975", 0.975}, Named{"1e-6", 1e-6}, Named{"1e-7", 1e-7},
                          Named{"0.5/2147483647", costliest_p}}) {
        benchmark::RegisterBenchmark((std::string("calc_z_normal/p=") + p.name).c_str(), quantile, p.value)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
    }
    for (const double z : {1.0, 3.0, 6.0}) {
        benchmark::RegisterBenchmark(("Cum_Normal/z=" + std::to_string(static_cast<int>(z))).c_str(),
                                     distribution, z)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
    }
    // Bare exponentials on the knormal arguments of
    // calc_z_normal(0.5/2147483647), in the order the quadrature evaluates
    // them: the C library's, then the numerical library's own.
    benchmark::RegisterBenchmark("exp_baseline/costliest", exp_baseline<c_library_exp>)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark("exponential_baseline/costliest", exp_baseline<own_exp>)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", fastest);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
