#pragma once
// The class factories of a module's creatable classes, one slot per class: made on the first
// request under the module's lock and kept, without holding the module, until the module unloads.
#include <windows.h>
#include <atomic>
#include <cstddef>
#include "ComClassFactory.h"
#include "ComObject.h"
#include "CriticalSection.h"

namespace atl {

template <std::size_t Count>
class CClassFactoryCache {
public:
    CClassFactoryCache() noexcept = default;
    CClassFactoryCache(const CClassFactoryCache&) = delete;
    CClassFactoryCache& operator=(const CClassFactoryCache&) = delete;
    ~CClassFactoryCache() {
        for (auto& factory : m_factories) {
            if (CComClassFactory* cached = factory.exchange(nullptr)) cached->Release();
        }
    }

    HRESULT QueryFactory(std::size_t slot, ComCreatorFunction creator, CComCriticalSection& lock, REFIID iid,
                         void** out) noexcept {
        CComClassFactory* factory = m_factories[slot].load();
        if (!factory) {
            CComCritSecLock guard(lock);
            factory = m_factories[slot].load();
            if (!factory) {
                CComObjectCached<CComClassFactory>* created = nullptr;
                HRESULT hr = CComObjectCached<CComClassFactory>::CreateInstance(&created);
                if (FAILED(hr)) return hr;
                created->SetCreator(creator);
                created->AddRef();  // the cache's own reference
                factory = created;
                m_factories[slot].store(factory);
            }
        }
        return factory->QueryInterface(iid, out);
    }

private:
    std::atomic<CComClassFactory*> m_factories[Count] = {};
};

}  // namespace atl
