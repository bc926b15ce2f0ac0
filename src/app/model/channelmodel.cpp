/*
 * Carries the REC_INSTANTIATE lines that match the header's two REC_EXTERN lines.
 */
#include "model/channelmodel.h"

REC_INSTANTIATE(channelmodel::Result);
REC_INSTANTIATE(ChannelModel);
