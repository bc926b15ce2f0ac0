// Entry point of the placeholder tests: their pixel checks need a real window system.
#include "common/privatexvfbmain.h"

int main(int argc, char **argv) { return testsupport::runOnPrivateXvfb(argc, argv); }
