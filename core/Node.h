#pragma once
// Base of every object of the driver tree: the driver at the root and the repeated-capability
// nodes (output channels) below it. A node holds its links, its children, its command and
// response-format stacks and its attribute cache; everything that belongs to the driver (session,
// error reporter, flags, options, model) it reaches through operations that the root implements
// and the other nodes forward. The COM object that wraps a node supplies IUnknown and its lock;
// the node has no lock of its own.
#include <windows.h>
#include <oaidl.h>
#include <memory>
#include <string>
#include "formattedio/FormatArguments.h"
#include <vector>
#include "ComException.h"
#include "ComPtr.h"
#include "StringKeyedMap.h"
#include "core/CacheEntry.h"
#include "core/ICallContextProvider.h"
#include "core/IInstrErrorPoller.h"
#include "core/RepCapClassInfo.h"

// The Win32 macro of this name would rename the node operation in some files and not in others.
#undef GetClassName

class CCoercionRecordQueue;
class CTraceWriter;
class IErrorReporter;
class IIoSession;

class CNode : public IUnknown, public IInstrErrorPoller, public ICallContextProvider {
public:
    using ChildArray = std::vector<atl::CComPtr<CNode>>;

    CNode() = default;
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;

    // Life cycle and links.
    virtual ~CNode();
    virtual HRESULT FinalConstruct();
    // Drops the links the node still holds.
    virtual void FinalRelease();
    virtual HRESULT OnInitialize() = 0;
    virtual HRESULT OnClose() = 0;
    virtual CNode* GetRoot() = 0;
    virtual const CNode* GetRoot() const = 0;
    virtual void OnReset();
    // Both links are counted, except the root link of a node that is its own root.
    virtual void SetRoot(CNode* root);
    virtual void SetParent(CNode* parent);
    virtual bool IsRoot() const;

    // Services that the root owns.
    virtual CTraceWriter* GetTraceWriter() = 0;
    virtual IIoSession* GetIoSession() = 0;
    virtual IErrorReporter* GetErrorReporter() = 0;
    virtual const std::string& GetClassName() = 0;
    virtual std::string GetModel() = 0;
    virtual std::string GetResourceDescriptor() = 0;
    virtual std::string GetInitOption(const std::string& name) = 0;
    virtual std::string GetDriverSetupOption(const std::string& name) = 0;
    virtual bool GetConfigurableInitialSetting(const std::string& name, bool& value) = 0;
    virtual bool GetConfigurableInitialSetting(const std::string& name, double& value) = 0;
    virtual bool GetConfigurableInitialSetting(const std::string& name, long& value) = 0;
    virtual bool GetConfigurableInitialSetting(const std::string& name, std::string& value) = 0;
    virtual bool GetConfigurableInitialSetting(const std::string& name, VARIANT& value) = 0;
    virtual std::string GetPhysicalName(const std::string& virtualName) = 0;
    virtual std::string GetVirtualName(const std::string& physicalName) = 0;
    virtual std::string GetQualifiedPhysicalName(const std::string& repCapName, const std::string& physicalName) = 0;
    virtual bool IsInitialized() = 0;
    virtual bool IsCacheEnabled() = 0;
    virtual bool IsInterchangeCheckEnabled() = 0;
    virtual bool IsQueryInstrumentStatusEnabled() = 0;
    virtual bool IsRangeCheckEnabled() = 0;
    virtual bool IsRecordCoercionsEnabled() = 0;
    virtual bool IsSimulating() = 0;

    // Model and family queries over the current model, which is known only while initialised.
    virtual bool InstrumentSupported();
    virtual bool IsSupportedModel();
    virtual bool InstrumentInFamily(const std::string& family);
    virtual bool IsInstrumentInFamily(const std::string& family);
    virtual bool InstrumentIsModel(const std::string& model);
    virtual bool IsInstrumentModel(const std::string& model);
    virtual bool ModelInFamily(const std::string& model, const std::string& family);
    virtual bool IsModelInFamily(const std::string& model, const std::string& family);

    // Children: the instance names known only at run time, and the null-ended table of classes.
    virtual HRESULT GetRepCapNames(const std::string& className, std::vector<std::string>& names);
    virtual const CRepCapClassInfo* const* GetRepCapTable() = 0;

