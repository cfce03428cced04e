/*
 * Maps each model to its name, its identity reply, its output count and its ratings, using
 * switches over the enum. ModelFromName inverts ModelName by trying each model listed in kModels,
 * so the names must stay distinct.
 */
#include "InstrumentModel.h"

namespace qvsim {

namespace {

// Must list every enumerator; otherwise ModelFromName can never return a model left out.
constexpr InstrumentModel kModels[] = {InstrumentModel::VTX20_A2, InstrumentModel::VTX20_A3,
                                       InstrumentModel::VTX20_A4};

}  // namespace

std::string_view ModelName(InstrumentModel model) {
    switch (model) {
        case InstrumentModel::VTX20_A2: return "VTX20-A2";
        case InstrumentModel::VTX20_A3: return "VTX20-A3";
        case InstrumentModel::VTX20_A4: return "VTX20-A4";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<InstrumentModel> ModelFromName(std::string_view name) {
    for (InstrumentModel model : kModels) {
        if (ModelName(model) == name) return model;
    }
    return std::nullopt;
}

std::string DefaultIdentity(InstrumentModel model) {
    // The model name sits in the second comma-separated field; InstrumentState can replace the
    // whole string with SetIdentity.
    return "Quorvel," + std::string(ModelName(model)) + ",QVS00001,1.0";
}

int OutputCount(InstrumentModel model) {
    switch (model) {
        case InstrumentModel::VTX20_A2: return 2;
        case InstrumentModel::VTX20_A3: return 3;
        case InstrumentModel::VTX20_A4: return 4;
    }
    // A value outside the enumerators has no outputs.
    return 0;
}

// The fewer outputs a model has, the more current each one gives.
OutputRatings Ratings(InstrumentModel model) {
    switch (model) {
        // In field order: voltage maximum, current maximum, overvoltage minimum and maximum,
        // overcurrent maximum.
        case InstrumentModel::VTX20_A2: return {20.5, 10.2, 0.5, 22.5, 11.0};
        case InstrumentModel::VTX20_A3: return {20.5, 6.12, 0.5, 22.5, 6.6};
        case InstrumentModel::VTX20_A4: return {20.5, 5.1, 0.5, 22.5, 5.5};
    }
    return {};
}

}  // namespace qvsim
