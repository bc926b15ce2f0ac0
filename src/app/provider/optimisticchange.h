#pragma once
// A change a holder shows at once (a bookmark or like flipped, a row removed) and then sends.
// The backend's reply confirms it: status 200 shows the success message, if any; anything else
// (a failed request, a reply that does not decode, another status) puts the change back through
// `putBack` and shows a "fail" snack bar, so the screen never keeps a change the backend refused.
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

#include "model/successmodel.h"

class Holder;

namespace optimistic {

struct Messages {
    QString successKey;  // interface-text key shown on status 200; empty: no message
    QString failKey;     // interface-text key shown on failure when the reply carries no message
};

// `putBack` runs only while `owner` exists. Failures end here (logged), never with the caller.
QCoro::Task<> confirm(Holder *owner, QCoro::Task<SuccessModel> request, Messages messages,
                      std::function<void()> putBack, const char *traceName);

}  // namespace optimistic
