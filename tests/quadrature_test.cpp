#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numeric/adaptive_gl.hpp"
#include "numeric/cum_normal.hpp"

namespace {

// Integrands are plain function pointers, so the counter lives at file scope.
int evaluations = 0;

double counted_kernel(double x)
{
    ++evaluations;
    return std::exp(-0.5 * x * x);
}

double nan_integrand(double)
{
    ++evaluations;
    return std::numeric_limits<double>::quiet_NaN();
}

// 1/sqrt(x), whose integral over [0, 1] is 2: no piece that ends at 0 is
// ever resolved by the rule.
double spike(double x)
{
    ++evaluations;
    return 1.0 / std::sqrt(x);
}

struct SpikeKernel {
    static double one(double x) { return spike(x); }
    static constexpr double lanes_from = -std::numeric_limits<double>::infinity();
    static constexpr double lanes_to = std::numeric_limits<double>::infinity();
    template <typename Values>
    static void in_lanes(Values& x)
    {
        for (int lane = 0; lane < static_cast<int>(sizeof x / sizeof(double)); ++lane) {
            x[lane] = spike(x[lane]);
        }
    }
};

bool same_bits(double x, double y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

double cubic(double x)
{
    return x * x * x - 2 * x + 1;
}

const double sqrt_2pi = std::sqrt(6.283185307179586);

struct CountCase {
    double b;
    int evaluations;
};

class KernelCount : public ::testing::TestWithParam<CountCase> {};

// Every refinement step costs two 9-point estimates; the counts show how
// often [0, b] is halved: once at least, and until every piece is narrower
// than 1.0.
TEST_P(KernelCount, HalvesUntilPiecesAreNarrowAndAgree)
{
    evaluations = 0;
    myLib::AdaptiveGL gl;
    const double I = gl.integral(0.0, GetParam().b, counted_kernel);
    EXPECT_EQ(evaluations, GetParam().evaluations);
    EXPECT_NEAR(I / sqrt_2pi, 0.5 * std::erf(GetParam().b / std::sqrt(2.0)), 1e-15);
}

// Fixing the integrand at compile time changes nothing but the speed.
TEST_P(KernelCount, CompileTimeIntegrandGivesTheSameBits)
{
    myLib::AdaptiveGL gl;
    evaluations = 0;
    const double runtime = gl.integral(-0.25, GetParam().b, counted_kernel);
    const int runtime_evaluations = evaluations;
    evaluations = 0;
    const double fixed = gl.integral<counted_kernel>(-0.25, GetParam().b);
    EXPECT_EQ(evaluations, runtime_evaluations);
    EXPECT_EQ(std::memcmp(&runtime, &fixed, sizeof runtime), 0);
    EXPECT_EQ(gl.integrand, &counted_kernel);
}

INSTANTIATE_TEST_SUITE_P(AdaptiveGL, KernelCount,
                         ::testing::Values(CountCase{1.0, 54}, CountCase{3.0, 126}, CountCase{6.0, 270}));

TEST(AdaptiveGL, NormalKernelOverUnitIntervalTo15Digits)
{
    myLib::AdaptiveGL gl;
    const double phi1 = 0.5 + gl.integral(0.0, 1.0, counted_kernel) / sqrt_2pi;
    EXPECT_NEAR(phi1, 0.841344746068543, 5e-16);
    EXPECT_NEAR(phi1, 0.5 * std::erfc(-1.0 / std::sqrt(2.0)), 2e-16);
}

TEST(AdaptiveGL, EmptyIntervalGivesZeroWithoutRecursion)
{
    evaluations = 0;
    myLib::AdaptiveGL gl;
    EXPECT_EQ(gl.integral(2.5, 2.5, counted_kernel), 0.0);
    EXPECT_EQ(evaluations, 18);
}

TEST(AdaptiveGL, SwappedLimitsNegateTheIntegral)
{
    myLib::AdaptiveGL gl;
    const double forward = gl.integral(-1.0, 4.0, counted_kernel);
    const double backward = gl.integral(4.0, -1.0, counted_kernel);
    EXPECT_EQ(backward, -forward);
}

TEST(AdaptiveGL, IntegratesPolynomialsExactly)
{
    // A 9-point rule is exact up to degree 17: x^4/4 - x^2 + x over [-2, 3].
    myLib::AdaptiveGL gl;
    EXPECT_NEAR(gl.integral(-2.0, 3.0, cubic), (81.0 / 4 - 9 + 3) - (16.0 / 4 - 4 - 2), 1e-13);
}

TEST(AdaptiveGL, StoresTheIntegrand)
{
    myLib::AdaptiveGL gl;
    gl.integral(0.0, 1.0, cubic);
    EXPECT_EQ(gl.integrand, &cubic);
}

// The nodes side by side, in every width this processor runs, against the
// same integral one node at a time: pieces inside and reaching outside the
// kernel's lanes (|z| <= 37), swapped and empty intervals, the far tail, and
// a thousand random intervals.
TEST(AdaptiveGL, LanesGiveTheBitsOfOneNodeAtATime)
{
    std::vector<std::pair<double, double>> intervals = {
        {0.0, 1.0},   {-0.25, 6.0}, {-38.4, 0.0}, {0.0, 8.29},       {-37.5, -36.5},
        {36.9, 37.2}, {3.0, -2.0},  {2.5, 2.5},   {-1e-300, 1e-300}, {-6.2, 0.0},
    };
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> limit(-40.0, 40.0);
    for (int i = 0; i < 1000; ++i) {
        const double a = limit(random);
        intervals.emplace_back(a, limit(random));
    }
    myLib::AdaptiveGL gl;
    for (const auto& [a, b] : intervals) {
        const double one_at_a_time = gl.integral<calcnormal::knormal>(a, b);
        for (const int lanes : {2, 4, 8}) {
            SCOPED_TRACE(::testing::Message() << "[" << a << ", " << b << "] in " << lanes << " lanes");
            const double in_lanes = gl.integral_in_lanes<calcnormal::KnormalKernel>(a, b, lanes);
            EXPECT_TRUE(same_bits(in_lanes, one_at_a_time)) << in_lanes << " " << one_at_a_time;
            EXPECT_EQ(gl.integrand, &calcnormal::KnormalKernel::one);
        }
    }
}

// The pieces [0, w] never agree: each is halved until its estimate is below
// the absolute tolerance (w near 1e-29), 95 levels down, past the 64 a call
// keeps pending in its own frame.  Every other piece is accepted.  Every
// path evaluates the integrand as often as the plain recursion (3,510
// times) and gives its bits.
TEST(AdaptiveGL, ASpikeIsRefinedPastThePendingLevels)
{
    myLib::AdaptiveGL gl;
    evaluations = 0;
    const double by_pointer = gl.integral(0.0, 1.0, spike);
    EXPECT_EQ(evaluations, 3510);
    EXPECT_NEAR(by_pointer, 2.0, 1e-12);
    evaluations = 0;
    EXPECT_TRUE(same_bits(gl.integral<spike>(0.0, 1.0), by_pointer));
    EXPECT_EQ(evaluations, 3510);
    for (const int lanes : {2, 4, 8}) {
        SCOPED_TRACE(lanes);
        evaluations = 0;
        EXPECT_TRUE(same_bits(gl.integral_in_lanes<SpikeKernel>(0.0, 1.0, lanes), by_pointer));
        EXPECT_EQ(evaluations, 3510);
    }
}

TEST(AdaptiveGL, NonFiniteLimitsGiveNaNWithoutEvaluating)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    myLib::AdaptiveGL gl;
    evaluations = 0;
    EXPECT_TRUE(std::isnan(gl.integral(0.0, inf, counted_kernel)));
    EXPECT_TRUE(std::isnan(gl.integral(-inf, 0.0, counted_kernel)));
    EXPECT_TRUE(std::isnan(gl.integral(nan, 1.0, counted_kernel)));
    EXPECT_TRUE(std::isnan(gl.integral<counted_kernel>(0.0, inf)));
    EXPECT_TRUE(std::isnan(gl.integral<spike>(nan, 1.0)));
    EXPECT_TRUE(std::isnan(gl.integral_in_lanes<SpikeKernel>(-inf, 1.0)));
    EXPECT_TRUE(std::isnan(gl.integral_in_lanes<SpikeKernel>(0.0, nan, 2)));
    EXPECT_EQ(evaluations, 0);
}

TEST(AdaptiveGL, NaNIntegrandEndsAfterOneStep)
{
    evaluations = 0;
    myLib::AdaptiveGL gl;
    EXPECT_TRUE(std::isnan(gl.integral(0.0, 0.5, nan_integrand)));
    EXPECT_EQ(evaluations, 18);
}

}  // namespace
