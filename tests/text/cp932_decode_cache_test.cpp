// Decoding a Shift-JIS value read back from an office file: text of the code page decodes as
// the platform's converter decodes it, whatever mix of ASCII runs and characters it holds; any
// byte or pair that is no character of the code page refuses the whole value.
#include <gtest/gtest.h>

#include <string>

#include "text/cp932_decode_cache.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

TEST(Cp932TextDecode, CharactersOfTheCodePageDecodeAsTheConverterDoes) {
  const std::string texts[] = {
      "",
      "03-1234-5678",                                    // shorter than a word of eight
      "http://127.0.0.1:8081/search/velkan/agent/1301",  // ASCII runs of eight and a tail
      "\x82\xA0\x82\xA2",                                // あい
      "\xB1\xB2\xDD",                                    // half-width katakana
      "abcdefgh\x93\x8C\x8B\x9E\x93\x73"
      "abcdefghijk\xB1",     // runs between characters
      "\xED\x40\xFA\x5C",    // the two codes of one character: both decode to it
      "\x87\x40\x81\x7C",    // ① and －
      "a\"b\r\nc\x81\x5C,",  // quotes, line breaks and commas as a value holds them
  };
  for (const std::string& sjis : texts) {
    SCOPED_TRACE(sjis);
    std::string out = "kept";
    ASSERT_TRUE(AppendUtf8OfCp932Text(sjis, out));
    EXPECT_EQ(out, "kept" + SjisToUtf8(sjis));
  }
}

TEST(Cp932TextDecode, BytesThatAreNoCharacterRefuseTheValue) {
  const std::string texts[] = {
      "\x80",          // starts no character
      "\xA0",          //
      "\xFD\xFE\xFF",  //
      "abcdefgh\x82",  // a lead byte ending the value, after a run of eight
      "\x82\x7F",      // a trail byte out of range
      "\x82\x3F",      //
      "\x82\xFD",      //
      "\x85\x40",      // a pair the code page does not define
      "abcdefghi\xFF"
      "abc",  // a bad byte after an ASCII run
  };
  for (const std::string& sjis : texts) {
    SCOPED_TRACE(sjis);
    std::string out = "kept";
    EXPECT_FALSE(AppendUtf8OfCp932Text(sjis, out));
    EXPECT_EQ(out, "kept");
  }
}

}  // namespace
}  // namespace mv
