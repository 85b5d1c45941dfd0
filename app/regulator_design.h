// The regulator design over the flight envelope, as plain functions over
// the regulator (LQR_CONTROL) and the trim records of analysed points
// (TRIM_POINT: trim status and the open-loop A (8 x 8) and B (8 x 3), row by
// row). The application object's RunLqrDesign has the analysis engine trim
// and linearise the grid or the one point, then hands its records here.
//
// Grids are altitude-major: point k = i * nV + j for altitude i, airspeed j.
// Units: m, m/s; deflections in degrees (the gains K are per state unit).
#pragma once

#include <cstdio>

struct FCS_INP;
struct FCS_OUT;
struct TRIM_POINT;
class LQR_CONTROL;

// Diagonal weights of the design: Q[1..8], R[1..3] and the multiplier rho.
struct LQR_WEIGHTS {
  double Q[8] = {};
  double R[3] = {};
  double Rho = 0;
};

// The tab's grid: ranges with their steps, and the counts made of them.
struct LQR_GRID {
  double h_min = 0, h_max = 0, h_step = 0;
  double v_min = 0, v_max = 0, v_step = 0;
};

// int((max - min) / step) + 1 for a positive step, else 1.
int lqr_grid_count(double min, double max, double step);

// The design input of one analysed point: A and B row by row from the trim
// record, C, D and S zero, Q and R diagonal, rho, the flight condition and
// trim status, use flag 1 when the status is 0 or more. Returns the use flag.
bool make_lqr_input(FCS_INP& in, const TRIM_POINT& trim, const LQR_WEIGHTS& weights);

// A (8 x 8) and B (8 x 3) of a design input from row order to column order.
void lqr_input_to_columns(FCS_INP& in);

// The design's copy of the gain table: the old copy released (traced
// " Delete tab: LQR_output"), a new one of n records copied from source
// (none when source is null or n < 1).
void replace_gain_copy(FCS_OUT*& copy, int& count, const FCS_OUT* source, int n);

// The grid design from nH x nV trim records: the input table replaced
// (traced " Delete tab: LQR_input"), the regulator cleared to nH x nV, every point with use flag 1 designed (a point whose
// synthesis fails gets the flight condition and trim status with K = 0 and
// both flags 0), every other point given its flight condition, status and
// use flag, the gain copy replaced by the regulator's records, the axes set
// to the grid's asked altitudes and airspeeds as the analysis engine spaces
// them (min + i (max - min) / (n - 1), whatever a point was designed at), and
// the regulator's range bounds set from its axes.
void lqr_design_grid(LQR_CONTROL& lqr, const TRIM_POINT* trims, int nH, int nV, const LQR_GRID& grid,
                     const LQR_WEIGHTS& weights, FCS_INP*& inputs, FCS_OUT*& gains, int& gain_count);

// The one-point design of one trim record: the regulator cleared to 1 x 1,
// the input designed, and on stream the matrices A, B, B*K, A-B*K and the
// eigenvalues of A-B*K. in and out receive the input and the output record
// (a failed synthesis leaves K = 0 and both flags 0).
void lqr_design_point(LQR_CONTROL& lqr, const TRIM_POINT& trim, const LQR_WEIGHTS& weights, FCS_INP& in,
                      FCS_OUT& out, FILE* stream);

// The condition of a design record and its gains K (3 rows of 8).
void lqr_print_gains(FILE* stream, const FCS_OUT& out);
// The printout of a grid design of n points (inputs with A and B row by
// row, and the output records): per point its condition and trim status,
// then, for a designed point, the gains and the eigenvalues of A - B K
// (closed-loop roots); a point without gains is named as such.
void lqr_print_grid(FILE* stream, const FCS_INP* inputs, const FCS_OUT* gains, int n);
