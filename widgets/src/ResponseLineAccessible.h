// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace window {

// Makes the response line readable by screen readers: a QAccessibleInterface
// with the text interface, registered as a factory. The text is rendered on
// demand in the pieces a client asks for, never whole unless it is short.
// Safe to call more than once.
void InstallResponseLineAccessibility();

}  // namespace window
