/*
 * Hands the command line to ReconcileMain and returns its result as the exit status.
 */
#include "match/Reconcile.h"

int main(int argc, char** argv) { return ReconcileMain(argc, argv); }
