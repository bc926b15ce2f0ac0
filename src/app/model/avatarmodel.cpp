/*
 * Instantiates the record code that the header declares extern.
 */
#include "model/avatarmodel.h"

REC_INSTANTIATE(avatarmodel::Result);
REC_INSTANTIATE(AvatarModel);
