/*
 * Checks that `CancelLink` carries a cancellation from an outer `GCancellable` to an inner one
 * only while the link exists, also when the outer was cancelled beforehand, and that a null outer
 * is accepted.
 */
#include <gtest/gtest.h>

#include "shell/base/CancelLink.hpp"
#include "shell/base/GlibPtr.hpp"

namespace velmora::base {
namespace {

GObjectPtr<GCancellable> made() { return GObjectPtr<GCancellable>(g_cancellable_new()); }

TEST(CancelLinkTest, PassesTheOuterCancellationOnWhileItLivesAndNotAfter) {
  auto outer = made();
  auto inner = made();
  auto later = made();
  {
    CancelLink link(outer.get());
    link.link(inner.get());
    g_cancellable_cancel(outer.get());
    EXPECT_TRUE(g_cancellable_is_cancelled(inner.get()));
  }
  // A link that went lets go of the inner cancellable: the outer's next cancellation reaches nothing.
  g_cancellable_reset(outer.get());
  {
    CancelLink link(outer.get());
    link.link(later.get());
  }
  // The outer was reset above because cancelling an already cancelled `GCancellable` does nothing,
  // and linking to one would have cancelled `later` at once.
  g_cancellable_cancel(outer.get());
  EXPECT_FALSE(g_cancellable_is_cancelled(later.get()));
}

TEST(CancelLinkTest, AnOuterCancelledBeforeTheLinkCancelsTheInnerAtOnce) {
  auto outer = made();
  auto inner = made();
  g_cancellable_cancel(outer.get());
  CancelLink link(outer.get());
  link.link(inner.get());
  EXPECT_TRUE(g_cancellable_is_cancelled(inner.get()));
}

TEST(CancelLinkTest, NoOuterLinksNothing) {
  auto inner = made();
  CancelLink link(nullptr);
  link.link(inner.get());
  EXPECT_FALSE(g_cancellable_is_cancelled(inner.get()));
}

}  // namespace
}  // namespace velmora::base
