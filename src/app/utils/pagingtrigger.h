#pragma once
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

// The page-end trigger of the paged lists: a list that reaches its end asks for the next page
// through fire(), which starts the load only when no page of this list is on its way. Each
// wheel tick or scroll step at the end would otherwise send the same page again.
//
// A load that ends (with its page, or with a failure) opens the trigger again, so scrolling to
// the end after a failed page asks for it once more. reset() forgets a load still on its way,
// for a list that starts afresh (another tab, a refresh): its reply is dropped by the holder.
class PagingTrigger {
public:
    using Load = std::function<QCoro::Task<>()>;

    // True when `load` was started; false when a page is still on its way.
    bool fire(Load load, const char *where);
    bool inFlight() const { return m_state->inFlight; }
    void reset();

private:
    struct State {
        bool inFlight = false;
        quint64 generation = 0;
    };
    static QCoro::Task<> run(std::shared_ptr<State> state, quint64 generation, Load load);

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A list whose page-end loads may also come from the page frame around it: the frame fires its
// load through the list's own trigger, so the list's timer or follow-up page and the viewer's
// scroll never have the same page on its way twice.
class PagedList {
public:
    virtual ~PagedList() = default;
    virtual PagingTrigger &pagingTrigger() = 0;
    // False while the list's first page is on its way: the holder's paging fields may still be
    // those of the list shown before.
    virtual bool firstPageIn() const = 0;
};
