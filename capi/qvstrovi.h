/* qvstrovi.dll, IVI-C interface of the QuorvelStrovi driver for the VTX20-A2, VTX20-A3 and VTX20-A4
 * multi-output DC power supplies: types, status codes, attribute identifiers and functions.
 * Valid C99 and C++. */
#ifndef QVSTROVI_H
#define QVSTROVI_H

#ifndef QV_VI_BASIC_TYPES
#define QV_VI_BASIC_TYPES
/* The widths of the VISA and IVI-C types on 64-bit Windows, where long is 32 bits. */
typedef unsigned long ViUInt32;
typedef long ViInt32;
typedef unsigned short ViUInt16;
typedef short ViInt16;
typedef unsigned char ViUInt8;
typedef signed char ViInt8;
typedef long long ViInt64;
typedef unsigned long long ViUInt64;
typedef double ViReal64;
typedef unsigned short ViBoolean;
typedef char ViChar;
typedef unsigned char ViByte;
typedef void* ViAddr;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
typedef ViString ViRsrc;
typedef ViConstString ViConstRsrc;
typedef ViInt32 ViStatus;
typedef ViUInt32 ViSession;
typedef ViUInt32 ViAttr;
#define VI_NULL 0
#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)
#define VI_SUCCESS ((ViStatus)0)
#define _VI_FUNC __stdcall
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes: 0 success, negative errors, positive warnings. A COM failure the driver does not
 * list comes back as 0x80000000. */
