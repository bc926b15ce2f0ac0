// Entry point of the browser-layout page tests: the pages are looked at in a real window.
#include "common/privatexvfbmain.h"

int main(int argc, char **argv) { return testsupport::runOnPrivateXvfb(argc, argv); }
