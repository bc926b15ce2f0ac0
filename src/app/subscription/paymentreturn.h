#pragma once
#include <QString>
#include <QUrl>

// Where a hosted checkout sends the viewer back when it ends, and what an address the payment
// web view loads means.
//
// A return counts only at the exact origin and path of its return address: the return root
// followed by the marker word ("<root>payment-success"), whatever its query or fragment. An
// address that merely mentions the marker (another host, a longer path, a query naming it)
// means nothing. The return root is the checkout's own address, so a return belongs to the
// attempt that opened it, unless the build names a return root of its own
// (VELMORA_PAYMENT_RETURN_ROOT) for gateways that send the viewer back elsewhere.
class PaymentReturn {
public:
    enum class Outcome { None, Success, Cancel };

    PaymentReturn(const QUrl &checkout, const QString &successMarker, const QString &cancelMarker);

    // The root the return addresses are under, ending with "/".
    QUrl root() const { return m_root; }
    Outcome outcome(const QUrl &loaded) const;

    // The build's return root; empty when the returns sit under each checkout's address.
    static QUrl configuredRoot();
    // True for https, and plain http to a loopback host (a local stand-in).
    static bool isSafeWebAddress(const QUrl &url);

private:
    bool matches(const QUrl &loaded, const QString &marker) const;

    QUrl m_root;
    QString m_successMarker;
    QString m_cancelMarker;
};
