/*
 * Implements a channel node that forwards every driver-wide query to its root link and answers a
 * neutral value when that link is null. Being attached means nothing more than having a non-null
 * root link, so IsInitialized guards each forwarder. SetRoot and TryLockRoot change or read the
 * link under the node's link lock, while the other members read it without that lock. The full
 * name is built on demand and then cached.
 */
#include "core/RepCap.h"
#include <mutex>
#include "core/Driver.h"

// Answers with the root link's own root rather than the link itself, so the result follows
// whatever the driver reports.
CNode* CRepCap::GetRoot() { return RootLink() ? RootLink()->GetRoot() : nullptr; }

void CRepCap::SetRoot(CNode* root) {
    std::lock_guard<CLinkLock> lock(m_linkLock);
    CNode::SetRoot(root);
}

CDriver* CRepCap::TryLockRoot(atl::CComPtr<CNode>& reference) {
    std::lock_guard<CLinkLock> lock(m_linkLock);
    // The root of an attached channel is the driver.
    auto* driver = static_cast<CDriver*>(RootLink());
    // On success no reference is added, because holding the driver's object lock keeps the links
    // from changing.
    if (driver && driver->GetObjectLock().TryLock()) return driver;
    // The CComPtr assignment adds a reference, so the driver outlives a wait even if Close
    // detaches it meanwhile. A detached node leaves reference null.
    reference = driver;
    return nullptr;
}

const CNode* CRepCap::GetRoot() const {
    const CNode* root = RootLink();
    return root ? root->GetRoot() : nullptr;
}

CTraceWriter* CRepCap::GetTraceWriter() { return IsInitialized() ? RootLink()->GetTraceWriter() : nullptr; }

std::string CRepCap::GetModel() { return IsInitialized() ? RootLink()->GetModel() : std::string(); }

std::string CRepCap::GetResourceDescriptor() {
    return IsInitialized() ? RootLink()->GetResourceDescriptor() : std::string();
}

std::string CRepCap::GetInitOption(const std::string& name) {
    return IsInitialized() ? RootLink()->GetInitOption(name) : std::string();
}

std::string CRepCap::GetDriverSetupOption(const std::string& name) {
    return IsInitialized() ? RootLink()->GetDriverSetupOption(name) : std::string();
}

bool CRepCap::GetConfigurableInitialSetting(const std::string& name, bool& value) {
    return IsInitialized() && RootLink()->GetConfigurableInitialSetting(name, value);
}

bool CRepCap::GetConfigurableInitialSetting(const std::string& name, double& value) {
    return IsInitialized() && RootLink()->GetConfigurableInitialSetting(name, value);
}

bool CRepCap::GetConfigurableInitialSetting(const std::string& name, long& value) {
    return IsInitialized() && RootLink()->GetConfigurableInitialSetting(name, value);
}

bool CRepCap::GetConfigurableInitialSetting(const std::string& name, std::string& value) {
    return IsInitialized() && RootLink()->GetConfigurableInitialSetting(name, value);
}

bool CRepCap::GetConfigurableInitialSetting(const std::string& name, VARIANT& value) {
    return IsInitialized() && RootLink()->GetConfigurableInitialSetting(name, value);
}

std::string CRepCap::GetPhysicalName(const std::string& virtualName) {
    return IsInitialized() ? RootLink()->GetPhysicalName(virtualName) : std::string();
}

std::string CRepCap::GetVirtualName(const std::string& physicalName) {
    return IsInitialized() ? RootLink()->GetVirtualName(physicalName) : std::string();
}

std::string CRepCap::GetQualifiedPhysicalName(const std::string& repCapName, const std::string& physicalName) {
    return IsInitialized() ? RootLink()->GetQualifiedPhysicalName(repCapName, physicalName) : std::string();
}

bool CRepCap::IsInitialized() { return RootLink() != nullptr; }

bool CRepCap::IsCacheEnabled() { return IsInitialized() && RootLink()->IsCacheEnabled(); }

bool CRepCap::IsInterchangeCheckEnabled() { return IsInitialized() && RootLink()->IsInterchangeCheckEnabled(); }

bool CRepCap::IsQueryInstrumentStatusEnabled() {
    return IsInitialized() && RootLink()->IsQueryInstrumentStatusEnabled();
}

bool CRepCap::IsRangeCheckEnabled() { return IsInitialized() && RootLink()->IsRangeCheckEnabled(); }

bool CRepCap::IsRecordCoercionsEnabled() { return IsInitialized() && RootLink()->IsRecordCoercionsEnabled(); }

bool CRepCap::IsSimulating() { return IsInitialized() && RootLink()->IsSimulating(); }

CCoercionRecordQueue* CRepCap::GetCoercionRecords() {
    return IsInitialized() ? RootLink()->GetCoercionRecords() : nullptr;
}

std::string CRepCap::GetFullName() {
    // The name is cached once it is non-empty, and a built name always contains at least the class
    // name and brackets, so it is built only once. Example: with an empty parent name, class name
    // Output and virtual name VO1 the result is Output[VO1]; under a parent named P it is
    // P.Output[VO1].
    if (m_fullName.empty()) {
        std::string fullName = ParentLink() ? ParentLink()->GetFullName() : std::string();
        if (!fullName.empty()) fullName += '.';
        // The instance name is passed in as the physical name to be mapped; when detached, that
        // mapping gives an empty text.
        fullName.append(GetClassName()).append(1, '[').append(GetVirtualName(m_instanceName)).append(1, ']');
        m_fullName = std::move(fullName);
    }
    return m_fullName;
}

// A detached node has no instrument to poll, so it reports success.
HRESULT CRepCap::PollInstrumentErrors() { return IsInitialized() ? RootLink()->PollInstrumentErrors() : S_OK; }

const CCallContext* CRepCap::GetCallContext() { return IsInitialized() ? RootLink()->GetCallContext() : nullptr; }
