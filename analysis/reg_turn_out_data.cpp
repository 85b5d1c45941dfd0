/*
 * Copies the turn tables of one result set out of a TURN_RESULTS record into a TURN_OUT_STRUCT,
 * then writes them as a text report and as XML fields. UpdateFi and UpdateRad first empty their
 * target tables and reset their status, then copy row blocks through copy_table. The writers only
 * act on groups whose status is nonzero, so an update must come before a write, and a failed
 * update silences its group. The text writer prints one line per TURN_POINT, ending with a note.
 * The XML writer flattens the same rows into row-major double vectors, plus per-row thrust and
 * no-turn mark vectors.
 */
#include "analysis/reg_turn_out_data.h"

#include <vector>

#include "aircraft_data/xml_util.h"
#include "analysis/tarn_output_file.h"
#include "simulation/trim_acceptance.h"
#include "foundation/units.h"

using units::kRadToDeg;

namespace {

// Source name passed to every xml_field_check call of the XML writer.
const char kSource[] = "reg_turn_out_data";
// Divisor from the stored km/h to the written m/s, e.g. 360 km/h becomes 100 m/s.
constexpr double kKmhPerMs = 3.6;
// Doubles per flattened row; the minimum-radius row has two more, the altitude and the roll angle.
constexpr int kFixedRollColumns = 19;
constexpr int kMinRadiusColumns = 21;

// Zero dimensions and no rows: the state that every rejected or failed copy ends in.
void empty_table(TURN_TABLE& table) {
  table.iDim1 = 0;
  table.iDim2 = 0;
  table.vPoints.clear();
}

// Copies the rows of set 1 or 2 of one part of the record; false (table
// left empty) for missing rows or a negative dimension.
bool copy_table(TURN_TABLE& table, const TURN_RESULTS_PART& part, int set) {
  // Emptied first, so each early return below leaves the table empty rather than holding older
  // rows.
  empty_table(table);
  // Any set other than 1 takes the second rows; UpdateFi and UpdateRad pass only 1 or 2.
  const TURN_POINT* rows = set == 1 ? part.pRows1 : part.pRows2;
  // The product is taken in 64 bits so two int32 dimensions cannot overflow it, e.g. 50000 x 50000
  // = 2.5e9.
  const int64_t count = static_cast<int64_t>(part.iDim1) * part.iDim2;
  // Null rows are accepted only when the product is zero, e.g. a 0 x 7 table, which copies
  // nothing.
  if (part.iDim1 < 0 || part.iDim2 < 0 || (count > 0 && !rows)) {
    std::fprintf(stderr, "RegTurnOutData - Wrong turn table (%d x %d)\n", part.iDim1, part.iDim2);
    return false;
  }
  table.iDim1 = part.iDim1;
  table.iDim2 = part.iDim2;
  // Copies count rows from the record's pointer, which must hold at least iDim1*iDim2 points.
  if (count > 0) table.vPoints.assign(rows, rows + count);
  return true;
}

// Row-major, kFixedRollColumns doubles per point, in the order of the text table's columns. Speeds
// go to m/s and pitch to degrees; the other angles and the thrust values are passed as stored.
std::vector<double> fixed_roll_table(const std::vector<TURN_POINT>& rows) {
  std::vector<double> table;
  table.reserve(rows.size() * kFixedRollColumns);
  for (const TURN_POINT& p : rows) {
    const double row[kFixedRollColumns] = {
        p.dMach,  p.dTAS / kKmhPerMs, p.dEAS / kKmhPerMs, p.dIAS / kKmhPerMs, p.dRadius,
        p.dHalfTurn, p.dGz, p.dOmega, p.dP, p.dQ, p.dR, p.dTheta * kRadToDeg, p.dAlpha, p.dBeta,
        p.dElev, p.dAil, p.dRud, p.dThrustExcess, p.dThrust};
    table.insert(table.end(), row, row + kFixedRollColumns);
  }
  return table;
}

// Same as fixed_roll_table, with the altitude first and the roll angle in degrees inserted before
// pitch.
std::vector<double> min_radius_table(const std::vector<TURN_POINT>& rows) {
  std::vector<double> table;
  table.reserve(rows.size() * kMinRadiusColumns);
  for (const TURN_POINT& p : rows) {
    const double row[kMinRadiusColumns] = {
        p.dH,  p.dMach, p.dTAS / kKmhPerMs, p.dEAS / kKmhPerMs, p.dIAS / kKmhPerMs, p.dRadius,
        p.dHalfTurn, p.dGz, p.dOmega, p.dP, p.dQ, p.dR, p.dPhi * kRadToDeg, p.dTheta * kRadToDeg,
        p.dAlpha, p.dBeta, p.dElev, p.dAil, p.dRud, p.dThrustExcess, p.dThrust};
    table.insert(table.end(), row, row + kMinRadiusColumns);
  }
  return table;
}

// Altitude and roll angle [deg] of a fixed-roll-angle table: those of its
// first row, 0 for a table without rows.
double table_altitude(const TURN_TABLE& t) { return t.vPoints.empty() ? 0.0 : t.vPoints[0].dH; }
double table_roll_deg(const TURN_TABLE& t) {
  return t.vPoints.empty() ? 0.0 : t.vPoints[0].dPhi * kRadToDeg;
}

}  // namespace

