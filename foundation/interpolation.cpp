// Table interpolation (see interpolation.h).
#include "foundation/interpolation.h"

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/scalar_helpers.h"

namespace {

// Nodes per axis of the polynomial layer's work buffers.
constexpr int kWindowNodes = kLagrangeMaxOrder + 1;
// Bisection steps of interp_inverse: halving the widest double interval down
// to 1e-9 takes about 1060 steps, so this bound is never reached by a finite
// bracket; it only stops a bracket that cannot shrink.
constexpr int kMaxInverseSteps = 1100;
// Width of the bracket at which interp_inverse stops halving. The result is the midpoint of the
// last bracket, so it lies within half this width of both of its ends.
constexpr double kInverseTolerance = 1e-9;

// Every front end returns this when any query coordinate is NaN, before any clamp or search runs.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A table over two axes (X fastest) at the spans of its arguments; an axis
// of one node has no span and gives its single column or row.
inline double layer_value(const double* table, int nx, int ny, const INTERP_SPAN& sx,
                          const INTERP_SPAN& sy) {
  // With one row (ny == 1) the table is a plain run of nx values, and with one node on both axes
  // it is a single value. The span of a one-node axis is never read here, so callers may leave it
  // unset.
  if (ny == 1) return nx == 1 ? table[0] : interp_blend_at(sx, table);
  if (nx == 1) return interp_blend_at(sy, table);
  // Row sy.i starts sy.i * nx entries in, and the next row follows directly, since X varies
  // fastest. The offset is computed in size_t, so large tables do not overflow int.
  const double* column0 = table + static_cast<size_t>(nx) * sy.i;
  const double* column1 = column0 + nx;
  // The whole row is passed because the span carries its own interval index. Each row is blended
  // along X first, then the two results are blended along Y.
  const double f0 = interp_blend_at(sx, column0);
  const double f1 = interp_blend_at(sx, column1);
  return interp_blend(sy, f0, f1);
}

// Lagrange basis over window nodes start..start+order (1-based) at x:
// basis[m] belongs to node start+m.
void lagrange_basis(double x, const double* grid, int order, int start, double* basis) {
  // Window nodes are numbered from 1, so node start sits at grid[start - 1]; g then indexes the
  // window from 0.
  const double* g = grid + (start - 1);
  for (int i = 0; i <= order; ++i) {
    double l = 1.0;
    for (int j = 0; j <= order; ++j) {
      // Each basis value is the product, over the other window nodes, of (x - g[j]) / (g[i] -
      // g[j]). Two equal nodes in one window make a denominator zero. Example: order 1, nodes 0
      // and 2, x = 0.5 gives basis values 0.75 and 0.25.
      if (j != i) l *= (x - g[j]) / (g[i] - g[j]);
    }
    basis[i] = l;
  }
}

// The polynomial layer accepts orders up to kLagrangeMaxOrder (buffer size).
inline int layer_order(int order) { return min_i(order, kLagrangeMaxOrder); }

// i and j are 1-based node numbers, and stridex is the row length, with X varying fastest.
inline double at2(const double* t, int stridex, int i, int j) {
  return t[(i - 1) + stridex * (j - 1)];
}

// Same 1-based layout in three dimensions: one z layer holds stridex * stridey entries.
inline double at3(const double* t, int stridex, int stridey, int i, int j, int k) {
  return t[(i - 1) + stridex * (j - 1) + stridex * stridey * (k - 1)];
}

}  // namespace

// ------------------------------------------------------------- front ends

unsigned interp_search(const double* grid, int n, double x) {
  // The result is a 0-based interval index i in 0..n-2, naming [grid[i], grid[i+1]]. Fewer than
  // two nodes have no interval and give 0.
  if (n < 2) return 0;
  // Direction is judged from the two end nodes only; the interior is not checked.
  const bool ascending = grid[n - 1] >= grid[0];
  if (ascending) {
    // Arguments at or beyond either end take the end interval, which the caller then extrapolates
    // or clamps on.
    if (x <= grid[0]) return 0;
    if (x >= grid[n - 1]) return static_cast<unsigned>(n - 2);
  } else {
    if (x >= grid[0]) return 0;
    if (x <= grid[n - 1]) return static_cast<unsigned>(n - 2);
  }
  int lo = 0;
  int hi = n;
  // Invariant: x lies between grid[lo] and grid[hi] in the grid's direction. On an ascending grid
  // a node equal to x starts the chosen interval; on a descending one it ends it. Example: grid
  // {0,1,2,3}, x = 1.5: mid 2 sets hi = 2, mid 1 sets lo = 1, result 1.
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (ascending) {
      if (x >= grid[mid]) {
        lo = mid;
      } else {
        hi = mid;
      }
    } else {
      if (x >= grid[mid]) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
  }
  // A NaN argument or node, or a grid that is not monotone, can drive the
  // bisection to the last node; the interval must still have a right end.
  if (lo > n - 2) lo = n - 2;
  return static_cast<unsigned>(lo);
}

