#include <gdk/gdkkeysyms.h>
#include <gtkmm/entry.h>

#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// "New folder" from the window's menu: an empty folder in the Nest on screen whose name is edited in
// place in the sidebar, or that keeps its name while the sidebar is hidden.
namespace velmora::window {
namespace {

using namespace std::chrono_literals;

class NewFolderCommandTest : public testing::WindowFixture {};

TEST_F(NewFolderCommandTest, MakesAnEmptyFolderAndEditsItsNameInTheSidebar) {
  auto& window = open(WindowOpening::startPage());
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  ASSERT_TRUE(window.window().lookup_action("new-folder"));

  ASSERT_TRUE(runCommand(window, "new-folder"));
  ASSERT_EQ(window.model().folders().size(), 1U);
  const browser::Folder made = window.model().folders().front();
  EXPECT_EQ(made.name, "New folder");
  EXPECT_TRUE(window.model().folder(made.id)->tabs.empty());
  sidebar::FolderRowView* row = window.browser().sidebar().tabList().folderRow(made.id);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->isRenaming());
  row->field()->set_text("Trips");
  testsupport::typeKey(GDK_KEY_Return);
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.model().folder(made.id)->name == "Trips"; }));

  // With the sidebar hidden the folder is made and keeps its name.
  window.browser().setSidebarHidden(true);
  ASSERT_TRUE(runCommand(window, "new-folder"));
  ASSERT_EQ(window.model().folders().size(), 2U);
  testsupport::spinFor(100ms);
  for (const browser::Folder& folder : window.model().folders()) {
    if (folder.id == made.id) continue;
    EXPECT_EQ(folder.name, "New folder");
    const sidebar::FolderRowView* other = window.browser().sidebar().tabList().folderRow(folder.id);
    EXPECT_TRUE(other == nullptr || !other->isRenaming());
  }
}

}  // namespace
}  // namespace velmora::window
