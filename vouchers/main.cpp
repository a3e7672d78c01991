/*
 * Hands the command line to QdvouchersMain and returns its result.
 */
#include "vouchers/Vouchers.h"

int main(int argc, char** argv) { return QdvouchersMain(argc, argv); }
