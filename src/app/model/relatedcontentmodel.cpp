/*
 * Instantiates record support for the related-content row and its reply.
 */
#include "model/relatedcontentmodel.h"

REC_INSTANTIATE(relatedcontentmodel::Result);
REC_INSTANTIATE(RelatedContentModel);
