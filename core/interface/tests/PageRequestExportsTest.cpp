/*
 * Tests the entry points behind requests that a page makes: permissions, script dialogs, file
 * choosers and sign-in. Some return a decision and others the words to show, and the expected
 * records spell those words out in full. A site is passed either as scheme, host and port or as
 * one ready-made address, depending on the call, so the two forms must not be mixed up.
 */
#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/types/AllTypes.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

TEST(PageRequestExports, SiteKey) {
  CoreCallStatus status{};
  // The scheme becomes lower case, and 8080 is kept because it is not the default port for http.
  // The IPv6 host gains brackets, without which its colons could not be told from the one before
  // the port.
  auto key = velmora_test::takeText(vi::velmora_core_call_site_key(makeBuffer(std::string_view("HTTP")),
                                                                   makeBuffer(std::string_view("::1")), 8080, &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(key, "http://[::1]:8080");
}

TEST(PageRequestExports, PermissionDecision) {
  using Kind = vi::PermissionKind;
  // The camera already has a remembered answer of allow, so the decision asks for the microphone
  // alone. The other list of remembered answers is empty here.
  std::vector<Kind> asked{Kind::microphone, Kind::camera};
  std::vector<vi::RememberedPermission> remembered{{Kind::camera, vi::PermissionAnswer::allow}};
  CoreCallStatus status{};
  auto decision = velmora_test::takeResult<vi::PermissionDecision>(vi::velmora_core_call_permission_decision(
      makeBuffer(vi::encode(asked)), makeBuffer(vi::encode(remembered)),
      makeBuffer(vi::encode(std::vector<vi::RememberedPermission>{})), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(decision, (vi::PermissionDecision{vi::PermissionDecision::Ask{{Kind::microphone}}}));
}

TEST(PageRequestExports, DialogAndSignInWords) {
  CoreCallStatus status{};
  // This host already has its brackets and must not get a second pair, and port 80 is left out as
  // the default for http. Both "\r\n" and a lone "\r" become "\n", so the message ends up with
  // three lines.
  auto dialog = velmora_test::takeResult<vi::DialogWordsRecord>(vi::velmora_core_call_dialog_words(
      makeBuffer(vi::encode(vi::DialogKind::confirm)), makeBuffer(std::string_view("http")),
      makeBuffer(std::string_view("[::1]")), 80, makeBuffer(std::string_view("a\r\nb\rc")), 1, &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(dialog, (vi::DialogWordsRecord{"[::1] says", "a\nb\nc", "Confirm", "Cancel",
                                           "Don't show more dialogs from this page"}));

  // Port 0 does not show up in the site's name. With both flags set to 1, the message asks for a
  // folder.
  auto upload = velmora_test::takeResult<vi::UploadWordsRecord>(vi::velmora_core_call_upload_words(
      makeBuffer(std::string_view("https")), makeBuffer(std::string_view("news.test")), 0, 1, 1, &status));
  EXPECT_EQ(upload.message, "Choose a folder for news.test");

  auto signIn = velmora_test::takeResult<vi::SignInWordsRecord>(vi::velmora_core_call_sign_in_words(
      makeBuffer(std::string_view("https")), makeBuffer(std::string_view("intranet.test")), 0, 0, &status));
  EXPECT_EQ(signIn.text, "The site asks for a name and password.");

  // The challenge comes from ads.test while the list holds news.test. It is answered without a
  // credential, and this is a normal result with status 0, not an error.
  auto decision = velmora_test::takeResult<vi::SignInDecision>(vi::velmora_core_call_sign_in_decision(
      makeBuffer(vi::encode(vi::ChallengeMethod::basic)), 0, makeBuffer(std::string_view("https://ads.test")),
      makeBuffer(vi::encode(std::vector<std::string>{"https://news.test"})), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(decision, vi::SignInDecision::withoutCredential);
}

TEST(PageRequestExports, PromptAndSavedPermissionWords) {
  using Kind = vi::PermissionKind;
  CoreCallStatus status{};
  // Two kinds are joined into one sentence with "and", in the order they were passed.
  auto prompt = velmora_test::takeResult<vi::PromptWordsRecord>(
      vi::velmora_core_call_prompt_words(makeBuffer(vi::encode(std::vector<Kind>{Kind::camera, Kind::microphone})),
                                         makeBuffer(std::string_view("https://news.test")), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(prompt.request, "wants to use your camera and microphone");

  // The input order is not kept: a.test is second here but its row comes first. A denied
  // permission gets a row as well as an allowed one.
  std::vector<vi::SavedPermission> saved{{"https://b.test", Kind::camera, vi::PermissionAnswer::allow},
                                         {"http://a.test", Kind::microphone, vi::PermissionAnswer::deny}};
  auto rows = velmora_test::takeResult<std::vector<vi::SavedPermissionRowRecord>>(
      vi::velmora_core_call_saved_permission_rows(makeBuffer(vi::encode(saved)), &status));
  // Asserted, not merely expected, because rows[0] is read next.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].spoken, "Microphone for a.test");

  auto words =
      velmora_test::takeResult<vi::SavedPermissionWordsRecord>(vi::velmora_core_call_saved_permission_words(&status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(words.notAllowed, "Not allowed");
}