unsigned interp_search_from(const double* grid, int n, double x, unsigned* hint) {
  // On a strictly ascending grid the search's interval is the one interval
  // i with grid[i] <= x < grid[i + 1], or the end interval for x beyond an
  // end; any other grid is searched.
  const unsigned h = *hint;
  // A hint beyond n - 2, such as ~0u, or a grid whose last node is below its first always falls
  // through to the search.
  if (n >= 2 && h <= static_cast<unsigned>(n - 2) && grid[n - 1] >= grid[0]) {
    const int i = static_cast<int>(h);
    const bool below_first = x <= grid[0];
    const bool above_last = x >= grid[n - 1];
    if (below_first || above_last) {
      const unsigned end = below_first ? 0u : static_cast<unsigned>(n - 2);
      // An out-of-range argument keeps the hint only when the hint already names that end
      // interval.
      if (end == h) return h;
    } else if (grid[i] <= x && x < grid[i + 1] && grid[i] < grid[i + 1]) {
      // A NaN argument fails every comparison above, so it never reaches here and is searched
      // instead.
      return h;
    }
  }
  *hint = interp_search(grid, n, x);
  return *hint;
}

INTERP_SPAN interp_span(const double* grid, int n, double x, int flag, unsigned* hint) {
  // Flag 0 pins x to the grid's range before the search; any other flag keeps x as given. The span
  // reads the node after its interval, so n must be at least 2, and every caller checks this
  // first.
  if (flag == 0) x = interp_clamp(x, grid, n);
  INTERP_SPAN span;
  span.i = interp_search_from(grid, n, x, hint);
  interp_span_at(x, grid[span.i], grid[span.i + 1], &span);
  return span;
}

double interp_linear_from(const double* grid, const double* values, int n, double x, int flag,
                          unsigned* hint) {
  // An empty table gives 0. The NaN test comes before the one-node case, so a single-node table
  // still returns NaN for a NaN argument.
  if (n < 1) return 0.0;
  if (std::isnan(x)) return kNaN;
  if (n == 1) return values[0];
  return interp_blend_at(interp_span(grid, n, x, flag, hint), values);
}

double interp_bilinear_from(const double* gridx, const double* gridy, const double* table, int nx,
                            int ny, double x, double y, int flagx, int flagy, unsigned* hintx,
                            unsigned* hinty) {
  if (nx < 1 || ny < 1) return 0.0;
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  INTERP_SPAN sx, sy;
  // Only axes with two or more nodes get a span, and only their hints are touched; layer_value
  // reads nothing else.
  if (nx >= 2) sx = interp_span(gridx, nx, x, flagx, hintx);
  if (ny >= 2) sy = interp_span(gridy, ny, y, flagy, hinty);
  return layer_value(table, nx, ny, sx, sy);
}

// Direction comes from the sign of last minus first, so a descending grid clamps into [grid[n-1],
// grid[0]]. An empty grid returns x unchanged.
double interp_clamp(double x, const double* grid, int n) {
  if (n < 1) return x;
  if (grid[n - 1] - grid[0] < 0) return max_d(min_d(x, grid[0]), grid[n - 1]);
  return min_d(max_d(x, grid[0]), grid[n - 1]);
}

double interp_linear(const double* grid, const double* values, int n, double x, int flag) {
  // ~0u exceeds any n - 2, so interp_search_from always searches, and the updated hint is dropped.
  unsigned fresh = ~0u;  // no usable hint: the interval is searched
  return interp_linear_from(grid, values, n, x, flag, &fresh);
}

double interp_linear_unsorted(const double* xs, const double* ys, int n, double x, int flag) {
  if (n < 1) return 0.0;
  // Both arrays are copied and sorted as pairs, so the inputs stay unchanged; each call pays for a
  // copy and a sort of all n points.
  std::vector<double> sx(xs, xs + n);
  std::vector<double> sy(ys, ys + n);
  bubble_sort_pairs(sx.data(), sy.data(), n);
  return interp_linear(sx.data(), sy.data(), n, x, flag);
}

