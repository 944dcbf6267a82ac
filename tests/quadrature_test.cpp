#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "adaptive_gl.hpp"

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

TEST(AdaptiveGL, NonFiniteLimitsGiveNaNWithoutEvaluating)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    myLib::AdaptiveGL gl;
    evaluations = 0;
    EXPECT_TRUE(std::isnan(gl.integral(0.0, inf, counted_kernel)));
    EXPECT_TRUE(std::isnan(gl.integral(-inf, 0.0, counted_kernel)));
    EXPECT_TRUE(std::isnan(gl.integral(nan, 1.0, counted_kernel)));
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
