/*
 * Implements the VECTOR3 and MATRIX3 operations: setting and copying components, normalizing,
 * element-wise and scalar arithmetic, rotations about the axes in radians or degrees, and the 3x3
 * product, transpose and inverse. A matrix is nine doubles in row-major order (m[3 * i + j] is row
 * i, column j), as Mul, Transpose and the printers index it. All printf-style output, whether to a
 * file, stdout or a buffer, goes through two helpers that hold a C_NUMERIC_SCOPE while formatting,
 * so decimals are written with '.'. Degree rotations take exact quarter turns by swapping and
 * negating components, so they pick up no rounding from cos and sin.
 */
#include "foundation/vector3.h"

#include <cmath>
#include <cstdarg>
#include <ostream>

#include "foundation/text_io_locale.h"
#include "foundation/units.h"

using units::kDegToRad;

namespace {


// The label comes first, then x, y and z, each 19 wide with 11 decimals; the Line variant used by
// FPrint adds a newline, while SPrint's has none.
const char kVectorFormat[] = "%s=[%19.11f,%19.11f,%19.11f]";
const char kVectorFormatLine[] = "%s=[%19.11f,%19.11f,%19.11f]\n";
// No label: the space flag puts a blank before a positive value so that signs line up in columns
// 12 wide with 7 decimals.
const char kRowFormat[] = "% 12.7f % 12.7f % 12.7f";
// Nine values after the label, bracketed row by row; the Lines variant breaks after each row.
const char kMatrixFormat[] =
    "%s=[%19.11f,%19.11f,%19.11f][%19.11f,%19.11f,%19.11f][%19.11f,%19.11f,%19.11f]";
const char kMatrixFormatLines[] =
    "%s=[%19.11f,%19.11f,%19.11f]\n[%19.11f,%19.11f,%19.11f]\n[%19.11f,%19.11f,%19.11f]\n";

// printf family with a format chosen at run time, always with '.' decimals.
void vfile_print(FILE* file, const char* format, ...) {
  // The scope covers the whole vfprintf call, so the numbers are formatted under the C numeric
  // rules.
  C_NUMERIC_SCOPE c_numbers;
  va_list args;
  va_start(args, format);
  vfprintf(file, format, args);
  va_end(args);
}

void vbuffer_print(char* buffer, size_t size, const char* format, ...) {
  // A null or zero-size buffer writes nothing; otherwise vsnprintf truncates to size - 1
  // characters and terminates the text.
  if (!buffer || size == 0) return;
  C_NUMERIC_SCOPE c_numbers;
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, size, format, args);
  va_end(args);
}

// Gives a / (|a| + c) with the sign of a. For c > 0 the result lies in (-1, 1); for example a = 3,
// c = 1 gives 0.75, and a = -3 gives -0.75.
double soft_sign(double a, double c) { return a >= 0.0 ? a / (a + c) : a / (c - a); }

}  // namespace

// ---------------------------------------------------------------- VECTOR3

VECTOR3& VECTOR3::Assign(const VECTOR3& w) {
  // Assigning a vector to itself leaves it unchanged and still returns *this, so calls can be
  // chained.
  if (&w != this) {
    x = w.x;
    y = w.y;
    z = w.z;
  }
  return *this;
}

void VECTOR3::CopyFrom(const VECTOR3& w) {
  x = w.x;
  y = w.y;
  z = w.z;
}

void VECTOR3::CopyTo(VECTOR3& w) const {
  w.x = x;
  w.y = y;
  w.z = z;
}

void VECTOR3::Set(double ax, double ay, double az) {
  x = ax;
  y = ay;
  z = az;
}

void VECTOR3::Get(double* ax, double* ay, double* az) const {
  *ax = x;
  *ay = y;
  *az = z;
}

