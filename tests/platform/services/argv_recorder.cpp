// Stands in for the URL opener: writes the arguments it was given, each ended by
// a NUL byte, to the file named by SF_ARGV_RECORD.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* target = std::getenv("SF_ARGV_RECORD");
    if (!target)
        return 2;
    std::FILE* out = std::fopen(target, "wb");
    if (!out)
        return 3;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    return std::fclose(out) == 0 ? 0 : 4;
}
