// A small program for the program-start tests: leaves "<its name>.started" in its current
// directory.
#include <fstream>
#include <string>

int main(int /*argc*/, char** argv) {
    std::string name = argv[0];
    name = name.substr(name.rfind('/') + 1);
    std::ofstream(name + ".started") << "started\n";
    return 0;
}