int RegTurnOutData::UpdateFi(TURN_OUT_STRUCT& data, const TURN_RESULTS& results, int set) {
  // Status and tables are reset before the set check, so a rejected set number also discards the
  // previous tables.
  statusFi = 0;
  ClearFi(data);
  if (set != 1 && set != 2) return statusFi;
  for (int i = 0; i < TURN_RESULTS::kRollAngles; ++i) {
    if (!copy_table(data.FixedRoll[i], results.FixedRoll[i], set)) {
      // A failure in the second or third table also clears those already copied, so the three are
      // kept only together.
      ClearFi(data);
      return statusFi;
    }
  }
  statusFi = 1;
  return statusFi;
}

int RegTurnOutData::UpdateRad(TURN_OUT_STRUCT& data, const TURN_RESULTS& results, int set) {
  statusRad = 0;
  ClearRad(data);
  if (set != 1 && set != 2) return statusRad;
  // copy_table has already left the table empty on failure, so only the status needs to stay 0.
  if (!copy_table(data.MinRadius, results.MinRadius, set)) return statusRad;
  statusRad = 1;
  return statusRad;
}

void RegTurnOutData::ClearFi(TURN_OUT_STRUCT& data) {
  for (TURN_TABLE& t : data.FixedRoll) empty_table(t);
}

void RegTurnOutData::ClearRad(TURN_OUT_STRUCT& data) { empty_table(data.MinRadius); }

namespace {

// Ends a turn row: "no turn" where the turn has no trim (its values are
// then those of the attempt, not a turn), else with the level-flight note
// where the engine cannot hold the trim.
void write_thrust_note(std::FILE* f, const TURN_POINT& p) {
  // iStatus -1 takes precedence over the thrust note; the trim-fail flag only picks which reason
  // is printed.
  if (p.iStatus == -1) {
    std::fprintf(f, "   no turn: %s", p.iTrimFail != 0 ? "not trimmed" : "angle of attack beyond the data");
  } else if (p.iTrimFail == 0 && p.iThrustShort != 0) {
    char note[128];
    describe_level_flight(p.dThrust, p.dThrustGives, note, sizeof note);
    std::fprintf(f, "   %s", note);
  }
  // The row printed before this call has no line end; this newline closes it in every case.
  std::fprintf(f, "\n");
}

// Per point: 1 where level flight is not possible, and the engine's thrust [N].
std::vector<double> thrust_marks(const std::vector<TURN_POINT>& points) {
  std::vector<double> marks;
  for (const TURN_POINT& p : points) {
    // Two doubles per point, the mark and the engine's thrust, matching the 2 columns given to
    // WriteDVectorToXML.
    marks.push_back(p.iTrimFail == 0 && p.iThrustShort != 0 ? 1.0 : 0.0);
    marks.push_back(p.dThrustGives);
  }
  return marks;
}

// Per point: 1 where there is no turn (no trim; the row's values are those
// of the attempt), else 0.
std::vector<double> no_turn_marks(const std::vector<TURN_POINT>& points) {
  std::vector<double> marks;
  for (const TURN_POINT& p : points) marks.push_back(p.iStatus == -1 ? 1.0 : 0.0);
  return marks;
}

}  // namespace

