#pragma once

#include <random>
#include <string>
#include <string_view>

namespace notation_test {

// Every byte value once, in order.
inline std::string AllBytes() {
  std::string bytes(256, '\0');
  for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
  return bytes;
}

// A string of `length` characters drawn from `alphabet`.
inline std::string RandomString(std::mt19937& random, std::string_view alphabet, std::size_t length) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s(length, '\0');
  for (char& c : s) c = alphabet[pick(random)];
  return s;
}

}  // namespace notation_test
