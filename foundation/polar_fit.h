// Least-squares drag-polar fits: the parabolic polar y = c1 + c2 x^2
// (CD = CD0 + k CL^2) and the general quadratic y = c1 + c2 x + c3 x^2.
// The normal equations are solved by LAPACK's DGESV; the status receives its
// info (0 success, i > 0 when the i-th pivot is exactly zero: the points do
// not determine the coefficients, and the coefficient array then holds the
// right-hand side, not a solution). Nothing is written to any stream.
// Called by the performance data, the drag-polar analysis and the
// Performance program.
#pragma once

// y = c[0] + c[1] x^2 through n points (x[k], y[k]); c has 2 elements.
void least_squares_fit2(const double* x, const double* y, int n, double* c, int* status);
// y = c[0] + c[1] x + c[2] x^2; c has 3 elements.
void least_squares_fit3(const double* x, const double* y, int n, double* c, int* status);

// Fortran-style twins: every argument by reference.
void LSQ_FIT2(const double* x, const double* y, const int* n, double* c, int* status);
void LSQ_FIT3(const double* x, const double* y, const int* n, double* c, int* status);
// Basis functions, k counted from 1: LSQ_BASIS2 gives 1, x^2; LSQ_BASIS3
// gives 1, x, x^2.
double LSQ_BASIS2(const double* x, const int* k);
double LSQ_BASIS3(const double* x, const int* k);
