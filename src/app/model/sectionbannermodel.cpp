/*
 * Instantiates record support for the banner row and its reply.
 */
#include "model/sectionbannermodel.h"

REC_INSTANTIATE(sectionbannermodel::Result);
REC_INSTANTIATE(SectionBannerModel);
