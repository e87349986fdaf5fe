// dpak: packs a folder into a package file for the engine's file layer.
//
//   dpak [--smallest | --stored | --lzo | --zlib] <folder> <package>
//
// Each file below the folder becomes one entry named by its relative path.
// By default every entry gets whichever of stored, LZO1X or zlib is smallest.
#include "tools/dpak/PackageWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    dpak::Choice choice = dpak::Choice::kSmallest;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        const char* option = argv[first];
        if (std::strcmp(option, "--smallest") == 0)
            choice = dpak::Choice::kSmallest;
        else if (std::strcmp(option, "--stored") == 0)
            choice = dpak::Choice::kStored;
        else if (std::strcmp(option, "--lzo") == 0)
            choice = dpak::Choice::kLzo;
        else if (std::strcmp(option, "--zlib") == 0)
            choice = dpak::Choice::kZlib;
        else {
            std::fprintf(stderr, "dpak: unknown option %s\n", option);
            return 2;
        }
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: dpak [--smallest | --stored | --lzo | --zlib] <folder> <package>\n");
        return 2;
    }
    std::string error;
    if (!dpak::packFolder(argv[first], argv[first + 1], choice, &error)) {
        std::fprintf(stderr, "dpak: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
