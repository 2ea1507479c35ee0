#include <algorithm>
#include <array>
#include <cstring>

#include "notation/notation.h"
#include "notation/tokens.h"
#include "notation/words.h"

namespace notation {
namespace {

using detail::Byte;

// Where a decoder is: the next character to read and the next byte to
// write. Output never runs ahead of input in either notation, so a buffer
// the size of the text holds every result.
struct Cursor {
  const char* in;
  char* out;
};

unsigned Digit(char c) { return detail::kDigitValues[Byte(c)]; }

std::size_t Distance(const char* from, const char* to) { return static_cast<std::size_t>(to - from); }

// The byte of each two-character escape, by its letter; read off the token
// table so that decoding is the inverse of rendering by construction.
struct NamedEscape {
  char byte;
  bool known;
};

constexpr std::array<NamedEscape, 256> MakeNamedEscapes() {
  std::array<NamedEscape, 256> named{};
  for (unsigned b = 0; b < 256; ++b) {
    const detail::Token& token = detail::kEscapeTokens[b];
    if (token.size == 2) named[Byte(token.text[1])] = {static_cast<char>(b), true};
  }
  return named;
}

constexpr std::array<NamedEscape, 256> kNamedEscapes = MakeNamedEscapes();

// The escape at `c.in`, a backslash followed by at least three readable
// characters. An unknown escape writes a byte but does not keep it.
inline Cursor TakeEscape(Cursor c) {
  const char letter = c.in[1];
  if (letter == 'x') {
    *c.out = static_cast<char>(Digit(c.in[2]) * 16 + Digit(c.in[3]));
    return {c.in + 4, c.out + 1};
  }
  const NamedEscape& named = kNamedEscapes[Byte(letter)];
  *c.out = named.byte;
  return {c.in + 2, c.out + named.known};
}

// All eight characters at `c.in` are copied and the cursor moves up to the
// first backslash among them, then over the escape it starts.
constexpr std::ptrdiff_t kRunLookahead = 2 * sizeof(detail::Word);

inline Cursor TakeRun(Cursor c) {
  const detail::Word w = detail::Load(c.in);
  detail::Store(c.out, w);
  const unsigned plain = detail::FirstEqual(w, '\\');
  c = {c.in + plain, c.out + plain};
  return plain < sizeof w ? TakeEscape(c) : c;
}

// The last few characters, copied with zeros after them: a zero counts as
// the digit 0 after \x and is no escape letter, just as a missing
// character, so TakeEscape needs no bounds of its own.
char* TakeTail(std::string_view tail, char* out) {
  char padded[kRunLookahead + 4] = {};
  std::copy(tail.begin(), tail.end(), padded);
  Cursor c{padded, out};
  while (c.in < padded + tail.size()) {
    if (*c.in == '\\') {
      c = TakeEscape(c);
    } else {
      *c.out = *c.in;
      c = {c.in + 1, c.out + 1};
    }
  }
  return c.out;
}

// Decodes from `c` to `end`, which must be a token boundary; returns the
// end of the bytes written.
char* TakeEscapedText(Cursor c, const char* end) {
  while (end - c.in >= kRunLookahead) c = TakeRun(c);
  return TakeTail({c.in, Distance(c.in, end)}, c.out);
}

// A position near the middle of a long `text` where a token starts, or 0.
// Three characters before it that are no backslash prove it: no escape is
// longer than four characters, so none can reach across it.
std::size_t MiddleTokenStart(std::string_view text) {
  constexpr std::size_t kShortest = 1024;  // below this, splitting gains less than it costs
  constexpr std::size_t kSearch = 64;
  static_assert(kShortest / 2 + kSearch < kShortest);
  if (text.size() < kShortest) return 0;
  for (std::size_t s = text.size() / 2; s < text.size() / 2 + kSearch; ++s) {
    if (text[s - 1] != '\\' && text[s - 2] != '\\' && text[s - 3] != '\\') return s;
  }
  return 0;
}

// Each step waits on the previous one to learn where the next token
// begins. Decoding the two halves of a long text in one loop gives the
// processor two such chains to overlap; the second half's bytes are moved
// down behind the first's at the end.
char* TakeHalves(std::string_view text, std::size_t middle, char* out) {
  const char* const split = text.data() + middle;
  const char* const end = text.data() + text.size();
  char* const second_out = out + middle;
  Cursor first{text.data(), out};
  Cursor second{split, second_out};
  while (split - first.in >= kRunLookahead && end - second.in >= kRunLookahead) {
    first = TakeRun(first);
    second = TakeRun(second);
  }
  char* const first_end = TakeEscapedText(first, split);
  const std::size_t second_size = Distance(second_out, TakeEscapedText(second, end));
  std::memmove(first_end, second_out, second_size);
  return first_end + second_size;
}

// One token at `c.in` and the spaces before it; spaces with no token after
// them add nothing. Once past 255 the token gives 00 whatever follows, so
// accumulating stops there and no token can overflow.
Cursor TakeToken(Cursor c, const char* end) {
  while (c.in < end && *c.in == ' ') ++c.in;
  if (c.in == end) return c;
  unsigned value = 0;
  for (; c.in < end && *c.in != ' '; ++c.in) {
    if (value <= 255) value = value * 16 + Digit(*c.in);
  }
  *c.out = static_cast<char>(value > 255 ? 0 : value);
  return {c.in, c.out + 1};
}

// A space, two digits and the next token's space: the shape of every
// rendered token but the last, so the common case skips the general loop.
bool IsRenderedToken(const char* in) { return in[0] == ' ' && in[1] != ' ' && in[2] != ' ' && in[3] == ' '; }

Cursor TakeRenderedToken(Cursor c) {
  *c.out = static_cast<char>(Digit(c.in[1]) * 16 + Digit(c.in[2]));
  return {c.in + 3, c.out + 1};
}

}  // namespace

std::string DecodeEscaped(std::string_view text) {
  std::string bytes(text.size(), '\0');
  const std::size_t middle = MiddleTokenStart(text);
  char* const end = middle != 0 ? TakeHalves(text, middle, bytes.data())
                                : TakeEscapedText({text.data(), bytes.data()}, text.data() + text.size());
  bytes.resize(Distance(bytes.data(), end));
  return bytes;
}

std::string DecodeHex(std::string_view text) {
  std::string bytes(text.size() / 2 + 1, '\0');
  const char* const end = text.data() + text.size();
  Cursor c{text.data(), bytes.data()};
  while (end - c.in >= 4) c = IsRenderedToken(c.in) ? TakeRenderedToken(c) : TakeToken(c, end);
  while (c.in < end) c = TakeToken(c, end);
  bytes.resize(Distance(bytes.data(), c.out));
  return bytes;
}

}  // namespace notation
