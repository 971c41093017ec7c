// The Japanese catalogue built into the Windows program (its runtime has no gettext) is whole
// and readable there.
#include <gtest/gtest.h>

#include <cstddef>

#include "cli/mo_catalogue.h"

extern const unsigned char kJapaneseCatalogue[];
extern const std::size_t kJapaneseCatalogueSize;

namespace mv::cli {
namespace {

TEST(BuiltInCatalogue, HoldsTheJapaneseMessages) {
  const MoCatalogue catalogue(kJapaneseCatalogue, kJapaneseCatalogueSize);
  ASSERT_FALSE(catalogue.Empty());
  EXPECT_STREQ(catalogue.Find("offices written: {1}"), "書き出した事業所：{1}件");
  EXPECT_STREQ(catalogue.Find("Done."), "終了");
}

}  // namespace
}  // namespace mv::cli
