// Three-vectors and 3x3 matrices: algebra, rotations and the print forms.
#include "foundation/vector3.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/units.h"
#include "tests/support/test_support.h"

namespace {

using units::kPi;

// A tolerance of zero, the default, demands exact equality of every component, so any rounding
// residue fails; any other tolerance compares each component with EXPECT_NEAR.
void expect_vec(const VECTOR3& v, double x, double y, double z, double tol = 0.0) {
  if (tol == 0.0) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
  } else {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
  }
}

// The nine values fill m in row order, so m[3 * i + j] is row i, column j; the product, transpose
// and inverse checks below all read the matrix that way.
MATRIX3 mat(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8) {
  MATRIX3 m;
  const double v[9] = {a0, a1, a2, a3, a4, a5, a6, a7, a8};
  for (int k = 0; k < 9; ++k) m.m[k] = v[k];
  return m;
}

// Text written to a FILE* by fn.
template <class F> std::string file_text(F fn) {
  // The scratch file is flushed and rewound so getc reads back everything fn wrote; closing it
  // before returning also removes it.
  FILE* f = tmpfile();
  fn(f);
  fflush(f);
  rewind(f);
  std::string out;
  int c;
  while ((c = getc(f)) != EOF) out += static_cast<char>(c);
  fclose(f);
  return out;
}

TEST(Vector3, SettersAndCopies) {
  VECTOR3 v{1, 2, 3};
  // Assigning a vector from itself must leave its values unchanged.
  v.Assign(v);
  expect_vec(v, 1, 2, 3);
  VECTOR3 w;
  expect_vec(w, 0, 0, 0);
  w.Assign(v);
  expect_vec(w, 1, 2, 3);
  VECTOR3 c;
  c.CopyFrom(v);
  expect_vec(c, 1, 2, 3);
  VECTOR3 d;
  v.CopyTo(d);
  expect_vec(d, 1, 2, 3);
  double x, y, z;
  v.Get(&x, &y, &z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 3);

  // Each case pairs a setter with the components it must leave; starting from (9, 9, 9) shows
  // every component is overwritten, zeros included.
  struct CASE {
    void (*set)(VECTOR3&);
    double x, y, z;
  };
  const CASE cases[] = {
      {[](VECTOR3& u) { u.Zero(); }, 0, 0, 0},     {[](VECTOR3& u) { u.Ones(); }, 1, 1, 1},
      {[](VECTOR3& u) { u.UnitX(); }, 1, 0, 0},    {[](VECTOR3& u) { u.UnitY(); }, 0, 1, 0},
      {[](VECTOR3& u) { u.UnitZ(); }, 0, 0, 1},    {[](VECTOR3& u) { u.AlongX(7); }, 7, 0, 0},
      {[](VECTOR3& u) { u.AlongY(-7); }, 0, -7, 0}, {[](VECTOR3& u) { u.AlongZ(2.5); }, 0, 0, 2.5},
  };
  for (const CASE& k : cases) {
    VECTOR3 u{9, 9, 9};
    k.set(u);
    expect_vec(u, k.x, k.y, k.z);
  }
}

TEST(Vector3, Algebra) {
  const VECTOR3 a{1, 2, 3}, b{4, -5, 6};
  expect_vec(VECTOR3::Add(a, b), 5, -3, 9);
  expect_vec(VECTOR3::Sub(a, b), -3, 7, -3);
  expect_vec(VECTOR3::Negate(a), -1, -2, -3);
  expect_vec(VECTOR3::MulScalar(a, 2), 2, 4, 6);
  expect_vec(VECTOR3::ScalarMul(2, a), 2, 4, 6);
  expect_vec(VECTOR3::DivScalar(a, 2), 0.5, 1, 1.5);
  // 1*4 + 2*(-5) + 3*6 = 12.
  EXPECT_EQ(a.Dot(b), 4 - 10 + 18);
  // (2*6 - 3*(-5), 3*4 - 1*6, 1*(-5) - 2*4)
  expect_vec(VECTOR3::Cross(a, b), 27, 6, -13);
  VECTOR3 c = a;
  // CrossAssign replaces c with c x b and must agree with the static Cross.
  c.CrossAssign(b);
  expect_vec(c, 27, 6, -13);
  VECTOR3 x{1, 0, 0}, y{0, 1, 0};
  expect_vec(VECTOR3::Cross(x, y), 0, 0, 1);

  VECTOR3 v = a;
  v.AddAssign(b);
  expect_vec(v, 5, -3, 9);
  v.SubAssign(b);
  expect_vec(v, 1, 2, 3);
  // MulElements multiplies component by component: (1, 2, 3) by (4, -5, 6) gives (4, -10, 18);
  // then 0.5 gives (2, -5, 9) and dividing by 2 gives (1, -2.5, 4.5).
  v.MulElements(b);
  expect_vec(v, 4, -10, 18);
  v.MulAssign(0.5);
  expect_vec(v, 2, -5, 9);
  v.DivAssign(2);
  expect_vec(v, 1, -2.5, 4.5);
  EXPECT_TRUE(a.Equals(VECTOR3{1, 2, 3}));
  // Equals compares exactly: a difference of 1e-7 in z already makes it false.
  EXPECT_FALSE(a.Equals(VECTOR3{1, 2, 3.0000001}));

  // DivScalar follows floating-point division, so 1 / 0.0 gives infinity in x.
  VECTOR3 inf = VECTOR3::DivScalar(a, 0.0);
  EXPECT_TRUE(std::isinf(inf.x));
}

