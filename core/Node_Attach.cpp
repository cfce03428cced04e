// Building the driver tree at Initialize and taking it down at Close. The driver holds one
// reference to each child through the child map; each attached child holds two on the driver
// (root and parent). Only ReleaseChildren breaks that cycle.
#include <string>
#include <utility>
#include <vector>
#include "core/Node.h"
#include "core/RepCap.h"

HRESULT CNode::AttachNode(CNode* root, CNode* parent) {
    SetRoot(root);
    SetParent(parent);
    OnReset();
    for (const CRepCapClassInfo* const* record = GetRepCapTable(); *record; ++record) {
        const HRESULT hr = CreateRepCapChildren(**record);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CNode::CreateRepCapChildren(const CRepCapClassInfo& record) {
    std::vector<std::string> names;
    for (const char* const* fixed = record.instanceNames(); **fixed; ++fixed) names.emplace_back(*fixed);
    HRESULT hr = GetRepCapNames(record.className, names);
    if (FAILED(hr)) return hr;

    // Children already made are released with the array when a later one fails; their own
    // release drops the links they took on this tree.
    ChildArray children;
    children.reserve(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        CNode* node = record.creator();
        if (!node) return E_OUTOFMEMORY;
        children.emplace_back(node);
        auto* child = dynamic_cast<CRepCap*>(node);
        if (!child) return E_UNEXPECTED;
        child->SetInstanceName(std::move(names[index]));
        child->SetIndex(static_cast<long>(index));
        hr = child->AttachNode(GetRoot(), this);
        if (FAILED(hr)) return hr;
    }
    m_children.SetAt(record.className, std::move(children));
    return S_OK;
}

HRESULT CNode::ReleaseChildren() {
    for (const CRepCapClassInfo* const* record = GetRepCapTable(); *record; ++record) {
        ChildArray* children = m_children.Find((*record)->className);
        if (!children) continue;
        // Released children leave the array at once, so that a failure leaves only the ones
        // still attached in the map.
        while (!children->empty()) {
            const HRESULT hr = children->front()->ReleaseChildren();
            if (FAILED(hr)) return hr;
            children->erase(children->begin());
        }
        m_children.RemoveKey((*record)->className);
    }
    SetRoot(nullptr);
    SetParent(nullptr);
    return S_OK;
}
