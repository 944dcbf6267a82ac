#pragma once

namespace calcnormal {

// exp(-z*z/2): the standard normal density without its 1/sqrt(2*pi) factor.
double knormal(double z);

// The standard normal distribution function Phi(z), as 0.5 plus or minus the
// integral of knormal between 0 and z divided by sqrt(2*pi).  Phi(0) is 0.5
// exactly, without integration.  The absolute accuracy is about 1e-16, so far
// in the tails (|z| beyond about 8) the result is dominated by rounding;
// a non-finite z gives not-a-number.
double Cum_Normal(double z);

}  // namespace calcnormal
