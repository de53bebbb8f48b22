/*
 * Pins the exact text `appLinkAddress` gives for a link, through two tables of given and expected
 * addresses. The first settles which parts of a mail link survive, the second how separators
 * hidden inside an address or a value are treated.
 */
#include <gtest/gtest.h>

#include "shell/browser/AppLinkAddress.hpp"

namespace velmora::browser {
namespace {

// Field names match in any letter case but keep their spelling: `CC` stays while the scheme is
// lower-cased. A field without a value, such as `body`, goes, and so does the fragment.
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
  // A mismatch prints its input and the loop goes on, so one run shows every failing row.
  for (const auto& [given, expected] : cases) EXPECT_EQ(appLinkAddress(given), expected) << given;
}

// An instruction smuggled into the address or into a kept field never reaches the mail program as
// a field of its own, however the program reads the address again.
TEST(AppLinkAddress, InstructionsSmuggledIntoAddressesOrValuesAreDropped) {
  const std::pair<const char*, const char*> cases[] = {
      {"mailto:a@b.example%3Fattach=/etc/passwd", "mailto:"},
      {"mailto:a@b.example%3fattach%3D/etc/passwd&subject=x", "mailto:"},
      {"mailto:a@b.example;attach=/etc/passwd", "mailto:"},
      {"mailto:a@b.example,c@d.example;attach=x?subject=Hi", "mailto:a@b.example?subject=Hi"},
      {"mailto:x%26attach%3D%2Fetc%2Fpasswd@b.example", "mailto:"},
      {"mailto:?to=a@b.example%3Fattach=/etc/passwd&cc=c@d.example", "mailto:?cc=c@d.example"},
      {"mailto:a@b.example?subject=Hi%26attach%3D/etc/passwd",
       "mailto:a@b.example?subject=Hi%26attach%3D%2Fetc%2Fpasswd"},
      {"mailto:a@b.example?body=x%0D%0Aattach=y&attach=/etc/passwd", "mailto:a@b.example?body=x%0D%0Aattach%3Dy"},
      {"mailto:a@b.example?subject=50%25%3F", "mailto:a@b.example?subject=50%25%3F"},
      {"mailto:%20a@b.example%20,%20c.d+e@f-g.example", "mailto:a@b.example,c.d+e@f-g.example"},
      {"mailto:a@b..example,@b.example,a@,a@b.example%00", "mailto:"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(appLinkAddress(given), expected) << given;
}

}  // namespace
}  // namespace velmora::browser
