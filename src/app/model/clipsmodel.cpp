/*
 * Matches the header's REC_EXTERN lines for the clip record and its envelope.
 */
#include "model/clipsmodel.h"

REC_INSTANTIATE(clipsmodel::Result);
REC_INSTANTIATE(ClipsModel);
