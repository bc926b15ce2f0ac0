#pragma once
// The session values every backend operation reads when it builds a request body. They belong to
// the web service, which reads them; `Constant` (utils/constant.h) hands them on to the rest of
// the client, so `Constant::userID` and `SessionValues::userID` are one value. Touched on the
// user-interface thread only.
#include <QString>
#include <optional>

struct SessionValues {
    // Id of the signed-in user (settings key "userid"); absent while nobody is signed in.
    static std::optional<QString> userID;
    // The kids profile is active.
    static std::optional<bool> userIsKid;
    // This installation's device id; absent until start-up has read it.
    static std::optional<QString> deviceId;
};
