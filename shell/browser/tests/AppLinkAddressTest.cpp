#include <gtest/gtest.h>

#include "shell/browser/AppLinkAddress.hpp"

namespace velmora::browser {
namespace {

TEST(AppLinkAddress, MailLinksKeepOnlyTheirAddressAndMessageFields) {
  const std::pair<const char*, const char*> cases[] = {
      {"mailto:a@b.example", "mailto:a@b.example"},
      {"mailto:a@b.example?subject=Hi%20there&body=x", "mailto:a@b.example?subject=Hi%20there&body=x"},
      {"mailto:a@b.example?attach=/etc/passwd&subject=Hi", "mailto:a@b.example?subject=Hi"},
      {"MAILTO:a@b.example?Attachment=~/.ssh/id_rsa&CC=c@d.example", "mailto:a@b.example?CC=c@d.example"},
      {"mailto:?to=a@b.example&bcc=e@f.example&x-mailer=1&body", "mailto:?to=a@b.example&bcc=e@f.example"},
      {"mailto:a@b.example?subject=a#frag", "mailto:a@b.example?subject=a"},
      {"zoommtg://join?confno=1&attach=x", "zoommtg://join?confno=1&attach=x"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(appLinkAddress(given), expected) << given;
}

}  // namespace
}  // namespace velmora::browser
