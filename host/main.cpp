#include <string>
#include <vector>

#include "host/entry_point.h"

int main(int argc, char** argv) { return nupe::RunEntryPoint(std::vector<std::string>(argv + 1, argv + argc)); }
