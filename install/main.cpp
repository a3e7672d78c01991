/*
 * Hands the command line to InstallMain, whose return value becomes the exit code.
 */
#include "install/Install.h"

int main(int argc, char** argv) { return InstallMain(argc, argv); }
