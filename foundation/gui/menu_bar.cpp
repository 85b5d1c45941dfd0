#include "foundation/gui/menu_bar.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

namespace {

// A free label kind of the toolkit's table, taken by the spaced label.
constexpr Fl_Labeltype kSpacedLabel = FL_FREE_LABELTYPE;

// As the toolkit draws a plain label.
void draw_spaced(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  fl_font(label->font, label->size);
  fl_color(static_cast<Fl_Color>(label->color));
  fl_draw(label->value, x, y, w, h, align, label->image);
}

// A plain label's size, with the gap before the shortcut added.
void measure_spaced(const Fl_Label* label, int& w, int& h) {
  fl_font(label->font, label->size);
  fl_measure(label->value, w, h);
  if (w > 0) w += MENU_BAR::ShortcutGap(label->size);
}

}  // namespace

MENU_BAR::MENU_BAR(int x, int y, int w, int h, const char* label) : Fl_Menu_Bar(x, y, w, h, label) { Reset(); }

MENU_BAR::~MENU_BAR() = default;

void MENU_BAR::Reset() {
  command = -1;
  prev_state = 1;
  state = 0;
}

int MENU_BAR::StateChanged() {
  int changed = state != prev_state ? 1 : 0;
  prev_state = state;
  return changed;
}

Fl_Labeltype MENU_BAR::SpacedLabel() {
  static const bool registered = [] {
    Fl::set_labeltype(kSpacedLabel, draw_spaced, measure_spaced);
    return true;
  }();
  (void)registered;
  return kSpacedLabel;
}

void MENU_BAR::SpaceShortcuts() {
  const Fl_Menu_Item* items = menu();
  // Only a menu the bar holds a copy of is changed (a menu handed in as it
  // is may be a constant array).
  if (!items || !alloc) return;
  const Fl_Labeltype spaced = SpacedLabel();
  // The whole array, submenus included: size() counts every entry and
  // terminator of a menu the bar holds.
  const int n = size();
  for (int i = 0; i < n; ++i) {
    Fl_Menu_Item& item = const_cast<Fl_Menu_Item&>(items[i]);
    if (item.text && item.shortcut_ && item.labeltype_ == FL_NORMAL_LABEL) item.labeltype_ = spaced;
  }
}

int MENU_BAR::handle(int event) {
  SpaceShortcuts();
  return Fl_Menu_Bar::handle(event);
}

void MENU_BAR::draw() {
  SpaceShortcuts();
  Fl_Menu_Bar::draw();
}
