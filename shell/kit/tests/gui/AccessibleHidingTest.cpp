#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class AccessibleHidingTest : public GuiTest {};

// GTK tells assistive technologies that a part is there again whenever it shows, so a symbol or
// a figure hidden from them at first and shown later would be read (an image by its class name).
// A hidden part is never offered to them, however often it hides and shows, in a window too.
TEST_F(AccessibleHidingTest, APartHiddenFromScreenReadersStaysHiddenWhenItShowsAgain) {
  Gtk::Box box(Gtk::Orientation::HORIZONTAL);
  Gtk::Image symbol;
  Gtk::Label figure("36 MB");
  for (Gtk::Widget* part : {static_cast<Gtk::Widget*>(&symbol), static_cast<Gtk::Widget*>(&figure)}) {
    part->set_visible(false);
    hideFromAccessibility(*part);
    box.append(*part);
  }
  testing::Host host(box);
  host.settle();
  for (Gtk::Widget* part : {static_cast<Gtk::Widget*>(&symbol), static_cast<Gtk::Widget*>(&figure)}) {
    part->set_visible(true);
    part->set_visible(false);
    part->set_visible(true);
    EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(part->gobj())), GTK_ACCESSIBLE_ROLE_PRESENTATION)
        << G_OBJECT_TYPE_NAME(part->gobj());
  }
}

}  // namespace
}  // namespace velmora::kit