TEST(Vector3, NormalizeAndTrigonometry) {
  VECTOR3 zero;
  // Normalize returns the length it had before scaling; a zero vector returns 0 and stays zero
  // instead of turning into not-a-number.
  EXPECT_EQ(zero.Normalize(), 0.0);
  expect_vec(zero, 0, 0, 0);
  VECTOR3 v{3, 0, 4};
  // (3, 0, 4) has length 5, so it scales to (0.6, 0, 0.8) within rounding.
  EXPECT_EQ(v.Normalize(), 5.0);
  expect_vec(v, 0.6, 0, 0.8, 1e-15);

  // Each component is an angle in radians; pi/2 and pi are rounded in a double, so only the
  // results for 0 are checked exactly.
  const VECTOR3 angles{0.0, kPi / 2, kPi};
  double s1, s2, s3, c1, c2, c3;
  angles.Sines(&s1, &s2, &s3);
  angles.Cosines(&c1, &c2, &c3);
  EXPECT_EQ(s1, 0.0);
  EXPECT_NEAR(s2, 1.0, 1e-15);
  EXPECT_NEAR(s3, 0.0, 1e-15);
  EXPECT_EQ(c1, 1.0);
  EXPECT_NEAR(c2, 0.0, 1e-15);
  EXPECT_NEAR(c3, -1.0, 1e-15);
}

TEST(Vector3, SoftSign) {
  // Each component becomes x / (|x| + k): -1 / 2 = -0.5, 0 stays 0, 3 / 4 = 0.75.
  expect_vec(vec3_soft_sign(VECTOR3{-1, 0, 3}, 1.0), -0.5, 0, 0.75);
  // Per-component constants: -2/(1+2), 4/(4+4), 1/(1+0.5)
  expect_vec(vec3_soft_sign(VECTOR3{-2, 4, 1}, VECTOR3{1, 4, 0.5}), -2.0 / 3.0, 0.5, 1.0 / 1.5, 1e-15);
}

TEST(Vector3, RadianRotations) {
  VECTOR3 v{1, 0, 0};
  // kPi / 2 is rounded, so the cosine is not exactly zero and x keeps a tiny residue; hence the
  // tolerance.
  v.RotZ(kPi / 2);
  expect_vec(v, 0, 1, 0, 1e-15);
  EXPECT_NE(v.x, 0.0);  // only within rounding

  VECTOR3 w{0, 1, 0};
  w.RotX(kPi / 2);  // y axis turns into z
  expect_vec(w, 0, 0, 1, 1e-15);
  VECTOR3 u{0, 0, 1};
  u.RotY(kPi / 2);  // z axis turns into x
  expect_vec(u, 1, 0, 0, 1e-15);

  // A general angle keeps the length and matches the formulas.
  VECTOR3 g{1, 2, 3};
  // RotX keeps x and turns (y, z): y' = cos * y - sin * z, z' = sin * y + cos * z.
  g.RotX(0.3);
  expect_vec(g, 1, std::cos(0.3) * 2 - std::sin(0.3) * 3, std::sin(0.3) * 2 + std::cos(0.3) * 3, 1e-15);
}

