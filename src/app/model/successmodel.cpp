/*
 * Pairs with the REC_EXTERN line of the header.
 */
#include "model/successmodel.h"

REC_INSTANTIATE(SuccessModel);