#define IVI_ERROR_BASE ((ViStatus)0xBFFA0000UL)
#define IVI_WARN_BASE ((ViStatus)0x3FFA0000L)
#define IVI_ERROR_CANNOT_RECOVER (IVI_ERROR_BASE + 0x00)
#define IVI_ERROR_INSTRUMENT_STATUS (IVI_ERROR_BASE + 0x01)
#define IVI_ERROR_CANNOT_OPEN_FILE (IVI_ERROR_BASE + 0x02)
#define IVI_ERROR_READING_FILE (IVI_ERROR_BASE + 0x03)
#define IVI_ERROR_WRITING_FILE (IVI_ERROR_BASE + 0x04)
#define IVI_ERROR_INVALID_PATHNAME (IVI_ERROR_BASE + 0x0B)
#define IVI_ERROR_INVALID_ATTRIBUTE (IVI_ERROR_BASE + 0x0C)
#define IVI_ERROR_IVI_ATTR_NOT_WRITABLE (IVI_ERROR_BASE + 0x0D)
#define IVI_ERROR_IVI_ATTR_NOT_READABLE (IVI_ERROR_BASE + 0x0E)
#define IVI_ERROR_INVALID_VALUE (IVI_ERROR_BASE + 0x10)
#define IVI_ERROR_FUNCTION_NOT_SUPPORTED (IVI_ERROR_BASE + 0x11)
#define IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED (IVI_ERROR_BASE + 0x12)
#define IVI_ERROR_VALUE_NOT_SUPPORTED (IVI_ERROR_BASE + 0x13)
#define IVI_ERROR_TYPES_DO_NOT_MATCH (IVI_ERROR_BASE + 0x15)
#define IVI_ERROR_NOT_INITIALIZED (IVI_ERROR_BASE + 0x1D)
#define IVI_ERROR_UNKNOWN_CHANNEL_NAME (IVI_ERROR_BASE + 0x20)
#define IVI_ERROR_TOO_MANY_OPEN_FILES (IVI_ERROR_BASE + 0x23)
#define IVI_ERROR_CHANNEL_NAME_REQUIRED (IVI_ERROR_BASE + 0x44)
#define IVI_ERROR_MISSING_OPTION_NAME (IVI_ERROR_BASE + 0x49)
#define IVI_ERROR_MISSING_OPTION_VALUE (IVI_ERROR_BASE + 0x4A)
#define IVI_ERROR_BAD_OPTION_NAME (IVI_ERROR_BASE + 0x4B)
#define IVI_ERROR_BAD_OPTION_VALUE (IVI_ERROR_BASE + 0x4C)
#define IVI_ERROR_OUT_OF_MEMORY (IVI_ERROR_BASE + 0x56)
#define IVI_ERROR_OPERATION_PENDING (IVI_ERROR_BASE + 0x57)
#define IVI_ERROR_NULL_POINTER (IVI_ERROR_BASE + 0x58)
#define IVI_ERROR_UNEXPECTED_RESPONSE (IVI_ERROR_BASE + 0x59)
#define IVI_ERROR_FILE_NOT_FOUND (IVI_ERROR_BASE + 0x5B)
#define IVI_ERROR_INVALID_FILE_FORMAT (IVI_ERROR_BASE + 0x5C)
#define IVI_ERROR_STATUS_NOT_AVAILABLE (IVI_ERROR_BASE + 0x5D)
#define IVI_ERROR_ID_QUERY_FAILED (IVI_ERROR_BASE + 0x5E)
#define IVI_ERROR_RESET_FAILED (IVI_ERROR_BASE + 0x5F)
#define IVI_ERROR_RESOURCE_UNKNOWN (IVI_ERROR_BASE + 0x60)
#define IVI_ERROR_ALREADY_INITIALIZED (IVI_ERROR_BASE + 0x61)
#define IVI_ERROR_CANNOT_CHANGE_SIMULATION_STATE (IVI_ERROR_BASE + 0x62)
#define IVI_ERROR_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR (IVI_ERROR_BASE + 0x63)
#define IVI_ERROR_INVALID_RANGE_IN_SELECTOR (IVI_ERROR_BASE + 0x64)
#define IVI_ERROR_UNKNOWN_NAME_IN_SELECTOR (IVI_ERROR_BASE + 0x65)
#define IVI_ERROR_BADLY_FORMED_SELECTOR (IVI_ERROR_BASE + 0x66)
#define IVI_ERROR_UNKNOWN_PHYSICAL_IDENTIFIER (IVI_ERROR_BASE + 0x67)
#define IVIDCPWR_ERROR_TRIGGER_NOT_SOFTWARE (IVI_ERROR_BASE + 0x1001)
#define IVI_ERROR_INVALID_SESSION_HANDLE (IVI_ERROR_BASE + 0x1190)
#define QVSTROVI_ERROR_IO_GENERAL (IVI_ERROR_BASE + 0x4214)
#define QVSTROVI_ERROR_IO_TIMEOUT (IVI_ERROR_BASE + 0x4215)
#define QVSTROVI_ERROR_MODEL_NOT_SUPPORTED (IVI_ERROR_BASE + 0x4216)
#define IVI_WARN_NSUP_ID_QUERY (IVI_WARN_BASE + 0x65)
#define IVI_WARN_NSUP_RESET (IVI_WARN_BASE + 0x66)
#define IVI_WARN_NSUP_SELF_TEST (IVI_WARN_BASE + 0x67)
#define IVI_WARN_NSUP_ERROR_QUERY (IVI_WARN_BASE + 0x68)
#define IVI_WARN_NSUP_REV_QUERY (IVI_WARN_BASE + 0x69)

