/*
 * Checks the foundation linear solvers against hand-solved systems, against each other and against
 * the LAPACK-backed lapack_solve. Matrices are written as row-major literals and turned into the
 * solvers' column-major storage by col_major. GEN_SOLV is tested in two forms, one with a column
 * permutation array and one without, for results, stderr messages on singularity and the tolerance
 * edge. small_lu_solve must match lapack_solve bit for bit on generated matrices. The remaining
 * tests cover newton_solve, the Cramer helpers, the small matrix helpers, and MATRIX6 with
 * MATRIX6_LU, whose kept factorisation must reproduce MATRIX6::Solve exactly.
 */
#include "foundation/linear_solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Row-major literal to the solvers' column-major storage.
std::vector<double> col_major(const std::vector<double>& rows, int n) {
  std::vector<double> a(n * n);
  for (int i = 0; i < n; ++i) {
    // Element (i, j) lands at i + n*j; for kRows, row 0 column 2 (the 10) goes to a[6].
    for (int j = 0; j < n; ++j) a[i + n * j] = rows[i * n + j];
  }
  return a;
}

// Hand-solved system whose largest element (10) lies off the diagonal:
//   x + 2y + 10z = 27,  3x + y + z = 4,  2x + 8y + z = -11  ->  (1, -2, 3);
// second right-hand side (13, 5, 11) -> (1, 1, 1).
const std::vector<double> kRows = {1, 2, 10, 3, 1, 1, 2, 8, 1};
// Two right-hand sides stored one after the other, which is the column-major layout of a 3x2 B.
const double kRhs[] = {27, 4, -11, 13, 5, 11};
const double kSolution[] = {1, -2, 3, 1, 1, 1};

TEST(GenSolv, BothPivotingKindsSolveAHandSolvedSystem) {
  for (int kind = 0; kind < 2; ++kind) {
    std::vector<double> A = col_major(kRows, 3);
    std::vector<double> B(kRhs, kRhs + 6);
    // The 9s show that the call writes every entry.
    int perm[3] = {9, 9, 9};
    // Both forms solve in place: B holds the solutions afterwards and A is overwritten.
    const int result = kind == 0 ? GEN_SOLV(B.data(), A.data(), perm, 3, 2, 1e-15)
                                 : GEN_SOLV(B.data(), A.data(), 3, 2, 1e-15);
    ASSERT_EQ(result, 0) << kind;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(B[i], kSolution[i], 1e-13) << kind << " " << i;
    if (kind == 0) {
      EXPECT_EQ(perm[0], 0);
      EXPECT_EQ(perm[1], 1);
      EXPECT_EQ(perm[2], 2);
    }
  }
}

TEST(GenSolv, SixBySixAgreesWithLapack) {
  const int n = 6;
  std::vector<double> A(n * n), B(n);
  // A fixed, non-symmetric, well-conditioned matrix with mixed magnitudes.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) A[i + n * j] = std::sin(1.0 + i * 7 + j * 3) * (i == j ? 0.1 : 1);
    B[i] = std::cos(0.5 * i);
  }
  // Each solver overwrites its matrix and right-hand side, so each gets its own copies and A and B
  // stay intact for the residual check.
  std::vector<double> A1 = A, B1 = B, A2 = A, B2 = B, A3 = A, B3 = B;
  int perm[n];
  int ipiv[n];
  ASSERT_EQ(GEN_SOLV(B1.data(), A1.data(), perm, n, 1, 1e-15), 0);
  ASSERT_EQ(GEN_SOLV(B2.data(), A2.data(), n, 1, 1e-15), 0);
  ASSERT_EQ(lapack_solve(B3.data(), A3.data(), ipiv, n, 1), 0);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(B1[i], B3[i], 1e-12);
    EXPECT_NEAR(B2[i], B3[i], 1e-12);
    EXPECT_EQ(perm[i], i);
  }
  // Residual check against the original matrix.
  for (int i = 0; i < n; ++i) {
    double r = -B[i];
    for (int j = 0; j < n; ++j) r += A[i + n * j] * B1[j];
    EXPECT_NEAR(r, 0.0, 1e-12);
  }
}

