/*
 * Passes the command line to ConvertMain, whose result becomes the exit status.
 */
#include "convert/Convert.h"

int main(int argc, char** argv) { return ConvertMain(argc, argv); }
