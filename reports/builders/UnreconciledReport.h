#pragma once
// The Unreconciled records report: per account of the report, the period's records that are
// not cleared, then the uncleared total, the cleared balance and their sum, into
// "qdrepclr.tmp".

// The thread function: 1 when a date of the period does not read (two tones), else 0.
int tUnclearedGenerate();
