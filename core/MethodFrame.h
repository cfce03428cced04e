#pragma once
// The frame every COM member of the driver and of its channels runs in, in this order: the object
// lock (for a channel, its driver's first), the member's descriptor, the root driver (a channel
// that Close detached ends here with 0x8004701D), the call context pushed, the initialised check
// (except for the members that answer at any time), the thread's error information cleared, the
// output pointers checked in parameter order (a single output cleared), the trace record begun,
// the work, the trace record ended, the context popped, the locks released. An exception raised
// inside becomes the member's HRESULT, with the error information the failing step set.
#include <windows.h>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include "ComException.h"
#include "core/CallContextScope.h"
#include "core/MemberCallLock.h"
#include "core/MemberDescriptor.h"
#include "core/MethodTrace.h"
#include "core/SimulatedAttribute.h"
#include "core/TraceParameter.h"

enum class InitializedCheck { Required, Exempt };

// The parameters of a member, as the frame checks and traces them.
template <class Value>
struct CFrameInput {
    const char* name;
    Value value;
};
template <class Value>
struct CFrameOutput {
    const char* name;
    Value* pointer;
};
// An input passed by pointer (a caller's array variable): checked under its own name, traced under
// its trace name as an input holding what it points to, never cleared.
template <class Value>
struct CFrameInputPointer {
    const char* name;
    const char* traceName;
    Value* pointer;
};

template <class Value>
CFrameInput<Value> FrameIn(const char* name, Value value) noexcept {
    return {name, value};
}
template <class Value>
CFrameOutput<Value> FrameOut(const char* name, Value* pointer) noexcept {
    return {name, pointer};
}
template <class Value>
CFrameInputPointer<Value> FrameInPointer(const char* name, const char* traceName, Value* pointer) noexcept {
    return {name, traceName, pointer};
}

// The refusal of a channel that Close has detached: message 0xC, its error information naming the
// member's interface, reported without the driver the channel no longer reaches.
HRESULT ReportDetachedChannel(const CCallContext& member);

namespace method_frame {

constexpr DWORD NotInitializedMessage = 0xC;
constexpr DWORD NullPointerMessage = 0x16;

template <class Parameter>
struct IsOutput : std::false_type {};
template <class Value>
struct IsOutput<CFrameOutput<Value>> : std::true_type {};

template <class Value>
HRESULT CheckPointer(const CFrameInput<Value>&, CNode&, const char*) {
    return S_OK;
}
template <class Value>
HRESULT CheckPointer(const CFrameOutput<Value>& output, CNode& node, const char* member) {
    return output.pointer ? S_OK : node.ReportError(NullPointerMessage, member, output.name);
}
template <class Value>
HRESULT CheckPointer(const CFrameInputPointer<Value>& input, CNode& node, const char* member) {
    return input.pointer ? S_OK : node.ReportError(NullPointerMessage, member, input.name);
}

template <class Parameter>
void ClearOutput(const Parameter&) noexcept {}
template <class Value>
void ClearOutput(const CFrameOutput<Value>& output) noexcept {
    *output.pointer = Value{};
}

template <class Value>
std::unique_ptr<CTraceParameter> MakeTraceParameter(const CFrameInput<Value>& input) {
    if constexpr (std::is_enum_v<Value>)
        return std::make_unique<CTraceParameter>(input.name, static_cast<long>(input.value));
    else
        return std::make_unique<CTraceParameter>(input.name, input.value);
}
template <class Value>
std::unique_ptr<CTraceParameter> MakeTraceParameter(const CFrameOutput<Value>& output) {
    if constexpr (std::is_enum_v<Value>) {
        static_assert(sizeof(Value) == sizeof(long));
        return std::make_unique<CTraceParameter>(output.name, reinterpret_cast<long*>(output.pointer));
    } else if constexpr (std::is_pointer_v<Value> && std::is_base_of_v<IUnknown, std::remove_pointer_t<Value>>) {
        return std::make_unique<CTraceParameter>(output.name, reinterpret_cast<IUnknown**>(output.pointer));
    } else {
        return std::make_unique<CTraceParameter>(output.name, output.pointer);
    }
}
template <class Value>
std::unique_ptr<CTraceParameter> MakeTraceParameter(const CFrameInputPointer<Value>& input) {
    return std::make_unique<CTraceParameter>(input.traceName, *input.pointer);
}

// Tests the pointers in parameter order and stops at the first null one; a member's single output
// is cleared right after its test.
template <class... Parameters>
HRESULT CheckPointers([[maybe_unused]] CNode& node, [[maybe_unused]] const char* member,
                      const Parameters&... parameters) {
    constexpr bool singleOutput = (0 + ... + (IsOutput<Parameters>::value ? 1 : 0)) == 1;
    HRESULT checked = S_OK;
    (void)((SUCCEEDED(checked = CheckPointer(parameters, node, member)) &&
            (!singleOutput || (ClearOutput(parameters), true))) &&
           ...);
    return checked;
}

}  // namespace method_frame

