#include "shell/kit/SearchBox.hpp"

#include <gtkmm/eventcontrollerkey.h>

#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit {

namespace {

const TypeStyle kBody{TypeStyle::Family::system, 13, 18};

}  // namespace

// The glass and the field inside the box, placed by the search box's geometry.
class SearchBox::Row : public Gtk::Widget {
 public:
  explicit Row(SearchBox& box) : Glib::ObjectBase("VelmoraSearchBoxRow"), box_(box) { quietContainer(*this); }
  ~Row() override {
    while (Gtk::Widget* child = get_first_child()) child->unparent();
  }

 protected:
  void size_allocate_vfunc(int width, int height, int) override {
    naturalSize(box_.glass_);
    const double fieldHeight = std::ceil(naturalSize(box_.field_).height);
    const SearchBoxGeometry geometry =
        searchBoxGeometry(Size{double(width), double(height)}, fieldHeight, deviceScaleOf(*this));
    place(box_.glass_, geometry.glass);
    place(box_.field_, geometry.field);
  }

 private:
  SearchBox& box_;
};

SearchBox::SearchBox(Shape shape, const std::string& name, const std::string& label)
    : Glib::ObjectBase("VelmoraSearchBox"), FieldBox(shape), row_(std::make_unique<Row>(*this)) {
  field_.set_name(name);
  // Set before the field is first shown, while its role can still change.
  g_object_set(field_.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_SEARCH_BOX, nullptr);
  field_.set_placeholder_text(label);
  auto attributes = textAttributes(kBody, 400);
  field_.set_attributes(attributes);
  field_.add_css_class(tokenClass(ColorToken::ink));
  gtk_accessible_update_property(GTK_ACCESSIBLE(field_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
  field_.onFocusChange = [this](bool focused) { setHasFocus(focused); };
  onClick = [this] { focusField(); };
  auto keys = Gtk::EventControllerKey::create();
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) { return onKey(keyval, state); }, false);
  field_.add_controller(keys);
  glass_.set_parent(*row_);
  field_.set_parent(*row_);
  setChild(*row_);
}

SearchBox::~SearchBox() {
  // The glass and the field are members of the box, not of the row: each leaves its parent first.
  glass_.unparent();
  field_.unparent();
  row_->unparent();
}

void SearchBox::focusField() {
  if (get_root() == nullptr) return;
  field_.grab_focus();
  field_.select_region(0, -1);
}

}  // namespace velmora::kit
