// The menu bar's shortcuts: every item with a shortcut in the menu bars of
// both programs is measured with a gap after its label, so the shortcut the
// toolkit draws at the menu's right edge is not glued to the label ("Show
// data fileCtrl+D").
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "foundation/gui/menu_bar.h"
#include "performance/gui/perf_main_window.h"
#include "tests/support/gui_harness.h"

namespace {

class MenuShortcuts : public tarn_gui_test::GuiTest {};

// Every item with a shortcut in a bar: spaced label kind, measured with the
// gap beyond its text. names: the items checked.
void expect_spaced_items(MENU_BAR& bar, std::vector<std::string>* names) {
  bar.SpaceShortcuts();
  const Fl_Menu_Item* items = bar.menu();
  ASSERT_NE(items, nullptr);
  for (int i = 0; i < bar.size(); ++i) {
    const Fl_Menu_Item& item = items[i];
    if (!item.text || !item.shortcut()) continue;
    names->push_back(item.text);
    EXPECT_EQ(item.labeltype(), MENU_BAR::SpacedLabel()) << item.text;
    const int size = item.labelsize() ? item.labelsize() : bar.textsize();
    fl_font(item.labelsize() || item.labelfont() ? item.labelfont() : bar.textfont(), size);
    int w = 0, h = 0;
    fl_measure(item.text, w, h);
    EXPECT_GE(item.measure(nullptr, &bar), w + MENU_BAR::ShortcutGap(size)) << item.text;
  }
}

TEST_F(MenuShortcuts, EveryItemWithAShortcutOfBothProgramsIsSpaced) {
  std::vector<std::string> names;
  {
    MainWindow tarn(true);
    ASSERT_NO_FATAL_FAILURE(expect_spaced_items(*tarn.menu_bar, &names));
    std::vector<Fl_Window*> windows = tarn.Windows();
    delete tarn.about_picture;
    for (Fl_Window* w : windows) delete w;
  }
  {
    PerfMainWindow performance;
    ASSERT_NO_FATAL_FAILURE(expect_spaced_items(*performance.menu, &names));
  }
  // Both programs' shortcut items were seen, among them the two of the
  // report ("Open data ..." of TARN, "Show data file" of Performance).
  bool open = false, show = false;
  for (const std::string& n : names) {
    open = open || n == "Open data from TXT files ...";
    show = show || n == "Show data file";
  }
  EXPECT_TRUE(open);
  EXPECT_TRUE(show);
  EXPECT_GT(names.size(), 15u);
}

}  // namespace
