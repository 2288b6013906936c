#pragma once
// A manager without behaviour that BaseApp drives in its init, update and shutdown steps.
#include "Singleton.h"

class ResourceManager : public Singleton<ResourceManager> {};
