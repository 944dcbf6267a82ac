#!/usr/bin/python3
"""Writes exp_table.inc, the table of numeric/exponential.cpp.

Run by hand from this folder (needs mpmath; Debian: python3-mpmath):

    /usr/bin/python3 gen_exp_table.py > exp_table.inc

For j = 0 .. N-1 the table holds 2^(j/N) as the double nearest it, hi, and
the rest as a fraction of hi, tail = 2^(j/N)/hi - 1 rounded to a double, so
that hi * (1 + tail) is 2^(j/N) to about 106 bits.  Every value is computed
in 60-digit arithmetic and written as a hexadecimal floating-point literal,
which every C++ compiler reads to the same bits.  The script also writes the
split of ln(2)/N that the argument reduction uses: ln2_hi with its low 21
bits zero (so that k * ln2_hi is exact for |k| < 2^21) and ln2_lo, the
double nearest ln(2)/N - ln2_hi; and N/ln(2) rounded.
"""

import sys

from mpmath import mp, mpf, ldexp, log, nint, frexp

mp.dps = 60
N = 256


def nearest_double(x):
    """The double nearest x (ties to even), as a Python float."""
    if x == 0:
        return 0.0
    m, e = frexp(x)  # x = m * 2^e, 0.5 <= |m| < 1
    scaled = ldexp(m, 53)
    q = int(nint(scaled))  # mpmath's nint rounds half to even
    return float(ldexp(mpf(q), e - 53))


def with_low_bits_zero(x, zero_bits):
    """x rounded to a double with its low zero_bits significand bits zero."""
    m, e = frexp(x)
    q = int(nint(ldexp(m, 53 - zero_bits)))
    return float(ldexp(mpf(q), e - 53 + zero_bits))


def main():
    out = sys.stdout
    out.write("// Written by gen_exp_table.py; do not edit.  2^(j/%d) = hi * (1 + tail).\n" % N)
    out.write("inline constexpr int table_bits = %d;\n" % (N.bit_length() - 1))
    ln2_n = log(2) / N
    hi = with_low_bits_zero(ln2_n, 21)
    lo = nearest_double(ln2_n - mpf(hi))
    out.write("inline constexpr double ln2_hi = %s;  // ln(2)/N, its low 21 bits zero\n" % hi.hex())
    out.write("inline constexpr double ln2_lo = %s;  // ln(2)/N - ln2_hi\n" % lo.hex())
    out.write("inline constexpr double n_over_ln2 = %s;\n" % nearest_double(N / log(2)).hex())
    out.write("inline constexpr double table[%d][2] = {\n" % N)
    for j in range(N):
        exact = mpf(2) ** (mpf(j) / N)
        t_hi = nearest_double(exact)
        tail = nearest_double(exact / mpf(t_hi) - 1)
        out.write("    {%s, %s},\n" % (t_hi.hex(), tail.hex()))
    out.write("};\n")


if __name__ == "__main__":
    main()
