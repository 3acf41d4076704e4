// Process entry of the player.
#include "Runtime/Utilities/LogAssert.h"

int main(int argc, char** argv)
{
    PrintToConsole("vorun-player starting\n");
    return 0;
}
