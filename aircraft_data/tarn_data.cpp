/*
 * Sets up and tears down the aircraft data object. The constructor names both aerodynamic sets,
 * gives them velocity axes and their matrix column counts, and starts every owned array as null.
 * Clear, which the destructor calls, releases those arrays and both sets' compact matrices, each
 * under its trace name. ApplyInterpOptions passes each set's interpolation settings to its tables.
 */
#include "aircraft_data/tarn_data.h"

#include <string>

#include "foundation/memfun.h"
#include "foundation/paths.h"

namespace {

// Set names that the constructor copies into each set's Info, bounded by the size of Info.
const char* const kDefaultSetNames[2] = {"1-st set", "2-nd set"};

// Releases the three arrays of one compact matrix, traced under prefix +
// ".dTable", ".dMachT", ".dAlphaT".
template <class MATRIX>
void release_matrix(MATRIX& t, const std::string& prefix) {
  delete_tab(t.dTable, (prefix + ".dTable").c_str());
  delete_tab(t.dMachT, (prefix + ".dMachT").c_str());
  delete_tab(t.dAlphaT, (prefix + ".dAlphaT").c_str());
}

}  // namespace

// The thrust table is made once per object; Clear leaves it, and only the destructor deletes it.
AIRPLANE_DATA::AIRPLANE_DATA() { Thrust = new THRUST_DATA; }

AIRPLANE_DATA::~AIRPLANE_DATA() { MEMFUN::Delete(Thrust); }

TARN_DATA::TARN_DATA() {
  XmlManager.Clear();
  iReadAero = iReadControl = iReadLandGear = iReadGeoMass = iReadPower = 0;
  iDataComplete = 0;
  Airplane.iAero2 = 0;
  for (int s = 0; s < 2; ++s) {
    AERO_SET& set = Airplane.Aero[s];
    copy_bounded(set.Info, kDefaultSetNames[s], sizeof set.Info);
    set.AxisSystem = 1;
    set.AeroTable.NCols = AT_NCOLS;
    set.CtrlTable.NCols = CT_NCOLS;
    // Clear releases whatever these pointers hold, so they start null until a read fills them.
    set.AeroTable.dTable = set.AeroTable.dAlphaT = set.AeroTable.dMachT = nullptr;
    set.CtrlTable.dTable = set.CtrlTable.dAlphaT = set.CtrlTable.dMachT = nullptr;
  }
  Airplane.Wheels = nullptr;
  Airplane.Masses = nullptr;
  Airplane.CollPoints = nullptr;
  Airplane.Engines = nullptr;
}

TARN_DATA::~TARN_DATA() { Clear(); }

void TARN_DATA::Clear() {
  delete_tab(Airplane.Wheels, "Root.LandGear.Wheels");
  delete_tab(Airplane.Masses, "Root.Geomass.Masses.Elements");
  delete_tab(Airplane.CollPoints, "Root.Geomass.Coll.Points");
  delete_tab(Airplane.Engines, "Root.PowerUnit.Engines");
  const char* const prefixes[2] = {"Root.Aero", "Root.Aero2"};
  for (int s = 0; s < 2; ++s) {
    AERO_SET& set = Airplane.Aero[s];
    release_matrix(set.AeroTable, std::string(prefixes[s]) + ".AeroTable");
    release_matrix(set.CtrlTable, std::string(prefixes[s]) + ".CtrlTable");
    // The characteristic set borrowed the matrices just released.
    set.AeroCharSet.Detach();
  }
}

void TARN_DATA::ApplyInterpOptions() {
  for (int s = 0; s < 2; ++s) {
    // With iAero2 at 0, the loop stops after set 1, so set 2's tables keep their own settings.
    if (s == 1 && Airplane.iAero2 != 1) break;
    AERO_SET& set = Airplane.Aero[s];
    const INTERP_OPTIONS for_tables = set.Interp;
    set.AeroData.SetInterpOptions(for_tables);
    const INTERP_OPTIONS for_char_set = set.Interp;
    set.AeroCharSet.SetInterpOptions(for_char_set);
  }
}
