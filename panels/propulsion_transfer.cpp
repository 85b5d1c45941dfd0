#include "panels/propulsion_transfer.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cstdio>
#include <string>

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/gui/button_latch.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/memfun.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/engine_group.h"
#include "panels/propulsion_group.h"
#include "panels/thrust_graph.h"
#include "simulation/engine_model.h"

namespace {

const char kPowerChooserTitle[] = "Select power configuration file:";
const char kThrustChooserTitle[] = "Select thrust data file:";
const char kChooserPattern[] = "*.cfg";

void press_data_kind(PropulsionGroup& tab, int kind) {
  if (kind < 0 || kind > 2) kind = 0;
  radio_set_index(tab.data_pack, kind);
  tab.SetDataMode(kind);
}

// A save of the tab, kept for the caller to say.
void note_save(PROPULSION_STATE& state, bool saved, const char* what, const std::string& target,
               const std::string& why) {
  state.iSaved = saved ? 1 : -1;
  state.sSaveWhat = what;
  state.sSaveTarget = target;
  state.sSaveWhy = why;
}

PROPULSION_SETTINGS settings_of(const TARN_config& c) {
  PROPULSION_SETTINGS s;
  s.data_kind = c.DataFlag;
  s.engine_type = c.EngineType;
  s.symmetric = c.SymmFlag;
  s.power_factor = c.PowerFactor;
  s.thrust_factor = c.ThrustFactor;
  s.bypass1 = c.ByPass1;
  s.bypass2 = c.ByPass2;
  s.max_power = c.MaxPower;
  s.max_thrust = c.MaxThrust;
  for (int i = 0; i < 3; ++i) {
    s.v_range[i] = c.VRange[i];
    s.h_range[i] = c.HRange[i];
  }
  return s;
}

void settings_into(const PROPULSION_SETTINGS& s, TARN_config& c) {
  c.DataFlag = s.data_kind;
  c.EngineType = s.engine_type;
  c.SymmFlag = s.symmetric;
  c.PowerFactor = s.power_factor;
  c.ThrustFactor = s.thrust_factor;
  c.ByPass1 = s.bypass1;
  c.ByPass2 = s.bypass2;
  c.MaxPower = s.max_power;
  c.MaxThrust = s.max_thrust;
  for (int i = 0; i < 3; ++i) {
    c.VRange[i] = s.v_range[i];
    c.HRange[i] = s.h_range[i];
  }
}

// The chooser's answer; empty when the person cancelled (the choosers
// answer null then), which leaves everything as it was.
std::string chosen_path(const char* file) { return file ? std::string(file) : std::string(); }

// A load the data refused: the person is told which file, where and why;
// the data in use stay.
void say_refused_load(const char* what, const std::string& path, const char* kept) {
  const std::string reason = data_refusal().empty() ? path + ": cannot be read" : data_refusal();
  modal_ui().Alert(std::string(what) + " cannot be used:\n" + reason + "\nThe " + kept +
                   " loaded before stays.");
}

// Loads the thrust file path into the aircraft's table when the whole file
// can be used; a refused file, or a path longer than the aircraft keeps,
// changes nothing but is said.
void load_thrust_file(PropulsionGroup& tab, TARN_DATA& data, THRUST_GRAPH& graph, PROPULSION_STATE& state,
                      const std::string& path) {
  AIRPLANE_DATA& a = data.Airplane;
  clear_data_refusal();
  if (path.size() >= sizeof a.cThrustFile) {
    note_data_refusal(path + ": the path is " + std::to_string(path.size()) + " bytes long; at most " +
                      std::to_string(sizeof a.cThrustFile - 1) + " bytes are taken");
    say_refused_load("The thrust file", path, "thrust table");
    return;
  }
  // The table reads the file aside and is replaced only by a whole file.
  if (!a.Thrust || a.Thrust->Read(path.c_str(), 1.0) != 0) {
    say_refused_load("The thrust file", path, "thrust table");
    return;
  }
  graph.Clear();  // the curves pointed into the table's former arrays
  copy_bounded(a.cThrustFile, path.c_str(), sizeof a.cThrustFile);
  tab.iChanged = 1;
  data_to_propulsion_tab(tab, data, state);
}

// The settings the configuration holds now are the ones put to use.
void keep_used(PropulsionGroup& tab, const TARN_config& config) {
  tab.used = settings_of(config);
  tab.bUsedKept = true;
}

}  // namespace

