#pragma once
// The short series the clips holder holds, as the episode pages read and share it.
#include "model/contentdetailmodel.h"
#include "model/sharemodel.h"

namespace clips {

// The series' details held by the clips holder; null before they are in.
const contentdetailmodel::Result *heldSeries();
// What sharing the series sends: its episodes page (empty values without a series).
ShareModel seriesShare(const contentdetailmodel::Result *series);

}  // namespace clips
