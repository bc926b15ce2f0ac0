/*
 * Instantiates the record code that the header declares extern.
 */
#include "model/castdetailmodel.h"

REC_INSTANTIATE(castdetailmodel::Result);
REC_INSTANTIATE(CastDetailModel);