TEST(Vector3, DegreeRotationTable) {
  // Start (x, y, z) = (1, 2, 3), b = 5.
  struct CASE {
    double angle;
    VECTOR3 about_x, about_z, about_line;
  };
  // Multiples of 90 degrees give exact results. RotYDegAbout turns about the line parallel to y
  // through x = b, z = 0: at 90, x' = b + z = 8 and z' = b - x = 4.
  const CASE cases[] = {
      {0, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
      {90, {1, -3, 2}, {-2, 1, 3}, {3 + 5, 2, 5 - 1}},
      {180, {1, -2, -3}, {-1, -2, 3}, {2 * 5 - 1, 2, -3}},
      {270, {1, 3, -2}, {2, -1, 3}, {5 - 3, 2, 1 - 5}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.angle);
    VECTOR3 v{1, 2, 3};
    v.RotXDeg(c.angle);
    expect_vec(v, c.about_x.x, c.about_x.y, c.about_x.z);
    v = VECTOR3{1, 2, 3};
    v.RotZDeg(c.angle);
    expect_vec(v, c.about_z.x, c.about_z.y, c.about_z.z);
    v = VECTOR3{1, 2, 3};
    v.RotYDegAbout(c.angle, 5);
    expect_vec(v, c.about_line.x, c.about_line.y, c.about_line.z);
  }

  VECTOR3 e{1, 0, 0};
  // Unlike RotZ(kPi / 2) above, RotZDeg(90) gives y exactly 1 and x exactly 0.
  e.RotZDeg(90);
  expect_vec(e, 0, 1, 0);  // exact

  VECTOR3 r{1, 5, 3};
  // With b = 2 at 180 degrees: x' = 2 - (1 - 2) = 3, z' = -3, and y stays 5.
  r.RotYDegAbout(180, 2);
  expect_vec(r, 3, 5, -3);
}

TEST(Vector3, DegreeRotationOtherAnglesUseTheFormula) {
  // -90 and 360 are not in the exact table: they go through cos/sin and
  // leave rounding residue where the table would give exact zeros.
  VECTOR3 v{0, 1, 0};
  v.RotXDeg(-90);
  expect_vec(v, 0, 0, -1, 1e-15);
  EXPECT_NE(v.y, 0.0);

  VECTOR3 w{1, 0, 0};
  w.RotZDeg(360);
  expect_vec(w, 1, 0, 0, 1e-15);
  EXPECT_NE(w.y, 0.0);

  VECTOR3 g{1, 0, 3};
  g.RotYDegAbout(30, 2);
  // Here x - b = 1 - 2 = -1, which is the (1 - 2) in the expected x and z.
  const double a = 30 * units::kDegToRad;
  expect_vec(g, 2 + std::cos(a) * (1 - 2) + std::sin(a) * 3, 0, std::cos(a) * 3 - std::sin(a) * (1 - 2), 1e-15);
}

TEST(Matrix3, Products) {
  const MATRIX3 A = mat(1, 2, 3, 4, 5, 6, 7, 8, 10);
  // Row 0 of A times the columns of B: 1*2 + 2*1 + 3*0 = 4, 0 + 6 + 3 = 9, 1 + 0 + 12 = 13, the
  // first three expected entries.
  const MATRIX3 B = mat(2, 0, 1, 1, 3, 0, 0, 1, 4);
  const VECTOR3 v{1, -1, 2};
  expect_vec(MATRIX3::MulVector(A, v), 1 - 2 + 6, 4 - 5 + 12, 7 - 8 + 20);
  // VectorMul treats v as a row vector: column 0 of A gives 1*1 + (-1)*4 + 2*7 = 11.
  expect_vec(MATRIX3::VectorMul(v, A), 1 - 4 + 14, 2 - 5 + 16, 3 - 6 + 20);
  expect_vec(MATRIX3::VectorMul(VECTOR3{1, 0, 0}, A), 1, 2, 3);

  const MATRIX3 P = MATRIX3::Mul(A, B);
  const double expected[9] = {4, 9, 13, 13, 21, 28, 22, 34, 47};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(P.m[k], expected[k]) << k;

  const MATRIX3 T = MATRIX3::Transpose(A);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(T.m[3 * i + j], A.m[3 * j + i]);
}

TEST(Matrix3, ElementwiseOperations) {
  const MATRIX3 A = mat(1, 2, 3, 4, 5, 6, 7, 8, 9);
  // B is A reversed, so every sum is exactly 10.
  const MATRIX3 B = mat(9, 8, 7, 6, 5, 4, 3, 2, 1);
  const MATRIX3 sum = MATRIX3::Add(A, B);
  const MATRIX3 diff = MATRIX3::Sub(A, B);
  const MATRIX3 prod = MATRIX3::MulElements(A, B);
  const MATRIX3 neg = MATRIX3::Negate(A);
  const MATRIX3 ms = MATRIX3::MulScalar(A, 3);
  const MATRIX3 sm = MATRIX3::ScalarMul(3, A);
  const MATRIX3 ds = MATRIX3::DivScalar(A, 2);
  MATRIX3 da = A;
  da.DivAssign(4);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(sum.m[k], 10);
    EXPECT_EQ(diff.m[k], A.m[k] - B.m[k]);
    EXPECT_EQ(prod.m[k], A.m[k] * B.m[k]);
    EXPECT_EQ(neg.m[k], -A.m[k]);
    EXPECT_EQ(ms.m[k], 3 * A.m[k]);
    EXPECT_EQ(sm.m[k], 3 * A.m[k]);
    EXPECT_EQ(ds.m[k], A.m[k] / 2);
    EXPECT_EQ(da.m[k], A.m[k] / 4);
  }
}