double interp_1d(const double* grid, const double* values, int n, double x, int flag, int order) {
  // Orders outside 1..3 are pulled to the nearest bound. Order 1 goes to the linear path, which
  // has its own empty and NaN handling.
  order = clamp_i(1, 3, order);
  if (order == 1) return interp_linear(grid, values, n, x, flag);
  if (n < 1) return 0.0;
  if (std::isnan(x)) return kNaN;
  // Only flag 0 clamps. Otherwise an argument beyond the ends is evaluated on the end window's
  // polynomial.
  if (flag == 0) x = interp_clamp(x, grid, n);
  return LAGRANGE_INTERP1(x, grid, values, order, n);
}

double interp_bilinear(const double* gridx, const double* gridy, const double* table, int nx,
                       int ny, double x, double y, int flagx, int flagy) {
  unsigned fresh_x = ~0u, fresh_y = ~0u;  // no usable hints: both intervals are searched
  return interp_bilinear_from(gridx, gridy, table, nx, ny, x, y, flagx, flagy, &fresh_x, &fresh_y);
}

double interp_2d(const double* gridx, const double* gridy, const double* table, int nx, int ny,
                 double x, double y, int flagx, int flagy, int orderx, int ordery) {
  orderx = clamp_i(1, 3, orderx);
  ordery = clamp_i(1, 3, ordery);
  // The bilinear path runs only when both orders are 1. A single order above 1 sends both axes
  // through the polynomial layer, where order 1 is a two-node linear window.
  if (orderx == 1 && ordery == 1) {
    return interp_bilinear(gridx, gridy, table, nx, ny, x, y, flagx, flagy);
  }
  if (nx < 1 || ny < 1) return 0.0;
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  if (flagx == 0) x = interp_clamp(x, gridx, nx);
  if (flagy == 0) y = interp_clamp(y, gridy, ny);
  // The table is packed with X fastest, so the strides equal the node counts.
  return LAGRANGE_INTERP2(x, y, gridx, gridy, table, orderx, ordery, nx, ny, nx, ny);
}

double interp_trilinear(const double* gridx, const double* gridy, const double* gridz,
                        const double* table, int nx, int ny, int nz, double x, double y, double z,
                        int flagx, int flagy, int flagz) {
  if (nx < 1 || ny < 1 || nz < 1) return 0.0;
  if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return kNaN;
  // Each axis is placed once; both layers around z blend on the same spans.
  unsigned fresh_x = ~0u, fresh_y = ~0u, fresh_z = ~0u;
  INTERP_SPAN sx, sy;
  if (nx >= 2) sx = interp_span(gridx, nx, x, flagx, &fresh_x);
  if (ny >= 2) sy = interp_span(gridy, ny, y, flagy, &fresh_y);
  // A single z layer needs no z span, so nz == 1 reduces to the 2-D case.
  if (nz == 1) return layer_value(table, nx, ny, sx, sy);
  const INTERP_SPAN sz = interp_span(gridz, nz, z, flagz, &fresh_z);
  // Node (i, j, k), 0-based, lives at i + nx*j + nx*ny*k. The layer size is computed in size_t so
  // the offset does not overflow int.
  const size_t layer = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  const double f0 = layer_value(table + layer * sz.i, nx, ny, sx, sy);
  const double f1 = layer_value(table + layer * (sz.i + 1), nx, ny, sx, sy);
  return interp_blend(sz, f0, f1);
}

double interp_3d(const double* gridx, const double* gridy, const double* gridz,
                 const double* table, int nx, int ny, int nz, double x, double y, double z,
                 int flagx, int flagy, int flagz, int orderx, int ordery, int orderz) {
  orderx = clamp_i(1, 3, orderx);
  ordery = clamp_i(1, 3, ordery);
  orderz = clamp_i(1, 3, orderz);
  if (orderx == 1 && ordery == 1 && orderz == 1) {
    return interp_trilinear(gridx, gridy, gridz, table, nx, ny, nz, x, y, z, flagx, flagy, flagz);
  }
  if (nx < 1 || ny < 1 || nz < 1) return 0.0;
  if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return kNaN;
  if (flagx == 0) x = interp_clamp(x, gridx, nx);
  if (flagy == 0) y = interp_clamp(y, gridy, ny);
  if (flagz == 0) z = interp_clamp(z, gridz, nz);
  return LAGRANGE_INTERP3(x, y, z, gridx, gridy, gridz, table, orderx, ordery, orderz, nx, ny, nz,
                          nx, ny, nz);
}

