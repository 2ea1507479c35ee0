// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "terminal/SerialError.h"

namespace terminal {

// Runs the steps of an operation with errors absorbed: a step that fails is
// skipped, later steps still run, and the last failure stays pending until the
// operation tests and clears it. One object per operation, so every operation
// starts with nothing pending.
class AbsorbedErrors {
 public:
  template <typename Step>
  void run(Step&& step) {
    try {
      step();
    } catch (const terminal::SerialError& error) {
      pending_ = error;
    }
  }

  bool pending() const { return pending_.has_value(); }
  int number() const { return pending_ ? pending_->number() : 0; }
  std::string description() const { return pending_ ? pending_->description() : std::string(); }
  void clear() { pending_.reset(); }

 private:
  std::optional<terminal::SerialError> pending_;
};

}  // namespace terminal
