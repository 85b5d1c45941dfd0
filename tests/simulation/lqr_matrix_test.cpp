// Matrix tools of the regulator: block copies and their fatal index checks,
// the full-pivoting solver (real and complex), products with transposition,
// named-matrix text round trips and the eigen decomposition with its sorting
// and scaling.
#include "simulation/lqr_matrix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using C = LQR_COMPLEX;

// Column-major element access of an m-row matrix.
template <class T>
T& at(std::vector<T>& M, int m, int i, int j) {
  // Element (i, j) sits at i + m*j, after j full columns of m rows. For m = 4, element (2, 1) is
  // index 6.
  return M[i + m * j];
}

// Column-major matrix from rows given row by row.
std::vector<double> from_rows(int m, int n, std::initializer_list<double> rows) {
  std::vector<double> M(m * n);
  int k = 0;
  for (double v : rows) {
    // The k-th listed value belongs to row k / n and column k % n. For m = 2 and n = 3, the fourth
    // value (k = 3) lands in row 1, column 0, which is index 1.
    M[(k / n) + m * (k % n)] = v;
    ++k;
  }
  return M;
}

// A (n x n) times X (n x m), both column-major.
template <class T>
std::vector<T> product(const std::vector<T>& A, const std::vector<T>& X, int n, int m) {
  // P starts at zero because the inner loop accumulates into it. Both factors and the result use n
  // as the column stride, so X must have n rows.
  std::vector<T> P(n * m, T(0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j)
      for (int l = 0; l < n; ++l) P[i + n * j] += A[i + n * l] * X[l + n * j];
  return P;
}

template <class T>
std::vector<T> identity(int n) {
  std::vector<T> I(n * n, T(0));
  // Used as the right-hand side so that the solver leaves the inverse in place of the identity.
  for (int i = 0; i < n; ++i) I[i + n * i] = T(1);
  return I;
}

std::string lines_of(FILE* f) {
  // Writing leaves the position at the end, so the stream is rewound before it is read back byte
  // by byte up to EOF.
  std::rewind(f);
  std::string text;
  int c;
  while ((c = std::fgetc(f)) != EOF) text += static_cast<char>(c);
  return text;
}

// ------------------------------------------------------------ blocks

TEST(LqrMatrixBlocks, InsertPlacesTheBlockAndLeavesTheRest) {
  std::vector<double> dst(4 * 5, -1.0);
  std::vector<double> src = from_rows(2, 3, {1, 2, 3, 4, 5, 6});
  INS_MAT(dst.data(), 4, 5, src.data(), 2, 3, 2, 1);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 5; ++j) {
      // A 2x3 block placed at (2, 1) covers rows 2 to 3 and columns 1 to 3. The expected value
      // maps back to source coordinates (i - 2, j - 1).
      bool inside = i >= 2 && j >= 1 && j <= 3;
      double expected = inside ? src[(i - 2) + 2 * (j - 1)] : -1.0;
      EXPECT_EQ(at(dst, 4, i, j), expected) << i << "," << j;
    }
  }
}

TEST(LqrMatrixBlocks, ExtractTakesTheComplexBlock) {
  std::vector<C> src(16 * 16);
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) src[i + 16 * j] = C(i, j);
  std::vector<C> dst(8 * 8);
  EXTR_MAT(dst.data(), 8, 8, src.data(), 16, 16, 8, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(dst[i + 8 * j], C(i + 8, j + 8));
}

TEST(LqrMatrixBlocks, BlockFlushWithTheLastRowIsAccepted) {
  std::vector<double> dst(16 * 16, 0.0), src(8 * 8, 2.5);
  // A corner of (8, 8) with an 8x8 block ends exactly at index 15, showing that ip + 8 == 16
  // passes the bound check. Element (7, 7) lies outside the block and must stay 0.
  INS_MAT(dst.data(), 16, 16, src.data(), 8, 8, 8, 8);
  EXPECT_EQ(dst[15 + 16 * 15], 2.5);
  EXPECT_EQ(dst[7 + 16 * 7], 0.0);
}

// Death-test bodies: the index messages go to the standard output stream,
// which the child sends to its error stream so the test can read them.
void insert_8x8_into_16x16(int ip, int jp) {
  // The child's standard output is pointed at its error stream, because EXPECT_EXIT matches its
  // pattern against what the child writes to stderr.
  dup2(2, 1);
  std::vector<double> dst(16 * 16), src(8 * 8);
  INS_MAT(dst.data(), 16, 16, src.data(), 8, 8, ip, jp);
}

