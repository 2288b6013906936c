// Saves {"k": 1} to the path it is given through the JSON store, as the program saves its data.
#include "services/JsonDbMgr.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    return JsonDbMgr::instance()->saveJson(argv[1], nlohmann::json{{"k", 1}}, "") ? 0 : 1;
}
