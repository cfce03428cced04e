/* The public header alone, as a C99 program sees it. */
#include "qvstrovi.h"

ViStatus qvstrovi_header_check_c(ViSession vi, ViAttr id) {
    return vi == 0 && id == IVIDCPWR_ATTR_VOLTAGE_LEVEL ? IVI_ERROR_BADLY_FORMED_SELECTOR : VI_SUCCESS;
}
