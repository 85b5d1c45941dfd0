// The propulsion tab's transfers: the tab to and from the configuration's
// [Propulsion] settings and the aircraft data (engine count and records,
// power unit flag, file names), and the per-pass service of the tab (its
// buttons and requests, the thrust chart, the thrust table rebuilt from the
// engine model). Plain functions over the tab, the configuration, the data
// object and a small state record that the application object keeps; the
// engine model is handed in as a THRUST_BUILDER.
#pragma once

#include <functional>
#include <string>

class PropulsionGroup;
class TARN_DATA;
class TARN_config;
class THRUST_DATA;
class THRUST_GRAPH;

// The application's flags the transfers share.
struct PROPULSION_STATE {
  int iXmlData = 0;          // the data come from an XML file (no file fields)
  int iReloadData = 0;       // a data load happened in this pass
  int iRebuildThrust = 0;    // the engine array grew: rebuild the thrust table
  int iManyEnginesSaid = 0;  // the four-panel notice was given for these data
  // A save the user asked for in this pass ("Save" of the power unit or of
  // the thrust table), for the caller to say: 0 none, 1 saved, -1 not saved
  // (sSaveWhat, sSaveTarget and sSaveWhy say what, where and why).
  int iSaved = 0;
  std::string sSaveWhat, sSaveTarget, sSaveWhy;
};

// The engine model's inputs in the order the thrust table builder takes
// them: altitude range [m] first, then Mach range, then the engine.
struct THRUST_MODEL_INPUT {
  double h_min = 0, h_max = 0, h_step = 0;
  double ma_min = 0, ma_max = 0, ma_step = 0;
  int engine_type = 0;       // "Engines Type:" index
  double max_thrust = 0;     // [N]
  double max_power = 0;      // [kW]
  double bypass = 0;         // "By-pass ratio:" / ": "
  double power_factor = 0;   // altitude power factor
  double thrust_factor = 0;  // altitude thrust factor
};
// Builds the thrust table from the engine model into table (the power
// table's Build followed by its ToTable).
using THRUST_BUILDER = std::function<void(const THRUST_MODEL_INPUT&, THRUST_DATA* table)>;

// The engine model of the simulation: a POWER_TABLE built from the inputs
// and handed to table (the builder used when none is given).
void power_table_build(const THRUST_MODEL_INPUT& in, THRUST_DATA* table);

// Engine type that uses the by-pass ratio.
constexpr int kTurboFan = 3;

// Configuration -> tab and tab -> configuration (the [Propulsion] keys).
void load_propulsion_tab(PropulsionGroup& tab, const TARN_config& config);
void store_propulsion_tab(const PropulsionGroup& tab, TARN_config& config);
// Aircraft data -> tab: counter and remembered count, data kind, the first
// four engine panels, file names (emptied and inactive for XML data). More
// than four engines are announced once through the modal-UI gateway.
void data_to_propulsion_tab(PropulsionGroup& tab, const TARN_DATA& data, PROPULSION_STATE& state);
// Tab -> aircraft data ("Apply"): engine count, power unit flag, the records
// of the (at most four) panels; a growing count reallocates the records and
// asks for a rebuild of the thrust table.
void propulsion_tab_to_data(const PropulsionGroup& tab, TARN_DATA& data, PROPULSION_STATE& state);
// The engine model's inputs as the tab shows them.
THRUST_MODEL_INPUT thrust_model_input(const PropulsionGroup& tab);
// The thrust table rebuilt from the engine model: releases "Compute thrust",
// refuses a turbo fan whose by-pass denominator is 0 or less (a message),
// clears the chart's curves before the old table goes, asks for a chart
// recompute and clears the rebuild request. True when the table was built.
// An empty builder means power_table_build.
bool rebuild_thrust_table(PropulsionGroup& tab, TARN_DATA& data, THRUST_GRAPH& graph, PROPULSION_STATE& state,
                          const THRUST_BUILDER& builder);
// One pass of the propulsion tab. data may be null (nothing loaded yet):
// only the configuration moves then. A save carried out is left in state
// (iSaved and the texts) for the caller to say. A chooser cancelled does
// nothing. A power or thrust file loads only when the whole file can be
// used; a refused one is said through the modal-UI gateway (file, line,
// reason) and leaves the data, the chart and the file names as they were.
// Without engines the shown chart is an empty frame.
void update_propulsion_tab(PropulsionGroup& tab, TARN_config& config, TARN_DATA* data, THRUST_GRAPH& graph,
                           PROPULSION_STATE& state, const THRUST_BUILDER& builder);
