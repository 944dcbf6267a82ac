// For the benchmark binary linked without -Wl,--wrap=exp: the name the
// counting wrapper forwards to, resolved to the C library's exp itself.  The
// wrapper is never called there.

#include <cmath>

extern "C" double __real_exp(double x);

extern "C" double __real_exp(double x)
{
    return std::exp(x);
}
