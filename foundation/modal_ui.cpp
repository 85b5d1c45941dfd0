/*
 * Keeps the process-wide choice of MODAL_UI: a pointer to an installed implementation, with a
 * file-scope CONSOLE_UI used whenever the pointer is null, plus the console and recording
 * implementations. set_modal_ui swaps the pointer and reports the console fallback as null, so
 * handing its result back restores the earlier state. say_failed_save goes through modal_ui(), so
 * it reaches whatever is installed when it is called. RECORDING_UI appends one ENTRY per call and
 * answers from its scripted queues, front first.
 */
#include "foundation/modal_ui.h"

#include <cstdio>

namespace {
CONSOLE_UI g_console_ui;
MODAL_UI* g_current = nullptr;
}  // namespace

// A null pointer means nothing is installed, so the console object answers.
MODAL_UI& modal_ui() { return g_current ? *g_current : g_console_ui; }

MODAL_UI* set_modal_ui(MODAL_UI* ui) {
  // Example: with nothing installed, set_modal_ui(&r) returns null; a later set_modal_ui(nullptr)
  // returns &r and brings back the console fallback.
  MODAL_UI* previous = g_current ? g_current : &g_console_ui;
  g_current = ui;
  return previous == &g_console_ui ? nullptr : previous;
}

std::string say_failed_save(const char* program, const char* what, const std::string& target,
                            const std::string& why) {
  // The line goes to the error stream first, then the same text goes to the alert of whatever
  // implementation is in force.
  std::fprintf(stderr, "%s: %s could not be saved to %s: %s\n", program, what, target.c_str(), why.c_str());
  modal_ui().Alert(std::string(what) + " could not be saved to " + target + ":\n" + why);
  return "Not saved: " + why;
}

void CONSOLE_UI::Alert(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

void CONSOLE_UI::Message(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

int CONSOLE_UI::Choice(const std::string& question, const char* b0, const char*, const char*) {
  // Only the first button is shown, and its index 0 is returned.
  std::fprintf(stderr, "%s [%s]\n", question.c_str(), b0 ? b0 : "");
  return 0;
}

void CONSOLE_UI::Report(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "===== %s =====\n%s\n", title.c_str(), text.c_str());
}

CHOOSER_ANSWER CONSOLE_UI::Chooser(const CHOOSER_REQUEST& request) {
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CANCELLED;
  // The requested filter index is echoed back, so a caller that reads it after a cancel keeps its
  // filter.
  answer.filter_index = request.filter_index;
  return answer;
}

void RECORDING_UI::Alert(const std::string& text) {
  // Each entry records the font in force at the time of the call (-1 until SetMessageFont).
  entries.push_back({"alert", "", text, message_font, message_font_size});
}

void RECORDING_UI::Message(const std::string& text) {
  entries.push_back({"message", "", text, message_font, message_font_size});
}

void RECORDING_UI::SetMessageFont(int font, int size) {
  message_font = font;
  message_font_size = size;
}

int RECORDING_UI::Choice(const std::string& question, const char*, const char*, const char*) {
  // Choice entries keep font fields at -1; each scripted answer is used once, in queue order.
  entries.push_back({"choice", "", question});
  if (choice_answers.empty()) return 0;
  int answer = choice_answers.front();
  choice_answers.pop_front();
  return answer;
}

void RECORDING_UI::Report(const std::string& title, const std::string& text) {
  entries.push_back({"report", title, text});
}

CHOOSER_ANSWER RECORDING_UI::Chooser(const CHOOSER_REQUEST& request) {
  entries.push_back({"chooser", request.title, request.folder + request.preset_file});
  chooser_requests.push_back(request);
  if (chooser_answers.empty()) {
    CHOOSER_ANSWER cancelled;
    // A default CHOOSER_ANSWER is CANCELLED by its member default; only the filter index comes
    // from the request.
    cancelled.filter_index = request.filter_index;
    return cancelled;
  }
  CHOOSER_ANSWER answer = chooser_answers.front();
  chooser_answers.pop_front();
  return answer;
}

std::vector<RECORDING_UI::ENTRY> RECORDING_UI::Of(const std::string& kind) const {
  std::vector<ENTRY> out;
  for (const ENTRY& e : entries)
    if (e.kind == kind) out.push_back(e);
  return out;
}

void RECORDING_UI::Clear() {
  entries.clear();
  // Resets the font too and discards any unused scripted answers, so every test starts from an
  // empty recorder.
  message_font = message_font_size = -1;
  choice_answers.clear();
  chooser_answers.clear();
  chooser_requests.clear();
}
