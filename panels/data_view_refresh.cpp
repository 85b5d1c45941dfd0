/*
 * Moves the Data tab's settings between its widgets and the configuration, and runs one refresh
 * pass of the data view. A hidden tab is refilled from the configuration. A shown tab writes back
 * to the configuration, then the view is made or remade after a load, rebuilt when a choice
 * changed, checked once per reset, and drawn. The flags in DATA_VIEW_REFRESH carry a pending check
 * from a hidden pass to the next shown one.
 */
#include "panels/data_view_refresh.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>

#include <string>

#include "aircraft_data/data_analyzer.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/data_group.h"
#include "panels/data_view.h"

bool aero_data_type_active(const AIRPLANE_DATA& a) {
  return a.Aero[0].AeroDataType == 0 || (a.iAero2 != 0 && a.Aero[1].AeroDataType == 0);
}

void load_data_tab(DataGroup& tab, const TARN_config& config) {
  // Fl_Menu_::size() counts the menu's terminating entry, so this bound keeps the stored index
  // among the real items; a negative or stale index leaves the current selection.
  if (config.Data_zvar >= 0 && config.Data_zvar < tab.item_choice->size() - 1)
    tab.item_choice->value(config.Data_zvar);
  if (config.Data_xvar >= 0 && config.Data_xvar < tab.x_choice->size() - 1) {
    tab.x_choice->value(config.Data_xvar);
    // The X range was stored with the X variable it was shown for.
    tab.x_range_var = config.Data_xvar;
  }
  tab.x_min->value(config.Mach_min);
  tab.x_max->value(config.Mach_max);
  tab.y_min->value(config.Alfa_min);
  tab.y_max->value(config.Alfa_max);
}

void store_data_tab(const DataGroup& tab, TARN_config& config) {
  // A choice with nothing selected reports -1, and the stored index is then kept.
  if (tab.item_choice->value() >= 0) config.Data_zvar = tab.item_choice->value();
  if (tab.x_choice->value() >= 0) config.Data_xvar = tab.x_choice->value();
  config.Mach_min = tab.x_min->value();
  config.Mach_max = tab.x_max->value();
  config.Alfa_min = tab.y_min->value();
  config.Alfa_max = tab.y_max->value();
}

void refresh_data_view(DataGroup& tab, TARN_config& config, TARN_DATA* data, DATA_VIEW_REFRESH& state,
                       OUT_WINDOW* console) {
  if (!tab.visible()) {
    load_data_tab(tab, config);
    // Marked changed so the next shown pass rebuilds the curves from the values just loaded.
    tab.item_choice->set_changed();
    // A load while the tab is hidden still gets its check when it is shown.
    if (state.iReloadData) state.iDataViewReset = 1;
    return;
  }
  store_data_tab(tab, config);
  AIRPLANE_DATA* aircraft = data ? &data->Airplane : nullptr;
  if (aircraft && aircraft->iAero2) {
    tab.set_pack->activate();
  } else {
    radio_set_index(tab.set_pack, 0);
    tab.set_pack->deactivate();
  }
  // Static because the frame keeps the label pointer, not a copy of the text.
  static char label[kReviewLabelSize];
  const std::string text = std::string("Review data from: ") + (state.iXmlData && state.cXmlFile ? state.cXmlFile : config.DataDir);
  copy_bounded(label, text.c_str(), sizeof label);
  tab.data_frame->label(label);

  // A view made here (before the first load was shown) builds at once.
  bool fresh = false;
  if (!state.view) {
    state.view = new DATA_VIEW(&tab);
    state.iDataViewReset = 1;
    fresh = true;
  }
  const bool changed = tab.item_choice->changed() || tab.x_choice->changed() || tab.y_choice->changed();
  if (changed || fresh || state.iReloadData) {
    // After a load the old view is discarded so the new one starts from the new data, and the
    // check is forced.
    if (state.iReloadData) {
      delete state.view;
      state.view = nullptr;
      state.view = new DATA_VIEW(&tab);
      state.iDataViewReset = 1;
    }
    if (aircraft) {
      state.view->Update(aircraft);
      if (state.iDataViewReset) {
        ANALYSER_RANGE limits[kAnalyserRanges];
        for (int i = 0; i < kAnalyserRanges; ++i) limits[i] = config.Analyser[i];
        // The report is shown only when CheckData returns true and a console is given.
        if (state.view->CheckData(&limits[0].min) && console) {
          console->Clear();
          console->text_buffer->append(state.view->pAnalyzer->Report(DataAnalyzer::kAllMessages).c_str());
          console->Show();
        }
        state.iDataViewReset = 0;
      }
    }
    // Cleared only after the rebuild, so one user change causes one rebuild.
    tab.item_choice->clear_changed();
    tab.x_choice->clear_changed();
    tab.y_choice->clear_changed();
  }
  // Drawn on every shown pass, rebuilt or not.
  state.view->DrawData();
}
