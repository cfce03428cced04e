#pragma once
// The calling thread's pending COM error information, as a failing VISA-COM call leaves it.
#include <string>

// Takes the pending error information and returns its description; the empty text when there is
// none or it cannot be read.
std::string TakePendingErrorDescription();
