// The one gateway for everything that would wait on the user: alert and
// message boxes, questions, report windows and the native file and folder
// chooser. Programs with a display install the toolkit implementation at
// start-up; tests and batch runs install CONSOLE_UI or RECORDING_UI, so no
// code path ever blocks on a window. Texts are shown as they are (never used
// as a format).
#pragma once

#include <deque>
#include <string>
#include <vector>

// What a chooser is asked to show.
struct CHOOSER_REQUEST {
  enum Kind { OPEN_FILE = 0, SAVE_FILE_CONFIRM = 1, SAVE_FILE = 2, DIRECTORY = 3, SAVE_DIRECTORY = 4 };
  int kind = OPEN_FILE;
  std::string title;
  std::string filter;        // the toolkit's filter text ("JPEG (*.JPG)\t*.jpg")
  std::string folder;        // initial folder
  std::string preset_file;   // initial file name
  int filter_index = 0;
};

// What the chooser answered.
struct CHOOSER_ANSWER {
  enum Outcome { CHOSEN = 0, CANCELLED = 1, FAILED = -1 };
  int outcome = CANCELLED;
  std::string path;          // the chosen file or folder
  int filter_index = 0;      // the filter selected when the dialog closed
  std::string error;         // the toolkit's text when FAILED
};

class MODAL_UI {
 public:
  virtual ~MODAL_UI() = default;
  virtual void Alert(const std::string& text) = 0;
  virtual void Message(const std::string& text) = 0;
  // Font of the text of every later alert and message box: the toolkit's
  // font number (4 is its Courier face) and size in points. Boxes without a
  // toolkit ignore it.
  virtual void SetMessageFont(int font, int size) {
    (void)font;
    (void)size;
  }
  // Returns the index (0..2) of the chosen button; b1/b2 may be null.
  virtual int Choice(const std::string& question, const char* b0, const char* b1, const char* b2) = 0;
  // A read-only text report in a window of its own.
  virtual void Report(const std::string& title, const std::string& text) = 0;
  virtual CHOOSER_ANSWER Chooser(const CHOOSER_REQUEST& request) = 0;
};

// The implementation in force (CONSOLE_UI until another is installed).
MODAL_UI& modal_ui();
// Installs ui (null: back to the console one) and returns the previous one.
// The caller keeps ownership.
MODAL_UI* set_modal_ui(MODAL_UI* ui);

// A save the user asked for that failed never fails in silence: the alert
// "<what> could not be saved to <target>:\n<why>" and the same on the
// standard error stream after "<program>: ". Returns the note the program's
// status line keeps until a save succeeds ("Not saved: <why>").
std::string say_failed_save(const char* program, const char* what, const std::string& target,
                            const std::string& why);

// Batch runs: every text goes to the standard error stream, a question takes
// its first button and a chooser is cancelled.
class CONSOLE_UI : public MODAL_UI {
 public:
  void Alert(const std::string& text) override;
  void Message(const std::string& text) override;
  int Choice(const std::string& question, const char* b0, const char* b1, const char* b2) override;
  void Report(const std::string& title, const std::string& text) override;
  CHOOSER_ANSWER Chooser(const CHOOSER_REQUEST& request) override;
};

// Tests: keeps everything it was asked to show and answers from scripts.
class RECORDING_UI : public MODAL_UI {
 public:
  struct ENTRY {
    std::string kind;   // "alert", "message", "choice", "report", "chooser"
    std::string title;  // report title or chooser title
    std::string text;
    int font = -1;       // alerts and messages: the message font in force
    int font_size = -1;  // (-1 until SetMessageFont is called)
  };
  std::vector<ENTRY> entries;
  int message_font = -1;
  int message_font_size = -1;
  std::deque<int> choice_answers;            // default answer 0 when empty
  std::deque<CHOOSER_ANSWER> chooser_answers; // default CANCELLED when empty
  std::vector<CHOOSER_REQUEST> chooser_requests;

  void Alert(const std::string& text) override;
  void Message(const std::string& text) override;
  void SetMessageFont(int font, int size) override;
  int Choice(const std::string& question, const char* b0, const char* b1, const char* b2) override;
  void Report(const std::string& title, const std::string& text) override;
  CHOOSER_ANSWER Chooser(const CHOOSER_REQUEST& request) override;

  // Entries of one kind, in order.
  std::vector<ENTRY> Of(const std::string& kind) const;
  void Clear();
};
