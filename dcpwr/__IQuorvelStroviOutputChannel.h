/*
 * Turns each member of one output channel into an instrument text: a setting gives the value first
 * and then the channel list "(@n)", and a query gives "? (@n)" plus the format its reply is read
 * with. Each outer lambda is the body the method frame runs. Inside it, RunCommand gets the
 * command text, the response format or NoReply, the implementation call, and then the explicit
 * arguments in the order the format wants them. Methods use RunComMember with
 * InitializedCheck::Required. Attributes use RunAttributeGet or RunAttributePut, which take the
 * value itself instead of FrameIn or FrameOut. Several methods send the same text as an attribute
 * put, so a change to one command text must also be made in its pair.
 */
#pragma once
// The COM members of IQuorvelStroviOutputChannel, one output channel, the driver's own interface: each
// runs in the method frame and does its work through T's implementation operation
// IQuorvelStroviOutputChannel_<member>. A member with a command formats it with the channel number
// last and pushes it (a query with its response format) for the implementation, whose default sends
// or queries it; ConfigureDelay and QueryState write and read texts of their own.
#include <windows.h>
#include "QuorvelStroviLib.h"
#include "core/MethodFrame.h"

// T must derive from this class, because Self casts this down to T. T must also provide
// GetChannelNumber, RunCommand and every IQuorvelStroviOutputChannel_<member> that these members
// call.
template <class T>
class __IQuorvelStroviOutputChannel : public IQuorvelStroviOutputChannel {
public:
    // Limit is the only explicit argument. With %0.15lg, a limit of 0.5 on channel 2 becomes "CURR
    // 0.5,(@2)", which is the same text put_CurrentLimit sends.
    STDMETHOD(ConfigureCurrentLimit)(DOUBLE Limit) override {
        return RunComMember(
            Self(), &Member<"ConfigureCurrentLimit">, InitializedCheck::Required,
            [&] {
                return Self()->RunCommand(
                    "CURR %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_ConfigureCurrentLimit(Limit); }, Limit);
            },
            FrameIn("Limit", Limit));
    }
    // Two queries in one message, each with the channel number.
    STDMETHOD(QueryCurrentLimitMinMax)(DOUBLE* Min, DOUBLE* Max) override {
        // The channel number passed here fills the first (@%d) and the one added last fills the
        // second, so channel 3 gives "CURR? MIN,(@3);CURR? MAX,(@3)". The reply is read with
        // "%lf;%lf", the first number into Min and the second into Max.
        return RunComMember(
            Self(), &Member<"QueryCurrentLimitMinMax">, InitializedCheck::Required,
            [&] {
                return Self()->RunCommand(
                    "CURR? MIN,(@%d);CURR? MAX,(@%d)", "%lf;%lf",
                    [&] { return Self()->IQuorvelStroviOutputChannel_QueryCurrentLimitMinMax(Min, Max); },
                    Self()->GetChannelNumber());
            },
            FrameOut("Min", Min), FrameOut("Max", Max));
    }
    // Sends the same text as put_OCPLimit. %0.15lg keeps up to 15 significant digits and drops
    // trailing zeros, so 1.25 on channel 1 gives "CURR:PROT 1.25,(@1)".
    STDMETHOD(ConfigureOCP)(DOUBLE Limit) override {
        return RunComMember(
            Self(), &Member<"ConfigureOCP">, InitializedCheck::Required,
            [&] {
                return Self()->RunCommand(
                    "CURR:PROT %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_ConfigureOCP(Limit); }, Limit);
            },
            FrameIn("Limit", Limit));
    }
    // Built like QueryCurrentLimitMinMax: the explicit channel number fills the MIN list, the one
    // added last fills the MAX list, and the reply fills Min and then Max.
    STDMETHOD(QueryVoltageLevelMinMax)(DOUBLE* Min, DOUBLE* Max) override {
        return RunComMember(
            Self(), &Member<"QueryVoltageLevelMinMax">, InitializedCheck::Required,
            [&] {
                return Self()->RunCommand(
                    "VOLT? MIN,(@%d);VOLT? MAX,(@%d)", "%lf;%lf",
                    [&] { return Self()->IQuorvelStroviOutputChannel_QueryVoltageLevelMinMax(Min, Max); },
                    Self()->GetChannelNumber());
            },
            FrameOut("Min", Min), FrameOut("Max", Max));
    }
    // Sends the same text as put_OVPLimit: the limit first, then the channel list after the comma.
    STDMETHOD(ConfigureOVP)(DOUBLE Limit) override {
        return RunComMember(
            Self(), &Member<"ConfigureOVP">, InitializedCheck::Required,
            [&] {
                return Self()->RunCommand(
                    "VOLT:PROT %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_ConfigureOVP(Limit); }, Limit);
            },
            FrameIn("Limit", Limit));
    }
    // The type becomes its keyword while formatting, so a type without one fails before any I/O.
    STDMETHOD(Measure)(QuorvelStroviMeasurementTypeEnum MeasurementType, DOUBLE* Val) override {
        // MeasurementType is the only explicit argument and fills the keyword, and the channel
        // number added last fills (@%d). The reply is a single number read with %lf into Val.
        return RunComMember(
            Self(), &Member<"Measure">, InitializedCheck::Required,
            [&] {
                return Self()->RunCommand(
                    "MEAS:%{QuorvelStroviMeasurementTypeEnum}s? (@%d)", "%lf",
                    [&] { return Self()->IQuorvelStroviOutputChannel_Measure(MeasurementType, Val); }, MeasurementType);
            },
            FrameIn("MeasurementType", MeasurementType), FrameOut("val", Val));
    }
    // There is no explicit argument, so the channel number added last is the only value the text
    // uses. The reply is read into the SAFEARRAY behind Val by a list format instead of the single
    // %lf of Measure.
    STDMETHOD(MeasureAll)(SAFEARRAY** Val) override {
        return RunComMember(
            Self(), &Member<"MeasureAll">, InitializedCheck::Required,
            [&] {
                return Self()->RunCommand("MEAS:ALL? (@%d)", "%,$Sle",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_MeasureAll(Val); });
            },
            FrameOut("val", Val));
    }
    // Both delays reach the implementation in one call, and the frame records On and Off as
    // in-values. By contrast, put_OnDelay and put_OffDelay each push a command of their own.
    STDMETHOD(ConfigureDelay)(DOUBLE On, DOUBLE Off) override {
        return RunComMember(
            Self(), &Member<"ConfigureDelay">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_ConfigureDelay(On, Off); }, FrameIn("On", On),
            FrameIn("Off", Off));
    }
    // The instrument clears the protection of every channel at once: the command has no channel list.
    STDMETHOD(ResetOutputProtection)() override {
        return RunComMember(Self(), &Member<"ResetOutputProtection">, InitializedCheck::Required, [&] {
            return Self()->RunCommand("OUTP:PROT:CLE", NoReply,
                                      [&] { return Self()->IQuorvelStroviOutputChannel_ResetOutputProtection(); });
        });
    }
    // OutputState selects which state is asked about, and Val receives whether it holds. The frame
    // records OutputState as an in-value and Val as an out-value.
    STDMETHOD(QueryState)(QuorvelStroviOutputStateEnum OutputState, VARIANT_BOOL* Val) override {
        return RunComMember(
            Self(), &Member<"QueryState">, InitializedCheck::Required,
            [&] { return Self()->IQuorvelStroviOutputChannel_QueryState(OutputState, Val); },
            FrameIn("OutputState", OutputState), FrameOut("val", Val));
    }
    // Attribute getters hand Val to RunAttributeGet rather than wrapping it in FrameOut. The query
    // carries no value, so the channel number added last is its only argument.
    STDMETHOD(get_CurrentLimit)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_CurrentLimit">,
            [&] {
                return Self()->RunCommand("CURR? (@%d)", "%lf",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_CurrentLimit(Val); });
            },
            Val);
    }
    // Sends the same text as ConfigureCurrentLimit. Only the frame differs: RunAttributePut here,
    // instead of RunComMember with an explicit InitializedCheck.
    STDMETHOD(put_CurrentLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_CurrentLimit">,
            [&] {
                return Self()->RunCommand(
                    "CURR %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_CurrentLimit(val); }, val);
            },
            val);
    }
    // The protection limit, read back with the same %lf as the plain current limit but under
    // CURR:PROT.
    STDMETHOD(get_OCPLimit)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OCPLimit">,
            [&] {
                return Self()->RunCommand("CURR:PROT? (@%d)", "%lf",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_OCPLimit(Val); });
            },
            Val);
    }
    STDMETHOD(put_OCPLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OCPLimit">,
            [&] {
                return Self()->RunCommand(
                    "CURR:PROT %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_OCPLimit(val); }, val);
            },
            val);
    }
    // Reads the programmed level, not a measurement, since the text is VOLT? and not MEAS. Measure
    // is the member that reads the actual value.
    STDMETHOD(get_VoltageLevel)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_VoltageLevel">,
            [&] {
                return Self()->RunCommand("VOLT? (@%d)", "%lf",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_VoltageLevel(Val); });
            },
            Val);
    }
    // A level of 2.5 on channel 1 becomes "VOLT 2.5,(@1)".
    STDMETHOD(put_VoltageLevel)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_VoltageLevel">,
            [&] {
                return Self()->RunCommand(
                    "VOLT %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_VoltageLevel(val); }, val);
            },
            val);
    }
    STDMETHOD(get_OVPLimit)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OVPLimit">,
            [&] {
                return Self()->RunCommand("VOLT:PROT? (@%d)", "%lf",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_OVPLimit(Val); });
            },
            Val);
    }
    STDMETHOD(put_OVPLimit)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OVPLimit">,
            [&] {
                return Self()->RunCommand(
                    "VOLT:PROT %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_OVPLimit(val); }, val);
            },
            val);
    }
    // The scanset [^\n] takes the rest of the reply line, and the VARIANT_BOOL conversion named in
    // the format turns that text into Val.
    STDMETHOD(get_Enabled)(VARIANT_BOOL* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_Enabled">,
            [&] {
                return Self()->RunCommand("OUTP? (@%d)", "%{VARIANT_BOOL}[^\n]",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_Enabled(Val); });
            },
            Val);
    }
    // %{VARIANT_BOOL}s formats val through the VARIANT_BOOL conversion rather than as a plain
    // number, ahead of the channel list.
    STDMETHOD(put_Enabled)(VARIANT_BOOL val) override {
        return RunAttributePut(
            Self(), &Member<"put_Enabled">,
            [&] {
                return Self()->RunCommand(
                    "OUTP %{VARIANT_BOOL}s,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_Enabled(val); }, val);
            },
            val);
    }
    // The on and off delays use separate commands, OUTP:DEL:ON and OUTP:DEL:OFF, each with its own
    // channel list.
    STDMETHOD(get_OnDelay)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OnDelay">,
            [&] {
                return Self()->RunCommand("OUTP:DEL:ON? (@%d)", "%lf",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_OnDelay(Val); });
            },
            Val);
    }
    STDMETHOD(put_OnDelay)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OnDelay">,
            [&] {
                return Self()->RunCommand(
                    "OUTP:DEL:ON %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_OnDelay(val); }, val);
            },
            val);
    }
    STDMETHOD(get_OffDelay)(DOUBLE* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OffDelay">,
            [&] {
                return Self()->RunCommand("OUTP:DEL:OFF? (@%d)", "%lf",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_OffDelay(Val); });
            },
            Val);
    }
    STDMETHOD(put_OffDelay)(DOUBLE val) override {
        return RunAttributePut(
            Self(), &Member<"put_OffDelay">,
            [&] {
                return Self()->RunCommand(
                    "OUTP:DEL:OFF %0.15lg,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_OffDelay(val); }, val);
            },
            val);
    }
    // Read like get_Enabled: the rest of the reply line goes through the
    // QuorvelStroviOutputRiseEnum conversion into Val.
    STDMETHOD(get_OutputRise)(QuorvelStroviOutputRiseEnum* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OutputRise">,
            [&] {
                return Self()->RunCommand("OUTP:RISE:TIME? (@%d)", "%{QuorvelStroviOutputRiseEnum}[^\n]",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_OutputRise(Val); });
            },
            Val);
    }
    // The enum value is formatted through its own conversion, and the channel list follows after
    // the comma.
    STDMETHOD(put_OutputRise)(QuorvelStroviOutputRiseEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_OutputRise">,
            [&] {
                return Self()->RunCommand(
                    "OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_OutputRise(val); }, val);
            },
            val);
    }
    // Although the command sits under SYST:CONF, this setting is still per channel: both the query
    // and the put carry (@n).
    STDMETHOD(get_OutputPriority)(QuorvelStroviOutputPriorityEnum* Val) override {
        return RunAttributeGet(
            Self(), &Member<"get_OutputPriority">,
            [&] {
                return Self()->RunCommand("SYST:CONF:STAR:PRI? (@%d)", "%{QuorvelStroviOutputPriorityEnum}[^\n]",
                                          [&] { return Self()->IQuorvelStroviOutputChannel_get_OutputPriority(Val); });
            },
            Val);
    }
    STDMETHOD(put_OutputPriority)(QuorvelStroviOutputPriorityEnum val) override {
        return RunAttributePut(
            Self(), &Member<"put_OutputPriority">,
            [&] {
                return Self()->RunCommand(
                    "SYST:CONF:STAR:PRI %{QuorvelStroviOutputPriorityEnum}s,(@%d)", NoReply,
                    [&] { return Self()->IQuorvelStroviOutputChannel_put_OutputPriority(val); }, val);
            },
            val);
    }

private:
    // The response format of a member that reads no reply.
    static constexpr const char* NoReply = nullptr;

    // Name is a member name fixed at compile time. Each member passes &Member<"..."> to the frame
    // as a function pointer, paired with this interface's IID and name, rather than passing the
    // descriptor itself.
    template <CMemberName Name>
    static const CCallContext& Member() {
        return MemberDescriptor<&IID_IQuorvelStroviOutputChannel, "IQuorvelStroviOutputChannel", Name>();
    }
    // A CRTP downcast, valid only while the object really is a T.
    T* Self() noexcept { return static_cast<T*>(this); }
};
