/*
 * Instantiates record support for one information page and for the reply.
 */
#include "model/pagesmodel.h"

REC_INSTANTIATE(pagesmodel::Result);
REC_INSTANTIATE(PagesModel);
