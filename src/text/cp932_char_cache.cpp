#include "text/cp932_char_cache.h"

#include <atomic>
#include <cstdint>

#include "text/sjis_codec.h"

namespace mv {

namespace {

// One entry per code point below U+10000: 0 until the character has been converted, then its
// CP932 bytes with their count in the top byte (1 or 2). Threads that meet a new character at the
// same time each ask the converter and store the same entry.
std::atomic<std::uint32_t> g_forms[0x10000];

std::uint32_t Entry(const std::string& form) {
  std::uint32_t entry = static_cast<std::uint32_t>(form.size()) << 24;
  for (std::size_t k = 0; k < form.size(); ++k)
    entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(form[k])) << (8 * k);
  return entry;
}

char32_t CodePoint(std::string_view utf8) {
  const auto b = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(utf8[k]));
  };
  if (utf8.size() == 2)
    return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

}  // namespace

char* PutCp932Char(std::string_view utf8, char* out) {
  std::uint32_t entry = 0;
  std::atomic<std::uint32_t>* slot = nullptr;
  if (utf8.size() <= 3) {
    slot = &g_forms[CodePoint(utf8)];
    entry = slot->load(std::memory_order_relaxed);
  }
  if (entry == 0) {
    // Beyond the Basic Multilingual Plane (rare: asked every time) or not met before.
    std::string form;
    AppendCp932Run(utf8, form);
    if (form.empty() || form.size() > 2)
      form.assign(1, '?');  // never so for a code page of one- and two-byte characters
    entry = Entry(form);
    if (slot)
      slot->store(entry, std::memory_order_relaxed);
  }
  *out++ = static_cast<char>(entry & 0xFF);
  if ((entry >> 24) == 2)
    *out++ = static_cast<char>((entry >> 8) & 0xFF);
  return out;
}

}  // namespace mv
