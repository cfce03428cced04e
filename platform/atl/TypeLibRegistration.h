#pragma once
// Registration of the type library held as TYPELIB resource 1 of a module, machine-wide or,
// where OLEAUT32 offers it, for the current user only.
#include <windows.h>

namespace atl {

HRESULT RegisterModuleTypeLib(HMODULE module, bool perUser) noexcept;
HRESULT UnRegisterModuleTypeLib(HMODULE module, bool perUser) noexcept;

// Full path of a module file.
HRESULT GetModulePath(HMODULE module, wchar_t (&path)[MAX_PATH]) noexcept;

}  // namespace atl
