/*
 * Pairs with the REC_EXTERN lines of the header for both types.
 */
#include "model/vdociphermodel.h"

REC_INSTANTIATE(vdociphermodel::Result);
REC_INSTANTIATE(VdoCipherModel);
