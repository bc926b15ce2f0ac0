/*
 * Matches the header's REC_EXTERN lines for the episode record and its envelope.
 */
#include "model/episodebyseasonmodel.h"

REC_INSTANTIATE(episodebyseasonmodel::Result);
REC_INSTANTIATE(EpisodeBySeasonModel);
