// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace bench_support {

// The middle value, or the mean of the two middle ones; 0 for none.
double Median(std::vector<double> values);
// The largest value; 0 for none.
double Max(const std::vector<double>& values);

// The whole of `text` as a number, or nothing: flags are read with this, so
// that "10x" or "" is refused rather than read as 10 or 0.
std::optional<double> Number(std::string_view text);
// The whole of `text` as a whole number from `least` to `most`, or nothing
// ("10x", "2.5" and "" among them).
std::optional<long> WholeNumber(std::string_view text, long least, long most);

// The value with that many decimals.
std::string Fixed(double value, int decimals);

// The most or the least a figure may be, or no bound at all.
class Target {
 public:
  Target() = default;
  static Target AtMost(double limit) { return {Bound::AtMost, limit}; }
  static Target AtLeast(double limit) { return {Bound::AtLeast, limit}; }

  bool any() const { return bound_ != Bound::None; }
  // A value that is not a number never meets a bound.
  bool met(double value) const;
  // "<= 16", ">= 0.8", or "" without a bound.
  std::string text() const;

 private:
  enum class Bound { None, AtMost, AtLeast };
  Target(Bound bound, double limit) : bound_(bound), limit_(limit) {}
  Bound bound_ = Bound::None;
  double limit_ = 0;
};

// Columns of text, each as wide as its widest cell, for people to read.
class Table {
 public:
  explicit Table(std::vector<std::string> headings);
  void row(std::vector<std::string> cells);
  void print(std::ostream& out) const;

 private:
  std::vector<std::vector<std::string>> rows_;
};

// The figures a harness reports, for scripts to read: one line each,
// "figure<TAB>name<TAB>value<TAB>unit<TAB>target<TAB>status", the status
// "ok", "MISSED", or "-" for a figure without a target. A harness exits
// non-zero when missed() says so.
class Figures {
 public:
  // Returns the status written for it.
  std::string add(const std::string& name, double value, const std::string& unit, Target target = {});
  void print(std::ostream& out) const;
  bool missed() const { return missed_; }

 private:
  std::vector<std::string> lines_;
  bool missed_ = false;
};

}  // namespace bench_support
