#pragma once
// The Cheque usage report: the records of every cheque number used in the bank accounts of the
// report, from the highest number down, then the total, the accounts, how many numbers were
// used, missing and repeated, the period, and the missing and repeated numbers.
#include <cstdint>
#include <string>
#include <vector>

// The missing numbers as the report writes them: lines of at most 16 numbers.
std::vector<std::string> MissingLines(const std::vector<std::int32_t>& missing);

// The thread function; exit code 0.
int tGetChequeRecs();
