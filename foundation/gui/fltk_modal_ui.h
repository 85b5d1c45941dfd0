// The toolkit implementation of the modal-UI gateway (foundation/modal_ui.h),
// installed by the programs at start-up when they run with a display:
// alerts, messages and questions are the toolkit's message boxes, a report
// is an OUT_WINDOW of its own (one per title, reused), and the chooser is the
// native file chooser, after which LC_NUMERIC is "C" again whatever the
// dialog library did to it. A line too wide for the screen is broken so
// that every box fits on it. Whatever the (buffered) error stream holds is
// written out before a box or window shows, so the error file is complete
// while the user reads it. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/modal_ui.h"

class Fl_Text_Buffer;
class OUT_WINDOW;

class FLTK_MODAL_UI : public MODAL_UI {
 public:
  FLTK_MODAL_UI();
  ~FLTK_MODAL_UI() override;
  void Alert(const std::string& text) override;
  void Message(const std::string& text) override;
  void SetMessageFont(int font, int size) override;
  int Choice(const std::string& question, const char* b0, const char* b1, const char* b2) override;
  void Report(const std::string& title, const std::string& text) override;
  CHOOSER_ANSWER Chooser(const CHOOSER_REQUEST& request) override;

 private:
  // The text as a box shows it: lines broken to fit the screen.
  std::string Fitted(const std::string& text) const;

  int message_font_ = 0;   // the toolkit's default message font and size
  int message_size_ = 14;
  // Report windows by title; the key is the text the window's label refers to.
  std::map<std::string, std::unique_ptr<OUT_WINDOW>> reports_;
};

// Routes the buffer's warning about a file that had to be transcoded to
// UTF-8 through the gateway (as an alert) instead of the toolkit's own box.
// Every text buffer that loads files is routed this way.
void route_text_buffer_warnings(Fl_Text_Buffer* buffer);
