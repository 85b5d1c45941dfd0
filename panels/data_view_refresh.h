// The data-view refresh: keeps the Data tab and its DATA_VIEW current on
// every pass of the main loop - refills a hidden tab from the configuration,
// copies a shown one into it, makes a new view after each data load,
// rebuilds the curves when a choice changed, runs the aerodynamic data
// check once per load with its report in the console, and draws. Plain
// functions over the tab, the configuration, the data object and the
// application's flags, which the application object passes in.
#pragma once

class DATA_VIEW;
class DataGroup;
class OUT_WINDOW;
class TARN_DATA;
class TARN_config;
struct AIRPLANE_DATA;

// The application's state the refresh reads and writes.
struct DATA_VIEW_REFRESH {
  DATA_VIEW* view = nullptr;   // owned by the application; replaced after a load
  int iXmlData = 0;            // the data come from an XML file
  const char* cXmlFile = "";   // its path
  int iReloadData = 0;         // a data load happened in this pass
  int iDataViewReset = 0;      // run the data check at the next refresh
};

// Text of the data frame's label for the data source (bounded, 256
// characters with the terminator; a longer path is cut).
constexpr int kReviewLabelSize = 256;

// "Aero data type" is offered when a set of compact matrices was read.
bool aero_data_type_active(const AIRPLANE_DATA& aircraft);
// The tab's six configured settings to and from the configuration.
void load_data_tab(DataGroup& tab, const TARN_config& config);
void store_data_tab(const DataGroup& tab, TARN_config& config);
// One pass (aircraft may be null before the first load). The check's
// report goes into the console when one is given.
void refresh_data_view(DataGroup& tab, TARN_config& config, TARN_DATA* data, DATA_VIEW_REFRESH& state,
                       OUT_WINDOW* console);
