#pragma once

namespace myLib {

// Adaptive 9-point Gauss-Legendre quadrature of a scalar function.
//
// An interval is halved until the 9-point estimates of its two halves agree
// with the estimate of the whole to about 14 significant digits (relative
// 1e-14, or an absolute 1e-14 for integrals near zero) and it is narrower
// than 1.0.  Each refinement step costs 18 integrand evaluations.
//
// Assumes: the integrand is finite on [a, b].
// Guarantees: no memory is allocated; b < a gives minus the integral over
// [b, a]; a == b gives 0 after 18 evaluations.  A non-finite limit returns
// not-a-number without evaluating the integrand; a non-finite estimate, or an
// interval that can no longer be halved, is accepted as it stands instead of
// being refined forever.
class AdaptiveGL {
public:
    virtual ~AdaptiveGL() = default;

    // The integral of func over [a, b].  Stores func in integrand.
    double integral(double a, double b, double (*func)(double));

    // The integrand of the current integration; set by integral().
    double (*integrand)(double) = nullptr;

private:
    // Refines s0, the caller's estimate over [a, b], to the accepted value.
    void calcIntegral(double& s0, double a, double b);
    // The 9-point estimate over [a, b].
    double Gauss_Legendre(double a, double b) const;
};

}  // namespace myLib
