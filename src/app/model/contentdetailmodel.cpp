/*
 * Matches the header's REC_EXTERN lines for three records and their envelope.
 */
#include "model/contentdetailmodel.h"

REC_INSTANTIATE(contentdetailmodel::Cast);
REC_INSTANTIATE(contentdetailmodel::Season);
REC_INSTANTIATE(contentdetailmodel::Result);
REC_INSTANTIATE(ContentDetailModel);
