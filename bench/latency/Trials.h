// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "latency/DamageWatch.h"
#include "latency/Targets.h"

namespace latency {

// Milliseconds from the harness's write or key to the pixels, one per trial;
// a trial whose pixels never came counts as kNever.
using Trials = std::vector<double>;
inline constexpr double kNever = 1e9;

// A short reply after a second of quiet: write to the first drawing of it.
Trials ReplyAfterQuiet(DamageWatch& x, Target& target, int trials);
// A 2,000-byte reply in `pieces` pieces 10 ms apart, after a quiet spell
// longer than any frame: its last write to the last drawing that follows.
// With 12, 13, 16 and 20 pieces the reply ends 110, 120, 150 and 190 ms in.
Trials EndOfBurst(DamageWatch& x, Target& target, int pieces, int trials);
// A key typed 0 to 18 ms after the caret's last blink (or after a pause
// where nothing blinks), to the first drawing where keys show.
Trials TypedKey(DamageWatch& x, Target& target, int trials);

}  // namespace latency
