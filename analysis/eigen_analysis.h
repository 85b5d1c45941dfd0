// Eigen analysis of the linear model of one trimmed flight condition and the
// recognition of the aircraft modes (phugoid, short period, Dutch roll,
// roll, spiral, roll-spiral) from the eigenvectors.
//
// LINEAR_MODEL is the input record: the state matrix of the eight states
// u, v, w [m/s], p, q, r [rad/s], theta, phi [rad] (row-major), the trim
// state, the mean chord and span [m] and the lift-to-drag ratio at trim.
// EIGEN_ANALYSIS decomposes it with the library's nonsymmetric eigen solver,
// derives frequency, damping, period and time to half amplitude of every
// root, normalises the eigenvectors physically (speeds by V, p and r by
// V/span, q by V/chord, angles by 90) and names the modes. MODE_RECOGNITION
// (closed_loop_modes.h) reuses the normalisation and the correction rules.
// Called by the one-point stability analysis; diagnostics go to stdout.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "simulation/stab_records.h"

struct LINEAR_MODEL {
  static constexpr int kN = LIN_STATE_COUNT;

  double dA[kN][kN] = {};  // state matrix, row-major (analysed matrix on return)
  double dM[kN][kN] = {};  // implicit form M x' = N x (with iImplicit)
  double dN[kN][kN] = {};
  double dX0[kN] = {};     // trim state
  double dMAC = 0.0;       // [m]
  double dSpan = 0.0;      // [m]
  double dLD = 0.0;        // CL/CD at trim
  int32_t iImplicit = 0;   // 1: A = M^-1 N
  int32_t iWindAxes = 0;   // 1: places 1..3 are alpha, beta, V; places 7, 8 exchanged

  // Eigen analysis into result. On failure prints " Eigenvalues not found !!!"
  // and leaves result untouched; returns whether it succeeded.
  bool Eigenvalues(EIGEN_RESULT& result);
};

class EIGEN_ANALYSIS {
 public:
  using CPLX = std::complex<double>;
  static constexpr double kMarker = 1e8;
  static constexpr double kMarkerFound = 100000.0;
  static constexpr double kLn2 = 0.6931471805599453;
  static constexpr double kPhugoidOmegaV = 13.873435046880065;  // sqrt(2) * 9.81 [m/s^2]

  explicit EIGEN_ANALYSIS(int n = LIN_STATE_COUNT);
  virtual ~EIGEN_ANALYSIS() = default;

  // Decomposes the model's (or M^-1 N's) state matrix, writes the analysed
  // matrix back into the model, characterises and recognises the roots.
  // True when the decomposition succeeded.
  bool Run(LINEAR_MODEL& model, int implicit);
  virtual void GetResults(EIGEN_RESULT& result) const;

  // Accessors of the arrays (n entries; matrices row = state, column = root,
  // row-major n x n).
  const std::vector<double>& Re() const { return re_; }
  const std::vector<double>& Im() const { return im_; }
  const std::vector<double>& VectorsRe() const { return vre_; }
  const std::vector<double>& VectorsIm() const { return vim_; }
  const std::vector<double>& Phase() const { return phase_; }
  const std::vector<double>& Phys() const { return phys_; }
  int Size() const { return n_; }

  // Normalises the columns (eigenvectors) of the rows x cols complex matrix
  // vec (row-major) over rows first..last (1-based): each component's
  // modulus over its row's scale (when the scale is at least the threshold
  // 10^-exponent), then relative to the column sum, and its phase relative
  // to the most significant component in degrees, which holds the marker
  // 1e8. Components below the threshold or with relative magnitude below
  // 0.001 are 0. Writes phase and magnitude (rows x cols, row-major).
  static void NormaliseVectors(const std::vector<CPLX>& vec, int rows, int cols,
                               const double* scale, int first, int last, int exponent,
                               std::vector<double>& phase, std::vector<double>& magnitude);

 protected:
  // Characteristics of roots 0..n-1 from re_ and im_; an imaginary part
  // within the roots' neutral band (root_stability.h) is first set to 0,
  // and a root with its real part within it has the damping ratio 0.
  void Characteristics();
  // Mode codes from the marker rows of phase (rows first..last, 0-based) and
  // the state roles; then the correction rules.
  void Recognise(const std::vector<double>& phase, int rows, int first, int last,
                 int wind_axes);
  void Correct();
  // Speeds, angles and the reference values from the trim state.
  void References(const double* x0, int wind_axes, double mac, double span);
  // Unpacks the solver's vectors (column-major complex, conjugate pairs)
  // into vre_, vim_ (both members of a pair get the pair's first vector).
  void Unpack(const std::vector<CPLX>& values, const std::vector<CPLX>& vectors, int n);
  // The complex matrix of vre_, vim_ (n x n row-major).
  std::vector<CPLX> Vectors() const;

  int n_;
  std::vector<double> a_;      // state matrix, row-major
  std::vector<double> re_, im_;
  std::vector<double> vre_, vim_;
  std::vector<double> ufreq_, dampr_, period_, thalf_;
  std::vector<int32_t> mode_;
  std::vector<double> phase_, phys_;
  std::vector<double> scale_;  // reference value per state
  double dMAC_ = 0.0, dSpan_ = 0.0;
  double dV_ = 0.0, dAlpha_ = 0.0, dBeta_ = 0.0;
  double dPhugoidD_ = 0.0;     // damped phugoid frequency estimate [rad/s]
};
