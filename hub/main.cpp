// The desk program: the suite's start window.
#include "hub/Desk.h"

int main(int argc, char** argv) { return DeskMain(argc, argv); }
