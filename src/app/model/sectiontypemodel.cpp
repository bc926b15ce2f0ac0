/*
 * Pairs with the REC_EXTERN lines of the header for both types.
 */
#include "model/sectiontypemodel.h"

REC_INSTANTIATE(sectiontypemodel::Result);
REC_INSTANTIATE(SectionTypeModel);
