#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// The window's size in logical pixels and its named width range: "MOBILE" up to 450, "TABLET"
// up to 800, "DESKTOP" up to 1920 and "4K" beyond. The window's root keeps the size current.
class Responsive : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY sizeChanged)
    Q_PROPERTY(qreal windowHeight READ windowHeight WRITE setWindowHeight NOTIFY sizeChanged)
    Q_PROPERTY(QString breakpoint READ breakpoint NOTIFY sizeChanged)
public:
    static Responsive &instance();
    static Responsive *create(QQmlEngine *, QJSEngine *);

    static QString breakpointFor(qreal width);

    qreal windowWidth() const { return m_width; }
    qreal windowHeight() const { return m_height; }
    void setWindowWidth(qreal width);
    void setWindowHeight(qreal height);
    QString breakpoint() const { return breakpointFor(m_width); }

signals:
    void sizeChanged();

private:
    explicit Responsive(QObject *parent = nullptr) : QObject(parent) {}
    qreal m_width = 1280;
    qreal m_height = 720;
};
