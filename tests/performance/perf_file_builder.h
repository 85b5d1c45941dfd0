// Builds performance data files for the tests in the reader's layout, with
// every number written in full precision.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace perf_test {

struct POLAR_POINT {
  double aoa, cl, cd;
};

struct PERF_FILE {
  double S = 16, mtow = 4500, mfuel = 1000;
  int aero_kind = 0;
  double clmax = 1.5, clg = 0.4, clto = 1.8, cll = 2.1;
  std::string cd0 = "0.022", are = "5.5";  // text, so "nan" can be written
  std::vector<POLAR_POINT> points;
  int plant = 1;
  double sfc = 0.9, pmax = 15;
  int power_kind = 0, first_par = 1;
  std::vector<double> par, alt_km;
  std::vector<std::vector<double>> power;  // one row per altitude
  int sfc_status = 1;
  std::vector<std::pair<double, double>> sfc_rows;

  std::string Text() const {
    std::string t = "#\n# Performance data of a test aircraft\n#\n";
    auto line = [&t](const std::string& s) { t += s + "\t# value\n"; };
    auto num = [](double v) {
      char b[40];
      std::snprintf(b, sizeof b, "%.17g", v);
      return std::string(b);
    };
    line(num(S));
    line(num(mtow) + " " + num(mfuel));
    t += "# Aero data\n";
    line(std::to_string(aero_kind));
    line(num(clmax) + " " + num(clg) + " " + num(clto) + " " + num(cll));
    line(cd0 + " " + are);
    if (aero_kind != 0) {
      line(std::to_string(points.size()));
      for (const POLAR_POINT& p : points) t += num(p.aoa) + " " + num(p.cl) + " " + num(p.cd) + "\n";
    }
    t += "# Power plant data\n";
    line(std::to_string(plant));
    line(num(sfc));
    line(num(pmax));
    line(std::to_string(power_kind));
    if (power_kind != 0) {
      line(std::to_string(first_par));
      line(std::to_string(par.size()) + " " + std::to_string(alt_km.size()));
      std::string row;
      for (double v : par) row += num(v) + " ";
      line(row);
      row.clear();
      for (double v : alt_km) row += num(v) + " ";
      line(row);
      for (const std::vector<double>& r : power) {
        row.clear();
        for (double v : r) row += num(v) + " ";
        t += row + "\n";
      }
    }
    t += "# SFC\n";
    line(std::to_string(sfc_status));
    if (sfc_status == 2) {
      line(std::to_string(sfc_rows.size()));
      for (const auto& r : sfc_rows) t += num(r.first) + " " + num(r.second) + "\n";
    }
    return t;
  }
};

// The F-16 sample's text (data/perf/f16.txt) with its thrust table cut to
// one point, its sea-level static thrust at every Mach number and altitude:
// the climb rate then never falls to 0 and the ceiling search fails. ""
// when the text has no such table.
inline std::string with_one_point_thrust_table(std::string text) {
  const size_t counts = text.find("6 6\t\t# NPar");
  const size_t table_end = text.find("#\n# SFC");
  if (counts == std::string::npos || table_end == std::string::npos || table_end < counts) return "";
  text.replace(counts, table_end - counts,
               "1 1\t\t# NPar, NAlt\n  0.00\t# 1st parameter\n   0.000\t# Altitude [km]\n"
               "# Thrust or power\n  56.403\n");
  return text;
}

}  // namespace perf_test