TEST(GenSolv, SingularMatricesReportTheStep) {
  struct Case {
    std::vector<double> rows;
    int n;
    int result;
    std::string complete_message, row_message;
  };
  // The returned value is the failing step plus one, and the messages give the step itself. The
  // permutation form prints the singularity line, the other prints the ierr line. For example, a
  // 2x2 of rank 1 fails at step 1 and returns 2.
  const std::vector<Case> cases = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 0}, 3, 3,
       "ERROR! GEN_SOLV: singularity in row 0+2 detected!\n", "ERR: GEN_SOLV , ierr = 2\n"},
      {{0}, 1, 1, "ERROR! GEN_SOLV: singularity in row 0+0 detected!\n",
       "ERR: GEN_SOLV , ierr = 0\n"},
      {{1, 2, 2, 4}, 2, 2, "ERROR! GEN_SOLV: singularity in row 0+1 detected!\n",
       "ERR: GEN_SOLV , ierr = 1\n"},
  };
  for (const Case& c : cases) {
    for (int kind = 0; kind < 2; ++kind) {
      std::vector<double> A = col_major(c.rows, c.n);
      std::vector<double> B(c.n, 1.0);
      std::vector<int> perm(c.n);
      // Both forms write to stderr on failure, so output is captured per call and compared.
      testing::internal::CaptureStderr();
      const int result = kind == 0 ? GEN_SOLV(B.data(), A.data(), perm.data(), c.n, 1, 1e-15)
                                   : GEN_SOLV(B.data(), A.data(), c.n, 1, 1e-15);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(err, kind == 0 ? c.complete_message : c.row_message);
    }
  }
  double b = 1, a = 0;
  int perm = 0;
  // With n = 0 nothing is read or reduced: both forms return 0 and b keeps its value.
  EXPECT_EQ(GEN_SOLV(&b, &a, &perm, 0, 1, 1e-15), 0);
  EXPECT_EQ(GEN_SOLV(&b, &a, 0, 1, 1e-15), 0);
  EXPECT_EQ(b, 1.0);
}

TEST(GenSolv, CompletePivotingTakesTheFirstMaximumInRowOrder) {
  // Equal magnitudes at (0, 2) and (1, 1), a zero diagonal at (0, 0): the
  // first maximum in row order is (0, 2), so step 0 exchanges columns 0 and
  // 2 only. The state left at the failing step shows the choice.
  std::vector<double> A = col_major({0, 0, 2, 0, 2, 0, 0, 0, 0}, 3);
  double B[3] = {1, 2, 3};
  int perm[3];
  testing::internal::CaptureStderr();
  // Column exchange puts the 2 at (0, 0), so B[0] = 1/2. Step 1 takes the 2 at (1, 1), so B[1] =
  // 2/2. Step 2 meets only zeros and returns 3, leaving B[2] at 3.
  EXPECT_EQ(GEN_SOLV(B, A.data(), perm, 3, 1, 1e-15), 3);
  // The message is only drained; its content was checked in the singularity test.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(perm[0], 2);
  EXPECT_EQ(perm[1], 1);
  EXPECT_EQ(perm[2], 0);
  EXPECT_EQ(B[0], 0.5);
  EXPECT_EQ(B[1], 1.0);
  EXPECT_EQ(B[2], 3.0);
}

TEST(GenSolv, APivotEqualToTheToleranceWorks) {
  double a = 1e-15, b = 2e-15;
  int perm = 0;
  // A pivot whose magnitude equals the tolerance is used, not rejected: 2e-15 / 1e-15 gives 2.
  EXPECT_EQ(GEN_SOLV(&b, &a, &perm, 1, 1, 1e-15), 0);
  EXPECT_DOUBLE_EQ(b, 2.0);
  a = 1e-15;
  b = 3e-15;
  EXPECT_EQ(GEN_SOLV(&b, &a, 1, 1, 1e-15), 0);
  EXPECT_DOUBLE_EQ(b, 3.0);
}

