#include "shell/kit/KitClassInit.hpp"

namespace velmora::kit {

KitClassInit::KitClassInit(const Data& data)
    : Glib::ExtraClassInit(&KitClassInit::classInit, const_cast<Data*>(&data)) {}

void KitClassInit::classInit(void* klass, void* data) {
  const auto* info = static_cast<const Data*>(data);
  auto* widgetClass = GTK_WIDGET_CLASS(klass);
  gtk_widget_class_set_accessible_role(widgetClass, info->role);
  gtk_widget_class_set_css_name(widgetClass, info->cssName);
  if (info->activatable) {
    const guint signal = g_signal_new("activate", G_TYPE_FROM_CLASS(klass),
                                      static_cast<GSignalFlags>(G_SIGNAL_RUN_FIRST | G_SIGNAL_ACTION), 0, nullptr,
                                      nullptr, nullptr, G_TYPE_NONE, 0);
    gtk_widget_class_set_activate_signal(widgetClass, signal);
    // Assistive technologies press a control through its actions; a control that is no toolkit
    // button offers them only what its class installs.
    gtk_widget_class_install_action(widgetClass, "control.press", nullptr,
                                    [](GtkWidget* widget, const char*, GVariant*) { gtk_widget_activate(widget); });
  }
}

}  // namespace velmora::kit