void power_table_build(const THRUST_MODEL_INPUT& in, THRUST_DATA* table) {
  if (!table) return;
  // Traced, zero-filled storage as for every long-lived object.
  POWER_TABLE* power = new (MEMFUN::Allocate(sizeof(POWER_TABLE))) POWER_TABLE;
  power->Build(in.h_min, in.h_max, in.h_step, in.ma_min, in.ma_max, in.ma_step, in.engine_type, in.max_thrust,
               in.max_power, in.bypass, in.power_factor, in.thrust_factor);
  power->ToTable(*table);
  power->~POWER_TABLE();
  ::operator delete(power);
}

void load_propulsion_tab(PropulsionGroup& tab, const TARN_config& config) {
  radio_set_index(tab.data_pack, config.DataFlag);
  radio_set_index(tab.type_pack, config.EngineType);
  tab.symmetric->value(config.SymmFlag != 0);
  tab.power_factor->value(config.PowerFactor);
  tab.thrust_factor->value(config.ThrustFactor);
  tab.bypass_b->value(config.ByPass1);
  tab.bypass_a->value(config.ByPass2);
  tab.max_power->value(config.MaxPower);
  tab.max_thrust->value(config.MaxThrust);
  tab.ma_min->value(config.VRange[0]);
  tab.ma_max->value(config.VRange[1]);
  tab.ma_step->value(config.VRange[2]);
  tab.h_min->value(config.HRange[0]);
  tab.h_max->value(config.HRange[1]);
  tab.h_step->value(config.HRange[2]);
}

void store_propulsion_tab(const PropulsionGroup& tab, TARN_config& config) {
  config.DataFlag = radio_get_index(tab.data_pack);
  config.EngineType = radio_get_index(tab.type_pack);
  config.SymmFlag = tab.symmetric->value() ? 1 : 0;
  config.PowerFactor = tab.power_factor->value();
  config.ThrustFactor = tab.thrust_factor->value();
  config.ByPass1 = tab.bypass_b->value();
  config.ByPass2 = tab.bypass_a->value();
  config.MaxPower = tab.max_power->value();
  config.MaxThrust = tab.max_thrust->value();
  config.VRange[0] = tab.ma_min->value();
  config.VRange[1] = tab.ma_max->value();
  config.VRange[2] = tab.ma_step->value();
  config.HRange[0] = tab.h_min->value();
  config.HRange[1] = tab.h_max->value();
  config.HRange[2] = tab.h_step->value();
}

void data_to_propulsion_tab(PropulsionGroup& tab, const TARN_DATA& data, PROPULSION_STATE& state) {
  const AIRPLANE_DATA& a = data.Airplane;
  const int engines = std::max(0, static_cast<int>(a.NEng));
  tab.counter->value(engines);
  tab.iEngines = engines;
  tab.ActivatePanels(engines);
  press_data_kind(tab, a.Status);
  const int shown = a.Engines ? std::min(engines, static_cast<int>(PropulsionGroup::kPanels)) : 0;
  for (int i = 0; i < shown; ++i) tab.engines[i]->Set(a.Engines[i]);
  // Panels without an engine of these data show no other engine's entries.
  for (int i = shown; i < PropulsionGroup::kPanels; ++i) tab.engines[i]->Set(ENGINE_DATA{});
  if (engines > PropulsionGroup::kPanels) {
    if (!state.iManyEnginesSaid) {
      char text[160];
      snprintf(text, sizeof text,
               "The aircraft has %d engines; the Propulsion tab shows and changes the first %d of them.",
               engines, static_cast<int>(PropulsionGroup::kPanels));
      modal_ui().Message(text);
      state.iManyEnginesSaid = 1;
    }
  } else {
    state.iManyEnginesSaid = 0;
  }
  if (state.iXmlData) {
    tab.file_group->deactivate();
    tab.thrust_file->value("");
    tab.config_file->value("");
  } else {
    tab.file_group->activate();
    tab.thrust_file->value(a.cThrustFile);
    tab.config_file->value(a.cPowerFile);
  }
}

