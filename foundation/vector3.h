// Three-vectors and 3x3 matrices: the value types of the flight model's
// kinematics. VECTOR3 holds positions [m], velocities [m/s], forces [N],
// moments [N m] and Euler triples (roll, pitch, yaw) [rad]; MATRIX3 holds
// direction-cosine matrices and inertia tensors, stored row by row.
// Plain records: no allocation, no virtual calls, no shared state. Angles are
// radians unless a name ends in Deg. Used by the flight model, geodesy and
// frames, the linear solvers, the text readers and the surface grid.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>

struct VECTOR3 {
  double x = {};
  double y = {};
  double z = {};

  // Copies w unless w is this vector itself.
  VECTOR3& Assign(const VECTOR3& w);
  void CopyFrom(const VECTOR3& w);
  void CopyTo(VECTOR3& w) const;
  void Set(double ax, double ay, double az);
  void Get(double* ax, double* ay, double* az) const;

  void Zero();
  void Ones();
  void UnitX();
  void UnitY();
  void UnitZ();
  void AlongX(double a);
  void AlongY(double a);
  void AlongZ(double a);

  // Scales to unit length when the length is > 0; returns the length.
  double Normalize();
  double Dot(const VECTOR3& w) const;
  static VECTOR3 Cross(const VECTOR3& a, const VECTOR3& b);
  // v = v x w
  void CrossAssign(const VECTOR3& w);

  static VECTOR3 Add(const VECTOR3& a, const VECTOR3& b);
  static VECTOR3 Sub(const VECTOR3& a, const VECTOR3& b);
  static VECTOR3 Negate(const VECTOR3& a);
  static VECTOR3 MulScalar(const VECTOR3& a, double s);
  static VECTOR3 ScalarMul(double s, const VECTOR3& a);
  static VECTOR3 DivScalar(const VECTOR3& a, double s);
  void AddAssign(const VECTOR3& w);
  void SubAssign(const VECTOR3& w);
  void MulElements(const VECTOR3& w);
  void MulAssign(double s);
  void DivAssign(double s);
  // Exact equality of all three components.
  bool Equals(const VECTOR3& w) const;

  void Sines(double* sx, double* sy, double* sz) const;
  void Cosines(double* cx, double* cy, double* cz) const;

  // Active right-handed rotations in place, angle in radians.
  void RotX(double angle);
  void RotY(double angle);
  void RotZ(double angle);
  // The same in degrees; 0, 90, 180 and 270 give exact results.
  void RotXDeg(double angle_deg);
  void RotZDeg(double angle_deg);
  // About the line parallel to y through x = b, z = 0, angle in degrees.
  void RotYDegAbout(double angle_deg, double b);

  // "%s=[%19.11f,%19.11f,%19.11f]\n" with the label, to standard output.
  void Print(const char* label) const;
  // The caller's format with the arguments label, x, y, z.
  void PrintFmt(const char* format, const char* label) const;
  // Into buffer (size bytes, always terminated, cut when too short); the
  // plain form has no line end.
  void SPrint(char* buffer, size_t size, const char* label) const;
  void SPrintFmt(char* buffer, size_t size, const char* format, const char* label) const;
  void FPrint(FILE* file, const char* label) const;
  void FPrintFmt(FILE* file, const char* format, const char* label) const;
  // "% 12.7f % 12.7f % 12.7f" of (x, y, z), (x, -y, z) and (x, 0, z); no line end.
  void FPrintRow(FILE* file) const;
  void FPrintRowMirror(FILE* file) const;
  void FPrintRowPlane(FILE* file) const;
};

// a_i / (|a_i| + c_i) for each component: a smooth sign of magnitude below 1.
VECTOR3 vec3_soft_sign(const VECTOR3& a, double c);
VECTOR3 vec3_soft_sign(const VECTOR3& a, const VECTOR3& c);

// "[" x " , " y " , " z "]" with the stream's formatting, no line end.
std::ostream& operator<<(std::ostream& os, const VECTOR3& v);

struct MATRIX3 {
  // Element (i, j) at m[3*i + j].
  double m[9] = {};

  static VECTOR3 MulVector(const MATRIX3& M, const VECTOR3& v);  // M v
  static VECTOR3 VectorMul(const VECTOR3& v, const MATRIX3& M);  // v^T M
  static MATRIX3 Mul(const MATRIX3& A, const MATRIX3& B);
  static MATRIX3 Add(const MATRIX3& A, const MATRIX3& B);
  static MATRIX3 Sub(const MATRIX3& A, const MATRIX3& B);
  static MATRIX3 MulElements(const MATRIX3& A, const MATRIX3& B);
  static MATRIX3 Negate(const MATRIX3& A);
  static MATRIX3 MulScalar(const MATRIX3& A, double s);
  static MATRIX3 ScalarMul(double s, const MATRIX3& A);
  static MATRIX3 DivScalar(const MATRIX3& A, double s);
  void DivAssign(double s);
  static MATRIX3 Transpose(const MATRIX3& A);
  // Adjugate divided by the determinant; the adjugate alone when the
  // determinant is exactly 0.
  static MATRIX3 Inverse(const MATRIX3& A);
  // v A^-1 (solves x A = v).
  static VECTOR3 VectorMulInverse(const VECTOR3& v, const MATRIX3& A);

  // The nine elements row by row; formats as for VECTOR3 (Print and FPrint
  // put each row on a line of its own, SPrint writes the rows back to back).
  void Print(const char* label) const;
  void PrintFmt(const char* format, const char* label) const;
  void SPrint(char* buffer, size_t size, const char* label) const;
  void SPrintFmt(char* buffer, size_t size, const char* format, const char* label) const;
  void FPrint(FILE* file, const char* label) const;
  void FPrintFmt(FILE* file, const char* format, const char* label) const;
};

// The three rows, each "[" a " , " b " , " c "]", with no line ends.
std::ostream& operator<<(std::ostream& os, const MATRIX3& M);

// The small operations of the flight model's inner loop, inline.
inline double VECTOR3::Dot(const VECTOR3& w) const { return x * w.x + y * w.y + z * w.z; }
inline VECTOR3 VECTOR3::Cross(const VECTOR3& a, const VECTOR3& b) {
  return VECTOR3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline VECTOR3 VECTOR3::Add(const VECTOR3& a, const VECTOR3& b) {
  return VECTOR3{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline VECTOR3 VECTOR3::Sub(const VECTOR3& a, const VECTOR3& b) {
  return VECTOR3{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline VECTOR3 VECTOR3::MulScalar(const VECTOR3& a, double s) {
  return VECTOR3{a.x * s, a.y * s, a.z * s};
}
inline void VECTOR3::AddAssign(const VECTOR3& w) {
  x += w.x;
  y += w.y;
  z += w.z;
}
inline void VECTOR3::SubAssign(const VECTOR3& w) {
  x -= w.x;
  y -= w.y;
  z -= w.z;
}
inline VECTOR3 MATRIX3::MulVector(const MATRIX3& M, const VECTOR3& v) {
  const double* a = M.m;
  return VECTOR3{a[0] * v.x + a[1] * v.y + a[2] * v.z, a[3] * v.x + a[4] * v.y + a[5] * v.z,
                 a[6] * v.x + a[7] * v.y + a[8] * v.z};
}
inline VECTOR3 MATRIX3::VectorMul(const VECTOR3& v, const MATRIX3& M) {
  const double* a = M.m;
  return VECTOR3{v.x * a[0] + v.y * a[3] + v.z * a[6], v.x * a[1] + v.y * a[4] + v.z * a[7],
                 v.x * a[2] + v.y * a[5] + v.z * a[8]};
}
