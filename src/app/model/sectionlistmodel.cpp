/*
 * Instantiates record support for the episode, item, section and page types, innermost first.
 */
#include "model/sectionlistmodel.h"

REC_INSTANTIATE(sectionlistmodel::Episode);
REC_INSTANTIATE(sectionlistmodel::Datum);
REC_INSTANTIATE(sectionlistmodel::Result);
REC_INSTANTIATE(SectionListModel);