TEST(LapackSolve, SolvesAndReportsSingularityAndBadArguments) {
  std::vector<double> A = col_major({2, 1, 1, 3}, 2);
  double B[2] = {3, 5};  // 2x + y = 3, x + 3y = 5 -> (0.8, 1.4)
  int ipiv[2];
  // 2x + y = 3, x + 3y = 5 has determinant 5, so x = (9 - 5)/5 = 0.8 and y = (10 - 3)/5 = 1.4.
  EXPECT_EQ(lapack_solve(B, A.data(), ipiv, 2, 1), 0);
  EXPECT_NEAR(B[0], 0.8, 1e-15);
  EXPECT_NEAR(B[1], 1.4, 1e-15);

  std::vector<double> S = col_major({1, 2, 2, 4}, 2);
  double C[2] = {1, 1};
  // The LAPACK info convention applies: a positive value is the 1-based index of the zero pivot,
  // and the solve is not carried out.
  EXPECT_EQ(lapack_solve_alloc(C, S.data(), 2, 1), 2);
  EXPECT_EQ(C[0], 1.0);  // left as it was

  // A negative info names the bad argument: -1 for the order n, -2 for the number of right-hand
  // sides.
  EXPECT_EQ(lapack_solve_alloc(C, S.data(), -1, 1), -1);
  EXPECT_EQ(lapack_solve(C, S.data(), ipiv, 2, -1), -2);
  EXPECT_EQ(lapack_solve_alloc(C, S.data(), 0, 1), 0);
}

// The small solver against the library on the same arrays: solution,
// reduced matrix (signs of zeros included) and pivots bit for bit, and the
// same info. Matrices of sizes 1..8 of several kinds: dense, sparse with
// exact and negative zeros, two decoupled blocks (as a wings-level trim's
// Jacobian), tiny pivots below the smallest normal number, huge entries,
// repeated rows and zero columns (singular).
TEST(SmallLuSolve, AgreesWithLapackBitForBit) {
  // A fixed seed makes the generated matrices the same on every run.
  std::mt19937 random(20261215u);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> pick(0, 9);
  int solved = 0, singular = 0;
  for (int n = 1; n <= 8; ++n) {
    // kind 0 dense; 1 about 40% zeros, half of them -0.0; 2 zero off-diagonal blocks; 3 about 30%
    // entries scaled into subnormals; 4 huge entries; 5 last row copied from row 0 (singular when
    // n > 1); 6 column n/2 zeroed (singular).
    for (int kind = 0; kind < 7; ++kind) {
      for (int rep = 0; rep < 60; ++rep) {
        std::vector<double> A(static_cast<size_t>(n * n));
        std::vector<double> b(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
          for (int i = 0; i < n; ++i) {
            double v = uniform(random) * (kind == 4 ? 1e150 : 1e3);
            const int p = pick(random);
            if (kind == 1 && p < 4) v = p < 2 ? 0.0 : -0.0;
            if (kind == 2 && (i < n / 2) != (j < n / 2)) v = p < 5 ? 0.0 : -0.0;
            if (kind == 3 && p < 3) v *= 1e-310;
            if (kind == 6 && j == n / 2) v = 0.0;
            A[static_cast<size_t>(i + n * j)] = v;
          }
          // About one entry in five of the right-hand side is exactly zero.
          b[static_cast<size_t>(j)] = pick(random) < 2 ? 0.0 : uniform(random) * 100.0;
        }
        if (kind == 5 && n > 1)
          for (int j = 0; j < n; ++j) A[static_cast<size_t>(n - 1 + n * j)] = A[static_cast<size_t>(n * j)];
        std::vector<double> A1 = A, A2 = A, b1 = b, b2 = b;
        // Both pivot arrays start at -7, so an entry one solver writes and the other leaves shows
        // as a mismatch.
        std::vector<int> p1(static_cast<size_t>(n), -7), p2(static_cast<size_t>(n), -7);
        const int info1 = lapack_solve(b1.data(), A1.data(), p1.data(), n, 1);
        const int info2 = small_lu_solve(b2.data(), A2.data(), p2.data(), n);
        SCOPED_TRACE("n " + std::to_string(n) + " kind " + std::to_string(kind) + " case " +
                     std::to_string(rep));
        ASSERT_EQ(info2, info1);
        ASSERT_EQ(p2, p1);
        // memcmp compares bit patterns, so 0.0 against -0.0 or differing rounding counts as a
        // difference.
        ASSERT_EQ(std::memcmp(A2.data(), A1.data(), sizeof(double) * A.size()), 0);
        ASSERT_EQ(std::memcmp(b2.data(), b1.data(), sizeof(double) * b.size()), 0);
        (info1 == 0 ? solved : singular) += 1;
      }
    }
  }
  // Both outcomes were exercised.
  EXPECT_GT(solved, 2000);
  EXPECT_GT(singular, 100);
}