// Runs one COM member body in the frame. Object is the COM class serving the member (the driver
// class or the channel class); work does the member's work and returns its HRESULT.
template <class Object, class Work, class... Parameters>
HRESULT RunComMember(Object* object, MemberDescriptorSource describe, InitializedCheck check, Work&& work,
                     const Parameters&... parameters) noexcept {
    using namespace method_frame;
    return atl::ComGuard([&]() -> HRESULT {
        CMemberCallLock<Object> lock(*object);
        const CCallContext& descriptor = describe();
        CDriver* root = lock.GetRootDriver();
        if (!root) return ReportDetachedChannel(descriptor);
        CCallContextScope scope(root, descriptor);
        if (check == InitializedCheck::Required && !object->IsInitialized())
            return object->ReportError(NotInitializedMessage);
        ::SetErrorInfo(0, nullptr);
        const HRESULT checked = CheckPointers(*object, descriptor.GetMemberName().c_str(), parameters...);
        if (FAILED(checked)) return checked;
        HRESULT result = S_OK;
        {
            CTraceWriter* writer = object->GetTraceWriter();
            // Parameter records are made only when the record will be written: with tracing off a
            // call makes none, and its record only lets the writer finish the call.
            CMethodTrace::Parameters records;
            if (CMethodTrace::WillWrite(writer)) {
                records.reserve(sizeof...(Parameters));
                (records.push_back(MakeTraceParameter(parameters)), ...);
            }
            CMethodTrace trace(writer, descriptor.GetInterfaceName(), descriptor.GetMemberName(), &result,
                               std::move(records));
            // The record ends with the failure that a raised exception carries.
            try {
                result = work();
            } catch (...) {
                result = atl::HResultFromCurrentException();
            }
        }
        return result;
    });
}

// An attribute's getter: in simulation the node's cache entry of the member's key answers, or the
// simulated default of the attribute's type while the entry holds nothing valid.
template <class Object, class Value, class Work>
HRESULT RunAttributeGet(Object* object, MemberDescriptorSource describe, Work&& work, Value* val) noexcept {
    return RunComMember(
        object, describe, InitializedCheck::Required,
        [&]() -> HRESULT {
            if (object->IsSimulating()) return SimulatedGet(*object, describe(), *val);
            return work();
        },
        FrameOut("val", val));
}

// An attribute's setter: in simulation the value goes into the node's cache entry as given.
template <class Object, class Value, class Work>
HRESULT RunAttributePut(Object* object, MemberDescriptorSource describe, Work&& work, Value val) noexcept {
    return RunComMember(
        object, describe, InitializedCheck::Required,
        [&]() -> HRESULT {
            if (object->IsSimulating()) return SimulatedPut(*object, describe(), val);
            return work();
        },
        FrameIn("val", val));
}
