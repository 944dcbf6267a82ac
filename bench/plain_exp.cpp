// For the benchmark binary linked without the counting wrapper: the name the
// wrapper forwards to, resolved to numeric::exponential itself.  The wrapper
// is never called there.

#include "exponential.hpp"

extern "C" double __real__ZN7numeric11exponentialEd(double x);  // NOLINT(bugprone-reserved-identifier)

extern "C" double __real__ZN7numeric11exponentialEd(double x)  // NOLINT(bugprone-reserved-identifier)
{
    return numeric::exponential(x);
}
