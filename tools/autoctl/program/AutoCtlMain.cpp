#include "tools/autoctl/AutoCtl.h"

#include <iostream>

int main(int argc, char** argv)
{
    return corvane::autoctl::RunAutoCtl(argc, argv, std::cout, std::cerr);
}
