/*
 * Matches the header's REC_EXTERN lines for the episode record and its envelope.
 */
#include "model/clipepisodesmodel.h"

REC_INSTANTIATE(clipepisodesmodel::Result);
REC_INSTANTIATE(ClipEpisodesModel);
