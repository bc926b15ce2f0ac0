/*
 * Matches the header's REC_EXTERN lines for the device record and its envelope.
 */
#include "model/devicesyncmodel.h"

REC_INSTANTIATE(devicesyncmodel::Result);
REC_INSTANTIATE(DeviceSyncModel);
