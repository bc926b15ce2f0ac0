/*
 * Instantiates record support for the rent row and its reply.
 */
#include "model/rentmodel.h"

REC_INSTANTIATE(rentmodel::Result);
REC_INSTANTIATE(RentModel);
