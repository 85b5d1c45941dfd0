// Checks of regulator designs shared by the design tests: eigenvalues of a
// real matrix by LAPACK's dgeev (independent of the regulator's own solver),
// the closed loop A - B*K of a trim record and a gain record, and a reader
// of the one-point design printout.
#pragma once

#include <complex>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simulation/lqr_control.h"
#include "simulation/stab_records.h"

extern "C" void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr,
                       double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr, double* work,
                       const int* lwork, int* info);

namespace lqr_check {

// Eigenvalues of the n x n matrix m (row by row).
inline std::vector<std::complex<double>> eigenvalues(const std::vector<double>& m, int n) {
  std::vector<double> a(n * n), wr(n), wi(n), work(16 * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) a[r + n * c] = m[r * n + c];
  const int lwork = static_cast<int>(work.size()), one = 1;
  int info = 0;
  double dummy = 0;
  dgeev_("N", "N", &n, a.data(), &n, wr.data(), wi.data(), &dummy, &one, &dummy, &one, work.data(), &lwork,
         &info);
  std::vector<std::complex<double>> out;
  if (info != 0) return out;
  for (int i = 0; i < n; ++i) out.emplace_back(wr[i], wi[i]);
  return out;
}

// A - B*K (row by row) from a trim record's A and B and a record's K
// (K(a, p) at 3p + a).
inline std::vector<double> closed_loop(const TRIM_POINT& t, const FCS_OUT& out) {
  std::vector<double> m(64);
  for (int l = 0; l < 8; ++l)
    for (int p = 0; p < 8; ++p) {
      double bk = 0;
      for (int a = 0; a < 3; ++a) bk += t.dB[l][a] * out.K[3 * p + a];
      m[l * 8 + p] = t.dA[l][p] - bk;
    }
  return m;
}

// The sections of a one-point printout: each name line followed by its
// rows of numbers.
struct PRINTOUT {
  std::map<std::string, std::vector<std::vector<double>>> sections;
  const std::vector<std::vector<double>>* Find(const std::string& name) const {
    auto it = sections.find(name);
    return it == sections.end() ? nullptr : &it->second;
  }
};

inline PRINTOUT read_printout(const std::string& text) {
  PRINTOUT p;
  std::istringstream in(text);
  std::string line, current;
  const std::vector<std::string> names = {"Matrix A", "Matrix B", "Matrix B*K", "Matrix A-B*K",
                                          "   Eigenvalues of AF"};
  while (std::getline(in, line)) {
    bool is_name = false;
    for (const std::string& n : names)
      if (line == n) {
        current = n;
        p.sections[current];
        is_name = true;
      }
    if (is_name || current.empty()) continue;
    std::istringstream row(line);
    std::vector<double> values;
    double v;
    while (row >> v) values.push_back(v);
    if (values.empty() || !row.eof()) {
      // A heading line ("Re  Im") or text of another kind ends nothing, a
      // blank line ends the section.
      if (line.empty()) current.clear();
      continue;
    }
    p.sections[current].push_back(values);
  }
  return p;
}

}  // namespace lqr_check
