#pragma once
// Reply of "get_bookmark_video": one page of the viewer's watchlist. Its rows are the catalogue
// rows of the lists by channel, language, genre or cast, key for key, so they share that record.
#include "model/contentbyidmodel.h"

namespace watchlistmodel {
using Result = contentbyidmodel::Result;
}  // namespace watchlistmodel

using WatchlistModel = ContentByIdModel;
