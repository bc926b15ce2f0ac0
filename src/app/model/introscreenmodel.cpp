/*
 * Instantiates record support for one intro page and for the reply.
 */
#include "model/introscreenmodel.h"

REC_INSTANTIATE(introscreenmodel::Result);
REC_INSTANTIATE(IntroScreenModel);