/* Attribute identifiers: IVI inherent attributes. */
#define IVI_ATTR_RANGE_CHECK (1050002UL)
#define IVI_ATTR_QUERY_INSTRUMENT_STATUS (1050003UL)
#define IVI_ATTR_CACHE (1050004UL)
#define IVI_ATTR_SIMULATE (1050005UL)
#define IVI_ATTR_RECORD_COERCIONS (1050006UL)
#define IVI_ATTR_DRIVER_SETUP (1050007UL)
#define IVI_ATTR_INTERCHANGE_CHECK (1050021UL)
#define IVI_ATTR_CHANNEL_COUNT (1050203UL)
#define IVI_ATTR_SPECIFIC_DRIVER_PREFIX (1050302UL)
#define IVI_ATTR_IO_RESOURCE_DESCRIPTOR (1050304UL)
#define IVI_ATTR_LOGICAL_NAME (1050305UL)
#define IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS (1050327UL)
#define IVI_ATTR_GROUP_CAPABILITIES (1050401UL)
#define IVI_ATTR_INSTRUMENT_FIRMWARE_REVISION (1050510UL)
#define IVI_ATTR_INSTRUMENT_MANUFACTURER (1050511UL)
#define IVI_ATTR_INSTRUMENT_MODEL (1050512UL)
#define IVI_ATTR_SPECIFIC_DRIVER_VENDOR (1050513UL)
#define IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION (1050514UL)
#define IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION (1050515UL)
#define IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION (1050516UL)
#define IVI_ATTR_SPECIFIC_DRIVER_REVISION (1050551UL)

/* Attribute identifiers: the driver's own. */
#define QVSTROVI_ATTR_IO_TIMEOUT (1150001UL)
#define QVSTROVI_ATTR_CURRENT_LIMIT (1150002UL)
#define QVSTROVI_ATTR_OCP_LIMIT (1150003UL)
#define QVSTROVI_ATTR_VOLTAGE_LEVEL (1150004UL)
#define QVSTROVI_ATTR_OVP_LIMIT (1150005UL)
#define QVSTROVI_ATTR_ENABLED (1150006UL)
#define QVSTROVI_ATTR_DELAY (1150007UL)
#define QVSTROVI_ATTR_ON_DELAY (1150008UL)
#define QVSTROVI_ATTR_OFF_DELAY (1150009UL)
#define QVSTROVI_ATTR_OUTPUT_PROTECTION_ISOLATE (1150010UL)
#define QVSTROVI_ATTR_OUTPUT_PROTECTION_WATCHDOG (1150011UL)
#define QVSTROVI_ATTR_OUTPUT_RISE (1150012UL)
#define QVSTROVI_ATTR_OUTPUT_PRIORITY (1150013UL)
#define QVSTROVI_ATTR_TRACKING_ENABLED (1150014UL)
#define QVSTROVI_ATTR_ABSOLUTE_CURRENT (1150015UL)
#define QVSTROVI_ATTR_ABSOLUTE_VOLTAGE (1150016UL)
#define QVSTROVI_ATTR_BASE_CHANNEL (1150017UL)
#define QVSTROVI_ATTR_TRACKING_MODE (1150018UL)
#define QVSTROVI_ATTR_RATIO_CURRENT (1150019UL)
#define QVSTROVI_ATTR_RATIO_VOLTAGE (1150020UL)

/* Attribute identifiers: IviDCPwr class attributes. */
#define IVIDCPWR_ATTR_VOLTAGE_LEVEL (1250001UL)
#define IVIDCPWR_ATTR_OVP_ENABLED (1250002UL)
#define IVIDCPWR_ATTR_OVP_LIMIT (1250003UL)
#define IVIDCPWR_ATTR_CURRENT_LIMIT_BEHAVIOR (1250004UL)
#define IVIDCPWR_ATTR_CURRENT_LIMIT (1250005UL)
#define IVIDCPWR_ATTR_OUTPUT_ENABLED (1250006UL)
#define IVIDCPWR_ATTR_TRIGGER_SOURCE (1250101UL)
#define IVIDCPWR_ATTR_TRIGGERED_CURRENT_LIMIT (1250102UL)
#define IVIDCPWR_ATTR_TRIGGERED_VOLTAGE_LEVEL (1250103UL)

/* Session life cycle. A session opened here is closed with qvstrovi_close; a failed open leaves
 * *Vi 0 and its error recorded under session 0. */
ViStatus _VI_FUNC qvstrovi_init(ViRsrc ResourceName, ViBoolean IdQuery, ViBoolean Reset, ViSession* Vi);
ViStatus _VI_FUNC qvstrovi_InitWithOptions(ViRsrc ResourceName, ViBoolean IdQuery, ViBoolean Reset,
                                           ViConstString OptionString, ViSession* Vi);
