#include "cli/mo_catalogue.h"

namespace mv::cli {

namespace {

constexpr unsigned kMagic = 0x950412de;

}  // namespace

unsigned MoCatalogue::Word(std::size_t offset) const {
  const unsigned char* p = data_ + offset;
  if (swapped_) {
    return (unsigned{p[0]} << 24) | (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8) | p[3];
  }
  return (unsigned{p[3]} << 24) | (unsigned{p[2]} << 16) | (unsigned{p[1]} << 8) | p[0];
}

MoCatalogue::MoCatalogue(const unsigned char* data, std::size_t size) : data_(data), size_(size) {
  if (size < 20)
    return;
  if (Word(0) != kMagic) {
    swapped_ = true;
    if (Word(0) != kMagic)
      return;
  }
  const std::size_t count = Word(8);
  const std::size_t originals = Word(12);
  const std::size_t translations = Word(16);
  // Each table holds `count` pairs of (length, offset) words.
  const auto fits = [&](std::size_t table) { return table <= size && count <= (size - table) / 8; };
  if (!fits(originals) || !fits(translations))
    return;
  count_ = count;
  originals_ = originals;
  translations_ = translations;
}

bool MoCatalogue::Entry(std::size_t table, std::size_t index, std::string_view& text) const {
  const std::size_t length = Word(table + index * 8);
  const std::size_t offset = Word(table + index * 8 + 4);
  // The string and the NUL that msgfmt writes after it lie inside the block.
  if (offset >= size_ || length >= size_ - offset || data_[offset + length] != 0)
    return false;
  text = std::string_view(reinterpret_cast<const char*>(data_ + offset), length);
  return true;
}

const char* MoCatalogue::Find(std::string_view original) const {
  if (original.empty())
    return nullptr;  // the catalogue's header, not a message
  // msgfmt sorts the originals by their bytes: a binary search finds one.
  std::size_t low = 0, high = count_;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    std::string_view key;
    if (!Entry(originals_, mid, key))
      return nullptr;
    const int order = key.compare(original);
    if (order == 0) {
      std::string_view translation;
      if (!Entry(translations_, mid, translation) || translation.empty())
        return nullptr;
      return translation.data();
    }
    if (order < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return nullptr;
}

}  // namespace mv::cli
