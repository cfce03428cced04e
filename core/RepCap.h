#pragma once
// A repeated-capability instance (an output channel): a node below the driver with an instance
// name and a zero-based index. Everything that belongs to the driver it asks the driver for while
// it is attached, and answers neutrally (empty, false, null, S_OK) once Close has detached it.
#include <string>
#include <utility>
#include "ComObject.h"
#include "ComPtr.h"
#include "core/LinkLock.h"
#include "core/Node.h"

class CDriver;

class CRepCap : public CNode {
public:
    // The driver while attached, null once detached.
    CNode* GetRoot() override;
    // Changes the root link under the link lock, so that a member call on another thread reads
    // either the driver or null, never a driver being released.
    void SetRoot(CNode* root) override;
    // A member call's way to its driver. Under the link lock: when the driver's object lock is free
    // or already this thread's, it is taken and the driver returned; the links cannot change while
    // that lock is held, so the call needs no reference of its own. Otherwise null, and reference
    // receives the root link with a reference added, for a caller that must wait for the lock
    // (null once detached).
    CDriver* TryLockRoot(atl::CComPtr<CNode>& reference);
    bool IsAttachedTo(const CNode* driver) const noexcept { return driver && RootLink() == driver; }
    const CNode* GetRoot() const override;
    CTraceWriter* GetTraceWriter() override;
    std::string GetModel() override;
    std::string GetResourceDescriptor() override;
    std::string GetInitOption(const std::string& name) override;
    std::string GetDriverSetupOption(const std::string& name) override;
    bool GetConfigurableInitialSetting(const std::string& name, bool& value) override;
    bool GetConfigurableInitialSetting(const std::string& name, double& value) override;
    bool GetConfigurableInitialSetting(const std::string& name, long& value) override;
    bool GetConfigurableInitialSetting(const std::string& name, std::string& value) override;
    bool GetConfigurableInitialSetting(const std::string& name, VARIANT& value) override;
    std::string GetPhysicalName(const std::string& virtualName) override;
    std::string GetVirtualName(const std::string& physicalName) override;
    std::string GetQualifiedPhysicalName(const std::string& repCapName, const std::string& physicalName) override;
    // Attached to a driver: from Initialize until Close.
    bool IsInitialized() override;
    bool IsCacheEnabled() override;
    bool IsInterchangeCheckEnabled() override;
    bool IsQueryInstrumentStatusEnabled() override;
    bool IsRangeCheckEnabled() override;
    bool IsRecordCoercionsEnabled() override;
    bool IsSimulating() override;
    CCoercionRecordQueue* GetCoercionRecords() override;
    // "<parent's path>.<class name>[<virtual name>]", without the parent part below the driver;
    // built on the first call, while attached, and kept.
    std::string GetFullName() override;
    HRESULT PollInstrumentErrors() override;
    const CCallContext* GetCallContext() override;

    const std::string& GetInstanceName() const noexcept { return m_instanceName; }
    void SetInstanceName(std::string name) noexcept { m_instanceName = std::move(name); }
    long GetIndex() const noexcept { return m_index; }
    void SetIndex(long index) noexcept { m_index = index; }

private:
    std::string m_instanceName;
    long m_index = 0;
    std::string m_fullName;
    CLinkLock m_linkLock;
};

// Binds the repeated-capability framework to the concrete class T.
template <class T>
class _RepCap : public CRepCap {
public:
    // The creator of T's class record: a new object after its FinalConstruct, with no reference
    // counted yet; null when the creation failed.
    static CNode* CreateNode() noexcept {
        atl::CComObject<T>* object = nullptr;
        return SUCCEEDED(atl::CComObject<T>::CreateInstance(&object)) ? object : nullptr;
    }
};