void propulsion_tab_to_data(const PropulsionGroup& tab, TARN_DATA& data, PROPULSION_STATE& state) {
  AIRPLANE_DATA& a = data.Airplane;
  const int n = std::max(0, static_cast<int>(tab.counter->value()));
  if (a.NEng < n || (n > 0 && !a.Engines)) {
    delete_tab(a.Engines, "Tarn_Data->Root.PowerUnit.Engines");
    a.Engines = new ENGINE_DATA[n];
    state.iRebuildThrust = 1;
  }
  a.NEng = n;
  a.Status = radio_get_index(tab.data_pack) == PropulsionGroup::DATA_NONE ? AIRPLANE_DATA::POWER_NONE
                                                                           : AIRPLANE_DATA::POWER_THRUST_TABLE;
  // Only the engines that have a panel change; the rest keep their records.
  for (int i = 0; i < n && i < PropulsionGroup::kPanels; ++i) tab.engines[i]->Get(&a.Engines[i]);
}

THRUST_MODEL_INPUT thrust_model_input(const PropulsionGroup& tab) {
  THRUST_MODEL_INPUT in;
  in.h_min = tab.h_min->value();
  in.h_max = tab.h_max->value();
  in.h_step = tab.h_step->value();
  in.ma_min = tab.ma_min->value();
  in.ma_max = tab.ma_max->value();
  in.ma_step = tab.ma_step->value();
  in.engine_type = radio_get_index(tab.type_pack);
  in.max_thrust = tab.max_thrust->value();
  in.max_power = tab.max_power->value();
  const double b = tab.bypass_b->value();
  in.bypass = b > 0 ? tab.bypass_a->value() / b : 0;
  in.power_factor = tab.power_factor->value();
  in.thrust_factor = tab.thrust_factor->value();
  return in;
}

bool rebuild_thrust_table(PropulsionGroup& tab, TARN_DATA& data, THRUST_GRAPH& graph, PROPULSION_STATE& state,
                          const THRUST_BUILDER& builder) {
  tab.compute_button->value(0);
  state.iRebuildThrust = 0;
  const THRUST_MODEL_INPUT in = thrust_model_input(tab);
  if (in.engine_type == kTurboFan && !(tab.bypass_b->value() > 0)) {
    char text[200];
    snprintf(text, sizeof text,
             "The by-pass ratio %g : %g cannot be used: its second term must be greater than 0. "
             "The thrust table was not computed.",
             tab.bypass_a->value(), tab.bypass_b->value());
    modal_ui().Alert(text);
    return false;
  }
  if (!data.Airplane.Thrust) return false;
  graph.Clear();  // the curves point into the table about to be replaced
  if (builder)
    builder(in, data.Airplane.Thrust);
  else
    power_table_build(in, data.Airplane.Thrust);
  tab.iChanged = 1;
  return true;
}

