/*
 * Reads plain CSV figure files into grid tables or name/value lists and looks figures up in them,
 * throwing std::runtime_error with the file path whenever something is missing or malformed.
 * read_lines drops blank lines and carriage returns, split_csv trims the spaces around each cell,
 * and parse_number accepts a cell only when the whole cell is one C-locale number. A table's first
 * line is its header, and each data row contributes one row node plus its values. A list skips its
 * first line and keeps each value as text until Get parses it.
 */
#include "tools/sample_figures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> split_csv(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ',')) {
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\r')) cell.pop_back();
    size_t start = 0;
    while (start < cell.size() && cell[start] == ' ') ++start;
    cells.push_back(cell.substr(start));
  }
  // getline yields no cell after a final comma, so "a,b," would give two cells; this keeps the
  // count at one more than the commas.
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

// Whole-cell number in the C locale ('.' decimals); false when the cell is
// empty or has anything after the number.
bool parse_number(const std::string& text, double* value) {
  if (text.empty()) return false;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0.0;
  in >> v;
  if (in.fail()) return false;
  in >> std::ws;
  // Trailing whitespace is allowed, but "1.5x" fails here; "1e3" passes.
  if (!in.eof()) return false;
  *value = v;
  return true;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read figure file " + path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are dropped, so the row numbers in later messages count only non-blank lines.
    if (line.empty()) continue;
    lines.push_back(line);
  }
  return lines;
}

std::string number_text(double v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

}  // namespace

std::vector<double> FIGURE_TABLE::ColumnNodes() const {
  std::vector<double> nodes;
  for (const std::string& name : col_names) {
    double v = 0.0;
    if (!parse_number(name, &v)) {
      throw std::runtime_error(path + ": column heading '" + name + "' is not a number");
    }
    nodes.push_back(v);
  }
  return nodes;
}

int FIGURE_TABLE::RowIndex(double row) const {
  for (size_t r = 0; r < rows.size(); ++r) {
    // Exact comparison, so the row argument must equal the node as parsed from the file.
    if (rows[r] == row) return static_cast<int>(r);
  }
  throw std::runtime_error(path + ": no row " + number_text(row));
}

int FIGURE_TABLE::ColumnIndex(const std::string& name) const {
  for (size_t c = 0; c < col_names.size(); ++c) {
    if (col_names[c] == name) return static_cast<int>(c);
  }
  throw std::runtime_error(path + ": no column " + name);
}

int FIGURE_TABLE::ColumnIndex(double col) const {
  // Every heading is converted on each call, so one non-numeric heading makes any numeric lookup
  // throw.
  const std::vector<double> nodes = ColumnNodes();
  for (size_t c = 0; c < nodes.size(); ++c) {
    if (nodes[c] == col) return static_cast<int>(c);
  }
  throw std::runtime_error(path + ": no column " + number_text(col));
}

double FIGURE_TABLE::At(double row, double col) const {
  return values[RowIndex(row)][ColumnIndex(col)];
}

std::vector<double> FIGURE_TABLE::Column(const std::string& name) const {
  const int c = ColumnIndex(name);
  std::vector<double> column;
  for (const std::vector<double>& row : values) column.push_back(row[c]);
  return column;
}

double FIGURE_LIST::Get(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) throw std::runtime_error(path + ": no figure " + name);
  double v = 0.0;
  if (!parse_number(it->second, &v)) {
    throw std::runtime_error(path + ": figure " + name + " is not a number");
  }
  return v;
}

FIGURE_TABLE read_figure_table(const std::string& path) {
  const std::vector<std::string> lines = read_lines(path);
  // A header plus at least one data row is required.
  if (lines.size() < 2) throw std::runtime_error(path + ": no data rows");
  FIGURE_TABLE table;
  table.path = path;
  std::vector<std::string> header = split_csv(lines[0]);
  // A non-empty line always splits into at least one cell, so front() has an element.
  table.corner = header.front();
  table.col_names.assign(header.begin() + 1, header.end());
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = split_csv(lines[i]);
    // This check keeps every values[r] exactly as long as col_names.
    if (cells.size() != header.size()) {
      throw std::runtime_error(path + ": row " + std::to_string(i) + " has " +
                               std::to_string(cells.size()) + " cells, expected " +
                               std::to_string(header.size()));
    }
    std::vector<double> numbers(cells.size());
    for (size_t c = 0; c < cells.size(); ++c) {
      if (!parse_number(cells[c], &numbers[c])) {
        throw std::runtime_error(path + ": row " + std::to_string(i) + " cell '" + cells[c] +
                                 "' is not a number");
      }
    }
    table.rows.push_back(numbers.front());
    table.values.emplace_back(numbers.begin() + 1, numbers.end());
  }
  return table;
}

FIGURE_LIST read_figure_list(const std::string& path) {
  const std::vector<std::string> lines = read_lines(path);
  FIGURE_LIST list;
  list.path = path;
  // Starting at 1 skips the header line; an empty file gives an empty list without throwing.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = split_csv(lines[i]);
    if (cells.size() < 2) throw std::runtime_error(path + ": malformed line " + lines[i]);
    // Cells after the second (unit, note) are ignored, and a repeated name keeps its last value.
    list.values[cells[0]] = cells[1];
  }
  return list;
}
