/*
 * checkArgs reads neither the argument count nor the values and reports success unconditionally.
 */
#include "ArgParserMgr.h"

bool ArgParserMgr::checkArgs(int /*argc*/, char** /*argv*/) const
{
    return true;
}
