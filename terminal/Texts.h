#pragma once

// Texts the terminal shows the user.
namespace terminal::texts {

inline constexpr const char* kAppTitle = "Quillan";  // title of boxes that name none
inline constexpr const char* kNoPortsTitle = "Tarvil";
inline constexpr const char* kNoPorts = "There are no available comm ports on this computer.";

}  // namespace terminal::texts
