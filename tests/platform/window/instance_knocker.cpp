// A second start: finds the running instance of the class named on the command line and asks it
// to come forward. Exits 0 when it knocked, 2 when no other instance runs.
#include <cstdio>

#include "platform/window/shell.h"
#include "platform/window/window.h"

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    if (ClaimInstance(argv[1])) return 2;
    const bool knocked = SetForegroundWindow(FindWindow(argv[1]));
    std::printf("Knocked=%d\n", knocked);
    return knocked ? 0 : 1;
}
