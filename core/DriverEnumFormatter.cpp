// The driver's enum formatter: the keyword converter of the enum name and the executing member's
// key, for the current model (none before Initialize, which finds the tables for every model).
#include <string>
#include "ComException.h"
#include "core/Driver.h"
#include "core/IErrorReporter.h"
#include "dcpwr/EnumCommandConverterLookup.h"

namespace {

// Raises E_FAIL when no member executes, std::bad_alloc when the converter cannot be built.
IEnumCommandConverter* FindConverter(ICallContextProvider& provider, const std::string& enumName) {
    const CCallContext* context = provider.GetCallContext();
    if (!context) atl::ThrowHResult(E_FAIL);
    return GetEnumCommandConverter(enumName, context->GetKey());
}

HRESULT ReportUnknownEnum(IErrorReporter& reporter, const std::string& enumName) {
    const std::string extra = "Unrecognized enum name '" + enumName + "'.";
    return reporter.ReportCannotRecover(extra.c_str());
}

}  // namespace

HRESULT CDriver::ValueToCommand(const std::string& enumName, long value, std::string& command) {
    return atl::ComGuard([&] {
        IEnumCommandConverter* converter = FindConverter(*this, enumName);
        if (!converter) return ReportUnknownEnum(*GetErrorReporter(), enumName);
        if (converter->ValueToCommand(GetModel(), value, command)) return S_OK;
        return GetErrorReporter()->ReportInvalidValue("nVal", value, "%d", "");
    });
}

HRESULT CDriver::CommandToValue(const std::string& enumName, const std::string& command, long& value) {
    return atl::ComGuard([&] {
        IEnumCommandConverter* converter = FindConverter(*this, enumName);
        if (!converter) return ReportUnknownEnum(*GetErrorReporter(), enumName);
        if (converter->CommandToValue(GetModel(), command, value)) return S_OK;
        const std::string extra = "Unexpected value '" + command + "' for enum '" + enumName + "'.";
        return GetErrorReporter()->ReportUnexpectedResponse(extra.c_str());
    });
}

long CDriver::GetMaxCommandLength(const std::string& enumName) {
    try {
        IEnumCommandConverter* converter = FindConverter(*this, enumName);
        const int length = converter ? converter->GetMaxCommandLength() : 0;
        return length > 0 ? length : 0;
    } catch (...) {
        return 0;
    }
}
