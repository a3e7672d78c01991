/*
 * Passes the command line to QdyearfilesMain and returns its result as the exit status.
 */
#include "yearfiles/YearFiles.h"

int main(int argc, char** argv) { return QdyearfilesMain(argc, argv); }
