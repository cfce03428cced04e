// QuorvelStrovi's implementation of IIviDriverIdentity.
#include "dcpwr/QuorvelStrovi.h"

// Every getter in this interface forwards its out pointer to the CDriver member of the same name
// and returns that HRESULT, so instrument and specification details all come from the base.
HRESULT QuorvelStrovi::IIviDriverIdentity_get_InstrumentManufacturer(BSTR* val) {
    return CDriver::get_InstrumentManufacturer(val);
}

HRESULT QuorvelStrovi::IIviDriverIdentity_get_InstrumentModel(BSTR* val) { return CDriver::get_InstrumentModel(val); }

HRESULT QuorvelStrovi::IIviDriverIdentity_get_InstrumentFirmwareRevision(BSTR* val) {
    return CDriver::get_InstrumentFirmwareRevision(val);
}

HRESULT QuorvelStrovi::IIviDriverIdentity_get_Identifier(BSTR* val) { return CDriver::get_Identifier(val); }

HRESULT QuorvelStrovi::IIviDriverIdentity_get_SupportedInstrumentModels(BSTR* val) {
    return CDriver::get_SupportedInstrumentModels(val);
}

// The specification version parts are given as LONG numbers, not text, and each is read by its own
// base getter.
HRESULT QuorvelStrovi::IIviDriverIdentity_get_SpecificationMajorVersion(LONG* val) {
    return CDriver::get_SpecificationMajorVersion(val);
}

HRESULT QuorvelStrovi::IIviDriverIdentity_get_SpecificationMinorVersion(LONG* val) {
    return CDriver::get_SpecificationMinorVersion(val);
}

// Group capabilities come back as a BSTR from the base, like the model and identifier texts.
HRESULT QuorvelStrovi::IIviDriverIdentity_get_GroupCapabilities(BSTR* val) {
    return CDriver::get_GroupCapabilities(val);
}
