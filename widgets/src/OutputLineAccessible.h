// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace window {

// Makes assistive technology see every OutputLine as an editable text whose
// name comes from the label it is the buddy of ("Output:"), with its text,
// caret, selection and the editing calls. Safe to call more than once.
void InstallOutputLineAccessible();

}  // namespace window
