// The Margins tab: its store and load pair with the configuration and its
// per-pass handler, which keeps the data view bound to the tab and draws
// the static or controllability margins.
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <cstdio>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/data_view.h"
#include "panels/margin_group.h"

void TARN_MAIN::StoreMarginTab() {
  MarginGroup* m = pMainWindow->margin_group;
  if (!m) return;
  TARN_config& c = *pConfig;
  c.Marg_Alfa_min = m->alfa_min->value();
  c.Marg_Alfa_max = m->alfa_max->value();
  c.Marg_Mach_min = m->mach_min->value();
  c.Marg_Mach_max = m->mach_max->value();
  c.Marg_Alfa_min_a = m->alfa_min_a->value();
  c.Marg_Alfa_max_a = m->alfa_max_a->value();
  c.Marg_Mach_min_a = m->mach_min_a->value();
  c.Marg_Mach_max_a = m->mach_max_a->value();
  c.Marg_Data_xvar = m->x_choice->value();
  c.Marg_Data_zvar = 0;
  for (int i = 0; i < 4; ++i) {
    if (m->kind_buttons[i]->value()) c.Marg_Data_zvar = i;
  }
}

void TARN_MAIN::LoadMarginTab() {
  MarginGroup* m = pMainWindow->margin_group;
  if (!m) return;
  const TARN_config& c = *pConfig;
  m->alfa_min->value(c.Marg_Alfa_min);
  m->alfa_max->value(c.Marg_Alfa_max);
  m->mach_min->value(c.Marg_Mach_min);
  m->mach_max->value(c.Marg_Mach_max);
  m->alfa_min_a->value(c.Marg_Alfa_min_a);
  m->alfa_max_a->value(c.Marg_Alfa_max_a);
  m->mach_min_a->value(c.Marg_Mach_min_a);
  m->mach_max_a->value(c.Marg_Mach_max_a);
  // A value outside the choice's items leaves it as it is.
  if (c.Marg_Data_xvar >= 0 && c.Marg_Data_xvar < m->x_choice->size() - 1) m->x_choice->value(c.Marg_Data_xvar);
  if (c.Marg_Data_zvar >= 0 && c.Marg_Data_zvar < 4) {
    for (int i = 0; i < 4; ++i) m->kind_buttons[i]->value(i == c.Marg_Data_zvar ? 1 : 0);
  }
}

void TARN_MAIN::UpdateMarginTab() {
  MainWindow& w = *pMainWindow;
  MarginGroup* m = w.margin_group;
  if (!m) return;
  // 1: a hidden tab follows the configuration and recomputes when shown.
  if (!m->visible()) {
    LoadMarginTab();
    m->x_choice->set_changed();
    return;
  }
  // 2
  StoreMarginTab();
  if (pTarnData && pTarnData->Airplane.iAero2) {
    m->set_pack->activate();
  } else {
    radio_set_index(m->set_pack, 0);
    m->set_pack->deactivate();
  }
  // 3: the label text lives as long as the program.
  static char label[kConfigPathSize + 32];
  const std::string source = std::string("Results for: ") + (iXmlData ? cXmlFile.c_str() : pConfig->DataDir);
  copy_bounded(label, source.c_str(), sizeof label);
  m->view_frame->label(label);

  // 4: a load of this pass makes a new view (the load took the old one
  // away); it is bound again after a load or a changed setting. Handlers
  // after this one see no load request. A view not made yet (the Data tab
  // was never shown) is made here.
  bool fresh = false;
  if ((iAircraftReplaced || !pDataView) && w.data_group) {
    delete pDataView;
    pDataView = new DATA_VIEW(w.data_group);
    iDataViewReset = 1;
    fresh = true;
  }
  if (!pDataView || !pTarnData) return;
  if (iAircraftReplaced || fresh || m->x_choice->changed()) {
    m->x_choice->clear_changed();
    pDataView->BindMargins(m, &pTarnData->Airplane);
    iReloadData = 0;
  }
  // 5
  pDataView->DrawMargins();
}
