#pragma once
// Interpreter of the module's registry scripts: nested key blocks under the HKCR root, written at
// registration and removed again at unregistration.
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {guid} = s 'Description'
//           {
//               val Name = s 'data'
//               'Quoted name' = s 'It''s %MODULE%'
//           }
//       }
//   }
//
// Entries: "[NoRemove|ForceRemove] name [= s 'default'] [{ entries }]" for keys and
// "val name = s 'data'" for named values. Keywords and the type letter are matched without regard
// to case, and only when unquoted. A name is a bare token (ending at white space, '=', '{', '}' or
// a quote), a token that starts with '{' and reaches its '}' without white space (a GUID; "{}" is
// an empty block), or a quoted text in which '' stands for one quote. %NAME% in names and data is replaced (names match
// exactly; %% is a literal %); replaced text is not scanned again.
//
// Registration creates every key and sets its values; a ForceRemove key is first deleted with its
// subtree. Unregistration keeps NoRemove keys and processes their entries, deletes named values,
// and deletes every other key with its subtree; what is already missing is not an error.
//
// The whole script is parsed before the registry is touched, so a faulty script writes nothing:
//   E_FAIL        malformed script: syntax, unbalanced braces, a value type other than s, an
//                 empty key name, or a root other than HKCR / HKEY_CLASSES_ROOT
//   E_INVALIDARG  a replacement variable that is not in the given list
// Registry failures stop the run and are returned through HRESULT_FROM_WIN32.
#include <windows.h>
#include <span>
#include <string_view>

namespace atl {

// name is given without the % marks, e.g. L"MODULE".
struct RegistryReplacement {
    std::wstring_view name;
    std::wstring_view value;
};

// perUser: the HKCR root is read as HKEY_CURRENT_USER\Software\Classes (created when missing).
HRESULT ApplyRegistryScript(std::wstring_view script, bool registering,
                            std::span<const RegistryReplacement> replacements, bool perUser) noexcept;

// Applies the script held as resource of type "REGISTRY" with the given id, in ANSI text. A missing
// resource gives the Win32 error of the lookup.
HRESULT ApplyRegistryScriptResource(HMODULE module, UINT resourceId, bool registering,
                                    std::span<const RegistryReplacement> replacements, bool perUser) noexcept;

}  // namespace atl
