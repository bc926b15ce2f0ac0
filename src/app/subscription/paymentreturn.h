#pragma once
#include <QList>
#include <QString>
#include <QUrl>

// Where a hosted checkout sends the viewer back when it ends, and what an address the payment
// web view loads means.
//
// A return counts only at the exact origin and path of a return address: a return root followed
// by the marker word ("<root>payment-success"), whatever its query or fragment. An address that
// merely mentions the marker (another host, a longer path, a query naming it) means nothing.
// The return roots are the backend's own origin ("https://api.example/payment-success"), where
// the backend has hosted checkouts send the viewer back, and the checkout's own address (a
// checkout that returns under itself). A build that names a return root of its own
// (VELMORA_PAYMENT_RETURN_ROOT) uses that root alone.
class PaymentReturn {
public:
    enum class Outcome { None, Success, Cancel };

    // `backend`: the backend's root address; only its origin counts.
    PaymentReturn(const QUrl &checkout, const QUrl &backend, const QString &successMarker,
                  const QString &cancelMarker);

    // The roots the return addresses are under, each ending with "/".
    QList<QUrl> roots() const { return m_roots; }
    Outcome outcome(const QUrl &loaded) const;

    // The build's return root; empty when the returns sit under each checkout's address.
    static QUrl configuredRoot();
    // True for https, and plain http to a loopback host (a local stand-in).
    static bool isSafeWebAddress(const QUrl &url);

private:
    bool matches(const QUrl &loaded, const QString &marker) const;
    static bool matchesUnder(const QUrl &root, const QUrl &loaded, const QString &marker);

    QList<QUrl> m_roots;
    QString m_successMarker;
    QString m_cancelMarker;
};
