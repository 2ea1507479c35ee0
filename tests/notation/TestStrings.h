// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace notation_test {

// Every byte value once, in order.
inline std::string AllBytes() {
  std::string bytes(256, '\0');
  for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
  return bytes;
}

// A string of `length` characters drawn from `alphabet`.
template <typename Alphabet>
auto RandomString(std::mt19937& random, const Alphabet& alphabet, std::size_t length) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::basic_string<typename Alphabet::value_type> s(length, {});
  for (auto& c : s) c = alphabet[pick(random)];
  return s;
}

// A rendering or any 8-bit text as the window would hand it to a decoder:
// one character per char, by its Latin-1 code.
inline std::u32string Typed(std::string_view text) {
  std::u32string typed(text.size(), U'\0');
  for (std::size_t i = 0; i < text.size(); ++i) typed[i] = static_cast<unsigned char>(text[i]);
  return typed;
}

// Random strings over `alphabet`, the same on every run.
template <typename Alphabet>
auto RandomStrings(const Alphabet& alphabet, std::size_t maxLength) {
  std::mt19937 random(20240917);
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::vector<std::basic_string<typename Alphabet::value_type>> strings(500);
  for (auto& s : strings) s = RandomString(random, alphabet, length(random));
  return strings;
}

// The characters that steer the decoders, plus a few that are just bytes
// and one beyond Latin-1.
inline constexpr std::u32string_view kNotationAlphabet = U"\\xXnbq 04fFG\xe9\u20AC";

// Every text of up to four characters over kNotationAlphabet.
inline std::vector<std::u32string> AllShortNotationTexts() {
  std::vector<std::u32string> texts{U""};
  for (std::size_t from = 0; from < texts.size(); ++from) {
    if (texts[from].size() == 4) break;
    for (const char32_t c : kNotationAlphabet) texts.push_back(texts[from] + c);
  }
  return texts;
}

}  // namespace notation_test
