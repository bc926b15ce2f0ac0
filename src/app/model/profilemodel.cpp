/*
 * Instantiates record support for an upcoming plan, the user and the reply.
 */
#include "model/profilemodel.h"

REC_INSTANTIATE(profilemodel::UpcomingPackage);
REC_INSTANTIATE(profilemodel::Result);
REC_INSTANTIATE(ProfileModel);
