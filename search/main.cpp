/*
 * Hands the command line to QdsearchMain and returns its result.
 */
#include "search/Search.h"

int main(int argc, char** argv) { return QdsearchMain(argc, argv); }
