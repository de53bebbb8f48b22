// The core library of a test release: the one entry its program calls, as Velmora's program asks
// its core library for the interface version it follows.
extern "C" __attribute__((visibility("default"))) unsigned velmora_core_interface_version() { return 1; }
