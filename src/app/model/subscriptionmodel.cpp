/*
 * Pairs with the REC_EXTERN lines of the header for all three types.
 */
#include "model/subscriptionmodel.h"

REC_INSTANTIATE(subscriptionmodel::Datum);
REC_INSTANTIATE(subscriptionmodel::Result);
REC_INSTANTIATE(SubscriptionModel);
