/*
 * Pairs with the REC_EXTERN lines of the header for both types.
 */
#include "model/sociallinkmodel.h"

REC_INSTANTIATE(sociallinkmodel::Result);
REC_INSTANTIATE(SocialLinkModel);
