// THRUST_GRAPH: the aircraft's thrust table drawn on the propulsion tab's
// chart, one curve of thrust [N] against Mach number per table row (an
// altitude [m] or an air density [kg/m^3]). The curves point into the
// table; the application recomputes them after every data load and every
// rebuild of the table, and Clear lets go of the chart before the arrays
// (or the table) go.
#pragma once

#include <cstddef>
#include <cstdint>

class GRAPH2D_CLASS;
class PropulsionGroup;
class THRUST_DATA;

class THRUST_GRAPH {
 public:
  static constexpr int kLegendSize = 20;  // "Rho = 1.23 kg/m3", room to spare

  // Allocated zero-filled and traced as "(unknown)".
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;

  // tab may be null (no chart: the curves are still built).
  explicit THRUST_GRAPH(PropulsionGroup* tab);
  // Releases the arrays without touching the tab, which the program may
  // have destroyed first.
  ~THRUST_GRAPH();
  THRUST_GRAPH(const THRUST_GRAPH&) = delete;
  THRUST_GRAPH& operator=(const THRUST_GRAPH&) = delete;

  void Clear();
  void AllocCurves(int n);
  // One curve per row of the two-variable table (none without rows, or for
  // a null table), handed to the chart.
  void Compute(THRUST_DATA* table);
  void Draw();

  PropulsionGroup* pTab = nullptr;
  THRUST_DATA* pThrust = nullptr;
  int* N = nullptr;
  double** Xwyn = nullptr;
  double** Ywyn = nullptr;
  int* iColor = nullptr;
  int* iStyl = nullptr;
  int* iCentr = nullptr;
  char** cTekst = nullptr;
  int32_t iTexts = 0;
  int32_t iCurves = 0;

 private:
  GRAPH2D_CLASS* Chart() const;
  void ReleaseArrays();
};
