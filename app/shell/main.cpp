// Moxan Streamwright: the converter.
#include "app/shell/shell.h"

int main(int argc, char** argv) {
    return RunClipconv(argc, argv);
}
