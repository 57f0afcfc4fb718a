#pragma once
// `drill --print-save`: the stored player record as JSON, with its field names as stored.

#include <ostream>

#include "app/AppOptions.h"

namespace drill {

int printSave(const AppOptions& options, std::ostream& out);

}  // namespace drill