void VECTOR3::Zero() { Set(0.0, 0.0, 0.0); }
void VECTOR3::Ones() { Set(1.0, 1.0, 1.0); }
void VECTOR3::UnitX() { Set(1.0, 0.0, 0.0); }
void VECTOR3::UnitY() { Set(0.0, 1.0, 0.0); }
void VECTOR3::UnitZ() { Set(0.0, 0.0, 1.0); }
void VECTOR3::AlongX(double a) { Set(a, 0.0, 0.0); }
void VECTOR3::AlongY(double a) { Set(0.0, a, 0.0); }
void VECTOR3::AlongZ(double a) { Set(0.0, 0.0, a); }

// Returns the length from before the scaling. A zero length, or a NaN one (which fails the test),
// leaves the components untouched; for example (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
double VECTOR3::Normalize() {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0) {
    x /= length;
    y /= length;
    z /= length;
  }
  return length;
}

// The cross product is built into a temporary first, so every component is computed from the old
// values.
void VECTOR3::CrossAssign(const VECTOR3& w) { *this = Cross(*this, w); }

VECTOR3 VECTOR3::Negate(const VECTOR3& a) { return VECTOR3{-a.x, -a.y, -a.z}; }

// Forwards to MulScalar with the operands swapped; the product is the same.
VECTOR3 VECTOR3::ScalarMul(double s, const VECTOR3& a) { return MulScalar(a, s); }

VECTOR3 VECTOR3::DivScalar(const VECTOR3& a, double s) {
  return VECTOR3{a.x / s, a.y / s, a.z / s};
}

void VECTOR3::MulElements(const VECTOR3& w) {
  x *= w.x;
  y *= w.y;
  z *= w.z;
}

void VECTOR3::MulAssign(double s) {
  x *= s;
  y *= s;
  z *= s;
}

void VECTOR3::DivAssign(double s) {
  x /= s;
  y /= s;
  z /= s;
}

bool VECTOR3::Equals(const VECTOR3& w) const { return x == w.x && y == w.y && z == w.z; }

void VECTOR3::Sines(double* sx, double* sy, double* sz) const {
  *sx = std::sin(x);
  *sy = std::sin(y);
  *sz = std::sin(z);
}

void VECTOR3::Cosines(double* cx, double* cy, double* cz) const {
  *cx = std::cos(x);
  *cy = std::cos(y);
  *cz = std::cos(z);
}

// Each new component is held in a local until both are computed, so the new z uses the old y. At
// angle = pi/2 the cosine is not exactly zero, which is why RotXDeg special-cases quarter turns.
void VECTOR3::RotX(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double ny = c * y - s * z;
  const double nz = s * y + c * z;
  y = ny;
  z = nz;
}

// Same sense about y: at a quarter turn, +z goes to +x.
void VECTOR3::RotY(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double nx = c * x + s * z;
  const double nz = c * z - s * x;
  x = nx;
  z = nz;
}

void VECTOR3::RotZ(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double nx = c * x - s * y;
  const double ny = s * x + c * y;
  x = nx;
  y = ny;
}

// oy and oz are saved so that the second assignment in each branch reads the old value. Only
// exactly 0, 90, 180 and 270 take the exact path: 90 turns (0, 1, 0) into (0, 0, 1), while -90 and
// 360 go through RotX.
void VECTOR3::RotXDeg(double angle_deg) {
  const double oy = y, oz = z;
  if (angle_deg == 0.0) return;
  if (angle_deg == 90.0) {
    y = -oz;
    z = oy;
  } else if (angle_deg == 180.0) {
    y = -oy;
    z = -oz;
  } else if (angle_deg == 270.0) {
    y = oz;
    z = -oy;
  } else {
    RotX(angle_deg * kDegToRad);
  }
}

// At 90 degrees, (1, 0, 0) becomes (0, 1, 0), the same sense as RotZ.
void VECTOR3::RotZDeg(double angle_deg) {
  const double ox = x, oy = y;
  if (angle_deg == 0.0) return;
  if (angle_deg == 90.0) {
    x = -oy;
    y = ox;
  } else if (angle_deg == 180.0) {
    x = -ox;
    y = -oy;
  } else if (angle_deg == 270.0) {
    x = oy;
    y = -ox;
  } else {
    RotZ(angle_deg * kDegToRad);
  }
}

