#include "headings/Headings.h"

int main(int argc, char** argv) { return HeadingsMain(argc, argv); }
