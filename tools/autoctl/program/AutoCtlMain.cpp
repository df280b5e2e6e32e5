#include "tools/autoctl/AutoCtl.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunAutoCtl(argc, argv, std::cout, std::cerr);
}
