// qdaccounts: the account editor ("card" "account" "help instance" "flag").
#include "accounts/Accounts.h"

int main(int argc, char** argv) { return AccountsMain(argc, argv); }
