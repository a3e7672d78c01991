/*
 * Passes the command line to QdabacusMain and returns its result as exit status.
 */
#include "calculator/program/Program.h"

int main(int argc, char** argv) { return QdabacusMain(argc, argv); }
