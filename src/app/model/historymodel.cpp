/*
 * Instantiates record support for one transaction and for the page that holds them.
 */
#include "model/historymodel.h"

REC_INSTANTIATE(historymodel::Result);
REC_INSTANTIATE(HistoryModel);
