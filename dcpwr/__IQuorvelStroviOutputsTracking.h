/*
 * Maps the tracking interface onto instrument commands under TRAC, including the base channel,
 * which is itself a setting here (TRAC:BASE:CHAN). Queries read a number with %lf or %d, a
 * VARIANT_BOOL or enum from the rest of the reply line, or, for QueryTrackBase, a SAFEARRAY. Puts
 * format doubles with %0.15lg and the base channel with %d. Methods run through RunComMember with
 * Required, and attributes through RunAttributeGet and RunAttributePut.
 */
#pragma once
// The COM members of IQuorvelStroviOutputsTracking, output tracking: each runs in the method frame and
// does its work through T's implementation operation IQuorvelStroviOutputsTracking_<member>. A
// member with a command formats it without a channel number and pushes it (a query with its
// response format) for the implementation, whose default sends or queries it; the two
// synchronisation methods build their channel list themselves.
#include <windows.h>
#include "QuorvelStroviLib.h"
#include "core/MethodFrame.h"

// T must derive from this class and provide RunCommand and every
// IQuorvelStroviOutputsTracking_<member> called here.
template <class T>
class __IQuorvelStroviOutputsTracking : public IQuorvelStroviOutputsTracking {
public:
    // The reply is a list that fills the SAFEARRAY behind val through the list format, rather than
    // a single number.
    STDMETHOD(QueryTrackBase)(SAFEARRAY** val) override {
        return RunComMember(
            Self(), &Member<"QueryTrackBase">, InitializedCheck::Required,
            [&] {
                return Self()->RunCommand("TRAC:BASE?", "%,$Slf",
                                          [&] { return Self()->IQuorvelStroviOutputsTracking_QueryTrackBase(val); });
            },
            FrameOut("val", val));
    }
    // A bare command with no arguments, sent with NoReply so no answer is read.
    STDMETHOD(SetBaseAncher)() override {
        return RunComMember(Self(), &Member<"SetBaseAncher">, InitializedCheck::Required, [&] {
            return Self()->RunCommand("TRAC:BASE:ANCH", NoReply,
                                      [&] { return Self()->IQuorvelStroviOutputsTracking_SetBaseAncher(); });
        });
    }
    // Channel is recorded as an in-argument even though it arrives as SAFEARRAY**. FrameInPointer
    // records both the pointer and what it points to, under the names Channel and *Channel.
    STDMETHOD(QueryTrackSync)(SAFEARRAY** Channel, SAFEARRAY** val) override {
        return RunComMember(
            Self(), &Member<"QueryTrackSync">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputsTracking_QueryTrackSync(Channel, val); },
            FrameInPointer("Channel", "*Channel", Channel), FrameOut("val", val));
    }
    // Enable and the channel array go to the implementation in one call, and no command is pushed
    // beforehand.
    STDMETHOD(ConfigureTrackSync)(VARIANT_BOOL Enable, SAFEARRAY** Channel) override {
        return RunComMember(
            Self(), &Member<"ConfigureTrackSync">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputsTracking_ConfigureTrackSync(Enable, Channel); },
            FrameIn("Enable", Enable), FrameInPointer("Channel", "*Channel", Channel));
    }
    // The rest of the reply line goes through the VARIANT_BOOL conversion into val.
    STDMETHOD(get_Enabled)(VARIANT_BOOL* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_Enabled">, [&] {
                return Self()->RunCommand("TRAC?", "%{VARIANT_BOOL}[^\n]",
                                          [&] { return Self()->IQuorvelStroviOutputsTracking_get_Enabled(val); });
            },
            val);
    }
    // val is formatted through the VARIANT_BOOL conversion into "TRAC ..." with nothing after it.
    STDMETHOD(put_Enabled)(VARIANT_BOOL val) override {
        return RunAttributePut(
            Self(), &Member<"put_Enabled">, [&] {
                return Self()->RunCommand(
                    "TRAC %{VARIANT_BOOL}s", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputsTracking_put_Enabled(val); }, val);
            },
            val);
    }
    // One number read with %lf.
    STDMETHOD(get_AbsoluteCurrent)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_AbsoluteCurrent">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:ABS:CURR?", "%lf",
                    [&] { return Self()->IQuorvelStroviOutputsTracking_get_AbsoluteCurrent(val); });
            },
            val);
    }
    // 0.25 gives "TRAC:ABS:CURR 0.25".
    STDMETHOD(put_AbsoluteCurrent)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_AbsoluteCurrent">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:ABS:CURR %0.15lg", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputsTracking_put_AbsoluteCurrent(val); }, val);
            },
            val);
    }
    // Read like get_AbsoluteCurrent, under VOLT instead of CURR.
    STDMETHOD(get_AbsoluteVoltage)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_AbsoluteVoltage">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:ABS:VOLT?", "%lf",
                    [&] { return Self()->IQuorvelStroviOutputsTracking_get_AbsoluteVoltage(val); });
            },
            val);
    }
    // 12 gives "TRAC:ABS:VOLT 12", since %0.15lg drops the trailing zeros and the point.
    STDMETHOD(put_AbsoluteVoltage)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_AbsoluteVoltage">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:ABS:VOLT %0.15lg", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputsTracking_put_AbsoluteVoltage(val); }, val);
            },
            val);
    }
    // A whole number in both directions: a reply of 2 sets val to 2.
    STDMETHOD(get_BaseChannel)(LONG* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_BaseChannel">,
            [&] {
                return Self()->RunCommand("TRAC:BASE:CHAN?", "%d", [&] {
                    return Self()->IQuorvelStroviOutputsTracking_get_BaseChannel(val);
                });
            },
            val);
    }
    // 2 gives "TRAC:BASE:CHAN 2".
    STDMETHOD(put_BaseChannel)(LONG val) override {
        return RunAttributePut(
            Self(), &Member<"put_BaseChannel">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:BASE:CHAN %d", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputsTracking_put_BaseChannel(val); }, val);
            },
            val);
    }
    // The rest of the reply line goes through the QuorvelStroviTrackingModeEnum conversion into
    // val.
    STDMETHOD(get_TrackingMode)(QuorvelStroviTrackingModeEnum* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_TrackingMode">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:MODE?", "%{QuorvelStroviTrackingModeEnum}[^\n]",
                    [&] { return Self()->IQuorvelStroviOutputsTracking_get_TrackingMode(val); });
            },
            val);
    }
    // The enum is formatted through its conversion into the single "TRAC:MODE ..." text.
    STDMETHOD(put_TrackingMode)(QuorvelStroviTrackingModeEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_TrackingMode">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:MODE %{QuorvelStroviTrackingModeEnum}s", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputsTracking_put_TrackingMode(val); }, val);
            },
            val);
    }
    // One number read with %lf, under RAT rather than ABS.
    STDMETHOD(get_RatioCurrent)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_RatioCurrent">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:RAT:CURR?", "%lf",
                    [&] { return Self()->IQuorvelStroviOutputsTracking_get_RatioCurrent(val); });
            },
            val);
    }
    // 0.5 gives "TRAC:RAT:CURR 0.5".
    STDMETHOD(put_RatioCurrent)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_RatioCurrent">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:RAT:CURR %0.15lg", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputsTracking_put_RatioCurrent(val); }, val);
            },
            val);
    }
    // Read like get_RatioCurrent, under VOLT instead of CURR.
    STDMETHOD(get_RatioVoltage)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_RatioVoltage">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:RAT:VOLT?", "%lf",
                    [&] { return Self()->IQuorvelStroviOutputsTracking_get_RatioVoltage(val); });
            },
            val);
    }
    // 1.5 gives "TRAC:RAT:VOLT 1.5".
    STDMETHOD(put_RatioVoltage)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_RatioVoltage">,
            [&] {
                return Self()->RunCommand(
                    "TRAC:RAT:VOLT %0.15lg", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputsTracking_put_RatioVoltage(val); }, val);
            },
            val);
    }

private:
    // Pairs each member name with this interface's IID and name for the frame.
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IQuorvelStroviOutputsTracking, "IQuorvelStroviOutputsTracking", Name>();
    }
    T* Self() noexcept { return static_cast<T*>(this); }
    // The response format of a member that reads no reply.
    static constexpr const char* NoReply = nullptr;
};
