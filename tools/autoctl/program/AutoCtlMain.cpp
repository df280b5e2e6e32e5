/*
 * Opens the log, then returns RunAutoCtl's status as the exit code.
 */
#include "platform/log/Log.h"
#include "tools/autoctl/AutoCtl.h"

#include <iostream>

int main(int argc, char** argv)
{
    LogOpen();
    return corvane::autoctl::RunAutoCtl(argc, argv, std::cout, std::cerr);
}
