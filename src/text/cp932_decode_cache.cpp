#include "text/cp932_decode_cache.h"

#include <atomic>
#include <cstdint>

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
    std::uint32_t entry = g_utf8[key].load(std::memory_order_relaxed);
    if (entry == 0) {
      const std::string form = SjisToUtf8(sjis.substr(i, width));
      if (form.empty() || form.size() > 3) {
        // Never so for a character of the code page (the converter's U+FFFD and the trail
        // byte for a pair it does not define): not remembered.
        const std::size_t used = static_cast<std::size_t>(at - out.data());
        out.resize(used);
        out += form;
        out.resize(out.size() + 3 * (n - i - width));
        at = out.data() + used + form.size();
        i += width;
        continue;
      }
      entry = static_cast<std::uint32_t>(form.size()) << 24;
      for (std::size_t k = 0; k < form.size(); ++k)
        entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(form[k])) << (8 * k);
      g_utf8[key].store(entry, std::memory_order_relaxed);
    }
    const std::size_t length = entry >> 24;
    for (std::size_t k = 0; k < length; ++k)
      *at++ = static_cast<char>((entry >> (8 * k)) & 0xFF);
    i += width;
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace mv