void extract_8x8_from_16x16(int ip, int jp) {
  dup2(2, 1);
  std::vector<C> dst(8 * 8), src(16 * 16);
  EXTR_MAT(dst.data(), 8, 8, src.data(), 16, 16, ip, jp);
}

// Each case pairs a block corner with a regular expression for the message; "\\+" escapes the plus
// sign for the regex.
struct BadBlock {
  int ip, jp;
  const char* message;
};

class LqrMatrixBadBlock : public testing::TestWithParam<BadBlock> {};

TEST_P(LqrMatrixBadBlock, InsertEndsTheProgramWithFailure) {
  const BadBlock& b = GetParam();
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(insert_8x8_into_16x16(b.ip, b.jp), testing::ExitedWithCode(1),
              std::string("INS_MAT:: ") + b.message);
}

// A corner of 9 gives 9+8 = 17 > 16, and negative corners are rejected with the same wording. The
// ip and jp messages differ in the space before 16, and each pattern copies its text exactly.
INSTANTIATE_TEST_SUITE_P(Indices, LqrMatrixBadBlock,
                         testing::Values(BadBlock{9, 0, "Wrong ip index! 9\\+8> 16"},
                                         BadBlock{-1, 0, "Wrong ip index! -1\\+8> 16"},
                                         BadBlock{0, 9, "Wrong jp index! 9\\+8>16"},
                                         BadBlock{0, -2, "Wrong jp index! -2\\+8>16"}));

TEST(LqrMatrixBlocks, ExtractOutsideEndsTheProgramWithFailure) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // Row 8 is valid (8+8 = 16), so only the column check fails: 10+8 = 18.
  EXPECT_EXIT(extract_8x8_from_16x16(8, 10), testing::ExitedWithCode(1),
              "EXTR_MAT:: Wrong jp index! 10\\+8>16");
}

// ------------------------------------------------------------ solver

TEST(LqrMatrixSolve, OneUnknownIsBOverA) {
  double x = 7.0, a = -2.0;
  int perm[1];
  // The arguments are the right-hand side, which is overwritten with the solution, then the
  // matrix, a permutation workspace, the count of unknowns, the count of right-hand-side columns
  // and the pivot tolerance. Here -2x = 7 gives x = -3.5, and 0 means success.
  EXPECT_EQ(GEN_SOLV_FULLPVT(&x, &a, perm, 1, 1, 1e-15), 0);
  EXPECT_DOUBLE_EQ(x, -3.5);
}

TEST(LqrMatrixSolve, NothingToSolveForNoUnknowns) {
  double x = 7.0, a = 0.0;
  int perm[1] = {42};
  // With zero unknowns the call returns 0 and leaves the right-hand side unchanged.
  EXPECT_EQ(GEN_SOLV_FULLPVT(&x, &a, perm, 0, 1, 1e-15), 0);
  EXPECT_EQ(x, 7.0);
}

struct SingularCase {
  const char* name;
  int n;
  std::vector<double> rows;  // row by row
  double tol;
  // A value of 3 means elimination step 2 found no usable pivot; the printed message names that
  // step, 2.
  int expected;  // 0 or failing step + 1
};

class LqrMatrixSingular : public testing::TestWithParam<SingularCase> {};

TEST_P(LqrMatrixSingular, ReportsTheStepWithoutAPivot) {
  const SingularCase& c = GetParam();
  std::vector<double> A(c.n * c.n);
  for (int i = 0; i < c.n; ++i)
    for (int j = 0; j < c.n; ++j) A[i + c.n * j] = c.rows[i * c.n + j];
  std::vector<double> X = identity<double>(c.n);
  std::vector<int> perm(c.n);
  // The solver prints its singularity message on standard output, and the test captures it to
  // compare exactly.
  testing::internal::CaptureStdout();
  int r = GEN_SOLV_FULLPVT(X.data(), A.data(), perm.data(), c.n, c.n, c.tol);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r, c.expected);
  if (c.expected == 0) {
    EXPECT_EQ(out, "");
  } else {
    EXPECT_EQ(out, "ERROR! GEN_SOLV_FULLPVT: singularity in row " + std::to_string(c.expected - 1) +
                       " detected!\n");
  }
}

