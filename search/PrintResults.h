#pragma once
// The find window's print worker: started in the window's one worker slot by the Print
// command, it prints the form's options and every result line through the printer
// functions (Outside().printer), and stops at the next line when the window asks it to.
void tPrintSearch();
