// The normal quantile of 20,000 ranks as bit patterns, against one table
// shared by every build: the Linux, Windows and WebAssembly programs must
// compute the same bits (numeric::exponential makes them so).
//
//   truescore_quantile_bits --check FILE   compares, status 1 on a difference
//   truescore_quantile_bits --write FILE   writes the table (done once, on Linux)
//
// The ranks are those of the largest class, N = 2147483647: k = 1, then each
// k the last plus 1 plus a 1420th of it, 19,999 of them up to p = 0.48, then
// the middle rank (p = 0.5).  p = (2k - 1) / 2N, one correctly rounded
// division, is the same double everywhere.  Each line of the table is the
// quantile's 64 bits as 16 hexadecimal digits.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "numeric/calc_z.hpp"
#include "numeric/lanes.hpp"

namespace {

std::vector<double> probabilities()
{
    constexpr std::int64_t n = 2147483647;
    std::vector<double> ps;
    std::int64_t k = 1;
    for (int i = 0; i < 19999; ++i) {
        ps.push_back(static_cast<double>(2 * k - 1) / static_cast<double>(2 * n));
        k = k + 1 + k / 1420;
    }
    ps.push_back(static_cast<double>(n) / static_cast<double>(2 * n));
    return ps;
}

std::uint64_t bits_of(double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);  // std::bit_cast is missing from Emscripten 3.1.6
    return bits;
}

std::string hex(std::uint64_t bits)
{
    char text[16];
    for (int i = 15; i >= 0; --i, bits >>= 4) {
        text[i] = "0123456789abcdef"[bits & 0xF];
    }
    return {text, 16};
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() != 2 || (args[0] != "--check" && args[0] != "--write")) {
        std::fputs("usage: truescore_quantile_bits --check|--write FILE\n", stderr);
        return 2;
    }
    const std::string file(args[1]);
    const std::vector<double> ps = probabilities();
    if (args[0] == "--write") {
        std::ofstream out(file, std::ios::binary);
        for (const double p : ps) {
            out << hex(bits_of(Calcz::calc_z_normal(p))) << '\n';
        }
        return out ? 0 : 1;
    }
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::size_t i = 0;
    std::size_t differ = 0;
    for (; std::getline(in, line) && i < ps.size(); ++i) {
        std::uint64_t expected = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), expected, 16);
        const std::uint64_t got = bits_of(Calcz::calc_z_normal(ps[i]));
        if (error != std::errc() || got != expected) {
            if (++differ <= 10) {
                std::fprintf(stderr, "rank %zu (p's bits %s): expected %s, computed %s\n", i,
                             hex(bits_of(ps[i])).c_str(), line.c_str(), hex(got).c_str());
            }
        }
    }
    if (i != ps.size()) {
        std::fprintf(stderr, "%s: %zu lines, not %zu\n", file.c_str(), i, ps.size());
        return 1;
    }
    std::printf("%zu quantiles (the quadrature in %d lanes), %zu with other bits than the table's\n",
                ps.size(), numeric::default_lanes(), differ);
    return differ == 0 ? 0 : 1;
}
