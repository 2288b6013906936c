#pragma once
// How the figures are taken, as the results file tells its reader.
#include <string>

#include "Plan.h"

namespace bench {

std::string method(const Plan& plan, bool withBaseline);

} // namespace bench
