/*
 * Instantiates record support for the genre row and the genres reply.
 */
#include "model/genresmodel.h"

REC_INSTANTIATE(genresmodel::Result);
REC_INSTANTIATE(GenresModel);
