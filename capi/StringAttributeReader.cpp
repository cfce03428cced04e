/*
 * Returns the fixed prefix for any session, copied under the buffer rule.
 */
#include "capi/StringAttributeReader.h"

ViStatus SpecificDriverPrefixReader(ViSession, ViConstString, ViInt32 bufferSize, ViChar value[]) {
    const atl::CComBSTR prefix(L"qvstrovi");
    return CopyStringResult(prefix, bufferSize, value);
}
