/*
 * Both names are aliases of the content-by-id row and envelope.
 */
#include "model/watchlistmodel.h"

REC_INSTANTIATE(watchlistmodel::Result);
REC_INSTANTIATE(WatchlistModel);
