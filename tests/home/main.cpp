// Entry point of the home tests: the page is looked at in a real window.
#include "common/privatexvfbmain.h"

int main(int argc, char **argv) { return testsupport::runOnPrivateXvfb(argc, argv); }