TEST(SmallLuSolve, SolvesAHandSolvedSystemAndRefusesBadSizes) {
  std::vector<double> A = col_major(kRows, 3);
  double b[3] = {kRhs[0], kRhs[1], kRhs[2]};
  int ipiv[3];
  ASSERT_EQ(small_lu_solve(b, A.data(), ipiv, 3), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], kSolution[i], 1e-13) << i;
  // ipiv is 1-based as in LAPACK.
  EXPECT_EQ(ipiv[0], 2);  // the first column's largest element, 3, is in row 2 (1-based)
  // The array is large enough for the oversized call, which must return -1 without using it.
  int more[kSmallSolveMax + 1];
  double x = 1.0;
  EXPECT_EQ(small_lu_solve(&x, A.data(), more, -1), -1);
  EXPECT_EQ(small_lu_solve(&x, A.data(), more, kSmallSolveMax + 1), -1);
  // n = 0 succeeds and leaves x untouched.
  EXPECT_EQ(small_lu_solve(&x, A.data(), more, 0), 0);
  EXPECT_EQ(x, 1.0);
}

// The residuals fill F from x. The circle meets the line x = y where 2x^2 = 4, so x = y = sqrt(2).
void sqrt2_residual(const double* x, double* F, int) { F[0] = x[0] * x[0] - 2.0; }
void circle_residual(const double* x, double* F, int) {
  F[0] = x[0] * x[0] + x[1] * x[1] - 4.0;
  F[1] = x[0] - x[1];
}
void no_root_residual(const double* x, double* F, int) { F[0] = x[0] * x[0] + 1.0; }
void nan_residual(const double*, double* F, int) {
  F[0] = std::numeric_limits<double>::quiet_NaN();
}
int g_evaluations = 0;
// This residual writes nothing and only counts how often it is called.
void counting_residual(const double*, double*, int) { ++g_evaluations; }

TEST(NewtonSolve, ConvergesWithHalfSteps) {
  double x = 1.0;
  // From x = 1 the iteration must reach the positive root.
  EXPECT_EQ(newton_solve(&x, 1, sqrt2_residual), 0);
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-11);
  double xy[2] = {1.0, 0.5};
  EXPECT_EQ(newton_solve(xy, 2, circle_residual), 0);
  EXPECT_NEAR(xy[0], std::sqrt(2.0), 1e-11);
  EXPECT_NEAR(xy[1], std::sqrt(2.0), 1e-11);
}

TEST(NewtonSolve, FailureIsReportedAsFailure) {
  // x^2 + 1 has no real root: the residual soon grows, which stops the
  // iteration for lack of progress far from any solution.
  double x = 1.0;
  EXPECT_EQ(newton_solve(&x, 1, no_root_residual), 1);
  double y = 1.0;
  EXPECT_EQ(newton_solve(&y, 1, nan_residual), 1);
  g_evaluations = 0;
  // With no unknowns the residual is still evaluated exactly once before success is reported.
  EXPECT_EQ(newton_solve(nullptr, 0, counting_residual), 0);
  EXPECT_EQ(g_evaluations, 1);
  // A negative size reports failure.
  EXPECT_EQ(newton_solve(nullptr, -1, counting_residual), 1);
}

