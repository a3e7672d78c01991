/*
 * Process entry that only forwards to RepairProgram, which the tests also call in-process.
 */
#include "repair/Repair.h"

int main(int argc, char** argv) { return RepairProgram(argc, argv); }
