/*
 * Instantiates record support for the signed-in user and for the reply.
 */
#include "model/loginregistermodel.h"

REC_INSTANTIATE(loginregistermodel::Result);
REC_INSTANTIATE(LoginRegisterModel);
