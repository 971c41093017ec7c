#include "text/cp932_decode_cache.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "text/sjis_text.h"

namespace mv {

namespace {

// One entry per single byte (0x80-0xFF) and per lead-trail pair: 0 until the character has been
// converted, then its UTF-8 bytes (1 to 3: CP932 lies in the Basic Multilingual Plane) with their
// count in the top byte. Threads that meet a new character at the same time each ask the
// converter and store the same entry.
std::atomic<std::uint32_t> g_utf8[0x10000];

bool IsLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Asks the converter for character `key` (a byte, or lead << 8 | trail) whose bytes are
// `character`, and remembers its entry; 0 when the converter gives no form of one to three
// bytes (its U+FFFD and the trail byte, for a pair it does not define).
std::uint32_t ConvertEntry(std::uint32_t key, std::string_view character) {
  const std::string form = SjisToUtf8(character);
  if (form.empty() || form.size() > 3)
    return 0;
  std::uint32_t entry = static_cast<std::uint32_t>(form.size()) << 24;
  for (std::size_t k = 0; k < form.size(); ++k)
    entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(form[k])) << (8 * k);
  g_utf8[key].store(entry, std::memory_order_relaxed);
  return entry;
}

// The remembered entry of a character, converted the first time it is met.
inline std::uint32_t EntryOf(std::uint32_t key, std::string_view character) {
  const std::uint32_t entry = g_utf8[key].load(std::memory_order_relaxed);
  return entry != 0 ? entry : ConvertEntry(key, character);
}

// The entry of U+FFFD, which no character of the code page has.
constexpr std::uint32_t kReplacementEntry = 3u << 24 | 0xBDu << 16 | 0xBFu << 8 | 0xEFu;

// Writes the entry's UTF-8 bytes at `at` (three bytes are written whatever its length: room
// for three bytes per character is always made) and returns the end of them.
inline char* AppendEntry(std::uint32_t entry, char* at) {
  at[0] = static_cast<char>(entry & 0xFF);
  at[1] = static_cast<char>((entry >> 8) & 0xFF);
  at[2] = static_cast<char>((entry >> 16) & 0xFF);
  return at + (entry >> 24);
}

// The number of ASCII bytes from `i` on, taken eight at a time while they last.
inline std::size_t AsciiRun(std::string_view text, std::size_t i) {
  const std::size_t start = i;
  while (i + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull)
      break;
    i += 8;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
    ++i;
  return i - start;
}

// Walks `sjis` character by character as AppendUtf8OfCp932Text takes it, writing the UTF-8
// form at `*at` and moving it past that, unless `at` is null (a check alone). False when a
// byte or pair is no character of the code page.
bool ScanCp932Text(std::string_view sjis, char** at) {
  const std::size_t n = sjis.size();
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      const std::size_t ascii = AsciiRun(sjis, i);
      if (at) {
        std::memcpy(*at, sjis.data() + i, ascii);
        *at += ascii;
      }
      i += ascii;
      continue;
    }
    std::size_t width = 1;
    std::uint32_t key = b;
    if (b < 0xA1 || b > 0xDF) {  // not half-width katakana: a lead byte and its trail
      if (!IsLead(b) || i + 1 >= n)
        return false;
      const auto t = static_cast<unsigned char>(sjis[i + 1]);
      if (t < 0x40 || t == 0x7F || t > 0xFC)
        return false;
      width = 2;
      key = (key << 8) | t;
    }
    const std::uint32_t entry = EntryOf(key, sjis.substr(i, width));
    if (entry == 0 || entry == kReplacementEntry)
      return false;
    if (at)
      *at = AppendEntry(entry, *at);
    i += width;
  }
  return true;
}

}  // namespace

void AppendUtf8OfCp932(std::string_view sjis, std::string& out) {
  const std::size_t n = sjis.size();
  const std::size_t start = out.size();
  out.resize(start + 3 * n);  // at most three bytes for each byte of a character
  char* at = out.data() + start;
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      *at++ = static_cast<char>(b);
      ++i;
      continue;
    }
    const std::size_t width = IsLead(b) && i + 1 < n ? 2 : 1;
    const std::uint32_t key =
        width == 2 ? (static_cast<std::uint32_t>(b) << 8) | static_cast<unsigned char>(sjis[i + 1])
                   : b;
    const std::uint32_t entry = EntryOf(key, sjis.substr(i, width));
    if (entry == 0) {
      // Not remembered: the converter's own output stands.
      const std::size_t used = static_cast<std::size_t>(at - out.data());
      const std::string form = SjisToUtf8(sjis.substr(i, width));
      out.resize(used);
      out += form;
      out.resize(out.size() + 3 * (n - i - width));
      at = out.data() + used + form.size();
      i += width;
      continue;
    }
    at = AppendEntry(entry, at);
    i += width;
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

bool AppendUtf8OfCp932Text(std::string_view sjis, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * sjis.size());  // at most three bytes for each byte of a character
  char* at = out.data() + start;
  const bool text = ScanCp932Text(sjis, &at);
  out.resize(text ? static_cast<std::size_t>(at - out.data()) : start);
  return text;
}

bool IsCp932Text(std::string_view sjis) {
  return ScanCp932Text(sjis, nullptr);
}

}  // namespace mv
