// Transfers of the four flight-control tabs, field by field, and the pieces
// of their per-pass service that need no application object: the LQR tab
// to and from the configuration's [LQR] settings and the aircraft data's
// regulator design settings, the SAS, pilot and basic tabs to and from
// their aircraft data fields, the polled "Apply"/"Cancel" pair of a
// parameter tab, and "Save FCS" (the regulator's gain file under the data's
// gain file name). Values outside a valuator's bounds pass unchanged.
#pragma once

#include <string>

class CtrlParamGroup;
class Fl_Button;
class Fl_Widget;
class LQRgroup;
class LQR_CONTROL;
class PilotParamGroup;
class SASParamGroup;
class TARN_config;
struct AIRPLANE_DATA;
struct FCS_PARAMS;

// LQR tab <-> configuration [LQR] (LQR_V0 .. LQR_Rho, Q and R by pack).
void store_lqr_tab(const LQRgroup& tab, TARN_config& config);
void load_lqr_tab(LQRgroup& tab, const TARN_config& config);
// LQR tab <-> regulator design settings of the aircraft data.
void lqr_tab_to_data(const LQRgroup& tab, FCS_PARAMS& fcs);
void data_to_lqr_tab(LQRgroup& tab, const FCS_PARAMS& fcs);

// Parameter tabs <-> aircraft data.
void sas_tab_to_data(const SASParamGroup& tab, AIRPLANE_DATA& plane);
void data_to_sas_tab(SASParamGroup& tab, const AIRPLANE_DATA& plane);
void pilot_tab_to_data(const PilotParamGroup& tab, AIRPLANE_DATA& plane);
void data_to_pilot_tab(PilotParamGroup& tab, const AIRPLANE_DATA& plane);
void ctrl_tab_to_data(const CtrlParamGroup& tab, AIRPLANE_DATA& plane);
void data_to_ctrl_tab(CtrlParamGroup& tab, const AIRPLANE_DATA& plane);

// A polled button: true (and the button released) when it reads pressed.
bool take_press(Fl_Button* button);

// What a parameter tab's pass did.
enum FCS_TAB_PASS { FCS_TAB_NOTHING = 0, FCS_TAB_APPLIED = 1, FCS_TAB_RELOADED = 2 };
// One pass of a parameter tab: hidden, the data into the tab; shown,
// "Apply" copies the tab into the data, then "Cancel" or a data load in this
// pass (reload) refills the tab from the data. Returns the FCS_TAB_PASS bits.
int sas_tab_pass(SASParamGroup& tab, AIRPLANE_DATA& plane, int reload);
int pilot_tab_pass(PilotParamGroup& tab, AIRPLANE_DATA& plane, int reload);
int ctrl_tab_pass(CtrlParamGroup& tab, AIRPLANE_DATA& plane, int reload);

// "Save FCS". With a gain file name in the data: its folder (the name's
// separators turned to '/') is made when missing and the regulator writes
// the file there. Without one: the name default_folder + "fcs/" +
// "LQRmatrices.out" is stored in the data (its folder made), the chooser
// "Save FCS matrices as:" ("*.out", save mode) starts there and the file is
// written under the chosen name; the tab's "FCS file name: " then shows the
// stored name. default_folder: DataDir for text data, DATdir for XML data.
// Returns what was done, for the caller to say to the user.
struct GAIN_FILE_SAVE {
  bool asked = false;   // false: the chooser was cancelled, nothing was tried
  std::string target;   // the gain file written to
  int written = 0;      // LQR_CONTROL::Fcs_Write's answer: 0 saved, 1 no gains, else failed
};
GAIN_FILE_SAVE lqr_save_gain_file(LQRgroup& tab, AIRPLANE_DATA& plane, const char* default_folder, LQR_CONTROL& lqr);
