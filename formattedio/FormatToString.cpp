/*
 * Formats into a string by giving the shared write walker a writer that appends to out in place of
 * an instrument buffer.
 */
#include "formattedio/FormatToString.h"

#include "formattedio/FormattedWrite.h"
#include "formattedio/StringWriter.h"

HRESULT VFormatToString(std::string& out, IEnumFormatter* formatter, std::string_view format, CFormatArguments& args) {
    CFormattedIo::CCStringWriter writer(out);
    return FormattedWrite(&writer, formatter, format, args);
}