TEST(Matrix3, Inverse) {
  // Reciprocals of powers of two are exact, so the diagonal inverse is compared with EXPECT_EQ.
  const MATRIX3 D = MATRIX3::Inverse(mat(2, 0, 0, 0, 4, 0, 0, 0, 8));
  const double diag[9] = {0.5, 0, 0, 0, 0.25, 0, 0, 0, 0.125};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(D.m[k], diag[k]);

  // The zero matrix has determinant zero; like the singular case below, it gives back its
  // adjugate, which is all zeros.
  const MATRIX3 Z = MATRIX3::Inverse(MATRIX3{});
  for (double e : Z.m) EXPECT_EQ(e, 0.0);

  // Singular (rank 2): the adjugate comes back undivided. For rows
  // (1,2,3), (2,4,6), (0,0,1) the adjugate is (4,-2,0; -2,1,0; 0,0,0).
  const MATRIX3 S = MATRIX3::Inverse(mat(1, 2, 3, 2, 4, 6, 0, 0, 1));
  const double adj[9] = {4, -2, 0, -2, 1, 0, 0, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(S.m[k], adj[k]) << k;

  // A general matrix: A * inverse(A) is the identity.
  const MATRIX3 A = mat(1, 2, 3, 0, 1, 4, 5, 6, 0);
  const MATRIX3 I = MATRIX3::Mul(A, MATRIX3::Inverse(A));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(I.m[3 * i + j], i == j ? 1.0 : 0.0, 1e-12);

  // x A = v solved: (x A) gives back v.
  const VECTOR3 v{1, 2, 3};
  // VectorMulInverse solves x A = v for the row vector x; multiplying back must give v again.
  const VECTOR3 x = MATRIX3::VectorMulInverse(v, A);
  expect_vec(MATRIX3::VectorMul(x, A), 1, 2, 3, 1e-12);
}

TEST(Vector3Print, Forms) {
  const VECTOR3 v{1, 2, 3};
  // Flushing before the capture keeps earlier buffered output out of it; flushing after Print
  // makes sure its text reaches the capture.
  fflush(stdout);
  testing::internal::CaptureStdout();
  v.Print("r");
  fflush(stdout);
  // Each number takes a 19-character field with 11 decimals: 6 spaces plus the 13 characters of
  // "1.00000000000".
  const std::string number1 = std::string(6, ' ') + "1.00000000000";
  const std::string number2 = std::string(6, ' ') + "2.00000000000";
  const std::string number3 = std::string(6, ' ') + "3.00000000000";
  const std::string line = "r=[" + number1 + "," + number2 + "," + number3 + "]";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line + "\n");
  EXPECT_EQ(number1.size(), 19u);

  char buffer[200];
  v.SPrint(buffer, sizeof buffer, "r");
  EXPECT_EQ(std::string(buffer), line);
  v.SPrintFmt(buffer, sizeof buffer, "%s: %g %g %g", "F");
  EXPECT_EQ(std::string(buffer), "F: 1 2 3");
  char small[8];
  // SPrint truncates to the buffer: 8 bytes hold 7 characters, "r=[" and four spaces of the first
  // field, and the terminator.
  v.SPrint(small, sizeof small, "r");
  EXPECT_EQ(std::string(small), "r=[    ");

  EXPECT_EQ(file_text([&](FILE* f) { v.FPrint(f, "r"); }), line + "\n");
  EXPECT_EQ(file_text([&](FILE* f) { v.FPrintFmt(f, "<%s|%.1f|%.1f|%.1f>", "M"); }), "<M|1.0|2.0|3.0>");

  const VECTOR3 p{1.5, -2.25, 0.125};
  // Each row field is 12 characters with 7 decimals. The mirror form writes 2.25 where y is -2.25,
  // and the plane form writes y as zero.
  EXPECT_EQ(file_text([&](FILE* f) { p.FPrintRow(f); }), "   1.5000000   -2.2500000    0.1250000");
  EXPECT_EQ(file_text([&](FILE* f) { p.FPrintRowMirror(f); }), "   1.5000000    2.2500000    0.1250000");
  EXPECT_EQ(file_text([&](FILE* f) { p.FPrintRowPlane(f); }), "   1.5000000    0.0000000    0.1250000");

  std::ostringstream os;
  // The stream form uses default stream formatting, with " , " between the components inside
  // brackets.
  os << p;
  EXPECT_EQ(os.str(), "[1.5 , -2.25 , 0.125]");
}

