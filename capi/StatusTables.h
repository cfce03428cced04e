#pragma once
// The two fixed tables of the C interface: the ViStatus of each HRESULT that the driver's error
// reporter gives its messages, and the message text of each ViStatus. The texts keep their
// placeholders "%1" to "%4"; nothing fills them in.
#include <windows.h>
#include <optional>
#include <string>
#include <string_view>
#include "capi/qvstrovi.h"

// The status of every COM failure that the table does not list.
constexpr ViStatus UnlistedFailure = static_cast<ViStatus>(0x80000000UL);

// The listed status of an HRESULT, or none.
std::optional<ViStatus> LookUpHResultStatus(HRESULT hr) noexcept;

// The message text of a status; empty for a status that the table does not list.
std::string GetStatusMessage(ViStatus status);
std::string_view StatusMessageText(ViStatus status) noexcept;
