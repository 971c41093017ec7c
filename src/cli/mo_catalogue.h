// A reader of a compiled message catalogue (the .mo form msgfmt writes), for the platform whose
// runtime has no gettext: the Japanese catalogue is built into the program there.
#pragma once

#include <cstddef>
#include <string_view>

namespace mv::cli {

class MoCatalogue {
 public:
  // `data` must outlive the reader. A block that is not a catalogue (bad magic, tables outside
  // the block) gives an empty one.
  MoCatalogue(const unsigned char* data, std::size_t size);

  bool Empty() const { return count_ == 0; }
  // The translation of `original`, or nullptr when the catalogue has none (or it is empty).
  const char* Find(std::string_view original) const;

 private:
  // The string at entry `index` of the table at `table`; false when it lies outside the block.
  bool Entry(std::size_t table, std::size_t index, std::string_view& text) const;
  unsigned Word(std::size_t offset) const;

  const unsigned char* data_;
  std::size_t size_;
  bool swapped_ = false;  // written on a machine of the other byte order
  std::size_t count_ = 0;
  std::size_t originals_ = 0;
  std::size_t translations_ = 0;
};

}  // namespace mv::cli
