#pragma once
// The name=value pairs of an option string or a DriverSetup text, in the map whose walk order
// decides which of two pairs is applied last.
#include <windows.h>
#include <string>
#include <string_view>
#include "StringKeyedMap.h"

// Trimmed name, in the case written -> trimmed value; a repeated name keeps the last value.
using COptionList = atl::CStringKeyedMap<std::string>;

// Adds every run "name=value" of characters other than ',' and '=' to the list, searching from
// the left and going on where the previous pair ended; text outside such pairs is ignored, so
// that "a,b=c" gives b=c and "a=b=c" gives a=b. Exhausted memory raises std::bad_alloc.
HRESULT ParseOptionList(std::string_view text, COptionList& list);
