// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Figures.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <utility>

namespace bench_support {

// Turns measured values into summaries, verdicts and text for the harnesses, and reads numbers
// from their flags. A Figures object judges each value against its Target as it is added, keeps
// the finished line for print and remembers a miss for good. Table instead holds its rows until
// print, because a column's width is known only once all its cells are.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that does not fit, so for "10x" it succeeds with end at
  // the x; comparing end with the end of the text is what refuses it.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<long> WholeNumber(std::string_view text, long least, long most) {
  const char* const last = text.data() + text.size();
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  if (value < least || value > most) return std::nullopt;
  return value;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool Target::met(double value) const {
  // Comparisons with NaN are false, so a NaN value fails both bounds and passes only where there
  // is none.
  switch (bound_) {
    case Bound::AtMost: return value <= limit_;
    case Bound::AtLeast: return value >= limit_;
    case Bound::None: break;
  }
  return true;
}

std::string Target::text() const {
  char text[64];
  switch (bound_) {
    case Bound::AtMost: std::snprintf(text, sizeof text, "<= %g", limit_); return text;
    case Bound::AtLeast: std::snprintf(text, sizeof text, ">= %g", limit_); return text;
    case Bound::None: break;
  }
  return "";
}

Table::Table(std::vector<std::string> headings) { rows_.push_back(std::move(headings)); }

void Table::row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

void Table::print(std::ostream& out) const {
  std::vector<std::size_t> widths;
  for (const auto& cells : rows_) {
    // Rows may differ in length: the widths only grow, and a new column starts at 0.
    widths.resize(std::max(widths.size(), cells.size()));
    for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
  }
  for (const auto& cells : rows_) {
    std::string line;
    // The 2 is the gap between columns: in a column 13 wide, a cell of 7 characters gets 13 - 7 +
    // 2 = 8 spaces.
    for (std::size_t i = 0; i < cells.size(); ++i) line += cells[i] + std::string(widths[i] - cells[i].size() + 2, ' ');
    // Drops the padding after the last text; for a blank line find_last_not_of gives npos, and
    // npos + 1 is 0, so the whole line goes.
    out << line.erase(line.find_last_not_of(' ') + 1) << '\n';
  }
}

std::string Figures::add(const std::string& name, double value, const std::string& unit, Target target) {
  const bool met = target.met(value);
  missed_ = missed_ || !met;
  // any() is asked first because met() is also true without a bound, which would otherwise read as
  // "ok".
  std::string status = !target.any() ? "-" : met ? "ok" : "MISSED";
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  lines_.push_back("figure\t" + name + '\t' + text + '\t' + unit + '\t' + target.text() + '\t' + status);
  return status;
}

void Figures::print(std::ostream& out) const {
  for (const std::string& line : lines_) out << line << '\n';
}

}  // namespace bench_support
