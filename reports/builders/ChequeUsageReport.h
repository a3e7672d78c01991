#pragma once
// The Cheque usage report: the records of every cheque number used in the bank accounts of the
// report, from the highest number down, then the total, the accounts, how many numbers were
// used, missing and repeated, the period, and the missing and repeated numbers.
#include <cstdint>
#include <string>
#include <vector>

// A run of missing cheque numbers, first to last.
struct ChequeGap {
  std::int32_t first = 0, last = 0;
};
// The gaps between the used numbers (ascending, distinct), in ascending order.
std::vector<ChequeGap> ChequeGaps(const std::vector<std::int32_t>& used);
// The missing numbers as the report writes them: lines of items joined by ", ", each line as
// long as a total line's description holds (32 characters), an item a number or, for a gap of
// three numbers or more, its range ("102-2000100"). The report's size follows the number of
// gaps, never the numbers missing.
std::vector<std::string> MissingLines(const std::vector<ChequeGap>& gaps);
// Each number a gap of its own.
std::vector<std::string> MissingLines(const std::vector<std::int32_t>& missing);

// The thread function; exit code 0.
int tGetChequeRecs();
