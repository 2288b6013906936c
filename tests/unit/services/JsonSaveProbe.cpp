// Uses the JSON store as the program does, in a process of its own:
//   json_save_probe <path>       saves {"k": 1} to path
//   json_save_probe hold <path>  locks the folder of path, prints "held" (or "refused") and, when
//                                it holds it, waits until killed
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "services/JsonDbMgr.h"

int main(int argc, char** argv)
{
    if (argc == 2)
        return JsonDbMgr::instance()->saveJson(argv[1], nlohmann::json{{"k", 1}}, "") ? 0 : 1;
    if (argc != 3 || std::strcmp(argv[1], "hold") != 0)
        return 2;
    const bool held = JsonDbMgr::instance()->lockFolder(argv[2]).held();
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    if (!held)
        return 1;
    for (;;)
        pause();
}