TEST(Cramer, TwoByTwoAndThreeByThree) {
  const double a[2] = {2, 1};
  const double b[2] = {1, 3};
  double r[2] = {3, 5};
  // The arguments a and b are the two columns and r the right-hand side; this is the same system
  // as the LapackSolve case, with det2 = 2*3 - 1*1 = 5.
  EXPECT_EQ(cramer2(a, b, r), 0);
  EXPECT_DOUBLE_EQ(r[0], 0.8);
  EXPECT_DOUBLE_EQ(r[1], 1.4);
  EXPECT_DOUBLE_EQ(det2(a, b), 5.0);

  const double p[2] = {1, 2}, q[2] = {2, 4};
  double s[2] = {1, 1};
  // Parallel columns give a zero determinant: the call returns 1 and fills the result with 1e10.
  EXPECT_EQ(cramer2(p, q, s), 1);
  EXPECT_EQ(s[0], 1e10);
  EXPECT_EQ(s[1], 1e10);

  const double tiny_a[2] = {1e-9, 0}, tiny_b[2] = {0, 1e-9};  // det = 1e-18
  double t[2] = {2e-9, 3e-9};
  // A determinant of 1e-18 is still solved, so the tiny but regular system gives 2e-9/1e-9 = 2 and
  // 3.
  EXPECT_EQ(cramer2(tiny_a, tiny_b, t), 0);
  EXPECT_NEAR(t[0], 2.0, 1e-12);
  EXPECT_NEAR(t[1], 3.0, 1e-12);

  // Columns of the hand-solved system above.
  VECTOR3 u{1, 3, 2}, v{2, 1, 8}, w{10, 1, 1};
  VECTOR3 rhs{27, 4, -11};
  // Expansion along the first row of the hand-solved system: -7 - 2 + 220 = 211.
  EXPECT_DOUBLE_EQ(det3(u, v, w), 1 * (1 - 8) - 2 * (3 - 2) + 10 * (24 - 2));
  EXPECT_EQ(cramer3(u, v, w, rhs), 0);
  EXPECT_NEAR(rhs.x, 1, 1e-13);
  EXPECT_NEAR(rhs.y, -2, 1e-13);
  EXPECT_NEAR(rhs.z, 3, 1e-13);
  VECTOR3 r3{1, 2, 3};
  // A repeated column makes the determinant zero, and the result is filled with 1e10 as in
  // cramer2.
  EXPECT_EQ(cramer3(u, u, w, r3), 1);
  EXPECT_EQ(r3.x, 1e10);
  EXPECT_EQ(r3.z, 1e10);
}

