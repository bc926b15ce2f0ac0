#pragma once
// Usage events: that the client was opened ("home_open"), that it still runs ("heartbeat") and
// that a link opened a video ("video_open"), each one form post to the backend's "track-event".
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// The form body of one event for the session of this moment: event, platform, user id ("guest"
// when nobody is signed in) and device id, each field percent-encoded on its own so that no
// value can add or split a field.
QByteArray usageEventBody(const QString &event);

// Sends one event and writes "EVENT TRACKED => <event>" once the backend answered, whatever its
// status, or "TRACK ERROR => <why>" when no answer came. Never throws; nothing is retried or
// kept. Runs under the shared client's transfer time-out.
QCoro::Task<> trackEvent(QString event);