// Rotates in the x-z plane about the line x = b, z = 0, leaving y alone: x is shifted by -b,
// turned as RotY does, and shifted back. For example b = 1 at 90 degrees turns (2, y, 0) into (1,
// y, -1).
void VECTOR3::RotYDegAbout(double angle_deg, double b) {
  const double ox = x, oz = z;
  if (angle_deg == 0.0) return;
  if (angle_deg == 90.0) {
    x = oz + b;
    z = b - ox;
  } else if (angle_deg == 180.0) {
    x = 2.0 * b - ox;
    z = -oz;
  } else if (angle_deg == 270.0) {
    x = b - oz;
    z = ox - b;
  } else {
    const double a = angle_deg * kDegToRad;
    const double c = std::cos(a), s = std::sin(a);
    x = b + c * (ox - b) + s * oz;
    z = c * oz - s * (ox - b);
  }
}

void VECTOR3::Print(const char* label) const { FPrint(stdout, label); }

void VECTOR3::PrintFmt(const char* format, const char* label) const {
  FPrintFmt(stdout, format, label);
}

void VECTOR3::SPrint(char* buffer, size_t size, const char* label) const {
  vbuffer_print(buffer, size, kVectorFormat, label, x, y, z);
}

void VECTOR3::SPrintFmt(char* buffer, size_t size, const char* format, const char* label) const {
  vbuffer_print(buffer, size, format, label, x, y, z);
}

void VECTOR3::FPrint(FILE* file, const char* label) const {
  vfile_print(file, kVectorFormatLine, label, x, y, z);
}

void VECTOR3::FPrintFmt(FILE* file, const char* format, const char* label) const {
  vfile_print(file, format, label, x, y, z);
}

void VECTOR3::FPrintRow(FILE* file) const { vfile_print(file, kRowFormat, x, y, z); }
// Mirror negates y; Plane writes 0 in its place.
void VECTOR3::FPrintRowMirror(FILE* file) const { vfile_print(file, kRowFormat, x, -y, z); }
void VECTOR3::FPrintRowPlane(FILE* file) const { vfile_print(file, kRowFormat, x, 0.0, z); }

VECTOR3 vec3_soft_sign(const VECTOR3& a, double c) {
  return VECTOR3{soft_sign(a.x, c), soft_sign(a.y, c), soft_sign(a.z, c)};
}

VECTOR3 vec3_soft_sign(const VECTOR3& a, const VECTOR3& c) {
  return VECTOR3{soft_sign(a.x, c.x), soft_sign(a.y, c.y), soft_sign(a.z, c.z)};
}

// Uses the stream's own precision and locale, not the fixed printf formats.
std::ostream& operator<<(std::ostream& os, const VECTOR3& v) {
  return os << "[" << v.x << " , " << v.y << " , " << v.z << "]";
}

// ---------------------------------------------------------------- MATRIX3

MATRIX3 MATRIX3::Mul(const MATRIX3& A, const MATRIX3& B) {
  // Row i of A dotted with column j of B. Every element of r is written, whatever its default
  // contents.
  MATRIX3 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[3 * i + j] = A.m[3 * i] * B.m[j] + A.m[3 * i + 1] * B.m[3 + j] + A.m[3 * i + 2] * B.m[6 + j];
    }
  }
  return r;
}

MATRIX3 MATRIX3::Add(const MATRIX3& A, const MATRIX3& B) {
  MATRIX3 r;
  for (int k = 0; k < 9; ++k) r.m[k] = A.m[k] + B.m[k];
  return r;
}

MATRIX3 MATRIX3::Sub(const MATRIX3& A, const MATRIX3& B) {
  MATRIX3 r;
  for (int k = 0; k < 9; ++k) r.m[k] = A.m[k] - B.m[k];
  return r;
}

