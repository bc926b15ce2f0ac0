#pragma once
#include <QCoro/QCoroTask>
#include <QtQml/qqml.h>
#include <chrono>

#include "pages/browse/viewallstate.h"

// The browser layout of a related-titles or continue-watching list: the desktop list's loads,
// one more page shortly after the first, and a tile's details in this page's place.
class WebViewAllState : public ViewAllState, public PagedList {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr std::chrono::milliseconds kSecondPageDelay{400};

    using ViewAllState::ViewAllState;

    PagingTrigger &pagingTrigger() override { return paging(); }
    bool firstPageIn() const override { return listView() != QLatin1String("shimmer"); }

    // After the first frame: page 1, and page 2 a moment later when there is one.
    Q_INVOKABLE void startWeb();
    // Any tile, continue watching too: the title's details replace this page.
    Q_INVOKABLE void openItem(int row);

    QCoro::Task<> firstLoads();
};
