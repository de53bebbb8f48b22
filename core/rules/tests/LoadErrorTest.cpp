#include <gtest/gtest.h>

#include "core/rules/load_error/ErrorPages.hpp"

namespace vi = velmora_interface;
namespace load_error = velmora_core::load_error;

TEST(LoadError, FailuresThatShowNoPage) {
  const std::pair<const char*, std::int64_t> none[] = {
      {"NSURLErrorDomain", -999}, {"WKErrorDomain", 2},       {"WKErrorDomain", 3},
      {"WebKitErrorDomain", 101}, {"WebKitErrorDomain", 102}, {"WebKitErrorDomain", 204},
  };
  for (const auto& [domain, code] : none)
    EXPECT_FALSE(load_error::error_page(domain, code, "https://news.test/")) << code;
}

TEST(LoadError, KindsAndCodeTexts) {
  struct Case {
    const char* domain;
    std::int64_t code;
    vi::ErrorKind kind;
    std::string line;  // only checked for failed pages
  };
  const Case cases[] = {
      {"NSURLErrorDomain", -1020, vi::ErrorKind::noConnection, ""},
      {"NSURLErrorDomain", -1019, vi::ErrorKind::noConnection, ""},
      {"NSURLErrorDomain", -1018, vi::ErrorKind::noConnection, ""},
      {"NSURLErrorDomain", -1009, vi::ErrorKind::noConnection, ""},
      {"NSURLErrorDomain", -1006, vi::ErrorKind::notFound, ""},
      {"NSURLErrorDomain", -1003, vi::ErrorKind::notFound, ""},
      {"NSURLErrorDomain", -1005, vi::ErrorKind::noResponse, ""},
      {"NSURLErrorDomain", -1004, vi::ErrorKind::noResponse, ""},
      {"NSURLErrorDomain", -1001, vi::ErrorKind::noResponse, ""},
      {"NSURLErrorDomain", -1204, vi::ErrorKind::notPrivate, ""},
      {"NSURLErrorDomain", -1201, vi::ErrorKind::notPrivate, ""},
      {"NSURLErrorDomain", -1200, vi::ErrorKind::failed,
       "The page didn't load (error -1200). Check the address, then try again."},
      {"NSURLErrorDomain", -1205, vi::ErrorKind::failed,
       "The page didn't load (error -1205). Check the address, then try again."},
      {"NSURLErrorDomain", -1000, vi::ErrorKind::failed,
       "The page didn't load (error -1000). Check the address, then try again."},
      {"NSURLErrorDomain", -1021, vi::ErrorKind::failed,
       "The page didn't load (error -1021). Check the address, then try again."},
      {"NSURLErrorDomain", -1002, vi::ErrorKind::failed,
       "The page didn't load (error -1002). Check the address, then try again."},
      {"nsurlerrordomain", -1009, vi::ErrorKind::failed,
       "The page didn't load (error -1009). Check the address, then try again."},
      {"WKErrorDomain", 1, vi::ErrorKind::failed,
       "The page didn't load (WebKit error 1). Check the address, then try again."},
      {"WebKitErrorDomain", 103, vi::ErrorKind::failed,
       "Velmora doesn't open this port, to keep you safe: it's meant for services other than web pages. Check the "
       "address, then try again."},
      {"WKErrorDomain", 103, vi::ErrorKind::failed,
       "The page didn't load (WebKit error 103). Check the address, then try again."},
      {"", INT64_MIN, vi::ErrorKind::failed,
       "The page didn't load (error -9223372036854775808). Check the address, then try again."},
  };
  for (const auto& c : cases) {
    const auto page = load_error::error_page(c.domain, c.code, "https://news.test/");
    ASSERT_TRUE(page) << c.code;
    EXPECT_EQ(page->kind, c.kind) << c.code;
    if (!c.line.empty()) {
      EXPECT_EQ(page->line, c.line);
    }
  }
}

TEST(LoadError, Records) {
  using B = vi::ErrorButton;
  const std::vector<B> tryAgain{{vi::ErrorAction::tryAgain, "Try again"}};
  EXPECT_EQ(load_error::error_page("NSURLErrorDomain", -1009, "https://me:secret@news.test:8443/a"),
            (vi::ErrorPageRecord{
                vi::ErrorKind::noConnection, vi::ErrorTone::warn, "No connection", "Velmora can't reach news.test:8443",
                "Your computer isn't connected to the internet. Check the connection, then try again.", tryAgain}));
  EXPECT_EQ(load_error::error_page("NSURLErrorDomain", -1003, "velmora://welcome"),
            (vi::ErrorPageRecord{
                vi::ErrorKind::notFound, vi::ErrorTone::warn, "Site not found", "Velmora can't find velmora://welcome",
                "No site answers to this address. Check it for typing mistakes, then try again.", tryAgain}));
  EXPECT_EQ(load_error::error_page("NSURLErrorDomain", -1001, "http://news.test/"),
            (vi::ErrorPageRecord{
                vi::ErrorKind::noResponse, vi::ErrorTone::warn, "No response", "Velmora can't reach news.test",
                "The site didn't answer. It may be down or busy, so try again in a moment.", tryAgain}));
  EXPECT_EQ(
      load_error::error_page("NSURLErrorDomain", -1202, "https://news.test/"),
      (vi::ErrorPageRecord{vi::ErrorKind::notPrivate,
                           vi::ErrorTone::danger,
                           "Not private",
                           "Velmora can't confirm this is news.test",
                           "The site's certificate isn't valid, so someone else could be reading what you send. "
                           "Velmora has not loaded the page.",
                           {B{vi::ErrorAction::goBack, "Go back"}, B{vi::ErrorAction::showDetails, "Show details"}}}));
  // A load that never started: the site was not asked, so neither it nor the address is blamed.
  EXPECT_EQ(load_error::error_page("VelmoraErrorDomain", 1, "http://news.test/"),
            (vi::ErrorPageRecord{
                vi::ErrorKind::failed, vi::ErrorTone::warn, "Page didn't load", "Velmora didn't load news.test",
                "The page never started loading, so the site wasn't asked. Try again in a moment.", tryAgain}));
  EXPECT_EQ(load_error::error_page("VelmoraErrorDomain", 2, "http://news.test/")->line,
            "The page didn't load (error 2). Check the address, then try again.");
  EXPECT_EQ(load_error::error_page("WKErrorDomain", 1, "https://news.test/")->heading, "Velmora can't open news.test");
  EXPECT_EQ(load_error::error_page("WKErrorDomain", 1, "https://news.test/")->status, "Page didn't load");
  EXPECT_EQ(load_error::stopped_page(), (vi::ErrorPageRecord{vi::ErrorKind::stopped,
                                                             vi::ErrorTone::warn,
                                                             "Page stopped",
                                                             "This page stopped working",
                                                             "Velmora closed it. Your other tabs are not affected.",
                                                             {B{vi::ErrorAction::reloadPage, "Reload page"}}}));
}