    // Building and taking down the tree (Initialize and Close). AttachNode links this node to its
    // root and parent, runs its OnReset and creates its children, class by class; the first
    // failure stops it. CreateRepCapChildren makes, names, indexes and attaches the children of
    // one class and stores them only when all of them were attached. ReleaseChildren detaches and
    // releases the children, then drops this node's own links.
    HRESULT AttachNode(CNode* root, CNode* parent);
    HRESULT CreateRepCapChildren(const CRepCapClassInfo& record);
    HRESULT ReleaseChildren();

    // Command helpers over the current command and response format. The leading int of the
    // formatted forms is not read: they always use the session's timeout. Their arguments travel
    // as a typed argument sequence; the variadic forms build one.
    virtual HRESULT SendCommand(int unused, CFormatArguments& args);
    virtual HRESULT SendCommand();
    virtual HRESULT SendCommandNoPoll(int unused, CFormatArguments& args);
    virtual HRESULT SendCommandNoPoll();
    // The command's conversions take the first arguments, the response format's the following.
    virtual HRESULT QueryCommand(long timeout, CFormatArguments& args);
    template <class... A>
    HRESULT SendCommand(int unused, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return SendCommand(unused, pack.Cursor());
    }
    template <class... A>
    HRESULT SendCommandNoPoll(int unused, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return SendCommandNoPoll(unused, pack.Cursor());
    }
    template <class... A>
    HRESULT QueryCommand(long timeout, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return QueryCommand(timeout, pack.Cursor());
    }

    virtual CCoercionRecordQueue* GetCoercionRecords() = 0;
    // The node's path for messages; empty for the root.
    virtual std::string GetFullName();

