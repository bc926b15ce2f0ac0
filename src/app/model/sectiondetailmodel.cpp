/*
 * Instantiates record support for the section-detail row and its reply.
 */
#include "model/sectiondetailmodel.h"

REC_INSTANTIATE(sectiondetailmodel::Result);
REC_INSTANTIATE(SectionDetailModel);
