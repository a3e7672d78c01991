/*
 * Hands the process's arguments to QdchequesMain and returns its exit code.
 */
#include "cheques/Cheques.h"

int main(int argc, char** argv) { return QdchequesMain(argc, argv); }
