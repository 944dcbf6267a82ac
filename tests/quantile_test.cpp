#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "calc_z.hpp"
#include "cum_normal.hpp"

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
