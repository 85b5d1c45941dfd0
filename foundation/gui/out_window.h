// The text console: a window titled "Output" with a "&File" / "Edit" menu
// bar above a read-only scrolling text display.
//
// OUT_WIN_GUI builds the window and turns the menu's commands into calls of
// its virtual operations, which do nothing in the base. OUT_WINDOW adds the
// text buffer, font-size steps, loading a file into the window and saving
// the window's text. Users fill it with Clear, inserts at the end of
// text_buffer, SetTitle when needed, and Show. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "foundation/memfun.h"

class Fl_Double_Window;
class Fl_Menu_Bar;
class Fl_Text_Buffer;
class Fl_Text_Display;
class Fl_Widget;

class OUT_WIN_GUI : public MEMFUN {
 public:
  // Builds window, menu bar and display; the window is not shown. The
  // window's user data is this object.
  OUT_WIN_GUI();
  virtual void Open() {}
  virtual void SaveAs() {}
  // Destroys the window and its widgets (hide it first).
  virtual ~OUT_WIN_GUI();
  virtual void FontEnlarge() {}
  virtual void FontReduce() {}
  virtual void FontDefault() {}

  void Show();
  void Hide();
  // The title is referenced, not copied: it must outlive the window.
  void SetTitle(const char* title);

  // Every menu item's callback: finds the owner as the user data of the menu
  // bar's parent window and calls its operation ("Exit" hides the window).
  static void OnMenu(Fl_Widget* menu, void*);

  Fl_Double_Window* window = nullptr;
  Fl_Menu_Bar* menu_bar = nullptr;
  Fl_Text_Display* text_display = nullptr;

  OUT_WIN_GUI(const OUT_WIN_GUI&) = delete;
  OUT_WIN_GUI& operator=(const OUT_WIN_GUI&) = delete;
};

class OUT_WINDOW : public OUT_WIN_GUI {
 public:
  static constexpr int kTextLength = 256;  // path and pattern fields, terminator included

  OUT_WINDOW();
  // Hides the window, detaches and deletes the text buffer.
  ~OUT_WINDOW() override;

  // Removes all text and resets the file pattern to "*".
  void Clear();
  // Replaces the whole text by the file's (CR LF read as LF). A file that
  // cannot be read leaves the window empty and raises the read alert, which
  // names the file as shown (the path itself when shown is null or empty).
  void LoadFile(const char* path, const char* shown = nullptr);
  // "Open File ..." chooser, then LoadFile; the chosen name becomes the
  // preset of the next chooser.
  void Open() override;
  // Copies pattern into the file pattern, then Open.
  void OpenWithPattern(const char* pattern);
  // "Save File As ..." chooser, then the whole text goes to the chosen file.
  void SaveAs() override;
  void FontEnlarge() override;
  // One step smaller, never below 1.
  void FontReduce() override;
  void FontDefault() override;

  int current_font_size = 14;
  int default_font_size = 14;
  char path[kTextLength] = {};          // preset of the next chooser; after Open the chosen file
  char file_pattern[kTextLength] = {};  // the choosers' filter
  int filter_index = 0;                 // the choosers' filter index, in and out
  Fl_Text_Buffer* text_buffer = nullptr;
  // Says how a "Save as ..." ended (saved, the chosen file, why it was not
  // saved) where the program shows its saves; without one, a failed save
  // raises the write alert.
  std::function<void(bool saved, const std::string& file, const std::string& why)> save_said;
};