TEST(MatrixHelpers, ProductSumTransposeCrossInverse) {
  const double A[6] = {1, 2, 3, 4, 5, 6};    // 2x3
  const double B[6] = {7, 8, 9, 10, 11, 12};  // 3x2
  double C[4];
  // Row-major product: C[0] = 1*7 + 2*9 + 3*11 = 58.
  mat_mul(A, B, C, 2, 3, 2);
  EXPECT_EQ(C[0], 58);
  EXPECT_EQ(C[1], 64);
  EXPECT_EQ(C[2], 139);
  EXPECT_EQ(C[3], 154);
  // An empty inner dimension gives all-zero sums.
  mat_mul(A, B, C, 2, 0, 2);
  for (double c : C) EXPECT_EQ(c, 0.0);
  C[0] = 5;
  // Zero result columns write nothing, so C[0] keeps its 5.
  mat_mul(A, B, C, 2, 3, 0);
  EXPECT_EQ(C[0], 5);

  double S[6];
  mat_add(A, B, S, 2, 3);
  // S[5] = 6 + 12.
  EXPECT_EQ(S[5], 18);
  double T[6];
  // The 2x3 row-major A becomes 3x2, so row 0 of T is the first column of A.
  mat_transpose(A, T, 2, 3);
  const double expected_t[6] = {1, 4, 2, 5, 3, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(T[i], expected_t[i]);

  double x[3] = {1, 0, 0};
  const double y[3] = {0, 1, 0};
  cross3(x, y, x);  // out may alias an input
  EXPECT_EQ(x[0], 0);
  EXPECT_EQ(x[1], 0);
  EXPECT_EQ(x[2], 1);

  const double D[9] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
  double inv[9];
  inverse3(D, inv);
  EXPECT_EQ(inv[0], 0.5);
  EXPECT_EQ(inv[4], 0.25);
  EXPECT_EQ(inv[8], 0.125);
  // inverse of [[1,2,0],[0,1,0],[0,0,1]] is [[1,-2,0],[0,1,0],[0,0,1]],
  // written column by column.
  const double U[9] = {1, 2, 0, 0, 1, 0, 0, 0, 1};
  inverse3(U, inv);
  const double expected_inv[9] = {1, 0, 0, -2, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(inv[i], expected_inv[i]) << i;
  const double Z[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
  // Row 1 is twice row 0, so the matrix is singular and inverse3 writes zeros throughout.
  inverse3(Z, inv);
  for (double e : inv) EXPECT_EQ(e, 0.0);
}

TEST(Matrix6, SetSolveAndSingularStatus) {
  double rows[36];
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) rows[6 * i + j] = (i == j) ? 10.0 + i : 1.0 / (1 + i + 2 * j);
  }
  MATRIX6 M;
  // Set reads a row-major array and stores it column by column.
  M.Set(rows);
  EXPECT_EQ(M(0, 1), rows[1]);
  EXPECT_EQ(M.m[1], rows[6]);  // column by column
  const double x[6] = {1, -1, 2, 0.5, -3, 4};
  VECTOR6 b;
  for (int i = 0; i < 6; ++i) {
    b[i] = 0;
    for (int j = 0; j < 6; ++j) b[i] += rows[6 * i + j] * x[j];
  }
  MATRIX6 copy;
  // Solve reduces the matrix in place, so a copy is kept first.
  M.CopyTo(copy);
  int status = -1;
  const VECTOR6 solved = M.Solve(b, &status);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(solved[i], x[i], 1e-13);
  EXPECT_NE(M(0, 1), rows[1]);  // reduced in place
  MATRIX6 again;
  again.CopyFrom(copy);
  EXPECT_EQ(again(1, 0), rows[6]);

  MATRIX6 diag;
  diag.Identity();
  diag(2, 2) = 4.0;
  const VECTOR6 d = diag.Solve(VECTOR6(VECTOR3{1, 2, 8}, VECTOR3{3, 4, 5}));
  // The diagonal solve gives element 2 = 8/4, and element 5 is the angular z of 5.
  EXPECT_EQ(d[2], 2.0);
  EXPECT_EQ(d.angular.z, 5.0);
  EXPECT_EQ(diag(2, 2), 4.0);

  MATRIX6 singular;
  singular.Identity();
  singular(4, 4) = 0.0;
  testing::internal::CaptureStderr();
  const VECTOR6 partial = singular.Solve(VECTOR6(VECTOR3{1, 2, 3}, VECTOR3{4, 5, 6}), &status);
  // MATRIX6::Solve reports through the row-pivoting GEN_SOLV message, and status is the failing
  // step plus one.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERR: GEN_SOLV , ierr = 4\n");
  EXPECT_EQ(status, 5);
  EXPECT_EQ(partial[0], 1.0);  // the partly reduced right-hand side
  MATRIX6 zero;
  zero.Identity();
  // Zero clears all 36 entries that Identity set.
  zero.Zero();
  for (double e : zero.m) EXPECT_EQ(e, 0.0);
}

TEST(Matrix6, StreamOutput) {
  std::ostringstream os;
  os << VECTOR6(VECTOR3{1, 2, 3}, VECTOR3{4, 5, 6.5});
  EXPECT_EQ(os.str(), "[1 , 2 , 3]\n[4 , 5 , 6.5]\n");
  MATRIX6 M;
  M.Identity();
  M(0, 5) = 7;
  std::ostringstream ms;
  ms << M;
  EXPECT_EQ(ms.str(),
            "\n[1,0,0,0,0,7]\n[0,1,0,0,0,0]\n[0,0,1,0,0,0]\n[0,0,0,1,0,0]\n[0,0,0,0,1,0]\n"
            "[0,0,0,0,0,1]\n");
}

}  // namespace

