/*
 * Adapts the IIviDCPwrOutput COM interface onto a class T reached by a static downcast, so T must
 * supply every IIviDCPwrOutput_<member> operation as well as RunCommand. Methods go through
 * RunComMember with InitializedCheck::Required and name each argument with FrameIn or FrameOut,
 * while attribute accessors go through RunAttributePut and RunAttributeGet with the value last.
 * Where a member has a command, the outer lambda calls RunCommand with the text, the response
 * format or NoReply, the inner lambda and the values to format, and only that inner lambda calls
 * T's operation. The trigger, behaviour and OVP-enable attributes and four of the methods carry no
 * text, so T alone decides their work.
 */
#pragma once
// The COM members of IIviDCPwrOutput, one IviDCPwr output channel: each runs in the method frame and
// does its work through T's implementation operation IIviDCPwrOutput_<member>. A member with a command
// formats it with the channel number last and pushes it (a query with its response format) for the
// implementation, whose default sends or queries it; the others call their implementation directly.
#include <windows.h>
#include "IviCom.h"
#include "core/MethodFrame.h"

// T must derive from __IIviDCPwrOutput<T>, because Self casts this to T* without any check.
template <class T>
class __IIviDCPwrOutput : public IIviDCPwrOutput {
public:
    // No command is pushed for this method, so any I/O is left to T's operation, which receives
    // both arguments as given.
    STDMETHOD(ConfigureCurrentLimit)(IviDCPwrCurrentLimitBehaviorEnum Behavior, DOUBLE Limit) override {
        return RunComMember(
            Self(), &Member<"ConfigureCurrentLimit">, InitializedCheck::Required,
            [&] { return Self()->IIviDCPwrOutput_ConfigureCurrentLimit(Behavior, Limit); },
            FrameIn("Behavior", Behavior), FrameIn("Limit", Limit));
    }
    STDMETHOD(ConfigureRange)(IviDCPwrRangeTypeEnum RangeType, DOUBLE Range) override {
        return RunComMember(
            Self(), &Member<"ConfigureRange">, InitializedCheck::Required,
            [&] { return Self()->IIviDCPwrOutput_ConfigureRange(RangeType, Range); }, FrameIn("RangeType", RangeType),
            FrameIn("Range", Range));
    }
    STDMETHOD(ConfigureOVP)(VARIANT_BOOL Enabled, DOUBLE Limit) override {
        return RunComMember(
            Self(), &Member<"ConfigureOVP">, InitializedCheck::Required,
            [&] { return Self()->IIviDCPwrOutput_ConfigureOVP(Enabled, Limit); }, FrameIn("Enabled", Enabled),
            FrameIn("Limit", Limit));
    }
    // The type becomes its keyword while formatting, so a type without one fails before any I/O.
    STDMETHOD(Measure)(IviDCPwrMeasurementTypeEnum MeasurementType, DOUBLE* val) override {
        return RunComMember(
            Self(), &Member<"Measure">, InitializedCheck::Required,
            [&] {
                // The format arguments follow the inner lambda: MeasurementType fills the keyword
                // slot and the channel number is appended last, giving MEAS:<keyword>? (@2) on
                // channel 2, its reply read as one double.
                return Self()->RunCommand(
                    "MEAS:%{IviDCPwrMeasurementTypeEnum}s? (@%d)", "%lf",
                    [&] { return Self()->IIviDCPwrOutput_Measure(MeasurementType, val); }, MeasurementType);
            },
            FrameIn("MeasurementType", MeasurementType), FrameOut("val", val));
    }
    // The instrument's maximum whatever the level given.
    STDMETHOD(QueryCurrentLimitMax)(DOUBLE VoltageLevel, DOUBLE* val) override {
        return RunComMember(
            Self(), &Member<"QueryCurrentLimitMax">, InitializedCheck::Required,
            [&] {
                // The reply is read with %lf into val; VoltageLevel is logged in the frame but
                // never formatted, so on channel 3 the text is CURR? MAX,(@3).
                return Self()->RunCommand("CURR? MAX,(@%d)", "%lf", [&] {
                    return Self()->IIviDCPwrOutput_QueryCurrentLimitMax(VoltageLevel, val);
                });
            },
            FrameIn("VoltageLevel", VoltageLevel), FrameOut("val", val));
    }
    STDMETHOD(QueryState)(IviDCPwrOutputStateEnum OutputState, VARIANT_BOOL* val) override {
        return RunComMember(
            Self(), &Member<"QueryState">, InitializedCheck::Required,
            [&] { return Self()->IIviDCPwrOutput_QueryState(OutputState, val); }, FrameIn("OutputState", OutputState),
            FrameOut("val", val));
    }
    // The instrument's maximum whatever the limit given.
    STDMETHOD(QueryVoltageLevelMax)(DOUBLE CurrentLimit, DOUBLE* val) override {
        return RunComMember(
            Self(), &Member<"QueryVoltageLevelMax">, InitializedCheck::Required,
            [&] {
                // CurrentLimit likewise takes no part in the text; on channel 1 it reads VOLT?
                // MAX,(@1).
                return Self()->RunCommand("VOLT? MAX,(@%d)", "%lf", [&] {
                    return Self()->IIviDCPwrOutput_QueryVoltageLevelMax(CurrentLimit, val);
                });
            },
            FrameIn("CurrentLimit", CurrentLimit), FrameOut("val", val));
    }
    // The instrument clears the protection of every channel at once: the command has no channel list.
    STDMETHOD(ResetOutputProtection)() override {
        // No FrameIn or FrameOut entries, since the member has no arguments.
        return RunComMember(Self(), &Member<"ResetOutputProtection">, InitializedCheck::Required, [&] {
            // NoReply marks this as a write with nothing to read back.
            return Self()->RunCommand("OUTP:PROT:CLE", NoReply,
                                      [&] { return Self()->IIviDCPwrOutput_ResetOutputProtection(); });
        });
    }
    STDMETHOD(put_Enabled)(VARIANT_BOOL val) override {
        return RunAttributePut(
            Self(), &Member<"put_Enabled">,
            [&] {
                // val fills the VARIANT_BOOL keyword slot; with the 1/0 keywords, VARIANT_TRUE on
                // channel 2 gives OUTP 1,(@2).
                return Self()->RunCommand(
                    "OUTP %{VARIANT_BOOL}s,(@%d)", NoReply, [&] { return Self()->IIviDCPwrOutput_put_Enabled(val); },
                    val);
            },
            val);
    }
    STDMETHOD(get_Enabled)(VARIANT_BOOL* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_Enabled">,
            [&] {
                // The reply up to the newline is matched against the VARIANT_BOOL keywords, so a
                // reply of 1 becomes VARIANT_TRUE.
                return Self()->RunCommand("OUTP? (@%d)", "%{VARIANT_BOOL}[^\n]",
                                          [&] { return Self()->IIviDCPwrOutput_get_Enabled(val); });
            },
            val);
    }
    // The trigger attributes push no command; whatever they do is left to T.
    STDMETHOD(put_TriggerSource)(IviDCPwrTriggerSourceEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_TriggerSource">, [&] { return Self()->IIviDCPwrOutput_put_TriggerSource(val); }, val);
    }
    STDMETHOD(get_TriggerSource)(IviDCPwrTriggerSourceEnum* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_TriggerSource">, [&] { return Self()->IIviDCPwrOutput_get_TriggerSource(val); }, val);
    }
    STDMETHOD(put_TriggeredCurrentLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_TriggeredCurrentLimit">,
            [&] { return Self()->IIviDCPwrOutput_put_TriggeredCurrentLimit(val); }, val);
    }
    STDMETHOD(get_TriggeredCurrentLimit)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_TriggeredCurrentLimit">,
            [&] { return Self()->IIviDCPwrOutput_get_TriggeredCurrentLimit(val); }, val);
    }
    STDMETHOD(put_TriggeredVoltageLevel)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_TriggeredVoltageLevel">,
            [&] { return Self()->IIviDCPwrOutput_put_TriggeredVoltageLevel(val); }, val);
    }
    STDMETHOD(get_TriggeredVoltageLevel)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_TriggeredVoltageLevel">,
            [&] { return Self()->IIviDCPwrOutput_get_TriggeredVoltageLevel(val); }, val);
    }
    STDMETHOD(put_VoltageLevel)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_VoltageLevel">,
            [&] {
                // The printf-style %0.15lg keeps up to 15 significant digits, so 5 goes out as
                // VOLT 5,(@1) and 1.25 as VOLT 1.25,(@1).
                return Self()->RunCommand(
                    "VOLT %0.15lg,(@%d)", NoReply, [&] { return Self()->IIviDCPwrOutput_put_VoltageLevel(val); }, val);
            },
            val);
    }
    STDMETHOD(get_VoltageLevel)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_VoltageLevel">,
            [&] {
                // The reply is read as a double with %lf; the same pairing of write and query
                // texts recurs for CURR and VOLT:PROT below.
                return Self()->RunCommand("VOLT? (@%d)", "%lf",
                                          [&] { return Self()->IIviDCPwrOutput_get_VoltageLevel(val); });
            },
            val);
    }
    STDMETHOD(put_CurrentLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_CurrentLimit">,
            [&] {
                // Same 15-digit form as the voltage: 0.5 on channel 3 goes out as CURR 0.5,(@3).
                return Self()->RunCommand(
                    "CURR %0.15lg,(@%d)", NoReply, [&] { return Self()->IIviDCPwrOutput_put_CurrentLimit(val); }, val);
            },
            val);
    }
    STDMETHOD(get_CurrentLimit)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_CurrentLimit">,
            [&] {
                return Self()->RunCommand("CURR? (@%d)", "%lf",
                                          [&] { return Self()->IIviDCPwrOutput_get_CurrentLimit(val); });
            },
            val);
    }
    // The behaviour has no command here, unlike the current limit itself.
    STDMETHOD(put_CurrentLimitBehavior)(IviDCPwrCurrentLimitBehaviorEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_CurrentLimitBehavior">,
            [&] { return Self()->IIviDCPwrOutput_put_CurrentLimitBehavior(val); }, val);
    }
    STDMETHOD(get_CurrentLimitBehavior)(IviDCPwrCurrentLimitBehaviorEnum* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_CurrentLimitBehavior">,
            [&] { return Self()->IIviDCPwrOutput_get_CurrentLimitBehavior(val); }, val);
    }
    STDMETHOD(put_OVPLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OVPLimit">,
            [&] {
                // VOLT:PROT carries the OVP limit; switching OVP on or off has no command of its
                // own here.
                return Self()->RunCommand(
                    "VOLT:PROT %0.15lg,(@%d)", NoReply, [&] { return Self()->IIviDCPwrOutput_put_OVPLimit(val); }, val);
            },
            val);
    }
    STDMETHOD(get_OVPLimit)(DOUBLE* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OVPLimit">,
            [&] {
                return Self()->RunCommand("VOLT:PROT? (@%d)", "%lf",
                                          [&] { return Self()->IIviDCPwrOutput_get_OVPLimit(val); });
            },
            val);
    }
    STDMETHOD(put_OVPEnabled)(VARIANT_BOOL val) override {
        return RunAttributePut(
            Self(), &Member<"put_OVPEnabled">, [&] { return Self()->IIviDCPwrOutput_put_OVPEnabled(val); }, val);
    }
    STDMETHOD(get_OVPEnabled)(VARIANT_BOOL* val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OVPEnabled">, [&] { return Self()->IIviDCPwrOutput_get_OVPEnabled(val); }, val);
    }

private:
    // The response format of a member that reads no reply.
    static constexpr const char* NoReply = nullptr;

    // Each member's call context comes from one descriptor per member name, keyed by this
    // interface's IID and name.
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IIviDCPwrOutput, "IIviDCPwrOutput", Name>();
    }
    // The downcast every member uses to reach T.
    T* Self() noexcept { return static_cast<T*>(this); }
};
