/*
 * Instantiates record support for one found title and for the page of results.
 */
#include "model/searchmodel.h"

REC_INSTANTIATE(searchmodel::Result);
REC_INSTANTIATE(SearchModel);
