// Cost of saving and loading the clipboard-history data file through the JSON store.
//
// 1. JsonDbMgr::saveJson of a JSON value, against writing the same bytes with one write and one
//    fsync. Histories of 1,000, 10,000 and 100,000 records with texts of 20 to 2,000 bytes.
// 2. zdb.json.save_json of the history as the script holds it (Lua tables), the way the program
//    saves after every copy: straight from the tables, against the JSON tree path (luaToJson,
//    then saveJson) it replaces. Texts of 20 to 200 bytes, as in the side-by-side benchmark.
//    Beside them the direct writer's text alone, into a sink that drops it: the save's share
//    that is not the disk.
// 3. zdb.json.load_json of the same files, as at start-up: straight into Lua tables, against
//    the tree path (parse into a JSON tree, then jsonToLua).
//
// Usage: bench_json_store [folder]   (default: the current folder; the files are removed)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "SampleHistory.h"
#include "Statistics.h"
#include "scripting/LuaJsonBridge.h"
#include "services/JsonDbMgr.h"
#include "services/JsonFileWriterLua.h"
#include "services/ZDbBindModLua.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int sizes[] = {1'000, 10'000, 100'000};

double millisOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int repetitionsFor(int records)
{
    return records >= 100'000 ? 5 : 15;
}

double rawWriteMillis(const std::string& path, const std::string& bytes)
{
    return millisOf([&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
            std::perror("raw write");
        ::close(fd);
    });
}

std::string readAll(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        bytes.resize(std::filesystem::file_size(path));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

bool saveValueAgainstRawWrite(const std::string& dataPath, const std::string& rawPath)
{
    bench::SampleTexts texts(20, 2000);
    std::printf("%10s %14s %12s %12s %8s\n", "records", "bytes", "save ms", "raw ms", "ratio");
    for (const int records : sizes) {
        const nlohmann::json value = bench::sampleHistory(records, texts);
        std::vector<double> saves;
        std::vector<double> raws;
        for (int i = 0; i < repetitionsFor(records); ++i) {
            bool saved = false;
            saves.push_back(millisOf([&] { saved = JsonDbMgr::instance()->saveJson(dataPath, value, ""); }));
            if (!saved)
                return false;
            raws.push_back(rawWriteMillis(rawPath, readAll(dataPath)));
        }
        const double save = bench::spreadOf(saves).median;
        const double raw = bench::spreadOf(raws).median;
        std::printf("%10d %14ju %12.2f %12.2f %8.2f\n", records,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(dataPath)), save, raw, save / raw);
    }
    return true;
}

// The old and the new way of one operation, measured alternately so that both see the same
// state of the machine.
void printSideBySide(int records, std::size_t bytes, std::vector<double> tree, std::vector<double> direct,
                     std::vector<double> formatting = {})
{
    const double before = bench::spreadOf(std::move(tree)).median;
    const double after = bench::spreadOf(std::move(direct)).median;
    std::printf("%10d %14zu %12.2f %12.2f %8.2f", records, bytes, before, after, before / after);
    if (!formatting.empty())
        std::printf(" %12.2f", bench::spreadOf(std::move(formatting)).median);
    std::printf("\n");
}

// The direct writer's text of the value, handed to a sink that only counts it.
double formattingMillis(sol::state& lua, const sol::object& data)
{
    lua_State* L = lua.lua_state();
    std::size_t bytes = 0;
    const double millis = millisOf([&] {
        data.push(L);
        JsonFileWriterLua(L, [&bytes](std::string_view chunk) { bytes += chunk.size(); }).write(lua_gettop(L));
        lua_pop(L, 1);
    });
    return bytes > 0 ? millis : -1;
}

bool luaSavesAndLoads(const std::string& dataPath)
{
    sol::state lua;
    lua.open_libraries();
    ZDbBindModLua::instance()->init_lua_module(&lua);
    sol::protected_function save = lua["zdb"]["json"]["save_json"];
    sol::protected_function load = lua["zdb"]["json"]["load_json"];
    bench::SampleTexts texts(20, 200);

    std::printf("\nzdb.json.save_json of the history as Lua tables\n");
    std::printf("%10s %14s %12s %12s %8s %12s\n", "records", "bytes", "tree ms", "direct ms", "speed-up",
                "format ms");
    std::vector<std::string> files;
    for (const int records : sizes) {
        const std::string path = dataPath + "." + std::to_string(records);
        if (!JsonDbMgr::instance()->saveJson(path, bench::sampleHistory(records, texts), ""))
            return false;
        files.push_back(path);
        const sol::object data = load(path);
        std::vector<double> tree;
        std::vector<double> direct;
        std::vector<double> formatting;
        for (int i = 0; i < repetitionsFor(records); ++i) {
            tree.push_back(millisOf([&] { JsonDbMgr::instance()->saveJson(path, luaToJson(data), ""); }));
            direct.push_back(millisOf([&] { save(path, data); }));
            formatting.push_back(formattingMillis(lua, data));
        }
        printSideBySide(records, std::filesystem::file_size(path), std::move(tree), std::move(direct),
                        std::move(formatting));
    }

    std::printf("\nzdb.json.load_json of the same files\n");
    std::printf("%10s %14s %12s %12s %8s\n", "records", "bytes", "tree ms", "direct ms", "speed-up");
    for (std::size_t s = 0; s < files.size(); ++s) {
        const std::string& path = files[s];
        std::vector<double> tree;
        std::vector<double> direct;
        for (int i = 0; i < repetitionsFor(sizes[s]); ++i) {
            lua.collect_garbage();
            tree.push_back(millisOf([&] {
                nlohmann::json value;
                JsonDbMgr::instance()->loadJson(path, value, "");
                static_cast<void>(jsonToLua(value, lua));
            }));
            lua.collect_garbage();
            direct.push_back(millisOf([&] { static_cast<void>(load(path)); }));
        }
        printSideBySide(sizes[s], std::filesystem::file_size(path), std::move(tree), std::move(direct));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::current_path();
    const std::string dataPath = (folder / "bench-data" / "history.mdb").string();
    const std::string rawPath = (folder / "bench-data" / "raw.mdb").string();
    const bool ok = saveValueAgainstRawWrite(dataPath, rawPath) && luaSavesAndLoads(dataPath);
    std::filesystem::remove_all(folder / "bench-data");
    return ok ? 0 : 1;
}
