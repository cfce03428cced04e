/*
 * Sets up on a driver what Initialize and Close would do to its output channels. AttachChannels
 * takes the first entry of the repeated-capability class table and calls its creator once per
 * name. It adds each node as a child under that class name, gives it its name and zero-based
 * index, and links it back to the driver as root and parent. DetachChannels clears only those
 * links; the child list keeps the nodes, and Channel reads that list. TestDriverObject creates the
 * driver through the COM object template and holds its IUnknown.
 */
#include "TestDriver.h"
#include "ComObject.h"
#include "ComException.h"
#include "core/RepCap.h"

namespace coretest {

// A replacement session, when set, takes precedence; null falls back to the base class's session.
IIoSession* TestDriver::GetIoSession() {
    return replacementSession ? replacementSession : QuorvelStrovi::GetIoSession();
}

void TestDriver::AttachChannels(const std::vector<std::string>& names) {
    const CRepCapClassInfo& channels = *GetRepCapTable()[0];
    for (std::size_t index = 0; index < names.size(); ++index) {
        // A null node becomes an out-of-memory exception, and the channels made for earlier names
        // stay attached as children.
        CNode* channel = channels.creator();
        if (!channel) atl::ThrowHResult(E_OUTOFMEMORY);
        AddChild(channels.className, channel);
        auto* repCap = static_cast<CRepCap*>(channel);
        repCap->SetInstanceName(names[index]);
        repCap->SetIndex(static_cast<long>(index));
        channel->SetRoot(this);
        channel->SetParent(this);
    }
}

void TestDriver::DetachChannels() {
    // The loop ends at the first index for which Channel answers null, which is one past the last
    // child.
    for (std::size_t index = 0; CRepCap* channel = Channel(index); ++index) {
        channel->SetRoot(nullptr);
        channel->SetParent(nullptr);
    }
}

CRepCap* TestDriver::Channel(std::size_t index) {
    const ChildArray* channels = FindChildren(GetRepCapTable()[0]->className);
    if (!channels || index >= channels->size()) return nullptr;
    return static_cast<CRepCap*>((*channels)[index].Get());
}

TestDriverObject::TestDriverObject() {
    atl::CComObject<TestDriver>* object = nullptr;
    // m_driver is a plain pointer into the created object; the reference that keeps the object
    // alive belongs to m_unknown.
    atl::ThrowIfFailed(atl::CComObject<TestDriver>::CreateInstance(&object));
    m_driver = object;
    m_unknown = object->GetUnknown();
}

}  // namespace coretest
