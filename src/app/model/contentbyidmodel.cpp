/*
 * Applies REC_INSTANTIATE to the item record and to the reply model.
 */
#include "model/contentbyidmodel.h"

REC_INSTANTIATE(contentbyidmodel::Result);
REC_INSTANTIATE(ContentByIdModel);
