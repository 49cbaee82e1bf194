// Numeric kernels of the curve mathematics: intersection of two cubic curves by
// subdivision of monotone pieces, the Jenkins-Traub real-polynomial root finder
// (RPOLY, ACM TOMS 493) and Gauss-Jordan elimination with full pivoting.
#pragma once

namespace vg {

// Intersections of two cubics given by their control values (four each, in order).
// Writes up to 9 parameter pairs (aParams[i] on the first curve, bParams[i] on the
// second, each in [0, 1)) and, when given, the points on the first curve; answers
// their number. Curves that meet in more than 9 candidates (overlapping curves)
// answer 0.
int cubicBezierIntersectInter(const double ax[4], const double ay[4], const double bx[4], const double by[4],
                              double* aParams, double* bParams, double* xs, double* ys);

// The parameters that cut a cubic (monomial coefficients c0..c3 of x and of y) into
// pieces monotone in x and y: 0, the extrema of x and y inside (0, 1), 1. `out`
// needs room for 6; answers the count (2 to 6).
int _findSplittingPoints(const double xCoefficients[4], const double yCoefficients[4], double* out);

// Roots of the polynomial with coefficients from the highest power down (degree + 1
// of them). Leading zeros are skipped; roots at the origin come first. Answers −1
// when every coefficient is zero or more than 49 roots remain to be found, else the
// number of roots written (fewer than the degree when the method gave up). Calls are
// serialised by one process-wide lock and do not depend on earlier calls.
int rpoly(const double* coefficients, int degree, double* realParts, double* imaginaryParts);

// The roots of a·z² + b·z + c: the smaller and the larger, each as real and imaginary part.
void quad(double a, double b, double c, double* smallReal, double* smallImaginary, double* largeReal,
          double* largeImaginary);

// Solves rows·x = values in place (n rows of n doubles): values receive the solution
// and rows the inverse. Answers 1, or 0 for a singular matrix (then both are left
// partly transformed) or unusable arguments.
int ZVGaussJordanSolver(double** rows, double* values, int n);

}  // namespace vg
