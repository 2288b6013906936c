/*
 * Stores main's arguments as given and gets the executable's name through PathUtils.
 */
#include "RuntimeMgr.h"

#include "PathUtils.h"

bool RuntimeMgr::initArgs(int count, char** values)
{
    argc = count;
    argv = values;
    return true;
}

std::string RuntimeMgr::getExeStem() const
{
    return ::getExeStem();
}
