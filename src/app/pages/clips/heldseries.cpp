/*
 * Picks the first entry of the clips holder's detail result and fills a share model from it.
 */
#include "pages/clips/heldseries.h"

#include "provider/clipsprovider.h"
#include "provider/holders.h"

namespace clips {

const contentdetailmodel::Result *heldSeries() {
    const auto &detail = Holders::clips()->contentDetailModel().result;
    // The pointer leads into the list itself, so copy the entry before anything can replace that
    // list.
    return detail.isEmpty() ? nullptr : &detail.first();
}

ShareModel seriesShare(const contentdetailmodel::Result *s) {
    ShareModel model;
    model.newpage = QStringLiteral("episodes");
    model.videotitle = s ? s->name.value_or(QString()) : QString();
    model.videoid = s ? s->id.value_or(0) : 0;
    model.videotype = s ? s->videoType.value_or(0) : 0;
    model.subvideotype = s ? s->subVideoType.value_or(0) : 0;
    model.typeid_ = s ? s->typeId.value_or(0) : 0;
    return model;
}

}  // namespace clips
