// Edits of an XML aircraft file's text as a user makes them in an editor,
// and the line that holds an element, found by reading the text (never
// through the reader under test). Shared by the loader and batch tests of
// the XML refusals.
#pragma once

#include <cstddef>
#include <string>

namespace xml_text_edits {

// The line (from 1) of the first `tag` found after `anchor` in text (from
// the start when anchor is empty); 0 when there is none.
inline int line_of(const std::string& text, const std::string& anchor, const std::string& tag) {
  std::size_t at = anchor.empty() ? 0 : text.find(anchor);
  if (at == std::string::npos) return 0;
  if (!tag.empty()) at = text.find(tag, at);
  if (at == std::string::npos) return 0;
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return line;
}

// Where the text of the first element <tag ...> after anchor lies: from
// the end of its opening tag (the '>') to the start of its closing tag.
inline bool element_text(const std::string& text, const std::string& anchor, const std::string& tag,
                         std::size_t* open_end, std::size_t* close) {
  std::size_t at = text.find(anchor);
  if (at == std::string::npos) return false;
  at = text.find("<" + tag + " ", at);
  if (at == std::string::npos) return false;
  *open_end = text.find('>', at);
  *close = text.find("</" + tag + ">", *open_end);
  return *open_end != std::string::npos && *close != std::string::npos;
}

// Replaces the text of the first element <tag ...> after anchor.
inline bool set_text(std::string& text, const std::string& anchor, const std::string& tag, const std::string& value) {
  std::size_t open_end = 0, close = 0;
  if (!element_text(text, anchor, tag, &open_end, &close)) return false;
  text.replace(open_end + 1, close - open_end - 1, value);
  return true;
}

// Replaces the number at place `index` (from 0, in the order the file
// writes them: a table column after column) of the first <tag ...> after
// anchor.
inline bool set_number(std::string& text, const std::string& anchor, const std::string& tag, std::size_t index,
                       const std::string& value) {
  std::size_t open_end = 0, close = 0;
  if (!element_text(text, anchor, tag, &open_end, &close)) return false;
  std::size_t start = text.find_first_not_of(" \t\r\n", open_end + 1);
  for (std::size_t i = 0; i < index && start < close; ++i)
    start = text.find_first_not_of(" \t\r\n", text.find_first_of(" \t\r\n", start));
  if (start >= close) return false;
  text.replace(start, text.find_first_of(" \t\r\n<", start) - start, value);
  return true;
}

// Removes the whole element <tag ...>...</tag> found after anchor (its
// line stays, empty).
inline bool remove_element(std::string& text, const std::string& anchor, const std::string& tag) {
  std::size_t at = text.find(anchor);
  if (at == std::string::npos) return false;
  at = text.find("<" + tag + " ", at);
  const std::size_t close = text.find("</" + tag + ">", at);
  if (at == std::string::npos || close == std::string::npos) return false;
  text.erase(at, close + tag.size() + 3 - at);
  return true;
}

}  // namespace xml_text_edits
