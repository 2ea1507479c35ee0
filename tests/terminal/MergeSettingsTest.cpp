// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/MergeSettings.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

struct MergeCase {
  const char* current;
  const char* partial;
  const char* merged;
};

TEST(MergeSettingsTest, MergesFieldByFieldAsText) {
  const MergeCase cases[] = {
      // One field from a menu item.
      {"9600,N,8,1", ",E,,", "9600,E,8,1"},
      {"9600,N,8,1", ",,,1.5", "9600,N,8,1.5"},
      {"9600,N,8,1", "19200,,,", "19200,N,8,1"},
      {"9600,N,8,1", ",,7,", "9600,N,7,1"},
      {"9600,N,8,1", "9600,,,", "9600,N,8,1"},
      {"9600,N,8,1", "300,O,7,2", "300,O,7,2"},
      // Fields kept from the current text stay as they were reported.
      {"9600, n ,8,1", "19200,,,", "19200, n ,8,1"},
      {" 9600 ,e,8, 2", ",,7,", " 9600 ,e,7, 2"},
      // A current text with fewer than four fields: empty fields past its end.
      {"9600,N", ",,8,", "9600,N,8,"},
      {"9600", ",E,,", "9600,E,,"},
      {"", ",E,,", ",E,,"},
      // A current text with more than four: the extra ones are left out.
      {"9600,N,8,1,X", ",,,2", "9600,N,8,2"},
      // A partial text with fewer than four fields takes the rest from the current.
      {"9600,N,8,1", "19200", "19200,N,8,1"},
      {"9600,N,8,1", ",E", "9600,E,8,1"},
      {"9600,N,8,1", "", "9600,N,8,1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MergeSettings(c.current, c.partial), c.merged)
        << "current \"" << c.current << "\", partial \"" << c.partial << "\"";
  }
}

}  // namespace
}  // namespace terminal