MATRIX3 MATRIX3::MulElements(const MATRIX3& A, const MATRIX3& B) {
  MATRIX3 r;
  for (int k = 0; k < 9; ++k) r.m[k] = A.m[k] * B.m[k];
  return r;
}

MATRIX3 MATRIX3::Negate(const MATRIX3& A) {
  MATRIX3 r;
  for (int k = 0; k < 9; ++k) r.m[k] = -A.m[k];
  return r;
}

MATRIX3 MATRIX3::MulScalar(const MATRIX3& A, double s) {
  MATRIX3 r;
  for (int k = 0; k < 9; ++k) r.m[k] = A.m[k] * s;
  return r;
}

MATRIX3 MATRIX3::ScalarMul(double s, const MATRIX3& A) {
  MATRIX3 r;
  for (int k = 0; k < 9; ++k) r.m[k] = s * A.m[k];
  return r;
}

MATRIX3 MATRIX3::DivScalar(const MATRIX3& A, double s) {
  MATRIX3 r;
  for (int k = 0; k < 9; ++k) r.m[k] = A.m[k] / s;
  return r;
}

void MATRIX3::DivAssign(double s) {
  for (double& e : m) e /= s;
}

MATRIX3 MATRIX3::Transpose(const MATRIX3& A) {
  MATRIX3 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.m[3 * i + j] = A.m[3 * j + i];
  }
  return r;
}

// The transposed cofactors (the adjugate) are divided by the determinant, which is expanded along
// the first row. For diag(2, 4, 5) the adjugate is diag(20, 10, 8) and det = 40, giving diag(0.5,
// 0.25, 0.2). When det is exactly zero, the adjugate is returned unscaled.
MATRIX3 MATRIX3::Inverse(const MATRIX3& A) {
  const double* a = A.m;
  MATRIX3 r;
  r.m[0] = a[4] * a[8] - a[5] * a[7];
  r.m[1] = a[2] * a[7] - a[1] * a[8];
  r.m[2] = a[1] * a[5] - a[2] * a[4];
  r.m[3] = a[5] * a[6] - a[3] * a[8];
  r.m[4] = a[0] * a[8] - a[2] * a[6];
  r.m[5] = a[2] * a[3] - a[0] * a[5];
  r.m[6] = a[3] * a[7] - a[4] * a[6];
  r.m[7] = a[1] * a[6] - a[0] * a[7];
  r.m[8] = a[0] * a[4] - a[1] * a[3];
  const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                     a[2] * (a[3] * a[7] - a[4] * a[6]);
  if (det != 0.0) r.DivAssign(det);
  return r;
}

// Builds the full inverse on each call before multiplying.
VECTOR3 MATRIX3::VectorMulInverse(const VECTOR3& v, const MATRIX3& A) {
  return VectorMul(v, Inverse(A));
}

void MATRIX3::Print(const char* label) const { FPrint(stdout, label); }

void MATRIX3::PrintFmt(const char* format, const char* label) const {
  FPrintFmt(stdout, format, label);
}

void MATRIX3::SPrint(char* buffer, size_t size, const char* label) const {
  SPrintFmt(buffer, size, kMatrixFormat, label);
}

void MATRIX3::SPrintFmt(char* buffer, size_t size, const char* format, const char* label) const {
  vbuffer_print(buffer, size, format, label, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

void MATRIX3::FPrint(FILE* file, const char* label) const {
  FPrintFmt(file, kMatrixFormatLines, label);
}

void MATRIX3::FPrintFmt(FILE* file, const char* format, const char* label) const {
  vfile_print(file, format, label, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

// The three rows are written one after another, with no separator or newline.
std::ostream& operator<<(std::ostream& os, const MATRIX3& M) {
  for (int i = 0; i < 3; ++i) {
    os << "[" << M.m[3 * i] << " , " << M.m[3 * i + 1] << " , " << M.m[3 * i + 2] << "]";
  }
  return os;
}
