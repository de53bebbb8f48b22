/*
 * Checks how a feedback mail is put together: the system's name taken from os-release text, the
 * subject built on it, the mailto address with the subject escaped, and the sending step. Sending
 * gets its opener as a callback, so the tests see the address without starting a mail program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/platform/FeedbackMail.hpp"

namespace velmora::platform {
namespace {

constexpr std::string_view debian =
    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
    "VERSION=\"12 (bookworm)\"\nID=debian\n";

TEST(FeedbackMailTest, TheSystemIsLinuxWithTheDistributionAndItsVersion) {
  struct Case {
    std::string_view osRelease;
    std::string expected;
  };
  // PRETTY_NAME wins; without it NAME and VERSION_ID are joined, so "Fedora Linux" and "40" give
  // "Linux Fedora Linux 40". Quotes around a value go, an escaped quote inside stays as a plain
  // one, PRETTY_NAMES doesn't pass for the key, and an ID alone leaves just "Linux".
  const Case cases[] = {
      {debian, "Linux Debian GNU/Linux 12 (bookworm)"}, {"NAME=Fedora Linux\nVERSION_ID=40\n", "Linux Fedora Linux 40"},
      {"NAME='Arch Linux'\n", "Linux Arch Linux"},      {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Linux Say \"hi\""},
      {"PRETTY_NAMES=x\nID=debian\n", "Linux"},         {"", "Linux"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.osRelease));
    EXPECT_EQ(systemText(c.osRelease), c.expected);
  }
}

TEST(FeedbackMailTest, TheAddressCarriesTheEscapedSubjectOrFallsBackToThePlainContact) {
  const auto subject = feedbackSubject("0.1.0", "0.1.0.42", systemText(debian));
  EXPECT_EQ(subject, "Velmora 0.1.0 (0.1.0.42) on Linux Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(feedbackMailAddress("feedback@velmora.app", subject),
            "mailto:feedback@velmora.app?subject=Velmora%200.1.0%20%280.1.0.42%29%20on%20Linux%20Debian%20GNU%2FLinux"
            "%2012%20%28bookworm%29");
  // A subject cannot add fields of its own to the mail.
  EXPECT_EQ(feedbackMailAddress("a@b.example", "x&cc=c@d.example&body=y"),
            "mailto:a@b.example?subject=x%26cc%3Dc%40d.example%26body%3Dy");
  // A contact with no @, with two of them, or with a ? or a space gets no subject: it follows
  // "mailto:" unchanged.
  for (const std::string_view contact : {"", "nobody", "a@b@c", "a@b.example?cc=x@y", "a b@c.example"}) {
    EXPECT_EQ(feedbackMailAddress(contact, subject), "mailto:" + std::string(contact)) << contact;
  }
}

TEST(FeedbackMailTest, AMissingMailProgramIsOnlyLogged) {
  std::vector<std::string> opened;
  log::LogRecorder recorder;
  sendFeedbackMail("feedback@velmora.app", "1.0", "7", "ID=debian\n", [&](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  EXPECT_EQ(opened,
            std::vector<std::string>{"mailto:feedback@velmora.app?subject=Velmora%201.0%20%287%29%20on%20Linux"});
  EXPECT_TRUE(recorder.messages("app").empty());

  // The opener's false is what tells that no program took the address; it ends in one log line.
  sendFeedbackMail("feedback@velmora.app", "1.0", "7", "", [](const std::string&) { return false; });
  EXPECT_EQ(recorder.messages("app"), std::vector<std::string>{"send feedback: no app opens mailto addresses"});
}

}  // namespace
}  // namespace velmora::platform
