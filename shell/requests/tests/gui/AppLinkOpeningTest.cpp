/*
 * Checks that a clicked link whose scheme no program opens gives no dialog.
 */
#include <gtest/gtest.h>

#include "shell/requests/AppLinkOpening.hpp"
#include "shell/requests/DesktopLinkPrograms.hpp"

namespace velmora::requests {
namespace {

TEST(AppLinkOpening, NoProgramForTheSchemeAsksNothing) {
  // The invented scheme keeps the result independent of the programs installed on the computer.
  const browser::AppLinkRequest link{*browser::Url::parse("x-velmora-nobody-opens-this:thing"),
                                     browser::LinkActivation::clicked,
                                     {"https", "a.example", 0}};
  DesktopLinkPrograms programs;
  EXPECT_EQ(appLinkDialog(link, programs), nullptr);
}

}  // namespace
}  // namespace velmora::requests
