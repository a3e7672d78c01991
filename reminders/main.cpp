/*
 * Hands the command line to QdremindersMain and returns its result as the exit code.
 */
#include "reminders/Reminders.h"

int main(int argc, char** argv) { return QdremindersMain(argc, argv); }
