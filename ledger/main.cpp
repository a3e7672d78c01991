// qdledger: the accounts book of one account ("desk record" "card" "account").
#include "ledger/Book.h"

int main(int argc, char** argv) { return BookMain(argc, argv); }
