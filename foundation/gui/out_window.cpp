/*
 * Builds the "Output" console window and gives it its behaviour. The OUT_WIN_GUI constructor
 * creates the window, a menu bar over the static g_menu_items and a text display, and stores
 * itself as the window's user data. OnMenu uses that link to find the owner and call one of its
 * virtual operations, chosen by the picked item's label. OUT_WINDOW then attaches its own text
 * buffer to the display that already exists. It replaces the text from files and writes it out
 * whole. It keeps the chooser's path, pattern and filter index between calls, and steps the font
 * size.
 */
#include "foundation/gui/out_window.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include "foundation/gui/file_choosers.h"
#include "foundation/gui/fltk_modal_ui.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"

namespace {

constexpr int kWindowWidth = 560;
constexpr int kWindowHeight = 630;
// The menu bar takes the top 20 pixels, so the text display gets the remaining 610 of the window's
// 630.
constexpr int kMenuHeight = 20;
constexpr int kMenuFontSize = 12;
constexpr int kTextFontSize = 14;

// The menu's items carry no user data: OnMenu tells them apart by label.
Fl_Menu_Item g_menu_items[] = {
    {"&File", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, kMenuFontSize, 0},
    {"Open", FL_CTRL + 'o', OUT_WIN_GUI::OnMenu, nullptr, 0, FL_NORMAL_LABEL, 0, kMenuFontSize, 0},
    {"Save as ...", FL_CTRL + FL_SHIFT + 's', OUT_WIN_GUI::OnMenu, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0,
     kMenuFontSize, 0},
    {"Exit", 0, OUT_WIN_GUI::OnMenu, nullptr, 0, FL_NORMAL_LABEL, 0, kMenuFontSize, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Edit", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, kMenuFontSize, 0},
    {"Font size", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, kMenuFontSize, 0},
    {"Enlarge", FL_CTRL + 'e', OUT_WIN_GUI::OnMenu, nullptr, 0, FL_NORMAL_LABEL, 0, kMenuFontSize, 0},
    {"Reduce", FL_CTRL + 'r', OUT_WIN_GUI::OnMenu, nullptr, 0, FL_NORMAL_LABEL, 0, kMenuFontSize, 0},
    {"Default", FL_CTRL + 'd', OUT_WIN_GUI::OnMenu, nullptr, 0, FL_NORMAL_LABEL, 0, kMenuFontSize, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

// Removes the CR of every CR LF pair (files made on Windows).
void drop_carriage_returns(Fl_Text_Buffer* buffer) {
  // text() hands back a malloc'ed copy of the whole buffer, released with free at the end; the
  // buffer is rewritten only when at least one CR LF pair is present.
  char* all = buffer->text();
  if (std::strstr(all, "\r\n")) {
    std::string text;
    // The result can only be shorter than the original, so reserving the original length avoids
    // any regrowth.
    text.reserve(std::strlen(all));
    for (const char* p = all; *p; ++p)
      if (!(p[0] == '\r' && p[1] == '\n')) text += *p;
    // A CR is dropped only when an LF follows it: "a\r\nb\r" becomes "a\nb\r".
    buffer->text(text.c_str());
  }
  free(all);
}

// New text size and a redraw. The display lays its lines out again (line
// height, scroll range) only when resized, so it is resized in place.
void set_text_size(Fl_Text_Display* display, int size) {
  display->textsize(size);
  display->resize(display->x(), display->y(), display->w(), display->h());
  display->redraw();
}

std::string file_error(const char* what, const char* path, int error) {
  // For example, ("reading from", "x.txt", ENOENT) gives "Error reading from file 'x.txt':", a
  // line break, the system's text for ENOENT and a full stop.
  return std::string("Error ") + what + " file '" + path + "':\n" + std::strerror(error) + ".";
}

}  // namespace

// ------------------------------------------------------------ OUT_WIN_GUI

OUT_WIN_GUI::OUT_WIN_GUI() {
  window = new Fl_Double_Window(kWindowWidth, kWindowHeight, "Output");
  // OnMenu finds this object through the menu bar's parent window, so the user data must be set
  // before any menu item can fire.
  window->user_data(this);
  menu_bar = new Fl_Menu_Bar(0, 0, kWindowWidth, kMenuHeight);
  menu_bar->box(FL_FLAT_BOX);
  menu_bar->labelsize(kMenuFontSize);
  menu_bar->textsize(kMenuFontSize);
  // The bar is pointed at the one static item array, so every output window shows the same items.
  menu_bar->menu(g_menu_items);
  text_display = new Fl_Text_Display(0, kMenuHeight, kWindowWidth, kWindowHeight - kMenuHeight);
  text_display->box(FL_DOWN_BOX);
  // end() closes the window's group so no later widget is added to it; resizable(window) lets the
  // bar and the display stretch with the window.
  window->end();
  window->set_modal();
  window->resizable(window);
}

// Deleting the window also deletes its child widgets, the menu bar and the text display.
OUT_WIN_GUI::~OUT_WIN_GUI() { delete window; }

void OUT_WIN_GUI::Show() { window->show(); }

void OUT_WIN_GUI::Hide() { window->hide(); }

void OUT_WIN_GUI::SetTitle(const char* title) { window->label(title); }

void OUT_WIN_GUI::OnMenu(Fl_Widget* menu, void*) {
  Fl_Menu_* bar = static_cast<Fl_Menu_*>(menu);
  const Fl_Menu_Item* item = bar->mvalue();
  Fl_Widget* parent = menu->parent();
  // A callback without a picked item, a label or a parent window does nothing.
  if (!item || !item->label() || !parent) return;
  OUT_WIN_GUI* owner = static_cast<OUT_WIN_GUI*>(parent->user_data());
  if (!owner) return;
  // Items are matched by label text, so a label changed in g_menu_items must be changed here too;
  // submenu titles carry no callback and never arrive here.
  const char* label = item->label();
  if (!std::strcmp(label, "Open"))
    owner->Open();
  else if (!std::strcmp(label, "Save as ..."))
    owner->SaveAs();
  else if (!std::strcmp(label, "Exit"))
    owner->Hide();
  else if (!std::strcmp(label, "Enlarge"))
    owner->FontEnlarge();
  else if (!std::strcmp(label, "Reduce"))
    owner->FontReduce();
  else if (!std::strcmp(label, "Default"))
    owner->FontDefault();
}

// ------------------------------------------------------------- OUT_WINDOW

OUT_WINDOW::OUT_WINDOW() {
  copy_bounded(file_pattern, "*", sizeof file_pattern);
  // Starts empty, with a preferred gap of 1024 bytes for later growth.
  text_buffer = new Fl_Text_Buffer(0, 1024);
  route_text_buffer_warnings(text_buffer);
  // The base constructor has already built text_display, so the buffer can be attached here.
  text_display->buffer(text_buffer);
  text_display->textfont(FL_COURIER);
  text_display->textsize(kTextFontSize);
  // Both sizes start equal, so FontDefault returns to the constructor's size.
  current_font_size = default_font_size = kTextFontSize;
}

OUT_WINDOW::~OUT_WINDOW() {
  window->hide();
  // The display is detached first so that it never refers to the deleted buffer.
  text_display->buffer(nullptr);
  delete text_buffer;
}

void OUT_WINDOW::Clear() {
  text_buffer->remove(0, text_buffer->length());
  copy_bounded(file_pattern, "*", sizeof file_pattern);
}

void OUT_WINDOW::LoadFile(const char* name, const char* shown) {
  // Selecting everything and removing it empties the buffer, so the insert at length() (then 0)
  // fills it from the start.
  text_buffer->select(0, text_buffer->length());
  text_buffer->remove_selection();
  // errno is cleared so the alert reports this read's error and not an older one.
  errno = 0;
  if (text_buffer->insertfile(name, text_buffer->length())) {
    modal_ui().Alert(file_error("reading from", shown && *shown ? shown : name, errno));
    return;
  }
  drop_carriage_returns(text_buffer);
}

void OUT_WINDOW::Open() {
  char* chosen = choose_file_indexed("Open File ...", file_pattern, path, &filter_index, 1, 0);
  if (!chosen) return;
  const std::string name = chosen;
  LoadFile(name.c_str(), chosen_file_as_given().c_str());
  // A name that does not fit the field is refused; the old preset stays.
  if (name.size() < sizeof path) copy_bounded(path, name.c_str(), sizeof path);
}

void OUT_WINDOW::OpenWithPattern(const char* pattern) {
  // A null pattern, or one that does not fit the field, is ignored and the previous filter is
  // kept.
  if (pattern && std::strlen(pattern) < sizeof file_pattern) copy_bounded(file_pattern, pattern, sizeof file_pattern);
  Open();
}

void OUT_WINDOW::SaveAs() {
  char* chosen = choose_file_indexed("Save File As ...", file_pattern, path, &filter_index, 1, 1);
  if (!chosen) return;
  const std::string name = chosen;
  // Said with the path as the chooser gave it (an absolute path typed is
  // not shown as "../../..." from the current folder).
  const std::string shown = chosen_file_as_given().empty() ? name : chosen_file_as_given();
  // Saved whole: a file that cannot be written completely keeps what it held.
  char* text = text_buffer->text();
  // A null text writes an empty file.
  const std::size_t length = text ? std::strlen(text) : 0;
  const std::string why = save_file_whole(name.c_str(), [&](FILE* f) { std::fwrite(text, 1, length, f); });
  std::free(text);
  // With save_said set, success and failure both go to it and no alert is raised here.
  if (save_said)
    save_said(why.empty(), shown, why);
  else if (!why.empty())
    modal_ui().Alert(std::string("Error writing to file '") + shown + "':\n" + why + ".");
}

void OUT_WINDOW::FontEnlarge() {
  ++current_font_size;
  set_text_size(text_display, current_font_size);
}

void OUT_WINDOW::FontReduce() {
  // At size 1 the size stays 1 but is still applied.
  if (current_font_size > 1) --current_font_size;
  set_text_size(text_display, current_font_size);
}

void OUT_WINDOW::FontDefault() {
  set_text_size(text_display, default_font_size);
  current_font_size = default_font_size;
}
