#include "model/continuewatchingmodel.h"

REC_INSTANTIATE(continuewatchingmodel::Episode);
REC_INSTANTIATE(continuewatchingmodel::Result);
REC_INSTANTIATE(ContinueWatchingModel);
