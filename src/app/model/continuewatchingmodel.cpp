/*
 * Matches the header's REC_EXTERN lines for the item record and its envelope.
 */
#include "model/continuewatchingmodel.h"

REC_INSTANTIATE(continuewatchingmodel::Result);
REC_INSTANTIATE(ContinueWatchingModel);
