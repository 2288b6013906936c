// morrowpad_packer <project root> <output .cpp>: packs script/ and res/ into the embedded
// file table. The output is replaced only once it is complete.
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "PackList.h"
#include "TableWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: morrowpad_packer <project root> <output .cpp>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path output = argv[2];
    const std::filesystem::path partial = output.string() + ".partial";
    try {
        // One time of packing for every entry.
        const auto timestamp = static_cast<std::uint64_t>(std::time(nullptr));
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            writeTable(out, root, listPackedFiles(root), timestamp);
            if (!out.flush())
                throw std::runtime_error("cannot write " + partial.string());
        }
        std::filesystem::rename(partial, output);
    } catch (const std::exception& failure) {
        std::cerr << "morrowpad_packer: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
