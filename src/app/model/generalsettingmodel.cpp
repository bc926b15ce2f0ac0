/*
 * Instantiates record support for the settings row and for the reply around it, the two types its
 * header names with REC_EXTERN.
 */
#include "model/generalsettingmodel.h"

REC_INSTANTIATE(generalsettingmodel::Result);
REC_INSTANTIATE(GeneralSettingModel);