ViStatus _VI_FUNC qvstrovi_close(ViSession Vi);

/* Inherent operations. The message buffers hold 256 characters; a longer text is cut, and the
 * size it needed comes back as the status when nothing else failed. */
ViStatus _VI_FUNC qvstrovi_reset(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_ResetWithDefaults(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_Disable(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_self_test(ViSession Vi, ViInt16* TestResult, ViChar TestMessage[]);
ViStatus _VI_FUNC qvstrovi_error_query(ViSession Vi, ViInt32* ErrorCode, ViChar ErrorMessage[]);
/* The text of a status code; any session value, 0 included. */
ViStatus _VI_FUNC qvstrovi_error_message(ViSession Vi, ViStatus ErrorCode, ViChar ErrorMessage[]);
ViStatus _VI_FUNC qvstrovi_revision_query(ViSession Vi, ViChar DriverRev[], ViChar InstrRev[]);

/* Driver operation. Texts under the IVI-C buffer rule, as qvstrovi_GetAttributeViString. */
ViStatus _VI_FUNC qvstrovi_InvalidateAllAttributes(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_ClearInterchangeWarnings(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_ResetInterchangeCheck(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_GetNextCoercionRecord(ViSession Vi, ViInt32 BufferSize, ViChar Record[]);
ViStatus _VI_FUNC qvstrovi_GetNextInterchangeWarning(ViSession Vi, ViInt32 BufferSize, ViChar Warning[]);

/* The session's last error and its lock (handle 0: the calling thread's error). Every function
 * that reaches the session's driver holds the lock for its whole call, and the lock is recursive
 * per thread: between a thread's LockSession and UnlockSession no other thread's call runs on the
 * session, while the thread's own calls go on. */
ViStatus _VI_FUNC qvstrovi_GetError(ViSession Vi, ViStatus* ErrorCode, ViInt32 ErrorDescriptionBufferSize,
                                    ViChar ErrorDescription[]);
ViStatus _VI_FUNC qvstrovi_ClearError(ViSession Vi);
/* CallerHasLock is an in/out flag, handed to the session library: pass a pointer to VI_FALSE, or
 * VI_NULL. LockSession with a pointer to VI_FALSE takes one level and sets the flag to VI_TRUE; with
 * a pointer to a non-zero value it returns 0 at once, without locking or checking the handle.
 * UnlockSession with a pointer to a non-zero value gives one level back and sets the flag to
 * VI_FALSE; with a pointer to VI_FALSE it returns 0 at once, without unlocking. With VI_NULL each
 * call takes (gives back) one level. An unlock by a thread that holds no level returns
 * IVI_ERROR_CANNOT_RECOVER. */
ViStatus _VI_FUNC qvstrovi_LockSession(ViSession Vi, ViBoolean* CallerHasLock);
ViStatus _VI_FUNC qvstrovi_UnlockSession(ViSession Vi, ViBoolean* CallerHasLock);

/* Raw bytes. viRead takes one whole response and keeps the first BufferSize bytes of it; the rest
 * is dropped. Negative sizes are refused with IVI_ERROR_INVALID_VALUE. */
ViStatus _VI_FUNC qvstrovi_viRead(ViSession Vi, ViInt32 BufferSize, ViByte Buffer[], ViInt64* ReturnCount);
ViStatus _VI_FUNC qvstrovi_viWrite(ViSession Vi, ViInt64 NumBytes, ViByte Buffer[], ViInt64* ReturnCount);

/* Outputs as a whole. Index of GetChannelName is one-based, the name under the IVI-C buffer rule
 * (as qvstrovi_GetAttributeViString). Result arrays: at most ValBufferSize elements are copied and
 * ValActualSize receives their number; a negative size is refused with IVI_ERROR_INVALID_VALUE. */
ViStatus _VI_FUNC qvstrovi_GetChannelName(ViSession Vi, ViInt32 Index, ViInt32 NameBufferSize, ViChar Name[]);
ViStatus _VI_FUNC qvstrovi_TurnEnabledAll(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_Measure3(ViSession Vi, ViInt32 MeasurementType, ViInt32 ValBufferSize, ViReal64 Val[],
                                    ViInt32* ValActualSize);
ViStatus _VI_FUNC qvstrovi_MeasureAll2(ViSession Vi, ViInt32 ValBufferSize, ViReal64 Val[], ViInt32* ValActualSize);

/* Output channels. ChannelName is a channel selector: names "OutputChannel1" up to the channel
 * count, lists joined by ",", ranges such as "OutputChannel1-OutputChannel3". The Configure and
 * Reset functions act on every channel named, in order, and stop at the first that fails (those
 * before it keep their new settings); a selector naming no channel does nothing and returns 0. */
ViStatus _VI_FUNC qvstrovi_ConfigureCurrentLimit(ViSession Vi, ViConstString ChannelName, ViInt32 Behavior,
                                                 ViReal64 Limit);
ViStatus _VI_FUNC qvstrovi_ConfigureOVP(ViSession Vi, ViConstString ChannelName, ViBoolean Enabled, ViReal64 Limit);
ViStatus _VI_FUNC qvstrovi_ConfigureOutputRange(ViSession Vi, ViConstString ChannelName, ViInt32 RangeType,
                                                ViReal64 Range);
ViStatus _VI_FUNC qvstrovi_ConfigureOutputEnabled(ViSession Vi, ViConstString ChannelName, ViBoolean Enabled);
ViStatus _VI_FUNC qvstrovi_ConfigureTriggerSource(ViSession Vi, ViConstString ChannelName, ViInt32 Source);
ViStatus _VI_FUNC qvstrovi_ConfigureTriggeredCurrentLimit(ViSession Vi, ViConstString ChannelName, ViReal64 Limit);
ViStatus _VI_FUNC qvstrovi_ConfigureTriggeredVoltageLevel(ViSession Vi, ViConstString ChannelName, ViReal64 Level);
ViStatus _VI_FUNC qvstrovi_ConfigureVoltageLevel(ViSession Vi, ViConstString ChannelName, ViReal64 Level);
ViStatus _VI_FUNC qvstrovi_ResetOutputProtection(ViSession Vi, ViConstString ChannelName);
ViStatus _VI_FUNC qvstrovi_ConfigureCurrentLimit2(ViSession Vi, ViConstString ChannelName, ViReal64 Limit);
ViStatus _VI_FUNC qvstrovi_ConfigureOCP(ViSession Vi, ViConstString ChannelName, ViReal64 Limit);
ViStatus _VI_FUNC qvstrovi_ConfigureOVP2(ViSession Vi, ViConstString ChannelName, ViReal64 Limit);
ViStatus _VI_FUNC qvstrovi_ConfigureDelay(ViSession Vi, ViConstString ChannelName, ViReal64 On, ViReal64 Off);
ViStatus _VI_FUNC qvstrovi_ResetOutputProtection2(ViSession Vi, ViConstString ChannelName);

/* Queries and measurements read the first channel named (a range is badly formed; a selector
 * naming no channel gives 0x80000000). A VI_NULL output is refused before the selector is looked
 * at; outputs are written only when the status is not negative, booleans as 1 or 0. */
ViStatus _VI_FUNC qvstrovi_Measure(ViSession Vi, ViConstString ChannelName, ViInt32 MeasurementType,
                                   ViReal64* Measurement);
ViStatus _VI_FUNC qvstrovi_QueryMaxCurrentLimit(ViSession Vi, ViConstString ChannelName, ViReal64 VoltageLevel,
                                                ViReal64* MaxCurrentLimit);
ViStatus _VI_FUNC qvstrovi_QueryMaxVoltageLevel(ViSession Vi, ViConstString ChannelName, ViReal64 CurrentLimit,
                                                ViReal64* MaxVoltageLevel);
ViStatus _VI_FUNC qvstrovi_QueryOutputState(ViSession Vi, ViConstString ChannelName, ViInt32 OutputState,
                                            ViBoolean* InState);
ViStatus _VI_FUNC qvstrovi_Measure2(ViSession Vi, ViConstString ChannelName, ViInt32 MeasurementType, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_QueryState(ViSession Vi, ViConstString ChannelName, ViInt32 OutputState, ViBoolean* Val);
ViStatus _VI_FUNC qvstrovi_QueryCurrentLimitMinMax(ViSession Vi, ViConstString ChannelName, ViReal64* Min,
                                                   ViReal64* Max);
ViStatus _VI_FUNC qvstrovi_QueryVoltageLevelMinMax(ViSession Vi, ViConstString ChannelName, ViReal64* Min,
                                                   ViReal64* Max);
ViStatus _VI_FUNC qvstrovi_MeasureAll(ViSession Vi, ViConstString ChannelName, ViInt32 ValBufferSize, ViReal64 Val[],
                                      ViInt32* ValActualSize);

/* Triggering: the instruments have no trigger system, so each returns
 * IVI_ERROR_FUNCTION_NOT_SUPPORTED. */
ViStatus _VI_FUNC qvstrovi_Abort(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_Initiate(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_SendSoftwareTrigger(ViSession Vi);

/* Output tracking. Channel holds ChannelCount channel numbers (VI_NULL: none given); a negative
 * count is refused with IVI_ERROR_INVALID_VALUE. Result arrays as above. */
ViStatus _VI_FUNC qvstrovi_SetBaseAncher(ViSession Vi);
ViStatus _VI_FUNC qvstrovi_QueryTrackBase(ViSession Vi, ViInt32 ValBufferSize, ViReal64 Val[], ViInt32* ValActualSize);
ViStatus _VI_FUNC qvstrovi_ConfigureTrackSync(ViSession Vi, ViBoolean Enable, ViInt32 ChannelCount, ViInt32 Channel[]);
ViStatus _VI_FUNC qvstrovi_QueryTrackSync(ViSession Vi, ViInt32 ChannelCount, ViInt32 Channel[], ViInt32 ValBufferSize,
                                          ViInt32 Val[], ViInt32* ValActualSize);

/* Attributes by identifier. The selector names output channels for the channel attributes (a
 * range only when setting; a getter reads the first channel, a setter writes each in turn) and is
 * ignored by the others; it may be VI_NULL. */
ViStatus _VI_FUNC qvstrovi_GetAttributeViInt32(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                               ViInt32* AttributeValue);
ViStatus _VI_FUNC qvstrovi_GetAttributeViReal64(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                ViReal64* AttributeValue);
ViStatus _VI_FUNC qvstrovi_GetAttributeViBoolean(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                 ViBoolean* AttributeValue);
ViStatus _VI_FUNC qvstrovi_GetAttributeViSession(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                 ViSession* AttributeValue);
/* Text under the IVI-C buffer rule: the size needed when the buffer is VI_NULL, of size 0 or too
 * small (the text then cut and NUL-terminated), 0 when it fit or the size is negative. */
ViStatus _VI_FUNC qvstrovi_GetAttributeViString(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                ViInt32 AttributeValueBufferSize, ViChar AttributeValue[]);
ViStatus _VI_FUNC qvstrovi_SetAttributeViInt32(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                               ViInt32 AttributeValue);
ViStatus _VI_FUNC qvstrovi_SetAttributeViReal64(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                ViReal64 AttributeValue);
ViStatus _VI_FUNC qvstrovi_SetAttributeViBoolean(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                 ViBoolean AttributeValue);
ViStatus _VI_FUNC qvstrovi_SetAttributeViSession(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                 ViSession AttributeValue);
ViStatus _VI_FUNC qvstrovi_SetAttributeViString(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                ViConstString AttributeValue);

/* The driver's own attributes by name: the attribute functions above with a fixed identifier.
 * These take the output channels' selector, as the channel attributes do. */
ViStatus _VI_FUNC qvstrovi_GetCurrentLimit2(ViSession Vi, ViConstString ChannelName, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetCurrentLimit2(ViSession Vi, ViConstString ChannelName, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetOcpLimit(ViSession Vi, ViConstString ChannelName, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetOcpLimit(ViSession Vi, ViConstString ChannelName, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetVoltageLevel2(ViSession Vi, ViConstString ChannelName, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetVoltageLevel2(ViSession Vi, ViConstString ChannelName, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetOvpLimit2(ViSession Vi, ViConstString ChannelName, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetOvpLimit2(ViSession Vi, ViConstString ChannelName, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetEnabled(ViSession Vi, ViConstString ChannelName, ViBoolean* Val);
ViStatus _VI_FUNC qvstrovi_SetEnabled(ViSession Vi, ViConstString ChannelName, ViBoolean Val);
ViStatus _VI_FUNC qvstrovi_GetOnDelay(ViSession Vi, ViConstString ChannelName, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetOnDelay(ViSession Vi, ViConstString ChannelName, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetOffDelay(ViSession Vi, ViConstString ChannelName, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetOffDelay(ViSession Vi, ViConstString ChannelName, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetOutputRise(ViSession Vi, ViConstString ChannelName, ViInt32* Val);
ViStatus _VI_FUNC qvstrovi_SetOutputRise(ViSession Vi, ViConstString ChannelName, ViInt32 Val);
ViStatus _VI_FUNC qvstrovi_GetOutputPriority(ViSession Vi, ViConstString ChannelName, ViInt32* Val);
ViStatus _VI_FUNC qvstrovi_SetOutputPriority(ViSession Vi, ViConstString ChannelName, ViInt32 Val);
/* Outputs-wide and tracking attributes: no selector. */
ViStatus _VI_FUNC qvstrovi_GetDelay(ViSession Vi, ViBoolean* Val);
ViStatus _VI_FUNC qvstrovi_SetDelay(ViSession Vi, ViBoolean Val);
ViStatus _VI_FUNC qvstrovi_GetOutputProtectionIsolate(ViSession Vi, ViInt32* Val);
ViStatus _VI_FUNC qvstrovi_SetOutputProtectionIsolate(ViSession Vi, ViInt32 Val);
ViStatus _VI_FUNC qvstrovi_GetOutputProtectionWatchdog(ViSession Vi, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetOutputProtectionWatchdog(ViSession Vi, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetEnabled2(ViSession Vi, ViBoolean* Val);
ViStatus _VI_FUNC qvstrovi_SetEnabled2(ViSession Vi, ViBoolean Val);
ViStatus _VI_FUNC qvstrovi_GetAbsoluteCurrent(ViSession Vi, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetAbsoluteCurrent(ViSession Vi, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetAbsoluteVoltage(ViSession Vi, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetAbsoluteVoltage(ViSession Vi, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetBaseChannel(ViSession Vi, ViInt32* Val);
ViStatus _VI_FUNC qvstrovi_SetBaseChannel(ViSession Vi, ViInt32 Val);
ViStatus _VI_FUNC qvstrovi_GetTrackingMode(ViSession Vi, ViInt32* Val);
ViStatus _VI_FUNC qvstrovi_SetTrackingMode(ViSession Vi, ViInt32 Val);
ViStatus _VI_FUNC qvstrovi_GetRatioCurrent(ViSession Vi, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetRatioCurrent(ViSession Vi, ViReal64 Val);
ViStatus _VI_FUNC qvstrovi_GetRatioVoltage(ViSession Vi, ViReal64* Val);
ViStatus _VI_FUNC qvstrovi_SetRatioVoltage(ViSession Vi, ViReal64 Val);

#ifdef __cplusplus
}
#endif

#endif