bool RegTurnOutData::WriteToTXT(const TURN_OUT_STRUCT& data, std::FILE* f) const {
  // When neither group was updated, nothing is written, not even the heading.
  if (!statusFi && !statusRad) return true;
  write_separator(f, 193, '-');
  std::fprintf(f, "\tMANOEUVRES\n");
  write_separator(f, 193, '-');

  if (statusFi) {
    std::fprintf(f, "\n\tFixed roll angles results\n\n");
    // Each of the three tables gets its own heading, with the altitude and roll angle of its first
    // row.
    for (const TURN_TABLE& t : data.FixedRoll) {
      std::fprintf(f, "\tAltitude: %10.2f [m], Roll angle: %8.2f\n", table_altitude(t),
                   table_roll_deg(t));
      std::fprintf(f,
                   "    Mach[-]    TAS[m/s] EAS[m/s] IAS[m/s] R[m]    T1/2[s]  Gz[-] A.R[rad/s] "
                   "P[rad/s] Q[rad/s] R[rad/s] Theta[deg] AoA[deg] Beta[deg] Elev[deg] Ail[deg] "
                   "Rud[deg] T.ex.[N] T[N]\n");
      write_separator(f, 175, '-');
      for (const TURN_POINT& p : t.vPoints) {
        std::fprintf(f,
                     " %10.3f %8.1f %8.1f %8.1f %8.1f %8.3f %6.2f   %6.4f    %6.4f   %6.4f   "
                     "%6.4f %8.2f  %8.2f %8.2f  %8.2f %8.2f %8.2f %8.1f %8.1f",
                     p.dMach, p.dTAS / kKmhPerMs, p.dEAS / kKmhPerMs, p.dIAS / kKmhPerMs,
                     p.dRadius, p.dHalfTurn, p.dGz, p.dOmega, p.dP, p.dQ, p.dR,
                     p.dTheta * kRadToDeg, p.dAlpha, p.dBeta, p.dElev, p.dAil, p.dRud,
                     p.dThrustExcess, p.dThrust);
        // The note or newline completes the row on the same line.
        write_thrust_note(f, p);
      }
      std::fprintf(f, "\n");
    }
  }
  if (statusRad) {
    std::fprintf(f, "\n\tMinimum radius results\n\n");
    std::fprintf(f,
                 "    H[m]     Mach[-]    TAS[m/s] EAS[m/s] IAS[m/s] R[m]    T1/2[s]  Gz[-] "
                 "A.R[rad/s] P[rad/s] Q[rad/s] R[rad/s] Phi[deg] Theta[deg] AoA[deg] Beta[deg] "
                 "Elev[deg] Ail[deg] Rud[deg] T.ex.[N] T[N]\n");
    write_separator(f, 193, '-');
    for (const TURN_POINT& p : data.MinRadius.vPoints) {
      std::fprintf(f,
                   " %10.2f %8.3f %8.1f %8.1f %8.1f %8.1f %8.3f %6.2f   %6.4f    %6.4f   %6.4f   "
                   "%6.4f %8.2f %8.2f  %8.2f %8.2f  %8.2f %8.2f %8.2f %8.1f %8.1f",
                   p.dH, p.dMach, p.dTAS / kKmhPerMs, p.dEAS / kKmhPerMs, p.dIAS / kKmhPerMs,
                   p.dRadius, p.dHalfTurn, p.dGz, p.dOmega, p.dP, p.dQ, p.dR,
                   p.dPhi * kRadToDeg, p.dTheta * kRadToDeg, p.dAlpha, p.dBeta, p.dElev, p.dAil,
                   p.dRud, p.dThrustExcess, p.dThrust);
      write_thrust_note(f, p);
    }
    std::fprintf(f, "\n");
  }
  return true;
}

