#include "shell/app/tests/assembled/AssembledAppFixture.hpp"

// Made before main, so that GLib and GTK find only the test's own folders.
const velmora::app::testing::OwnDesktop desktop;
