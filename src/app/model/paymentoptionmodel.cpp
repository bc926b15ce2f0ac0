/*
 * Instantiates record support from the inside out: one gateway, the set of gateways, then the
 * reply.
 */
#include "model/paymentoptionmodel.h"

REC_INSTANTIATE(paymentoptionmodel::PaymentGatewayData);
REC_INSTANTIATE(paymentoptionmodel::Result);
REC_INSTANTIATE(PaymentOptionModel);
