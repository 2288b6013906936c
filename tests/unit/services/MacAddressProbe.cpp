// Prints the MAC address the engine would give scripts, between brackets.
#include <cstdio>

#include "services/MacAddress.h"

int main()
{
    std::printf("[%s]\n", getMacAddress().c_str());
    return 0;
}
