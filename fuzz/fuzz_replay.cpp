// fuzz_replay.cpp - a fuzz target as a plain program (any compiler, no libFuzzer): every
// file of the directories and files named on the command line goes through the target's
// LLVMFuzzerTestOneInput once, in name order. A fault ends the program the way it ends
// the fuzzer (abort, trap or sanitizer report); the input that did it is named just
// before it runs. Without any input the program fails too: a target's kept corpus must
// not go missing unnoticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    // The paths are made absolute first: a target may move into a scratch directory.
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; i++)
    {
        const std::filesystem::path path = std::filesystem::absolute(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
        {
            for (const auto &entry : std::filesystem::directory_iterator(path, error))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        }
        else if (std::filesystem::is_regular_file(path, error))
            inputs.push_back(path);
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty())
    {
        fprintf(stderr, "%s: no inputs\n", argv[0]);
        return 1;
    }

    LLVMFuzzerInitialize(&argc, &argv);
    for (const std::filesystem::path &path : inputs)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
        {
            fprintf(stderr, "%s: cannot read %s\n", argv[0], path.c_str());
            return 1;
        }
        printf("%s\n", path.filename().c_str());
        fflush(stdout);
        // A block of exactly its size, so a read past the end is caught by the sanitizers.
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