// The kept reduction gives bit for bit what MATRIX6::Solve gives, for
// matrices that need row exchanges and for several right-hand sides; a
// singular matrix reports the same step; Holds tells a changed matrix.
TEST(Matrix6Lu, KeptReductionSolvesExactlyAsMatrix6Solve) {
  // A self-contained generator makes the 50 trials repeat exactly on every run.
  uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  };
  int exchanges = 0;
  for (int trial = 0; trial < 50; ++trial) {
    MATRIX6 a;
    // Every third trial is scaled by 1000 to vary magnitudes.
    for (double& v : a.m) v = next() * (trial % 3 == 0 ? 1000.0 : 1.0);
    MATRIX6_LU lu;
    // A new MATRIX6_LU holds no factorisation, so it matches no matrix.
    EXPECT_FALSE(lu.Holds(a));
    ASSERT_EQ(lu.Factor(a), 0);
    EXPECT_TRUE(lu.Holds(a));
    for (int rhs = 0; rhs < 3; ++rhs) {
      double b[6], x[6];
      VECTOR6 bv;
      for (int i = 0; i < 6; ++i) bv[i] = b[i] = next() * 50.0;
      // Solve on a copy, because MATRIX6::Solve overwrites its matrix and a is still needed for
      // the residual and Holds.
      MATRIX6 work = a;
      int status = -1;
      const VECTOR6 want = work.Solve(bv, &status);
      ASSERT_EQ(status, 0);
      ASSERT_EQ(lu.Solve(b, x), 0);
      // Exact equality, because both must take the same operations in the same order.
      for (int i = 0; i < 6; ++i) EXPECT_EQ(x[i], want[i]) << trial << " " << i;
      // And it is a solution.
      for (int i = 0; i < 6; ++i) {
        double r = 0;
        for (int j = 0; j < 6; ++j) r += a(i, j) * x[j];
        EXPECT_NEAR(r, b[i], 1e-8 * (1 + std::fabs(b[i])));
      }
    }
    // A pivot off the diagonal at the first step makes the row exchange.
    double largest = std::fabs(a(0, 0));
    for (int i = 1; i < 6; ++i)
      if (std::fabs(a(i, 0)) > largest) {
        ++exchanges;
        break;
      }
    MATRIX6 changed = a;
    // Nudging one stored entry by a single ulp must be enough for Holds to report a mismatch.
    changed.m[17] = std::nextafter(changed.m[17], 10.0);
    EXPECT_FALSE(lu.Holds(changed));
  }
  EXPECT_GT(exchanges, 10);

  // Singular: third row a multiple of the first.
  MATRIX6 s;
  s.Identity();
  // Row 0 of the identity is the unit vector, so row 2 becomes twice it and the matrix is
  // singular.
  for (int j = 0; j < 6; ++j) s(2, j) = 2.0 * s(0, j);
  MATRIX6 work = s;
  int status = 0;
  // Both MATRIX6::Solve and the kept factorisation may print, so stderr is captured around all
  // three calls.
  testing::internal::CaptureStderr();
  VECTOR6 b;
  work.Solve(b, &status);
  MATRIX6_LU lu;
  const int factored = lu.Factor(s);
  double bb[6] = {}, x[6];
  const int solved = lu.Solve(bb, x);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GT(status, 0);
  // Factor and the following Solve must both report the same failing step as MATRIX6::Solve.
  EXPECT_EQ(factored, status);
  EXPECT_EQ(solved, status);
  EXPECT_NE(err.find("ERR: GEN_SOLV , ierr = "), std::string::npos);
}
