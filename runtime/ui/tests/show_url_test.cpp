/*
 * Checks rt::ShowURL against UrlRecorder's private desktop: its handler receives the address
 * unchanged, shell characters included, and an empty or schemeless address is refused.
 */
#include <gtest/gtest.h>

#include "runtime/ui/ShowURL.h"
#include "support/UrlRecorder.h"

namespace {

TEST(ShowURL, HandsTheAddressToTheDefaultWebHandler) {
  UrlRecorder& recorder = UrlRecorder::instance();
  ASSERT_TRUE(rt::ShowURL("https://example.org/help?page=1"));
  EXPECT_EQ(recorder.opened(), "https://example.org/help?page=1");
}

TEST(ShowURL, TheAddressIsOneArgumentWhateverItHolds) {
  UrlRecorder& recorder = UrlRecorder::instance();
  const std::string url = "http://example.org/a'b;$(touch${IFS}x)`id`";
  ASSERT_TRUE(rt::ShowURL(url.c_str()));
  EXPECT_EQ(recorder.opened(), url);
}

TEST(ShowURL, AnEmptyOrSchemelessAddressOpensNothing) {
  // Made first so the environment is in place before ShowURL reaches GIO.
  UrlRecorder::instance();
  EXPECT_FALSE(rt::ShowURL(""));
  EXPECT_FALSE(rt::ShowURL("no scheme here"));
}

}  // namespace