TEST(Matrix3Print, Forms) {
  const MATRIX3 M = mat(1, 2, 3, 4, 5, 6, 7, 8, 9);
  // num rebuilds the 19-character field for k. Print puts each bracketed row on its own line, with
  // the name only before the first.
  auto num = [](int k) { return std::string(6, ' ') + std::to_string(k) + ".00000000000"; };
  auto row = [&](int a) { return "[" + num(a) + "," + num(a + 1) + "," + num(a + 2) + "]"; };
  const std::string lines = "I=" + row(1) + "\n" + row(4) + "\n" + row(7) + "\n";

  fflush(stdout);
  testing::internal::CaptureStdout();
  M.Print("I");
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), lines);
  EXPECT_EQ(file_text([&](FILE* f) { M.FPrint(f, "I"); }), lines);

  char buffer[400];
  M.SPrint(buffer, sizeof buffer, "I");
  // SPrint writes all three rows on one line, with no newlines between them.
  EXPECT_EQ(std::string(buffer), "I=" + row(1) + row(4) + row(7));
  M.SPrintFmt(buffer, sizeof buffer, "%s %g %g %g %g %g %g %g %g %g", "m");
  EXPECT_EQ(std::string(buffer), "m 1 2 3 4 5 6 7 8 9");
  EXPECT_EQ(file_text([&](FILE* f) { M.FPrintFmt(f, "%s%.0f%.0f%.0f|%.0f%.0f%.0f|%.0f%.0f%.0f", "="); }),
            "=123|456|789");

  std::ostringstream os;
  os << mat(1, 2, 3, 4, 5, 6, 7, 8, 9.5);
  EXPECT_EQ(os.str(), "[1 , 2 , 3][4 , 5 , 6][7 , 8 , 9.5]");
}

TEST(Vector3Print, CommaLocaleStillWritesPoints) {
  const char* old = setlocale(LC_NUMERIC, nullptr);
  // The locale name is copied into a string, because the next setlocale call may overwrite the
  // text the pointer refers to.
  const std::string saved = old ? old : "C";
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "scripts/install-deps.sh makes this locale";
  char buffer[200];
  VECTOR3{0.5, 1.25, -2}.SPrintFmt(buffer, sizeof buffer, "%s %.2f %.2f %.2f", "v");
  const std::string row = file_text([](FILE* f) { VECTOR3{0.5, 0, 0}.FPrintRow(f); });
  // The saved locale is restored as soon as both writes are done, so later tests run under it.
  setlocale(LC_NUMERIC, saved.c_str());
  // Under the comma locale both writers still write a point: "0.50", not "0,50".
  EXPECT_EQ(std::string(buffer), "v 0.50 1.25 -2.00");
  EXPECT_EQ(row, "   0.5000000    0.0000000    0.0000000");
}

}  // namespace