// A pivot equal to the tolerance is accepted and one just below is rejected, so only a strictly
// smaller magnitude fails. In rankTwo the second row is twice the first: two steps succeed and
// step 2 fails, giving 3. A NaN entry makes the very first step fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, LqrMatrixSingular,
    testing::Values(SingularCase{"zero", 1, {0.0}, 1e-15, 1},
                    SingularCase{"pivotEqualToTol", 1, {1e-15}, 1e-15, 0},
                    SingularCase{"pivotBelowTol", 1, {0.99e-15}, 1e-15, 1},
                    SingularCase{"rankTwo", 3, {1, 2, 3, 2, 4, 6, 1, 0, 1}, 1e-12, 3},
                    SingularCase{"zeroMatrix", 2, {0, 0, 0, 0}, 1e-15, 1},
                    SingularCase{"notANumber", 2, {NAN, 0, 0, 1}, 1e-15, 1}),
    [](const testing::TestParamInfo<SingularCase>& i) { return std::string(i.param.name); });

// Matrices whose pivoting must exchange rows, columns or both.
class LqrMatrixInverse : public testing::TestWithParam<std::vector<double>> {};

TEST_P(LqrMatrixInverse, IdentityRightHandSideGivesTheInverse) {
  const std::vector<double>& rows = GetParam();
  int n = static_cast<int>(std::lround(std::sqrt(rows.size())));
  std::vector<double> A(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) A[i + n * j] = rows[i * n + j];
  std::vector<double> work = A, X = identity<double>(n);
  std::vector<int> perm(n);
  ASSERT_EQ(GEN_SOLV_FULLPVT(X.data(), work.data(), perm.data(), n, n, 1e-15), 0);
  std::vector<double> P = product(A, X, n, n);
  std::vector<double> I = identity<double>(n);
  for (int k = 0; k < n * n; ++k) EXPECT_NEAR(P[k], I[k], 1e-12) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, LqrMatrixInverse,
    testing::Values(std::vector<double>{0, 1, 1, 0},                 // rows exchanged
                    std::vector<double>{1, 9, 0, 2},                 // columns exchanged
                    std::vector<double>{0, 0, 5, 1, 0, 0, 0, 3, 0},  // a cycle of three
                    std::vector<double>{2, -1, 0, 0, -1, 2, -1, 0, 0, -1, 2, -1, 0, 0, -1, 2},
                    std::vector<double>{1e-3, 4, 2, 3, 1e-2, 7, 8, 5, 6}));

TEST(LqrMatrixSolve, SeveralRightHandSides) {
  // A x = b for three columns b = A * known.
  std::vector<double> A = from_rows(3, 3, {4, -2, 1, 3, 6, -4, 2, 1, 8});
  std::vector<double> known = from_rows(3, 3, {1, 0, -2, 2, 5, 0.5, -3, 1, 4});
  // X starts as A*known, so the solver must return the known columns.
  std::vector<double> X = product(A, known, 3, 3), work = A;
  int perm[3];
  ASSERT_EQ(GEN_SOLV_FULLPVT(X.data(), work.data(), perm, 3, 3, 1e-15), 0);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(X[k], known[k], 1e-13);
}

TEST(LqrMatrixSolve, ComplexIdentityGivesTheInverse) {
  const int n = 4;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<C> A(n * n);
  for (C& z : A) z = C(u(gen), u(gen));
  // A fixed seed keeps the random matrix the same on every run.
  A[0] = C(0.0, 0.0);  // the first diagonal element cannot be the pivot
  std::vector<C> work = A, X = identity<C>(n);
  int perm[n];
  ASSERT_EQ(GEN_SOLV_FULLPVT(X.data(), work.data(), perm, n, n, 1e-15), 0);
  std::vector<C> P = product(A, X, n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) EXPECT_LT(std::abs(P[i + n * j] - C(i == j ? 1.0 : 0.0)), 1e-12);
}

TEST(LqrMatrixSolve, ComplexPivotComparesModuli) {
  // Real parts alone would take the diagonal; the modulus of (0, 3) wins.
  std::vector<C> A = {C(1, 0), C(0, 3), C(0.5, 0), C(0, 0)};
  std::vector<C> X = {C(1, 0), C(2, 0)}, work = A;
  int perm[2];
  ASSERT_EQ(GEN_SOLV_FULLPVT(X.data(), work.data(), perm, 2, 1, 1e-15), 0);
  // Rows: z0 + 0.5 z1 = 1 and 3i z0 = 2.
  C z0 = C(2, 0) / C(0, 3);
  // The worked values are z0 = 2/(3i) = -2i/3 and z1 = 2*(1 - z0) = 2 + 4i/3.
  C z1 = (C(1, 0) - z0) / 0.5;
  EXPECT_LT(std::abs(X[0] - z0), 1e-15);
  EXPECT_LT(std::abs(X[1] - z1), 1e-15);
}

