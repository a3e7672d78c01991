/*
 * Hands the command line to ArchivesMain and exits with its result.
 */
#include "archives/Archives.h"

int main(int argc, char** argv) { return ArchivesMain(argc, argv); }
