#include "foundation/gui/fltk_modal_ui.h"

#include <clocale>

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include "foundation/gui/out_window.h"
#include "foundation/memfun.h"

namespace {

void transcoding_warning(Fl_Text_Buffer*) {
  const char* text = Fl_Text_Buffer::file_encoding_warning_message;
  modal_ui().Alert(text ? text : "");
}

int native_type(int kind) {
  switch (kind) {
    case CHOOSER_REQUEST::OPEN_FILE: return Fl_Native_File_Chooser::BROWSE_FILE;
    case CHOOSER_REQUEST::DIRECTORY: return Fl_Native_File_Chooser::BROWSE_DIRECTORY;
    case CHOOSER_REQUEST::SAVE_DIRECTORY: return Fl_Native_File_Chooser::BROWSE_SAVE_DIRECTORY;
    default: return Fl_Native_File_Chooser::BROWSE_SAVE_FILE;
  }
}

// Widest line a message box may hold: two thirds of the screen's work
// area, so the box with its icon and margins always fits on the screen.
int widest_message_line() {
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_work_area(x, y, w, h);
  return w * 2 / 3;
}

// The box is as wide as its longest line, and a long path in one line
// (a folder question) would push it off the screen. Lines wider than
// max_px are broken after a space or a '/', or inside a word that alone
// is too wide; the words and their order stay as they are.
std::string wrap_to_width(const std::string& text, int font, int size, int max_px) {
  fl_font(static_cast<Fl_Font>(font), static_cast<Fl_Fontsize>(size));
  auto width = [](const std::string& s) { return fl_width(s.c_str(), static_cast<int>(s.size())); };
  std::string out;
  std::string line;   // the line being filled
  std::string piece;  // text since the last break opportunity
  auto flush_piece = [&] {
    if (line.empty() || width(line + piece) <= max_px) {
      line += piece;
    } else {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + '\n';
      line = piece;
    }
    piece.clear();
    // A piece wider than the box on its own is cut where it no longer fits.
    while (line.size() > 1 && width(line) > max_px) {
      size_t n = line.size() - 1;
      while (n > 1 && width(line.substr(0, n)) > max_px) --n;
      out += line.substr(0, n) + '\n';
      line.erase(0, n);
    }
  };
  for (char c : text) {
    if (c == '\n') {
      flush_piece();
      out += line + '\n';
      line.clear();
      continue;
    }
    piece += c;
    if (c == ' ' || c == '/') flush_piece();
  }
  flush_piece();
  return out + line;
}

}  // namespace

void route_text_buffer_warnings(Fl_Text_Buffer* buffer) {
  if (buffer) buffer->transcoding_warning_action = transcoding_warning;
}

FLTK_MODAL_UI::FLTK_MODAL_UI() = default;

FLTK_MODAL_UI::~FLTK_MODAL_UI() = default;

std::string FLTK_MODAL_UI::Fitted(const std::string& text) const {
  const int widest = widest_message_line();  // opens the display before any measuring
  return wrap_to_width(text, message_font_, message_size_, widest);
}

void FLTK_MODAL_UI::Alert(const std::string& text) {
  flush_error_stream();
  fl_alert("%s", Fitted(text).c_str());
}

void FLTK_MODAL_UI::Message(const std::string& text) {
  flush_error_stream();
  fl_message("%s", Fitted(text).c_str());
}

void FLTK_MODAL_UI::SetMessageFont(int font, int size) {
  message_font_ = font;
  message_size_ = size;
  fl_message_font(static_cast<Fl_Font>(font), static_cast<Fl_Fontsize>(size));
}

int FLTK_MODAL_UI::Choice(const std::string& question, const char* b0, const char* b1, const char* b2) {
  flush_error_stream();
  return fl_choice("%s", b0, b1, b2, Fitted(question).c_str());
}

void FLTK_MODAL_UI::Report(const std::string& title, const std::string& text) {
  flush_error_stream();
  auto found = reports_.find(title);
  if (found == reports_.end()) {
    found = reports_.emplace(title, std::make_unique<OUT_WINDOW>()).first;
    found->second->SetTitle(found->first.c_str());
  }
  OUT_WINDOW& window = *found->second;
  window.Clear();
  window.text_buffer->append(text.c_str());
  window.Show();
}

CHOOSER_ANSWER FLTK_MODAL_UI::Chooser(const CHOOSER_REQUEST& request) {
  flush_error_stream();
  Fl_Native_File_Chooser chooser;
  chooser.type(native_type(request.kind));
  int options = chooser.options();
  if (request.kind == CHOOSER_REQUEST::SAVE_FILE_CONFIRM) options |= Fl_Native_File_Chooser::SAVEAS_CONFIRM;
  if (request.kind == CHOOSER_REQUEST::DIRECTORY || request.kind == CHOOSER_REQUEST::SAVE_DIRECTORY)
    options |= Fl_Native_File_Chooser::NEW_FOLDER | Fl_Native_File_Chooser::PREVIEW;
  chooser.options(options);
  chooser.title(request.title.c_str());
  if (!request.preset_file.empty()) chooser.preset_file(request.preset_file.c_str());
  if (!request.folder.empty()) chooser.directory(request.folder.c_str());
  if (!request.filter.empty()) chooser.filter(request.filter.c_str());
  chooser.filter_value(request.filter_index);

  int shown = chooser.show();
  // The dialog library may have switched the numeric locale to the user's.
  std::setlocale(LC_NUMERIC, "C");

  CHOOSER_ANSWER answer;
  answer.filter_index = chooser.filter_value();
  if (shown == 0 && chooser.filename()) {
    answer.outcome = CHOOSER_ANSWER::CHOSEN;
    answer.path = chooser.filename();
  } else if (shown < 0) {
    answer.outcome = CHOOSER_ANSWER::FAILED;
    answer.error = chooser.errmsg() ? chooser.errmsg() : "";
  } else {
    answer.outcome = CHOOSER_ANSWER::CANCELLED;
    answer.filter_index = request.filter_index;
  }
  return answer;
}
