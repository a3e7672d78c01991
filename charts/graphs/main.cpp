/*
 * Passes the command line to GraphsMain and returns its result.
 */
#include "charts/graphs/Graphs.h"

int main(int argc, char** argv) { return GraphsMain(argc, argv); }
