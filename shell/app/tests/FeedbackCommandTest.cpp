#include <giomm/init.h>
#include <giomm/simpleactiongroup.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app/FeedbackCommand.hpp"
#include "shell/app/MainMenu.hpp"
#include "shell/settings/panes/ShortcutList.hpp"

namespace velmora::app {
namespace {

// Help ▸ "Send feedback…" reaches the command, which opens one mail to the maker's address whose
// subject says this build and that it runs on Linux.
TEST(FeedbackCommandTest, HelpSendFeedbackOpensOneMailToTheMakerWithTheBuildInItsSubject) {
  Gio::init();
  MainMenu menu;
  bool listed = false;
  for (const auto& item : settings::ShortcutList::menuItems(menu.model())) {
    if (item.detailedAction == "app.send-feedback") listed = true;
  }
  EXPECT_TRUE(listed);

  auto group = Gio::SimpleActionGroup::create();
  std::vector<std::string> opened;
  attachFeedbackCommand(*group, {.build = "0.1.1", .display = "0.1.1 (spring)"}, [&](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  ASSERT_TRUE(group->has_action("send-feedback"));
  EXPECT_TRUE(group->get_action_enabled("send-feedback"));
  group->activate_action("send-feedback");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened.front().starts_with("mailto:feedback@velmora.app?subject=Velmora%200.1.1%20%28spring%29"))
      << opened.front();
  EXPECT_NE(opened.front().find("%20on%20Linux"), std::string::npos) << opened.front();
}

}  // namespace
}  // namespace velmora::app
