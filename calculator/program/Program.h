#pragma once
// The calculator program: a hidden frame whose create event runs the calculator modally.
int QdabacusMain(int argc, char** argv);