void update_propulsion_tab(PropulsionGroup& tab, TARN_config& config, TARN_DATA* data, THRUST_GRAPH& graph,
                           PROPULSION_STATE& state, const THRUST_BUILDER& builder) {
  state.iSaved = 0;
  if (data && state.iReloadData) {
    // Another aircraft: entries typed for the earlier one and never put to
    // use go; the settings last used stand in the tab again.
    if (tab.bUsedKept) settings_into(tab.used, config);
    load_propulsion_tab(tab, config);
  }
  if (!tab.visible()) {
    load_propulsion_tab(tab, config);
    if (data) data_to_propulsion_tab(tab, *data, state);
    // A load while the tab is hidden: its chart is recomputed when shown.
    if (state.iReloadData) tab.iChanged = 1;
    if (data && (state.iReloadData || !tab.bUsedKept)) keep_used(tab, config);
    return;
  }
  store_propulsion_tab(tab, config);
  if (!data) return;
  AIRPLANE_DATA& a = data->Airplane;
  if (state.iReloadData || !tab.bUsedKept) keep_used(tab, config);
  if (button_latch::take(tab.apply_button)) {
    propulsion_tab_to_data(tab, *data, state);
    keep_used(tab, config);
  }
  if (button_latch::take(tab.default_button)) {
    config.ResetPropulsion();
    load_propulsion_tab(tab, config);
    data_to_propulsion_tab(tab, *data, state);
    keep_used(tab, config);
  }

  const bool chart_shown = tab.graph->visible();
  if (state.iReloadData) data_to_propulsion_tab(tab, *data, state);
  if (a.NEng >= 1) {
    if (state.iReloadData || tab.iChanged) {
      graph.Compute(a.Thrust);
      tab.iChanged = 0;
    }
    if (chart_shown) graph.Draw();
  } else if (chart_shown) {
    // No engine, no thrust curves: the chart lets go of any it held and
    // shows an empty frame; engines given later have theirs computed.
    graph.Clear();
    tab.iChanged = 1;
    graph.Draw();
  }

  if ((button_latch::take(tab.compute_button) || state.iRebuildThrust) &&
      rebuild_thrust_table(tab, *data, graph, state, builder))
    keep_used(tab, config);

  if (tab.iLoadConfig) {
    tab.iLoadConfig = 0;
    const std::string start = tab.config_file->value() ? tab.config_file->value() : "";
    const std::string path = chosen_path(choose_file(kPowerChooserTitle, kChooserPattern, start.c_str(), 0, 0));
    if (!path.empty()) {
      // Read aside: a refused file leaves the power unit, its thrust table,
      // the chart and the file names as they were.
      clear_data_refusal();
      if (data->ReadPowerFile(path.c_str()) == 0) {
        graph.Clear();  // the thrust table and the engines may have been replaced
        tab.iChanged = 1;
        data_to_propulsion_tab(tab, *data, state);
      } else {
        say_refused_load("The power unit file", path, "power unit");
      }
    }
  }
  if (tab.iSaveConfig) {
    tab.iSaveConfig = 0;
    const std::string start = tab.config_file->value() ? tab.config_file->value() : "";
    const std::string path = chosen_path(choose_file(kPowerChooserTitle, kChooserPattern, start.c_str(), 0, 1));
    if (!path.empty()) {
      const std::string thrust = tab.thrust_file->value() ? tab.thrust_file->value() : "";
      // A file that cannot be written keeps what it held; the caller says so.
      const bool saved = data->WritePowerFile(path.c_str(), path_base_name(thrust.c_str()));
      note_save(state, saved, "The power unit", path, data->sWriteError);
      if (saved) {
        copy_bounded(a.cPowerFile, path.c_str(), sizeof a.cPowerFile);
        data_to_propulsion_tab(tab, *data, state);
      }
    }
  }
  if (tab.iLoadThrust) {
    tab.iLoadThrust = 0;
    const std::string start = tab.thrust_file->value() ? tab.thrust_file->value() : "";
    const std::string path = chosen_path(choose_file(kThrustChooserTitle, kChooserPattern, start.c_str(), 0, 0));
    if (!path.empty()) load_thrust_file(tab, *data, graph, state, path);
  }
  if (tab.iSaveThrust) {
    tab.iSaveThrust = 0;
    const std::string start = tab.thrust_file->value() ? tab.thrust_file->value() : "";
    const std::string path = chosen_path(choose_file(kThrustChooserTitle, kChooserPattern, start.c_str(), 0, 1));
    if (!path.empty()) {
      std::string why;
      const bool saved = a.Thrust->Write("", path.c_str(), &why);
      note_save(state, saved, "The thrust table", path, why);
      if (saved && path.size() < sizeof a.cThrustFile) {
        copy_bounded(a.cThrustFile, path.c_str(), sizeof a.cThrustFile);
        data_to_propulsion_tab(tab, *data, state);
      }
    }
  }
}
