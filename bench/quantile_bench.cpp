// Benchmarks of the normal quantile and distribution function, with the work
// each call does: integrand (knormal) and density evaluations and heap
// allocations per call, and baselines of bare exponentials on the arguments
// the costliest quantile evaluates: the C library's exp, and the numerical
// library's own numeric::exponential.
//
// Built twice.  truescore_bench is linked with
// -Wl,--wrap=_ZN7numeric11exponentialEd: every call of numeric::exponential
// from the numerical library goes through the wrapper below, which counts
// it.  knormal is the only integrand and calls it once; the density
// dcalc_p_normal also calls it once.  The two are told
// apart by running the quantile's Newton iteration through Calcz::Newton with
// counting wrappers around the distribution function and the density.  The
// counts are taken in a pass outside the timed loop; the timed calls pay the
// counting wrapper on every call.  truescore_bench_plain is linked without
// the wrapper, so its calls are the program's own: it gives the timings
// without counters.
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

#include "adaptive_gl.hpp"
#include "calc_z.hpp"
#include "cum_normal.hpp"
#include "exponential.hpp"

namespace {

std::uint64_t exp_calls = 0;  // stays 0 unless numeric::exponential is wrapped
std::uint64_t allocations = 0;

}  // namespace

// The mangled name of numeric::exponential(double), as the linker wraps it.
extern "C" double __real__ZN7numeric11exponentialEd(double x);  // NOLINT(bugprone-reserved-identifier)

extern "C" double __wrap__ZN7numeric11exponentialEd(double x)  // NOLINT(bugprone-reserved-identifier)
{
    ++exp_calls;
    return __real__ZN7numeric11exponentialEd(x);
}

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
    std::uint64_t knormal = 0;      // integrand evaluations (exp calls inside Phi)
    std::uint64_t density = 0;      // density evaluations (one exp each)
    std::uint64_t exp_total = 0;    // exp calls of calc_z_normal itself
    std::uint64_t allocations = 0;  // operator new calls of calc_z_normal
    bool consistent = false;        // the split run matches calc_z_normal
};

std::uint64_t phi_exp = 0;
std::uint64_t density_exp = 0;

double counted_phi(double z)
{
    const std::uint64_t before = exp_calls;
    const double v = Calcz::calc_p_normal(z);
    phi_exp += exp_calls - before;
    return v;
}

double counted_density(double z)
{
    const std::uint64_t before = exp_calls;
    const double v = Calcz::dcalc_p_normal(z);
    density_exp += exp_calls - before;
    return v;
}

QuantileWork measure_quantile(double p)
{
    QuantileWork w;
    const std::uint64_t exp_before = exp_calls;
    const std::uint64_t alloc_before = allocations;
    const double z = Calcz::calc_z_normal(p);
    w.exp_total = exp_calls - exp_before;
    w.allocations = allocations - alloc_before;

    // calc_z_normal is Newton's method from 0 on Phi with the density as
    // derivative and accuracy 1e-12; run it so with the two counted apart.
    phi_exp = 0;
    density_exp = 0;
    double x = 0.0;
    Calcz::Newton(x, p, counted_phi, counted_density, 1e-12);
    w.knormal = phi_exp;
    w.density = density_exp;
    w.consistent = std::memcmp(&x, &z, sizeof x) == 0 && w.knormal + w.density == w.exp_total;
    return w;
}

void quantile(benchmark::State& state, double p)
{
    const QuantileWork w = measure_quantile(p);
    if (exp_calls > 0 && !w.consistent) {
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
    if (exp_calls > 0) {
        state.counters["knormal_evals"] = static_cast<double>(w.knormal);
        state.counters["density_evals"] = static_cast<double>(w.density);
    }
    state.counters["allocs"] = static_cast<double>(w.allocations);
}

void distribution(benchmark::State& state, double z)
{
    const std::uint64_t exp_before = exp_calls;
    const std::uint64_t alloc_before = allocations;
    benchmark::DoNotOptimize(calcnormal::Cum_Normal(z));
    const std::uint64_t evals = exp_calls - exp_before;
    const std::uint64_t allocs = allocations - alloc_before;
    const volatile double v = z;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calcnormal::Cum_Normal(v));
    }
    if (exp_calls > 0) {
        state.counters["knormal_evals"] = static_cast<double>(evals);
    }
    state.counters["allocs"] = static_cast<double>(allocs);
}

// The arguments exp receives from knormal in the costliest quantile, in
// order.  Found by running the quantile's Newton iteration on a copy of
// Cum_Normal whose integrand records them; the copy must give the same
// quantile (and, where exp is counted, make as many exp calls) as the real one.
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
        if (std::memcmp(&x, &z, sizeof x) != 0 || (exp_calls > 0 && w.knormal != all.size())) {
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

// Not through the counting wrapper: the function itself.
double own_exp(double x)
{
    return __real__ZN7numeric11exponentialEd(x);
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
