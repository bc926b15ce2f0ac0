/*
 * Matches the header's REC_EXTERN lines for the comment record and its envelope.
 */
#include "model/commentmodel.h"

REC_INSTANTIATE(commentmodel::Result);
REC_INSTANTIATE(CommentModel);
