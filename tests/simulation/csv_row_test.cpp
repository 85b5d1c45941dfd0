// The CSV row of the headless driver: the same text as printf's fixed
// formats give, for ordinary values, values that round to zero, halfway
// cases, very large values and non-numbers, in any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "simulation/acf_driver.h"

namespace {

// The row as printf writes it with the column formats of the CSV layout.
std::string printf_row(const ACF_OUTPUT& o) {
  std::vector<char> text(16 * 1024);
  const int n = std::snprintf(
      text.data(), text.size(),
      "%.4f,%d,%d,%.8f,%.8f,%.3f,%.3f,%.5f,%.5f,%.5f,%.6f,%.6f,%.6f,"
      "%.6f,%.6f,%.6f,%.4f,%.4f,%.5f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,"
      "%.4f,%.4f,%.4f,%.2f,%.2f,%d,%.4f,%.4f,%.4f\n",
      o.dTime, o.iPhase, o.iStatus, o.dLatitude, o.dLongitude, o.dAltitude, o.dHeightAboveGround,
      o.dU, o.dV, o.dW, o.dP, o.dQ, o.dR, o.dPhi, o.dTheta, o.dPsi, o.dTAS, o.dIAS, o.dMach,
      o.dAlpha, o.dBeta, o.dPath, o.dVerticalSpeed, o.LoadFactor.x, o.LoadFactor.y,
      o.LoadFactor.z, o.dElevator, o.dAileron, o.dRudder, o.dThrust, o.dMass, o.iOnGround,
      o.WindNed.x, o.WindNed.y, o.WindNed.z);
  return std::string(text.data(), static_cast<size_t>(n));
}

std::string format_row(const ACF_OUTPUT& o) {
  std::vector<char> text(kCsvRowMax);
  const size_t n = acf_csv_format(text.data(), text.size(), o);
  return std::string(text.data(), n);
}

// Every double field of the record, in the row's order.
std::vector<double*> fields(ACF_OUTPUT& o) {
  return {&o.dTime,  &o.dLatitude, &o.dLongitude, &o.dAltitude, &o.dHeightAboveGround,
          &o.dU,     &o.dV,        &o.dW,         &o.dP,        &o.dQ,
          &o.dR,     &o.dPhi,      &o.dTheta,     &o.dPsi,      &o.dTAS,
          &o.dIAS,   &o.dMach,     &o.dAlpha,     &o.dBeta,     &o.dPath,
          &o.dVerticalSpeed, &o.LoadFactor.x, &o.LoadFactor.y, &o.LoadFactor.z, &o.dElevator,
          &o.dAileron, &o.dRudder, &o.dThrust,    &o.dMass,     &o.WindNed.x,
          &o.WindNed.y, &o.WindNed.z};
}

}  // namespace

TEST(CsvRow, SameTextAsPrintfForEveryKindOfValue) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> special = {0.0,     -0.0,      -0.00004,  0.00005,  -0.00005,
                                       0.125,   2.5,       -2.5,      0.000125, 1e-300,
                                       1e300,   -1.7e308,  inf,       -inf,     std::nan(""),
                                       123456789.123456789, 0.1 + 0.2, 49.99999999995, 5e-9};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 9);
  int rows = 0;
  for (int k = 0; k < 400; ++k) {
    ACF_OUTPUT o;
    o.iPhase = 1000 + k;
    o.iStatus = -k;
    o.iOnGround = k % 2;
    int i = 0;
    for (double* f : fields(o)) {
      *f = k < 40 ? special[static_cast<size_t>(k + i) % special.size()]
                  : mantissa(random) * std::pow(10.0, exponent(random));
      ++i;
    }
    ASSERT_EQ(format_row(o), printf_row(o)) << "row " << k;
    ++rows;
  }
  EXPECT_EQ(rows, 400);
}

// Values whose digits lie next to a rounding boundary of their column:
// halfway cases of the printed digits and their neighbours a few units of
// the last place away, and values whose scaled magnitude is near the limit
// of exact integers.
TEST(CsvRow, SameTextAsPrintfNextToRoundingBoundaries) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<long long> units(0, 99999999);
  std::uniform_int_distribution<int> nudge(-4, 4);
  std::uniform_int_distribution<int> magnitude(0, 14);
  int rows = 0;
  for (int k = 0; k < 300; ++k) {
    ACF_OUTPUT o;
    for (double* f : fields(o)) {
      // Every column has 2 to 8 decimals: a halfway point of one of them,
      // scaled into a wide range of magnitudes, moved by a few ulps.
      const int decimals = 2 + k % 7;
      double v = (static_cast<double>(units(random)) + 0.5) / std::pow(10.0, decimals);
      v *= std::pow(10.0, magnitude(random) - 4);
      for (int n = nudge(random); n != 0; n += n > 0 ? -1 : 1)
        v = std::nextafter(v, n > 0 ? 1e300 : -1e300);
      *f = k % 3 == 0 ? -v : v;
    }
    ASSERT_EQ(format_row(o), printf_row(o)) << "row " << k;
    ++rows;
  }
  EXPECT_EQ(rows, 300);
}

// Columns whose rounded value has eight digits or more are written as a
// high and a low part: values on either side of that split, with zeros
// inside the low part, at every column width, as printf writes them.
TEST(CsvRow, SameTextAsPrintfAcrossTheEightDigitSplit) {
  const long long units[] = {0,           9,           99999999,      100000000,
                             100000001,   100000010,   1000000000,    1200000034,
                             99999999999, 10000000000, 1099511627775, 100000000000};
  const int decimals[] = {2, 3, 4, 5, 6, 8};
  int rows = 0;
  for (long long u : units) {
    for (int d : decimals) {
      ACF_OUTPUT o;
      // A quarter unit above u: rounds down to u, away from a halfway case.
      const double v = (static_cast<double>(u) + 0.25) / std::pow(10.0, d);
      int k = 0;
      for (double* f : fields(o)) *f = (k++ % 2 == 0) ? v : -v;
      ASSERT_EQ(format_row(o), printf_row(o)) << "units " << u << " decimals " << d;
      ++rows;
    }
  }
  EXPECT_EQ(rows, 72);
}

TEST(CsvRow, RowIgnoresADecimalCommaLocale) {
  ACF_OUTPUT o;
  o.dTime = 1.5;
  o.dMass = 9000.25;
  const std::string c_row = format_row(o);
  const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (!comma) comma = std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
  const std::string row = format_row(o);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(row, c_row);
  EXPECT_EQ(row.substr(0, 7), "1.5000,");
  EXPECT_NE(row.find(",9000.25,"), std::string::npos);
}

TEST(CsvRow, RowWrittenThroughTheStreamInOnePiece) {
  ACF_OUTPUT o;
  o.dTime = 0.02;
  o.dAltitude = 5000.0;
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  ASSERT_NE(f, nullptr);
  acf_csv_row(f, o);
  acf_csv_row(f, o);
  std::fclose(f);
  const std::string got(text, size);
  std::free(text);
  EXPECT_EQ(got, printf_row(o) + printf_row(o));
}
