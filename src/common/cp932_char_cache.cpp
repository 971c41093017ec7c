#include "common/cp932_char_cache.h"

#include <atomic>
#include <cstdint>

#include "common/sjis_codec.h"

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

void AppendCp932Char(std::string_view utf8, std::string& out) {
  if (utf8.size() > 3) {  // beyond the Basic Multilingual Plane: rare, asked every time
    AppendCp932Run(utf8, out);
    return;
  }
  std::atomic<std::uint32_t>& slot = g_forms[CodePoint(utf8)];
  std::uint32_t entry = slot.load(std::memory_order_relaxed);
  if (entry == 0) {
    std::string form;
    AppendCp932Run(utf8, form);
    if (form.empty() || form.size() > 2) {  // not a form the table holds: pass it on as it is
      out += form;
      return;
    }
    entry = Entry(form);
    slot.store(entry, std::memory_order_relaxed);
  }
  out.push_back(static_cast<char>(entry & 0xFF));
  if ((entry >> 24) == 2)
    out.push_back(static_cast<char>((entry >> 8) & 0xFF));
}

}  // namespace mv