    // Report shortcuts through the driver's error reporter; they return the reported HRESULT.
    virtual HRESULT ReportError(DWORD messageId, ...);
    virtual HRESULT ReportErrorEx(DWORD messageId, const char* extra, ...);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, BYTE value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, short value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, long value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, float value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, double value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, const char* value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, BSTR value);
    // With the description of the thread's pending error information as the extra line.
    virtual HRESULT ReportIoError();
    virtual HRESULT ReportIoTimeout();

    // Pass-throughs to the node's I/O session. "Flush" ends the exchange with the status check.
    virtual HRESULT Clear();
    virtual HRESULT ReadStatusByte(int& status);
    virtual HRESULT SetTimeout(long milliseconds);
    virtual HRESULT GetTimeout(long& milliseconds);
    // Write the current command, then read the reply into the value.
    virtual HRESULT QueryCommandValue(BSTR& value, long timeout);
    virtual HRESULT QueryCommandValue(std::string& value, int maxLength, long timeout);
    virtual HRESULT QueryCommandValue(BYTE& value, long timeout);
    virtual HRESULT QueryCommandValue(short& value, long timeout);
    virtual HRESULT QueryCommandValue(long& value, long timeout);
    virtual HRESULT QueryCommandValue(float& value, long timeout);
    virtual HRESULT QueryCommandValue(double& value, long timeout);
    // The reply of the current command as a VARIANT_BOOL, through the keyword table of the
    // executing member.
    virtual HRESULT QueryCommandEnum(short* value, long timeout);
    virtual HRESULT Printf(const char* format, CFormatArguments& args);
    virtual HRESULT PrintfNoPoll(const char* format, CFormatArguments& args);
    template <class... A>
    HRESULT Printf(const char* format, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return Printf(format, pack.Cursor());
    }
    template <class... A>
    HRESULT PrintfNoPoll(const char* format, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return PrintfNoPoll(format, pack.Cursor());
    }
    virtual HRESULT QueryString(const std::string& command, std::string& reply, int maxLength, long timeout);
    virtual HRESULT QueryNumber(const std::string& command, BYTE& value, long timeout);
    virtual HRESULT QueryNumber(const std::string& command, short& value, long timeout);
    virtual HRESULT QueryNumber(const std::string& command, long& value, long timeout);
    virtual HRESULT QueryNumber(const std::string& command, float& value, long timeout);
    virtual HRESULT QueryNumber(const std::string& command, double& value, long timeout);
    // Writes the format with the arguments, then reads the reply.
    virtual HRESULT PrintfQuery(const char* format, std::string* reply, CFormatArguments& args);
    virtual HRESULT PrintfQuery(const char* format, BYTE* reply, CFormatArguments& args);
    virtual HRESULT PrintfQuery(const char* format, short* reply, CFormatArguments& args);
    virtual HRESULT PrintfQuery(const char* format, long* reply, CFormatArguments& args);
    virtual HRESULT PrintfQuery(const char* format, float* reply, CFormatArguments& args);
    virtual HRESULT PrintfQuery(const char* format, double* reply, CFormatArguments& args);
    template <class Reply, class... A>
    HRESULT PrintfQuery(const char* format, Reply* reply, A&&... args) {
        auto pack = MakeFormatArguments(args...);
        return PrintfQuery(format, reply, pack.Cursor());
    }
    virtual HRESULT Read(SAFEARRAY*& bytes, long count, long timeout);
    // Without the read terminator the reply is taken as it comes; the terminator is set back.
    virtual HRESULT ReadString(std::string& text, long timeout, bool useReadTerminator);
    virtual HRESULT Read(BYTE* buffer, long count, long& actual, long timeout);
    virtual HRESULT Write(SAFEARRAY* bytes, long count, long timeout);
    virtual HRESULT WriteString(const std::string& text, long timeout);
    virtual HRESULT Write(const BYTE* buffer, long count, long& written, long timeout);
    virtual HRESULT WriteNoPoll(SAFEARRAY* bytes, long count, long timeout);
    virtual HRESULT WriteStringNoPoll(const std::string& text, long timeout);
    virtual HRESULT WriteNoPoll(const BYTE* buffer, long count, long& written, long timeout);
    virtual HRESULT WriteString(const std::string& text, bool sendEnd, long timeout);
    virtual HRESULT WriteNumber(const VARIANT& value, bool flush, long timeout);
    virtual HRESULT WriteNumber(BYTE value, bool flush, long timeout);
    virtual HRESULT WriteNumber(long value, bool flush, long timeout);
    virtual HRESULT WriteNumber(double value, bool flush, long timeout);
    // The VARIANT holds the SAFEARRAY directly or by reference.
    virtual HRESULT WriteList(const VARIANT& values, const std::string& separator, bool flush, long timeout);
    virtual HRESULT WriteList(SAFEARRAY* values, const std::string& separator, bool flush, long timeout);
    virtual HRESULT WriteList(const BYTE* values, long count, const std::string& separator, bool flush, long timeout);
    virtual HRESULT WriteList(const long* values, long count, const std::string& separator, bool flush, long timeout);
    virtual HRESULT WriteList(const double* values, long count, const std::string& separator, bool flush, long timeout);
    virtual HRESULT WriteBinaryBlock(const std::string& command, SAFEARRAY* data, bool flush, long timeout);
    virtual HRESULT WriteBinaryBlock(const std::string& command, const VARIANT& data, bool flush, long timeout);
    virtual HRESULT WriteBinaryBlock(const std::string& command, const BYTE* data, long count, bool flush,
                                     long timeout);
    virtual HRESULT WriteBinaryBlock(const std::string& command, const short* data, long count, bool flush,
                                     long timeout);
    virtual HRESULT WriteBinaryBlock(const std::string& command, const long* data, long count, bool flush,
                                     long timeout);
    virtual HRESULT WriteBinaryBlock(const std::string& command, const double* data, long count, bool flush,
                                     long timeout);
    virtual HRESULT ReadString(BSTR& text, long timeout);
    virtual HRESULT ReadString(std::string& text, long timeout);
    // A null VARIANT gives E_POINTER after the read.
    virtual HRESULT ReadNumber(VARIANT* value, bool flush, long timeout);
    virtual HRESULT ReadNumber(BYTE& value, bool flush, long timeout);
    virtual HRESULT ReadNumber(long& value, bool flush, long timeout);
    virtual HRESULT ReadNumber(double& value, bool flush, long timeout);
    virtual HRESULT ReadList(VARTYPE elementType, const std::string& separators, SAFEARRAY*& values, long timeout);
    virtual HRESULT ReadList(VARTYPE elementType, const std::string& separators, VARIANT& values, long timeout);
    virtual HRESULT ReadList(BSTR* values, long maxCount, long& count, const std::string& separators, long timeout);
    virtual HRESULT ReadList(BYTE* values, long maxCount, long& count, const std::string& separators, long timeout);
    virtual HRESULT ReadList(long* values, long maxCount, long& count, const std::string& separators, long timeout);
    virtual HRESULT ReadList(double* values, long maxCount, long& count, const std::string& separators, long timeout);
    virtual HRESULT ReadBinaryBlock(VARTYPE elementType, SAFEARRAY*& data, bool seekHeader, bool flush, long timeout);
    virtual HRESULT ReadBinaryBlock(VARTYPE elementType, VARIANT& data, bool seekHeader, bool flush, long timeout);
    virtual HRESULT ReadBinaryBlock(BYTE* data, long maxCount, long& count, bool seekHeader, bool flush, long timeout);
    virtual HRESULT ReadBinaryBlock(long* data, long maxCount, long& count, bool seekHeader, bool flush, long timeout);
    virtual HRESULT ReadBinaryBlock(double* data, long maxCount, long& count, bool seekHeader, bool flush,
                                    long timeout);
    virtual HRESULT FlushWrite(bool sendEnd, long timeout);
    virtual HRESULT FlushRead(long timeout);
    // mask: 16 read buffer, 32 write buffer, 48 both.
    virtual HRESULT SetBufferSize(int mask, long size);

    // Tree walks, children class by class in child-map order and within a class in index order.
    // A parent's hook runs before its children's on Initialize and after them on Close; the
    // first failure stops the walk.
    HRESULT InitializeChildren();
    HRESULT CloseChildren();
    void ResetTree();
    void InvalidateTree();
    // Destroys every entry of this node's attribute cache (not its children's).
    void ClearAttributeCache() noexcept;

    // The command and response-format stacks; the current one is the last pushed, "" when empty.
    void PushCommand(std::string command);
    void PopCommand() noexcept;
    std::string GetCurrentCommand() const;
    void PushResponseFormat(std::string format);
    void PopResponseFormat() noexcept;
    std::string GetCurrentResponseFormat() const;

    // The node's cache entry of an attribute, made invalid when absent. One key, one type: an
    // entry stored under the key with another type is refused (E_UNEXPECTED), since a write
    // through the wrong type could overrun it.
    template <class T>
    CCacheEntry<T>* GetCacheEntry(const std::string& key) {
        return GetCacheEntry<T>(key, atl::StringKeyBucket(key));
    }
    // The same for a key whose bucket the caller keeps (a member descriptor keeps its key's).
    template <class T>
    CCacheEntry<T>* GetCacheEntry(const std::string& key, unsigned bucket) {
        if (std::unique_ptr<CCacheEntryBase>* found = m_attributeCache.Find(key, bucket)) {
            if (!(*found)->HoldsType(CCacheEntry<T>::Type())) atl::ThrowHResult(E_UNEXPECTED);
            return static_cast<CCacheEntry<T>*>(found->get());
        }
        auto entry = std::make_unique<CCacheEntry<T>>();
        CCacheEntry<T>* made = entry.get();
        m_attributeCache.SetAt(key, std::move(entry));
        return made;
    }

protected:
    CNode* RootLink() const noexcept { return m_root; }
    CNode* ParentLink() const noexcept { return m_parent; }

    // The child map holds one reference to each child, in creation order per class.
    void AddChild(const std::string& className, CNode* child);
    const ChildArray* FindChildren(const std::string& className) const noexcept;

private:
    // The node's session; raises E_UNEXPECTED when the node has none.
    IIoSession& Session();

    CNode* m_root = nullptr;
    CNode* m_parent = nullptr;
    atl::CStringKeyedMap<ChildArray> m_children;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_responseFormats;
    atl::CStringKeyedMap<std::unique_ptr<CCacheEntryBase>> m_attributeCache;
};
