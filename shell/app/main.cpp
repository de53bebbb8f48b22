#include "shell/app/VelmoraApplication.hpp"

int main(int argc, char* argv[]) {
  auto app = velmora::VelmoraApplication::create();
  return app->run(argc, argv);
}
