#include "webpages/webvideosbyidstate.h"

#include "core/task.h"
#include "provider/holders.h"
#include "provider/videobyidprovider.h"
#include "utils/navigationutils.h"

void WebVideosByIDState::openItem(int row) {
    const auto &items = Holders::videoByID()->contentList();
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    core::spawn(Utils::openDetails(this, m_pageType, item.subVideoType.value_or(0), item.typeId.value_or(0),
                                   item.id.value_or(0), item.videoType.value_or(0)),
                "WebVideosByID openDetails");
}
