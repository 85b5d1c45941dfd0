// Table interpolation: functions tabulated on grids of one, two or three
// variables, evaluated linearly (order 1) or by a Lagrange polynomial of
// order 2 or 3 through a window of nodes around the argument.
//
// Grids are strictly monotone (ascending or descending) arrays of n doubles.
// A 2-D table holds nx*ny values, node (i, j) at i + nx*j (first axis
// fastest); a 3-D table node (i, j, k) at i + nx*(j + ny*k).
// Extrapolation flag per axis: 0 holds the argument inside the grid, any other
// value extrapolates from the end interval (order 1) or end window.
// Order per axis: clamped into 1..3 on entry.
// A one-node axis is constant (its single value); an empty table answers 0.
// A NaN argument answers NaN. Whatever the grid holds (NaN or infinite nodes,
// nodes out of order) no front end reads outside the caller's arrays; such
// grids are refused where tables are read, so their values mean nothing.
//
// The front ends (lower-case names) keep nothing between calls, change none of
// the caller's arrays and allocate nothing (except interp_linear_unsorted).
// The tabulated functions, thrust tables, coefficient-table builders and the
// performance computations call them.
#pragma once

// Interval index i in 0..n-2 holding x (0 for a grid of fewer than two nodes);
// always in that range, also for a NaN x or a grid with NaN nodes.
// On an interior node an ascending grid gives the interval starting there, a
// descending grid the interval ending there.
unsigned interp_search(const double* grid, int n, double x);
// The same interval as interp_search, tried first at *hint (an interval
// found before, on this grid or another one of the same variable): a hint
// that holds x as the search would is taken without searching. *hint
// receives the interval.
unsigned interp_search_from(const double* grid, int n, double x, unsigned* hint);
// x held inside the grid's range.
double interp_clamp(double x, const double* grid, int n);

// Where an argument lies in one interval [x0, x1] of a grid, as every linear
// blend uses it: the distances from both ends and the width, formed once per
// axis and argument; each blend is then ((x - x0) v1 + (x1 - x) v0) /
// (x1 - x0) in exactly this form, except between two equal values, which
// give that value itself (the form would round it to a neighbour of it as x
// moves, so a constant table would not be constant).
struct INTERP_SPAN {
  unsigned i = 0;      // the interval: nodes i and i+1 of the grid
  double below = 0.0;  // x - x0
  double above = 0.0;  // x1 - x
  double width = 0.0;  // x1 - x0
};
// Sets the distances and width of x on the interval from x0 to x1 (i is the
// caller's).
inline void interp_span_at(double x, double x0, double x1, INTERP_SPAN* span) {
  span->below = x - x0;
  span->above = x1 - x;
  span->width = x1 - x0;
}
// The blend of v0 (node i) and v1 (node i+1).
inline double interp_blend(const INTERP_SPAN& span, double v0, double v1) {
  if (v0 == v1) return v0;
  return (span.below * v1 + span.above * v0) / span.width;
}
// The blend of values[i] and values[i+1].
inline double interp_blend_at(const INTERP_SPAN& span, const double* values) {
  return interp_blend(span, values[span.i], values[span.i + 1]);
}
// The span of x on a grid of n >= 2 nodes for a linear lookup: x held on
// the grid when flag is 0, the interval searched from *hint
// (interp_search_from).
INTERP_SPAN interp_span(const double* grid, int n, double x, int flag, unsigned* hint);
// Linear value.
double interp_linear(const double* grid, const double* values, int n, double x, int flag);
// Linear value in an unsorted list of pairs (copies and sorts them by x).
double interp_linear_unsorted(const double* xs, const double* ys, int n, double x, int flag);
// Value of order 1..3.
double interp_1d(const double* grid, const double* values, int n, double x, int flag, int order);
double interp_bilinear(const double* gridx, const double* gridy, const double* table, int nx,
                       int ny, double x, double y, int flagx, int flagy);
// interp_linear and interp_bilinear with their searches started from hints
// (interp_search_from): the same values.
double interp_linear_from(const double* grid, const double* values, int n, double x, int flag,
                          unsigned* hint);
double interp_bilinear_from(const double* gridx, const double* gridy, const double* table, int nx,
                            int ny, double x, double y, int flagx, int flagy, unsigned* hintx,
                            unsigned* hinty);
double interp_2d(const double* gridx, const double* gridy, const double* table, int nx, int ny,
                 double x, double y, int flagx, int flagy, int orderx, int ordery);
double interp_trilinear(const double* gridx, const double* gridy, const double* gridz,
                        const double* table, int nx, int ny, int nz, double x, double y, double z,
                        int flagx, int flagy, int flagz);
double interp_3d(const double* gridx, const double* gridy, const double* gridz,
                 const double* table, int nx, int ny, int nz, double x, double y, double z,
                 int flagx, int flagy, int flagz, int orderx, int ordery, int orderz);
// Central-difference slope of the linear table (extrapolating) with step h.
double interp_derivative(const double* grid, const double* values, int n, double x, double h);
// Argument in [a, b] where the linear table (extrapolating) reaches y, by
// bisection to 1e-9; the caller brackets the value.
double interp_inverse(const double* grid, const double* values, int n, double a, double b,
                      double y);
// Value at x of the cubic through four points with distinct abscissae.
double cubic_through_points(double x, const double xs[4], const double ys[4]);

// ---------------------------------------------------------------------------
// Polynomial layer used by the front ends. Node numbers count from 1; tables
// are addressed with explicit strides: element (i, j) at
// (i-1) + stridex*(j-1), element (i, j, k) at (i-1) + stridex*(j-1) +
// stridex*stridey*(k-1). The last stride is accepted and not needed. Orders
// up to kLagrangeMaxOrder are accepted (larger ones are reduced to it).

constexpr int kLagrangeMaxOrder = 19;

// Locates x on grid[0..n-1]. Reduces *order to n-1 when larger (written
// back). Returns 1 with *start = the node equal to x, or 0 with *start = the
// first node of the order+1 node window used for x.
int LOCATE_WINDOW(double x, const double* grid, int* order, int n, int* start);
// Lagrange value over nodes start..start+order.
double LAGRANGE1(double x, const double* grid, const double* values, int order, int start);
double LAGRANGE2(double x, double y, const double* gridx, const double* gridy,
                 const double* table, int orderx, int ordery, int stridex, int stridey,
                 int startx, int starty);
double LAGRANGE3(double x, double y, double z, const double* gridx, const double* gridy,
                 const double* gridz, const double* table, int orderx, int ordery, int orderz,
                 int stridex, int stridey, int stridez, int startx, int starty, int startz);
// Located and evaluated; an axis on which x hits a node exactly drops out.
double LAGRANGE_INTERP1(double x, const double* grid, const double* values, int order, int n);
double LAGRANGE_INTERP2(double x, double y, const double* gridx, const double* gridy,
                        const double* table, int orderx, int ordery, int nx, int ny,
                        int stridex, int stridey);
double LAGRANGE_INTERP3(double x, double y, double z, const double* gridx, const double* gridy,
                        const double* gridz, const double* table, int orderx, int ordery,
                        int orderz, int nx, int ny, int nz, int stridex, int stridey,
                        int stridez);