// Central difference over the linear interpolant. Flag 1 means points beyond the ends are
// extrapolated, not clamped. h = 0 gives 0/0, hence NaN.
double interp_derivative(const double* grid, const double* values, int n, double x, double h) {
  return (interp_linear(grid, values, n, x + h, 1) - interp_linear(grid, values, n, x - h, 1)) /
         (2.0 * h);
}

// Bisection for an x in the bracket where the linear interpolant equals y; it relies on the
// interpolant minus y changing sign over [a, b]. With no sign change, every step sets a = mid, so
// the result drifts to b. A bracket with a > b also works, since only |b - a| is tested.
double interp_inverse(const double* grid, const double* values, int n, double a, double b,
                      double y) {
  for (int step = 0; step < kMaxInverseSteps && std::fabs(b - a) > kInverseTolerance; ++step) {
    const double mid = a + (b - a) * 0.5;
    // At the resolution of the doubles (or with an infinite end) the bracket
    // cannot shrink any further.
    if (mid == a || mid == b) break;
    const double fm = interp_linear(grid, values, n, mid, 1) - y;
    const double fa = interp_linear(grid, values, n, a, 1) - y;
    // A product of zero or less keeps [a, mid], which covers mid hitting y exactly. Example: grid
    // {0,1}, values {0,10}, y = 2.5, bracket [0,1]: mid 0.5 gives +2.5 against -2.5 at a, so b =
    // 0.5; mid 0.25 gives 0, so b = 0.25, and later steps close in on 0.25.
    if (fm * fa <= 0) {
      b = mid;
    } else {
      a = mid;
    }
  }
  return (a + b) * 0.5;
}

// Builds the monomial coefficients d3..d0 of the cubic through the four points by divided
// differences, then evaluates it by Horner's rule; equal xs divide by zero. Example: (0,0), (1,1),
// (2,8), (3,27) give dd 1, 4, 9, then e2 = 3, e3 = 4, d3 = 1 and d2 = d1 = d0 = 0, which is x^3.
double cubic_through_points(double x, const double xs[4], const double ys[4]) {
  const double x0 = xs[0];
  const double y0 = ys[0];
  // First divided differences relative to point 0:
  // dk = d3 (xk^2 + xk x0 + x0^2) + d2 (xk + x0) + d1.
  double dd[4];
  for (int k = 1; k < 4; ++k) dd[k] = (ys[k] - y0) / (xs[k] - x0);
  // Second differences relative to point 1: ek = d3 (xk + x1 + x0) + d2.
  const double e2 = (dd[2] - dd[1]) / (xs[2] - xs[1]);
  const double e3 = (dd[3] - dd[1]) / (xs[3] - xs[1]);
  // e3 - e2 = d3 (x3 - x2), which isolates d3.
  const double d3 = (e3 - e2) / (xs[3] - xs[2]);
  const double d2 = e2 - d3 * (xs[2] + xs[1] + x0);
  const double x1 = xs[1];
  // Solves point 1's first difference for d1 once d3 and d2 are known; d0 then follows from p(x0)
  // = y0.
  const double d1 = dd[1] - d3 * (x1 * x1 + x1 * x0 + x0 * x0) - d2 * (x1 + x0);
  const double d0 = y0 - ((d3 * x0 + d2) * x0 + d1) * x0;
  return ((d3 * x + d2) * x + d1) * x + d0;
}

// -------------------------------------------------------- polynomial layer

