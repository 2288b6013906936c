// Cost of saving the clipboard-history data file through the JSON store, against writing the
// same bytes with one write and one fsync. Histories of 1,000, 10,000 and 100,000 records with
// texts of 20 to 2,000 bytes (prose, code, links, Chinese and emoji, some with line breaks).
//
// Usage: bench_json_store [folder]   (default: the current folder; the files are removed)
// Prints per size: bytes written, milliseconds per save, per raw write+fsync, and their ratio.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "SampleHistory.h"
#include "Statistics.h"
#include "services/JsonDbMgr.h"

namespace {

using Clock = std::chrono::steady_clock;

double rawWriteMillis(const std::string& path, const std::string& bytes)
{
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        std::perror("raw write");
    ::close(fd);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::current_path();
    const std::string dataPath = (folder / "bench-data" / "history.mdb").string();
    const std::string rawPath = (folder / "bench-data" / "raw.mdb").string();
    bench::SampleTexts texts(20, 2000);

    std::printf("%10s %14s %12s %12s %8s\n", "records", "bytes", "save ms", "raw ms", "ratio");
    for (const int records : {1'000, 10'000, 100'000}) {
        const nlohmann::json value = bench::sampleHistory(records, texts);
        const int repetitions = records >= 100'000 ? 5 : 15;
        std::vector<double> saves;
        std::vector<double> raws;
        for (int i = 0; i < repetitions; ++i) {
            const auto start = Clock::now();
            if (!JsonDbMgr::instance()->saveJson(dataPath, value, ""))
                return 1;
            saves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

            std::string bytes;
            if (FILE* file = std::fopen(dataPath.c_str(), "rb")) {
                bytes.resize(std::filesystem::file_size(dataPath));
                const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
                bytes.resize(read);
                std::fclose(file);
            }
            raws.push_back(rawWriteMillis(rawPath, bytes));
        }
        const double save = bench::spreadOf(saves).median;
        const double raw = bench::spreadOf(raws).median;
        std::printf("%10d %14ju %12.2f %12.2f %8.2f\n", records,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(dataPath)), save, raw, save / raw);
    }
    std::filesystem::remove_all(folder / "bench-data");
    return 0;
}