TEST(LqrMatrixSolve, ComplexSingularIsReported) {
  // Column-major: row 1 = 2 * row 0.
  std::vector<C> A = {C(1, 1), C(2, 2), C(3, 1), C(6, 2)};
  std::vector<C> X = identity<C>(2);
  int perm[2];
  testing::internal::CaptureStdout();
  EXPECT_EQ(GEN_SOLV_FULLPVT(X.data(), A.data(), perm, 2, 2, 1e-12), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR! GEN_SOLV_FULLPVT: singularity in row 1 detected!\n");
}

// ------------------------------------------------------------ product

struct ProductCase {
  // A nonzero flag means the matching factor is stored transposed.
  int transA, transB;
};

class LqrMatrixProduct : public testing::TestWithParam<ProductCase> {};

TEST_P(LqrMatrixProduct, EachTranspositionMatchesTheDefinition) {
  const int m = 2, k = 3, n = 4;
  const ProductCase& c = GetParam();
  // Logical factors opA (m x k) and opB (k x n).
  std::vector<double> opA(m * k), opB(k * n);
  // The entries all differ, so any mix-up of indices changes the result.
  for (int i = 0; i < m * k; ++i) opA[i] = 1.0 + i * 0.5;
  for (int i = 0; i < k * n; ++i) opB[i] = -2.0 + i * 0.25;
  // Stored forms.
  std::vector<double> A(m * k), B(k * n);
  for (int i = 0; i < m; ++i)
    for (int t = 0; t < k; ++t) (c.transA ? A[t + k * i] : A[i + m * t]) = opA[i + m * t];
  for (int t = 0; t < k; ++t)
    for (int j = 0; j < n; ++j) (c.transB ? B[j + n * t] : B[t + k * j]) = opB[t + k * j];
  // Filled with 99 so that the exact comparison proves MULT_MAT overwrites C rather than adding
  // into it.
  std::vector<double> Cm(m * n, 99.0);
  MULT_MAT(Cm.data(), A.data(), c.transA, B.data(), c.transB, m, k, n);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int t = 0; t < k; ++t) s += opA[i + m * t] * opB[t + k * j];
      EXPECT_DOUBLE_EQ(Cm[i + m * j], s) << i << "," << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, LqrMatrixProduct,
                         testing::Values(ProductCase{0, 0}, ProductCase{1, 0}, ProductCase{0, 1},
                                         ProductCase{1, 1}));

TEST(LqrMatrixProductEdges, EmptyInnerDimensionZeroesAndEmptyOuterLeavesAlone) {
  double A[4] = {1, 2, 3, 4}, B[4] = {5, 6, 7, 8};
  double Cm[4] = {9, 9, 9, 9};
  // An inner dimension of 0 still writes every element of C as an empty sum, 0. An outer dimension
  // of 0 writes nothing, so D keeps 9.
  MULT_MAT(Cm, A, 0, B, 0, 2, 0, 2);
  for (double v : Cm) EXPECT_EQ(v, 0.0);
  double D[4] = {9, 9, 9, 9};
  MULT_MAT(D, A, 0, B, 0, 0, 2, 2);
  MULT_MAT(D, A, 0, B, 0, 2, 2, 0);
  for (double v : D) EXPECT_EQ(v, 9.0);
}

// ------------------------------------------------------------ text

TEST(LqrMatrixText, PrintWritesTheNameAndFixedWidthRows) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  double v[3] = {0.25, -1200.5, 3.0};
  // The arguments are the file, the data, the row and column counts, the name, a field width of 26
  // and 17 digits after the point.
  PRINT_MAT(f, v, 1, 3, "V_env", 26, 17);
  std::string text = lines_of(f);
  std::fclose(f);
  std::istringstream in(text);
  std::string name, row, rest;
  ASSERT_TRUE(std::getline(in, name));
  ASSERT_TRUE(std::getline(in, row));
  EXPECT_FALSE(std::getline(in, rest));
  EXPECT_EQ(name, "V_env");
  // The three fields follow each other with no separator. Even -1200.5 (23 characters with 17
  // decimals) is padded, so each field starts with a space.
  ASSERT_EQ(row.size(), 3u * 26u);
  for (int j = 0; j < 3; ++j) {
    std::string field = row.substr(26 * j, 26);
    EXPECT_EQ(field[0], ' ') << field;
    size_t dot = field.find('.');
    ASSERT_NE(dot, std::string::npos);
    EXPECT_EQ(field.size() - dot - 1, 17u) << field;
    EXPECT_EQ(std::stod(field), v[j]);
  }
}

