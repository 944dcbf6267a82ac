#pragma once

// e^x computed the same way on every platform: from IEEE-754 double
// additions, subtractions, multiplications and exact scalings by powers of
// two alone, in a fixed order, with no fused multiply-add, no wider type
// and no call into the C library.  Linux, Windows and WebAssembly builds
// therefore give the same bits, which the C libraries' exp functions do not.

namespace numeric {

// e^x, within 0.51 ulp of the exact value.
//
// Method: x = (k + j/256) ln 2 + r with integers k, j (0 <= j < 256) and
// |r| <= ln(2)/512; e^x = 2^k * 2^(j/256) * e^r, 2^(j/256) from a table to
// about 106 bits (exp_table.inc, written by gen_exp_table.py), e^r - 1 by
// its Taylor polynomial of degree 5 (truncation error below 2^-66 of the
// result), the pieces added so that only the last addition rounds at the
// result's scale; the other roundings add at most about 0.002 ulp.  Results below the smallest normal double
// are rounded once, to the subnormal, not first to 53 bits.
//
// Measured (tests/reference/exp_reference.py --points 10000000, against
// 50-digit mpmath) on the arguments the normal kernel gives it, -x*x/2 for
// 10,000,012 x: 6,000,000 in [0, 6.3], 2,000,000 in (6.3, 37.5], 1,000,000
// in (37.5, 38.6] (subnormal results), 1,000,000 in [0, 1e-3] and the edges:
// largest error 0.5023 ulp, correctly rounded 99.9673 %; glibc 2.36's exp on
// the same arguments 0.5066 ulp and 99.9360 %.
//
// Guarantees: exponential(0) is 1 exactly; the result is 0 below about
// -745.13 (e^x below half the smallest subnormal), +infinity above about
// 709.78; -infinity gives 0, +infinity gives +infinity, not-a-number gives
// not-a-number.  Never sets errno or raises a floating-point exception
// other than inexact, overflow and underflow.
double exponential(double x);

}  // namespace numeric