int LOCATE_WINDOW(double x, const double* grid, int* order, int n, int* start) {
  // Returns 1 when x sits exactly on a node, with start set to that node (1-based), so callers
  // take the stored value. Otherwise it returns 0, with start the first of order + 1 nodes around
  // x. Fewer than two nodes count as a hit on node 1.
  if (n < 2) {
    *start = 1;
    return 1;
  }
  // The order is lowered to n - 1 through the pointer, so callers see the order actually used; for
  // example, two nodes with order 3 become order 1.
  if (*order > n - 1) *order = n - 1;
  const int k = *order;
  const bool ascending = grid[0] <= grid[1];
  // True when a lies before b in the grid's direction.
  auto before = [ascending](double a, double b) { return ascending ? a < b : a > b; };

  int l;  // interval: node l before x before node l+1
  if (x == grid[0]) {
    *start = 1;
    return 1;
  }
  if (x == grid[n - 1]) {
    *start = n;
    return 1;
  }
  // Arguments beyond an end take l = 1 or l = n, and the window clamp then places the window at
  // that end.
  if (before(x, grid[0])) {
    l = 1;
  } else if (before(grid[n - 1], x)) {
    l = n;
  } else {
    // Invariant: x lies strictly between nodes lo and hi. Any probed node equal to x returns at
    // once, so on a monotone grid every exact hit is found.
    int lo = 1;
    int hi = n;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      const double node = grid[mid - 1];
      if (x == node) {
        *start = mid;
        return 1;
      }
      if (before(node, x)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    l = lo;
  }
  *start = min_i(n - k, max_i(1, l - (k - 1) / 2));
  // start above is l - (k - 1)/2 held within 1..n - k, so the window stays on the grid. Example: n
  // = 10, k = 3, x between nodes 5 and 6 gives start 4 (nodes 4..7); x between nodes 9 and 10
  // gives start min(7, 8) = 7 (nodes 7..10).
  return 0;
}

// Evaluates the Lagrange polynomial through nodes start..start+order at x. Orders above
// kLagrangeMaxOrder are cut to fit the basis buffer.
double LAGRANGE1(double x, const double* grid, const double* values, int order, int start) {
  double basis[kWindowNodes];
  order = layer_order(order);
  lagrange_basis(x, grid, order, start, basis);
  const double* v = values + (start - 1);
  double sum = 0.0;
  for (int i = 0; i <= order; ++i) sum += v[i] * basis[i];
  return sum;
}

// Tensor-product Lagrange sum over an (orderx+1) by (ordery+1) window; at2 needs only the row
// length, so stridey goes unread.
double LAGRANGE2(double x, double y, const double* gridx, const double* gridy,
                 const double* table, int orderx, int ordery, int stridex, int /*stridey*/,
                 int startx, int starty) {
  double bx[kWindowNodes];
  double by[kWindowNodes];
  orderx = layer_order(orderx);
  ordery = layer_order(ordery);
  lagrange_basis(x, gridx, orderx, startx, bx);
  lagrange_basis(y, gridy, ordery, starty, by);
  double sum = 0.0;
  for (int i = 0; i <= orderx; ++i) {
    for (int j = 0; j <= ordery; ++j) {
      sum += bx[i] * by[j] * at2(table, stridex, startx + i, starty + j);
    }
  }
  return sum;
}

double LAGRANGE3(double x, double y, double z, const double* gridx, const double* gridy,
                 const double* gridz, const double* table, int orderx, int ordery, int orderz,
                 int stridex, int stridey, int /*stridez*/, int startx, int starty, int startz) {
  double bx[kWindowNodes];
  double by[kWindowNodes];
  double bz[kWindowNodes];
  orderx = layer_order(orderx);
  ordery = layer_order(ordery);
  orderz = layer_order(orderz);
  lagrange_basis(x, gridx, orderx, startx, bx);
  lagrange_basis(y, gridy, ordery, starty, by);
  lagrange_basis(z, gridz, orderz, startz, bz);
  double sum = 0.0;
  for (int i = 0; i <= orderx; ++i) {
    for (int j = 0; j <= ordery; ++j) {
      for (int k = 0; k <= orderz; ++k) {
        sum += bx[i] * by[j] * bz[k] *
               at3(table, stridex, stridey, startx + i, starty + j, startz + k);
      }
    }
  }
  return sum;
}

double LAGRANGE_INTERP1(double x, const double* grid, const double* values, int order, int n) {
  if (n < 1) return 0.0;
  int k = layer_order(order);
  int start = 1;
  // An exact hit or a single-node grid returns the stored value without evaluating any basis; k
  // may have been lowered to n - 1.
  if (LOCATE_WINDOW(x, grid, &k, n, &start)) return values[start - 1];
  return LAGRANGE1(x, grid, values, k, start);
}

double LAGRANGE_INTERP2(double x, double y, const double* gridx, const double* gridy,
                        const double* table, int orderx, int ordery, int nx, int ny,
                        int stridex, int stridey) {
  if (nx < 1 || ny < 1) return 0.0;
  int kx = layer_order(orderx);
  int ky = layer_order(ordery);
  int sx = 1;
  int sy = 1;
  // Each axis is located separately, and a hit on an axis removes it, leaving a lower-dimensional
  // sum.
  const int hx = LOCATE_WINDOW(x, gridx, &kx, nx, &sx);
  const int hy = LOCATE_WINDOW(y, gridy, &ky, ny, &sy);
  if (hx && hy) return at2(table, stridex, sx, sy);
  // Row sy starts (sy - 1) * stridex entries in, and LAGRANGE1 reads it with X's own window start.
  if (hy) return LAGRANGE1(x, gridx, table + static_cast<size_t>(stridex) * (sy - 1), kx, sx);
  if (hx) {
    double buffer[kWindowNodes];
    // The column at node sx is strided in the table, so its window entries are copied into a
    // contiguous buffer. With the grid shifted to the window, start 1 lines the buffer up with the
    // nodes.
    for (int j = 0; j <= ky; ++j) buffer[j] = at2(table, stridex, sx, sy + j);
    return LAGRANGE1(y, gridy + (sy - 1), buffer, ky, 1);
  }
  return LAGRANGE2(x, y, gridx, gridy, table, kx, ky, stridex, stridey, sx, sy);
}

double LAGRANGE_INTERP3(double x, double y, double z, const double* gridx, const double* gridy,
                        const double* gridz, const double* table, int orderx, int ordery,
                        int orderz, int nx, int ny, int nz, int stridex, int stridey,
                        int stridez) {
  if (nx < 1 || ny < 1 || nz < 1) return 0.0;
  int kx = layer_order(orderx);
  int ky = layer_order(ordery);
  int kz = layer_order(orderz);
  int sx = 1;
  int sy = 1;
  int sz = 1;
  const int hx = LOCATE_WINDOW(x, gridx, &kx, nx, &sx);
  const int hy = LOCATE_WINDOW(y, gridy, &ky, ny, &sy);
  const int hz = LOCATE_WINDOW(z, gridz, &kz, nz, &sz);
  // Offset between consecutive z layers, in size_t.
  const size_t layer = static_cast<size_t>(stridex) * static_cast<size_t>(stridey);

  if (hx && hy && hz) return at3(table, stridex, stridey, sx, sy, sz);
  if (!hx && !hy && !hz) {
    return LAGRANGE3(x, y, z, gridx, gridy, gridz, table, kx, ky, kz, stridex, stridey, stridez,
                     sx, sy, sz);
  }
  if (!hx && !hy) {  // third axis only: 2-D in the layer of the hit node
    // The z layer at node sz is itself a 2-D table with the same strides.
    return LAGRANGE2(x, y, gridx, gridy, table + layer * (sz - 1), kx, ky, stridex, stridey, sx,
                     sy);
  }
  if (!hx && hz) {  // second and third axes: along the first axis in that column
    return LAGRANGE1(x, gridx, table + static_cast<size_t>(stridex) * (sy - 1) + layer * (sz - 1),
                     kx, sx);
  }
  if (!hx) {  // second axis only: 2-D over the first and third axes
    // These entries are strided along both axes, so they are gathered into a buffer with row
    // length kWindowNodes. LAGRANGE2 reads it with that stride, start 1 and grids shifted to the
    // window.
    double buffer[kWindowNodes * kWindowNodes];
    for (int i = 0; i <= kx; ++i) {
      for (int k = 0; k <= kz; ++k) {
        buffer[i + kWindowNodes * k] = at3(table, stridex, stridey, sx + i, sy, sz + k);
      }
    }
    return LAGRANGE2(x, z, gridx + (sx - 1), gridz + (sz - 1), buffer, kx, kz, kWindowNodes,
                     kWindowNodes, 1, 1);
  }
  if (!hy && !hz) {  // first axis only
    double buffer[kWindowNodes * kWindowNodes];
    for (int j = 0; j <= ky; ++j) {
      for (int k = 0; k <= kz; ++k) {
        buffer[j + kWindowNodes * k] = at3(table, stridex, stridey, sx, sy + j, sz + k);
      }
    }
    return LAGRANGE2(y, z, gridy + (sy - 1), gridz + (sz - 1), buffer, ky, kz, kWindowNodes,
                     kWindowNodes, 1, 1);
  }
  if (!hy) {  // first and third axes: along the second axis
    double buffer[kWindowNodes];
    for (int j = 0; j <= ky; ++j) buffer[j] = at3(table, stridex, stridey, sx, sy + j, sz);
    return LAGRANGE1(y, gridy + (sy - 1), buffer, ky, 1);
  }
  // first and second axes: along the third axis
  double buffer[kWindowNodes];
  // The z line through nodes (sx, sy) is copied out so LAGRANGE1 can read it contiguously.
  for (int k = 0; k <= kz; ++k) buffer[k] = at3(table, stridex, stridey, sx, sy, sz + k);
  return LAGRANGE1(z, gridz + (sz - 1), buffer, kz, 1);
}
