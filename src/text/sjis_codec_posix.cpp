// Code page 932 conversion through glibc's iconv tables.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "text/sjis_codec.h"

namespace mv {

namespace {

// One iconv descriptor per thread and direction: opening a converter is far more expensive than
// converting one page line.
class ThreadConverter {
 public:
  // iconv_open signals failure with (iconv_t)-1. Because the constructor throws, the thread_local
  // is left uninitialized, and the next call in that thread tries to open it again.
  ThreadConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
    }
  }
  ~ThreadConverter() { iconv_close(cd_); }
  // Copying is deleted so that each descriptor is closed exactly once.
  ThreadConverter(const ThreadConverter&) = delete;
  ThreadConverter& operator=(const ThreadConverter&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

iconv_t Utf8ToCp932Converter() {
  // An iconv descriptor carries conversion state, so each thread opens its own on first use. It is
  // closed when the thread ends.
  thread_local ThreadConverter conv("CP932", "UTF-8");
  return conv.get();
}

iconv_t Cp932ToUtf8Converter() {
  thread_local ThreadConverter conv("UTF-8", "CP932");
  return conv.get();
}

}  // namespace

void AppendCp932Run(std::string_view run, std::string& out) {
  iconv_t cd = Utf8ToCp932Converter();
  // This resets any state left by the thread's previous conversion.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const std::size_t start = out.size();
  // Eight spare bytes are added to the input's size; E2BIG below grows the buffer when that is not
  // enough.
  out.resize(start + run.size() + 8);
  char* in = const_cast<char*>(run.data());
  std::size_t inLeft = run.size();
  char* dst = out.data() + start;
  std::size_t outLeft = out.size() - start;
  auto grow = [&] {
    const std::size_t used = static_cast<std::size_t>(dst - out.data());
    out.resize(out.size() * 2);
    dst = out.data() + used;
    outLeft = out.size() - used;
  };
  while (inLeft > 0) {
    const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    // A result other than -1 means all input was consumed.
    if (rc != static_cast<std::size_t>(-1))
      break;
    if (errno == E2BIG) {
      grow();
    } else {
      // A valid character without a CP932 form: write the default character and skip it.
      const std::size_t n = Utf8SequenceLength(std::string_view(in, inLeft), 0);
      if (outLeft < 1)
        grow();
      *dst++ = '?';
      --outLeft;
      in += n ? n : 1;
      inLeft -= n ? n : 1;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  // The string is cut back to the bytes actually written.
  out.resize(static_cast<std::size_t>(dst - out.data()));
}

std::string Cp932ToUtf8(std::string_view sjis) {
  iconv_t cd = Cp932ToUtf8Converter();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // A single-byte half-width katakana becomes three UTF-8 bytes, so three bytes per input byte is
  // the starting room.
  std::string out(sjis.size() * 3 + 8, '\0');
  char* in = const_cast<char*>(sjis.data());
  std::size_t inLeft = sjis.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    if (rc != static_cast<std::size_t>(-1))
      break;
    if (errno == E2BIG) {
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // Invalid or incomplete input: U+FFFD for one byte, then go on.
    static const char kReplacement[] = "\xEF\xBF\xBD";
    // U+FFFD takes three bytes, so room is made before it is written.
    if (outLeft < 3) {
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
    }
    std::memcpy(dst, kReplacement, 3);
    dst += 3;
    outLeft -= 3;
    // Only the bad byte is skipped. The byte after it is tried as the start of the next character,
    // so 0x81 0x20 gives U+FFFD and then a space.
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return out;
}

}  // namespace mv