bool RegTurnOutData::WriteToXML(const TURN_OUT_STRUCT& data, XML_TB_DOC& doc,
                                const std::string& set_path) const {
  if (!statusFi && !statusRad) return true;
  const std::string man = set_path + ".Manoeuvres";
  // ok starts from the group structure's write. Each later write is placed before && ok, so every
  // field is still attempted after one fails, and ok ends false if any failed.
  bool ok = xml_field_check(kSource, 349, "xml->writeStruct(RTField)", doc.writeStruct(man),
                            "Error");
  if (statusFi) {
    const std::string fra = man + ".FixedRollAngles";
    ok = xml_field_check(kSource, 277, "xml->writeStruct(sField)", doc.writeStruct(fra),
                         "Error") &&
         ok;
    static const int kFiLines[TURN_RESULTS::kRollAngles] = {281, 286, 291};
    for (int i = 0; i < TURN_RESULTS::kRollAngles; ++i) {
      const TURN_TABLE& t = data.FixedRoll[i];
      const std::string fi = fra + ".Fi" + std::to_string(i + 1);
      ok = xml_field_check(kSource, kFiLines[i], "xml->writeStruct(myField)", doc.writeStruct(fi),
                           "Error") &&
           ok;
      ok = xml_field_check(kSource, 308, "xml->writeDouble( myField, data[0].dPhi * RDST )",
                           doc.writeDouble(fi + ".RollAngle", table_roll_deg(t)), "Error") &&
           ok;
      ok = xml_field_check(kSource, 311, "xml->writeDouble( myField, data[0].dH )",
                           doc.writeDouble(fi + ".Altitude", table_altitude(t)), "Error") &&
           ok;
      // Row count and column count describe the flattened vector: n points x 19 doubles.
      ok = WriteDVectorToXML(fixed_roll_table(t.vPoints), doc, fi + ".Val",
                             static_cast<int>(t.vPoints.size()), kFixedRollColumns) &&
           ok;
      ok = WriteDVectorToXML(thrust_marks(t.vPoints), doc, fi + ".Thrust", static_cast<int>(t.vPoints.size()), 2) &&
           ok;
      ok = WriteDVectorToXML(no_turn_marks(t.vPoints), doc, fi + ".NoTurn", static_cast<int>(t.vPoints.size()), 1) &&
           ok;
    }
  }

  // fi_ok covers the Manoeuvres structure write as well as every fixed-roll field.
  const bool fi_ok = ok;
  if (!fi_ok) std::fprintf(stderr, "WriteToXML regular turn Fi error\n");
  bool rad_ok = true;
  if (statusRad) {
    const std::string mr = man + ".MinRadius";
    rad_ok = xml_field_check(kSource, 231, "xml->writeStruct(sField)", doc.writeStruct(mr),
                             "Error");
    // The flattened vector holds n points x 21 doubles, with the altitude first in each row.
    rad_ok = WriteDVectorToXML(min_radius_table(data.MinRadius.vPoints), doc, mr + ".Val",
                               static_cast<int>(data.MinRadius.vPoints.size()),
                               kMinRadiusColumns) &&
             rad_ok;
    rad_ok = WriteDVectorToXML(thrust_marks(data.MinRadius.vPoints), doc, mr + ".Thrust",
                               static_cast<int>(data.MinRadius.vPoints.size()), 2) &&
             rad_ok;
    rad_ok = WriteDVectorToXML(no_turn_marks(data.MinRadius.vPoints), doc, mr + ".NoTurn",
                               static_cast<int>(data.MinRadius.vPoints.size()), 1) &&
             rad_ok;
  }
  // Both groups have been written by this point; a failure in either makes the result false.
  if (!fi_ok || !rad_ok) {
    std::fprintf(stderr, "WriteToTXT regular turn Rmin error\n");
    return false;
  }
  return true;
}