TEST(LqrMatrixText, PrintedRowsReadBackExactly) {
  const int rows = 3, cols = 8;
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(0.1, 9.9e6);
  std::vector<double> M(rows * cols), back(rows * cols, 0.0);
  // Alternating signs and magnitudes up to about 1e7 test that 17 decimals round-trip every value
  // bit for bit.
  for (int k = 0; k < rows * cols; ++k) M[k] = (k % 2 ? -1.0 : 1.0) * u(gen);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  PRINT_MAT(f, M.data(), rows, cols, "K[5]", 26, 17);
  std::rewind(f);
  // The name buffer starts empty, so the check below proves READ_MAT wrote the name. The buffer
  // size is passed as its limit.
  char name[16] = "";
  EXPECT_EQ(READ_MAT(f, back.data(), rows, cols, name, sizeof name), 0);
  std::fclose(f);
  EXPECT_STREQ(name, "K[5]");
  for (int k = 0; k < rows * cols; ++k) EXPECT_EQ(back[k], M[k]) << k;
}

TEST(LqrMatrixText, ReadReportsMissingValues) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fputs("Q[0]\n 1.0 2.0\n 3.0\n", f);
  std::rewind(f);
  double M[4] = {};
  // A 2x2 matrix needs four numbers and only three follow the name, so the call returns 1. Passing
  // nullptr and 0 asks for no name.
  EXPECT_EQ(READ_MAT(f, M, 2, 2, nullptr, 0), 1);
  std::fclose(f);
  FILE* empty = std::tmpfile();
  ASSERT_NE(empty, nullptr);
  // An empty file also returns 1.
  EXPECT_EQ(READ_MAT(empty, M, 1, 1, nullptr, 0), 1);
  std::fclose(empty);
}

// ------------------------------------------------------------ eigen

TEST(LqrMatrixEigen, RotationHasConjugateImaginaryPair) {
  // [[0, 1], [-1, 0]]
  double M[4] = {0.0, -1.0, 1.0, 0.0};
  C values[2], vectors[4];
  // M is column-major [[0, 1], [-1, 0]] with eigenvalues ±i, and +i is expected first.
  ASSERT_EQ(EIGEN_MAT(M, 2, values, vectors), 0);
  EXPECT_NEAR(values[0].real(), 0.0, 1e-14);
  EXPECT_NEAR(values[0].imag(), 1.0, 1e-14);
  EXPECT_NEAR(values[1].real(), 0.0, 1e-14);
  EXPECT_NEAR(values[1].imag(), -1.0, 1e-14);
  // The second eigenvector is required to be the exact conjugate of the first.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(vectors[i + 2], std::conj(vectors[i]));
  // M v = lambda v for both columns, v not zero.
  for (int k = 0; k < 2; ++k) {
    const C* v = vectors + 2 * k;
    // This rules out a zero vector, which would pass the eigen equation trivially.
    EXPECT_GT(std::abs(v[0]) + std::abs(v[1]), 0.5);
    for (int i = 0; i < 2; ++i) {
      // M[i] is element (i, 0) and M[i + 2] is element (i, 1).
      C mv = M[i] * v[0] + M[i + 2] * v[1];
      EXPECT_LT(std::abs(mv - values[k] * v[i]), 1e-13);
    }
  }
  // Sorting keeps the pair's order: equal real parts do not move.
  SORT_EIG(vectors, values, 2);
  EXPECT_GT(values[0].imag(), 0.0);
  EXPECT_LT(values[1].imag(), 0.0);
}

