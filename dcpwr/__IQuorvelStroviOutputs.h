/*
 * Handles the members of the output collection, which address the instrument as a whole rather
 * than one channel. TurnEnabledAll and the Delay, OutputProtectionIsolate and
 * OutputProtectionWatchdog attributes go through RunCommand. Count, Item and Name, like the two
 * measurements, reach the implementation without any command being pushed. get_Tracking hands out
 * the tracking interface.
 */
#pragma once
// The COM members of IQuorvelStroviOutputs, the driver's own output collection: each runs in the
// method frame and does its work through T's implementation operation IQuorvelStroviOutputs_<member>.
// A member with a command formats it without a channel number and pushes it (a query with its
// response format) for the implementation, whose default sends or queries it; the two measurements
// build their channel range themselves.
#include <windows.h>
#include "QuorvelStroviLib.h"
#include "core/MethodFrame.h"

// T must derive from this class and provide RunCommand and every IQuorvelStroviOutputs_<member>
// called here.
template <class T>
class __IQuorvelStroviOutputs : public IQuorvelStroviOutputs {
public:
    // A bare command with no value and no channel list, so RunCommand gets no arguments after the
    // implementation call.
    STDMETHOD(TurnEnabledAll)() override {
        return RunComMember(Self(), &Member<"TurnEnabledAll">, InitializedCheck::Required, [&] {
            return Self()->RunCommand("OUTP:ALL", NoReply,
                                      [&] { return Self()->IQuorvelStroviOutputs_TurnEnabledAll(); });
        });
    }
    // Unlike the channel's Measure, which returns one number, this result is a SAFEARRAY. The
    // frame records MeasurementType as an in-value and val as an out-value.
    STDMETHOD(Measure)(QuorvelStroviMeasurementTypeEnum MeasurementType, SAFEARRAY** val) override {
        return RunComMember(
            Self(), &Member<"Measure">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_Measure(MeasurementType, val); },
            FrameIn("MeasurementType", MeasurementType), FrameOut("val", val));
    }
    STDMETHOD(MeasureAll)(SAFEARRAY** val) override {
        return RunComMember(
            Self(), &Member<"MeasureAll">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_MeasureAll(val); }, FrameOut("val", val));
    }
    // A property getter that still runs through RunComMember with Required rather than
    // RunAttributeGet, and sends no command here.
    STDMETHOD(get_Count)(LONG* val) override {
        return RunComMember(
            Self(), &Member<"get_Count">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_get_Count(val); }, FrameOut("val", val));
    }
    // Goes from a name to a channel interface. It is the counterpart of get_Name, which goes from
    // Index to a name.
    STDMETHOD(get_Item)(BSTR Name, IQuorvelStroviOutputChannel** val) override {
        return RunComMember(
            Self(), &Member<"get_Item">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_get_Item(Name, val); }, FrameIn("Name", Name),
            FrameOut("val", val));
    }
    STDMETHOD(get_Name)(LONG Index, BSTR* val) override {
        return RunComMember(
            Self(), &Member<"get_Name">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputs_get_Name(Index, val); }, FrameIn("Index", Index),
            FrameOut("val", val));
    }
    // A VARIANT_BOOL switch read from the rest of the reply line. The text has no channel list,
    // unlike the per-channel OnDelay and OffDelay values.
    STDMETHOD(get_Delay)(VARIANT_BOOL* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_Delay">, [&] {
                return Self()->RunCommand("OUTP:DEL?", "%{VARIANT_BOOL}[^\n]",
                                          [&] { return Self()->IQuorvelStroviOutputs_get_Delay(val); });
            },
            val);
    }
    STDMETHOD(put_Delay)(VARIANT_BOOL val) override {
        return RunAttributePut(
            Self(), &Member<"put_Delay">, [&] {
                return Self()->RunCommand("OUTP:DEL %{VARIANT_BOOL}s", NoReply,
                                          [&] { return Self()->IQuorvelStroviOutputs_put_Delay(val); }, val);
            },
            val);
    }
    // The enum is read from the rest of the reply line through the
    // QuorvelStroviOutputProtectionIsolateEnum conversion.
    STDMETHOD(get_OutputProtectionIsolate)(QuorvelStroviOutputProtectionIsolateEnum* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OutputProtectionIsolate">,
            [&] {
                return Self()->RunCommand("OUTP:PROT:ISO?", "%{QuorvelStroviOutputProtectionIsolateEnum}[^\n]",
                                          [&] { return Self()->IQuorvelStroviOutputs_get_OutputProtectionIsolate(val); });
            },
            val);
    }
    STDMETHOD(put_OutputProtectionIsolate)(QuorvelStroviOutputProtectionIsolateEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_OutputProtectionIsolate">,
            [&] {
                return Self()->RunCommand("OUTP:PROT:ISO %{QuorvelStroviOutputProtectionIsolateEnum}s", NoReply,
                                          [&] { return Self()->IQuorvelStroviOutputs_put_OutputProtectionIsolate(val); }, val);
            },
            val);
    }
    // A number read with %lf and written with %0.15lg, so 5 gives "OUTP:PROT:WDOG 5".
    STDMETHOD(get_OutputProtectionWatchdog)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OutputProtectionWatchdog">,
            [&] {
                return Self()->RunCommand("OUTP:PROT:WDOG?", "%lf",
                                          [&] { return Self()->IQuorvelStroviOutputs_get_OutputProtectionWatchdog(val); });
            },
            val);
    }
    STDMETHOD(put_OutputProtectionWatchdog)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OutputProtectionWatchdog">,
            [&] {
                return Self()->RunCommand("OUTP:PROT:WDOG %0.15lg", NoReply,
                                          [&] { return Self()->IQuorvelStroviOutputs_put_OutputProtectionWatchdog(val); }, val);
            },
            val);
    }
    // The only member in these files with InitializedCheck::Exempt. The methods of the tracking
    // interface it returns still use Required.
    STDMETHOD(get_Tracking)(IQuorvelStroviOutputsTracking** val) override {
        return RunComMember(
            Self(), &Member<"get_Tracking">, InitializedCheck::Exempt,
            [&] { return Self()->IQuorvelStroviOutputs_get_Tracking(val); }, FrameOut("val", val));
    }

private:
    // Pairs each member name with this interface's IID and name, as the other interfaces do with
    // theirs.
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IQuorvelStroviOutputs, "IQuorvelStroviOutputs", Name>();
    }
    // NoReply is declared after its uses, which is allowed because member function bodies see the
    // whole class.
    T* Self() noexcept { return static_cast<T*>(this); }
    // The response format of a member that reads no reply.
    static constexpr const char* NoReply = nullptr;
};
