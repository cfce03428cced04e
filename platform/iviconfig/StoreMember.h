#pragma once
// The frame of every COM member of the configuration-store stand-in: the call goes into the
// store's log, an injected failure answers instead of the member, and a failure raised by the
// body becomes the member's HRESULT. Every failure leaves error information on the thread, as a
// real server's would ("Failure injected for <member>." or "<member> failed.").
#include <windows.h>
#include <oleauto.h>
#include <memory>
#include <string>
#include <string_view>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComObject.h"
#include "IviConfigSim.h"
#include "StoreContents.h"

namespace iviconfig {

using StoreReference = std::shared_ptr<CStoreContents>;

void SetFailureInfo(const std::wstring& description) noexcept;

template <class Body>
HRESULT RunMember(CStoreContents& store, const wchar_t* member, Body&& body) noexcept {
    bool injected = false;
    const HRESULT hr = atl::ComGuard([&]() -> HRESULT {
        store.Log(member);
        if (HRESULT failure = store.InjectedFailure(member); FAILED(failure)) {
            injected = true;
            return failure;
        }
        return body();
    });
    if (FAILED(hr)) {
        atl::ComGuard([&] {
            SetFailureInfo(injected ? std::wstring(L"Failure injected for ") + member + L"."
                                    : std::wstring(member) + L" failed.");
            return S_OK;
        });
    }
    return hr;
}

// Checks an [out] pointer and clears what it points to.
template <class T>
T* RequireOut(T* out) {
    if (!out) atl::ThrowHResult(E_POINTER);
    *out = T{};
    return out;
}

inline HRESULT CopyText(std::wstring_view text, BSTR* out) {
    *RequireOut(out) = atl::CComBSTR(text).Detach();
    return S_OK;
}

// Makes an object of class T, lets init set it up and hands out its interface I.
template <class T, class I, class Init>
HRESULT CreateObject(I** out, Init&& init) {
    RequireOut(out);
    atl::CComObject<T>* object = nullptr;
    atl::ThrowIfFailed(atl::CComObject<T>::CreateInstance(&object));
    object->AddRef();
    HRESULT hr = atl::ComGuard([&] {
        init(*object);
        return object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(out));
    });
    object->Release();
    return hr;
}

// The 0-based position a 1-based index VARIANT names; the index must have the type given.
inline std::size_t ItemPosition(const VARIANT& index, VARTYPE type, std::size_t count) {
    if (V_VT(&index) != type) atl::ThrowHResult(DISP_E_TYPEMISMATCH);
    const long value = type == VT_INT ? V_INT(&index) : V_I4(&index);
    if (value < 1 || static_cast<std::size_t>(value) > count) atl::ThrowHResult(IVICONFIGSIM_E_NOT_FOUND);
    return static_cast<std::size_t>(value) - 1;
}

// The objects of the store; each keeps the store alive and a copy of the data it serves.
HRESULT CreateDriverSession(const StoreReference& store, const CDriverSession& session, IConfigDriverSession** out);
HRESULT CreateSoftwareModule(const StoreReference& store, const CSoftwareModule& module, IConfigSoftwareModule** out);
HRESULT CreateSoftwareModules(const StoreReference& store, IConfigSoftwareModules** out);
HRESULT CreateDataComponents(const StoreReference& store, const std::vector<CDataComponent>& components,
                             IConfigDataComponents** out);
HRESULT CreateVirtualNames(const StoreReference& store, const std::vector<CVirtualName>& names,
                           IConfigVirtualNames** out);
HRESULT CreatePhysicalNames(const StoreReference& store, const std::vector<CPhysicalName>& names,
                            IConfigPhysicalNames** out);

}  // namespace iviconfig