TEST(LqrMatrixEigen, DecompositionOfAGeneralMatrixSatisfiesTheDefinition) {
  const int n = 6;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  std::vector<double> M(n * n);
  // A fixed seed gives a fixed general 6x6 matrix, likely with complex pairs.
  for (double& v : M) v = u(gen);
  std::vector<C> values(n), vectors(n * n);
  ASSERT_EQ(EIGEN_MAT(M.data(), n, values.data(), vectors.data()), 0);
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < n; ++i) {
      C mv = 0.0;
      for (int l = 0; l < n; ++l) mv += M[i + n * l] * vectors[l + n * k];
      EXPECT_LT(std::abs(mv - values[k] * vectors[i + n * k]), 1e-12) << k << "," << i;
    }
  }
  // The separate-array form gives the same numbers.
  std::vector<double> re(n), im(n), vre(n * n), vim(n * n);
  ASSERT_EQ(EIGEN_MAT(M.data(), n, re.data(), im.data(), vre.data(), vim.data()), 0);
  // The results are compared exactly, so both forms must produce identical bits.
  for (int k = 0; k < n; ++k) EXPECT_EQ(C(re[k], im[k]), values[k]);
  for (int k = 0; k < n * n; ++k) EXPECT_EQ(C(vre[k], vim[k]), vectors[k]);
}

TEST(LqrMatrixEigen, NonFiniteMatrixIsReported) {
  double M[4] = {1.0, NAN, 0.0, 2.0};
  C values[2] = {C(5, 5), C(5, 5)}, vectors[4];
  testing::internal::CaptureStdout();
  EXPECT_EQ(EIGEN_MAT(M, 2, values, vectors), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EIGEN_MAT:: eigen decomposition failed!\n");
  // Starting from 5+5i, the first eigenvalue is expected to be reset to zero after the failure.
  EXPECT_EQ(values[0], C(0, 0));
}

TEST(LqrMatrixEigen, SortOrdersByRealPartAndCarriesColumns) {
  const int n = 5;
  C values[n] = {C(-1, 0), C(1, 2), C(1, -2), C(3, 0), C(-1, 0.5)};
  C vectors[n * n];
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i) vectors[i + n * k] = C(k, i);  // column k tagged by k
  // The sort is descending by real part and keeps the original order on ties: 1+2i before 1-2i,
  // and -1 before -1+0.5i. origin[k] is the original column that ends up at position k.
  SORT_EIG(vectors, values, n);
  const C expected[n] = {C(3, 0), C(1, 2), C(1, -2), C(-1, 0), C(-1, 0.5)};
  const int origin[n] = {3, 1, 2, 0, 4};
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(values[k], expected[k]) << k;
    for (int i = 0; i < n; ++i) EXPECT_EQ(vectors[i + n * k], C(origin[k], i));
  }
  // The separate-array form.
  double re[n] = {-1, 1, 1, 3, -1}, im[n] = {0, 2, -2, 0, 0.5};
  double vre[n * n], vim[n * n];
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i) {
      vre[i + n * k] = k;
      // The real parts are tagged k and the imaginary parts -k, so row 0 of each column is enough
      // to tell which column moved there.
      vim[i + n * k] = -k;
    }
  SORT_EIG(re, im, vre, vim, n);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(C(re[k], im[k]), expected[k]);
    EXPECT_EQ(vre[n * k], origin[k]);
    EXPECT_EQ(vim[n * k], -origin[k]);
  }
}

TEST(LqrMatrixEigen, NormScalesTheLargestComponentToOne) {
  // Columns: a complex one, one with a tie (the first wins), a zero one.
  C vectors[9] = {C(1, 1), C(0, -4), C(2, 0), C(3, 0), C(-3, 0),
                  C(1, 0), C(0, 0),  C(0, 0), C(0, 0)};
  // Each column is divided by its component of largest modulus. In column 0 the moduli are √2, 4
  // and 2, so every entry is divided by -4i. In column 1, 3 and -3 tie and the first wins, giving
  // 1, -1 and 1/3. The zero column stays zero, with no NaN.
  NORM_EIG(vectors, 3);
  EXPECT_EQ(vectors[1], C(1, 0));
  EXPECT_LT(std::abs(vectors[0] - C(1, 1) / C(0, -4)), 1e-15);
  EXPECT_LT(std::abs(vectors[2] - C(2, 0) / C(0, -4)), 1e-15);
  EXPECT_EQ(vectors[3], C(1, 0));
  EXPECT_EQ(vectors[4], C(-1, 0));
  EXPECT_LT(std::abs(vectors[5] - C(1.0 / 3.0, 0)), 1e-15);
  for (int i = 6; i < 9; ++i) EXPECT_EQ(vectors[i], C(0, 0));
}

}  // namespace
