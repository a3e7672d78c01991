#pragma once
// The Budgets report: month by month, what was budgeted for each chosen income and expense
// category against what the transactions pass found, then the budget and actual totals, the
// period, the budget year and the accounts, into "qdrepbud.tmp". Its choices come from the
// Budget Options dialog, which stays loaded while it runs.

// The thread function; exit code 0, or 1 when the dialog is gone or was cancelled.
int tGetBudgetRecs();
