#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "numeric/calc_z.hpp"
#include "numeric/cum_normal.hpp"

namespace {

// Phi by the C library, independent of the program's own integration.
double phi(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

TEST(CumNormal, ZeroIsOneHalfExactly)
{
    EXPECT_EQ(calcnormal::Cum_Normal(0.0), 0.5);
    EXPECT_EQ(calcnormal::Cum_Normal(-0.0), 0.5);
}

TEST(CumNormal, OneTo15Digits)
{
    EXPECT_NEAR(calcnormal::Cum_Normal(1.0), 0.841344746068543, 5e-16);
}

TEST(CumNormal, MatchesErfcAndIsSymmetric)
{
    for (const double z : {-7.5, -6.0, -3.3, -1.96, -0.25, 1e-9, 0.5, 1.0, 2.5, 4.0, 6.0, 8.0}) {
        SCOPED_TRACE(z);
        EXPECT_NEAR(calcnormal::Cum_Normal(z), phi(z), 4e-16);
        EXPECT_NEAR(calcnormal::Cum_Normal(-z), 1.0 - calcnormal::Cum_Normal(z), 1e-15);
    }
}

TEST(CumNormal, KernelAndDensity)
{
    EXPECT_EQ(calcnormal::knormal(0.0), 1.0);
    EXPECT_DOUBLE_EQ(calcnormal::knormal(2.0), std::exp(-2.0));
    EXPECT_DOUBLE_EQ(Calcz::dcalc_p_normal(1.0), std::exp(-0.5) / std::sqrt(2 * std::numbers::pi));
    EXPECT_EQ(Calcz::calc_p_normal(1.25), calcnormal::Cum_Normal(1.25));
}

int kernel_evaluations = 0;

double counted_knormal(double z)
{
    ++kernel_evaluations;
    return calcnormal::knormal(z);
}

// Integrating from 0 to z in pieces narrower than 1.0 would take seconds at
// z = -1e7 and never end at 1e300; beyond the cut-offs Phi is 0 or 1 to
// double precision and nothing is integrated.
TEST(CumNormal, BeyondTheCutOffsGivesTheLimitWithoutIntegrating)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double z;
        double phi;
    } cases[] = {
        {-inf, 0.0},
        {-1e300, 0.0},
        {-1e7, 0.0},
        {calcnormal::z_rounds_to_zero, 0.0},
        {calcnormal::z_rounds_to_one, 1.0},
        {1e7, 1.0},
        {1e300, 1.0},
        {inf, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        kernel_evaluations = 0;
        EXPECT_EQ(calcnormal::cum_normal_with<counted_knormal>(c.z), c.phi);
        EXPECT_EQ(kernel_evaluations, 0);
        EXPECT_EQ(calcnormal::Cum_Normal(c.z), c.phi);
    }
    kernel_evaluations = 0;
    EXPECT_TRUE(std::isnan(calcnormal::Cum_Normal(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(
        std::isnan(calcnormal::cum_normal_with<counted_knormal>(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(kernel_evaluations, 0);

    // Just inside a cut-off, Phi is still integrated, and meets the limit.
    for (const double z : {std::nextafter(calcnormal::z_rounds_to_zero, 0.0), -8.3, 8.29}) {
        SCOPED_TRACE(z);
        kernel_evaluations = 0;
        const double integrated = calcnormal::cum_normal_with<counted_knormal>(z);
        EXPECT_GT(kernel_evaluations, 0);
        EXPECT_EQ(integrated, calcnormal::Cum_Normal(z));
        EXPECT_NEAR(integrated, phi(z), 4e-16);
    }
}

// Where Phi or 1 - Phi is below the rounding of 0.5 plus or minus an
// integral near 0.5, the sum can land a few ulps outside [0, 1].
TEST(CumNormal, StaysAProbabilityWhereRoundingDominates)
{
    for (int i = 0; i < 2500; ++i) {
        const double z = -38.4 + 0.0122 * i;  // up to -7.9
        SCOPED_TRACE(z);
        const double p = calcnormal::Cum_Normal(z);
        EXPECT_GE(p, 0.0);
        EXPECT_NEAR(p, phi(z), 4e-16);
    }
    // Points where the unclamped sum is 1 + 2^-52.
    for (const double z : {8.270797, 8.283201}) {
        SCOPED_TRACE(z);
        const double p = calcnormal::Cum_Normal(z);
        EXPECT_LE(p, 1.0);
        EXPECT_NEAR(p, phi(z), 4e-16);
    }
}

// The derivative handed to Newton is called once per update, so counting its
// calls counts the updates.
// Newton evaluates the function once per update as well, and more often only
// in its bracket-and-bisect fallback.
int updates = 0;
int evaluations = 0;

double counted_density(double z)
{
    ++updates;
    return Calcz::dcalc_p_normal(z);
}

double counted_phi(double z)
{
    ++evaluations;
    return Calcz::calc_p_normal(z);
}

struct QuantileCase {
    double p;
    double z;          // reference quantile, from 30-digit arithmetic
    int newton_calls;  // derivative evaluations: updates made
    bool fallback;     // whether Newton gave up and bisected
};

class Quantile : public ::testing::TestWithParam<QuantileCase> {};

TEST_P(Quantile, NewtonUpdatesAndValue)
{
    const QuantileCase& c = GetParam();
    updates = 0;
    evaluations = 0;
    double x = 0.0;
    Calcz::Newton(x, c.p, counted_phi, counted_density, 1e-12);
    EXPECT_EQ(updates, c.newton_calls);
    EXPECT_EQ(evaluations > updates, c.fallback);

    EXPECT_NEAR(x, c.z, 1e-7);
    EXPECT_EQ(Calcz::calc_z_normal(c.p), x);
    EXPECT_NEAR(phi(x) / c.p, 1.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Calcz, Quantile,
                         ::testing::Values(QuantileCase{0.5, 0.0, 1, false},
                                           QuantileCase{0.975, 1.959963984540054, 8, false},
                                           QuantileCase{0.025, -1.959963984540054, 8, false},
                                           QuantileCase{1e-6, -4.753424308822899, 17, false},
                                           QuantileCase{1e-7, -5.199337582192817, 20, true},
                                           QuantileCase{0.5 / 2147483647.0, -6.230260137916094, 20, true}));

TEST(Calcz, MiddleIsZeroExactly)
{
    EXPECT_EQ(Calcz::calc_z_normal(0.5), 0.0);
}

TEST(Calcz, InverseOfErfcAcrossTheRange)
{
    for (double p = 1e-5; p < 1.0; p += 0.0173) {
        SCOPED_TRACE(p);
        const double z = Calcz::calc_z_normal(p);
        EXPECT_NEAR(phi(z), p, 1e-14);
    }
}

TEST(Calcz, PointsOutsideTheOpenUnitIntervalAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double p : {0.0, -0.0, 1.0, -0.25, 1.5, inf, -inf}) {
        SCOPED_TRACE(p);
        EXPECT_THROW(Calcz::calc_z_normal(p), std::domain_error);
    }
}

TEST(Calcz, NaNGivesNaN)
{
    EXPECT_TRUE(std::isnan(Calcz::calc_z_normal(std::numeric_limits<double>::quiet_NaN())));
}

// Near p = 0 and 1 the quantile is only as good as Phi's absolute accuracy
// allows, and T = 50 + 10z loses accuracy in inverse proportion to p (or
// 1 - p).  Largest |T - T_exact| measured against 50-digit quantiles,
// 6001 p from 1e-12 to 1e-9 and 4002 from 2e-10 to 0.5, each also as 1 - p
// (tests/reference/quantile_reference.py):
//
//   p in [1e-12, 2e-12)  2.3e-4        [1e-10, 2e-10)   2.8e-6
//        [2e-12, 5e-12)  1.3e-4        [2e-10, 2.5e-10] 1.6e-6
//        [5e-12, 1e-11)  4.7e-5        [2.5e-10, 0.5]   5.6e-7
//        [1e-11, 2e-11)  2.3e-5
//        [2e-11, 5e-11)  1.2e-5
//        [5e-11, 1e-10)  5.0e-6
//
// Each case allows the largest error measured around its p.
struct TailCase {
    double p;
    double z;            // exact quantile of the double p, 30 digits
    double max_T_error;  // in T = 50 + 10z
    bool resolvable;     // inside [p_resolvable, 1 - p_resolvable]
};

class QuantileTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(QuantileTail, TScoreWithinTheMeasuredError)
{
    const TailCase& c = GetParam();
    EXPECT_NEAR(10 * Calcz::calc_z_normal(c.p), 10 * c.z, c.max_T_error);
    EXPECT_EQ(c.p >= Calcz::p_resolvable && c.p <= 1.0 - Calcz::p_resolvable, c.resolvable);
}

INSTANTIATE_TEST_SUITE_P(
    Calcz, QuantileTail,
    ::testing::Values(TailCase{1e-12, -7.03448382530113193261417600448, 3e-4, false},
                      TailCase{1e-11, -6.706023155495136296102193919, 3e-5, false},
                      TailCase{1e-10, -6.36134090240405619910039694879, 3e-6, false},
                      TailCase{2e-10, -6.25402770716014248544608344976, 2e-6, true},
                      // Rank 1 of the largest N, and rank N.
                      TailCase{0.5 / 2147483647.0, -6.23026013791609435267177383682, 2e-6, true},
                      TailCase{(2147483647.0 - 0.5) / 2147483647.0, 6.23026013798904316302514815054, 2e-6,
                               true},
                      TailCase{1e-9, -5.99780701500768686144565505131, 6e-7, true},
                      TailCase{1.0 - 2e-10, 6.2540276942453459938609943931, 2e-6, true},
                      TailCase{1.0 - 1e-12, 7.03448691004783520569240056855, 3e-4, false}));

// T as the dialogue prints it, in tenths: rounded half away from zero.
double printed_tenths(double T)
{
    return std::round(10 * T);
}

TEST(Calcz, TooNearAnEndThePrintedTScoreIsWrong)
{
    // k = 0.5000000000013262 with N = 1: p = 1.3262e-12, whose exact T is
    // -19.9501408560, 1.4e-4 past the boundary between -19.9 and -20.0.
    const double p = (0.5000000000013262 - 0.5) / 1.0;
    EXPECT_LT(p, Calcz::p_resolvable);
    EXPECT_EQ(printed_tenths(50 + 10 * -6.99501408559649705025663439784), -200.0);
    EXPECT_EQ(printed_tenths(50 + 10 * Calcz::calc_z_normal(p)), -199.0);
}

// Below p = 1e-15 (above 1 - 1e-15) Phi is rounding noise, and the quantile
// stays near |z| = 8 however far out the true one lies (-37.05 at 1e-300).
TEST(Calcz, BeyondPhisResolutionTheQuantileStaysNearEight)
{
    for (const double p : {1e-16, 1e-100, 1e-300, std::numeric_limits<double>::denorm_min()}) {
        SCOPED_TRACE(p);
        const double z = Calcz::calc_z_normal(p);
        EXPECT_GE(z, -8.8);
        EXPECT_LE(z, -7.9);
    }
    for (const double q : {0x1p-53, 0x1p-51}) {
        SCOPED_TRACE(q);
        const double z = Calcz::calc_z_normal(1.0 - q);
        EXPECT_GE(z, 7.9);
        EXPECT_LE(z, 8.2);
    }
}

double identity(double x)
{
    return x;
}

double flat(double)
{
    return 1.0;
}

double one(double)
{
    return 1.0;
}

TEST(Calcz, BisectionSolvesIncreasingAndDecreasing)
{
    double root = 0.0;
    Calcz::Bisection(identity, 1.0, 0.3, -2.0, 5.0, root, 1e-12);
    EXPECT_NEAR(root, 0.3, 1e-11);
    Calcz::Bisection([](double x) { return -x * x * x; }, -1.0, -8.0, 0.0, 3.0, root, 1e-12);
    EXPECT_NEAR(root, 2.0, 1e-11);
}

double ulp(double x)
{
    return std::nextafter(x, std::numeric_limits<double>::infinity()) - x;
}

// An acc below the spacing of doubles can never be met by the bracket's
// width: halving ends when the bounds are neighbours, at the root to an ulp.
TEST(Calcz, BisectionAndNewtonEndForAnAccuracyTooFine)
{
    for (const double acc : {1e-17, 0.0}) {
        SCOPED_TRACE(acc);
        double root = 0.0;
        Calcz::Bisection(identity, 1.0, 0.3, -2.0, 5.0, root, acc);
        EXPECT_LE(std::fabs(root - 0.3), ulp(0.3));
        Calcz::Bisection([](double x) { return x * x; }, 1.0, 2.0, 0.0, 2.0, root, acc);
        EXPECT_LE(std::fabs(root - std::sqrt(2.0)), ulp(std::sqrt(2.0)));
        // Newton never settles and hands the same acc to Bisection.
        double x = 0.0;
        Calcz::Newton(x, 0.975, Calcz::calc_p_normal, Calcz::dcalc_p_normal, acc);
        EXPECT_NEAR(x, 1.95996398454005423552, 1e-14);
    }
}

TEST(Calcz, BisectionRefusesBoundsThatDoNotBracket)
{
    double root = 42.0;
    try {
        Calcz::Bisection(identity, 1.0, 0.3, 1.0, 5.0, root, 1e-12);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "上限と下限の組み合わせが不適切です。");
    }
    EXPECT_EQ(root, 42.0);
    EXPECT_THROW(Calcz::Bisection(identity, 1.0, 9.0, 1.0, 5.0, root, 1e-12), Calcz::BracketError);
    EXPECT_EQ(root, 42.0);
}

TEST(Calcz, NewtonFallbackGivesUpOnAFunctionThatNeverCrosses)
{
    // Newton's updates on a flat function run off to infinity; the unit-step
    // search for a bracket must end rather than loop.
    double x = 0.0;
    EXPECT_THROW(Calcz::Newton(x, 2.0, flat, one, 1e-12), std::domain_error);
}

}  // namespace
