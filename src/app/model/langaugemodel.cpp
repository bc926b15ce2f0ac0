/*
 * Instantiates the envelope alone, because the row type is the genre row, which genresmodel.cpp
 * already instantiates.
 */
#include "model/langaugemodel.h"

REC_INSTANTIATE(LangaugeModel);
